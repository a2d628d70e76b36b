#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>

class QScrollBar;

namespace orvo {

// What the feed tells its scroll keeper on every redraw.
struct ContextFeedAnchor
{
    QString scope;              // operator:tenant:subject type:subject id:thread ("empty")
    std::optional<QUuid> first; // the first message
    std::optional<QUuid> last;  // the note being sent, else the last message
    bool history = false;       // earlier messages are being read
    std::optional<QUuid> target; // a message to reveal, only when it is in the page
    // The newest entry is the operator's note on its way: the feed goes to
    // its end as the note comes. Their message read back (its confirmation,
    // or one sent elsewhere) is not: it lands like any other and moves the
    // feed only while the operator follows the end.
    bool ownNote = false;
    // The operator asked for the latest messages, or stood at the end of the
    // earlier ones: the end of the history they read brings the end into
    // view. History ended otherwise (their note confirmed late, read from
    // the middle) keeps their place.
    bool followLatest = false;
};

// Where the feed stands and what scroll is asked for.
struct ContextFeedPosition
{
    struct Target
    {
        QUuid id;
        friend bool operator==(const Target &, const Target &) = default;
    };
    struct Bottom
    {
        friend bool operator==(const Bottom &, const Bottom &) = default;
    };
    struct Preserve
    {
        friend bool operator==(const Preserve &, const Preserve &) = default;
    };
    using Move = std::variant<Target, Bottom, Preserve>;

    std::optional<QString> scope;
    std::optional<QUuid> first;
    std::optional<QUuid> last;
    bool history = false;
    std::optional<QUuid> handledTarget;
    bool followsBottom = true;

    // Takes in an anchor and answers the scroll it asks for: a target once,
    // the bottom while the operator follows it, has just sent a note or asked
    // for the latest messages, else none.
    Move apply(const ContextFeedAnchor &anchor);
};

// The end of the document is in view (within 20 points); true for an empty range.
bool feedIsNearBottom(const QScrollBar &bar);
// Scrolls to the end unless already within half a point of it.
void scrollFeedToBottom(QScrollBar &bar);

// Keeps a feed's scroll position: follows the bottom while the operator stays
// there or has just sent a note, jumps once to a target, leaves the position alone
// while history is read or the operator has scrolled up, and keeps the bottom
// in view when the content or the viewport changes size. Placements run once
// per turn of the event loop, after the layout they follow.
class ContextFeedViewport final : public QObject
{
    Q_OBJECT

public:
    using ScrollTarget = std::function<void(const QUuid &)>;

    // `bar` is the feed's vertical scroll bar; `viewportHeight` measures the
    // visible height (the clip), `documentHeight` the content's.
    ContextFeedViewport(QScrollBar *bar, std::function<int()> viewportHeight, std::function<int()> documentHeight,
                        QObject *parent = nullptr);

    void update(const ContextFeedAnchor &anchor, ScrollTarget scrollTarget);
    const ContextFeedPosition &position() const noexcept { return m_position; }
    const ContextFeedPosition::Move &pending() const noexcept { return m_pending; }
    // Queues one placement for the next turn; a placement already queued absorbs it.
    void schedulePlacement();
    int placements() const noexcept { return m_placements; }

private:
    void scrolled();
    void place();

    QPointer<QScrollBar> m_bar;
    std::function<int()> m_viewportHeight;
    std::function<int()> m_documentHeight;
    ContextFeedPosition m_position;
    ContextFeedPosition::Move m_pending = ContextFeedPosition::Preserve{};
    std::optional<QString> m_scope;
    ScrollTarget m_scrollTarget;
    bool m_scheduled = false;
    bool m_placing = false;
    int m_lastDocumentHeight = -1;
    int m_lastViewportHeight = -1;
    int m_placements = 0;
};

} // namespace orvo
