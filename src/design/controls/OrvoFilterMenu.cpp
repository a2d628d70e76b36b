#include "design/controls/OrvoFilterMenu.h"

#include "design/kit/ActionText.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr qreal chipHeight = 24;
constexpr qreal menuPadX = 8;
constexpr qreal gap = 4;
constexpr qreal menuSymbolSize = 10;
constexpr qreal chevronWidth = 7;
constexpr qreal menuLeastLabel = 96;

} // namespace

OrvoFilterMenu::OrvoFilterMenu(QWidget *parent)
    : QAbstractButton(parent)
    , m_menu(new QMenu(this))
{
    setFocusPolicy(Qt::TabFocus);
    // Given less than its whole label (a long value beside others), it cuts
    // the label with "…" rather than widen its row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFont(labelFont());
    connect(this, &QAbstractButton::clicked, this, &OrvoFilterMenu::showMenu);
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) { emit choiceTriggered(action->data()); });
    repaintOnThemeChange(this);
}

OrvoFilterMenu::~OrvoFilterMenu() = default;

QFont OrvoFilterMenu::labelFont() const
{
    return withTracking(monoFont(9, FontWeight::Bold), 0.5);
}

void OrvoFilterMenu::setValue(const QString &value)
{
    m_value = value;
    setAccessibleDescription(value);
    updateGeometry();
    update();
}

void OrvoFilterMenu::setSymbol(const QIcon &symbol)
{
    setIcon(symbol);
    updateGeometry();
    update();
}

void OrvoFilterMenu::setActive(bool active)
{
    m_active = active;
    update();
}

void OrvoFilterMenu::setAccessibilityTitle(const QString &title)
{
    setAccessibleName(title);
}

void OrvoFilterMenu::setMaximumLabelWidth(std::optional<qreal> width)
{
    m_maximumLabelWidth = width;
    updateGeometry();
    update();
}

qreal OrvoFilterMenu::chromeWidth() const
{
    return menuPadX + gap + chevronWidth + menuPadX + (icon().isNull() ? 0 : menuSymbolSize + gap);
}

qreal OrvoFilterMenu::labelRoom() const
{
    // Not shown yet, its width is not the one its row will give it.
    const qreal natural = QFontMetricsF(font()).horizontalAdvance(m_value.toUpper());
    const qreal given = isVisible() ? width() - chromeWidth() : natural;
    const qreal room = m_maximumLabelWidth ? std::min(*m_maximumLabelWidth, given) : given;
    return std::max<qreal>(0, room);
}

QString OrvoFilterMenu::shownText() const
{
    const QString upper = m_value.toUpper();
    const QFontMetricsF metrics(font());
    // Whole while it fits (widths round up), else cut to the room it has.
    const qreal room = labelRoom();
    if (metrics.horizontalAdvance(upper) <= room + 1)
        return upper;
    return metrics.elidedText(upper, Qt::ElideRight, room);
}

qreal OrvoFilterMenu::labelWidth() const
{
    const qreal natural = QFontMetricsF(font()).horizontalAdvance(m_value.toUpper());
    return m_maximumLabelWidth ? std::min(natural, *m_maximumLabelWidth) : natural;
}

QAction *OrvoFilterMenu::addChoice(const QString &title, const QVariant &data)
{
    QAction *action = m_menu->addAction(plainActionText(title));
    action->setData(data);
    return action;
}

void OrvoFilterMenu::setChoices(Choices choices)
{
    if (m_choices == choices)
        return;
    m_menu->clear();
    for (const auto &[title, data] : std::as_const(choices))
        addChoice(title, data);
    m_choices = std::move(choices);
}

void OrvoFilterMenu::showMenu()
{
    m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

QSize OrvoFilterMenu::sizeHint() const
{
    qreal width = menuPadX + labelWidth() + gap + chevronWidth + menuPadX;
    if (!icon().isNull())
        width += menuSymbolSize + gap;
    return QSize(int(std::ceil(width)), int(chipHeight));
}

QSize OrvoFilterMenu::minimumSizeHint() const
{
    // A short label stays whole and a long one keeps its first words: a row
    // short of room takes the same from each chip, which would cut the short
    // ones to a letter first.
    const qreal label = std::min(labelWidth(), menuLeastLabel);
    return QSize(int(std::ceil(chromeWidth() + label)), int(chipHeight));
}

void OrvoFilterMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintWithOpacity(painter, size(), isEnabled() ? 1.0 : 0.45, [this](QPainter &p) { paintChip(p); });
}

void OrvoFilterMenu::paintChip(QPainter &painter) const
{
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath capsule = capsulePath(r);
    painter.setPen(QPen(atOpacity(secondaryLabelColor(), 0.25), 1));
    painter.setBrush(m_active ? QBrush(palette::surfaceInset()) : QBrush(Qt::NoBrush));
    painter.drawPath(capsule);
    if (hasFocus()) {
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsulePath(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }

    const QColor ink = m_active ? palette::textPrimary() : secondaryLabelColor();
    const qreal midY = r.center().y();
    qreal x = menuPadX;
    if (!icon().isNull()) {
        const QPixmap glyph = tintedPixmap(icon(), QSize(int(menuSymbolSize), int(menuSymbolSize)), ink, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, midY - menuSymbolSize / 2), glyph);
        x += menuSymbolSize + gap;
    }
    const qreal textWidth = std::min(labelWidth(), labelRoom());
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
    // A chip given more width than its label asks ends with its chevron.
    x = std::max(x + textWidth + gap, width() - menuPadX - chevronWidth);

    // The pull-down chevron, small and bold.
    QPainterPath chevron;
    chevron.moveTo(x + 0.5, midY - 1.5);
    chevron.lineTo(x + chevronWidth / 2, midY + 2);
    chevron.lineTo(x + chevronWidth - 0.5, midY - 1.5);
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

} // namespace orvo
