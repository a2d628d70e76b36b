/*
 * Declares the value types that hold a story workspace in memory: stories, candidates, outputs,
 * owners, formats and history, with the smaller records nested in them. Each type can be read from
 * an EditorialReader, written as a QJsonObject and compared by value, and all but the shoot also
 * list their keys and members in wireFields. A key is therefore spelled in three places, read,
 * toJson and wireFields, which have to change together. The records own their data and point to
 * one another only by id, so copying one never shares changes with another.
 */
#pragma once

#include "platform/json/WireField.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// A forward declaration is enough, because the records only take the reader by reference; the
// source file includes the full type.
class EditorialReader;

// The story workspace and its records, read with the editorial key rule from
// orvo_tovel_get_editorial_stories or from the saved copy (camelCase keys),
// and written in the saved copy's form. Times stay the text the server sent.

// A story's commission.
struct EditorialCommission
{
    QUuid id;
    QString state; // "commissioned", "reversed", ...
    // The initialiser matters: read begins with a default-initialised record, and a plain integer
    // without one would hold an indeterminate value until it was assigned.
    qint64 cycle = 0;
    qint64 revision = 0;
    QString actorName;
    QString updatedAt;

    static EditorialCommission read(const EditorialReader &reader);
    QJsonObject toJson() const;
    // Compares member by member, times as plain text: "10:00Z" and "10:00+00:00" name the same
    // moment but make two records unequal. A new member joins this comparison by itself, whereas
    // read, toJson and wireFields each need an edit.
    friend bool operator==(const EditorialCommission &, const EditorialCommission &) = default;

    // Pairs each JSON key with a pointer to the member it belongs to. The members differ in type,
    // here QUuid, QString and qint64, so the entries are held in a tuple and not in an array.
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &EditorialCommission::id),
            field(u"state", &EditorialCommission::state),
            field(u"cycle", &EditorialCommission::cycle),
            field(u"revision", &EditorialCommission::revision),
            field(u"actorName", &EditorialCommission::actorName),
            field(u"updatedAt", &EditorialCommission::updatedAt),
        };
    }
};

// A candidate's booking.
struct EditorialBooking
{
    QUuid id;
    // Held as the text that was read; unlike a commission's state, no function of these records
    // tests its value.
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

    // An optional member such as routeWarning is listed like the others; only the member's type
    // shows that it can be empty.
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &EditorialBooking::id),
            field(u"state", &EditorialBooking::state),
            field(u"cycle", &EditorialBooking::cycle),
            field(u"revision", &EditorialBooking::revision),
            field(u"routeKey", &EditorialBooking::routeKey),
            field(u"actorName", &EditorialBooking::actorName),
            field(u"updatedAt", &EditorialBooking::updatedAt),
            field(u"routeWarning", &EditorialBooking::routeWarning),
        };
    }
};

// Content requirements of a story or a format.
struct EditorialContent
{
    // Both flags start as false, so a default-made record requires neither text nor images.
    bool text = false;
    bool images = false;
    QString textRoute;
    QString imageRoute;

    static EditorialContent read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialContent &, const EditorialContent &) = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"text", &EditorialContent::text),
            field(u"images", &EditorialContent::images),
            field(u"textRoute", &EditorialContent::textRoute),
            field(u"imageRoute", &EditorialContent::imageRoute),
        };
    }
};

// A named format with its own revision. A story refers to one by formatId but also carries its own
// formatName and formatRevision, so those can differ from the entry in the workspace's formats;
// nothing in these records brings them into line.
struct EditorialFormat
{
    QUuid id;
    QString name;
    // May be empty, which differs from content that is present with both flags false, so check for
    // a value before reading the flags.
    std::optional<EditorialContent> content;
    qint64 revision = 0;

    static EditorialFormat read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialFormat &, const EditorialFormat &) = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &EditorialFormat::id),
            field(u"name", &EditorialFormat::name),
            field(u"content", &EditorialFormat::content),
            field(u"revision", &EditorialFormat::revision),
        };
    }
};

// A story's shoot. Its fields belong to the shoots feature; the story
// workspace only carries and compares it, so it is kept as read (top-level
// keys converted, values as sent).
struct SharedShoot
{
    // Equality and the written JSON both rest on this object alone. With no fixed set of keys, the
    // type has no wireFields table.
    EditorialJSON::Object fields;

