/*
 * Measures, places and paints a column of cards inside one widget. Texts, buttons and cards sit in
 * flat lists, and rows point into them by index, so the lists are emptied and filled again
 * together. A layout pass at a given width writes a rectangle into each card, line and button, and
 * painting and the rectangle getters read those back. Because asking for a height at another width
 * overwrites the same rectangles, whatever reads them calls ensureArranged first. Hidden real
 * controls and per-font caches supply the sizes.
 */
#include "publishing/shoots/views/SharedShootCards.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/PaintedItemsAccessible.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QToolTip>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvo {

// Declared outside the unnamed namespace so that it names a function with external linkage, not
// one local to this file.
void installShootCardsAccessibility();

namespace {

// Added to the style's own layout margins on each side of a card, so the real inset is larger than
// 18 wherever the style has a margin.
constexpr int kCardPadding = 18;
constexpr int kCardRadius = 12;
constexpr int kCardSpacing = 16;
constexpr int kTitleSpacing = 5;
constexpr int kRowSpacing = 8;
constexpr int kIconButton = 24;
// A line with a symbol gives up kSymbol + kSymbolGap = 18 pixels of text width. arrange and
// paintEvent both count on that sum.
constexpr int kSymbol = 12;
constexpr int kSymbolGap = 6;
constexpr int kChevron = 10;
// The compact buttons' chrome (DeskButtonChrome): radius, disabled and pressed opacity.
constexpr qreal kChromeRadius = 6;
constexpr qreal kDisabledOpacity = 0.45;
constexpr qreal kPressedOpacity = 0.92;

// Vertical centring matters in strips, where each text's rectangle is as high as the whole row.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

} // namespace

// The hidden measuring children must exist before anything asks for a size, since textSize and
// targetSize use them without a null check.
SharedShootCards::SharedShootCards(const SharedShootWorkspace &workspace, bool canEdit, std::optional<QString> refusal,
                                   QIcon removeIcon, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_canEdit(canEdit), m_refusal(std::move(refusal)),
      m_removeIcon(std::move(removeIcon))
{
    installShootCardsAccessibility();
    setObjectName(QStringLiteral("shootCards"));
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // sizePolicy() returns a copy, so the height-for-width flag takes effect only once the changed
    // copy is set back.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_editMeasure = new QToolButton(this);
    m_editMeasure->setText(QStringLiteral("[ EDIT ]"));
    m_editMeasure->setFont(monoFont(10, FontWeight::Bold));
    m_editMeasure->setAutoRaise(true);
    // Hidden explicitly, as the other measuring children are: a child that was not hidden would
    // appear together with its parent.
    m_editMeasure->hide();
    // Used only for the style's icon size; the removal button's outer size is the fixed
    // kIconButton square.
    m_iconMeasure = new QToolButton(this);
    m_iconMeasure->setAutoRaise(true);
    m_iconMeasure->hide();
    m_compactMeasure = new OrvoCompactButton(QString(), OrvoCompactButton::Kind::secondary, this);
    m_compactMeasure->hide();
    m_textMeasure = new QLabel(this);
    // Plain text keeps the measure in step with paintEvent, which draws markup characters
    // literally.
    m_textMeasure->setTextFormat(Qt::PlainText);
    m_textMeasure->setWordWrap(true);
    m_textMeasure->hide();
    repaintOnThemeChange(this);
    build(canEdit);
}

void SharedShootCards::setWorkspace(const SharedShootWorkspace &workspace, bool canEdit,
                                    const std::optional<QString> &refusal)
{
    // Returning here also keeps the hover, a press in progress and the measured heights, all of
    // which rebuild drops.
    if (workspace == m_workspace && canEdit == m_canEdit && refusal == m_refusal)
        return;
    m_workspace = workspace;
    m_canEdit = canEdit;
    m_refusal = refusal;
    rebuild();
}

void SharedShootCards::rebuild()
{
    // The key is taken before the lists are cleared, because m_focus is a position that means
    // nothing in the new list.
    const QString focused = m_focus >= 0 && m_focus < m_targets.size() ? targetKey(m_focus) : QString();
    // The list holds guarded pointers that own nothing, so clearing it would leave the old labels
    // on screen as children. Lines whose label was not made hold null, which delete accepts.
    for (const QPointer<QLabel> &label : std::as_const(m_labels))
        delete label.data();
    m_cards.clear();
    m_lines.clear();
    m_targets.clear();
    m_labels.clear();
    m_dividers.clear();
    // Both are positions in the old target list; kept, they could mark an unrelated button as
    // hovered or pressed.
    m_hovered.reset();
    m_pressed.reset();
    build(m_canEdit);
    m_focus = -1;
    for (int n = 0; !focused.isEmpty() && n < m_targets.size(); ++n)
        if (targetKey(n) == focused)
            m_focus = n;
    // The button that had the keyboard is gone while the widget still has the focus, so the focus
    // goes to the target stepFocus picks going forward from no position, or to none (-1).
    if (m_focus < 0 && hasFocus())
        m_focus = stepFocus(std::nullopt, true).value_or(-1);
    // No widget is -1 wide, so the next ensureArranged must lay out again and move the labels. The
    // text caches stay, as they depend on font and text and not on the workspace.
    m_heights.clear();
    m_arrangedWidth = -1;
    m_labelsWidth = -1;
    updateGeometry();
    update();
}

// Needs a finished layout, since the new label takes the line's current rectangle. Later width
// changes reach it through ensureArranged. The index must be valid in both m_lines and m_labels,
// which run in parallel.
QLabel *SharedShootCards::labelFor(int index)
{
    if (QLabel *made = m_labels.at(index))
        return made;
    const Line &line = m_lines.at(index);
    QLabel *label = themedLabel(line.text, line.font, line.color, this);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setGeometry(line.rect);
    // A child added to a parent that is already visible stays hidden until it is shown.
    label->show();
    m_labels[index] = label;
    // paintEvent leaves out lines that have a label, so this repaint removes the painted copy from
    // beneath it.
    update(line.rect);
    return label;
}

int SharedShootCards::advanceOf(const QString &text, const QFont &font) const
{
    // Cards repeat their captions, names and roles: each is shaped once per font.
    QHash<QString, int> &advances = m_advances[font];
    if (const auto known = advances.constFind(text); known != advances.cend())
        return *known;
    // Rounded up: a text drawn in its exact whole-pixel width may wrap.
    return *advances.insert(text, int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))));
}

