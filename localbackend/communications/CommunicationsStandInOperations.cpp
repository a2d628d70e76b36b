// The communications stand-in's operations, each applied at most once by its
// id: posts, edits and removals, conversations archived, reopened and started,
// who reads a private continuation, reactions, private replies, follows and
// read marks, and marking every conversation read.
#include "localbackend/communications/CommunicationsStandInKit.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend::communications_detail {

using namespace procedure_kit;

namespace {

qint64 nextSequence(const CommunicationsStandIn &s, const QString &thread)
{
    qint64 last = 0;
    for (const QJsonObject &message : s.messages) {
        if (sameId(text(message, "thread_id"), thread))
            last = std::max(last, message.value(QLatin1String("sequence")).toInteger());
    }
    return last + 1;
}

QJsonObject &newThread(CommunicationsStandIn &s, const Caller &caller, const QJsonObject &subject)
{
    s.threads.append(QJsonObject{{"id", newId()},
                                 {"tenant_id", caller.tenant},
                                 {"subject_type", text(subject, "subject_type")},
                                 {"subject_id", text(subject, "subject_id").toLower()},
                                 {"audience", "internal"},
                                 {"audience_revision", 1},
                                 {"number", nextNumber(s, subject)},
                                 {"grants", QJsonArray{}}});
    return s.threads.last();
}

QJsonArray mentionsOf(const QJsonObject &payload)
{
    QJsonArray out;
    for (const QJsonValue &token : payload.value(QLatin1String("mention_tokens")).toArray()) {
        const QJsonObject mention = token.toObject();
        out.append(QJsonObject{{"id", lowerId(mention.value(QLatin1String("id")))},
                               {"label", text(mention, "label")},
                               {"inline", true}});
    }
    return out;
}

QJsonObject &addMessage(CommunicationsStandIn &s, const Caller &caller, const QString &thread, const QJsonObject &payload)
{
    QJsonObject message{{"id", newId()},
                        {"thread_id", thread},
                        {"sequence", nextSequence(s, thread)},
                        {"revision", 1},
                        {"actor_id", caller.user},
                        {"actor_kind", "operator"},
                        {"body", text(payload, "body")},
                        {"created_at", now()},
                        {"mentions", mentionsOf(payload)},
                        {"reactions", QJsonObject{}}};
    if (const QString name = personName(s, caller, caller.user); !name.isEmpty())
        message.insert("actor_name", name);
    if (const QString reply = lowerId(payload.value(QLatin1String("reply_to"))); !reply.isEmpty())
        message.insert("reply_to", reply);
    s.messages.append(message);
    return s.messages.last();
}

std::variant<Target, RpcResult> targetOf(CommunicationsStandIn &s, const Caller &caller, const QJsonObject &payload)
{
    Target target;
    target.subject = subjectOf(s, caller, text(payload, "subject_type"), text(payload, "subject_id"));
    if (!target.subject)
        return conflict(QStringLiteral("P0002"), QStringLiteral("discussion not found"));
    if (text(payload, "access_revision") != s.accessRevision(caller.tenant))
        return conflict(QStringLiteral("PT409"), QStringLiteral("stale_access"));
    if (const QString thread = lowerId(payload.value(QLatin1String("thread_id"))); !thread.isEmpty()) {
        target.thread = rowWithId(s.threads, thread);
        if (!target.thread || !sees(*target.thread, caller))
            return conflict(QStringLiteral("P0002"), QStringLiteral("discussion not found"));
        // Written for the people the page named: once they changed, it may reach others.
        if (payload.value(QLatin1String("audience_revision")).toInteger(-1)
            != target.thread->value(QLatin1String("audience_revision")).toInteger(1))
            return conflict(QStringLiteral("PT409"), QStringLiteral("stale_audience"));
    }
    return target;
}

QJsonObject *ownMessage(CommunicationsStandIn &s, const QJsonObject &payload, RpcResult &refusal, const Caller &caller)
{
    QJsonObject *message = rowWithId(s.messages, lowerId(payload.value(QLatin1String("message_id"))));
    if (!message) {
        refusal = notFound(QStringLiteral("message"));
        return nullptr;
    }
    if (!sameId(text(*message, "actor_id"), caller.user)) {
        refusal = refused(QStringLiteral("message"));
        return nullptr;
    }
    if (message->value(QLatin1String("revision")).toInteger() != payload.value(QLatin1String("message_revision")).toInteger(-1)) {
        refusal = staleRevision();
        return nullptr;
    }
    return message;
}

RpcResult receiptOf(const QString &thread, const QString &message = {})
{
    QJsonObject answer{{"thread_id", thread}};
    if (!message.isEmpty())
        answer.insert("message_id", message);
    return RpcResult::value(answer);
}

QJsonObject *privateThread(CommunicationsStandIn &s, const Caller &caller, const QString &parent, const QString &person)
{
    for (QJsonObject &thread : s.threads) {
        if (!sameId(text(thread, "parent_id"), parent) || text(thread, "audience") != QLatin1String("private"))
            continue;
        const QJsonArray members = thread.value(QLatin1String("members")).toArray();
        const auto holds = [&](const QString &id) {
            return std::any_of(members.begin(), members.end(), [&](const QJsonValue &m) { return sameId(m.toString(), id); });
        };
        if (holds(caller.user) && holds(person))
            return &thread;
    }
    return nullptr;
}

} // namespace

