#include "localbackend/communications/CommunicationsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

struct CommunicationsStandInAccess
{
    static RestService *rest(CommunicationsStandIn &s) { return s.m_rest; }
    static LocalBackend *backend(CommunicationsStandIn &s) { return s.m_backend; }
};

namespace {

constexpr char kSignalsTable[] = "orvo_context_user_signals";

// Who calls: the workspace (from the token, as the table policies read it)
// and the user.
struct Caller
{
    QString tenant;
    QString user;
};

std::optional<Caller> callerOf(CommunicationsStandIn &s, const RpcCall &call)
{
    RestService *rest = CommunicationsStandInAccess::rest(s);
    if (!rest || !call.claims)
        return std::nullopt;
    const std::optional<QString> tenant = rest->workspaceFor(call.claims);
    const QString user = call.claims->value(QStringLiteral("sub")).toString();
    if (!tenant || user.isEmpty())
        return std::nullopt;
    return Caller{tenant->toLower(), user.toLower()};
}

QString text(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

QString lowerId(const QJsonValue &value)
{
    const QUuid id = QUuid::fromString(value.toString());
    return id.isNull() ? QString() : lowerUuid(id);
}

QString markKey(const QString &thread, const QString &user)
{
    return thread + QLatin1Char(':') + user;
}

QJsonObject *subjectOf(CommunicationsStandIn &s, const Caller &caller, const QString &type, const QString &id)
{
    for (QJsonObject &subject : s.subjects) {
        if (sameId(text(subject, "tenant_id"), caller.tenant) && text(subject, "subject_type") == type
            && sameId(text(subject, "subject_id"), id))
            return &subject;
    }
    return nullptr;
}

bool sees(const QJsonObject &thread, const Caller &caller)
{
    if (!sameId(text(thread, "tenant_id"), caller.tenant))
        return false;
    if (text(thread, "audience") != QLatin1String("private"))
        return true;
    const QJsonArray members = thread.value(QLatin1String("members")).toArray();
    const QJsonArray grants = thread.value(QLatin1String("grants")).toArray();
    const auto holds = [&](const QJsonArray &ids) {
        return std::any_of(ids.begin(), ids.end(), [&](const QJsonValue &id) { return sameId(id.toString(), caller.user); });
    };
    return holds(members) || holds(grants);
}

bool ofSubject(const QJsonObject &thread, const QJsonObject &subject)
{
    return text(thread, "subject_type") == text(subject, "subject_type")
        && sameId(text(thread, "subject_id"), text(subject, "subject_id"));
}

// The subject's shared conversation that is not archived.
QJsonObject *activeThread(CommunicationsStandIn &s, const QJsonObject &subject)
{
    for (QJsonObject &thread : s.threads) {
        if (ofSubject(thread, subject) && text(thread, "audience") == QLatin1String("internal")
            && !thread.value(QLatin1String("archived_at")).isString())
            return &thread;
    }
    return nullptr;
}

QList<QJsonObject> messagesOf(const CommunicationsStandIn &s, const QString &thread)
{
    QList<QJsonObject> out;
    for (const QJsonObject &message : s.messages) {
        if (sameId(text(message, "thread_id"), thread))
            out.append(message);
    }
    std::sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("sequence")).toInteger() < b.value(QLatin1String("sequence")).toInteger();
    });
    return out;
}

QString personName(const CommunicationsStandIn &s, const Caller &caller, const QString &id)
{
    for (const QJsonObject &person : s.people) {
        if (sameId(text(person, "tenant_id"), caller.tenant) && sameId(text(person, "id"), id))
            return text(person, "name");
    }
    return {};
}

QJsonObject personOf(const CommunicationsStandIn &s, const Caller &caller, const QString &id)
{
    for (const QJsonObject &person : s.people) {
        if (sameId(text(person, "tenant_id"), caller.tenant) && sameId(text(person, "id"), id))
            return QJsonObject{{"id", text(person, "id")}, {"name", text(person, "name")},
                               {"active", person.value(QLatin1String("active")).toBool(true)}};
    }
    return {};
}

