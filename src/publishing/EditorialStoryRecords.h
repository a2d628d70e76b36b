#pragma once

#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class EditorialReader;

// The story workspace and its records, read with the editorial key rule from
// orvo_tovel_get_editorial_stories or from the saved copy (camelCase keys),
// and written in the saved copy's form. Times stay the text the server sent.

// A story's commission.
struct EditorialCommission
{
    QUuid id;
    QString state; // "commissioned", "reversed", ...
    qint64 cycle = 0;
    qint64 revision = 0;
    QString actorName;
    QString updatedAt;

    static EditorialCommission read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialCommission &, const EditorialCommission &) = default;
};

// A candidate's booking.
struct EditorialBooking
{
    QUuid id;
    QString state;
    qint64 cycle = 0;
    qint64 revision = 0;
    QString routeKey;
    QString actorName;
    QString updatedAt;
    std::optional<QString> routeWarning;

    static EditorialBooking read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialBooking &, const EditorialBooking &) = default;
};

// Content requirements of a story or a format.
struct EditorialContent
{
    bool text = false;
    bool images = false;
    QString textRoute;
    QString imageRoute;

    static EditorialContent read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialContent &, const EditorialContent &) = default;
};

struct EditorialFormat
{
    QUuid id;
    QString name;
    std::optional<EditorialContent> content;
    qint64 revision = 0;

    static EditorialFormat read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialFormat &, const EditorialFormat &) = default;
};

// A story's shoot. Its fields belong to the shoots feature; the story
// workspace only carries and compares it, so it is kept as read (top-level
// keys converted, values as sent).
struct SharedShoot
{
    EditorialJSON::Object fields;

    static SharedShoot read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShoot &, const SharedShoot &) = default;
};

struct EditorialStory
{
    QUuid id;
    QUuid tenantId;
    QString title;
    QString conceptText; // "concept" (a C++ keyword)
    std::optional<QUuid> ownerId;
    QString ownerName;
    bool ownerEligible = false;
    std::optional<QUuid> issueId;
    std::optional<QUuid> formatId;
    std::optional<QString> formatName;
    QString stage; // "paused" marks a paused story
    bool archived = false;
    qint64 revision = 0;
    QString createdAt;
    std::optional<EditorialContent> contentScope;
    std::optional<qint64> formatRevision;
    std::optional<QString> scopeReason;
    std::optional<QList<SharedShoot>> shoots;
    std::optional<bool> commissioningAvailable;
    std::optional<EditorialCommission> commission;
    std::optional<bool> isCover;

    // Not archived, not paused, and its commission is "commissioned".
    bool isCommissioned() const;
    // The label of the story's stage ("Paused", "Commissioned", ...).
    QString stageLabel() const;

    static EditorialStory read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialStory &, const EditorialStory &) = default;
};

// An id and a name: a story owner, or another feature's choice.
struct EditorialChoice
{
    QUuid id;
    QString name;

    static EditorialChoice read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialChoice &, const EditorialChoice &) = default;
};

// A person considered for a story.
struct EditorialCandidate
{
    QUuid id;
    QUuid storyId;
    QUuid referenceId;
    QString roleKey; // a key of the role catalogue
    QString consideration;
    bool selected = false;
    bool removed = false;
    qint64 revision = 0;
    EditorialIdentity identity;
    std::optional<bool> bookingAvailable;
    std::optional<EditorialBooking> booking;

    static EditorialCandidate read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialCandidate &, const EditorialCandidate &) = default;
};

// An additional output of a story.
struct EditorialOutput
{
    QUuid id;
    QUuid storyId;
    QString title;
    QString purpose;
    std::optional<QUuid> destinationIssueId;
    bool archived = false;
    qint64 revision = 0;
    std::optional<QString> appearanceRole;

    static EditorialOutput read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialOutput &, const EditorialOutput &) = default;
};

// One entry of the story history.
struct EditorialStoryHistory
{
    qint64 id = 0;
    QUuid objectId;
    QString action;
    QString actorName;
    QString createdAt;
    EditorialJSON detail; // the key is required; any value, null included

    static EditorialStoryHistory read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialStoryHistory &, const EditorialStoryHistory &) = default;
};

// Everything the console holds about the workspace's stories at one moment.
struct EditorialStoryWorkspace
{
    QList<EditorialStory> stories;
    QList<EditorialCandidate> candidates;
    QList<EditorialOutput> outputs;
    QList<EditorialChoice> owners;
    QList<EditorialFormat> formats;
    QList<EditorialStoryHistory> history;

    static EditorialStoryWorkspace read(const EditorialReader &reader);
    static EditorialStoryWorkspace decode(QByteArrayView body);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialStoryWorkspace &, const EditorialStoryWorkspace &) = default;
};

// The candidates in display order: selected, then undecided, then removed;
// input order within each group.
QList<EditorialCandidate> orderedStoryCandidates(const QList<EditorialCandidate> &candidates);
// The candidate's role key is exactly this key.
bool candidateRoleMatches(const QString &roleKey, const EditorialCandidate &candidate);

} // namespace orvo
