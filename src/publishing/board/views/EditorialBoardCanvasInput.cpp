// The board area's clicks, menus, drags and drops.
#include "publishing/board/views/EditorialBoardCanvas.h"

#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "design/kit/ActionText.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace orvo {

namespace {

// The ids with `id` swapped with its neighbour `step` away; none at either end.
std::optional<QList<QUuid>> swappedBoardIds(QList<QUuid> ids, const QUuid &id, int step)
{
    const qsizetype at = ids.indexOf(id);
    // An id missing from the list has index -1 and yields no order, like a step past either end.
    // With [A, B, C], moving B by -1 gives [B, A, C], while moving A by -1 would reach index -1
    // and returns nothing.
    if (at < 0 || at + step < 0 || at + step >= ids.size())
        return std::nullopt;
    ids.swapItemsAt(at, at + step);
    return ids;
}

// Starts a write nobody waits for: the store checks its gate before sending.
void startBoardViewTask(QObject *context, QCoro::Task<void> task)
{
    QCoro::connect(std::move(task), context, [] {});
}

} // namespace

// Opens the slot editor with its `slot` left unset and the chapter filled in; no chapter means a
// slot that belongs to none. Nothing is written here.
void EditorialBoardCanvas::addSlot(const std::optional<QUuid> &chapter) const
{
    EditorialBoardEditor editor = EditorialBoardEditor::make(QStringLiteral("slot"));
    editor.chapterId = chapter;
    m_edit(editor);
}

// The whole chapter order is sent, not just the swapped pair, and nothing is sent when the chapter
// already stands at that end.
void EditorialBoardCanvas::moveChapter(const EditorialBoardChapter &chapter, int step) const
{
    if (!m_board)
        return;
    // The ids are read when the action runs, not when the menu was built, so the swap applies to
    // the order the board has now.
    QList<QUuid> ids;
    for (const EditorialBoardChapter &shown : m_board->chapters())
        ids.append(shown.id);
    if (const std::optional<QList<QUuid>> order = swappedBoardIds(ids, chapter.id, step))
        startBoardViewTask(m_board, m_board->reorder(QStringLiteral("chapters"), *order, std::nullopt));
}

// Steps through the flat list, not the three-column grid: the Story at index 3, first in the
// second row, goes to index 2, the end of the first row.
void EditorialBoardCanvas::moveUnassigned(const EditorialStory &story, int step) const
{
    QList<QUuid> ids;
    for (const EditorialStory &listed : m_board->unassignedStories())
        ids.append(listed.id);
    if (const std::optional<QList<QUuid>> order = swappedBoardIds(ids, story.id, step))
        startBoardViewTask(m_board, m_board->reorder(QStringLiteral("unassigned"), *order, std::nullopt));
}

// An empty result means there is nothing to drag, and mouseMoveEvent then starts no drag.
QString EditorialBoardCanvas::dragTextAt(const QPointF &point) const
{
    const int index = m_layout.cardAt(point);
    if (index < 0 || !m_board || !m_board->canWrite())
        return {};
    const EditorialBoardLayout::Card &card = m_layout.cards.at(index);
    // Each helper may come back empty, either because the card has no such part or because the
    // board gives no payload for it.
    const auto story = [&]() -> std::optional<QString> {
        return card.story ? m_board->dragPayload(QStringLiteral("story"), card.story->id) : std::nullopt;
    };
    const auto slot = [&]() -> std::optional<QString> {
        return card.slot ? m_board->dragPayload(QStringLiteral("slot"), card.slot->id) : std::nullopt;
    };
    // The manage button moves the slot, the card its Story.
    const bool handle = card.manage().contains(point);
    std::optional<QString> text = handle ? slot() : story();
    // The other part stands in when the preferred one is missing: an empty slot can be dragged by
    // its whole face, and an unassigned Story also by its manage button.
    if (!text)
        text = handle ? story() : slot();
    return text.value_or(QString());
}

