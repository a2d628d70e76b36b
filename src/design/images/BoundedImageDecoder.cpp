/*
 * Maps a sniffed format to one Qt image reader, reads the declared size, and decodes only after
 * that size passes the limits.
 */
#include "design/images/BoundedImageDecoder.h"

#include "cache/images/MediaSniffing.h"

#include <QBuffer>
#include <QImageReader>
#include <QSize>

namespace orvo {

namespace boundeddecoder {

QByteArray qtFormatName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::jpeg:
        return "jpeg";
    case ImageFormat::png:
        return "png";
    case ImageFormat::gif:
        return "gif";
    case ImageFormat::webp:
        return "webp";
    }
    return {};
}

} // namespace boundeddecoder

QImage BoundedImageDecoder::decode(const QByteArray &bytes)
{
    const std::optional<ImageFormat> format = sniffImageFormat(bytes);
    if (!format)
        return {};
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, boundeddecoder::qtFormatName(*format));
    // Holds the reader to the sniffed format instead of letting the content choose another plugin.
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Both limits matter: 16384 × 16384 passes the side check but fails on its 268,435,456 pixels,
    // while 8000 × 5000 is exactly 40,000,000 and passes.
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide
        || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    return reader.read();
}

} // namespace orvo
