#pragma once

#include "communications/ContextDestination.h"
#include "communications/inbox/ContextInboxAttention.h"
#include "communications/discussion/ContextRecords.h"
#include "communications/discussion/ContextTransport.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>

namespace orvo {

// The conversations inbox of one workspace: one page of followed discussions
// or private conversations from orvo_tovel_conversations, the conversation
// open in it (looked up with orvo_tovel_context_destination) and the
// mark-all-read. While it is on screen (`appear` to `disappear`) it reads the
// page again 10 s after every read ends, open or not. An answer applies only
// in the epoch, kind and cursor it was asked for, so a late answer never
// replaces a newer page. A failed read keeps the page and the open
// conversation; only a refusal of access (42501) or a 404 empties them.
// GUI thread.
class ContextConversations final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 40;
    static constexpr std::chrono::milliseconds kPollInterval{10'000};
    static constexpr char kDiscussions[] = "discussions";
    static constexpr char kPrivate[] = "private";
    static constexpr char kClosedText[] = "Discussions could not be opened with your current access.";
    static constexpr char kRefreshFailedText[] = "Discussions could not be refreshed.";
    static constexpr char kGoneText[] = "This conversation is no longer available with your current access.";
    static constexpr char kOpenFailedText[] = "This conversation could not be opened.";

    // `attentionInput` protects the mark-all-read's saved operation.
    ContextConversations(QUuid tenant, ContextTransport transport, ContextInputHooks attentionInput,
                         QObject *parent = nullptr);
    ~ContextConversations() override;

    const QUuid &tenant() const noexcept { return m_tenant; }
    const ContextTransport &transport() const noexcept { return m_transport; }
    bool isVisible() const noexcept { return m_visible; }
    bool isLoading() const noexcept { return m_loading; }
    const std::optional<ContextInbox> &inbox() const noexcept { return m_inbox; }
    const std::optional<ContextDestination> &destination() const noexcept { return m_destination; }
    const std::optional<QUuid> &message() const noexcept { return m_message; }
    const std::optional<QString> &failure() const noexcept { return m_failure; }
    const std::optional<QString> &before() const noexcept { return m_before; }
    const std::optional<QUuid> &after() const noexcept { return m_after; }
    const QString &kind() const noexcept { return m_kind; }
    qint64 epoch() const noexcept { return m_epoch; }
    // The page's unread count, 0 without a page.
    qint64 unread() const noexcept { return m_inbox ? m_inbox->unread : 0; }
    // A full page may have a successor.
    bool offersOlder() const noexcept { return !m_destination && m_inbox && m_inbox->items.size() == kPageSize; }
    ContextInboxAttention &attention() noexcept { return m_attention; }
    const ContextInboxAttention &attention() const noexcept { return m_attention; }

    // Whether a failed read ends what it read: the server refused access
    // (42501) or the thing is not there (404).
    static bool closesOnFailure(const std::exception_ptr &failure);

    // The popover: shown, it reads the page; closed, it forgets the
    // conversation and its failure, keeping the page, kind and cursor.
    void setVisible(bool visible);
    // Another list from its latest page; the page on screen goes at once.
    void setKind(const QString &kind);
    // The page after `item`, or the latest; the page shown stays until the
    // new one is accepted.
    void showOlder(const ContextInboxItem &item);
    void showLatest();
    // Back from the conversation to the list.
    void goBack();
    // Opens the popover at a conversation and looks its destination up.
    void open(const ContextPointer &pointer);

    QCoro::Task<void> loadInbox();
    QCoro::Task<void> resolveDestination(ContextPointer pointer);
    // Marks everything read, then reads the page again.
    QCoro::Task<void> markAllRead();

    // The entry came on screen or left it: the polling starts over or stops.
    void appear();
    void disappear();
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }

signals:
    void changed();

private:
    void startLoad();
    void schedulePoll();
    void setOnScreen(bool onScreen);

    QUuid m_tenant;
    ContextTransport m_transport;
    ContextInboxAttention m_attention;
    bool m_visible = false;
    bool m_loading = false;
    bool m_onScreen = false;
    std::optional<ContextInbox> m_inbox;
    std::optional<ContextDestination> m_destination;
    std::optional<QUuid> m_message;
    std::optional<QString> m_failure;
    qint64 m_epoch = 0;
    qint64 m_inboxReads = 0;
    std::optional<QString> m_before;
    std::optional<QUuid> m_after;
    QString m_kind = QString::fromLatin1(kDiscussions);
    // Raised by every appearance and disappearance: a poll of an earlier
    // stay on screen schedules nothing.
    qint64 m_watch = 0;
    QTimer m_poll;
    std::chrono::milliseconds m_pollInterval = kPollInterval;
};

} // namespace orvo