// Measures the same one-line text with and without mouse selection and keeps the difference: if
// the selectable label is 19 high and the plain one 17, the extra is 2. The width of 65536 pixels
// rules out wrapping.
int SharedShootCards::selectableExtra(const QFont &font) const
{
    if (const auto known = m_selectableExtra.constFind(font); known != m_selectableExtra.cend())
        return *known;
    QLabel measure;
    measure.setTextFormat(Qt::PlainText);
    measure.setWordWrap(true);
    measure.setFont(font);
    // The label has no parent to take a style from, so it is given this widget's, or its height
    // could differ from that of the labels shown.
    measure.setStyle(style());
    measure.setTextInteractionFlags(Qt::TextSelectableByMouse);
    measure.setText(QStringLiteral("Xg"));
    const int extra = measure.heightForWidth(1 << 16) - textSize(measure.text(), font, 1 << 16).height();
    m_selectableExtra.insert(font, extra);
    return extra;
}

// The size a plain wrapped label of `font` takes at most `width` wide: one
// line when it fits (the common case, its height measured once per font),
// else as the label wraps it.
QSize SharedShootCards::textSize(const QString &text, const QFont &font, int width) const
{
    // With a width of 300, a text 120 wide gives 120 by one line's height, while one 400 wide
    // gives 300 by its wrapped height. The width returned is thus the text's own only when it
    // fits.
    const int advance = advanceOf(text, font);
    if (advance <= width) {
        auto known = m_lineHeights.constFind(font);
        if (known == m_lineHeights.cend()) {
            m_textMeasure->setFont(font);
            m_textMeasure->setText(QStringLiteral("Xg"));
            known = m_lineHeights.insert(font, m_textMeasure->heightForWidth(1 << 16));
        }
        return {advance, *known};
    }
    // The measuring label keeps the font and text of its last use, so both have to be right before
    // it is asked; an equal font is not set again.
    if (m_textMeasure->font() != font)
        m_textMeasure->setFont(font);
    m_textMeasure->setText(text);
    return {width, m_textMeasure->heightForWidth(std::max(width, 1))};
}

