#include "overview/views/widgets/focused/FocusedKoiFilm.h"

#include <QPainter>

namespace orvo {

FocusedKoiFilm::FocusedKoiFilm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("focusedKoi"));
    m_poster = QImage(QStringLiteral(":/overview/FocusedKoiPoster.jpg"));
}

FocusedKoiFilm::~FocusedKoiFilm() = default;

void FocusedKoiFilm::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    apply();
}

bool FocusedKoiFilm::isRunning() const
{
    return m_playing && isVisible() && window() && window()->isVisible() && !window()->isMinimized();
}

void FocusedKoiFilm::apply()
{
    update();
}

void FocusedKoiFilm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    apply();
}

void FocusedKoiFilm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    apply();
}

void FocusedKoiFilm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_poster.isNull())
        return;
    const QSizeF picture = m_poster.size();
    QSizeF shown = picture.scaled(size(), fillsAtWidth(width()) ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_poster);
}

} // namespace orvo
