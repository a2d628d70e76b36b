/*
 * Draws a whole list of captions and values in one widget and lets the user select and copy text
 * within one value. setFacts() turns the facts into rows, and layOut() gives them positions for a
 * width and remembers that width until it changes. Code that needs positions calls layOut() first,
 * and a row's lines are broken at their final width only when the row is painted, hit or too long
 * for its space. The selection is a row index with two offsets into that row's text.
 */
#include "design/document/LORFactList.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// The measures of a `LORFactRow`: its padding, and the caption's spacer with
// the row's spacing after it.
constexpr int kSide = 20;
constexpr int kVertical = 12;
constexpr int kGap = 8 + 16;

// Measuring and painting both take their fonts from these two functions, so the measured widths
// match what is drawn.
QFont captionFont() { return withTracking(monoFont(10), 0.6); }
QFont valueFont() { return interFont(13); }

} // namespace

// One fact ready to draw. Its single QTextLayout is used for the unbroken measure, for the longest
// word and for the final lines, and each use overwrites the lines of the one before. laidWidth
// records whether the final lines are in it.
struct LORFactList::Row
{
    QString label;
    QString text;
    bool fallback = false;
    int captionWidth = 0;
    int captionHeight = 0;
    QTextLayout layout;
    int top = 0;
    int height = 0;
    int valueLeft = 0;
    int valueWidth = 0;
    // The widest line unbroken and the lines' height, -1 until measured.
    qreal natural = -1;
    qreal naturalHeight = 0;
    // The width the lines are broken at now, -1 when they are not.
    int laidWidth = -1;
    // The widest word of the value, -1 until measured.
    int longestWord = -1;
};

LORFactList::LORFactList(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With tracking on, the cursor can change over a value while no button is held.
    setMouseTracking(true);
    // A click has to give the list the focus, or the copy shortcut would not reach
    // keyPressEvent().
    setFocusPolicy(Qt::ClickFocus);
    repaintOnThemeChange(this);
}

// Defaulted here, where Row is complete, because destroying the rows needs the full type.
LORFactList::~LORFactList() = default;

void LORFactList::setFacts(const QList<LORFact> &facts)
{
    // Equal facts keep the rows, their measurements and the user's selection.
    if (facts == m_facts)
        return;
    m_facts = facts;
    m_rows.clear();
    m_selectionRow = -1;
    const QFontMetrics caption(captionFont());
    QTextOption option(Qt::AlignRight);
    option.setWrapMode(QTextOption::WordWrap);
    for (const LORFact &fact : facts) {
        const QString trimmed = fact.value ? fact.value->trimmed() : QString();
        // Such a fact gets no row, so an index into m_rows need not match one into m_facts.
        if (trimmed.isEmpty() && !fact.fallback)
            continue;
        auto row = std::make_unique<Row>();
        row->label = fact.label.toUpper();
        row->text = !trimmed.isEmpty() ? trimmed : *fact.fallback;
        row->fallback = trimmed.isEmpty();
        const QRect captionBox = caption.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, row->label);
        row->captionWidth = captionBox.width();
        row->captionHeight = captionBox.height();
        // A line end in the value starts a line, as in a label.
        row->layout.setText(QString(row->text).replace(QLatin1Char('\n'), QChar::LineSeparator));
        row->layout.setFont(valueFont());
        row->layout.setTextOption(option);
        row->layout.setCacheEnabled(true);
        m_rows.push_back(std::move(row));
    }
    // No real width equals -1, so the next layOut() computes the positions afresh.
    m_laidOutWidth = -1;
    updateGeometry();
    update();
}