QJsonObject wireMessage(const CommunicationsStandIn &s, const QJsonObject &message, const Caller &caller)
{
    QJsonObject out{{"id", text(message, "id")},
                    {"sequence", message.value(QLatin1String("sequence"))},
                    {"revision", message.value(QLatin1String("revision"))},
                    {"actor_kind", text(message, "actor_kind")},
                    {"created_at", text(message, "created_at")}};
    for (const char *key : {"actor_id", "actor_name", "edited_at", "removed_at"}) {
        if (message.value(QLatin1String(key)).isString())
            out.insert(QLatin1String(key), message.value(QLatin1String(key)));
    }
    if (!message.value(QLatin1String("removed_at")).isString())
        out.insert("body", text(message, "body"));
    QJsonArray reactions;
    const QJsonObject byEmoji = message.value(QLatin1String("reactions")).toObject();
    for (auto it = byEmoji.begin(); it != byEmoji.end(); ++it) {
        const QJsonArray who = it.value().toArray();
        if (who.isEmpty())
            continue;
        const bool mine = std::any_of(who.begin(), who.end(),
                                      [&](const QJsonValue &id) { return sameId(id.toString(), caller.user); });
        reactions.append(QJsonObject{{"emoji", it.key()}, {"count", who.size()}, {"mine", mine}});
    }
    out.insert("reactions", reactions);
    out.insert("mentions", message.value(QLatin1String("mentions")).toArray());
    const QString replyTo = text(message, "reply_to");
    if (!replyTo.isEmpty()) {
        QJsonObject reference{{"available", false}};
        for (const QJsonObject &quoted : s.messages) {
            if (sameId(text(quoted, "id"), replyTo) && !quoted.value(QLatin1String("removed_at")).isString()) {
                reference = QJsonObject{{"available", true},
                                        {"message_id", text(quoted, "id")},
                                        {"thread_id", text(quoted, "thread_id")},
                                        {"author", text(quoted, "actor_name")},
                                        {"excerpt", text(quoted, "body").left(120)}};
            }
        }
        out.insert("reply", reference);
    }
    return out;
}

QJsonObject markOf(const CommunicationsStandIn &s, const QString &thread, const QString &user)
{
    return s.marks.value(markKey(thread, user));
}

qint64 nextNumber(const CommunicationsStandIn &s, const QJsonObject &subject)
{
    qint64 last = 0;
    for (const QJsonObject &thread : s.threads) {
        if (ofSubject(thread, subject) && text(thread, "audience") == QLatin1String("internal"))
            last = std::max(last, thread.value(QLatin1String("number")).toInteger());
    }
    return last + 1;
}

