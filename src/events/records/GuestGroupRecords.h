/*
 * Describes the requests and answers for adding guests and groups to an event, saving a group from
 * an event, and picking a member or a group to add. Each struct ties its members to their wire
 * keys in wireFields, and the coding macro stands beside that table. Request keys start with "p_",
 * answer keys do not. The defaults describe an empty answer: null ids and zero counts.
 */
#pragma once

#include "events/records/EventWire.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// Adds a member by member id; the guest entry has an id of its own, which is the one
// RemoveGuestParam asks for.
struct AddGuestParam
{
    QUuid pEventId;
    QUuid pMemberId;

    ORVO_EVENT_PARAM_CODING(AddGuestParam)

    template <typename R = AddGuestParam>
    static auto wireFields()
    {
        using event_wire::field;
        // A key is spelled only here, so renaming the C++ member leaves the request as it was,
        // while changing the text changes what is sent. Because wireFields is a template, its
        // return type is worked out where it is used, and code earlier in the class body can call
        // it.
        return std::tuple{field(u"p_event_id", &R::pEventId),
                          field(u"p_member_id", &R::pMemberId)};
    }
};

struct RemoveGuestParam
{
    QUuid pEventId;
    QUuid pGuestId; // an EventGuest's outId

    ORVO_EVENT_PARAM_CODING(RemoveGuestParam)

    template <typename R = RemoveGuestParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId),
                          field(u"p_guest_id", &R::pGuestId)};
    }
};

// Names the group as a whole; the members are not listed in the request, and the outcome comes
// back only as the counts of AddGroupResult.
struct AddGroupParam
{
    QUuid pEventId;
    QUuid pGroupId;

    ORVO_EVENT_PARAM_CODING(AddGroupParam)

    template <typename R = AddGroupParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId),
                          field(u"p_group_id", &R::pGroupId)};
    }
};

struct AddGroupResult
{
    // Zero is a real value here: firstOrNone returns a default-built result for an empty answer,
    // so other defaults would report guests nobody added.
    qint64 addedCount = 0;
    qint64 skippedCount = 0;

    // The first row's counts; an empty answer added and skipped nothing.
    static AddGroupResult firstOrNone(const QList<AddGroupResult> &rows);

    ORVO_EVENT_RECORD_CODING(AddGroupResult)
    bool operator==(const AddGroupResult &) const = default;

    template <typename R = AddGroupResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"added_count", &R::addedCount),
                          field(u"skipped_count", &R::skippedCount)};
    }
};

struct CreateGroupFromEventResult
{
    // Null until an answer fills it in.
    QUuid groupId;
    qint64 memberCount = 0;
    qint64 legacyCount = 0;
    // Kept apart from the two counts above, which savedMessage adds up: 2 members, 1 legacy
    // contact and 4 skipped companions give "Saved 3 contacts".
    qint64 skippedCompanions = 0;

    // "Saved 3 contacts to group 'Press'. Reuse it from Add Group on any
    // event."; skipped companions are not counted.
    QString savedMessage(const QString &groupName) const;

    ORVO_EVENT_RECORD_CODING(CreateGroupFromEventResult)
    bool operator==(const CreateGroupFromEventResult &) const = default;

    template <typename R = CreateGroupFromEventResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"group_id", &R::groupId), field(u"member_count", &R::memberCount),
                          field(u"legacy_count", &R::legacyCount),
                          field(u"skipped_companions", &R::skippedCompanions)};
    }
};

// A member offered by the add-member search.
struct DirectorySearchResult
{
    QUuid memberId;
    // Absent and empty are different values in these optional fields, and equality tells them
    // apart: a hit without isVip does not equal one where it is false.
    std::optional<QString> displayName;
    std::optional<QString> email;
    std::optional<QString> avatarUrl;
    std::optional<bool> isVip;
    std::optional<QString> connectionStatus;

    // Gives the same id access as a record with an id member. The reference points into this
    // record and must not outlive it.
    const QUuid &id() const { return memberId; }

    ORVO_EVENT_RECORD_CODING(DirectorySearchResult)
    bool operator==(const DirectorySearchResult &) const = default;
    // Must agree with operator==: two equal hits have to give the same hash, or a QSet or QHash
    // would hold both.
    friend size_t qHash(const DirectorySearchResult &hit, size_t seed = 0)
    {
        return event_wire::hashFields(hit, seed);
    }

    template <typename R = DirectorySearchResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"member_id", &R::memberId),   field(u"display_name", &R::displayName),
                          field(u"email", &R::email),          field(u"avatar_url", &R::avatarUrl),
                          field(u"is_vip", &R::isVip),         field(u"connection_status", &R::connectionStatus)};
    }
};

// A contact group offered by the add-group sheet.
struct GroupSummary
{
    QUuid id;
    QString name;
    std::optional<QString> description;
    // No value means the count was not given, which is not the same as a group of 0 members.
    std::optional<qint64> memberCount;

    ORVO_EVENT_RECORD_CODING(GroupSummary)
    bool operator==(const GroupSummary &) const = default;
    friend size_t qHash(const GroupSummary &group, size_t seed = 0) { return event_wire::hashFields(group, seed); }

    template <typename R = GroupSummary>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"id", &R::id), field(u"name", &R::name), field(u"description", &R::description),
                          field(u"member_count", &R::memberCount)};
    }
};

} // namespace orvo
