// The communications stand-in's reads: a page of a subject's thread, the
// caller's conversations and where a thread leads.
#include "localbackend/communications/CommunicationsStandInKit.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend::communications_detail {

using namespace procedure_kit;

RpcResult readContext(CommunicationsStandIn &s, const RpcCall &call)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function orvo_tovel_read_context"));
    QJsonObject *subject = subjectOf(s, *caller, param(call, "p_subject_type"), param(call, "p_subject_id"));
    if (!subject)
        return conflict(QStringLiteral("P0002"), QStringLiteral("discussion not found"));

    // Stays null when the subject has no active thread and none was asked for. Everything below
    // must allow for that: the page then has no messages, grants or branches, an internal audience
    // and revision 1.
    const QJsonObject *thread = nullptr;
    const QString asked = lowerId(call.params.value(QLatin1String("p_thread_id")));
    if (!asked.isEmpty()) {
        // An unknown thread, one of another subject and one the caller may not see all get the
        // same answer as a missing subject, so the reply does not tell which check failed.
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
        // The count of lower sequences serves as an index, which relies on messagesOf returning
        // messages in ascending sequence. With sequences 1 to 10, p_before 6 and a page size of 4,
        // end is 5 and start is 1, giving sequences 2 to 5. The sequence named need not exist.
        end = std::count_if(all.begin(), all.end(), [&](const QJsonObject &m) {
            return m.value(QLatin1String("sequence")).toInteger() < before.toInteger();
        });
    } else if (!around.isEmpty()) {
        const auto at = std::find_if(all.begin(), all.end(), [&](const QJsonObject &m) { return sameId(text(m, "id"), around); });
        // Puts the message near the middle of the page. At index 20 of 100 with a page size of 10,
        // end is 26 and start is 16, so four messages come before it and five after. At index 98
        // the min holds end at 100. An id not found in the thread leaves the latest page.
        if (at != all.end())
            end = std::min(all.size(), qsizetype(at - all.begin()) + s.pageSize / 2 + 1);
    }
    // Clamped at 0, so a thread shorter than a page, or a window near its beginning, gives a
    // shorter page. A start above 0 is also what sets has_earlier.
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
        // A branch is a thread whose parent_id is this one, and it is listed only if the caller
        // can see it.
        for (const QJsonObject &branch : s.threads) {
            if (sameId(text(branch, "parent_id"), threadId) && sees(branch, *caller)) {
                QString other;
                // The label comes from a member other than the caller; with several such members
                // the last in the list wins. If no name is found, the label key is left out rather
                // than sent empty.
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

    // Without a thread the mark is an empty object, which reads below as not following and read up
    // to sequence 0.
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
                     {"can_post", s.canPost && (!thread || !thread->value(QLatin1String("archived_at")).isString())},
                     {"can_manage", true},
                     {"messages", messages},
                     {"has_earlier", start > 0},
                     {"following", mark.value(QLatin1String("following")).toBool()},
                     {"read_sequence", mark.value(QLatin1String("read_sequence")).toInteger(0)},
                     {"people", people},
                     {"grants", grants},
                     {"branches", branches}};
    // Gathers the subject's archived internal threads in the order they are stored. Private ones
    // are left out, and the thread on the page is listed too if it is itself archived and
    // internal.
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
        // message_sequence is the sequence of the thread's last message, not of the last one on
        // this page, so it stays the same while the caller pages back. An empty thread gives 0.
        QJsonObject archive{{"number", thread->value(QLatin1String("number")).toInteger(1)},
                            {"message_sequence", all.isEmpty() ? 0 : all.last().value(QLatin1String("sequence")).toInteger()},
                            {"can_manage", true},
                            {"history", history}};
        // Differs from thread_id when an archived thread was asked for by id while a newer one is
        // active; the key is absent if no thread is active.
        if (const QJsonObject *active = activeThread(s, *subject))
            archive.insert("active_id", text(*active, "id"));
        if (thread->value(QLatin1String("archived_at")).isString())
            archive.insert("archived_at", text(*thread, "archived_at"));
        page.insert("archive", archive);
    }
    return RpcResult::value(page);
}