RpcResult readContext(CommunicationsStandIn &s, const RpcCall &call)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function orvo_tovel_read_context"));
    QJsonObject *subject = subjectOf(s, *caller, param(call, "p_subject_type"), param(call, "p_subject_id"));
    if (!subject)
        return conflict(QStringLiteral("P0002"), QStringLiteral("discussion not found"));

    const QJsonObject *thread = nullptr;
    const QString asked = lowerId(call.params.value(QLatin1String("p_thread_id")));
    if (!asked.isEmpty()) {
        QJsonObject *found = rowWithId(s.threads, asked);
        if (!found || !ofSubject(*found, *subject) || !sees(*found, *caller))
            return conflict(QStringLiteral("P0002"), QStringLiteral("discussion not found"));
        thread = found;
    } else {
        thread = activeThread(s, *subject);
    }
    const QString threadId = thread ? text(*thread, "id") : QString();
    const QList<QJsonObject> all = thread ? messagesOf(s, threadId) : QList<QJsonObject>();

    // The window: the latest, those before a sequence, or those around a message.
    qsizetype end = all.size();
    const QJsonValue before = call.params.value(QLatin1String("p_before"));
    const QString around = lowerId(call.params.value(QLatin1String("p_message_id")));
    if (before.isDouble()) {
        end = std::count_if(all.begin(), all.end(), [&](const QJsonObject &m) {
            return m.value(QLatin1String("sequence")).toInteger() < before.toInteger();
        });
    } else if (!around.isEmpty()) {
        const auto at = std::find_if(all.begin(), all.end(), [&](const QJsonObject &m) { return sameId(text(m, "id"), around); });
        if (at != all.end())
            end = std::min(all.size(), qsizetype(at - all.begin()) + s.pageSize / 2 + 1);
    }
    const qsizetype start = std::max<qsizetype>(0, end - s.pageSize);
    QJsonArray messages;
    for (qsizetype i = start; i < end; ++i)
        messages.append(wireMessage(s, all.at(i), *caller));

    QJsonArray people;
    for (const QJsonObject &person : s.people) {
        if (sameId(text(person, "tenant_id"), caller->tenant))
            people.append(personOf(s, *caller, text(person, "id")));
    }
    QJsonArray grants;
    QJsonArray branches;
    if (thread) {
        for (const QJsonValue &id : thread->value(QLatin1String("grants")).toArray())
            grants.append(personOf(s, *caller, id.toString()));
        for (const QJsonObject &branch : s.threads) {
            if (sameId(text(branch, "parent_id"), threadId) && sees(branch, *caller)) {
                QString other;
                for (const QJsonValue &member : branch.value(QLatin1String("members")).toArray()) {
                    if (!sameId(member.toString(), caller->user))
                        other = member.toString();
                }
                QJsonObject wire{{"id", text(branch, "id")}, {"audience_revision", branch.value(QLatin1String("audience_revision"))}};
                if (const QString name = personName(s, *caller, other); !name.isEmpty())
                    wire.insert("label", name);
                branches.append(wire);
            }
        }
    }

    const QJsonObject mark = thread ? markOf(s, threadId, caller->user) : QJsonObject();
    QJsonObject page{{"subject_type", text(*subject, "subject_type")},
                     {"subject_id", text(*subject, "subject_id")},
                     {"tenant_id", caller->tenant},
                     {"actor_id", caller->user},
                     {"title", text(*subject, "title")},
                     {"kind", text(*subject, "kind")},
                     {"audience", thread ? text(*thread, "audience") : QStringLiteral("internal")},
                     {"audience_revision", thread ? thread->value(QLatin1String("audience_revision")).toInteger(1) : 1},
                     {"access_revision", s.accessRevision(caller->tenant)},
                     {"can_post", !thread || !thread->value(QLatin1String("archived_at")).isString()},
                     {"can_manage", true},
                     {"messages", messages},
                     {"has_earlier", start > 0},
                     {"following", mark.value(QLatin1String("following")).toBool()},
                     {"read_sequence", mark.value(QLatin1String("read_sequence")).toInteger(0)},
                     {"people", people},
                     {"grants", grants},
                     {"branches", branches}};
    QJsonArray history;
    for (const QJsonObject &old : s.threads) {
        if (ofSubject(old, *subject) && old.value(QLatin1String("archived_at")).isString()
            && text(old, "audience") == QLatin1String("internal"))
            history.append(QJsonObject{{"id", text(old, "id")}, {"number", old.value(QLatin1String("number"))},
                                       {"date", text(old, "archived_at")}});
    }
    if (!thread && !history.isEmpty()) {
        // Every conversation archived and none started since: the history
        // without a thread, so a manager may start the next.
        page.insert("archive", QJsonObject{{"number", nextNumber(s, *subject)},
                                           {"message_sequence", 0},
                                           {"can_manage", true},
                                           {"history", history}});
    }
    if (thread) {
        page.insert("thread_id", threadId);
        if (thread->value(QLatin1String("parent_id")).isString())
            page.insert("parent_id", text(*thread, "parent_id"));
        QJsonObject archive{{"number", thread->value(QLatin1String("number")).toInteger(1)},
                            {"message_sequence", all.isEmpty() ? 0 : all.last().value(QLatin1String("sequence")).toInteger()},
                            {"can_manage", true},
                            {"history", history}};
        if (const QJsonObject *active = activeThread(s, *subject))
            archive.insert("active_id", text(*active, "id"));
        if (thread->value(QLatin1String("archived_at")).isString())
            archive.insert("archived_at", text(*thread, "archived_at"));
        page.insert("archive", archive);
    }
    return RpcResult::value(page);
}

