/*
 * Paints a clickable image tile by hand, from top to bottom: title row, preview, prompt. sizeHint
 * adds up the same constants that paintEvent steps through, so a change to the vertical layout has
 * to be made in both. Whether the preview image is null decides the prompt and the choice between
 * picture and dashed placeholder.
 */
#include "app/launch/OnboardingBrandTile.h"

#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvo {

namespace {

constexpr qreal kInset = 24;
constexpr qreal kSpacing = 16;
constexpr qreal kPreviewHeight = 96;
constexpr qreal kCompactWidth = 96;
constexpr qreal kWideWidth = 168;
constexpr qreal kTileRadius = 11;
constexpr qreal kPreviewRadius = 6;

QFont titleFont()
{
    return withTracking(monoFont(10, FontWeight::Bold), 0.5);
}
QFont badgeFont()
{
    return withTracking(monoFont(10), 0.5);
}

} // namespace

OnboardingBrandTile::OnboardingBrandTile(QString title, QString badge, Shape shape, QString selectPrompt,
                                         QWidget *parent)
    : QAbstractButton(parent)
    , m_title(std::move(title))
    , m_badge(std::move(badge))
    , m_shape(shape)
    , m_selectPrompt(std::move(selectPrompt))
{
    // paintEvent draws prompt() itself; the button's own text is kept equal to it because Qt's
    // accessibility support reads a button's name from there.
    setText(prompt());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Wrapped text above it must never squeeze the preview or the prompt.
    setMinimumHeight(sizeHint().height());
    repaintOnThemeChange(this);
}

OnboardingBrandTile::~OnboardingBrandTile() = default;

void OnboardingBrandTile::setPreview(const QImage &preview)
{
    // A null image is valid here: it brings back the select prompt and the dashed outline.
    m_preview = preview;
    setText(prompt());
    update();
}

QString OnboardingBrandTile::prompt() const
{
    return m_preview.isNull() ? m_selectPrompt : QString::fromUtf8(kReplacePrompt);
}

QSize OnboardingBrandTile::sizeHint() const
{
    const qreal line = QFontMetricsF(titleFont()).height();
    // With a line height of 13 this is 24 + 13 + 16 + 96 + 16 + 13 + 24 = 202. The width is 48 +
    // 168 = 216 for both shapes, so compact and wide tiles ask for the same size.
    const qreal height = kInset + line + kSpacing + kPreviewHeight + kSpacing + line + kInset;
    return QSizeF(kInset * 2 + kWideWidth, height).toSize();
}

QSize OnboardingBrandTile::minimumSizeHint() const
{
    return sizeHint();
}

void OnboardingBrandTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.45);

    // The half pixel inset centres the one pixel border on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath plate = continuousRoundedRect(frame, kTileRadius);
    painter.fillPath(plate, palette::surfaceRaised());
    painter.setPen(QPen(palette::border(), 1));
    painter.drawPath(plate);

    // Title row: the title, then " · " and the badge word.
    const QFontMetricsF titleMetrics(titleFont());
    const QString badgeLine = QStringLiteral("· ") + m_badge;
    const qreal titleWidth = titleMetrics.horizontalAdvance(m_title);
    const qreal badgeWidth = QFontMetricsF(badgeFont()).horizontalAdvance(badgeLine);
    // Title, a gap of 4 and badge are centred as one unit. In a tile 216 wide, a title of 60 and a
    // badge of 40 make a row of 104, so x is 56 and the badge starts at 120.
    const qreal rowWidth = titleWidth + 4 + badgeWidth;
    qreal y = kInset;
    qreal x = (width() - rowWidth) / 2;
    const qreal line = titleMetrics.height();
    painter.setFont(titleFont());
    painter.setPen(secondaryLabelColor());
    painter.drawText(QRectF(x, y, titleWidth + 1, line), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    painter.setFont(badgeFont());
    painter.setPen(palette::textSecondary());
    painter.drawText(QRectF(x + titleWidth + 4, y, badgeWidth + 1, line), Qt::AlignLeft | Qt::AlignVCenter,
                     badgeLine);
    y += line + kSpacing;

    const qreal previewWidth = m_shape == Shape::compact ? kCompactWidth : kWideWidth;
    // The compact area is 96 by 96, which makes the ellipse below a circle.
    const QRectF area((width() - previewWidth) / 2, y, previewWidth, kPreviewHeight);
    QPainterPath shape;
    if (m_shape == Shape::compact)
        shape.addEllipse(area);
    else
        shape = continuousRoundedRect(area, kPreviewRadius);
    if (!m_preview.isNull()) {
        // The clip must be undone by the matching restore, or the prompt below the preview would
        // be cut away.
        painter.save();
        painter.setClipPath(shape);
        if (m_shape == Shape::compact) {
            // Fills the circle and lets the rest overhang: a 200 by 100 image becomes 192 by 96,
            // and the clip hides what lies outside the circle.
            const QSizeF size = QSizeF(m_preview.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                                     size.width(), size.height()),
                              m_preview);
        } else {
            // Shows the whole image within a margin of 8: the inner box is 152 by 80, so a 400 by
            // 100 image becomes 152 by 38, centred.
            const QRectF inner = area.adjusted(8, 8, -8, -8);
            const QSizeF size = QSizeF(m_preview.size()).scaled(inner.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2,
                                     size.width(), size.height()),
                              m_preview);
        }
        painter.restore();
    } else {
        QPen dashed(palette::border(), 1);
        dashed.setDashPattern({4, 4});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
        painter.setPen(palette::textSecondary());
        painter.setFont(interFont(28, FontWeight::Light));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("+"));
    }
    y += kPreviewHeight + kSpacing;

    painter.setFont(titleFont());
    painter.setPen(palette::textSecondary());
    painter.drawText(QRectF(0, y, width(), line), Qt::AlignCenter, prompt());
}

} // namespace orvo
