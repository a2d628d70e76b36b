/*
 * Defines the value types for stories and what belongs to them, from commissions and bookings to
 * formats, candidates, outputs and history. Each record pairs JSON keys with its members in
 * wireFields(), is built from a reader by read() or fromJson(), and is written by toJson().
 * EditorialStoryWorkspace gathers them in flat lists, so a candidate or an output names its story
 * by storyId instead of sitting inside it. Records held in a std::optional member are defined
 * before their holder, because std::optional needs a complete type. Equality is member by member,
 * so a different revision alone makes two records unequal.
 */
#pragma once

#include "platform/json/WireField.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"
#include "publishing/records/SharedShootRecords.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// A declaration is enough here, since both readers appear only as reference parameters. Code that
// calls into a reader needs its full header.
class EditorialReader;
class FastJsonReader;

// The story workspace and its records, read with the editorial key rule from
// orvo_tovel_get_editorial_stories or from the saved copy (camelCase keys),
// and written in the saved copy's form. Times stay the text the server sent.

// A story's commission.
struct EditorialCommission
{
    QUuid id;
    // Open text and not an enum, so a state unknown to this code can still be held. EditorialStory
    // tests for "commissioned" and "reversed"; with any other state its label is "In development",
    // unless the story is paused.
    QString state; // "commissioned", "reversed", ...
    qint64 cycle = 0;
    qint64 revision = 0;
    QString actorName;
    // Compared as text by operator==, so two spellings of one instant, such as 10:00Z and
    // 12:00+02:00 on the same day, count as different.
    QString updatedAt;

    static EditorialCommission read(const EditorialReader &reader);

    static EditorialCommission fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialCommission &, const EditorialCommission &) = default;

    template <typename R = EditorialCommission>
    static auto wireFields()
    {
        using wire::field;
        // Key and member are tied together here, so renaming a member leaves its JSON key alone. A
        // new member needs a row as well: operator== would compare it at once, but this table
        // would not carry it.
        return std::tuple{
            field(u"id", &R::id),
            field(u"state", &R::state),
            field(u"cycle", &R::cycle),
            field(u"revision", &R::revision),
            field(u"actorName", &R::actorName),
            field(u"updatedAt", &R::updatedAt),
        };
    }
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
    // None and an empty text are different values, and operator== tells them apart.
    std::optional<QString> routeWarning;

    static EditorialBooking read(const EditorialReader &reader);

    static EditorialBooking fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialBooking &, const EditorialBooking &) = default;

    template <typename R = EditorialBooking>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"state", &R::state),
            field(u"cycle", &R::cycle),
            field(u"revision", &R::revision),
            field(u"routeKey", &R::routeKey),
            field(u"actorName", &R::actorName),
            field(u"updatedAt", &R::updatedAt),
            field(u"routeWarning", &R::routeWarning),
        };
    }
};

// Content requirements of a story or a format.
struct EditorialContent
{
    // Nothing in this type ties a route to its flag: textRoute can hold text while text is false,
    // and the same goes for images and imageRoute.
    bool text = false;
    bool images = false;
    QString textRoute;
    QString imageRoute;

    static EditorialContent read(const EditorialReader &reader);

    static EditorialContent fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialContent &, const EditorialContent &) = default;

    template <typename R = EditorialContent>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"text", &R::text),
            field(u"images", &R::images),
            field(u"textRoute", &R::textRoute),
            field(u"imageRoute", &R::imageRoute),
        };
    }
};

// A story format with its own revision. EditorialStory has a formatId but also its own formatName,
// contentScope and formatRevision, and nothing in these types keeps those in step with the
// format's present values.
struct EditorialFormat
{
    QUuid id;
    QString name;
    // None is not the same as an EditorialContent with both flags false: the first holds no
    // requirements at all, the second holds two that are off.
    std::optional<EditorialContent> content;
    qint64 revision = 0;

    static EditorialFormat read(const EditorialReader &reader);

