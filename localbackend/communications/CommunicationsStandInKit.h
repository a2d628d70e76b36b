// What the communications stand-in's files share: the caller, the rows' helpers,
// the operations' envelope and the procedures that install() registers. Nothing
// outside localbackend/communications includes it.
#pragma once

#include "localbackend/communications/CommunicationsStandIn.h"

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace orvo::localbackend {

class LocalBackend;
class RestService;

struct CommunicationsStandInAccess
{
    static RestService *rest(CommunicationsStandIn &s) { return s.m_rest; }
    static LocalBackend *backend(CommunicationsStandIn &s) { return s.m_backend; }
};

} // namespace orvo::localbackend

namespace orvo::localbackend::communications_detail {

// Who calls: the workspace (from the token, as the table policies read it)
// and the user.
struct Caller
{
    QString tenant;
    QString user;
};

std::optional<Caller> callerOf(CommunicationsStandIn &s, const RpcCall &call);
QString text(const QJsonObject &row, const char *key);
QString lowerId(const QJsonValue &value);
QString markKey(const QString &thread, const QString &user);
QJsonObject *subjectOf(CommunicationsStandIn &s, const Caller &caller, const QString &type, const QString &id);
bool sees(const QJsonObject &thread, const Caller &caller);
bool ofSubject(const QJsonObject &thread, const QJsonObject &subject);
QJsonObject *activeThread(CommunicationsStandIn &s, const QJsonObject &subject);
QList<QJsonObject> messagesOf(const CommunicationsStandIn &s, const QString &thread);
QString personName(const CommunicationsStandIn &s, const Caller &caller, const QString &id);
QJsonObject personOf(const CommunicationsStandIn &s, const Caller &caller, const QString &id);
QJsonObject wireMessage(const CommunicationsStandIn &s, const QJsonObject &message, const Caller &caller);
QJsonObject markOf(const CommunicationsStandIn &s, const QString &thread, const QString &user);
qint64 nextNumber(const CommunicationsStandIn &s, const QJsonObject &subject);
// Tells every colleague of the workspace that its discussions changed.
void signalColleagues(CommunicationsStandIn &s, const Caller &caller, const QString &thread);

// The envelope's subject and thread as the caller may change them.
struct Target
{
    QJsonObject *subject = nullptr;
    QJsonObject *thread = nullptr;
};

using Operation = std::function<RpcResult(CommunicationsStandIn &, const Caller &, const QString &action,
                                          const QJsonObject &payload, Target &target)>;

// Runs an operation at most once by its id: a repeated id answers its receipt again.
RpcResult onceByOperation(CommunicationsStandIn &s, const RpcCall &call, const QString &procedure, const Operation &run);

// The procedures (CommunicationsStandInReads.cpp and
// CommunicationsStandInOperations.cpp).
RpcResult readContext(CommunicationsStandIn &s, const RpcCall &call);
RpcResult conversations(CommunicationsStandIn &s, const RpcCall &call);
RpcResult contextDestination(CommunicationsStandIn &s, const RpcCall &call);
RpcResult mutate(CommunicationsStandIn &s, const Caller &caller, const QString &action, const QJsonObject &payload,
                 Target &target);
RpcResult react(CommunicationsStandIn &s, const Caller &caller, const QString &action, const QJsonObject &payload,
                Target &target);
RpcResult privateReply(CommunicationsStandIn &s, const Caller &caller, const QString &action, const QJsonObject &payload,
                       Target &target);
RpcResult attention(CommunicationsStandIn &s, const Caller &caller, const QString &action, const QJsonObject &payload,
                    Target &target);
RpcResult preparePrivateReply(CommunicationsStandIn &s, const RpcCall &call);
RpcResult markConversationsRead(CommunicationsStandIn &s, const RpcCall &call);

} // namespace orvo::localbackend::communications_detail