QRect SharedShootCards::cardRect(int card) const
{
    // The getter is const but may have to lay out first: the stored rectangles can belong to
    // another width that heightForWidth was asked about.
    const_cast<SharedShootCards *>(this)->ensureArranged();
    return m_cards.at(card).rect;
}

QStringList SharedShootCards::texts() const
{
    QStringList out;
    out.reserve(m_lines.size());
    for (const Line &line : m_lines)
        out.append(line.text);
    return out;
}

// The results are positions in m_targets, ascending, as targetRect takes them. A rebuild makes
// them stale.
QList<int> SharedShootCards::targetsOf(Kind kind) const
{
    QList<int> out;
    for (int n = 0; n < m_targets.size(); ++n)
        if (m_targets.at(n).kind == kind)
            out.append(n);
    return out;
}

QRect SharedShootCards::targetRect(int target) const
{
    const_cast<SharedShootCards *>(this)->ensureArranged();
    return m_targets.at(target).rect;
}

QSize SharedShootCards::targetSize(const Target &target) const
{
    switch (target.kind) {
    case Kind::edit:
        // Measured from the fixed caption set in the constructor, not from the target's own text.
        return m_editMeasure->sizeHint();
    case Kind::removePerson:
        return {kIconButton, kIconButton};
    case Kind::addPerson:
    case Kind::reconcile:
        // One hidden button measures all compact captions, so the caption is set anew before each
        // measurement.
        m_compactMeasure->setText(target.text);
        return m_compactMeasure->sizeHint();
    case Kind::history:
        // The disclosure: a chevron, then its title.
        return textSize(target.text, interFont(12), 1 << 16) + QSize(kChevron + kRowSpacing, 4);
    }
    return {};
}

