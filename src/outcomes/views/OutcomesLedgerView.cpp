/*
 * Shows the ledger of recipients as a read-only painted table, with pages for loading and for an
 * empty ledger. Showing the page starts a load through the state and hiding it cancels that load.
 * The state's changed signal leads to sync, which hands the entries to the model and picks the
 * page to show. The header and the painted rows take their columns from one table, so they stay
 * aligned.
 */
#include "outcomes/views/OutcomesLedgerView.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesChrome.h"
#include "platform/json/UuidText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvo {

namespace {

// A line held inside a box with `inset`: a label's own contents margins are
// reset once it is polished, which put its text at the page's edge.
QWidget *insetLine(QLabel *line, QMargins inset, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(inset);
    layout->addWidget(line);
    return box;
}

using palette::Name;

constexpr int kRowHeight = 44;
constexpr int kSpacing = 16;

// One column of the table, used both for the header's captions and for the cells painted below
// them.
struct LedgerColumn
{
    const char *caption;
    int width;
    Qt::Alignment alignment;
};
// The order is fixed by paintLedgerRow, which asks for the columns by position; a column added or
// moved here needs the same change there.
constexpr LedgerColumn kColumns[] = {
    {"RECIPIENT", 220, Qt::AlignLeft}, {"APPROVED", 90, Qt::AlignRight},      {"EVENTS", 70, Qt::AlignRight},
    {"EXPLICIT", 80, Qt::AlignRight},  {"INFERRED", 80, Qt::AlignRight},      {"LAST CAPTURED", 140, Qt::AlignRight},
};

void cell(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
          Qt::Alignment alignment)
{
    painter.setFont(font);
    painter.setPen(color);
    // Measured with the font it is drawn in, so a long name ends in "…" inside its own column
    // rather than running into the next.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void paintLedgerRow(QPainter &painter, const QRectF &rect, const LedgerRecipientEntry &entry)
{
    const QColor primary = palette::textPrimary();
    const QColor secondary = palette::textSecondary();
    qreal x = rect.left() + 32;
    // Gives a column's area and moves on to the next, so it must be called once per column and in
    // order. From a row starting at 0 the areas begin at 32, 268, 374, 460, 556 and 652.
    const auto next = [&](int column) {
        const QRectF area(x, rect.top(), kColumns[column].width, rect.height());
        x += kColumns[column].width + kSpacing;
        return area;
    };
    QRectF recipient = next(0);
    const std::optional<QString> kind = ledgerKindText(entry.recipientRefType);
    // With a kind the row is split: in a height of 44 the name is centred between 6 and 26 and the
    // kind between 22 and 38. Without one the name is centred in the full height.
    const QRectF nameRect = kind ? recipient.adjusted(0, 6, 0, -recipient.height() / 2) : recipient;
    cell(painter, kind ? nameRect.adjusted(0, 0, 0, 4) : nameRect, entry.recipientName.value_or(QStringLiteral("\u2014")),
         interFont(12, FontWeight::Semibold), primary, Qt::AlignLeft);
    if (kind)
        cell(painter, recipient.adjusted(0, recipient.height() / 2, 0, -6), *kind,
             outcomesTracked(monoFont(8, FontWeight::Bold), 0.3),
             *kind == QStringLiteral("ORVO") ? QColor::fromRgbF(0.4f, 0.35f, 0.7f) : secondary, Qt::AlignLeft);
    cell(painter, next(1), QString::number(entry.approvedCaptureCount), monoFont(11, FontWeight::Bold), primary,
         Qt::AlignRight);
    cell(painter, next(2), QString::number(entry.eventCount), monoFont(11), secondary, Qt::AlignRight);
    cell(painter, next(3), QString::number(entry.explicitCount), monoFont(11), palette::accent(), Qt::AlignRight);
    // A count of inferred captures above zero is drawn in the warning colour; zero stays as quiet
    // as the event count.
    cell(painter, next(4), QString::number(entry.inferredCount), monoFont(11),
         entry.inferredCount > 0 ? palette::warning() : secondary, Qt::AlignRight);
    cell(painter, next(5), ledgerLastCapturedText(entry.lastCapturedAt), monoFont(10), secondary, Qt::AlignRight);
}

} // namespace

void OutcomesLedgerModel::setEntries(const QList<LedgerRecipientEntry> &entries)
{
    // The view calls this at each change of the state, also when the entries stayed the same.
    // Without this check each such call would reset the model and lose the current row.
    if (entries == m_entries)
        return;
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

// The pointer leads into the model's own list and holds until the next setEntries, so callers use
// it at once and do not keep it. A row out of range gives null.
const LedgerRecipientEntry *OutcomesLedgerModel::entry(int row) const
{
    return row >= 0 && row < m_entries.size() ? &m_entries.at(row) : nullptr;
}

int OutcomesLedgerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant OutcomesLedgerModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, which entry answers with null, so no separate check is needed.
    const LedgerRecipientEntry *e = entry(index.row());
    if (!e)
        return {};
    // The recipient's id names the row, independent of its position in the list.
    if (role == kTableRowIdRole)
        return uuidText(e->recipientRefId);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return e->recipientName.value_or(QStringLiteral("\u2014"));
    return {};
}

OutcomesLedgerView::OutcomesLedgerView(OutcomesState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("outcomesLedger"));
    setThemedBackground(this, palette::entry(Name::canvas));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(themedLabel(QStringLiteral("LEDGER"), outcomesTracked(interFont(15, FontWeight::Black), -0.5),
                                  palette::entry(Name::textPrimary), header));
    titles->addWidget(themedLabel(QStringLiteral("// CROSS_EVENT_CAPTURE_SEED \u00b7 READ_ONLY"),
                                  outcomesTracked(monoFont(9), 0.3), palette::entry(Name::textMuted), header));
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    m_count = themedLabel(QString(), monoFont(10, FontWeight::Bold), palette::entry(Name::textSecondary), header,
                          QStringLiteral("ledgerCount"));
    headerRow->addWidget(m_count, 0, Qt::AlignTop);
    frame->addWidget(header);
    frame->addWidget(themedDivider(this));
    m_failure = themedLabel(QStringLiteral("The ledger could not be loaded. It is read again when this page is shown."),
                            interFont(11), palette::entry(Name::danger), this, QStringLiteral("ledgerFailure"));
    // The box is hidden as a whole, not just its label, so its margins take no space while there
    // is no failure.
    m_failureBox = insetLine(m_failure, QMargins(16, 8, 16, 8), this);
    m_failureBox->hide();
    frame->addWidget(m_failureBox);

