/*
 * Calls the access procedure without parameters and decodes its answer into one access record.
 */
#include "publishing/services/EditorialAccessService.h"

#include "platform/backend/rest/PostgrestClient.h"
#include "editorial/EditorialReader.h"

#include <QJsonArray>

namespace orvo {

EditorialAccessService::EditorialAccessService(BackendHttp supabase)
    : m_supabase(std::move(supabase))
{
}

QCoro::Task<EditorialAccess> EditorialAccessService::fetch(CancelToken token) const
{
    const PostgrestClient rest(m_supabase);
    const QString procedure = QString::fromLatin1(kAccessProcedure);
    const QJsonObject noParameters;
    QCoro::Task<QJsonValue> call = rest.rpc(procedure, noParameters, token);
    const QJsonValue answer = co_await std::move(call);
    // An empty list gives an undefined value here, since QJsonArray::at allows an index out of
    // range; the missing row is then left for the reader to deal with.
    const QJsonValue row = answer.isArray() ? answer.toArray().at(0) : answer;
    co_return EditorialAccess::read(EditorialReader(row));
}

} // namespace orvo