// Walks down the cards with y as the running top edge and returns the total height, 0 without
// cards. With a style margin of 9, a width of 560 gives left and right insets of 27 and an inner
// width of 506. The rectangles stay laid out for this width until the next call, even if the
// widget has another.
int SharedShootCards::arrange(int width)
{
    // The card's own padding and its column's margins, as a laid-out card had them.
    const QStyle *shown = style();
    const int left = kCardPadding + shown->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int right = kCardPadding + shown->pixelMetric(QStyle::PM_LayoutRightMargin);
    const int top = kCardPadding + shown->pixelMetric(QStyle::PM_LayoutTopMargin);
    const int bottom = kCardPadding + shown->pixelMetric(QStyle::PM_LayoutBottomMargin);
    const int inner = std::max(width - left - right, 1);
    QHash<int, QSize> sizes; // a compact caption measured once per layout
    const auto sizeOf = [&](int target) {
        const Target &t = m_targets.at(target);
        // Sizes are kept by kind, so the first target of a kind measured in this pass sets the
        // size for the others of that kind, whatever their captions.
        const int key = t.kind == Kind::addPerson || t.kind == Kind::reconcile ? int(t.kind) : int(t.kind) + 16;
        auto found = sizes.constFind(key);
        if (found == sizes.cend())
            found = sizes.insert(key, targetSize(t));
        return *found;
    };
    m_dividers.clear();
    int y = 0;
    for (int c = 0; c < m_cards.size(); ++c) {
        Card &card = m_cards[c];
        // Space goes only between cards, not above the first or below the last.
        if (c > 0)
            y += kCardSpacing;
        const int cardTop = y;
        y += top;
        for (const Row &row : std::as_const(card.rows)) {
            y += row.gap;
            const int x = left;
            switch (row.shape) {
            case Row::Shape::divider:
                m_dividers.append(QRect(x, y, inner, 1));
                y += 1;
                break;
            case Row::Shape::line: {
                Line &line = m_lines[row.lines.first()];
                // A selectable label lays its text out as a document, a little
                // taller; a symbol takes its place before the text.
                const int indent = line.symbol.isNull() ? 0 : kSymbol + kSymbolGap;
                // The indent narrows only the measured text; the rectangle keeps the full inner
                // width and paintEvent shifts the text by the same amount. If the two differed,
                // the text could wrap to more lines than the height allows.
                const int height = textSize(line.text, line.font, std::max(inner - indent, 1)).height()
                                   + (line.selectable ? selectableExtra(line.font) : 0);
                line.rect = QRect(x, y, inner, height);
                y += height;
                break;
            }
            case Row::Shape::title: {
                const QSize button = sizeOf(row.target);
                // The button is placed at the top right and the two texts share what is left: with
                // 506 inside and a button 60 wide, 506 - 8 - 60 = 438. Such a row needs two lines
                // and a valid target, as neither is checked here.
                const int textWidth = std::max(inner - kRowSpacing - button.width(), 1);
                Line &title = m_lines[row.lines.at(0)];
                Line &organiser = m_lines[row.lines.at(1)];
                const int titleHeight = textSize(title.text, title.font, textWidth).height();
                const int organiserHeight = textSize(organiser.text, organiser.font, textWidth).height();
                title.rect = QRect(x, y, textWidth, titleHeight);
                organiser.rect = QRect(x, y + titleHeight + kTitleSpacing, textWidth, organiserHeight);
                m_targets[row.target].rect = QRect(QPoint(x + inner - button.width(), y), button);
                y += std::max(titleHeight + kTitleSpacing + organiserHeight, button.height());
                break;
            }
            case Row::Shape::strip: {
                // Texts side by side at their width, the button at the far end,
                // all centred on the row; the first text wraps when space runs out.
                const QSize button = row.target >= 0 ? sizeOf(row.target) : QSize();
                const int available = inner - (row.target >= 0 ? button.width() + kRowSpacing : 0);
                QList<QSize> cells;
                int natural = 0;
                for (int index : row.lines) {
                    const Line &line = m_lines.at(index);
                    // Heights stay 0 in this pass, because they depend on the widths, which are
                    // settled only after the shortfall is known.
                    cells.append(QSize(advanceOf(line.text, line.font), 0));
                    natural += cells.last().width();
                }
                natural += kRowSpacing * int(row.lines.size() - 1);
                // The first text alone gives up the missing space. With 300 available, texts of
                // 250 and 60 and a gap of 8 need 318, so the first shrinks to 232 and wraps.
                if (natural > available)
                    cells.first().setWidth(std::max(cells.first().width() - (natural - available), 1));
                // Without a button this starts at -1, the height of a default QSize, and the
                // texts' heights take over below.
                int height = button.height();
                for (int n = 0; n < row.lines.size(); ++n) {
                    const Line &line = m_lines.at(row.lines.at(n));
                    cells[n].setHeight(textSize(line.text, line.font, cells.at(n).width()).height());
                    height = std::max(height, cells.at(n).height());
                }
                int at = x;
                for (int n = 0; n < row.lines.size(); ++n) {
                    // Every text gets the full row height and kTextFlags centres it there; the
                    // button is centred by its own offset, 3 pixels down for a height of 24 in a
                    // row of 30.
                    m_lines[row.lines.at(n)].rect = QRect(at, y, cells.at(n).width(), height);
                    at += cells.at(n).width() + kRowSpacing;
                }
                if (row.target >= 0)
                    m_targets[row.target].rect =
                        QRect(QPoint(x + inner - button.width(), y + (height - button.height()) / 2), button);
                y += height;
                break;
            }
            case Row::Shape::button: {
                const QSize button = sizeOf(row.target);
                m_targets[row.target].rect = QRect(QPoint(x, y), button);
                y += button.height();
                break;
            }
            }
        }
        y += bottom;
        card.rect = QRect(0, cardTop, width, y - cardTop);
    }
    m_arrangedWidth = width;
    m_arrangedHeight = y;
    return y;
}

