// What assistive technology reads of the feed: one list item per painted
// row, then the real controls over them.
#include "communications/views/ContextFeedCanvas.h"

#include "communications/views/ContextFeedText.h"
#include "design/kit/PaintedItemsAccessible.h"

#include <QAccessible>
#include <QPointer>

namespace orvo {

using namespace feed_text;

namespace {

// What assistive technology reads of one painted row: the author, the time
// and the text, its reactions; the quote is pressed through it.
class FeedRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The object keeps a row number, not a message: after setContent() it speaks for whatever
    // message then stands at that index.
    FeedRowAccessible(ContextFeedCanvas *canvas, int index, QAccessibleInterface *parent)
        : m_canvas(canvas), m_index(index), m_parent(parent)
    {
    }

    // An index past the last row or a destroyed canvas makes the object invalid; the methods that
    // read the message check this first, because rows.at() needs an index in range.
    bool isValid() const override { return m_canvas && m_index < m_canvas->entryCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        const ContextMessage &m = m_canvas->content.rows.at(m_index).message;
        // The parts are joined with ". ", so a reply with one reaction reads as author and time,
        // then the quote, the body and the reaction, in painted order.
        QStringList parts{authorName(m) + QStringLiteral(", ") + discussionTimeText(m)};
        if (m.reply)
            parts.append(QStringLiteral("Reply to ") + quoteText(*m.reply));
        // A removed message gives up its body and reactions for the notice, though a quote it
        // carries is still read.
        parts.append(m.removedAt ? QStringLiteral("Message removed") : m.body.value_or(QString()));
        if (!m.removedAt && m.reactions)
            for (const ContextReaction &reaction : *m.reactions)
                parts.append(reactionAccessibleName(reaction));
        return parts.join(QStringLiteral(". "));
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // rowRect() leaves out the day heading, so the reported rectangle is the card alone, moved
        // from canvas to screen coordinates.
        const QRect local = m_canvas->rowRect(m_index);
        return QRect(m_canvas->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        // The keyboard's row, while the messages have the focus.
        QAccessible::State s;
        s.focusable = true;
        // The real focus stays on the canvas; the hovered row stands in for it, and with no row
        // hovered the comparison is false.
        s.focused = isValid() && m_canvas->hasFocus() && m_canvas->hovered == m_index;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the result is a void pointer: the action interface is the
        // second base, and its address can differ from that of this.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        const ContextMessage &m = m_canvas->content.rows.at(m_index).message;
        // Press is offered on the same condition under which a mouse click opens the quote.
        return m.reply && m.reply->available ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        // The row may have changed since the names were listed, so both the name and the reply are
        // checked again here.
        if (!isValid() || name != pressAction())
            return;
        const ContextMessage &m = m_canvas->content.rows.at(m_index).message;
        if (m.reply && m.reply->available)
            emit m_canvas->feed()->referenceOpened(*m.reply);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<ContextFeedCanvas> m_canvas;
    int m_index;
    QAccessibleInterface *m_parent;
};

// The rows as items, then the real controls over them (the strip, the editor).
class FeedCanvasAccessible final : public PaintedItemsAccessible
{
public:
    explicit FeedCanvasAccessible(ContextFeedCanvas *canvas)
        : PaintedItemsAccessible(canvas, QAccessible::List)
    {
    }
    int childCount() const override { return rows() + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        // Indexes run through the painted rows first: with 3 rows, child(2) is the last row and
        // child(3) is the first widget.
        return index < rows() ? PaintedItemsAccessible::child(index) : QAccessibleWidget::child(index - rows());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int painted = PaintedItemsAccessible::indexOfChild(child);
        if (painted >= 0)
            return painted;
        const int widget = QAccessibleWidget::indexOfChild(child);
        // Shifts back by the same amount as child(): widget 1 behind 3 rows is reported as 4.
        return widget >= 0 ? rows() + widget : -1;
    }

protected:
    QAccessibleInterface *makeChild(int index) const override
    {
        return new FeedRowAccessible(static_cast<ContextFeedCanvas *>(widget()), index,
                                     const_cast<FeedCanvasAccessible *>(this));
    }

private:
    int rows() const { return static_cast<ContextFeedCanvas *>(widget())->entryCount(); }
};

} // namespace

void installFeedAccessibility()
{
    // The static's initialiser runs once, so repeated calls do not install a second factory.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            // A null answer for other objects leaves them to Qt's remaining factories.
            auto *canvas = dynamic_cast<ContextFeedCanvas *>(object);
            return canvas ? new FeedCanvasAccessible(canvas) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace orvo