// Builds the menu from what the card holds: Story actions for a Story, placing for an empty slot,
// then slot actions for a card with a slot. The result is never null, only empty when the board is
// gone or the index is out of range, and the caller shows it.
QMenu *EditorialBoardCanvas::cardMenu(int index, QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    if (!m_board || index < 0 || index >= m_layout.cards.size())
        return menu;
    // Taken by value, as are the Story and slot the actions capture: they run after this function
    // has returned and must not depend on an index into the layout.
    const EditorialBoardLayout::Card card = m_layout.cards.at(index);
    // The actions run later, so each checks this pointer, which turns null once the board state is
    // destroyed.
    QPointer<EditorialBoardState> board = m_board;
    const QList<EditorialBoardChapter> chapters = board->chapters();
    const QList<EditorialBoardSlot> visible = board->visibleSlots();
    // A slot whose chapter is not among the listed ones is also labelled "No chapter".
    const auto chapterTitle = [&chapters](const std::optional<QUuid> &id) {
        for (const EditorialBoardChapter &chapter : chapters)
            if (id && chapter.id == *id)
                return chapter.title;
        return QStringLiteral("No chapter");
    };
    if (card.story) {
        const EditorialStory story = *card.story;
        QMenu *move = menu->addMenu(QStringLiteral("Move Story to slot"));
        for (const EditorialBoardSlot &slot : visible) {
            // An occupied slot shows its holder, as in "Features · Opening — Harbour Night"; a
            // free one ends after the slot title.
            QString text = chapterTitle(slot.chapterId) + QStringLiteral(" \u00b7 ") + slot.title;
            if (const std::optional<EditorialStory> held = board->occupant(slot.id))
                text += QStringLiteral(" \u2014 ") + held->title;
            // The menu is the context object, so the connection ends with it. Occupied slots can
            // be chosen as well; requestPlacement receives the Story and the slot and takes it
            // from there.
            QAction *item = move->addAction(plainActionText(text), menu, [board, story, slot] {
                if (board)
                    startBoardViewTask(board, board->requestPlacement(story, slot));
            });
            // Only the slot the Story already stands in is disabled; for an unassigned Story every
            // slot stays open.
            item->setEnabled(!card.slot || card.slot->id != slot.id);
        }
        // A placed Story can leave its slot, while an unassigned one can only change its position
        // in the list.
        if (card.slot) {
            menu->addAction(QStringLiteral("Return to Unassigned"), menu, [board, story] {
                if (board)
                    startBoardViewTask(board, board->unassign(story));
            });
        } else {
            const QList<EditorialStory> listed = board->unassignedStories();
            // A Story alone in the list is both first and last, so both moves are disabled.
            const bool first = !listed.isEmpty() && listed.first().id == story.id;
            const bool last = !listed.isEmpty() && listed.last().id == story.id;
            menu->addAction(QStringLiteral("Move earlier"), menu, [this, story] { moveUnassigned(story, -1); })
                ->setEnabled(!first);
            menu->addAction(QStringLiteral("Move later"), menu, [this, story] { moveUnassigned(story, +1); })
                ->setEnabled(!last);
        }
    } else if (card.slot) {
        const EditorialBoardSlot slot = *card.slot;
        QMenu *place = menu->addMenu(QStringLiteral("Place an existing Story"));
        // This is the list the layout finds slot occupants in, so a Story that already stands in
        // another slot can be picked too.
        for (const EditorialStory &story : board->issueStories()) {
            place->addAction(plainActionText(story.title), menu, [board, story, slot] {
                if (board)
                    startBoardViewTask(board, board->requestPlacement(story, slot));
            });
        }
    }
    // Not an else branch: a slot holding a Story gets these actions below the Story's own.
    if (card.slot) {
        const EditorialBoardSlot slot = *card.slot;
        menu->addSeparator();
        menu->addAction(QStringLiteral("Edit slot\u2026"), menu, [this, slot] {
            EditorialBoardEditor editor = EditorialBoardEditor::make(QStringLiteral("slot"));
            // Handing over the existing slot is what sets this apart from addSlot, which opens the
            // same kind of editor without one.
            editor.slot = slot;
            editor.chapterId = slot.chapterId;
            m_edit(editor);
        });
        QMenu *moveSlot = menu->addMenu(QStringLiteral("Move slot"));
        // Adds one submenu of target positions for a group. Capturing by reference is fine here
        // because `group` runs only inside this function; the actions within it outlive the call
        // and therefore copy what they need.
        const auto group = [&](const QString &title, const std::optional<QUuid> &chapter) {
            QMenu *sub = moveSlot->addMenu(plainActionText(title));
            for (const EditorialBoardSlot &other : visible) {
                // Two empty optionals compare equal, so the group without chapter gathers the
                // slots that have none. The slot itself is left out, as it cannot go before
                // itself.
                if (other.chapterId != chapter || other.id == slot.id)
                    continue;
                sub->addAction(plainActionText(QStringLiteral("Before ") + other.title), menu, [board, slot, chapter, other] {
                    if (board)
                        startBoardViewTask(board, board->moveSlot(slot.id, chapter, other.id));
                });
            }
            // No following slot means the end, which also gives an empty group one possible
            // target.
            sub->addAction(QStringLiteral("End of group"), menu, [board, slot, chapter] {
                if (board)
                    startBoardViewTask(board, board->moveSlot(slot.id, chapter, std::nullopt));
            });
        };
        for (const EditorialBoardChapter &chapter : chapters)
            group(chapter.title, chapter.id);
        group(QStringLiteral("Slots \u00b7 No chapter"), std::nullopt);
        // Only opens the removal editor with the slot; choosing this item removes nothing by
        // itself.
        menu->addAction(QStringLiteral("Remove slot\u2026"), menu, [this, slot] {
            EditorialBoardEditor editor = EditorialBoardEditor::make(QStringLiteral("removeSlot"));
            editor.slot = slot;
            m_edit(editor);
        });
    }
    // The write permission is applied to the menu as a whole, which leaves the enabled states set
    // on single items above untouched.
    menu->setEnabled(board->canWrite());
    return menu;
}

