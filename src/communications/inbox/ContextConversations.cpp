/*
 * Keeps one tenant's conversation inbox and the conversation opened from it. Showing the inbox,
 * changing kind or cursor, and the poll timer all lead to loadInbox, which stores a page and then
 * resolves any open conversation again. Requests overlap freely, so each coroutine remembers the
 * state it started from and drops its answer when that has moved on: m_epoch marks navigation,
 * m_watch a stay on screen, m_inboxReads the latest read. The changed signal tells observers to
 * look at the state again.
 */
#include "communications/inbox/ContextConversations.h"

#include "platform/backend/BackendError.h"
#include "platform/json/UuidText.h"

#include <QPointer>

namespace orvo {

ContextConversations::ContextConversations(QUuid tenant, ContextTransport transport, ContextInputHooks attentionInput,
                                           QObject *parent)
    : QObject(parent)
    , m_tenant(tenant)
    , m_transport(std::move(transport))
    , m_attention(std::move(attentionInput))
{
    // Single shot, re-armed by loadInbox when a read ends, so the timer does not keep firing while
    // a slow read is out.
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &ContextConversations::startLoad);
    connect(&m_attention, &WorkspaceStore::changed, this, &ContextConversations::changed);
}

ContextConversations::~ContextConversations() = default;

// Tells whether a failure means the content is closed to the operator, by rethrowing it to reach
// its type. Any other failure answers false, and callers then keep what they already show.
bool ContextConversations::closesOnFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PostgrestError &error) {
        return error.code() == QLatin1String("42501") || error.status() == 404;
    } catch (const HttpError &error) {
        return error.status() == 404;
    } catch (...) {
    }
    return false;
}

void ContextConversations::startLoad()
{
    QCoro::connect(loadInbox(), this, [] {});
}

void ContextConversations::schedulePoll()
{
    // Off screen nothing is armed, which ends the chain of polls until the next appear().
    if (m_onScreen)
        m_poll.start(m_pollInterval);
}

void ContextConversations::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible) {
        emit changed();
        startLoad();
        return;
    }
    // Makes answers still out stale, so none can reopen the conversation closed here. The inbox
    // page is kept and m_poll runs on: polling follows m_onScreen, not m_visible.
    ++m_epoch;
    m_destination.reset();
    m_message.reset();
    m_failure.reset();
    emit changed();
}

void ContextConversations::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // The cursor points into the old kind's list and the page holds its rows, so both go before
    // the new read. The epoch need not move, because loadInbox compares the kind itself.
    m_before.reset();
    m_after.reset();
    m_inbox.reset();
    emit changed();
    startLoad();
}

void ContextConversations::showOlder(const ContextInboxItem &item)
{
    // Time and thread id form one cursor, sent together as p_before and p_after_id. The present
    // page stays until the older one arrives.
    m_before = item.lastMessageAt;
    m_after = item.threadId;
    emit changed();
    startLoad();
}

void ContextConversations::showLatest()
{
    m_before.reset();
    m_after.reset();
    emit changed();
    startLoad();
}

void ContextConversations::goBack()
{
    // Without a new epoch, a destination still being resolved would reopen the conversation just
    // left.
    ++m_epoch;
    m_destination.reset();
    m_message.reset();
    emit changed();
}

void ContextConversations::open(const ContextPointer &pointer)
{
    // Taken before setVisible(true), which leaves the epoch alone when showing, so the value
    // captured here still holds when the timer fires.
    const qint64 epoch = ++m_epoch;
    m_destination.reset();
    m_message.reset();
    m_failure.reset();
    setVisible(true);
    emit changed();
    QPointer<ContextConversations> self(this);
    // Waits for the next turn of the event loop, so of several opens in a row only the last is
    // sent: after epochs 5 and 6, the first timer finds 6 instead of 5 and does nothing.
    QTimer::singleShot(0, this, [self, pointer, epoch] {
        if (self && self->m_epoch == epoch)
            QCoro::connect(self->resolveDestination(pointer), self.data(), [] {});
    });
}

