#pragma once

// What a shoot change sends: the action key and its payload object, the one
// contract between the console and the shoot procedure. The base carries the
// revisions of the shoot and day the operator looked at; each action adds the
// fields of its form. Ids are lower case, revisions numbers, days
// "yyyy-MM-dd" without time or offset.

#include "editorial/EditorialJSON.h"
#include "publishing/records/SharedShootRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvo {

// The fifteen action keys of a shoot change, as the history names them.
const QStringList &sharedShootActionKeys();

// What the panel opens the editor with: the action, the shoot and day it
// acts on (none for "create" and "link"), and the Story's revision then.
struct SharedShootIntent
{
    QString action;
    std::optional<SharedShoot> shoot;
    std::optional<SharedShootDay> day;
    std::optional<qint64> storyRevision;
};

// A Directory person chosen for a day.
struct SharedShootPersonPick
{
    QString name;
    std::optional<QUuid> contactId;
    std::optional<QUuid> memberId;
};

// The editor's fields as the payload reads them. Texts are as typed.
struct SharedShootForm
{
    QString title;
    QString organiser = QStringLiteral("internal");
    QString note;
    QString material;
    std::optional<QUuid> owner;
    std::optional<QDate> delivery;
    std::optional<QDate> date; // the planned date, or the actual one for a completion
    QString zone;
    bool confirmed = false;
    QString source;
    QString reason;
    std::optional<SharedShootPersonPick> additionalPerson;
    QString personRole;
    std::optional<QUuid> choice; // a candidate, a call sheet or a shoot to link
};

// The base of every change on a shoot and, optionally, one of its days.
EditorialJSON::Object shootChangePayload(const SharedShoot &shoot, const std::optional<SharedShootDay> &day);

// The payload of an editor action, from the intent, the form and the
// store's workspace (a chosen call sheet or shoot no longer listed leaves its
// keys out).
EditorialJSON::Object shootActionPayload(const SharedShootIntent &intent, const SharedShootForm &form,
                                         const std::optional<SharedShootWorkspace> &workspace);

// The panel's "participant_remove": by candidate id when the participant
// came from the Story team, else by its own id.
EditorialJSON::Object shootRemovePayload(const SharedShoot &shoot, const SharedShootDay &day,
                                         const SharedShootPerson &person);

} // namespace orvo