// Runs an operation at most once by its id: a repeated id answers its receipt again.
RpcResult onceByOperation(CommunicationsStandIn &s, const RpcCall &call, const QString &procedure, const Operation &run)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function ") + procedure);
    const QString operation = lowerId(call.params.value(QLatin1String("p_operation_id")));
    if (operation.isEmpty())
        return invalid(QStringLiteral("p_operation_id must be a uuid"));
    if (const auto kept = s.receipts.constFind(operation); kept != s.receipts.constEnd())
        return RpcResult::value(*kept);
    const QJsonObject payload = call.params.value(QLatin1String("p_payload")).toObject();
    std::variant<Target, RpcResult> target = targetOf(s, *caller, payload);
    if (auto *refusal = std::get_if<RpcResult>(&target))
        return *refusal;
    RpcResult result = run(s, *caller, param(call, "p_action"), payload, std::get<Target>(target));
    if (const QJsonValue *answer = result.json()) {
        s.receipts.insert(operation, answer->toObject());
        signalColleagues(s, *caller, text(answer->toObject(), "thread_id"));
    }
    return result;
}

RpcResult mutate(CommunicationsStandIn &s, const Caller &caller, const QString &action, const QJsonObject &payload,
                 Target &target)
{
    // Who may read but not post changes no message: 42501, as the hosted procedure refuses.
    if (!s.canPost && (action == QLatin1String("post") || action == QLatin1String("edit") || action == QLatin1String("remove")))
        return refused(QStringLiteral("message"));
    if (action == QLatin1String("post")) {
        if (target.thread && target.thread->value(QLatin1String("archived_at")).isString())
            return conflict(QStringLiteral("PT409"), QStringLiteral("archived"));
        QJsonObject *thread = target.thread ? target.thread : activeThread(s, *target.subject);
        const QString threadId = text(thread ? *thread : newThread(s, caller, *target.subject), "id");
        const QJsonObject &message = addMessage(s, caller, threadId, payload);
        return receiptOf(threadId, text(message, "id"));
    }
    if (action == QLatin1String("start")) {
        if (activeThread(s, *target.subject))
            return conflict(QStringLiteral("23505"), QStringLiteral("a conversation is open"));
        return receiptOf(text(newThread(s, caller, *target.subject), "id"));
    }
    if (!target.thread)
        return notFound(QStringLiteral("thread"));
    const QString threadId = text(*target.thread, "id");
    if (action == QLatin1String("edit") || action == QLatin1String("remove")) {
        RpcResult refusal = RpcResult::nothing();
        QJsonObject *message = ownMessage(s, payload, refusal, caller);
        if (!message)
            return refusal;
        message->insert("revision", message->value(QLatin1String("revision")).toInteger() + 1);
        if (action == QLatin1String("edit")) {
            message->insert("body", text(payload, "body"));
            message->insert("mentions", mentionsOf(payload));
            message->insert("edited_at", now());
        } else {
            message->insert("removed_at", now());
        }
        return receiptOf(threadId, text(*message, "id"));
    }
    if (action == QLatin1String("archive")) {
        if (target.thread->value(QLatin1String("archived_at")).isString())
            return conflict(QStringLiteral("PT409"), QStringLiteral("archived"));
        target.thread->insert("archived_at", now());
        return receiptOf(threadId);
    }
    if (action == QLatin1String("reopen")) {
        if (activeThread(s, *target.subject))
            return conflict(QStringLiteral("23505"), QStringLiteral("a conversation is open"));
        target.thread->remove("archived_at");
        return receiptOf(threadId);
    }
    if (action == QLatin1String("grant_add") || action == QLatin1String("grant_remove")) {
        const QString person = lowerId(payload.value(QLatin1String("person_id")));
        if (personName(s, caller, person).isEmpty())
            return notFound(QStringLiteral("colleague"));
        QJsonArray grants;
        for (const QJsonValue &id : target.thread->value(QLatin1String("grants")).toArray()) {
            if (!sameId(id.toString(), person))
                grants.append(id);
        }
        if (action == QLatin1String("grant_add")) {
            grants.append(person);
        } else {
            // Withdrawn from one of the pair too: nothing else lets them read it.
            QJsonArray members;
            for (const QJsonValue &id : target.thread->value(QLatin1String("members")).toArray()) {
                if (!sameId(id.toString(), person))
                    members.append(id);
            }
            if (target.thread->contains(QLatin1String("members")))
                target.thread->insert("members", members);
        }
        target.thread->insert("grants", grants);
        target.thread->insert("audience_revision", target.thread->value(QLatin1String("audience_revision")).toInteger() + 1);
        return receiptOf(threadId);
    }
    return invalid(QStringLiteral("unknown action ") + action);
}

