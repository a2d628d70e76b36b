#pragma once

#include "directory/DirectoryStateTypes.h"
#include "editorial/EditorialIdentity.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace orvo {

class EditorialDeskState;

// One cell of a person's contact facts: the caption, the value as stored
// (empty shows "—") and, for e-mail and Instagram, the address it opens.
struct EditorialFactCell
{
    QString label;
    QString value;
    std::optional<QUrl> link;
    friend bool operator==(const EditorialFactCell &, const EditorialFactCell &) = default;
};

// The grid's rows: disciplines and base, e-mail and Instagram, then the
// phone (alone) when the identity has a non-empty one.
QList<QList<EditorialFactCell>> editorialContactFacts(const EditorialIdentity &identity);

// "[ OPEN IN DIRECTORY ]" or "[ OPEN PROFILE ]" for an available, non-manual
// person with somewhere to open; none when no open button is offered.
std::optional<QString> editorialOpenCaption(const std::optional<EditorialIdentity> &identity, bool canOpen);

// The portrait answer a view holds, with the stable key of the person it was asked for.
struct EditorialResolvedPortrait
{
    QString personId;
    ResolvedContactPortrait portrait;
};
// Which identities have a portrait to look up: available ones with a contact or member id.
bool editorialPortraitLooksUp(const std::optional<EditorialIdentity> &person);
// The held answer when it belongs to this person while available; an answer for
// another person (a late one included) is never shown.
std::optional<ResolvedContactPortrait> editorialCurrentPortrait(const std::optional<EditorialIdentity> &person,
                                                                const std::optional<EditorialResolvedPortrait> &held);
QString editorialPortraitKey(const std::optional<EditorialIdentity> &person, const QString &name,
                             const std::optional<ResolvedContactPortrait> &current);
QString editorialPortraitAccessibility(const std::optional<ResolvedContactPortrait> &current);

// What a Story's contact card derives from the desk: the candidate while the
// desk, its Story data and read access are loaded; and the candidate's lines.
std::optional<EditorialCandidate> editorialStoryCandidate(const EditorialDeskState &desk, const QUuid &candidateId);
std::optional<QString> editorialStoryTitle(const EditorialDeskState &desk, const EditorialCandidate &candidate);
QString editorialRoleLabel(const QString &roleKey);
QString editorialStandingLine(const EditorialCandidate &candidate);
// "BOOKED", "RELEASED", or none without a booking.
std::optional<QString> editorialBookingLabel(const EditorialCandidate &candidate);

} // namespace orvo