// Rectangles and labels are tracked by separate widths because heightForWidth can lay out at the
// current width without moving any label. After a layout at some other width, the rectangles are
// restored here while labels already placed for this width stay put.
void SharedShootCards::ensureArranged()
{
    if (m_arrangedWidth != width())
        arrange(width());
    if (m_labelsWidth == width())
        return;
    m_labelsWidth = width();
    for (int n = 0; n < m_labels.size(); ++n)
        if (QLabel *label = m_labels.at(n))
            label->setGeometry(m_lines.at(n).rect);
}

// Laying out at the asked width leaves the rectangles set for it, which ensureArranged later
// corrects. Results are kept until rebuild clears them.
int SharedShootCards::heightForWidth(int width) const
{
    // A layout asks at several widths; each is measured once.
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    auto *self = const_cast<SharedShootCards *>(this);
    const int height = self->arrange(width);
    self->m_heights.insert(width, height);
    return height;
}

QSize SharedShootCards::sizeHint() const
{
    const int width = 560;
    return {width, heightForWidth(width)};
}

QSize SharedShootCards::minimumSizeHint() const
{
    // As wrapped labels were: no shorter than the cards at the width they have
    // (a window sized by its minimum shows them whole).
    return {0, heightForWidth(testAttribute(Qt::WA_Resized) ? width() : sizeHint().width())};
}

void SharedShootCards::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ensureArranged();
    // The minimum height follows from the width, so the parent layout has to ask again. A change
    // of height alone leaves that minimum as it was.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