    // Pages are added in the order loading, table, empty. sync turns a Body value straight into
    // the page's index, so the two orders must match.
    m_stack = new QStackedWidget(this);
    QProgressBar *bar = outcomesBusyBar(m_stack);
    m_stack->addWidget(centredStack(m_stack,
                                    {bar, themedLabel(QStringLiteral("Loading ledger seed\u2026"),
                                                      outcomesTracked(monoFont(10), 0.3), palette::entry(Name::textMuted),
                                                      m_stack)},
                                    8));
    // The 64 covers the space beside the columns. With widths of 680 in all and six gaps of 16 the
    // table comes to 64 + 680 + 96 = 840.
    int width = 64;
    QList<PaintedTableColumn> columns;
    for (const LedgerColumn &column : kColumns) {
        // The header's columns include the gap that the rows add after each cell, so both advance
        // by the same step, 236 for the recipient.
        columns.append({QLatin1String(column.caption), column.width + kSpacing, column.alignment,
                        columns.isEmpty() ? 16 : 0});
        width += column.width + kSpacing;
    }
    m_table = new PaintedTable(width, m_stack);
    m_table->setColumns(columns);
    // Owned by the table, so the model lives as long as the table that paints from it.
    m_model = new OutcomesLedgerModel(m_table);
    m_table->setModel(m_model, kRowHeight, [this](QPainter &painter, const QRectF &rect, int row) {
        // A row the model no longer has is left unpainted.
        if (const LedgerRecipientEntry *entry = m_model->entry(row))
            paintLedgerRow(painter, rect, *entry);
    });
    m_stack->addWidget(m_table);
    auto *books = new QLabel(m_stack);
    setTintedSymbol(books, QStringLiteral("books.vertical"), 36, palette::entry(Name::textMuted));
    QLabel *hint = themedLabel(QStringLiteral("The ledger fills as captured outcomes are approved across events."),
                               outcomesTracked(monoFont(10), 0.2), palette::entry(Name::textMuted), m_stack);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setMaximumWidth(380);
    m_stack->addWidget(centredStack(m_stack,
                                    {books, themedLabel(QStringLiteral("No approved captures yet."), interFont(13),
                                                        palette::entry(Name::textMuted), m_stack),
                                     hint},
                                    16));
    frame->addWidget(m_stack, 1);
    m_footnote = themedLabel(QStringLiteral("// Derived from approved review queue items only. No speculative synthesis."),
                             outcomesTracked(monoFont(9), 0.2), palette::entry(Name::textMuted), this,
                             QStringLiteral("ledgerFootnote"));
    m_footnoteBox = insetLine(m_footnote, QMargins(16, 24, 16, 16), this);
    frame->addWidget(m_footnoteBox);

