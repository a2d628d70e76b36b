#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace orvo::test {

// The image's file bytes in `format` ("PNG", "JPG").
inline QByteArray encodedImage(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace orvo::test
