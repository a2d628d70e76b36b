// The Directory's relationship checkpoint and person representation reads
// on the stand-in. A test that needs a backend without the checkpoint
// removes its registration; the REST service then answers PGRST202.
#include "localbackend/directory/DirectoryStandInDetail.h"

#include <QJsonArray>

namespace orvo::localbackend::directory_procedures_detail {

namespace {

QJsonObject emptyRepresentationAnswer()
{
    return {{QStringLiteral("links"), QJsonArray()},
            {QStringLiteral("represents"), QJsonArray()},
            {QStringLiteral("manual"), QJsonArray()},
            {QStringLiteral("member_shared"), QJsonArray()},
            {QStringLiteral("can_write"), true},
            {QStringLiteral("agencies"), QJsonArray()}};
}

} // namespace

void installRelationships(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_tovel_directory_relationship_checkpoint"), {}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     return RpcResult::value(QJsonObject{
                         {QStringLiteral("tenant"), lowerUuid(dir.answerAsTenant.value_or(dir.tenant()))},
                         {QStringLiteral("actor"), call.claims->value(QStringLiteral("sub"))},
                         {QStringLiteral("version"), dir.relationshipVersion}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_person_representation"), {QStringLiteral("p_subject")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QJsonObject subject = call.params.value(QStringLiteral("p_subject")).toObject();
                     for (const char *key : {"contact_id", "member_id"}) {
                         const QString id = subject.value(QLatin1String(key)).toString().toLower();
                         if (!id.isEmpty() && dir.representations.contains(id))
                             return RpcResult::value(dir.representations.value(id));
                     }
                     return RpcResult::value(emptyRepresentationAnswer());
                 });
}

} // namespace orvo::localbackend::directory_procedures_detail
