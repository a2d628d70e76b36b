// The guest details of a seat, read straight from the guest tables.
#include "events/service/EventSideReads.h"
#include "events/service/EventsService.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace event_side_reads {

std::optional<QMap<QString, bool>> dietaryFlags(const QMap<QString, OrvoAnyCodable> &map)
{
    QMap<QString, bool> flags;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (const std::optional<bool> flag = it.value().boolValue())
            flags.insert(it.key(), *flag);
    }
    return flags;
}

std::optional<QMap<QString, bool>> dietaryFlags(const OrvoAnyCodable &value)
{
    const std::optional<QMap<QString, OrvoAnyCodable>> map = value.mapValue();
    if (!map)
        return std::nullopt;
    return dietaryFlags(*map);
}

std::optional<QString> WordmarkRow::reference() const
{
    for (const std::optional<QString> &candidate : {logoWordmarkDarkUrl, logoWordmarkUrl}) {
        if (candidate) {
            const QString trimmed = candidate->trimmed();
            if (!trimmed.isEmpty())
                return trimmed;
        }
    }
    return std::nullopt;
}

} // namespace event_side_reads

namespace events_side_reads_detail {

using namespace event_side_reads;

// One row of the table by id; none when the read fails in any way but
// cancellation (no row, several rows, no access, a row of the wrong shape).
template <typename Row>
QCoro::Task<std::optional<Row>> oneRow(BackendHttp http, EventsName tableName, QString columns, QUuid id,
                                       CancelToken token)
{
    PostgrestQuery query = events_call::table(http, tableName);
    query.select(columns).eq(QStringLiteral("id"), uuidText(id)).single();
    try {
        QCoro::Task<PostgrestResponse> reading = query.execute(token);
        const PostgrestResponse response = co_await std::move(reading);
        co_return Row::fromJson(JsonReader::fromValue(response.data));
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<SeatGuestDetails> companionDetails(BackendHttp http, QUuid parentId, QUuid companionId, CancelToken token)
{
    QCoro::Task<std::optional<CompanionsRow>> reading = oneRow<CompanionsRow>(
        http, EventsService::kLegacyEventGuestsTable, QStringLiteral("companions"), parentId, token);
    const std::optional<CompanionsRow> row = co_await std::move(reading);
    if (!row || !row->companions)
        co_return SeatGuestDetails{};
    const QString wanted = companionId.toString(QUuid::WithoutBraces).toLower();
    for (const CompanionDTO &companion : *row->companions) {
        if (companion.id && companion.id->toLower() == wanted) {
            if (!companion.dietaryPreferences)
                co_return SeatGuestDetails{};
            co_return SeatGuestDetails{std::nullopt, dietaryFlags(*companion.dietaryPreferences)};
        }
    }
    co_return SeatGuestDetails{};
}

QCoro::Task<SeatGuestDetails> legacyGuestDetails(EventsService service, BackendHttp http, QUuid guestId,
                                                 CancelToken token)
{
    QCoro::Task<std::optional<LegacyGuestRow>> reading =
        oneRow<LegacyGuestRow>(http, EventsService::kLegacyEventGuestsTable,
                               QStringLiteral("legacy_contact_id, dietary_preferences"), guestId, token);
    const std::optional<LegacyGuestRow> row = co_await std::move(reading);
    if (!row)
        co_return SeatGuestDetails{};
    SeatGuestDetails details;
    if (row->dietaryPreferences)
        details.dietary = dietaryFlags(*row->dietaryPreferences);
    if (!row->legacyContactId)
        co_return details;
    QCoro::Task<std::optional<ContactRow>> contactReading = oneRow<ContactRow>(
        http, EventsService::kLegacyContactsTable, QStringLiteral("avatar_url"), *row->legacyContactId, token);
    const std::optional<ContactRow> contact = co_await std::move(contactReading);
    if (!contact || !contact->avatarUrl || contact->avatarUrl->isEmpty())
        co_return details;
    try {
        QCoro::Task<QString> resolving = service.resolveStoredImageURL(*contact->avatarUrl, token);
        details.avatar = co_await std::move(resolving);
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &) {
        // No portrait; the dietary flags still stand.
    }
    co_return details;
}

QCoro::Task<SeatGuestDetails> memberGuestDetails(BackendHttp http, QUuid guestId, CancelToken token)
{
    QCoro::Task<std::optional<GuestRow>> reading =
        oneRow<GuestRow>(http, EventsService::kEventGuestsTable,
                         QStringLiteral("dietary_snapshot, dietary_preferences, member_id"), guestId, token);
    const std::optional<GuestRow> row = co_await std::move(reading);
    if (!row)
        co_return SeatGuestDetails{};
    SeatGuestDetails details;
    const std::optional<QMap<QString, OrvoAnyCodable>> snapshot =
        row->dietarySnapshot ? row->dietarySnapshot->mapValue() : std::nullopt;
    if (snapshot && !snapshot->isEmpty())
        details.dietary = dietaryFlags(*snapshot);
    else if (row->dietaryPreferences)
        details.dietary = dietaryFlags(*row->dietaryPreferences);
    if (!row->memberId)
        co_return details;
    QCoro::Task<std::optional<MemberRow>> memberReading =
        oneRow<MemberRow>(http, EventsService::kMembersTable, QStringLiteral("avatar_url"), *row->memberId, token);
    const std::optional<MemberRow> member = co_await std::move(memberReading);
    if (member)
        details.avatar = member->avatarUrl; // as stored
    co_return details;
}

} // namespace events_side_reads_detail

using namespace events_side_reads_detail;

QCoro::Task<SeatGuestDetails> EventsService::fetchSeatGuestDetails(QUuid guestId, QString kind,
                                                                   std::optional<QUuid> parentLegacyGuestId,
                                                                   std::optional<QUuid> companionId,
                                                                   CancelToken token) const
{
    if (kind == QLatin1String("legacy_companion") && companionId)
        return companionDetails(client(), parentLegacyGuestId.value_or(guestId), *companionId, std::move(token));
    if (kind == QLatin1String("legacy"))
        return legacyGuestDetails(*this, client(), guestId, std::move(token));
    return memberGuestDetails(client(), guestId, std::move(token));
}

} // namespace orvo
