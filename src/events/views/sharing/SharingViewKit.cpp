/*
 * Draws the small building blocks of the sharing views and words the summary of a link's access.
 * The card and the tag keep their colours as DynamicColor and resolve them while painting, so a
 * repaint is enough to follow a theme change.
 */
#include "events/views/sharing/SharingViewKit.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace orvo {

SharingCard::SharingCard(DynamicColor fill, std::optional<Outline> outline, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_outline(std::move(outline))
    , m_radius(radius)
{
    repaintOnThemeChange(this);
}

void SharingCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1-pixel outline on pixel centres. At a width of 100 the path
    // runs from 0.5 to 99.5; without the inset half the line would fall outside the widget and be
    // clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter.fillPath(path, m_fill.current());
    if (m_outline) {
        painter.setPen(QPen(atOpacity(m_outline->color.current(), m_outline->opacity), 1));
        painter.drawPath(path);
    }
}

SharingTag::SharingTag(const QString &text, DynamicColor color, QWidget *parent)
    : QLabel(text, parent)
    , m_color(std::move(color))
{
    setObjectName(QStringLiteral("tag"));
    setTextFormat(Qt::PlainText);
    setFont(monoFont(8, FontWeight::Bold));
    setContentsMargins(5, 2, 5, 2);
    setThemedLabelColor(this, m_color);
    repaintOnThemeChange(this);
}

void SharingTag::paintEvent(QPaintEvent *event)
{
    // The label paints its text first and the outline goes on top; the contents margins set in the
    // constructor keep the two apart.
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(atOpacity(m_color.current(), 0.5), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

SharingElidedLabel::SharingElidedLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
    : ElidedLabel(text, font, std::move(color), Qt::ElideMiddle, parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setToolTip(text);
    // With Ignored the text's length puts no demand on the row, so a long link is shortened
    // instead of pushing the button beside it out.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

namespace sharing_texts {

QString accessSummary(const GuestListShare &share)
{
    // The first tag is there in either case, so the result is not empty. A link that cannot add,
    // with seating and companions shown, gives "READ-ONLY · SEATS · +1S".
    QStringList tags{share.canAddGuests ? QStringLiteral("CAN ADD") : QStringLiteral("READ-ONLY")};
    if (share.showExistingEmails)
        tags.append(QStringLiteral("EMAILS"));
    if (share.showSeating)
        tags.append(QStringLiteral("SEATS"));
    if (share.showCompanions)
        tags.append(QStringLiteral("+1S"));
    return tags.join(QStringLiteral(" · "));
}

} // namespace sharing_texts

} // namespace orvo
