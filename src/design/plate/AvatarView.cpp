/*
 * Paints a round avatar from a portrait image or, failing that, from a name's initials. The
 * setters store their value and ask for a repaint, and paintEvent() makes the choice by looking at
 * m_image alone. Since setUrl() and setIdentity() drop the image on a change, a caller sets those
 * first and hands in the portrait afterwards. The initials are painted by a free function that
 * restores the painter's state, so it also works outside the widget.
 */
#include "design/plate/AvatarView.h"

#include "design/plate/Initials.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvo {

AvatarView::AvatarView(const std::optional<QString> &url, const QString &name, qreal size, QWidget *parent)
    : QWidget(parent), m_url(url), m_name(name), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(name);
    setFixedSize(sizeHint());
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, qOverload<>(&QWidget::update));
}

AvatarView::~AvatarView() = default;

void AvatarView::setUrl(const std::optional<QString> &url)
{
    if (url == m_url)
        return;
    m_url = url;
    setImage({});
}

void AvatarView::setName(const QString &name)
{
    m_name = name;
    setAccessibleName(name);
    update();
}

void AvatarView::setAvatarSize(qreal size)
{
    // Stored before the widget is resized, because sizeHint() computes from it.
    m_size = size;
    setFixedSize(sizeHint());
    update();
}

void AvatarView::setIdentity(const std::optional<QString> &identity)
{
    if (identity == m_identity)
        return;
    m_identity = identity;
    setImage({});
}

void AvatarView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QString AvatarView::initials(const QString &name)
{
    return firstAndLastInitials(name);
}

QSize AvatarView::sizeHint() const
{
    // Rounded up so that a fractional circle fits: 40.5 gives a 41 by 41 widget.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void AvatarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, m_size, m_size);
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.setClipPath(clip);

    if (!m_image.isNull()) {
        // Scaled to fill: the shorter side fits, the longer one is cropped.
        const QSizeF source = m_image.deviceIndependentSize();
        // At size 40 a 200 by 100 portrait gets max(0.2, 0.4) = 0.4 and is drawn 80 by 40 from x =
        // -20, so the clip cuts 20 off either side.
        const qreal scale = std::max(m_size / source.width(), m_size / source.height());
        const QSizeF drawn = source * scale;
        painter.drawImage(QRectF(circle.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), m_image);
        return;
    }
    paintInitialsAvatar(painter, circle, m_name);
}

void paintInitialsAvatar(QPainter &painter, const QRectF &circle, const QString &name)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::surfaceInset());
    painter.drawEllipse(circle);
    painter.setFont(interFont(0.38 * circle.height(), FontWeight::Medium));
    painter.setPen(palette::textSecondary());
    painter.drawText(circle, Qt::AlignCenter, AvatarView::initials(name));
    painter.restore();
}

} // namespace orvo
