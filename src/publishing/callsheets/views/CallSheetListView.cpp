/*
 * Draws the call sheets as a scrolling column of painted plates and keeps it in step with the
 * store. A change signalled by the store runs refresh, which hands the filtered sheets to the
 * model; the model turns them into ready-made texts, and the delegate measures and paints its rows
 * from those texts. Clicks and arrow steps travel the other way: they call select on the store and
 * alter nothing here, so the view follows at the next refresh. Row heights and painting rest on
 * the same constants and fonts and have to be changed together.
 */
#include "publishing/callsheets/views/CallSheetListView.h"

#include "design/document/DocumentKit.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/table/PaintedTable.h"
#include "design/table/RowStep.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/time/DocumentDates.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetStateBadge.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "platform/json/UuidText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace kc = kit_colors;

// The values follow the field order of CallSheetRowTexts, so a field moved there has to move here
// too. A sheet without a title gives an empty one, and a missing crew count is worded as 0.
CallSheetRowTexts callSheetRowTexts(const CallSheetRead &sheet)
{
    return CallSheetRowTexts{callSheetKicker(sheet), callSheetPublicState(sheet), sheet.productionTitle.value_or(QString()),
                             callSheetDayText(sheet), callSheetCrewCountText(sheet.recipientCount.value_or(0)),
                             callSheetDeliveryNote(sheet)};
}

namespace {

constexpr qreal kOuterX = 12;   // the list's padding at the sides
constexpr qreal kOuterY = 5;    // half the 10 points between plates
constexpr qreal kInnerX = 14;
constexpr qreal kInnerY = 12;
constexpr qreal kRadius = 10;

QFont kickerFont() { return withTracking(monoFont(9, FontWeight::Bold), 0.1); }
QFont titleFont() { return withTracking(interFont(14, FontWeight::Bold), -0.2); }
QFont factFont() { return monoFont(10); }

// Rounded up to a whole number, so a font 11.3 high takes 12. Measuring and painting both step by
// this value; another rounding in one of them would let the last line run past the plate.
qreal lineHeight(const QFont &font) { return std::ceil(QFontMetricsF(font).height()); }

// The plate's height: kicker, two title lines, facts, then the notes.
qreal plateHeight(int notes)
{
    // Each term has its counterpart in the delegate's paint: the padding at top and bottom, 6
    // after the kicker, 6 after the title. The title counts as two lines even when it needs one,
    // so plates without notes are equally high.
    qreal height = kInnerY * 2 + lineHeight(kickerFont()) + 6 + 2 * lineHeight(titleFont()) + 6 + lineHeight(factFont());
    // Two notes add 4 + 2 lines + 2 for the gap between them. Without the check a sheet with no
    // notes would still gain 4 - 2 = 2 points.
    if (notes > 0)
        height += 4 + notes * lineHeight(factFont()) + (notes - 1) * 2;
    return height;
}

DynamicColor tintOf(CallSheetPublicState state)
{
    return documentToneColor(CallSheetStateBadge::stateTone(state));
}

// Paints the title in at most two lines, the second elided.
void paintTitle(QPainter &painter, const QRectF &box, const QString &title)
{
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    qreal y = box.top();
    for (const QString &line : callSheetRowTitleLines(title, box.width())) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignAbsolute | Qt::TextSingleLine, line);
        y += lineHeight(font);
    }
}

} // namespace

QFont callSheetRowTitleFont()
{
    return titleFont();
}

QStringList callSheetRowTitleLines(const QString &title, qreal width)
{
    return twoLinesWithin(title, titleFont(), width);
}