void SharedShootCards::paintEvent(QPaintEvent *event)
{
    // Must come before any rectangle is read, since a size query since the last paint may have
    // left them set for another width.
    ensureArranged();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    const QColor fill = palette::entry(palette::Name::surfaceRaised).current();
    const QColor rule = palette::entry(palette::Name::rule).current();
    for (const Card &card : std::as_const(m_cards)) {
        if (!card.rect.intersects(dirty))
            continue;
        painter.setBrush(fill);
        painter.setPen(QPen(rule, 1));
        // The half-pixel inset puts the one-pixel border on pixel centres, so it stays sharp and
        // inside the card.
        painter.drawRoundedRect(QRectF(card.rect).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect &divider : std::as_const(m_dividers))
        if (divider.intersects(dirty))
            painter.fillRect(divider, rule);
    // Plain text, never markup: "&" shows as typed (no mnemonic flag).
    std::optional<QRgb> pen;
    for (int n = 0; n < m_lines.size(); ++n) {
        const Line &line = m_lines.at(n);
        if (!line.rect.intersects(dirty) || m_labels.at(n))
            continue;
        const QColor color = line.color.current();
        // The pen is empty at first, so the first line drawn replaces the border pen left by the
        // cards; after that it is set only when the colour changes.
        if (pen != color.rgba()) {
            painter.setPen(color);
            pen = color.rgba();
        }
        painter.setFont(line.font);
        QRect text = line.rect;
        if (!line.symbol.isNull()) {
            // Centred on the first line of text, not on the whole rectangle, so it stays beside
            // the first line when the text wraps. A font height of 18 puts it 3 pixels below the
            // top.
            const QRect mark(text.left(), text.top() + (QFontMetrics(line.font).height() - kSymbol) / 2, kSymbol, kSymbol);
            line.symbol.paint(&painter, mark);
            text.setLeft(text.left() + kSymbol + kSymbolGap);
        }
        painter.drawText(text, kTextFlags, line.text);
    }
    for (int n = 0; n < m_targets.size(); ++n)
        if (m_targets.at(n).rect.adjusted(-8, -8, 8, 8).intersects(dirty))
            paintTarget(painter, n);
}

void SharedShootCards::paintTarget(QPainter &painter, int index) const
{
    const Target &target = m_targets.at(index);
    const bool hovered = target.enabled && m_hovered == index;
    // A pressed button looks pressed only while the pointer is over it. An empty optional equals
    // no index, so nothing is marked when there is no hover or press.
    const bool pressed = target.enabled && m_pressed == index && hovered;
    const bool focused = target.enabled && hasFocus() && m_focus == index;
    if (target.kind == Kind::edit || target.kind == Kind::removePerson) {
        // Drawn by the style as the auto-raised tool buttons they stand for.
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.rect = target.rect;
        // initFrom describes the whole widget, whose focus, hover and enabled state would
        // otherwise show on each of these buttons. They are cleared and then set for this target
        // alone.
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Enabled);
        option.state |= QStyle::State_AutoRaise;
        if (target.enabled)
            option.state |= QStyle::State_Enabled;
        else
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        if (hovered)
            option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
        if (pressed)
            option.state |= QStyle::State_Sunken;
        if (focused) {
            option.state |= QStyle::State_HasFocus;
            if (m_keyboardFocus)
                option.state |= QStyle::State_KeyboardFocusChange;
        }
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = hovered ? QStyle::SC_ToolButton : QStyle::SC_None;
        option.arrowType = Qt::NoArrow;
        if (target.kind == Kind::edit) {
            option.text = target.text;
            // The font the size was measured with, so the caption fits its rectangle.
            option.font = m_editMeasure->font();
            option.toolButtonStyle = Qt::ToolButtonTextOnly;
        } else {
            option.icon = m_removeIcon;
            option.iconSize = m_iconMeasure->iconSize();
            option.toolButtonStyle = Qt::ToolButtonIconOnly;
        }
        painter.save();
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
        painter.restore();
        return;
    }
    if (target.kind == Kind::history) {
        // A disclosure: the chevron turns down when open; no chrome.
        const bool open = m_historyOpen.contains(m_workspace.shoots.at(target.shoot).id);
        const QColor ink = palette::entry(palette::Name::textSecondary).current();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF mid(target.rect.left() + kChevron / 2.0, target.rect.center().y() + 0.5);
        QPainterPath chevron;
        if (open) {
            chevron.moveTo(mid + QPointF(-3.5, -1.75));
            chevron.lineTo(mid + QPointF(0, 1.75));
            chevron.lineTo(mid + QPointF(3.5, -1.75));
        } else {
            chevron.moveTo(mid + QPointF(-1.75, -3.5));
            chevron.lineTo(mid + QPointF(1.75, 0));
            chevron.lineTo(mid + QPointF(-1.75, 3.5));
        }
        painter.setPen(QPen(hovered ? palette::entry(palette::Name::textPrimary).current() : ink, 1.4, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
        painter.setFont(interFont(12));
        // The same 18 pixels, chevron plus gap, that targetSize added to the title's width.
        painter.drawText(target.rect.adjusted(kChevron + kRowSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         target.text);
        if (focused && m_keyboardFocus) {
            painter.setPen(QPen(palette::focusRing(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(continuousRoundedRect(QRectF(target.rect).adjusted(-4, -2, 4, 2), 6));
        }
        painter.restore();
        return;
    }
    // The compact secondary button's chrome.
    const DeskButtonChrome::Look look = OrvoCompactButton::compactLook(OrvoCompactButton::Kind::secondary);
    const QRectF bounds(target.rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(!target.enabled ? kDisabledOpacity : (pressed ? kPressedOpacity : 1.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hovered ? look.hoverFill.current() : look.fill.current());
    // The fill is inset by a full pixel and the border by half of one, each with its radius
    // reduced to match, so the fill does not show outside the border.
    painter.drawPath(continuousRoundedRect(bounds.adjusted(1, 1, -1, -1), kChromeRadius - 1));
    painter.setPen(QPen(hovered ? look.hoverBorder.current() : look.border.current(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kChromeRadius - 0.5));
    painter.setPen(look.label.current());
    painter.setFont(m_compactMeasure->font());
    // Here an ampersand marks a mnemonic, as in a real button's caption, unlike in the cards'
    // lines, where it is drawn as typed.
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextShowMnemonic, target.text);
    if (focused && m_keyboardFocus) {
        painter.setOpacity(pressed ? kPressedOpacity : 1.0);
        // Two strokes of 2 pixels: the canvas colour covers 2 to 4 pixels outside the button and
        // the focus colour 4 to 6, which leaves a gap between button and ring.
        painter.setPen(QPen(palette::canvas(), 2));
        painter.drawPath(continuousRoundedRect(bounds.adjusted(-3, -3, 3, 3), 8));
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.drawPath(continuousRoundedRect(bounds.adjusted(-5, -5, 5, 5), 10));
    }
    painter.restore();
}

} // namespace orvo
