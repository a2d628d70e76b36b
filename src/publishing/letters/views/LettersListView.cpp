/*
 * Shows letters as painted plates in a scrolling list. setLetters passes the letters to the model,
 * which turns each into finished row texts, and the delegate measures and paints those. A click or
 * an arrow key changes no selection here: it emits picked with an id, and the chosen plate changes
 * when setLetters comes back with that id. Height and painting are worked out in separate
 * functions from the same constants and fonts, so a change to the layout of one needs the same
 * change in the other.
 */
#include "publishing/letters/views/LettersListView.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/views/LetterTexts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace orvo {

namespace {

// The list's edge around the plates, the gap between two plates, and the
// plate's own padding.
constexpr int kListSide = 12;
// Keep this even: paint takes half off each end of the item by integer division, while sizeHint
// adds the whole.
constexpr int kPlateGap = 10;
constexpr int kPlateSide = 14;
constexpr int kPlateEdge = 12;
constexpr int kLineGap = 6;
// Least room between the text at the left and what stands at the right: the badge on the top line,
// the validity on the terms line.
constexpr int kBadgeGap = 8;
constexpr qreal kPlateRadius = 10;

QFont bearerFont() { return withTracking(monoFont(9, FontWeight::Bold), 0.1); }
QFont badgeFont() { return withTracking(monoFont(9, FontWeight::Bold), 0.4); }
QFont titleFont() { return withTracking(interFont(14, FontWeight::Bold), -0.2); }
QFont termsFont() { return monoFont(10); }

// A missing name shows a dash; an empty one stays empty, and letterRowWhose then leaves it out.
QString bearerLine(const VerifyCredential &letter)
{
    return letter.bearerFullName ? letter.bearerFullName->toUpper() : QStringLiteral("\u2014");
}

// A label of nothing but spaces counts as none, and the issue day takes its place.
QString termsLine(const VerifyCredential &letter)
{
    const QString label = letter.issueLabel.value_or(QString()).trimmed();
    return label.isEmpty() ? letterDayText(letter.issuedOn) : label;
}

QString validityLine(const VerifyCredential &letter)
{
    return letter.validUntil ? QStringLiteral("Until ") + letterDayText(letter.validUntil) : QStringLiteral("No expiry");
}

// The texts are fixed when the row is made. Whatever depends on the day, such as the notices,
// stays as it is until setLetters makes the row again.
LetterRowText rowText(const VerifyCredential &letter, bool selected)
{
    const CredentialPublicState state = letter.publicState();
    return {letter.id,         bearerLine(letter),  letterStateText(state), letterStateTone(state), letter.projectTitle,
            termsLine(letter), validityLine(letter), letter.notices(),      selected};
}

// Rows are drawn as single lines, so each break becomes a space before the text is measured and
// cut.
QString oneLine(QString text)
{
    for (const QChar breaks : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(breaks, QLatin1Char(' '));
    return text;
}

// The 12 is the 6 px at each side that paint takes off again before it draws the word.
QSize badgeSize(const QString &state)
{
    const QFontMetrics metrics(badgeFont());
    return {metrics.horizontalAdvance(state) + 12, metrics.height() + 4};
}

int topLineHeight(const LetterRowText &row)
{
    return std::max(QFontMetrics(bearerFont()).height(), badgeSize(row.state).height());
}

// A viewport of 400 px leaves 400 - 24 - 28 = 348 for text. This must equal the width paint draws
// in, or a title could wrap to more lines than the height has room for.
int textWidth(int viewWidth)
{
    return std::max(0, viewWidth - 2 * kListSide - 2 * kPlateSide);
}

// Leaves 4 px above the first line and 2 between lines: three lines of 13 px take 4 + 39 + 4 = 47.
int attentionHeight(const LetterRowText &row)
{
    if (row.attention.isEmpty())
        return 0;
    const int line = QFontMetrics(termsFont()).height();
    return 4 + int(row.attention.size()) * line + (int(row.attention.size()) - 1) * 2;
}

int plateHeight(const LetterRowText &row, int viewWidth)
{
    // An empty title still counts as one line, just as paint steps over one.
    const int titleLines = std::max<qsizetype>(1, twoLinesWithin(row.title, titleFont(), textWidth(viewWidth)).size());
    return kPlateEdge + topLineHeight(row) + kLineGap + titleLines * QFontMetrics(titleFont()).height() + kLineGap
           + QFontMetrics(termsFont()).height() + attentionHeight(row) + kPlateEdge;
}

// The text is cut with an ellipsis at the width of the rectangle. AlignAbsolute keeps left and
// right where they are in a right-to-left layout.
void drawLine(QPainter &painter, const QRect &at, const QFont &font, const QColor &ink, const QString &text,
              Qt::Alignment side = Qt::AlignLeft)
{
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(at, int(side | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(oneLine(text), Qt::ElideRight, at.width()));
}

// Paints one plate and answers its height. Both read the row straight from LettersListModel rather
// than through data, so an index of another model paints nothing and has no height.
class LetterRowDelegate final : public QStyledItemDelegate
{
public:
    explicit LetterRowDelegate(QListView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const LettersListModel *>(index.model());
        if (!model)
            return;
        const LetterRowText &row = model->rowAt(index.row());
        const QRect plate = option.rect.adjusted(kListSide, kPlateGap / 2, -kListSide, -kPlateGap / 2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        paintTactilePlateShadow(*painter, plate, kPlateRadius);
        const QPainterPath shape = continuousRoundedRect(plate, kPlateRadius);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette::surfaceRaised());
        painter->drawPath(shape);
        const bool hovered = option.state & QStyle::State_MouseOver;
        // The choice is read from the row, since a view with NoSelection reports no selected
        // state. It wins over hovering, and its fill goes on top of the plate's base colour.
        if (row.selected)
            painter->setBrush(palette::selectionFill());
        else if (hovered)
            painter->setBrush(palette::hoverWash());
        if (row.selected || hovered)
            painter->drawPath(shape);
        const QColor tone = documentToneColor(row.tone).current();
        painter->setPen(QPen(tactilePlateOutline(tone, hovered ? 1 : 0, row.selected ? 1 : 0), 1));
        painter->setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving in by half a pixel keeps the 1 px outline inside
        // the plate.
        painter->drawPath(continuousRoundedRect(QRectF(plate).adjusted(0.5, 0.5, -0.5, -0.5), kPlateRadius));
        // The ring runs outside the plate and reaches a little over 2 px into the 5 px that the
        // gap leaves on each side.
        if ((option.state & QStyle::State_HasFocus) && m_view->hasFocus()) {
            painter->setPen(QPen(palette::focusRing(), 1.5));
            painter->drawPath(continuousRoundedRect(QRectF(plate).adjusted(-1.5, -1.5, 1.5, 1.5), kPlateRadius + 1.5));
        }

        const int left = plate.left() + kPlateSide;
        const int width = plate.width() - 2 * kPlateSide;
        const QColor muted = palette::entry(palette::Name::textSecondary).current();
        int y = plate.top() + kPlateEdge;
        const int top = topLineHeight(row);
        const QSize badge = badgeSize(row.state);
        const QRect badgeRect(left + width - badge.width(), y, badge.width(), badge.height());
        painter->setPen(Qt::NoPen);
        painter->setBrush(atOpacity(tone, 0.12));
        painter->drawRoundedRect(badgeRect, 3, 3);
        drawLine(*painter, badgeRect.adjusted(6, 0, -6, 0), badgeFont(), tone, row.state);
        // The bearer gets what the badge leaves: with 348 px and a badge of 60, that is 348 - 60 -
        // 8 = 280. The max keeps a very narrow list from giving a negative width.
        drawLine(*painter, QRect(left, y, std::max(0, width - badge.width() - kBadgeGap), top), bearerFont(), muted,
                 row.bearer);
        y += top + kLineGap;

        const int titleHeight = QFontMetrics(titleFont()).height();
        const QColor primary = palette::entry(palette::Name::textPrimary).current();
        const QStringList title = twoLinesWithin(row.title, titleFont(), width);
        for (const QString &line : title) {
            drawLine(*painter, QRect(left, y, width, titleHeight), titleFont(), primary, line);
            y += titleHeight;
        }
        if (title.isEmpty())
            y += titleHeight;
        y += kLineGap;

        const int termsHeight = QFontMetrics(termsFont()).height();
        // The validity is measured first and may take the whole line; the terms at the left are
        // cut to whatever remains.
        const int validity = std::min(width, QFontMetrics(termsFont()).horizontalAdvance(row.validity) + 1);
        drawLine(*painter, QRect(left + width - validity, y, validity, termsHeight), termsFont(), muted, row.validity,
                 Qt::AlignRight);
        drawLine(*painter, QRect(left, y, std::max(0, width - validity - kBadgeGap), termsHeight), termsFont(), muted,
                 row.terms);
        // These steps of 4 and 2 are the ones attentionHeight counts, so the last line ends at the
        // plate's lower padding.
        y += termsHeight + 4;
        const QColor warning = palette::entry(palette::Name::warning).current();
        for (const QString &line : row.attention) {
            drawLine(*painter, QRect(left, y, width, termsHeight), termsFont(), warning, line);
            y += termsHeight + 2;
        }
        painter->restore();
    }

    // The width comes from the viewport because the title's wrapping, and with it the height,
    // depends on it. The Adjust resize mode has the items laid out again when the view is resized.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const LettersListModel *>(index.model());
        const int width = m_view->viewport()->width();
        if (!model)
            return {width, 0};
        return {width, plateHeight(model->rowAt(index.row()), width) + kPlateGap};
    }

private:
    QListView *m_view;
};

} // namespace

QFont letterRowTitleFont()
{
    return titleFont();
}

// Gives the lines as painted when `width` is the text width inside the plate, not the width of the
// view.
QStringList letterRowTitleLines(const QString &title, int width)
{
    return twoLinesWithin(title, titleFont(), width);
}

// Empty parts are dropped so that the spoken text has no bare commas; the attention lines come
// last.
QString letterRowWhose(const LetterRowText &row)
{
    QStringList parts{row.bearer, row.title, row.state, row.terms, row.validity};
    parts.append(row.attention);
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

bool LettersListModel::setLetters(const QList<VerifyCredential> &letters, const std::optional<QUuid> &selected)
{
    // The sizes must be compared first, because this form of std::equal reads as many rows as
    // there are letters. An empty list over no rows counts as the same, so nothing is reset.
    const bool sameRows = letters.size() == m_rows.size()
                          && std::equal(letters.cbegin(), letters.cend(), m_rows.cbegin(),
                                        [](const VerifyCredential &a, const LetterRowText &b) { return a.id == b.id; });
    const QDate today = QDate::currentDate();
    if (!sameRows) {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(letters.size());
        for (const VerifyCredential &letter : letters)
            m_rows.append(rowText(letter, letter.id == selected));
        // m_shown keeps the length and order of m_rows; the update in place below reads both at
        // the same position.
        m_shown = letters;
        m_shownOn = today;
        endResetModel();
        return true;
    }
    // A letter unchanged on the same day shows the same: only the rows that
    // changed are told.
    const bool sameDay = m_shownOn == today;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const VerifyCredential &letter = letters.at(i);
        const bool chosen = letter.id == selected;
        // The choice is compared with the row because a letter does not carry it. With equal
        // letters on the same day, moving the selection from row 2 to row 5 tells just those two.
        if (sameDay && m_rows.at(i).selected == chosen && m_shown.at(i) == letter)
            continue;
        m_rows[i] = rowText(letter, chosen);
        m_shown[i] = letter;
        emit dataChanged(index(int(i)), index(int(i)));
    }
    m_shownOn = today;
    return false;
}

// The selected letter need not be among the shown ones, so callers have to handle an empty answer.
std::optional<int> LettersListModel::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id)
            return int(row);
    }
    return std::nullopt;
}

int LettersListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LettersListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LetterRowText &row = m_rows.at(index.row());
    // Painting does not come through here; these roles serve the view's own text lookups, screen
    // readers and tool tips.
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return letterRowWhose(row);
    case Qt::ToolTipRole:
        return plainToolTip(row.title);
    default:
        return {};
    }
}

LettersListView::LettersListView(QWidget *parent)
    : QListView(parent)
    , m_model(new LettersListModel(this))
{
    setObjectName(QStringLiteral("LettersListView"));
    setAccessibleName(QStringLiteral("Letters"));
    setModel(m_model);
    setItemDelegate(new LetterRowDelegate(this));
    // Plates differ in height with their title and attention lines, so the view has to ask for
    // each size.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    // The store holds the selection: a click or a key asks it, and the rows
    // paint what it chose.
    setSelectionMode(QAbstractItemView::NoSelection);
    // With auto scroll on, moving the current index in setLetters would scroll the list by itself;
    // that is left to scrollToSelected.
    setAutoScroll(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setThemedBackground(viewport(), palette::entry(palette::Name::canvas));
    viewport()->setCursor(Qt::PointingHandCursor);
}

void LettersListView::setLetters(const QList<VerifyCredential> &letters, const std::optional<QUuid> &selected)
{
    // Read before the model resets, since a reset drops the layout this position belongs to.
    const int offset = verticalScrollBar()->value();
    if (m_model->setLetters(letters, selected)) {
        // Letters shown anew keep the list where it was.
        doItemsLayout();
        // The layout has to come first: a scroll bar holds a value to its range, and the range is
        // known again only after it. A shorter list stops at its new end.
        verticalScrollBar()->setValue(offset);
    }
    const std::optional<int> row = selected ? m_model->rowOf(*selected) : std::nullopt;
    // NoUpdate moves the current index and nothing else. A selected letter without a row leaves
    // the index alone.
    if (row)
        selectionModel()->setCurrentIndex(m_model->index(*row), QItemSelectionModel::NoUpdate);
    // Has to be compared before m_selected takes the new value.
    const bool moved = selected != m_selected;
    m_selected = selected;
    // A new selection comes into view; the first display does not scroll.
    if (moved && selected && m_shown)
        QTimer::singleShot(0, this, &LettersListView::scrollToSelected);
    m_shown = true;
}

// Runs from a timer, when the rows may have changed again, so it looks the row up anew by id.
void LettersListView::scrollToSelected()
{
    if (const std::optional<int> row = m_selected ? m_model->rowOf(*m_selected) : std::nullopt)
        scrollTo(m_model->index(*row), QAbstractItemView::PositionAtCenter);
}

// The four arrows are handled here in full. Other keys go past QListView to the scroll area, so
// the list's own key navigation and typed search do not run.
void LettersListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down && event->key() != Qt::Key_Left
        && event->key() != Qt::Key_Right) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    const QList<LetterRowText> &rows = m_model->rows();
    if (rows.isEmpty())
        return;
    const std::optional<int> index = m_selected ? m_model->rowOf(*m_selected) : std::nullopt;
    // With no selected row in the list, whichever arrow was pressed picks the first letter.
    // Otherwise left and right do nothing, and up and down stop at the ends: in A, B, C with C
    // selected, down emits nothing.
    if (!index) {
        emit picked(rows.first().id);
        return;
    }
    if (event->key() == Qt::Key_Up && *index > 0)
        emit picked(rows.at(*index - 1).id);
    else if (event->key() == Qt::Key_Down && *index + 1 < rows.size())
        emit picked(rows.at(*index + 1).id);
}

void LettersListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    // The id is copied out of the row, because a slot on picked may call setLetters and replace
    // the rows.
    const QUuid id = m_model->rowAt(index.row()).id;
    if (id != m_selected)
        emit picked(id);
}

} // namespace orvo