// Paints one sheet's plate: shadow, fill and state-tinted outline, then its texts.
class CallSheetRowDelegate final : public QStyledItemDelegate
{
public:
    CallSheetRowDelegate(CallSheetListModel &model, PaintedRowList &list)
        : QStyledItemDelegate(&list)
        , m_model(model)
        , m_list(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // value() gives empty texts for a row outside the list, which measures as a plate without
        // notes. The width is left at 0: paint takes its width from the rectangle the view hands
        // it.
        const int notes = int(m_model.m_texts.value(index.row()).notes.size());
        return {0, int(std::ceil(plateHeight(notes) + 2 * kOuterY))};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (row < 0 || row >= m_model.m_texts.size())
            return;
        const CallSheetRowTexts &texts = m_model.m_texts.at(row);
        const QRectF plate = QRectF(option.rect).adjusted(kOuterX, kOuterY, -kOuterX, -kOuterY);
        const bool selected = m_model.isSelected(row);
        const bool hovered = m_list.hoveredRow() == row || m_list.pressedRow() == row;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        paintTactilePlateShadow(*painter, plate, kRadius);
        QPainterPath shape;
        shape.addRoundedRect(plate, kRadius, kRadius);
        painter->fillPath(shape, palette::surfaceRaised());
        // The wash goes over the raised fill, and selection wins over hover; the outline below
        // takes both into account.
        if (selected)
            painter->fillPath(shape, palette::selectionFill());
        else if (hovered)
            painter->fillPath(shape, palette::hoverWash());
        painter->setPen(QPen(tactilePlateOutline(tintOf(texts.state).current(), hovered ? 1 : 0, selected ? 1 : 0), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(shape);

        const QRectF inner = plate.adjusted(kInnerX, kInnerY, -kInnerX, -kInnerY);
        qreal y = inner.top();
        // The badge: the state's word in its tone on a 12 % capsule.
        const QFont badgeFont = withTracking(monoFont(9, FontWeight::Bold), 0.1);
        const QString badge = CallSheetStateBadge::stateText(texts.state);
        const QFontMetricsF badgeMetrics(badgeFont);
        // The badge is measured before the kicker because the kicker ends 8 short of it. It is 12
        // wider than its word, 6 on each side, and reaches 2 above and 2 below the kicker's line.
        const QRectF badgeBox(inner.right() - badgeMetrics.horizontalAdvance(badge) - 12, y - 2,
                              badgeMetrics.horizontalAdvance(badge) + 12, lineHeight(kickerFont()) + 4);
        const QColor tone = tintOf(texts.state).current();
        QColor wash = tone;
        wash.setAlphaF(0.12);
        painter->setPen(Qt::NoPen);
        painter->setBrush(wash);
        painter->drawRoundedRect(badgeBox, badgeBox.height() / 2, badgeBox.height() / 2);
        painter->setFont(badgeFont);
        painter->setPen(tone);
        painter->drawText(badgeBox, Qt::AlignCenter | Qt::TextSingleLine, badge);

        painter->setFont(kickerFont());
        painter->setPen(kc::textMuted().current());
        const QRectF kickerBox(inner.left(), y, badgeBox.left() - 8 - inner.left(), lineHeight(kickerFont()));
        painter->drawText(kickerBox, Qt::AlignLeft | Qt::TextSingleLine,
                          QFontMetricsF(kickerFont()).elidedText(texts.kicker, Qt::ElideRight, kickerBox.width()));
        y += lineHeight(kickerFont()) + 6;

        painter->setPen(kc::textPrimary().current());
        paintTitle(*painter, QRectF(inner.left(), y, inner.width(), 2 * lineHeight(titleFont())), texts.title);
        y += 2 * lineHeight(titleFont()) + 6;

        painter->setFont(factFont());
        painter->setPen(kc::textMuted().current());
        const QFontMetricsF facts(factFont());
        // The crew count takes what it needs up to half the width, and the day gets the rest less
        // a gap of 8: of 300, a count 80 wide leaves the day 212. Whichever does not fit is
        // elided.
        const qreal crewWidth = std::min(facts.horizontalAdvance(texts.crew), inner.width() / 2);
        const QRectF dayBox(inner.left(), y, inner.width() - crewWidth - 8, lineHeight(factFont()));
        painter->drawText(dayBox, Qt::AlignLeft | Qt::TextSingleLine,
                          facts.elidedText(texts.day, Qt::ElideRight, dayBox.width()));
        painter->drawText(QRectF(inner.right() - crewWidth, y, crewWidth, lineHeight(factFont())),
                          Qt::AlignRight | Qt::TextSingleLine, facts.elidedText(texts.crew, Qt::ElideRight, crewWidth));
        y += lineHeight(factFont()) + 4;

        painter->setPen(kc::amber().current());
        for (const QString &note : texts.notes) {
            painter->drawText(QRectF(inner.left(), y, inner.width(), lineHeight(factFont())),
                              Qt::AlignLeft | Qt::TextSingleLine, facts.elidedText(note, Qt::ElideRight, inner.width()));
            y += lineHeight(factFont()) + 2;
        }
        painter->restore();
    }

private:
    CallSheetListModel &m_model;
    PaintedRowList &m_list;
};

CallSheetListModel::CallSheetListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CallSheetListModel::setSheets(const QList<CallSheetRead> &sheets)
{
    // Most changes of the store (a selection, a flag) leave the sheets as they were.
    if (sheets == m_sheets)
        return;
    // The same ids at the same places mean that m_index stays right and the view can keep its
    // rows; a sheet added, gone or moved takes the full reset below.
    bool sameRows = sheets.size() == m_sheets.size();
    for (qsizetype i = 0; sameRows && i < sheets.size(); ++i)
        sameRows = sheets.at(i).id == m_sheets.at(i).id;
    QList<CallSheetRowTexts> texts;
    texts.reserve(sheets.size());
    for (const CallSheetRead &sheet : sheets)
        texts.append(callSheetRowTexts(sheet));
    if (sameRows) {
        // The same sheets in the same order: their texts change in place.
        bool notesMoved = false;
        // Of the texts, the number of notes alone decides a plate's height, so a changed wording
        // needs a repaint and a changed count a new layout.
        for (qsizetype i = 0; i < texts.size(); ++i)
            notesMoved = notesMoved || texts.at(i).notes.size() != m_texts.at(i).notes.size();
        m_sheets = sheets;
        m_texts = std::move(texts);
        if (!m_sheets.isEmpty())
            emit dataChanged(index(0), index(int(m_sheets.size()) - 1));
        if (notesMoved)
            emit layoutChanged();
        return;
    }
    // Sheets, texts and index are swapped between the two reset calls, so the view does not meet
    // lists of different lengths. The selection is kept as an id and outlives the reset.
    beginResetModel();
    m_sheets = sheets;
    m_texts = std::move(texts);
    m_index.clear();
    for (qsizetype i = 0; i < m_sheets.size(); ++i)
        m_index.insert(m_sheets.at(i).id, int(i));
    endResetModel();
}

std::optional<int> CallSheetListModel::rowOf(const QUuid &id) const
{
    const auto found = m_index.constFind(id);
    if (found == m_index.constEnd())
        return std::nullopt;
    return *found;
}

int CallSheetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sheets.size());
}