    static SharedShoot read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShoot &, const SharedShoot &) = default;
};

// The central record of the workspace. The members in std::optional may have no value and need a
// check before use; the rest hold at least their default. What a story is called on screen is
// worked out from stage and commission together, not stored.
struct EditorialStory
{
    QUuid id;
    QUuid tenantId;
    QString title;
    QString conceptText; // "concept" (a C++ keyword)
    // Can be empty while ownerName and ownerEligible still hold a value, so those two do not tell
    // whether there is an owner id.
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
    // Has the same type as a format's content but is a separate value: changing one leaves the
    // other as it was.
    std::optional<EditorialContent> contentScope;
    std::optional<qint64> formatRevision;
    std::optional<QString> scopeReason;
    // No list and an empty list are two different values here, and they also compare as unequal.
    std::optional<QList<SharedShoot>> shoots;
    // Has three values: unknown, false and true. Testing the optional itself only asks whether
    // there is a value, so one that holds false passes such a test; use the contained value, or
    // value_or, to get the answer. The same goes for isCover.
    std::optional<bool> commissioningAvailable;
    // Both isCommissioned() and stageLabel() look at the state inside, and both treat an empty
    // commission as not commissioned.
    std::optional<EditorialCommission> commission;
    std::optional<bool> isCover;

    // Not archived, not paused, and its commission is "commissioned".
    bool isCommissioned() const;
    // The label of the story's stage ("Paused", "Commissioned", ...).
    QString stageLabel() const;

    static EditorialStory read(const EditorialReader &reader);
    QJsonObject toJson() const;
    // Includes the nested records and the shoots in their order, so the same shoots listed in
    // another order make two stories unequal.
    friend bool operator==(const EditorialStory &, const EditorialStory &) = default;

    // The keys are the JSON names, not always the member names: "concept" maps to conceptText.
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &EditorialStory::id),
            field(u"tenantId", &EditorialStory::tenantId),
            field(u"title", &EditorialStory::title),
            field(u"concept", &EditorialStory::conceptText),
            field(u"ownerId", &EditorialStory::ownerId),
            field(u"ownerName", &EditorialStory::ownerName),
            field(u"ownerEligible", &EditorialStory::ownerEligible),
            field(u"issueId", &EditorialStory::issueId),
            field(u"formatId", &EditorialStory::formatId),
            field(u"formatName", &EditorialStory::formatName),
            field(u"stage", &EditorialStory::stage),
            field(u"archived", &EditorialStory::archived),
            field(u"revision", &EditorialStory::revision),
            field(u"createdAt", &EditorialStory::createdAt),
            field(u"contentScope", &EditorialStory::contentScope),
            field(u"formatRevision", &EditorialStory::formatRevision),
            field(u"scopeReason", &EditorialStory::scopeReason),
            field(u"shoots", &EditorialStory::shoots),
            field(u"commissioningAvailable", &EditorialStory::commissioningAvailable),
            field(u"commission", &EditorialStory::commission),
            field(u"isCover", &EditorialStory::isCover),
        };
    }
};

// An id and a name: a story owner, or another feature's choice.
struct EditorialChoice
{
    // The order of id and name is part of the contract, because read builds the record from a
    // braced list by position.
    QUuid id;
    QString name;

    static EditorialChoice read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialChoice &, const EditorialChoice &) = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &EditorialChoice::id),
            field(u"name", &EditorialChoice::name),
        };
    }
};

// A person considered for a story.
struct EditorialCandidate
{
    QUuid id;
    // Ties the candidate to its story; the workspace keeps candidates in one flat list, so those
    // of a story are found by comparing this id.
    QUuid storyId;
    QUuid referenceId;
    QString roleKey; // a key of the role catalogue
    QString consideration;
    // This flag and removed are independent, and nothing here stops both from being true. In
    // orderedStoryCandidates removed then wins.
    bool selected = false;
    bool removed = false;
    qint64 revision = 0;
    EditorialIdentity identity;
    // Separate from booking: there may be a value here with no booking, or the reverse, so neither
    // can stand in for the other.
    std::optional<bool> bookingAvailable;
    std::optional<EditorialBooking> booking;