// Tells every colleague of the workspace that its discussions changed.
void signalColleagues(CommunicationsStandIn &s, const Caller &caller, const QString &thread)
{
    LocalBackend *backend = CommunicationsStandInAccess::backend(s);
    auto *realtime = backend ? backend->service<RealtimeService>() : nullptr;
    if (!realtime)
        return;
    QSet<QString> users{caller.user};
    for (const QJsonObject &person : s.people) {
        if (sameId(text(person, "tenant_id"), caller.tenant))
            users.insert(text(person, "id").toLower());
    }
    for (const QString &user : users) {
        realtime->pushPostgresChange(QStringLiteral("public"), QString::fromLatin1(kSignalsTable), QStringLiteral("UPDATE"),
                                     QJsonObject{{"user_id", user}, {"tenant_id", caller.tenant},
                                                 {"thread_id", thread}, {"changed_at", now()}});
    }
}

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

// The envelope's subject and thread as the caller may change them.
struct Target
{
    QJsonObject *subject = nullptr;
    QJsonObject *thread = nullptr;
};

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

using Operation = std::function<RpcResult(CommunicationsStandIn &, const Caller &, const QString &action,
                                          const QJsonObject &payload, Target &target)>;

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

RpcResult receiptOf(const QString &thread, const QString &message = {})
{
    QJsonObject answer{{"thread_id", thread}};
    if (!message.isEmpty())
        answer.insert("message_id", message);
    return RpcResult::value(answer);
}

RpcResult mutate(CommunicationsStandIn &s, const Caller &caller, const QString &action, const QJsonObject &payload,
                 Target &target)
{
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
RpcResult conversations(CommunicationsStandIn &s, const RpcCall &call)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function orvo_tovel_conversations"));
    const bool privateKind = param(call, "p_kind") == QLatin1String("private");
    QList<QJsonObject> items;
    qint64 unreadTotal = 0;
    for (const QJsonObject &thread : std::as_const(s.threads)) {
        if (!sees(thread, *caller) || thread.value(QLatin1String("archived_at")).isString())
            continue;
        const QString id = text(thread, "id");
        const QJsonObject mark = s.marks.value(markKey(id, caller->user));
        const bool isPrivate = text(thread, "audience") == QLatin1String("private");
        if (!isPrivate && !mark.value(QLatin1String("following")).toBool())
            continue;
        const QList<QJsonObject> messages = messagesOf(s, id);
        if (messages.isEmpty())
            continue;
        const qint64 read = mark.value(QLatin1String("read_sequence")).toInteger(0);
        qint64 unread = 0;
        for (const QJsonObject &message : messages)
            if (message.value(QLatin1String("sequence")).toInteger() > read && !sameId(text(message, "actor_id"), caller->user)
                && !message.value(QLatin1String("removed_at")).isString())
                ++unread;
        unreadTotal += unread;
        if (isPrivate != privateKind)
            continue;
        QString title;
        QString kind;
        const QString type = text(thread, "subject_type");
        if (type == QLatin1String("operator_pair")) {
            for (const QJsonValue &member : thread.value(QLatin1String("members")).toArray())
                if (!sameId(member.toString(), caller->user))
                    title = personName(s, *caller, member.toString());
            kind = QStringLiteral("Private");
        } else if (const QJsonObject *subject = subjectOf(s, *caller, type, text(thread, "subject_id"))) {
            title = text(*subject, "title");
            kind = text(*subject, "kind");
        }
        items.append(QJsonObject{{"thread_id", id},
                                 {"subject_type", type},
                                 {"subject_id", text(thread, "subject_id")},
                                 {"title", title},
                                 {"kind", kind},
                                 {"audience", text(thread, "audience")},
                                 {"unread", unread},
                                 {"last_message_at", text(messages.last(), "created_at")}});
    }
    std::sort(items.begin(), items.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString at = text(a, "last_message_at"), bt = text(b, "last_message_at");
        return at != bt ? at > bt : text(a, "thread_id") > text(b, "thread_id");
    });
    const QJsonValue before = call.params.value(QLatin1String("p_before"));
    const QString after = lowerId(call.params.value(QLatin1String("p_after_id")));
    QJsonArray page;
    for (const QJsonObject &item : std::as_const(items)) {
        if (before.isString()) {
            const QString at = text(item, "last_message_at");
            if (at > before.toString() || (at == before.toString() && text(item, "thread_id") >= after))
                continue;
        }
        if (page.size() < s.conversationPageSize)
            page.append(item);
    }
    return RpcResult::value(QJsonObject{
        {"actor_id", caller->user}, {"tenant_id", caller->tenant}, {"items", page}, {"unread", unreadTotal}});
}

