#include "communications/views/ContextDiscussionButton.h"

#include "communications/views/ContextDiscussionPopover.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "platform/json/UuidText.h"

#include <QApplication>
#include <QHideEvent>
#include <QShowEvent>

namespace orvo {

ContextDiscussionButton::ContextDiscussionButton(ContextSubject subject, bool expandedLabel, ContextTransport transport,
                                                 ConversationThreadMaker makeThread, QWidget *parent)
    : OrvoCompactButton(QString(), Kind::secondary, parent)
    , m_subject(std::move(subject))
    , m_expanded(expandedLabel)
    , m_transport(std::move(transport))
    , m_makeThread(std::move(makeThread))
{
    setObjectName(QStringLiteral("discussionEntry"));
    setIcon(tintedSymbolIcon(QStringLiteral("bubble.left.and.bubble.right"), kit_colors::textPrimary()));
    setIconSize(QSize(12, 12));
    setAccessibleName(QStringLiteral("Team discussion"));
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, [this] { QCoro::connect(readCount(), this, [] {}); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_heldStop.clear();
        present();
    });
    sync();
}

ContextDiscussionButton::~ContextDiscussionButton()
{
    if (m_popover)
        m_popover->close();
}

void ContextDiscussionButton::setAccess(Access access)
{
    if (access == m_access)
        return;
    m_access = std::move(access);
    m_count.reset();
    m_unread = false;
    sync();
    restartWatch();
    if (routedDestination())
        present();
}

void ContextDiscussionButton::setRoute(std::optional<ContextDestination> route)
{
    if (route == m_route)
        return;
    m_route = std::move(route);
    if (routedDestination())
        present();
}

std::optional<ContextDestination> ContextDiscussionButton::routedDestination() const
{
    if (!m_route || !m_access.actor || !m_access.tenant)
        return std::nullopt;
    if (m_route->subjectType != m_subject.type || m_route->subjectId != m_subject.id)
        return std::nullopt;
    if (m_route->actor != m_access.actor || m_route->tenant != m_access.tenant)
        return std::nullopt;
    return m_route;
}

void ContextDiscussionButton::present()
{
    if (m_popover || !isEnabled() || !m_makeThread)
        return;
    const std::optional<ContextDestination> route = routedDestination();
    ContextDiscussionView::Inputs inputs{m_subject,
                                         *m_access.actor,
                                         *m_access.tenant,
                                         route ? route->threadId : std::nullopt,
                                         route ? route->messageId : std::nullopt,
                                         ContextDiscussionPresentation::popover};
    ContextDiscussionView *thread = m_makeThread(std::move(inputs), nullptr);
    if (!thread)
        return;
    m_popover = new ContextDiscussionPopover(thread, this);
    connect(m_popover, &QObject::destroyed, this, [this] {
        // Gone now (the pointer clears only after this signal): the count is read again.
        m_popover = nullptr;
        // Closed while the screen still routes here: the screen clears its route.
        if (routedDestination())
            emit routeClosed();
        restartWatch();
    });
    // While it is open the count follows the page its thread shows (no read
    // of its own), so a note posted there counts at once.
    ContextDiscussionState *store = &thread->store();
    connect(store, &WorkspaceStore::changed, this, [this, store] {
        if (const std::optional<ContextPage> &page = store->page())
            countFrom(*page, true);
    });
    // The control the operator is in, noted while it works: one turned off
    // or hidden (a closed gate) pushes the focus on without it being a move.
    connect(qApp, &QApplication::focusChanged, m_popover, [this](QWidget *old, QWidget *now) {
        if (old && m_heldStop.widget() == old && (!old->isEnabled() || !old->isVisible()))
            return;
        // The popover opened again gives the keys to its first control
        // before the noted one is built: not the operator's move.
        if (m_givingBack || !now || !m_popover || !m_popover->isAncestorOf(now))
            return;
        m_heldStop.note(now);
    });
    m_tick.stop();
    ++m_watch;
    m_popover->show();
}

void ContextDiscussionButton::changeEvent(QEvent *event)
{
    OrvoCompactButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange || !m_reopenOnShow || !isEnabled() || !isVisible())
        return;
    m_reopenOnShow = false;
    present();
    if (m_popover)
        giveBackHeldStop(40);
    else
        m_heldStop.clear();
}

void ContextDiscussionButton::restartWatch()
{
    ++m_watch;
    m_watchEnded = false;
    m_tick.stop();
    if (isVisible() && !m_popover && isEnabled())
        QCoro::connect(readCount(), this, [] {});
}

void ContextDiscussionButton::showEvent(QShowEvent *event)
{
    OrvoCompactButton::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_reopenOnShow) {
        // Back on screen with the popover it had: it opens again, its input
        // read back from the protected copy.
        // Off as it shows (the sign-in's access still being read): it opens
        // once the button is on again.
        if (!isEnabled())
            return;
        m_reopenOnShow = false;
        present();
        if (m_popover) {
            giveBackHeldStop(40);
            return;
        }
        m_heldStop.clear();
    }
    restartWatch();
}

