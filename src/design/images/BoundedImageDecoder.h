#pragma once

#include <QByteArray>
#include <QImage>

namespace orvo {

// Decodes downloaded image bytes, bounded: only JPEG, PNG, GIF and WebP (by
// their first bytes, so no other image plugin ever parses them), and only when
// the size the header declares is within kMaxSide per side and kMaxPixels in
// all, checked before any pixel is decoded. A null image otherwise. Safe on
// any thread.
class BoundedImageDecoder
{
public:
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 40'000'000;

    static QImage decode(const QByteArray &bytes);
};

} // namespace orvo
