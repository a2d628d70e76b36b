/*
 * Fetches one picture through the image cache and paints it scaled over a muted fill. Construction
 * and a changed source both lead to startLoad, which puts a coroutine in the task slot; that
 * coroutine stores its result and asks for a repaint, so painting only reads the stored image and
 * never loads.
 */
#include "design/images/CachedRemoteImage.h"

#include "design/images/TovelImageCache.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "platform/async/LifetimeGuard.h"

#include <QPainter>
#include <QPaintEvent>
#include <QRectF>

namespace orvo {

CachedRemoteImage::CachedRemoteImage(TovelImageCache *cache, std::optional<QUrl> url,
                                     std::optional<QString> identity, ContentMode contentMode, QWidget *parent)
    : QWidget(parent)
    , m_cache(cache)
    , m_url(std::move(url))
    , m_identity(std::move(identity))
    , m_contentMode(contentMode)
{
    // Holds only because paintEvent fills the whole frame before anything else; without that fill,
    // stale pixels would show around a fitted image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    repaintOnThemeChange(this);
    startLoad();
}

CachedRemoteImage::~CachedRemoteImage() = default;

// Identity and address joined for comparison only. An absent identity and an empty one give the
// same text, so switching between them does not reload.
QString CachedRemoteImage::sourceText() const
{
    return m_identity.value_or(QString()) + QLatin1Char('|')
           + (m_url ? m_url->toString(QUrl::FullyEncoded) : QString());
}

void CachedRemoteImage::setSource(std::optional<QUrl> url, std::optional<QString> identity)
{
    const QString before = sourceText();
    m_url = std::move(url);
    m_identity = std::move(identity);
    if (sourceText() != before)
        startLoad();
}

void CachedRemoteImage::startLoad()
{
    const std::optional<QString> address =
        m_url ? std::optional<QString>(m_url->toString(QUrl::FullyEncoded)) : std::nullopt;
    const std::optional<QString> identity = m_identity;
    m_load.start([this, address, identity](CancelToken token) { return load(address, identity, std::move(token)); });
}

QCoro::Task<void> CachedRemoteImage::load(std::optional<QString> address, std::optional<QString> identity,
                                          CancelToken token)
{
    // Taken before the wait below, since the widget can be destroyed while the coroutine is
    // suspended.
    auto guard = LifetimeGuard(this);
    if (!m_cache) {
        Q_EMIT loadFinished();
        co_return;
    }
    QImage image = m_cache->memoryImage(address, identity);
    if (image.isNull()) {
        QCoro::Task<QImage> loading = m_cache->image(address, identity);
        image = co_await std::move(loading);
        // The guard comes first: no member may be touched once the widget is gone. A cancelled
        // load ends without storing an image or signalling.
        if (!guard || token.isCancelled())
            co_return;
    }
    m_image = image;
    update();
    Q_EMIT loadFinished();
}

void CachedRemoteImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF frame = rect();
    painter.fillRect(frame, palette::mutedSurface());
    if (m_image.isNull() || frame.isEmpty())
        return;
    QSizeF drawn = QSizeF(m_image.size());
    // A 400 × 200 image in a 100 × 100 frame becomes 100 × 50 with fit, and 200 × 100 with fill,
    // where the clip cuts 50 from the left and right.
    drawn.scale(frame.size(), m_contentMode == ContentMode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    QRectF target(QPointF(), drawn);
    target.moveCenter(frame.center());
    painter.setClipRect(frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace orvo