RpcResult conversations(CommunicationsStandIn &s, const RpcCall &call)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function orvo_tovel_conversations"));
    // Any other value, or none, selects the conversations that are not private.
    const bool privateKind = param(call, "p_kind") == QLatin1String("private");
    QList<QJsonObject> items;
    qint64 unreadTotal = 0;
    for (const QJsonObject &thread : std::as_const(s.threads)) {
        if (!sees(thread, *caller) || thread.value(QLatin1String("archived_at")).isString())
            continue;
        const QString id = text(thread, "id");
        const QJsonObject mark = s.marks.value(markKey(id, caller->user));
        const bool isPrivate = text(thread, "audience") == QLatin1String("private");
        // Private threads are listed whether or not they are followed; the others need the
        // caller's following mark.
        if (!isPrivate && !mark.value(QLatin1String("following")).toBool())
            continue;
        const QList<QJsonObject> messages = messagesOf(s, id);
        // Threads without messages are skipped, and messages.last() below depends on that.
        if (messages.isEmpty())
            continue;
        const qint64 read = mark.value(QLatin1String("read_sequence")).toInteger(0);
        qint64 unread = 0;
        // Counts messages past the read mark that others wrote and that are not removed. With a
        // mark of 3 and sequences 3 to 6, where 4 is the caller's own and 5 is removed, unread is
        // 1.
        for (const QJsonObject &message : messages)
            if (message.value(QLatin1String("sequence")).toInteger() > read && !sameId(text(message, "actor_id"), caller->user)
                && !message.value(QLatin1String("removed_at")).isString())
                ++unread;
        // Added before the kind filter, so the total covers both kinds and is not cut by paging.
        unreadTotal += unread;
        if (isPrivate != privateKind)
            continue;
        QString title;
        QString kind;
        const QString type = text(thread, "subject_type");
        if (type == QLatin1String("operator_pair")) {
            // A pair has no subject to take a title from, so it is titled with the other member's
            // name. For other types a subject that cannot be found leaves title and kind empty,
            // but the row stays.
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
    // Newest first, with equal times ordered by descending thread id, so the order is fixed and
    // the cursor below can resume in it. Times are compared as text, which needs them all written
    // in one format.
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
            // Skips everything up to and including the cursor row. With a cursor of time T and id
            // b, rows later than T and rows b and c at T are skipped, while row a at T and earlier
            // rows remain.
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
// does not know or another workspace holds (its existence is not told),
// 42501 for one of the caller's workspace they may not see.
RpcResult contextDestination(CommunicationsStandIn &s, const RpcCall &call)
{
    const std::optional<Caller> caller = callerOf(s, call);
    if (!caller || !s.canRead)
        return refused(QStringLiteral("function orvo_tovel_context_destination"));
    const QString id = lowerId(call.params.value(QLatin1String("p_thread_id")));
    const QJsonObject *thread = nullptr;
    // The loop variable refers into s.threads itself, so the pointer kept from it holds only while
    // that list is not changed.
    for (const QJsonObject &row : std::as_const(s.threads))
        if (sameId(text(row, "id"), id))
            thread = &row;
    // Must come before the sees() check: the other way round, a thread of another workspace could
    // be answered with a refusal, which would tell that it exists.
    if (!thread || !sameId(text(*thread, "tenant_id"), caller->tenant))
        return notFound(QStringLiteral("conversation"));
    if (!sees(*thread, *caller))
        return refused(QStringLiteral("conversation"));
    QString title;
    if (const QJsonObject *subject = subjectOf(s, *caller, text(*thread, "subject_type"), text(*thread, "subject_id")))
        title = text(*subject, "title");
    // Stays null unless the wanted message belongs to this thread; an unknown id is dropped and
    // the destination is still answered.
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

} // namespace orvo::localbackend::communications_detail
