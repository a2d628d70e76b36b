#include "communications/views/ContextFeedPosition.h"

#include <QScrollBar>

#include <cmath>

namespace orvo {

ContextFeedPosition::Move ContextFeedPosition::apply(const ContextFeedAnchor &anchor)
{
    const bool sameScope = scope && *scope == anchor.scope;
    const bool changed = first != anchor.first || last != anchor.last;
    // The operator's note brings the end into view as it comes; redraws
    // while it goes (a colleague's message read in beside it) do not.
    const bool noteCame = anchor.ownNote && last != anchor.last;
    const bool historyEnded = history && !anchor.history;
    if (!sameScope) {
        followsBottom = true;
        handledTarget.reset();
    }
    scope = anchor.scope;
    first = anchor.first;
    last = anchor.last;
    history = anchor.history;
    // A target turns into a jump once; redraws naming it again leave the feed alone.
    if (anchor.target && anchor.target != handledTarget) {
        handledTarget = anchor.target;
        followsBottom = false;
        return Target{*anchor.target};
    }
    if (anchor.history) {
        followsBottom = false;
        return Preserve{};
    }
    if (!sameScope || (historyEnded && anchor.followLatest)) {
        followsBottom = true;
        return Bottom{};
    }
    // The window they read replaced under them: what lands keeps their place.
    if (historyEnded)
        return Preserve{};
    if (changed && (noteCame || followsBottom)) {
        followsBottom = true;
        return Bottom{};
    }
    return Preserve{};
}

bool feedIsNearBottom(const QScrollBar &bar)
{
    return bar.maximum() - bar.value() < 20;
}

void scrollFeedToBottom(QScrollBar &bar)
{
    // Whole points: any difference is over half a point.
    if (bar.value() != bar.maximum())
        bar.setValue(bar.maximum());
}

ContextFeedViewport::ContextFeedViewport(QScrollBar *bar, std::function<int()> viewportHeight,
                                         std::function<int()> documentHeight, QObject *parent)
    : QObject(parent)
    , m_bar(bar)
    , m_viewportHeight(std::move(viewportHeight))
    , m_documentHeight(std::move(documentHeight))
{
    connect(bar, &QScrollBar::valueChanged, this, &ContextFeedViewport::scrolled);
    connect(bar, &QScrollBar::rangeChanged, this, &ContextFeedViewport::schedulePlacement);
}

void ContextFeedViewport::update(const ContextFeedAnchor &anchor, ScrollTarget scrollTarget)
{
    if (!m_scope || *m_scope != anchor.scope) {
        // A move pending for the previous discussion is dropped.
        m_pending = ContextFeedPosition::Preserve{};
        m_lastDocumentHeight = -1;
        m_lastViewportHeight = -1;
        m_scope = anchor.scope;
    }
    ContextFeedAnchor taken = anchor;
    // At the end of the earlier messages as they end, the operator follows on to the latest.
    if (m_position.history && !anchor.history && m_bar && m_bar->window()->isVisible() && feedIsNearBottom(*m_bar))
        taken.followLatest = true;
    ContextFeedPosition::Move move = m_position.apply(taken);
    // A redraw's preserve never cancels a jump or a bottom still waiting.
    if (!std::holds_alternative<ContextFeedPosition::Preserve>(move))
        m_pending = move;
    m_scrollTarget = std::move(scrollTarget);
    schedulePlacement();
}

void ContextFeedViewport::schedulePlacement()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            place();
        },
        Qt::QueuedConnection);
}

void ContextFeedViewport::scrolled()
{
    // The keeper's own scrolling is not the operator's.
    if (m_placing || !m_bar)
        return;
    // Only a scroll, not a relayout, decides whether the operator follows the bottom.
    if (std::holds_alternative<ContextFeedPosition::Preserve>(m_pending)
        && std::abs(m_documentHeight() - m_lastDocumentHeight) < 1
        && std::abs(m_viewportHeight() - m_lastViewportHeight) < 1)
        m_position.followsBottom = feedIsNearBottom(*m_bar);
    schedulePlacement();
}

void ContextFeedViewport::place()
{
    if (!m_bar || !m_bar->window()->isVisible() || m_viewportHeight() <= 0)
        return; // the move waits for the feed to be shown
    ++m_placements;
    m_placing = true;
    const int document = m_documentHeight();
    const int viewport = m_viewportHeight();
    if (const auto *target = std::get_if<ContextFeedPosition::Target>(&m_pending)) {
        const QUuid id = target->id;
        m_pending = ContextFeedPosition::Preserve{};
        if (m_scrollTarget)
            m_scrollTarget(id);
    } else if (std::holds_alternative<ContextFeedPosition::Bottom>(m_pending)) {
        m_pending = ContextFeedPosition::Preserve{};
        scrollFeedToBottom(*m_bar);
    } else if (m_position.followsBottom
               && (std::abs(m_lastDocumentHeight - document) > 1 || std::abs(m_lastViewportHeight - viewport) > 1)) {
        scrollFeedToBottom(*m_bar);
    }
    m_placing = false;
    m_lastDocumentHeight = document;
    m_lastViewportHeight = viewport;
}

} // namespace orvo