void ContextDiscussionButton::hideEvent(QHideEvent *event)
{
    OrvoCompactButton::hideEvent(event);
    if (!event->spontaneous()) {
        ++m_watch;
        m_tick.stop();
        // The popover goes with the screen it hangs from (a sheet a paused
        // session or another module hides); its thread keeps the typed input
        // protected, and it comes back with the screen. Its route stands. A
        // host that rebuilds around the button hides it only while moving it
        // into the new content: still shown once that is done, it stays open.
        if (m_popover)
            QTimer::singleShot(0, this, [this] {
                if (!m_popover || isVisible())
                    return;
                QPointer<ContextDiscussionPopover> popover = m_popover;
                disconnect(popover, &QObject::destroyed, this, nullptr);
                m_popover = nullptr;
                m_reopenOnShow = true;
                popover->close();
            });
    }
}

void ContextDiscussionButton::giveBackHeldStop(int triesLeft)
{
    m_givingBack = m_heldStop.isSet();
    // The sheet under it gives its own keys back as it shows again: the
    // popover, over it, takes them once its thread has built the control.
    QTimer::singleShot(50, this, [this, triesLeft] {
        if (!m_heldStop.isSet() || !m_popover || !m_popover->isVisible()) {
            m_givingBack = false;
            return;
        }
        if (QWidget *back = m_heldStop.findBuiltAnew(*m_popover)) {
            m_popover->activateWindow();
            back->setFocus(Qt::OtherFocusReason);
            if (QApplication::focusWidget() == back) {
                m_givingBack = false;
                return;
            }
        }
        if (triesLeft > 0)
            giveBackHeldStop(triesLeft - 1);
        else
            m_givingBack = false;
    });
}

QCoro::Task<void> ContextDiscussionButton::readCount()
{
    if (m_popover || m_watchEnded || !m_access.actor || !m_access.tenant || !m_access.canRead)
        co_return;
    QPointer<ContextDiscussionButton> self(this);
    // Access changing meanwhile starts the watch over: the answer is dropped.
    const qint64 watch = m_watch;
    ContextValue::Object params{{QStringLiteral("p_subject_type"), m_subject.type},
                                {QStringLiteral("p_subject_id"), uuidText(m_subject.id)},
                                {QStringLiteral("p_thread_id"), ContextValue()},
                                {QStringLiteral("p_before"), ContextValue()},
                                {QStringLiteral("p_message_id"), ContextValue()}};
    std::optional<ContextPage> page;
    try {
        QCoro::Task<QByteArray> reading = m_transport(QStringLiteral("orvo_tovel_read_context"), std::move(params));
        const QByteArray body = co_await std::move(reading);
        page = ContextPage::fromBody(body);
    } catch (...) {
    }
    if (!self || watch != m_watch)
        co_return;
    if (!page) {
        m_count.reset();
        m_unread = false;
    } else if (!countFrom(*page, false)) {
        // Not this record's shared discussion for this operator: the count stays as it is.
        m_watchEnded = true;
        co_return;
    }
    sync();
    if (isVisible() && !m_popover)
        m_tick.start(m_interval);
}

bool ContextDiscussionButton::countFrom(const ContextPage &page, bool fromThread)
{
    if (!m_access.actor || !m_access.tenant || page.actorId != *m_access.actor || page.tenantId != *m_access.tenant
        || page.subjectId != m_subject.id || page.subjectType != m_subject.type
        || page.audience == QLatin1String("private"))
        return false;
    // The open thread counts only in the conversation the count reads, and
    // an earlier window of it says nothing of the newest note.
    if (fromThread && (!m_count || page.threadId != m_countThread))
        return true;
    const QUuid actor = *m_access.actor;
    qint64 count = page.messages.isEmpty() ? 0 : page.messages.last().sequence;
    if (fromThread)
        count = std::max(count, *m_count);
    else
        m_countThread = page.threadId;
    const bool unread = std::any_of(page.messages.begin(), page.messages.end(), [&](const ContextMessage &m) {
        return m.sequence > page.readSequence && m.actorId != actor;
    });
    if (count != m_count || unread != m_unread) {
        m_count = count;
        m_unread = unread;
        sync();
    }
    return true;
}

void ContextDiscussionButton::sync()
{
    const bool readable = m_access.actor && m_access.tenant && m_access.canRead;
    // Off with its reason the way the console's refused controls are, so
    // nothing reads it as a control off without a word.
    setWriteControlState(*this, readable, readable ? std::nullopt : std::optional(plainToolTip(m_access.reason)));
    QString text = m_expanded ? QString::fromLatin1(kCaption) : QString();
    if (m_count)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QString::number(*m_count);
    setText(text);
    setKind(m_unread ? Kind::selected : Kind::secondary);
    setAccessibleDescription(!m_count   ? QStringLiteral("Count unavailable")
                             : m_unread ? QStringLiteral("%1 notes, unread activity").arg(*m_count)
                                        : QStringLiteral("%1 notes").arg(*m_count));
}

} // namespace orvo
