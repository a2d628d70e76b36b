/*
 * Shows the booking routes as a header, a detail line and a button that opens a menu, and flashes
 * the button's border for a chosen route. The selector value holds the routes and the selected key
 * and derives the texts; sync() copies them into the widgets and rebuilds the menu. A pick travels
 * out through m_choose and changes nothing here until setSelection() brings a key back. The flash
 * waits for the first show, then runs again on each change of selection, and a single-shot timer
 * ends it.
 */
#include "publishing/stories/views/EditorialContactSelectorView.h"

#include "design/kit/ActionText.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoIridescentRevealBorderModifier.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace {

// sizeHint() and paintEvent() both use these insets, so a change here moves the painted text and
// the reserved space together.
constexpr int kRouteMenuLeading = 14;
constexpr int kRouteMenuTrailing = 36;
constexpr int kRouteMenuVertical = 13;

DynamicColor routeMenuSurface()
{
    // The opacities are written as fractions and rounded to alpha steps: 0.022 gives 6 and 0.38
    // gives 97 out of 255.
    return dynamicColor(QColor(255, 255, 255, qRound(0.022 * 255)), QColor(255, 255, 255, qRound(0.38 * 255)));
}

} // namespace

EditorialContactRouteMenu::EditorialContactRouteMenu(QWidget *parent) : QAbstractButton(parent), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("routeMenu"));
    setFont(interFont(13));
    setAccessibleName(QStringLiteral("Booking contact"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // popup() returns at once, and the point (0, height()) puts the menu's corner at the button's
    // lower left.
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(mapToGlobal(QPoint(0, height()))); });
}

void EditorialContactRouteMenu::setChoice(const QString &text, bool chosen)
{
    setText(text);
    m_chosen = chosen;
    // setText() does not know about m_chosen, so a change of the flag alone needs this repaint to
    // swap the symbol.
    update();
}

QSize EditorialContactRouteMenu::sizeHint() const
{
    const int line = std::max(fontMetrics().height(), 16);
    // For text 100 wide this gives 14 + 16 + 8 + 100 + 36 = 174. Painting uses a symbol of 14,
    // which leaves the text 102, so it is not elided at the hinted width. A line height up to 22
    // gives a height of 48.
    return {kRouteMenuLeading + 16 + 8 + fontMetrics().horizontalAdvance(text()) + kRouteMenuTrailing,
            std::max(22, line) + 2 * kRouteMenuVertical};
}

void EditorialContactRouteMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(frame, 6);
    painter.fillPath(shape, routeMenuSurface().current());
    painter.setPen(QPen(palette::color(palette::Name::border), 1));
    painter.drawPath(shape);

    const QColor ink = palette::color(palette::Name::textPrimary);
    const QIcon symbol = tintedSymbolIcon(m_chosen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("envelope"),
                                          palette::entry(palette::Name::textPrimary));
    const int side = 14;
    const int middle = height() / 2;
    symbol.paint(&painter, QRect(kRouteMenuLeading, middle - side / 2, side, side));
    painter.setPen(ink);
    painter.setFont(font());
    const QRect textRect(kRouteMenuLeading + side + 8, 0, width() - kRouteMenuLeading - side - 8 - kRouteMenuTrailing,
                         height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    const QIcon chevron = tintedSymbolIcon(QStringLiteral("chevron.down"), palette::entry(palette::Name::textSecondary));
    // The chevron starts 24 from the right edge, inside the 36 kept free of text, so at least 12
    // remain between them.
    chevron.paint(&painter, QRect(width() - 14 - 10, middle - 5, 10, 10));
}

