// Contact groups and guest-list shares.
#include "events/service/EventsService.h"
#include "events/service/EventsServiceRecords.h"
#include "platform/json/JsonParse.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>

namespace orvo {

namespace events_service_shares_detail {

using namespace events_service_records;

// Free coroutine with by-value parameters: the service may go first.
QCoro::Task<QList<GroupSummary>> groupSummaries(QCoro::Task<QList<GroupListRow>> reading)
{
    const QList<GroupListRow> rows = co_await std::move(reading);
    QList<GroupSummary> groups;
    for (const GroupListRow &row : rows)
        groups.append(GroupSummary{row.groupId, row.name, row.description, row.memberCount});
    co_return groups;
}

// The counts of the first answer row. An answer without a row leaves the
// outcome unclear (the guests may have been added), and a row saying
// "success": false is a refusal: neither is reported as nothing added.
AddGroupResult addedAndSkipped(const QByteArray &body)
{
    const QJsonValue answer = parseJson(body);
    const QJsonArray list = answer.isArray() ? answer.toArray() : QJsonArray{answer};
    if (list.isEmpty() || list.first().isNull())
        throw EventsMissingAnswerError(QStringLiteral("No result from add group"));
    if (list.first().toObject().value(QStringLiteral("success")) == QJsonValue(false))
        throw EventsChangeRefusedError(QString::fromLatin1(EventsService::kAddGroupToEventProcedure));
    return AddGroupResult::firstOrNone(events_call::rows<AddGroupResult>(body));
}

CreateGroupFromEventResult createdGroup(const QByteArray &body)
{
    return events_call::requiredFirstRow<CreateGroupFromEventResult>(body,
                                                                     QStringLiteral("No result from save as group"));
}

GuestListShare createdShare(const QByteArray &body)
{
    return events_call::requiredFirstRow<GuestListShare>(body, QStringLiteral("No result from create share"));
}

void requireShareMailSent(const QByteArray &body)
{
    const GuestListShareMailResult reply = events_call::object<GuestListShareMailResult>(body);
    events_call::throwIfSenderBlocked(reply.code, reply.error);
    if (reply.success == false)
        throw EventMailNotSentError(QString::fromLatin1(EventsService::kGuestListShareMailFunction), reply.error,
                                    reply.code);
}

} // namespace events_service_shares_detail

using namespace events_service_shares_detail;

QCoro::Task<QList<GroupSummary>> EventsService::fetchGroups(CancelToken token) const
{
    // In pages of the backend's answer cap: a workspace may hold more groups
    // than one answer carries.
    return groupSummaries(
        events_call::allPagedRows<GroupListRow>(client(), kListGroupsProcedure, QJsonObject(), std::move(token)));
}

QCoro::Task<AddGroupResult> EventsService::addGroupToEvent(QUuid eventId, QUuid groupId, CancelToken token) const
{
    return events_call::unwrapped<AddGroupResult>(
        callProcedure(kAddGroupToEventProcedure, AddGroupParam{eventId, groupId}.toJson(), std::move(token)),
        &addedAndSkipped);
}

QCoro::Task<CreateGroupFromEventResult> EventsService::createGroupFromEvent(QUuid eventId, QString name,
                                                                           std::optional<QString> description,
                                                                           QString includeStatus,
                                                                           CancelToken token) const
{
    QJsonObject params{{QStringLiteral("p_event_id"), uuidText(eventId)},
                       {QStringLiteral("p_name"), name},
                       {QStringLiteral("p_include_status"), includeStatus}};
    if (description)
        params.insert(QStringLiteral("p_description"), *description);
    return events_call::changeUnwrapped<CreateGroupFromEventResult>(
        callProcedure(kCreateGroupFromEventProcedure, std::move(params), std::move(token)),
        kCreateGroupFromEventProcedure, &createdGroup);
}

QCoro::Task<void> EventsService::updateGroup(QUuid groupId, QString name, std::optional<QString> description,
                                             CancelToken token) const
{
    // Written as the group list gives it (lower case).
    QJsonObject params{{QStringLiteral("p_group_id"), groupId.toString(QUuid::WithoutBraces)}, {QStringLiteral("p_name"), name}};
    if (description)
        params.insert(QStringLiteral("p_description"), *description);
    return callIgnoringAnswer(kUpdateGroupProcedure, std::move(params), std::move(token));
}

QCoro::Task<GuestListShare> EventsService::createGuestListShare(CreateGuestListShareParam params,
                                                                CancelToken token) const
{
    // An empty password protects nothing: the link is made without one.
    if (params.pPassword && params.pPassword->isEmpty())
        params.pPassword.reset();
    QJsonObject body = params.toJson();
    params.pPassword.reset();
    return events_call::unwrapped<GuestListShare>(
        callProcedure(kCreateGuestListShareProcedure, std::move(body), std::move(token)), &createdShare);
}

QCoro::Task<QList<GuestListShare>> EventsService::fetchGuestListShares(QUuid eventId, CancelToken token) const
{
    // In pages of the backend's answer cap: an event may hold more links
    // than one answer carries.
    return events_call::allPagedRows<GuestListShare>(client(), kListGuestListSharesProcedure,
                                                     ListGuestListSharesParam{eventId}.toJson(), std::move(token));
}

QCoro::Task<void> EventsService::revokeGuestListShare(QUuid shareId, CancelToken token) const
{
    return callIgnoringAnswer(kRevokeGuestListShareProcedure, RevokeGuestListShareParam{shareId}.toJson(),
                              std::move(token));
}

QCoro::Task<void> EventsService::sendGuestListShare(QUuid shareId, CancelToken token) const
{
    return events_call::checked(
        callFunction(kGuestListShareMailFunction, SendGuestListShareParam{shareId}.toJson(), std::move(token)),
        &requireShareMailSent);
}

} // namespace orvo