// Where a conversation leads for the caller: PT404 for a thread the stand-in
// does not know, 42501 for one the caller may not see.
RpcResult contextDestination(CommunicationsStandIn &s, const RpcCall &call)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function orvo_tovel_context_destination"));
    const QString id = lowerId(call.params.value(QLatin1String("p_thread_id")));
    const QJsonObject *thread = nullptr;
    for (const QJsonObject &row : std::as_const(s.threads))
        if (sameId(text(row, "id"), id))
            thread = &row;
    if (!thread)
        return notFound(QStringLiteral("conversation"));
    if (!sees(*thread, *caller))
        return refused(QStringLiteral("conversation"));
    QString title;
    if (const QJsonObject *subject = subjectOf(s, *caller, text(*thread, "subject_type"), text(*thread, "subject_id")))
        title = text(*subject, "title");
    QJsonValue message = QJsonValue::Null;
    const QString wanted = lowerId(call.params.value(QLatin1String("p_message_id")));
    for (const QJsonObject &row : messagesOf(s, id))
        if (!wanted.isEmpty() && sameId(text(row, "id"), wanted))
            message = wanted;
    return RpcResult::value(QJsonObject{{"subject_type", text(*thread, "subject_type")},
                                        {"subject_id", text(*thread, "subject_id")},
                                        {"thread_id", id},
                                        {"actor_id", caller->user},
                                        {"tenant_id", caller->tenant},
                                        {"title", title},
                                        {"issue_id", QJsonValue::Null},
                                        {"message_id", message}});
}

const QStringList kOperationParameters{QStringLiteral("p_operation_id"), QStringLiteral("p_action"),
                                       QStringLiteral("p_payload")};

void registerOperation(RestService &rest, const std::shared_ptr<CommunicationsStandIn> &s, const QString &name,
                       Operation run)
{
    setProcedure(*&rest, s, name, kOperationParameters, {},
                 [name, run = std::move(run)](CommunicationsStandIn &area, const RpcCall &call) {
                     return onceByOperation(area, call, name, run);
                 });
}

} // namespace

void installCommunicationsNotifications(RestService &rest, const std::shared_ptr<CommunicationsStandIn> &s);

QString CommunicationsStandIn::accessRevision(const QString &tenant) const
{
    return accessRevisions.value(tenant.toLower(), QStringLiteral("a1"));
}

// Every kept list, by name, for saving and taking back.
template <typename Area, typename Visit>
void communicationsKeptRecords(Area &s, Visit &&visit)
{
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
    publishInbox();
}

void CommunicationsStandIn::install(LocalBackend &backend, const std::shared_ptr<CommunicationsStandIn> &s)
{
    auto *rest = backend.service<RestService>();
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
                     if (!callerOf(area, call))
                         return refused(QStringLiteral("function orvo_tovel_context_operation"));
                     const bool applied = area.receipts.contains(lowerId(call.params.value(QLatin1String("p_operation_id"))));
                     return RpcResult::value(
                         QJsonObject{{"state", applied ? QStringLiteral("committed") : QStringLiteral("unknown")}});
                 });
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_mark_conversations_read"), kOperationParameters, {},
                 markConversationsRead);
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_conversations"), {QStringLiteral("p_kind")},
                 {QStringLiteral("p_before"), QStringLiteral("p_after_id")}, conversations);
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_context_destination"), {QStringLiteral("p_thread_id")},
                 {QStringLiteral("p_message_id")}, contextDestination);
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_prepare_private_reply"),
                 {QStringLiteral("p_thread_id"), QStringLiteral("p_message_id")}, {}, preparePrivateReply);
    installCommunicationsNotifications(*rest, s);
    s->publishInbox();
}

} // namespace orvo::localbackend
