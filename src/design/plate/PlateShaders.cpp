/*
 * Renders the plate's texture layers in software: a brushed grain, a lit structure and a sheen
 * band. Each public function turns its size into device pixels, builds a key from its arguments
 * and asks its own ImageCache, which runs the rendering lambda on a miss. The noise depends on
 * nothing but coordinates and seeds, so a picture rendered again comes out the same. An empty size
 * gives a null image. The caches are function statics without a lock, so calls have to stay on one
 * thread.
 */
#include "design/plate/PlateShaders.h"

#include <QByteArray>
#include <QLinearGradient>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvo {

namespace {

// A few recent images per layer; plates of one Overview share sizes.
class ImageCache
{
public:
    explicit ImageCache(int capacity) : m_capacity(capacity) {}

    // Entries are ordered by last use: a hit moves to the front and a miss is put there, so
    // trimming at the back drops the one unused for longest. A hit skips render entirely, so the
    // key has to tell apart pictures that should differ.
    template <typename Render>
    QImage get(const QByteArray &key, Render render)
    {
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).first == key) {
                if (i > 0)
                    m_entries.move(i, 0);
                return m_entries.first().second;
            }
        }
        QImage image = render();
        m_entries.prepend({key, image});
        while (m_entries.size() > m_capacity)
            m_entries.removeLast();
        return image;
    }

private:
    int m_capacity;
    QList<std::pair<QByteArray, QImage>> m_entries;
};

QSize devicePixels(QSizeF size, qreal dpr)
{
    // Rounded up so that the image covers the whole size: 100.5 by 40 at 1.5 gives 151 by 60. A
    // negative size becomes 0 and counts as empty.
    return QSize(std::max(0, int(std::ceil(size.width() * dpr))), std::max(0, int(std::ceil(size.height() * dpr))));
}

QByteArray keyOf(std::initializer_list<double> values)
{
    QByteArray key;
    // The comma keeps (1, 23) and (12, 3) apart; values equal to eight significant digits share an
    // image.
    for (double v : values)
        key += QByteArray::number(v, 'g', 8) + ',';
    return key;
}

// Integer hash to [0, 1): deterministic noise without tables.
float hash01(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the largest result stays below 1.
    return float(h & 0xffffff) / float(0x1000000);
}

// Smooth value noise along one axis.
float valueNoise(float x, std::uint32_t seed)
{
    const float i = std::floor(x);
    const float f = x - i;
    // This weight has zero slope at both ends, so neighbouring cells join without a crease; f =
    // 0.25 gives 0.15625.
    const float u = f * f * (3 - 2 * f);
    const float a = hash01(std::uint32_t(std::int32_t(i)), seed);
    const float b = hash01(std::uint32_t(std::int32_t(i) + 1), seed);
    return a + (b - a) * u;
}

// Smooth value noise over the plane.
float valueNoise2(float x, float y)
{
    const float ix = std::floor(x), iy = std::floor(y);
    const float fx = x - ix, fy = y - iy;
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const auto at = [&](int dx, int dy) {
        return hash01(std::uint32_t(std::int32_t(ix) + dx), std::uint32_t(std::int32_t(iy) + dy) * 31u + 7u);
    };
    const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * ux;
    const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * ux;
    return top + (bottom - top) * uy;
}

// A signed shade s in [-1, 1] at opacity `alpha` to a premultiplied pixel:
// white above zero, black below.
quint32 shadePixel(float s, float alpha)
{
    const float a = std::clamp(std::abs(s) * alpha, 0.0f, 1.0f);
    const int a8 = int(std::lround(a * 255));
    // A premultiplied colour may not exceed its alpha, so it is either a8 or 0: s = 0.5 at alpha
    // 0.1 gives 13 in all four channels, s = -0.5 gives alpha 13 over black.
    const int c = s > 0 ? a8 : 0;
    return (quint32(a8) << 24) | (quint32(c) << 16) | (quint32(c) << 8) | quint32(c);
}

QImage blank(QSize pixels, qreal dpr)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and hoverSheen() blends onto these.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace

QImage brushedSurface(QSizeF size, float intensity, qreal dpr)
{
    static ImageCache cache(8);
    const QSize pixels = devicePixels(size, dpr);
    if (pixels.isEmpty())
        return {};
    return cache.get(keyOf({double(pixels.width()), double(pixels.height()), intensity, dpr}), [&] {
        QImage image = blank(pixels, dpr);
        const float stretch = float(24 * dpr); // streaks run along x
        for (int y = 0; y < pixels.height(); ++y) {
            auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
            const float rowTone = hash01(std::uint32_t(y), 17u) * 2 - 1;
            for (int x = 0; x < pixels.width(); ++x) {
                const float streak = valueNoise(float(x) / stretch, std::uint32_t(y) * 2654435761u) * 2 - 1;
                const float grain = hash01(std::uint32_t(x), std::uint32_t(y)) * 2 - 1;
                // The weights add up to 1, so the shade stays within [-1, 1]; the tone shared by a
                // whole row weighs most, which makes the lines.
                row[x] = shadePixel(0.55f * rowTone + 0.3f * streak + 0.15f * grain, intensity);
            }
        }
        return image;
    });
}

QImage cardStructure(QSizeF size, QPointF lightUV, float intensity, qreal dpr)
{
    static ImageCache cache(12);
    // The light varies smoothly, so half resolution, scaled up when drawn, is
    // indistinguishable and a quarter of the work while the pointer moves.
    const qreal scale = dpr / 2;
    const QSize pixels = devicePixels(size, scale);
    if (pixels.isEmpty())
        return {};
    // Light positions snap to 200 steps per axis, 0.323 becoming 0.325, so small pointer moves
    // find the cached image.
    const double u = std::round(std::clamp(lightUV.x(), 0.0, 1.0) * 200) / 200;
    const double v = std::round(std::clamp(lightUV.y(), 0.0, 1.0) * 200) / 200;
    return cache.get(keyOf({double(pixels.width()), double(pixels.height()), u, v, intensity, scale}), [&] {
        QImage image = blank(pixels, scale);
        const float w = float(pixels.width());
        const float h = float(pixels.height());
        const float lx = float(u) * w;
        const float ly = float(v) * h;
        const float reach = std::hypot(w, h);
        const float fibre = float(14 * scale);
        for (int y = 0; y < pixels.height(); ++y) {
            auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                const float d = std::hypot(float(x) - lx, float(y) - ly) / reach; // 0 … ~1
                // At the light point lit is 1; at d = 0.375 it is 0.5 and light 0.25; from 0.75 on
                // both are 0. The shade sets in at 0.45, so the two overlap.
                const float lit = std::max(0.0f, 1 - d / 0.75f);
                const float light = lit * lit;
                const float shade = std::clamp((d - 0.45f) / 0.6f, 0.0f, 1.0f) * 0.45f;
                // A faint mottle of fibres that catch the light.
                const float fibres = (valueNoise2(float(x) / (2 * fibre), float(y) / fibre) - 0.5f) * 0.3f * (0.4f + light);
                row[x] = shadePixel(light - shade + fibres, intensity);
            }
        }
        return image;
    });
}

QImage hoverSheen(QSizeF size, float progress, float strength, qreal dpr)
{
    static ImageCache cache(4);
    const QSize pixels = devicePixels(size, dpr);
    if (pixels.isEmpty())
        return {};
    return cache.get(keyOf({double(pixels.width()), double(pixels.height()), progress, strength, dpr}), [&] {
        QImage image = blank(pixels, dpr);
        if (strength <= 0)
            return image;
        // Lines of equal position s = (x / w + y / h) / 2 run across the
        // diagonal; a gradient along their normal gives the band.
        const qreal w = size.width();
        const qreal h = size.height();
        // With this k, projecting a point on the vector (k / w, k / h) yields exactly s. For 200
        // by 100, k is 16000 and the vector (80, 160), and the far corner (200, 100) comes out at
        // 1.
        const qreal k = 2 / (1 / (w * w) + 1 / (h * h));
        QLinearGradient band(QPointF(0, 0), QPointF(k / w, k / h));
        constexpr int steps = 32;
        constexpr qreal halfWidth = 0.11;
        for (int i = 0; i <= steps; ++i) {
            const qreal s = qreal(i) / steps;
            // One halfWidth from its centre the band has fallen to 1/e, about 0.37 of its
            // strength.
            const qreal t = (s - qreal(progress)) / halfWidth;
            band.setColorAt(s, QColor::fromRgbF(1, 1, 1, float(std::clamp(qreal(strength) * std::exp(-t * t), 0.0, 1.0))));
        }
        QPainter painter(&image);
        painter.fillRect(QRectF(QPointF(0, 0), size), band);
        return image;
    });
}

} // namespace orvo