RpcResult react(CommunicationsStandIn &s, const Caller &caller, const QString &, const QJsonObject &payload, Target &)
{
    QJsonObject *message = rowWithId(s.messages, lowerId(payload.value(QLatin1String("message_id"))));
    const QString emoji = text(payload, "emoji");
    if (!message)
        return notFound(QStringLiteral("message"));
    if (emoji.isEmpty())
        return invalid(QStringLiteral("emoji is required"));
    QJsonObject reactions = message->value(QLatin1String("reactions")).toObject();
    QJsonArray who;
    for (const QJsonValue &id : reactions.value(emoji).toArray()) {
        if (!sameId(id.toString(), caller.user))
            who.append(id);
    }
    if (payload.value(QLatin1String("active")).toBool())
        who.append(caller.user);
    reactions.insert(emoji, who);
    message->insert("reactions", reactions);
    return receiptOf(text(*message, "thread_id"), text(*message, "id"));
}

RpcResult privateReply(CommunicationsStandIn &s, const Caller &caller, const QString &, const QJsonObject &payload,
                       Target &target)
{
    const QString person = lowerId(payload.value(QLatin1String("person_id")));
    const QString source = lowerId(payload.value(QLatin1String("source_thread_id")));
    if (personName(s, caller, person).isEmpty() || sameId(person, caller.user))
        return refused(QStringLiteral("private reply"));
    QJsonObject *thread = privateThread(s, caller, source, person);
    if (!thread) {
        QJsonObject &made = newThread(s, caller, *target.subject);
        made.insert("audience", "private");
        made.insert("parent_id", source);
        made.insert("members", QJsonArray{caller.user, person});
        // The pair reads it by right; their access is listed with the colleagues given it.
        made.insert("grants", QJsonArray{caller.user, person});
        thread = &made;
    }
    const QString threadId = text(*thread, "id");
    const QJsonObject &message = addMessage(s, caller, threadId, payload);
    return receiptOf(threadId, text(message, "id"));
}