// `column` counts layout columns. The column without chapter has nothing to rename or move, so it
// gets an empty menu, as does an index out of range.
QMenu *EditorialBoardCanvas::chapterMenu(int column, QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    if (!m_board || column < 0 || column >= m_layout.columns.size() || !m_layout.columns.at(column).chapter)
        return menu;
    const EditorialBoardChapter chapter = *m_layout.columns.at(column).chapter;
    const QList<EditorialBoardChapter> chapters = m_board->chapters();
    // Shared by renaming and removal, which differ only in the editor kind; the chapter is copied
    // so that it is still there when an action runs.
    const auto edit = [this, chapter](const char *kind) {
        EditorialBoardEditor editor = EditorialBoardEditor::make(QString::fromLatin1(kind));
        editor.chapter = chapter;
        m_edit(editor);
    };
    menu->addAction(QStringLiteral("Rename chapter\u2026"), menu, [edit] { edit("chapter"); });
    // The first chapter cannot go left nor the last one right; a single chapter can do neither.
    menu->addAction(QStringLiteral("Move chapter left"), menu, [this, chapter] { moveChapter(chapter, -1); })
        ->setEnabled(!chapters.isEmpty() && chapters.first().id != chapter.id);
    menu->addAction(QStringLiteral("Move chapter right"), menu, [this, chapter] { moveChapter(chapter, +1); })
        ->setEnabled(!chapters.isEmpty() && chapters.last().id != chapter.id);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove chapter\u2026"), menu, [edit] { edit("removeChapter"); });
    menu->setEnabled(m_board->canWrite());
    return menu;
}