namespace {

// Lays the value out in lines `width` wide; answers their height.
qreal breakLines(QTextLayout &layout, qreal width)
{
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The leading has to be included before height() is read, or the lines would sit closer
        // together than measured.
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

// Runs once per row. At a width of 1e6 only the value's own line ends break it, so the widest line
// is the room it needs to stay unwrapped. laidWidth is reset because these lines are not fit for
// drawing.
void LORFactList::measure(Row &row)
{
    if (row.natural >= 0)
        return;
    // Unbroken: the width the value needs on its lines, and their height.
    row.naturalHeight = breakLines(row.layout, 1e6);
    row.natural = 0;
    for (int i = 0; i < row.layout.lineCount(); ++i)
        row.natural = std::max(row.natural, row.layout.lineAt(i).naturalTextWidth());
    row.laidWidth = -1;
}

void LORFactList::layOut(int width) const
{
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    int top = 0;
    for (const std::unique_ptr<Row> &row : m_rows) {
        measure(*row);
        // At a width of 400 with a caption 80 wide, room is 400 - 40 - 80 - 24 = 256 and the value
        // starts at 124. If its longest word needs 300, it still starts at 124 but runs to 424,
        // past the edge.
        const int room = width - 2 * kSide - row->captionWidth - kGap;
        qreal height = row->naturalHeight;
        if (row->natural <= room) {
            // Most values fit on their lines: the lines are broken only when drawn.
            row->valueWidth = room;
        } else {
            // As a row's label does, the value takes at least its longest
            // word's width, past the right edge when the row is too narrow.
            row->valueWidth = std::max(room, longestWord(*row));
            // This follows longestWord(), which leaves the layout broken into single words.
            height = breakLines(row->layout, row->valueWidth);
            row->laidWidth = row->valueWidth;
        }
        row->top = top;
        row->valueLeft = row->valueWidth > room ? kSide + row->captionWidth + kGap : width - kSide - row->valueWidth;
        // The taller of caption and value sets the height; rounding up keeps the last line from
        // being cut.
        row->height = 2 * kVertical + std::max(row->captionHeight, int(std::ceil(height)));
        top += row->height;
    }
    m_height = top;
}

void LORFactList::breakAtWidth(Row &row)
{
    if (row.laidWidth == row.valueWidth)
        return;
    breakLines(row.layout, row.valueWidth);
    row.laidWidth = row.valueWidth;
}

// A line width of 0 makes word wrap put one word on each line, so the widest line is the longest
// word. The final lines are lost in the process; resetting laidWidth makes breakAtWidth() restore
// them before the next paint.
int LORFactList::longestWord(Row &row)
{
    if (row.longestWord >= 0)
        return row.longestWord;
    row.layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = row.layout.createLine(); line.isValid(); line = row.layout.createLine()) {
        line.setLineWidth(0);
        widest = std::max(widest, line.naturalTextWidth());
    }
    row.layout.endLayout();
    row.laidWidth = -1;
    row.longestWord = int(std::ceil(widest));
    return row.longestWord;
}

int LORFactList::heightForWidth(int width) const
{
    layOut(width);
    return m_height;
}

QSize LORFactList::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

QSize LORFactList::minimumSizeHint() const
{
    // The widest of caption and longest word; a word is no wider than its
    // line, so the rows whose unbroken lines are narrower than the widest
    // found need no measuring of their words.
    std::vector<Row *> rows;
    for (const std::unique_ptr<Row> &row : m_rows) {
        measure(*row);
        rows.push_back(row.get());
    }
    std::sort(rows.begin(), rows.end(), [](const Row *a, const Row *b) {
        return a->captionWidth + a->natural > b->captionWidth + b->natural;
    });
    int widest = 0;
    // If the first row needs 180 for caption and longest word, a next row whose caption and
    // unbroken line come to 170 ends the search, as the rows are sorted widest first. The result
    // is then 40 + 24 + 180 = 244.
    for (Row *row : rows) {
        if (row->captionWidth + std::ceil(row->natural) <= widest)
            break;
        widest = std::max(widest, row->captionWidth + longestWord(*row));
    }
    return {rows.empty() ? 0 : 2 * kSide + kGap + widest, 0};
}

// Reads the facts and not the rows, so labels keep their original case. The test for blank values
// has to stay the same as in setFacts().
QStringList LORFactList::shownRows() const
{
    QStringList rows;
    for (const LORFact &fact : m_facts) {
        const QString trimmed = fact.value ? fact.value->trimmed() : QString();
        if (!trimmed.isEmpty())
            rows.append(fact.label + QStringLiteral(": ") + trimmed);
        else if (fact.fallback)
            rows.append(fact.label + QStringLiteral(": ") + *fact.fallback);
    }
    return rows;
}

QString LORFactList::selectedText() const
{
    if (m_selectionRow < 0 || m_selectionRow >= int(m_rows.size()))
        return {};
    // After a backward drag the cursor lies before the anchor, hence the minimum. The offsets from
    // the layout fit the text because setFacts() swaps each line end for exactly one character.
    const int from = std::min(m_anchor, m_cursor);
    return m_rows.at(m_selectionRow)->text.mid(from, std::abs(m_cursor - m_anchor));
}

void LORFactList::selectInRow(int row, int start, int length)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const int size = int(m_rows.at(row)->text.size());
    m_selectionRow = row;
    // Both ends are clamped on their own: in a text of 5, start 3 with length 10 selects from 3 to
    // 5.
    m_anchor = std::clamp(start, 0, size);
    m_cursor = std::clamp(start + length, 0, size);
    update();
}