    static EditorialFormat fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialFormat &, const EditorialFormat &) = default;

    template <typename R = EditorialFormat>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"name", &R::name),
            field(u"content", &R::content),
            field(u"revision", &R::revision),
        };
    }
};

// One story with its owner, content needs and commission. Pausing, archiving and commissioning are
// held apart, in stage, archived and commission, so they can occur together; isCommissioned() and
// stageLabel() decide which of them counts.
struct EditorialStory
{
    QUuid id;
    QUuid tenantId;
    QString title;
    QString conceptText; // "concept" (a C++ keyword)
    // Only the id is optional. A story without an owner id still has an ownerName, which may be
    // empty, so test ownerId to learn whether an owner is set.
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
    // None and an empty list are distinct: none means no list is held, while an empty list means a
    // list with zero shoots.
    std::optional<QList<SharedShoot>> shoots;
    // Has three states, since none is neither true nor false. Compare the held value, because an
    // optional that holds false still converts to true in a condition.
    std::optional<bool> commissioningAvailable;
    // May be none, so isCommissioned() and stageLabel() check for presence before they read the
    // state. Dereferencing an empty std::optional is undefined behaviour.
    std::optional<EditorialCommission> commission;
    std::optional<bool> isCover;

    // Not archived, not paused, and its commission is "commissioned".
    bool isCommissioned() const;
    // The label of the story's stage ("Paused", "Commissioned", ...).
    QString stageLabel() const;

    static EditorialStory read(const EditorialReader &reader);

    static EditorialStory fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialStory &, const EditorialStory &) = default;

    template <typename R = EditorialStory>
    static auto wireFields()
    {
        using wire::field;
        // The key "concept" maps to conceptText; the other keys are spelled like their members.
        return std::tuple{
            field(u"id", &R::id),
            field(u"tenantId", &R::tenantId),
            field(u"title", &R::title),
            field(u"concept", &R::conceptText),
            field(u"ownerId", &R::ownerId),
            field(u"ownerName", &R::ownerName),
            field(u"ownerEligible", &R::ownerEligible),
            field(u"issueId", &R::issueId),
            field(u"formatId", &R::formatId),
            field(u"formatName", &R::formatName),
            field(u"stage", &R::stage),
            field(u"archived", &R::archived),
            field(u"revision", &R::revision),
            field(u"createdAt", &R::createdAt),
            field(u"contentScope", &R::contentScope),
            field(u"formatRevision", &R::formatRevision),
            field(u"scopeReason", &R::scopeReason),
            field(u"shoots", &R::shoots),
            field(u"commissioningAvailable", &R::commissioningAvailable),
            field(u"commission", &R::commission),
            field(u"isCover", &R::isCover),
        };
    }
};

// An id and a name: a story owner, or another feature's choice.
struct EditorialChoice
{
    // A default-built choice has the null UUID, so id.isNull() tells whether one was set.
    QUuid id;
    QString name;

    static EditorialChoice read(const EditorialReader &reader);

    static EditorialChoice fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialChoice &, const EditorialChoice &) = default;

    template <typename R = EditorialChoice>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"name", &R::name),
        };
    }
};

// A person considered for a story.
struct EditorialCandidate
{
    QUuid id;
    QUuid storyId;
    QUuid referenceId;
    // candidateRoleMatches() compares this as exact text, so a key that differs only in letter
    // case does not match.
    QString roleKey; // a key of the role catalogue
    QString consideration;
    bool selected = false;
    // Can be true together with selected, as nothing here clears one when the other is set. Code
    // that looks for candidates still chosen has to test both flags.
    bool removed = false;
    qint64 revision = 0;
    // Held by value, so the compiler needs the whole type; its header is included for that reason,
    // and a forward declaration would not do.
    EditorialIdentity identity;
    // Separate from booking: this can be true while booking is none, so check booking itself
    // before reading it.
    std::optional<bool> bookingAvailable;
    std::optional<EditorialBooking> booking;

