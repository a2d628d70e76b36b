#pragma once

#include "localbackend/rest/KeptListCache.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace orvo::localbackend {

class LocalBackend;
class RestService;

// The discussions bound to workspace records and the workspace's notification
// inbox, as the stand-in keeps them. Every procedure finds the caller's
// workspace from the token as the table policies do (RestService::
// workspaceFor) and the caller from its "sub"; anonymous callers and callers
// of no workspace are refused with 42501. Rows are wire objects with
// lower-case uuids.
//
// Discussions: orvo_tovel_read_context (one page of a subject's thread:
// the latest `pageSize` messages, those before "p_before", or those around
// "p_message_id"; a subject the workspace does not know, or a thread the
// caller may not see, is P0002), orvo_tovel_mutate_context ("post", "edit",
// "remove", "archive", "reopen", "start", "grant_add", "grant_remove"),
// orvo_tovel_react_context, orvo_tovel_send_private_reply,
// orvo_tovel_context_attention ("follow", "read") and
// orvo_tovel_context_operation, which answers "committed" for an operation
// id that was applied, else "unknown". Each operation is applied at most once
// by its operation id (the same answer again), its receipts kept across a
// restart with the rest. An edit or removal of another revision is PT409
// "stale_revision", of another's message 42501; an operation whose
// "access_revision" is not the workspace's is PT409 "stale_access", one on a
// thread whose "audience_revision" is not the thread's PT409 "stale_audience".
// orvo_tovel_mark_conversations_read ("mark_all_read" of the caller's own
// workspace, by operation id like the rest) reads every conversation the
// caller sees through its latest message and answers {"marked", "through"}.
// orvo_tovel_conversations ("p_kind", "p_before", "p_after_id") pages the
// caller's followed discussions or, for "private", private conversations,
// newest message first, with their unread counts; orvo_tovel_context_destination
// ("p_thread_id", "p_message_id") answers where a thread leads (PT404 for an
// unknown thread, 42501 for one the caller may not see).
// orvo_tovel_prepare_private_reply answers the private reply to a colleague's
// message (42501 for one's own or a member's). Every applied change pushes an
// UPDATE of orvo_context_user_signals to each colleague of the workspace.
//
// Notifications: the relation orvo_tovel_operational_notifications (rows of
// the caller's workspace only) and orvo_console_mark_notification_read,
// orvo_console_delete_notification (each taking "p_notification_id"),
// orvo_tovel_mark_operational_notifications_read and
// orvo_tovel_clear_operational_notifications.
class CommunicationsStandIn
{
public:
    static void install(LocalBackend &backend, const std::shared_ptr<CommunicationsStandIn> &communications);

    static constexpr char kKeptAreaName[] = "communications";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // A record that has a discussion: {"tenant_id", "subject_type",
    // "subject_id", "title", "kind"}.
    QList<QJsonObject> subjects;
    // Colleagues: {"id", "tenant_id", "name", "active"}.
    QList<QJsonObject> people;
    // {"id", "tenant_id", "subject_type", "subject_id", "audience" ("internal"
    // or "private"), "audience_revision", "number", "parent_id", "archived_at",
    // "members" (a private thread's two colleagues), "grants" (who may read a
    // private thread: the pair and the colleagues given its history; a
    // withdrawal takes one of the pair out of "members" too)}.
    QList<QJsonObject> threads;
    // {"id", "thread_id", "sequence", "revision", "actor_id", "actor_kind",
    // "actor_name", "body", "created_at", "edited_at", "removed_at",
    // "mentions", "reply_to", "reactions" (emoji to the ids who reacted)}.
    QList<QJsonObject> messages;
    // "<thread>:<user>" to {"read_sequence", "following"}.
    QHash<QString, QJsonObject> marks;
    // Answers of applied operations by lower-case operation id.
    QHash<QString, QJsonObject> receipts;
    // The inbox rows: {"notification_id", "tenant_id", "source_type",
    // "source_id", "notification_type", "payload", "is_read", "created_at",
    // "read_at"}.
    QList<QJsonObject> notifications;

    int pageSize = 50;
    int conversationPageSize = 40;
    // The workspace's access revision; reads of a workspace not listed
    // answer "a1".
    QHash<QString, QString> accessRevisions;
    // Off: every discussion procedure is refused with 42501.
    bool canRead = true;
    // Off: the operator reads the discussions but may not post in them (each
    // page's `can_post` false, posts, edits and reactions refused with 42501).
    bool canPost = true;

    QString accessRevision(const QString &tenant) const;
    // Adds a row to the inbox and, with `push`, pushes its insert on
    // orvo_tenant_notifications; answers how many channels got it.
    int addNotification(QJsonObject row, bool push = true);
    // The inbox relation again after a change of `notifications`.
    void publishInbox();

private:
    friend struct CommunicationsStandInAccess;
    RestService *m_rest = nullptr;
    LocalBackend *m_backend = nullptr;
    mutable procedure_kit::KeptListCache m_keptLists;
};

} // namespace orvo::localbackend