    connect(&state, &OutcomesState::changed, this, &OutcomesLedgerView::sync);
    // Fills the page from what the state already holds, without waiting for its next change; it
    // needs all the widgets made above.
    sync();
}

OutcomesLedgerView::~OutcomesLedgerView() = default;

// The page focused as the module switches to it (no control of it showed
// yet, so the page itself took the focus) hands the focus to its list once
// the list shows: the page is no control.
void OutcomesLedgerView::handFocusToList()
{
    QWidget *list = m_table->listView();
    // isVisibleTo asks whether the list would show if this page did, so it answers rightly before
    // the page itself is on screen. On the loading and empty pages the list is hidden and the
    // focus stays here.
    if (hasFocus() && list->isVisibleTo(this))
        list->setFocus(Qt::OtherFocusReason);
}

void OutcomesLedgerView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus can arrive before or after the rows do, so the handover is tried here and again at the
    // end of sync.
    handFocusToList();
}

void OutcomesLedgerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The task holds a guarded pointer of its own, not this view, and loads nothing if the state
    // is gone when it starts. What was read reaches the page through the changed signal.
    QPointer<OutcomesState> state = m_state;
    m_load.start([state](CancelToken) -> QCoro::Task<void> {
        if (state)
            co_await state->loadLedger();
    });
}

void OutcomesLedgerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Stops the load started by showEvent; showing the page again starts a new one.
    m_load.cancel();
}

void OutcomesLedgerView::sync()
{
    if (!m_state)
        return;
    const OutcomesState &s = *m_state;
    const QList<LedgerRecipientEntry> &entries = s.ledgerEntries();
    m_count->setVisible(!entries.isEmpty());
    m_count->setText(ledgerRecipientCountText(entries.size()));
    // A failure is shown above whichever page is up, so rows still held stay visible under it. It
    // is hidden while a new load runs.
    m_failureBox->setVisible(s.ledgerLoadFailed() && !s.isLoadingLedger());
    m_model->setEntries(entries);
    // Loading comes first: even entries already held give way to the loading page until the load
    // ends.
    if (s.isLoadingLedger())
        m_body = Body::loading;
    else if (!entries.isEmpty())
        m_body = Body::table;
    else
        m_body = Body::empty;
    // Under the rows only. Set before the page turns: the table shown lays
    // its parent out at once, and with the footnote still hidden it would be
    // laid out taller for a moment, moving a list scrolled near its end.
    m_footnoteBox->setVisible(m_body == Body::table);
    m_stack->setCurrentIndex(int(m_body));
    // Last, because the list counts as visible only after the page has turned to the table.
    handFocusToList();
}

} // namespace orvo
