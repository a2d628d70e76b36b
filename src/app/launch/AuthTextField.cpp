/*
 * Builds a text field from two layers: the widget paints the rounded plate and focus ring, while a
 * child line edit on top handles the typing and draws only its text. The child holds the keyboard
 * focus, so an event filter tells the outer widget when to repaint. Theme changes refresh the
 * child's palette and the plate together.
 */
#include "app/launch/AuthTextField.h"

#include "design/surfaces/FocusRing.h"
#include "design/theme/Drawing.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>

namespace orvo {

namespace {

// The line edit draws only its text: the field's plate is its frame, focus
// included.
class FramelessEditStyle final : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // Swallows the three primitives that would paint a box or focus mark inside the plate;
        // everything else goes to the base style.
        if (element == PE_PanelLineEdit || element == PE_FrameLineEdit || element == PE_FrameFocusRect)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

QStyle *framelessEditStyle()
{
    // Shared by every field and kept for the life of the process: a widget
    // does not own the style it is given.
    static QStyle *style = new FramelessEditStyle;
    return style;
}

} // namespace

AuthTextField::AuthTextField(const QString &placeholder, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kInsetX, kInsetY, kInsetX, kInsetY);
    m_edit->setFrame(false);
    m_edit->setStyle(framelessEditStyle());
    m_edit->setFont(font);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    layout->addWidget(m_edit);
    // Calling setFocus() on the field passes the focus on to the line edit, so callers need not
    // reach for the inner widget.
    setFocusProxy(m_edit);
    markFocusShownByHost(m_edit);
    m_edit->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyColors();
    // The line edit keeps copies of the colours, so they must be set again; the plate reads its
    // colours while painting and needs only update(). With this as context, the connection ends
    // with the field.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] {
        applyColors();
        update();
    });
}

AuthTextField::~AuthTextField() = default;

QString AuthTextField::text() const
{
    return m_edit->text();
}

void AuthTextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the half-unit inset keeps the 1-wide hairline inside the
    // widget: at the left edge it covers 0 to 1 instead of being cut in half.
    const QPainterPath plate = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius);
    painter.setPen(QPen(atOpacity(palette::border(), 0.6), 1));
    painter.setBrush(palette::surfaceRaised());
    painter.drawPath(plate);
    if (m_edit->hasFocus() && m_edit->isEnabled()) {
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        // The same reasoning with a 2-wide pen: an inset of 1 makes the ring cover 0 to 2, over
        // the hairline. The radius shrinks by 1 to 13 to follow the inset corner.
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius - 1));
    }
}

bool AuthTextField::eventFilter(QObject *watched, QEvent *event)
{
    // Only a repaint is requested. The event still goes on to the line edit, which needs it for
    // its cursor and selection.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void AuthTextField::applyColors()
{
    // The plate is the field's background; the line edit draws only text.
    QPalette colors = m_edit->palette();
    // Active and inactive windows get the same colours, so the text does not change when the
    // window loses activation; the disabled group below uses half opacity.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Base, Qt::transparent);
        colors.setColor(group, QPalette::Text, palette::textPrimary());
        colors.setColor(group, QPalette::PlaceholderText, palette::textSecondary());
    }
    colors.setColor(QPalette::Disabled, QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Disabled, QPalette::Text, atOpacity(palette::textPrimary(), 0.5));
    colors.setColor(QPalette::Disabled, QPalette::PlaceholderText, atOpacity(palette::textSecondary(), 0.5));
    m_edit->setPalette(colors);
}

} // namespace orvo