// Cards give their full title here, whereas titleLines cuts it to two lines. A point on neither a
// card nor a column header gives no text.
QString EditorialBoardCanvas::toolTipAt(const QPointF &point) const
{
    if (const int index = m_layout.cardAt(point); index >= 0) {
        const EditorialBoardLayout::Card &card = m_layout.cards.at(index);
        return card.title();
    }
    for (const EditorialBoardLayout::Column &column : m_layout.columns) {
        if (column.header.contains(point))
            return column.title;
    }
    return {};
}

bool EditorialBoardCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        // An empty text hides the tip explicitly, otherwise one from a card just left could
        // linger. Returning true keeps QWidget from handling the event again.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

// Column controls are tried before cards and need write permission; activating a card does not.
void EditorialBoardCanvas::click(const QPointF &point)
{
    if (!m_board)
        return;
    const bool arrange = m_board->canWrite();
    for (int i = 0; i < m_layout.columns.size(); ++i) {
        const EditorialBoardLayout::Column &column = m_layout.columns.at(i);
        const std::optional<QUuid> chapter = column.chapter ? std::optional<QUuid>(column.chapter->id) : std::nullopt;
        // In a column without slots the end area is a card-sized placeholder that works like the
        // plus button. In a filled column the end area only takes drops.
        if (arrange && (column.plus.contains(point) || (column.placeholder && column.end.contains(point))))
            return addSlot(chapter);
        if (arrange && column.menu && column.menu->contains(point)) {
            QMenu *menu = chapterMenu(i, this);
            // popup() returns at once, so the menu has to delete itself on closing; otherwise
            // every click would leave another one behind as a child of the canvas.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(mapToGlobal(column.menu->bottomLeft().toPoint()));
            return;
        }
    }
    const int index = m_layout.cardAt(point);
    if (index < 0)
        return;
    // The manage button lies inside the card's rectangle, so it must be tested before the card is
    // activated.
    if (m_layout.cards.at(index).manage().contains(point))
        return openCardMenu(index);
    activateCard(index);
}

// Without write permission the manage button does nothing, rather than opening a disabled menu.
void EditorialBoardCanvas::openCardMenu(int index)
{
    if (!m_board || !m_board->canWrite() || index < 0 || index >= m_layout.cards.size())
        return;
    QMenu *menu = cardMenu(index, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(m_layout.cards.at(index).manage().bottomLeft().toPoint()));
}

// A card with a Story selects and opens it; an empty slot opens the Story editor with that slot
// filled in.
void EditorialBoardCanvas::activateCard(int index)
{
    if (!m_board || index < 0 || index >= m_layout.cards.size())
        return;
    const EditorialBoardLayout::Card &card = m_layout.cards.at(index);
    if (card.story) {
        // The id is copied first because `card` refers into the layout, and nothing should be read
        // through it once setSelected has run.
        const QUuid story = card.story->id;
        m_board->setSelected(story);
        m_desk.openStory(story);
        return;
    }
    EditorialBoardEditor editor = EditorialBoardEditor::make(QStringLiteral("story"));
    editor.slot = card.slot;
    m_edit(editor);
}

void EditorialBoardCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Remembered for both gestures: mouseMoveEvent measures the drag distance from here, and
        // mouseReleaseEvent clicks only while it is still set.
        m_pressed = event->position();
        // The pressed card takes the keyboard focus the press gave the canvas.
        if (const int card = m_layout.cardAt(event->position()); card >= 0)
            focusCard(card, Qt::MouseFocusReason);
    }
    QWidget::mousePressEvent(event);
}

void EditorialBoardCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = m_layout.cardAt(event->position());
    const int end = m_layout.columnEndAt(event->position());
    // Repaints only when the hovered card or column end changes, not on every move.
    if (hovered != m_hoveredCard || end != m_hoveredEnd) {
        m_hoveredCard = hovered;
        m_hoveredEnd = end;
        update();
    }
    // The distance is the sum of both axes: 6 right and 5 down make 11, which passes a start
    // distance of 10.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position() - *m_pressed).manhattanLength() < QApplication::startDragDistance())
        return;
    // Looked up at the press point, since the pointer may have left the pressed card by now.
    const QString text = dragTextAt(*m_pressed);
    // Cleared before the drag and even when there is nothing to drag, so the gesture can neither
    // start a second drag nor end as a click.
    m_pressed.reset();
    if (text.isEmpty())
        return;
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setText(text);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void EditorialBoardCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // Still set only if the pointer stayed within the drag distance, so a press ends as either a
    // click or a drag, never both.
    if (m_pressed && event->button() == Qt::LeftButton)
        click(event->position());
    m_pressed.reset();
    QWidget::mouseReleaseEvent(event);
}

void EditorialBoardCanvas::leaveEvent(QEvent *event)
{
    // -1 is also what cardAt and columnEndAt return for no hit, so the next move compares
    // correctly.
    m_hoveredCard = -1;
    m_hoveredEnd = -1;
    update();
    QWidget::leaveEvent(event);
}

void EditorialBoardCanvas::setDragTarget(int card, bool unassigned, std::optional<QUuid> chapter)
{
    // Drag moves arrive in quick succession; an unchanged target costs no repaint.
    if (card == m_targetCard && unassigned == m_unassignedTarget && chapter == m_chapterTarget)
        return;
    m_targetCard = card;
    m_unassignedTarget = unassigned;
    m_chapterTarget = chapter;
    update();
}

void EditorialBoardCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the presence of text is checked here; what it says is judged by the board on the drop.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void EditorialBoardCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    const QPointF point = event->position();
    const int card = m_layout.cardAt(point);
    const int end = m_layout.columnEndAt(point);
    std::optional<QUuid> chapter;
    if (end >= 0 && m_layout.columns.at(end).chapter)
        chapter = m_layout.columns.at(end).chapter->id;
    // Unassigned cards stand on the grid, so the grid is the target only where no card lies under
    // the pointer.
    setDragTarget(card, card < 0 && m_layout.inGrid(point), chapter);
    if (card >= 0 || end >= 0 || m_layout.inGrid(point))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorialBoardCanvas::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDragTarget(-1, false, std::nullopt);
    QWidget::dragLeaveEvent(event);
}

void EditorialBoardCanvas::dropEvent(QDropEvent *event)
{
    const QPointF point = event->position();
    // The target is cleared here because a drop is not followed by a leave event.
    setDragTarget(-1, false, std::nullopt);
    const QString text = event->mimeData()->hasText() ? event->mimeData()->text() : QString();
    bool accepted = false;
    if (!text.isEmpty() && m_board) {
        const int card = m_layout.cardAt(point);
        const int end = m_layout.columnEndAt(point);
        // Tried in the same order as in dragMoveEvent: card, column end, then grid.
        if (card >= 0) {
            // A card without a slot takes no drop.
            if (const std::optional<EditorialBoardSlot> slot = m_layout.cards.at(card).slot)
                accepted = m_board->acceptDrop(text, slot, std::nullopt, false);
        } else if (end >= 0) {
            const EditorialBoardLayout::Column &column = m_layout.columns.at(end);
            // The column without chapter passes neither slot nor chapter, just as the grid does;
            // the last argument, false here and true for the grid, tells the two apart.
            accepted = m_board->acceptDrop(text, std::nullopt,
                                           column.chapter ? std::optional<QUuid>(column.chapter->id) : std::nullopt, false);
        } else if (m_layout.inGrid(point)) {
            accepted = m_board->acceptDrop(text, std::nullopt, std::nullopt, true);
        }
    }
    // The source hears of a move only if the board took the drop.
    if (accepted) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace orvo