QCoro::Task<void> ContextConversations::loadInbox()
{
    // The object may be destroyed while the coroutine is suspended, so `self` must be tested after
    // each co_await before any member is touched.
    QPointer<ContextConversations> self(this);
    const qint64 epoch = m_epoch;
    const QString kind = m_kind;
    const std::optional<QString> before = m_before;
    const std::optional<QUuid> after = m_after;
    const qint64 watch = m_watch;
    const qint64 marks = m_attention.confirmedMarks();
    // Only the latest read's end clears the loading mark: a superseded one
    // ends while the newer one is still out.
    const qint64 read = ++m_inboxReads;
    const auto ended = [this, read] {
        if (read == m_inboxReads)
            m_loading = false;
    };
    m_loading = true;
    emit changed();
    ContextValue::Object params{{QStringLiteral("p_kind"), kind},
                                {QStringLiteral("p_before"), before ? ContextValue(*before) : ContextValue()},
                                {QStringLiteral("p_after_id"), after ? ContextValue(uuidText(*after)) : ContextValue()}};
    std::optional<ContextInbox> page;
    std::exception_ptr failure;
    try {
        QCoro::Task<QByteArray> reading = m_transport(QStringLiteral("orvo_tovel_conversations"), std::move(params));
        const QByteArray body = co_await std::move(reading);
        page = ContextInbox::fromBody(body);
    } catch (...) {
        // Kept rather than handled here, so that the checks for destruction, polling and staleness
        // below run for success and failure alike.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The next poll counts from the end of this read.
    if (watch == m_watch)
        schedulePoll();
    // Only the page asked for: another epoch, kind or cursor is a newer ask,
    // and a mark confirmed meanwhile is newer than what this page read.
    const bool current = m_epoch == epoch && m_kind == kind && m_before == before && m_after == after
                         && m_attention.confirmedMarks() == marks;
    if (failure) {
        // A stale failure leaves page and message alone. A current one either closes everything or
        // keeps the page and adds a notice.
        if (current) {
            if (closesOnFailure(failure)) {
                m_inbox.reset();
                m_destination.reset();
                m_message.reset();
                m_failure = QString::fromLatin1(kClosedText);
            } else {
                m_failure = QString::fromLatin1(kRefreshFailedText);
            }
        }
        ended();
        emit changed();
        co_return;
    }
    if (!current) {
        ended();
        emit changed();
        co_return;
    }
    // A page that names another tenant is never stored, and the attention state goes with the old
    // page. A page naming no tenant is accepted.
    if (page->tenantId && *page->tenantId != m_tenant) {
        m_inbox.reset();
        m_attention.reset();
        ended();
        emit changed();
        co_return;
    }
    // Copied out first, since the page is moved from on the next line.
    const std::optional<QUuid> actor = page->actorId;
    m_inbox = std::move(page);
    m_failure.reset();
    emit changed();
    QCoro::connect(m_attention.configure(actor, m_tenant), this, [] {});
    // Checks on every accepted page that the open conversation can still be reached. m_loading
    // stays set until that answer is in.
    if (m_destination)
        co_await resolveDestination(ContextPointer{*m_destination->threadId, m_message});
    if (!self)
        co_return;
    ended();
    emit changed();
}

QCoro::Task<void> ContextConversations::resolveDestination(ContextPointer pointer)
{
    QPointer<ContextConversations> self(this);
    const qint64 epoch = m_epoch;
    ContextValue::Object params{
        {QStringLiteral("p_thread_id"), uuidText(pointer.thread)},
        {QStringLiteral("p_message_id"), pointer.message ? ContextValue(uuidText(*pointer.message)) : ContextValue()}};
    std::optional<ContextDestination> found;
    std::exception_ptr failure;
    try {
        QCoro::Task<QByteArray> reading
            = m_transport(QStringLiteral("orvo_tovel_context_destination"), std::move(params));
        const QByteArray body = co_await std::move(reading);
        found = ContextDestinationAnswer::fromBody(body);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the epoch counts here: a change of kind or cursor does not cancel opening a
    // conversation.
    if (!self || m_epoch != epoch)
        co_return;
    if (failure) {
        if (closesOnFailure(failure)) {
            m_destination.reset();
            m_message.reset();
            m_failure = QString::fromLatin1(kGoneText);
        } else if (!m_destination) {
            m_failure = QString::fromLatin1(kOpenFailedText);
        }
        // An open conversation stays as it is; its thread reports its own reads.
        emit changed();
        co_return;
    }
    if (found->tenant != m_tenant) {
        m_destination.reset();
        emit changed();
        co_return;
    }
    // Must be read before `found` is moved from.
    m_message = found->messageId;
    m_destination = std::move(found);
    m_failure.reset();
    emit changed();
}

QCoro::Task<void> ContextConversations::markAllRead()
{
    QPointer<ContextConversations> self(this);
    // The count is how success shows: if it is unchanged after the await, no mark was confirmed
    // and the unread numbers stay.
    const qint64 marks = m_attention.confirmedMarks();
    QCoro::Task<void> marking = m_attention.markAllRead(m_transport);
    co_await std::move(marking);
    if (!self)
        co_return;
    // Confirmed: every conversation of the page is read through what it
    // showed, whether or not the page can be read again now.
    if (m_attention.confirmedMarks() != marks && m_inbox) {
        for (ContextInboxItem &item : m_inbox->items)
            item.unread = 0;
        m_inbox->unread = 0;
        emit changed();
    }
    // Read again whether or not the mark was confirmed. Starting only now lets loadInbox note the
    // new count, so its page is not dropped as older than the mark.
    QCoro::Task<void> reading = loadInbox();
    co_await std::move(reading);
}

void ContextConversations::setOnScreen(bool onScreen)
{
    // Every answer still out belongs to the stay that ends here.
    m_onScreen = onScreen;
    // Both counters are needed. The epoch discards an old read's result, but goBack() and open()
    // move it too, and after those the read must still re-arm the poll; only a changed m_watch
    // stops that.
    ++m_watch;
    ++m_epoch;
    m_poll.stop();
    m_attention.reset();
    m_inbox.reset();
    m_destination.reset();
}

void ContextConversations::appear()
{
    // Must precede startLoad(): loadInbox notes the new epoch and watch, and schedulePoll arms
    // nothing unless m_onScreen is set.
    setOnScreen(true);
    // The latest page of the kind last chosen.
    m_before.reset();
    m_after.reset();
    emit changed();
    startLoad();
}

void ContextConversations::disappear()
{
    setOnScreen(false);
    emit changed();
}

} // namespace orvo