void LORFactList::paintEvent(QPaintEvent *event)
{
    layOut(width());
    QPainter painter(this);
    const QColor rule = palette::entry(palette::Name::border).atOpacity(0.5).current();
    const QColor ink = palette::entry(palette::Name::textPrimary).current();
    const QColor muted = palette::entry(palette::Name::textSecondary).current();
    const QFont caption = captionFont();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        Row &row = *m_rows.at(i);
        // Rows outside the exposed area are skipped before their lines are broken, so a long list
        // pays only for what is shown.
        if (row.top > event->rect().bottom() || row.top + row.height <= event->rect().top())
            continue;
        breakAtWidth(row);
        painter.fillRect(QRectF(0, row.top, width(), 1), rule);
        painter.setFont(caption);
        painter.setPen(muted);
        painter.drawText(QRect(kSide, row.top + kVertical, row.captionWidth, row.captionHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, row.label);
        painter.setPen(row.fallback ? muted : ink);
        QList<QTextLayout::FormatRange> selections;
        // A plain click leaves anchor and cursor equal, and nothing is highlighted.
        if (i == m_selectionRow && m_anchor != m_cursor) {
            QTextLayout::FormatRange range;
            range.start = std::min(m_anchor, m_cursor);
            range.length = std::abs(m_cursor - m_anchor);
            range.format.setBackground(palette().highlight());
            range.format.setForeground(palette().highlightedText());
            selections.append(range);
        }
        row.layout.draw(&painter, QPointF(row.valueLeft, row.top + kVertical), selections);
    }
}

void LORFactList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

// Answers the row and the text offset under a point, or row -1 when the point is not on a value,
// such as over a caption or the right margin.
std::pair<int, int> LORFactList::hit(QPointF point) const
{
    layOut(width());
    for (int i = 0; i < int(m_rows.size()); ++i) {
        Row &row = *m_rows.at(i);
        if (point.y() < row.top || point.y() >= row.top + row.height)
            continue;
        breakAtWidth(row);
        if (point.x() < row.valueLeft || point.x() > width() - kSide || row.layout.lineCount() == 0)
            return {-1, 0};
        const qreal y = point.y() - row.top - kVertical;
        // Starting from the last line lets a point in the bottom padding count as that line; one
        // in the top padding matches the first.
        QTextLine line = row.layout.lineAt(row.layout.lineCount() - 1);
        for (int n = 0; n < row.layout.lineCount(); ++n) {
            if (y < row.layout.lineAt(n).y() + row.layout.lineAt(n).height()) {
                line = row.layout.lineAt(n);
                break;
            }
        }
        return {i, line.xToCursor(point.x() - row.valueLeft)};
    }
    return {-1, 0};
}

void LORFactList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const auto [row, at] = hit(event->position());
    // A press beside the values stores -1 and so clears the selection.
    m_selectionRow = row;
    m_anchor = m_cursor = at;
    update();
}

void LORFactList::mouseMoveEvent(QMouseEvent *event)
{
    const auto [row, at] = hit(event->position());
    setCursor(row >= 0 ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (!(event->buttons() & Qt::LeftButton) || m_selectionRow < 0)
        return;
    // A drag selects within the value it began in.
    const Row &held = *m_rows.at(m_selectionRow);
    // Outside the held value the selection runs to one of its ends. With "Main Street" and the
    // anchor at 5, dragging above the row selects "Main " and dragging below it selects "Street".
    if (row == m_selectionRow)
        m_cursor = at;
    else
        m_cursor = event->position().y() < held.top ? 0 : int(held.text.size());
    update();
}

void LORFactList::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto [row, at] = hit(event->position());
    if (row < 0)
        return;
    const QString &text = m_rows.at(row)->text;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at);
    // In "Main Street", offset 7 goes back to 5 and then forward to 11, selecting "Street". Offset
    // 5 already starts a word and is kept, as stepping back from there would reach the space
    // before it.
    const int start = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                          ? at
                          : std::max(0, int(words.toPreviousBoundary()));
    words.setPosition(start);
    const int end = int(words.toNextBoundary());
    selectInRow(row, start, (end < 0 ? int(text.size()) : end) - start);
}

void LORFactList::keyPressEvent(QKeyEvent *event)
{
    // Without a selection the key goes on to the base class, so a parent can still handle it.
    if (event->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
        copySelection();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LORFactList::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("Copy"), this, &LORFactList::copySelection);
    copy->setEnabled(!selectedText().isEmpty());
    menu.exec(event->globalPos());
}

void LORFactList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_laidOutWidth = -1;
        updateGeometry();
    }
}

void LORFactList::copySelection() const
{
    const QString text = selectedText();
    // An empty selection leaves the clipboard's present content alone.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

} // namespace orvo
