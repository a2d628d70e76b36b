/*
 * Reads one call sheet through PostgREST: the query is narrowed to the route's tenant and the
 * sheet's id, and its single row passes through the JSON reader into a CallSheetRead for the
 * awaiting caller.
 */
#include "publishing/callsheets/CallSheetService.h"

#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetState.h"

namespace orvo {

CallSheetService::CallSheetService(BackendHttp supabase)
    : m_supabase(std::move(supabase))
{
}

QCoro::Task<CallSheetRead> CallSheetService::fetch(QUuid id, TovelCalendarRoute route, CancelToken token) const
{
    PostgrestQuery query(m_supabase, QString::fromLatin1(kVerifiedReadRelation));
    // The tenant filter stands beside the id, so an id that belongs to another workspace matches
    // no row.
    query.select(QStringLiteral("id,tenant_id,status,public_state"))
        .eq(QStringLiteral("tenant_id"), uuidText(route.tenant))
        .eq(QStringLiteral("id"), uuidText(id))
        .single();
    QCoro::Task<PostgrestResponse> read = query.execute(token);
    const PostgrestResponse response = co_await std::move(read);
    co_return CallSheetRead::fromJson(JsonReader::fromValue(response.data));
}

} // namespace orvo
