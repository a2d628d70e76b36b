/*
 * Paints the previews of brand artwork, lays a busy look over one, and draws the button that opens
 * the ink menu. A preview keeps an image with the plate behind it, and its paint pass branches
 * first on whether there is an image, then on the shape. The busy layer takes a preview in as its
 * child and toggles a dimming effect and a spinner, so the preview's own state is untouched. The
 * ink button's size hint, chevron position and painting all work from the same paddings and must
 * change together.
 */
#include "settings/views/BrandArtwork.h"

#include "design/surfaces/FocusRing.h"
#include "design/kit/ThemedWidgets.h"
#include "design/icons/OrvoSymbols.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

#include <algorithm>

namespace orvo {

namespace {

constexpr int kInkPaddingX = 8;
constexpr int kInkPaddingY = 5;
constexpr int kInkGap = 4;
constexpr int kMarkSymbolSide = 24;

} // namespace

// Image and plate change as a pair, so a repaint can't mix an old plate with a new image. A null
// image brings the empty look back. The size was fixed by the shape in the constructor and stays.
void ArtworkPreview::setImage(QImage image, QColor plate)
{
    m_image = std::move(image);
    m_plate = plate;
    update();
}

ArtworkPreview::ArtworkPreview(Shape shape, QImage image, QColor plate, QString emptyCaption, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_image(std::move(image))
    , m_plate(plate)
    , m_caption(std::move(emptyCaption))
{
    if (shape == Shape::strip) {
        setMinimumHeight(80);
        setMaximumHeight(80);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        const int side = shape == Shape::tile ? 80 : 44;
        setFixedSize(side, side);
    }
}

void ArtworkPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the one-pixel outline on whole pixels: an 80-pixel tile's
    // frame runs from 0.5 to 79.5, and its stroke covers 0 to 80.
    QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Only the right edge moves, so on a wide page the strip's frame stays at the leading edge.
    if (m_shape == Shape::strip)
        frame.setWidth(std::min<qreal>(frame.width(), 220));
    QPainterPath shape;
    if (m_shape == Shape::round)
        shape.addEllipse(frame);
    else
        shape.addRoundedRect(frame, 6, 6);
    const QColor rule = palette::color(palette::Name::rule);
    if (m_image.isNull()) {
        painter.fillPath(shape, m_shape == Shape::strip ? m_plate : palette::color(palette::Name::surfaceInset));
        if (m_shape != Shape::round)
            painter.strokePath(shape, QPen(rule, 1));
        if (m_shape == Shape::tile) {
            // The mark's placeholder: the organisation's building.
            const QRect symbol(0, 0, kMarkSymbolSide, kMarkSymbolSide);
            tintedSymbolIcon(QStringLiteral("building.2"), palette::entry(palette::Name::textMuted))
                .paint(&painter, symbol.translated(rect().center() - symbol.center()));
        }
        if (!m_caption.isEmpty()) {
            painter.setFont(withTracking(monoFont(10), 0.5));
            painter.setPen(palette::color(palette::Name::textMuted));
            painter.drawText(frame, Qt::AlignCenter, m_caption);
        }
        return;
    }
    // The clip must be in place before the image is drawn: in the tile and the disc the image may
    // reach past the frame.
    painter.setClipPath(shape);
    painter.fillPath(shape, m_plate);
    if (m_shape == Shape::strip) {
        const QRectF inner = frame.adjusted(8, 8, -8, -8);
        // The whole wordmark shows, at the leading edge and centred in height. With a 220 by 79
        // frame the inner area is 204 by 63; a 400 by 100 image becomes 204 by 51 and starts 6
        // below the inner top.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(inner.topLeft() + QPointF(0, (inner.height() - fitted.height()) / 2), fitted),
                          m_image);
        // Under the clip the outer half of the outline would be cut away.
        painter.setClipping(false);
        painter.strokePath(shape, QPen(rule, 1));
    } else {
        // The image covers the frame and loses what sticks out: in a 79 by 79 tile frame a 200 by
        // 100 image becomes 158 by 79, and 39.5 goes on either side.
        const QSizeF filled = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(frame.center() - QPointF(filled.width() / 2, filled.height() / 2), filled),
                          m_image);
    }
}

ArtworkBusyLayer::ArtworkBusyLayer(QWidget *preview, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    preview->setParent(this);
    m_dim = new QGraphicsOpacityEffect(preview);
    m_dim->setOpacity(0.4);
    // The effect stays installed and is switched on and off, so an idle preview paints at full
    // strength.
    m_dim->setEnabled(false);
    preview->setGraphicsEffect(m_dim);
    grid->addWidget(preview, 0, 0);
    QProgressBar *spinner = busyBar(this);
    spinner->setObjectName(QStringLiteral("artworkBusy"));
    spinner->setFixedSize(26, 26);
    spinner->hide();
    m_spinner = spinner;
    // Sharing the preview's cell lays the spinner over it. As a sibling of the preview, not its
    // child, the spinner isn't dimmed with it.
    grid->addWidget(spinner, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

void ArtworkBusyLayer::setBusy(bool busy)
{
    m_busy = busy;
    m_dim->setEnabled(busy);
    m_spinner->setVisible(busy);
}

InkMenuButton::InkMenuButton(const QString &reading, QWidget *parent)
    : QToolButton(parent)
{
    setText(reading);
    setFont(withTracking(monoFont(9, FontWeight::Bold), 0.3));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // It paints itself: the keyboard's focus rings the panel.
    attachFocusRing(this, {4, 2});
    repaintOnThemeChange(this);
}

// Measured from the text: a reading 60 wide with a line height of 12 gives 8 + 60 + 4 + 8 + 8 = 88
// by 12 + 10 = 22.
QSize InkMenuButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {kInkPaddingX + metrics.horizontalAdvance(text()) + kInkGap + kChevronSide + kInkPaddingX,
            std::max(metrics.height(), kChevronSide) + 2 * kInkPaddingY};
}

// The chevron follows the text, not the right edge: for a reading 60 wide in a button 22 high it
// sits at x 72, y 7.
QRect InkMenuButton::chevronRect() const
{
    const QFontMetrics metrics(font());
    return {kInkPaddingX + metrics.horizontalAdvance(text()) + kInkGap, (height() - kChevronSide) / 2, kChevronSide,
            kChevronSide};
}

void InkMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    QColor panel = palette::color(palette::Name::surfaceInset);
    // Scaling the colour's own alpha, rather than setting it, keeps whatever transparency the
    // palette gives it.
    panel.setAlphaF(panel.alphaF() * 0.6);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 4), panel);
    painter.setFont(font());
    painter.setPen(palette::color(palette::Name::textSecondary));
    painter.drawText(QRect(kInkPaddingX, 0, width() - 2 * kInkPaddingX, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    tintedSymbolIcon(QStringLiteral("chevron.down"), palette::entry(palette::Name::textSecondary))
        .paint(&painter, chevronRect());
}

} // namespace orvo