    static EditorialCandidate read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialCandidate &, const EditorialCandidate &) = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &EditorialCandidate::id),
            field(u"storyId", &EditorialCandidate::storyId),
            field(u"referenceId", &EditorialCandidate::referenceId),
            field(u"roleKey", &EditorialCandidate::roleKey),
            field(u"consideration", &EditorialCandidate::consideration),
            field(u"selected", &EditorialCandidate::selected),
            field(u"removed", &EditorialCandidate::removed),
            field(u"revision", &EditorialCandidate::revision),
            field(u"identity", &EditorialCandidate::identity),
            field(u"bookingAvailable", &EditorialCandidate::bookingAvailable),
            field(u"booking", &EditorialCandidate::booking),
        };
    }
};

// An additional output of a story.
struct EditorialOutput
{
    QUuid id;
    QUuid storyId;
    QString title;
    QString purpose;
    // The output's own issue, held apart from the issueId of its story, and possibly empty.
    std::optional<QUuid> destinationIssueId;
    bool archived = false;
    qint64 revision = 0;
    std::optional<QString> appearanceRole;

    static EditorialOutput read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialOutput &, const EditorialOutput &) = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &EditorialOutput::id),
            field(u"storyId", &EditorialOutput::storyId),
            field(u"title", &EditorialOutput::title),
            field(u"purpose", &EditorialOutput::purpose),
            field(u"destinationIssueId", &EditorialOutput::destinationIssueId),
            field(u"archived", &EditorialOutput::archived),
            field(u"revision", &EditorialOutput::revision),
            field(u"appearanceRole", &EditorialOutput::appearanceRole),
        };
    }
};

// One entry of the story history.
struct EditorialStoryHistory
{
    // A number, unlike the UUID ids of the other records, so the two kinds cannot be mixed in one
    // lookup.
    qint64 id = 0;
    QUuid objectId;
    QString action;
    QString actorName;
    QString createdAt;
    EditorialJSON detail; // the key is required; any value, null included

    static EditorialStoryHistory read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialStoryHistory &, const EditorialStoryHistory &) = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &EditorialStoryHistory::id),
            field(u"objectId", &EditorialStoryHistory::objectId),
            field(u"action", &EditorialStoryHistory::action),
            field(u"actorName", &EditorialStoryHistory::actorName),
            field(u"createdAt", &EditorialStoryHistory::createdAt),
            field(u"detail", &EditorialStoryHistory::detail),
        };
    }
};

// Everything the console holds about the workspace's stories at one moment.
struct EditorialStoryWorkspace
{
    // The lists keep the order in which they were read; display order for candidates comes from
    // orderedStoryCandidates, which returns a new list.
    QList<EditorialStory> stories;
    QList<EditorialCandidate> candidates;
    QList<EditorialOutput> outputs;
    QList<EditorialChoice> owners;
    QList<EditorialFormat> formats;
    QList<EditorialStoryHistory> history;

    static EditorialStoryWorkspace read(const EditorialReader &reader);
    // For raw bytes; read is for a reader that already stands on the workspace object, and decode
    // ends up calling it.
    static EditorialStoryWorkspace decode(QByteArrayView body);
    QJsonObject toJson() const;
    // Lists compare element by element in order, so a workspace with the same records in another
    // order counts as changed.
    friend bool operator==(const EditorialStoryWorkspace &, const EditorialStoryWorkspace &) = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"stories", &EditorialStoryWorkspace::stories),
            field(u"candidates", &EditorialStoryWorkspace::candidates),
            field(u"outputs", &EditorialStoryWorkspace::outputs),
            field(u"owners", &EditorialStoryWorkspace::owners),
            field(u"formats", &EditorialStoryWorkspace::formats),
            field(u"history", &EditorialStoryWorkspace::history),
        };
    }
};

// The candidates in display order: selected, then undecided, then removed;
// input order within each group.
QList<EditorialCandidate> orderedStoryCandidates(const QList<EditorialCandidate> &candidates);
// The candidate's role key is exactly this key.
bool candidateRoleMatches(const QString &roleKey, const EditorialCandidate &candidate);

} // namespace orvo