EditorialContactSelectorView::EditorialContactSelectorView(std::function<void(const EditorialBookingRoute &)> choose,
                                                           QWidget *parent)
    : QWidget(parent), m_choose(std::move(choose)), m_pulseTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("contactSelector"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    m_kind = themedLabel(QString(), interFont(14, FontWeight::Semibold), palette::entry(palette::Name::textPrimary), this,
                         QStringLiteral("contactKind"));
    m_count = themedLabel(QString(), monoFont(10), palette::entry(palette::Name::textSecondary), this,
                          QStringLiteral("contactCount"));
    header->addWidget(m_kind);
    header->addStretch();
    header->addWidget(m_count);
    column->addLayout(header);
    m_detail = themedLabel(QString(), interFont(12), palette::entry(palette::Name::textSecondary), this,
                           QStringLiteral("contactDetail"));
    m_detail->setWordWrap(true);
    column->addWidget(m_detail);
    m_menu = new EditorialContactRouteMenu(this);
    column->addWidget(m_menu);
    m_border = new OrvoIridescentRevealBorderModifier(m_menu, false);

    m_pulseTimer->setSingleShot(true);
    m_pulseTimer->setInterval(EditorialContactSelector::kPulseMs);
    connect(m_pulseTimer, &QTimer::timeout, this, [this] { setPulse(false); });
    // One connection on the menu serves all its actions, so rebuildMenu() can replace them without
    // connecting again.
    connect(m_menu->menu(), &QMenu::triggered, this, [this](QAction *action) {
        // The key is copied out first, since the pick may lead back to setSelection(), whose
        // rebuild deletes the menu's actions. A key that matches no current route calls nothing.
        const QString key = action->data().toString();
        for (const EditorialBookingRoute &route : m_selector.routes) {
            if (route.key == key) {
                if (m_choose)
                    m_choose(route);
                return;
            }
        }
    });
    sync();
}

void EditorialContactSelectorView::setRoutes(const QList<EditorialBookingRoute> &routes)
{
    // An unchanged list leaves the menu as it is. New routes keep the selection and do not start a
    // flash.
    if (m_selector.routes == routes)
        return;
    m_selector.routes = routes;
    sync();
}

void EditorialContactSelectorView::setSelection(const std::optional<QString> &key)
{
    if (m_selector.selection == key)
        return;
    m_selector.selection = key;
    sync();
    // A new selection restarts the flash; the run before it is dropped.
    if (m_shown)
        runPulse();
}

void EditorialContactSelectorView::setPreviewReduceMotion(bool reduce)
{
    m_previewReduceMotion = reduce;
    // Switching the flag on ends a running flash at once; switching it off does not start one.
    if (reduce)
        setPulse(false);
}

void EditorialContactSelectorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show flashes; hiding the widget and showing it again does not.
    if (!m_shown) {
        m_shown = true;
        runPulse();
    }
}

bool EditorialContactSelectorView::reducesMotion() const
{
    return m_previewReduceMotion || MotionPreference::shared().reduceMotion();
}

void EditorialContactSelectorView::runPulse()
{
    // Stopping first gives the new flash its full interval instead of the rest of the old one.
    m_pulseTimer->stop();
    setPulse(m_selector.wantsPulse(reducesMotion()));
    if (m_pulse)
        m_pulseTimer->start();
}

void EditorialContactSelectorView::setPulse(bool on)
{
    m_pulse = on;
    // Reduced motion is checked again here, so the border stays still whoever asks for the flash.
    m_border->setActive(on && !reducesMotion());
}

void EditorialContactSelectorView::sync()
{
    m_kind->setText(m_selector.kindText());
    m_count->setText(m_selector.countText());
    const std::optional<QString> detail = m_selector.detailLine();
    // Without a detail the label is hidden and its text cleared, so no earlier route's details
    // remain in it.
    m_detail->setVisible(detail.has_value());
    m_detail->setText(detail.value_or(QString()));
    m_menu->setChoice(m_selector.menuLabel(), m_selector.menuShowsChoice());
    m_menu->setAccessibleDescription(m_selector.accessibleValue());
    rebuildMenu();
}

void EditorialContactSelectorView::rebuildMenu()
{
    QMenu *menu = m_menu->menu();
    menu->clear();
    for (const EditorialContactSelector::Item &item : m_selector.items()) {
        QAction *action = menu->addAction(plainActionText(item.text));
        // The triggered handler in the constructor finds the route by this key, not by the text
        // shown.
        action->setData(item.key);
        if (item.checked)
            // In the menu's ink: the theme's own check draws dark on either theme.
            action->setIcon(tintedSymbolIcon(QStringLiteral("checkmark"), palette::entry(palette::Name::textPrimary)));
    }
}

} // namespace orvo