    static EditorialCandidate read(const EditorialReader &reader);

    static EditorialCandidate fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialCandidate &, const EditorialCandidate &) = default;

    template <typename R = EditorialCandidate>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"storyId", &R::storyId),
            field(u"referenceId", &R::referenceId),
            field(u"roleKey", &R::roleKey),
            field(u"consideration", &R::consideration),
            field(u"selected", &R::selected),
            field(u"removed", &R::removed),
            field(u"revision", &R::revision),
            field(u"identity", &R::identity),
            field(u"bookingAvailable", &R::bookingAvailable),
            field(u"booking", &R::booking),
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
    // Optional, so an output can exist without a destination issue. An optional that holds the
    // null UUID is not equal to none.
    std::optional<QUuid> destinationIssueId;
    bool archived = false;
    qint64 revision = 0;
    std::optional<QString> appearanceRole;

    static EditorialOutput read(const EditorialReader &reader);

    static EditorialOutput fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialOutput &, const EditorialOutput &) = default;

    template <typename R = EditorialOutput>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"storyId", &R::storyId),
            field(u"title", &R::title),
            field(u"purpose", &R::purpose),
            field(u"destinationIssueId", &R::destinationIssueId),
            field(u"archived", &R::archived),
            field(u"revision", &R::revision),
            field(u"appearanceRole", &R::appearanceRole),
        };
    }
};

// One entry of the story history.
struct EditorialStoryHistory
{
    // A plain number and not a UUID; a default-built entry has 0. The UUID of the entry is in
    // objectId and does not identify the entry itself.
    qint64 id = 0;
    QUuid objectId;
    // Open text: storyHistoryLabel() has a general label for an action it does not know, so an
    // entry with a new action can still be shown.
    QString action;
    QString actorName;
    QString createdAt;
    EditorialJSON detail; // the key is required; any value, null included

    static EditorialStoryHistory read(const EditorialReader &reader);

    static EditorialStoryHistory fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialStoryHistory &, const EditorialStoryHistory &) = default;

    template <typename R = EditorialStoryHistory>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"objectId", &R::objectId),
            field(u"action", &R::action),
            field(u"actorName", &R::actorName),
            field(u"createdAt", &R::createdAt),
            field(u"detail", &R::detail),
        };
    }
};

// Everything the console holds about the workspace's stories at one moment.
struct EditorialStoryWorkspace
{
    // Nothing in this type checks the lists against each other. A candidate's storyId may have no
    // match in stories, so a lookup has to allow for that.
    QList<EditorialStory> stories;
    QList<EditorialCandidate> candidates;
    QList<EditorialOutput> outputs;
    QList<EditorialChoice> owners;
    QList<EditorialFormat> formats;
    QList<EditorialStoryHistory> history;

    static EditorialStoryWorkspace read(const EditorialReader &reader);

    static EditorialStoryWorkspace fromJson(const FastJsonReader &reader);
    // The view does not own its bytes, so the buffer behind body must live until the call returns.
    // This takes raw bytes; fromJson() is for a reader that is already open.
    static EditorialStoryWorkspace decode(QByteArrayView body);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialStoryWorkspace &, const EditorialStoryWorkspace &) = default;

    template <typename R = EditorialStoryWorkspace>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"stories", &R::stories),
            field(u"candidates", &R::candidates),
            field(u"outputs", &R::outputs),
            field(u"owners", &R::owners),
            field(u"formats", &R::formats),
            field(u"history", &R::history),
        };
    }
};

// The candidates in display order: selected, then undecided, then removed;
// input order within each group.
QList<EditorialCandidate> orderedStoryCandidates(const QList<EditorialCandidate> &candidates);
// The candidate's role key is exactly this key.
bool candidateRoleMatches(const QString &roleKey, const EditorialCandidate &candidate);

} // namespace orvo
