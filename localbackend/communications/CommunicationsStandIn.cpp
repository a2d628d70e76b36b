/*
 * Connects the communications area to the REST service by registering its procedures under their
 * names, with one shared state object handed to each handler. Saving and restoring walk the same
 * set of named lists, so both sides cover the same records. The inbox is published once at the end
 * of installation and again after each restore, when the lists are in place.
 */
#include "localbackend/communications/CommunicationsStandIn.h"

#include "localbackend/communications/CommunicationsStandInKit.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

using communications_detail::Operation;

const QStringList kOperationParameters{QStringLiteral("p_operation_id"), QStringLiteral("p_action"),
                                       QStringLiteral("p_payload")};

// The procedure does not call the operation directly but hands it to onceByOperation together with
// its name. Both are captured by value, since the handler is called long after this function has
// returned.
void registerOperation(RestService &rest, const std::shared_ptr<CommunicationsStandIn> &s, const QString &name,
                       Operation run)
{
    setProcedure(*&rest, s, name, kOperationParameters, {},
                 [name, run = std::move(run)](CommunicationsStandIn &area, const RpcCall &call) {
                     return communications_detail::onceByOperation(area, call, name, run);
                 });
}

} // namespace

void installCommunicationsNotifications(RestService &rest, const std::shared_ptr<CommunicationsStandIn> &s);

QString CommunicationsStandIn::accessRevision(const QString &tenant) const
{
    // Tenants are looked up in lower case, so entries have to be stored that way to be found. A
    // tenant without an entry has revision "a1".
    return accessRevisions.value(tenant.toLower(), QStringLiteral("a1"));
}

// Every kept list, by name, for saving and taking back.
template <typename Area, typename Visit>
void communicationsKeptRecords(Area &s, Visit &&visit)
{
    // The area's type is a template parameter so that saveState can pass a const object and
    // restoreState a mutable one. A list added to the area has to be named here to be both saved
    // and taken back.
    visit("subjects", s.subjects);
    visit("people", s.people);
    visit("threads", s.threads);
    visit("messages", s.messages);
    visit("marks", s.marks);
    visit("receipts", s.receipts);
    visit("notifications", s.notifications);
}

QJsonObject CommunicationsStandIn::saveState() const
{
    QJsonObject state = keptLists([this](auto &&visit) { communicationsKeptRecords(*this, visit); }, m_keptLists);
    return m_keptLists.settled(std::move(state));
}

void CommunicationsStandIn::restoreState(const QJsonObject &state)
{
    takeBackLists(state, [this](auto &&visit) { communicationsKeptRecords(*this, visit); });
    // Published only after the lists have been replaced, so that it works from the restored
    // records.
    publishInbox();
}

void CommunicationsStandIn::install(LocalBackend &backend, const std::shared_ptr<CommunicationsStandIn> &s)
{
    using namespace communications_detail;
    auto *rest = backend.service<RestService>();
    // Without a REST service nothing is registered and the area's pointers stay as they were.
    if (!rest)
        return;
    s->m_rest = rest;
    s->m_backend = &backend;
    keepArea(*rest, s, QString::fromLatin1(kKeptAreaName));
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_read_context"),
                 {QStringLiteral("p_subject_type"), QStringLiteral("p_subject_id")},
                 {QStringLiteral("p_thread_id"), QStringLiteral("p_before"), QStringLiteral("p_message_id")},
                 readContext);
    registerOperation(*rest, s, QStringLiteral("orvo_tovel_mutate_context"), mutate);
    registerOperation(*rest, s, QStringLiteral("orvo_tovel_react_context"), react);
    registerOperation(*rest, s, QStringLiteral("orvo_tovel_send_private_reply"), privateReply);
    registerOperation(*rest, s, QStringLiteral("orvo_tovel_context_attention"), attention);
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_context_operation"), {QStringLiteral("p_operation_id")}, {},
                 [](CommunicationsStandIn &area, const RpcCall &call) {
                     // Whether the operation is known is told only to an accepted caller, so this
                     // check precedes the lookup.
                     if (!callerOf(area, call))
                         return refused(QStringLiteral("function orvo_tovel_context_operation"));
                     // A pure lookup that lets a client whose answer was lost ask what became of
                     // its operation. An id with a receipt is "committed"; one without is
                     // "unknown", which does not say that the operation failed.
                     const bool applied = area.receipts.contains(lowerId(call.params.value(QLatin1String("p_operation_id"))));
                     return RpcResult::value(
                         QJsonObject{{"state", applied ? QStringLiteral("committed") : QStringLiteral("unknown")}});
                 });
    // Takes the same three parameters as the operations above but is registered directly, without
    // the onceByOperation step.
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_mark_conversations_read"), kOperationParameters, {},
                 markConversationsRead);
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_conversations"), {QStringLiteral("p_kind")},
                 {QStringLiteral("p_before"), QStringLiteral("p_after_id")}, conversations);
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_context_destination"), {QStringLiteral("p_thread_id")},
                 {QStringLiteral("p_message_id")}, contextDestination);
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_prepare_private_reply"),
                 {QStringLiteral("p_thread_id"), QStringLiteral("p_message_id")}, {}, preparePrivateReply);
    installCommunicationsNotifications(*rest, s);
    // Comes last, when the service pointers are set and every procedure is registered.
    s->publishInbox();
}

} // namespace orvo::localbackend
