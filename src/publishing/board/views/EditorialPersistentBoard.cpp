/*
 * Stacks three pages (opening, failure, board) and shows the one that fits the load phases of the
 * board and the desk. Change signals from both run refresh(), which settles the decision sheet
 * first, then picks the page, fills the counts strip and ends in relayout(). Scrolling runs the
 * other way: keepScroll() turns the scroll bar values into an anchor card plus an offset, and
 * restoreScroll() turns them back after a layout that moved the cards. The anchor's id lives in
 * the store and the offset in this widget.
 */
#include "publishing/board/views/EditorialPersistentBoard.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "editorial/EditorialScrollPosition.h"
#include "platform/json/UuidText.h"
#include "publishing/board/EditorialBoardCounts.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/board/views/EditorialBoardPlacementDecision.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

QWidget *boardUpright(QWidget *parent)
{
    QWidget *rule = themedPane(kit_colors::strokeStrong(), parent);
    rule->setFixedSize(1, 16);
    return rule;
}

} // namespace

EditorialPersistentBoard::EditorialPersistentBoard(EditorialDeskState &desk, EditorialBoardState &board, Gate gate,
                                                   IssueMenu issueMenu, Edit edit, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_board(&board), m_gate(std::move(gate)), m_edit(std::move(edit))
{
    m_pages = new QStackedLayout(this);

    QProgressBar *spinner = busyBar(this);
    spinner->setFixedWidth(160);
    m_opening = centredStack(this, QList<QWidget *>{spinner, themedLabel(QStringLiteral("Opening By Issue\u2026"), interFont(13),
                                                         kit_colors::textSecondary(), this)},
                             10);

    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), this);
    // The retry only starts the load; the page changes when a change signal brings refresh().
    connect(retry, &QAbstractButton::clicked, this, [this] {
        QCoro::connect(m_desk.load(true, false, false), this, [] {});
    });
    m_failure = centredStack(this, QList<QWidget *>{themedLabel(QStringLiteral("The Issue arrangement could not be opened."), interFont(18),
                                                kit_colors::textPrimary(), this),
                                    retry},
                             18);

    m_page = new QWidget(this);
    auto *pageColumn = new QVBoxLayout(m_page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    auto *strip = new QWidget(m_page);
    strip->setFixedHeight(40);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(20);
    const auto group = [&](const QString &caption, QList<QLabel *> items) {
        auto *cell = new QHBoxLayout;
        cell->setSpacing(10);
        cell->addWidget(themedLabel(caption, monoFont(9), kit_colors::textSecondary(), strip));
        for (QLabel *item : items)
            cell->addWidget(item);
        row->addLayout(cell);
    };
    m_filled = themedLabel(QString(), monoFont(9), kit_colors::textPrimary(), strip);
    m_open = themedLabel(QString(), monoFont(9), kit_colors::textPrimary(), strip);
    group(QStringLiteral("POSITIONS"), {m_filled, m_open});
    row->addWidget(boardUpright(strip));
    // These four labels are filled by index in refresh(): the development count, commissioned,
    // reversed, paused. The list of texts built there must keep the same length and order.
    for (int i = 0; i < 4; ++i)
        m_storyCounts.append(themedLabel(QString(), monoFont(9), kit_colors::textPrimary(), strip));
    group(QStringLiteral("STORIES"), m_storyCounts);
    row->addStretch();
    // Both an empty callback and a null menu are accepted; the strip then goes without one.
    if (issueMenu) {
        if (QWidget *menu = issueMenu(strip))
            row->addWidget(menu);
    }
    m_includePaused = new QCheckBox(QStringLiteral("Include paused"), strip);
    m_includePaused->setFont(interFont(11));
    connect(m_includePaused, &QCheckBox::toggled, this, [this](bool on) {
        if (m_board)
            m_board->setIncludePaused(on);
    });
    row->addWidget(m_includePaused);
    pageColumn->addWidget(strip);
    pageColumn->addWidget(themedDivider(m_page));
    // The board's notice (a refused placement, a failed read) stays in view
    // above the canvas, whatever the canvas is scrolled to.
    m_notice = themedLabel(QString(), interFont(12), kit_colors::textSecondary(), m_page, QStringLiteral("boardNotice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(16, 8, 16, 8);
    m_notice->hide();
    pageColumn->addWidget(m_notice);

    m_scroll = new QScrollArea(m_page);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area must not stretch the canvas to the viewport: the canvas takes its extent
    // from its own layout, and relayout() gives it the viewport size to work from.
    m_scroll->setWidgetResizable(false);
    setThemedBackground(m_scroll->viewport(), palette::entry(palette::Name::boardBackdrop));
    m_canvas = new EditorialBoardCanvas(desk, board, m_edit);
    m_scroll->setWidget(m_canvas);
    connect(m_canvas, &EditorialBoardCanvas::cardFocused, this, [this](const QRectF &rect) {
        // ensureVisible() takes a point and margins, so half the card plus 16 on each side brings
        // in the whole card with a gap. A card of 200 by 100 gives margins of 116 and 66 around
        // its centre.
        const QPoint centre = rect.center().toPoint();
        m_scroll->ensureVisible(centre.x(), centre.y(), int(rect.width() / 2) + 16, int(rect.height() / 2) + 16);
    });
    // The viewport can change size while this widget does not, for example when the notice appears
    // or a scroll bar takes up room, so its own resize events are watched as well.
    m_scroll->viewport()->installEventFilter(this);
    pageColumn->addWidget(m_scroll, 1);
    // valueChanged is emitted for scrolling by hand and for values set in code alike; m_restoring
    // lets keepScroll() tell restoreScroll()'s own moves apart.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { keepScroll(); });
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { keepScroll(); });

    m_pages->addWidget(m_opening);
    m_pages->addWidget(m_failure);
    m_pages->addWidget(m_page);

    // The sheet follows the application's session gate: hidden, the decision
    // kept, while the session is not open.
    const auto content = [this](QDialog &) -> QWidget * {
        // The decision may be gone by the time the sheet asks for its content, so an empty widget
        // stands in and the optional is not read.
        if (!m_board || !m_board->decision())
            return new QWidget;
        auto *dialog = new EditorialBoardPlacementDecision(m_desk, *m_board, *m_board->decision(), [this] {
            if (m_board)
                m_board->dismissDecision();
        });
        // Held through a QPointer, so decisionDialog() returns null once the dialog has been
        // destroyed.
        m_decisionDialog = dialog;
        return dialog;
    };
    const auto dismissed = [this] {
        if (m_board)
            m_board->dismissDecision();
    };
    // Without an application state the sheet has no session gate to follow; syncDecision() then
    // asks m_gate instead.
    m_decisionSheet = desk.appState() ? new SheetHost(this, desk.appState(), content, dismissed)
                                      : new SheetHost(this, nullptr, content, dismissed);

    connect(&board, &EditorialBoardState::changed, this, [this] { refresh(); });
    connect(&desk, &EditorialDeskState::changed, this, [this] { refresh(); });
    // This first call needs the pages, labels, canvas and sheet from above to exist, so it has to
    // stay last.
    refresh();
}

// Requires a live m_board, which refresh() checks before calling.
void EditorialPersistentBoard::syncDecision()
{
    // When decision B replaces A between two calls, the ids differ, so the sheet is withdrawn and
    // requested again within this one call. With the same id it is left alone, and an open dialog
    // is not rebuilt by an unrelated change.
    const std::optional<EditorialBoardDecision> &decision = m_board->decision();
    // A new decision opens a dialog of its own, on "replace".
    if (decision && m_shownDecision && *m_shownDecision != decision->id)
        m_decisionSheet->setRequested(false);
    m_shownDecision = decision ? std::optional<QUuid>(decision->id) : std::nullopt;
    // m_gate counts only when there is no application state, and a missing gate counts as open.
    // While it is closed only the request is withdrawn; the decision stays in the store, and a
    // later refresh() can show it again.
    const bool gateOpen = m_desk.appState() || !m_gate || m_gate() == TovelSessionGate::open;
    m_decisionSheet->setRequested(decision.has_value() && gateOpen);
}

EditorialPersistentBoard::~EditorialPersistentBoard() = default;

EditorialBoardPlacementDecision *EditorialPersistentBoard::decisionDialog() const
{
    return m_decisionDialog;
}

QString EditorialPersistentBoard::positionsText() const
{
    return m_filled->text() + QLatin1Char(' ') + m_open->text();
}

QString EditorialPersistentBoard::storiesText() const
{
    QStringList shown;
    for (const QLabel *label : m_storyCounts) {
        // isHidden() reports only an explicit hide, so the text is complete even while the page
        // itself is not on screen.
        if (!label->isHidden() && !label->text().isEmpty())
            shown.append(label->text());
    }
    return shown.join(QLatin1Char(' '));
}

void EditorialPersistentBoard::refresh()
{
    if (!m_board)
        return;
    // Runs before the page is chosen, because the early return below would otherwise leave the
    // sheet out of date while the board is not showing.
    syncDecision();
    const EditorialLoad phase = m_board->phase();
    // A loaded board wins even if the desk's Stories failed; their failure decides only while the
    // board is neither loaded nor failed itself.
    if (phase == EditorialLoad::loaded)
        m_state = PageState::board;
    else if (phase == EditorialLoad::failed || m_desk.storyPhase() == EditorialLoad::failed)
        m_state = PageState::failure;
    else
        m_state = PageState::opening;
    m_pages->setCurrentWidget(m_state == PageState::board ? m_page : m_state == PageState::failure ? m_failure : m_opening);
    // Everything below reads the loaded board, including record() without a null check, so it must
    // stay behind this return.
    if (m_state != PageState::board)
        return;
    const std::optional<QString> &notice = m_board->notice();
    if (m_notice->text() != notice.value_or(QString()))
        m_notice->setText(notice.value_or(QString()));
    // Showing or hiding the notice changes the height left for the viewport; the resize that
    // follows reaches eventFilter() and lays the canvas out again.
    m_notice->setVisible(notice.has_value());

    // Assignments without a slot are passed over, and as this is a set, two assignments to one
    // slot fill it once.
    QSet<QUuid> held;
    for (const EditorialBoardAssignment &entry : m_board->record()->assignments) {
        if (entry.slotId)
            held.insert(*entry.slotId);
    }
    // Only visible slots are counted. With 8 visible and 3 of them held the strip reads "3 filled"
    // and "5 open"; an assignment to a slot that is not visible changes neither number.
    const QList<EditorialBoardSlot> visible = m_board->visibleSlots();
    const qsizetype filled = std::count_if(visible.begin(), visible.end(),
                                           [&held](const EditorialBoardSlot &slot) { return held.contains(slot.id); });
    m_filled->setText(QString::number(filled) + QStringLiteral(" filled"));
    m_open->setText(QString::number(visible.size() - filled) + QStringLiteral(" open"));
    const EditorialStoryCommitmentCounts counts = storyCommitmentCounts(m_board->issueStories());
    QStringList texts;
    // Empty strings keep each count at its own index. With 4 in development, none commissioned, 1
    // reversed and 2 paused, the texts are "4 in development", "", "1 reversed" and "2 paused",
    // and the second label is hidden. The development count is shown even at zero.
    if (counts.available) {
        texts.append(QString::number(counts.inDevelopment) + QStringLiteral(" in development"));
        texts.append(counts.commissioned > 0 ? QString::number(counts.commissioned) + QStringLiteral(" commissioned") : QString());
        texts.append(counts.reversed > 0 ? QString::number(counts.reversed) + QStringLiteral(" reversed") : QString());
    } else {
        texts = {QStringLiteral("Commitment details unavailable"), QString(), QString()};
    }
    // Added after both branches, as each of them leaves three entries and the loop below reads
    // four.
    texts.append(counts.paused > 0 ? QString::number(counts.paused) + QStringLiteral(" paused") : QString());
    for (int i = 0; i < m_storyCounts.size(); ++i) {
        m_storyCounts.at(i)->setText(texts.at(i));
        m_storyCounts.at(i)->setVisible(!texts.at(i).isEmpty());
    }
    // Without the blocker, setChecked() would emit toggled and send the store's own value back to
    // it as if the operator had clicked.
    const QSignalBlocker quiet(m_includePaused);
    m_includePaused->setChecked(m_board->includePaused());
    relayout();
}

namespace {

// A card's identity for the retained anchor: its slot where it has one.
QUuid anchorKey(const EditorialBoardLayout::Card &card)
{
    // A card with neither slot nor story gets the null id, so such cards share one identity.
    return card.slot ? card.slot->id : card.story ? card.story->id : QUuid();
}

// Where each card sits, by its identity: two layouts that agree here look the same.
QList<std::pair<QUuid, QRectF>> cardPlaces(const EditorialBoardLayout &layout)
{
    // The order of the cards is part of the comparison in relayout(): the same places in a
    // different order count as a changed layout.
    QList<std::pair<QUuid, QRectF>> places;
    places.reserve(layout.cards.size());
    for (const EditorialBoardLayout::Card &card : layout.cards)
        places.append({anchorKey(card), card.rect});
    return places;
}

} // namespace

void EditorialPersistentBoard::relayout()
{
    // Before its viewport has a size the page would be laid out for a size
    // it never shows: the viewport's first resize lays it out.
    if (m_state != PageState::board || !m_viewportSized)
        return;
    // Noted before the canvas is laid out, because that can itself resize the viewport by showing
    // or hiding a scroll bar. The resize handlers compare against this size to decide whether
    // another pass is needed.
    m_laidOutFor = m_scroll->viewport()->size();
    // The old places and size have to be taken before the canvas replaces its layout, or there
    // would be nothing to compare with.
    const QList<std::pair<QUuid, QRectF>> before = cardPlaces(m_canvas->layout());
    const QSizeF sizeBefore = m_canvas->layout().size;
    m_canvas->relayout(m_scroll->viewport()->size());
    // The operator's offset stays while the cards stay where they were; only
    // a layout that really changed is re-anchored on the card at the corner.
    if (!m_laidOut || sizeBefore != m_canvas->layout().size || before != cardPlaces(m_canvas->layout()))
        restoreScroll();
    // Until this is set, a layout restores the scroll position whether or not cards moved, which
    // brings a new view to the anchor retained in the store.
    m_laidOut = true;
}

// The retained anchor names the card at the top leading corner; the offset
// from it is this view's own.
void EditorialPersistentBoard::restoreScroll()
{
    // With no anchor, or with one whose card is no longer in the layout, the scroll bars are left
    // where they are.
    const std::optional<QString> &anchor = m_board->scrollPosition().id();
    if (!anchor)
        return;
    for (const EditorialBoardLayout::Card &card : m_canvas->layout().cards) {
        if (uuidText(anchorKey(card)) == *anchor) {
            // The offset applies only to the card it was measured from. A new view, or an anchor
            // set elsewhere, starts at the card's own corner.
            const QPointF offset = m_anchorKey == anchorKey(card) ? m_anchorOffset : QPointF();
            // The two bars move one after the other. Without the flag, the first move would make
            // keepScroll() record a corner with the new horizontal and the old vertical value, and
            // overwrite the anchor being restored.
            m_restoring = true;
            // Exact inverse of keepScroll(), which adds kPadding. A card at left 300 with an
            // offset of 20 gives 320 - kPadding, and reading that back gives 320 again. The scroll
            // bar clamps values outside its range.
            m_scroll->horizontalScrollBar()->setValue(int(card.rect.left() + offset.x() - EditorialBoardLayout::kPadding));
            m_scroll->verticalScrollBar()->setValue(int(card.rect.top() + offset.y() - EditorialBoardLayout::kPadding));
            m_restoring = false;
            return;
        }
    }
}

void EditorialPersistentBoard::keepScroll()
{
    if (m_restoring || !m_board)
        return;
    // The corner is in canvas coordinates, moved in by the padding so that an unscrolled board
    // points at where the cards begin.
    const QPointF corner(m_scroll->horizontalScrollBar()->value() + EditorialBoardLayout::kPadding,
                         m_scroll->verticalScrollBar()->value() + EditorialBoardLayout::kPadding);
    // The card under the corner, else the nearest one below or beside it.
    const EditorialBoardLayout::Card *nearest = nullptr;
    qreal distance = 0;
    for (const EditorialBoardLayout::Card &card : m_canvas->layout().cards) {
        // Cards that end above or to the left of the corner are out, however close they are.
        if (card.rect.bottom() < corner.y() || card.rect.right() < corner.x())
            continue;
        // The distance is the gap downwards plus the gap to the right, each at least zero. For a
        // corner at (100, 200), a card spanning it scores 0, and one with left 130 and top 190
        // scores 30. On a tie the earlier card stays.
        const qreal away = std::max<qreal>(0, card.rect.top() - corner.y()) + std::max<qreal>(0, card.rect.left() - corner.x());
        if (!nearest || away < distance) {
            nearest = &card;
            distance = away;
        }
    }
    std::optional<QString> anchor;
    if (nearest) {
        m_anchorKey = anchorKey(*nearest);
        // Negative when the card starts beyond the corner: a corner at 100 and a card at 130 give
        // -30, which restoreScroll() adds back.
        m_anchorOffset = corner - nearest->rect.topLeft();
        anchor = uuidText(m_anchorKey);
    }
    // With no card left to name, this clears the retained anchor.
    m_board->scrollPosition().setId(anchor);
}

void EditorialPersistentBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Skips the work when the viewport kept its size or was already laid out by eventFilter().
    if (!m_laidOut || m_scroll->viewport()->size() != m_laidOutFor)
        relayout();
}

bool EditorialPersistentBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        // Set before relayout() is called, since that returns at once while it is false.
        m_viewportSized = true;
        if (!m_laidOut || m_scroll->viewport()->size() != m_laidOutFor)
            relayout();
    }
    // The resize is only observed, so it still goes on to the viewport.
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