RpcResult attention(CommunicationsStandIn &s, const Caller &caller, const QString &action, const QJsonObject &payload,
                    Target &target)
{
    if (!target.thread)
        return notFound(QStringLiteral("thread"));
    const QString threadId = text(*target.thread, "id");
    QJsonObject &mark = s.marks[markKey(threadId, caller.user)];
    if (action == QLatin1String("follow")) {
        mark.insert("following", payload.value(QLatin1String("following")).toBool());
    } else if (action == QLatin1String("read")) {
        const qint64 sequence = payload.value(QLatin1String("sequence")).toInteger(-1);
        if (sequence < 0)
            return invalid(QStringLiteral("sequence is required"));
        mark.insert("read_sequence", std::max(sequence, mark.value(QLatin1String("read_sequence")).toInteger(0)));
    } else {
        return invalid(QStringLiteral("unknown action ") + action);
    }
    return receiptOf(threadId);
}

RpcResult preparePrivateReply(CommunicationsStandIn &s, const RpcCall &call)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function orvo_tovel_prepare_private_reply"));
    const QJsonObject *thread = rowWithId(s.threads, param(call, "p_thread_id"));
    const QJsonObject *message = rowWithId(s.messages, param(call, "p_message_id"));
    if (!thread || !sees(*thread, *caller) || !message || !sameId(text(*message, "thread_id"), text(*thread, "id")))
        return conflict(QStringLiteral("P0002"), QStringLiteral("message not found"));
    const QString person = text(*message, "actor_id");
    const QString name = personName(s, *caller, person);
    if (text(*message, "actor_kind") != QLatin1String("operator") || name.isEmpty() || sameId(person, caller->user))
        return refused(QStringLiteral("private reply"));
    QJsonObject answer{{"person_id", person.toLower()},
                       {"person_name", name},
                       {"source_message_id", text(*message, "id")},
                       {"source_thread_id", text(*thread, "id")}};
    if (const QJsonObject *existing = privateThread(s, *caller, text(*thread, "id"), person))
        answer.insert("thread_id", text(*existing, "id"));
    return RpcResult::value(answer);
}

// Every conversation of the caller's workspace the caller sees, read through
// its latest message; applied at most once by operation id like the others.
RpcResult markConversationsRead(CommunicationsStandIn &s, const RpcCall &call)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function orvo_tovel_mark_conversations_read"));
    const QString operation = lowerId(call.params.value(QLatin1String("p_operation_id")));
    if (operation.isEmpty())
        return invalid(QStringLiteral("p_operation_id must be a uuid"));
    if (const auto kept = s.receipts.constFind(operation); kept != s.receipts.constEnd())
        return RpcResult::value(*kept);
    if (param(call, "p_action") != QLatin1String("mark_all_read"))
        return invalid(QStringLiteral("unknown action ") + param(call, "p_action"));
    const QJsonObject payload = call.params.value(QLatin1String("p_payload")).toObject();
    if (!sameId(text(payload, "tenant_id"), caller->tenant))
        return refused(QStringLiteral("workspace"));
    int marked = 0;
    for (const QJsonObject &thread : std::as_const(s.threads)) {
        if (!sees(thread, *caller))
            continue;
        const QString threadId = text(thread, "id");
        qint64 latest = 0;
        for (const QJsonObject &message : std::as_const(s.messages))
            if (sameId(text(message, "thread_id"), threadId))
                latest = std::max(latest, message.value(QLatin1String("sequence")).toInteger());
        QJsonObject &mark = s.marks[markKey(threadId, caller->user)];
        if (mark.value(QLatin1String("read_sequence")).toInteger(0) < latest) {
            mark.insert("read_sequence", latest);
            ++marked;
        }
    }
    const QJsonObject receipt{{"marked", marked}, {"through", now()}};
    s.receipts.insert(operation, receipt);
    return RpcResult::value(receipt);
}

// The caller's conversations of one kind, newest message first: "private"
// lists the private conversations the caller sees, any other kind the shared
// discussions the caller follows. A page holds conversationPageSize items
// after the ("p_before", "p_after_id") cursor.

} // namespace orvo::localbackend::communications_detail