QVariant CallSheetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sheets.size())
        return {};
    const CallSheetRead &sheet = m_sheets.at(index.row());
    if (role == kTableRowIdRole)
        return uuidText(sheet.id);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return sheet.productionTitle.value_or(QString());
    return {};
}

bool CallSheetListModel::isSelected(int row) const
{
    // Compared by id, so the mark follows its sheet when rows move. A selected sheet that is not
    // listed marks no row.
    return m_selected && row >= 0 && row < m_sheets.size() && m_sheets.at(row).id == *m_selected;
}

CallSheetListView::CallSheetListView(CallSheetState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_model(new CallSheetListModel(this))
    , m_rows(new PaintedRowList(this))
    , m_scrollMotion(new OrvoTransition(0, this))
{
    setObjectName(QStringLiteral("CallSheetListView"));
    m_rows->setAccessibleName(QStringLiteral("Call sheets"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Plates differ in height with their notes, so one row's size cannot stand for the others.
    m_rows->setUniformItemSizes(false);
    m_rows->setSpacing(0);
    // A bar that is always there keeps the viewport's width, and with it the line breaks, the same
    // whether or not the list overflows.
    m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rows->setItemDelegate(new CallSheetRowDelegate(*m_model, *m_rows));
    m_rows->setModel(m_model);
    m_rows->viewport()->setContentsMargins(0, 5, 0, 5);
    column->addWidget(m_rows);
    connect(m_rows, &PaintedRowList::rowClicked, this, [this](int row) {
        if (row >= 0 && row < m_model->sheets().size())
            selectSheet(m_model->sheets().at(row).id);
    });
    connect(m_rows, &PaintedRowList::moveRequested, this, &CallSheetListView::moveSelection);
    connect(m_scrollMotion, &OrvoTransition::valueChanged, this,
            [this](qreal value) { m_rows->verticalScrollBar()->setValue(qRound(value)); });
    // The signal reports later changes; the call after it fills the list with what the store
    // already holds.
    connect(&m_state, &CallSheetState::changed, this, &CallSheetListView::refresh);
    refresh();
}

void CallSheetListView::refresh()
{
    m_model->setSheets(m_state.filteredSheets());
    const std::optional<QUuid> selected = m_state.selectedCallSheetId;
    m_model->setSelected(selected);
    // setSelected emits nothing, so the repaint is asked for here.
    m_rows->viewport()->update();
    // m_shown is false on the first call, so opening the list with a selection does not scroll it.
    const bool moved = m_shown && selected != m_shownSelection;
    m_shown = true;
    m_shownSelection = selected;
    // A new selection, made here or anywhere else, eases to the middle.
    if (moved && selected) {
        if (const std::optional<int> row = m_model->rowOf(*selected)) {
            QScrollBar *bar = m_rows->verticalScrollBar();
            const QRect shown = m_rows->visualRect(m_model->index(*row));
            // visualRect counts from the top of the viewport, so the bar's value is added to get
            // the place in the whole list. With the bar at 200, a row centred at 350 in a viewport
            // 400 high gives 200 + 350 - 200 = 350; rows near the ends are held to the bar's
            // range.
            const int target = std::clamp(bar->value() + shown.center().y() - m_rows->viewport()->height() / 2,
                                          bar->minimum(), bar->maximum());
            // The easing starts from where the bar stands now, as it may have been scrolled by
            // hand since the last one.
            m_scrollMotion->jumpTo(bar->value());
            m_scrollMotion->animateTo(target, 150, QEasingCurve::OutCubic);
        }
    }
}

void CallSheetListView::moveSelection(int step)
{
    const QList<CallSheetRead> &sheets = m_model->sheets();
    if (sheets.isEmpty())
        return;
    const std::optional<int> current =
        m_state.selectedCallSheetId ? m_model->rowOf(*m_state.selectedCallSheetId) : std::nullopt;
    // A selection elsewhere (none, or in another segment) starts at the first row.
    const std::optional<int> next = current ? neighbourRow(int(sheets.size()), current, step) : std::optional<int>(0);
    // neighbourRow may give no row, and then the selection stays where it is.
    if (next)
        selectSheet(sheets.at(*next).id);
}

void CallSheetListView::selectSheet(const QUuid &id)
{
    m_state.select(id, CallSheetState::Selected::chosen);
}

} // namespace orvo
