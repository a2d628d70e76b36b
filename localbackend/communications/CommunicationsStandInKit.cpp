// The communications stand-in's shared helpers: the caller, the rows of a
// subject, a thread and a colleague, and the colleagues' signal.
#include "localbackend/communications/CommunicationsStandInKit.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace orvo::localbackend::communications_detail {

using namespace procedure_kit;

namespace {

constexpr char kSignalsTable[] = "orvo_context_user_signals";

} // namespace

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

} // namespace orvo::localbackend::communications_detail
