#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace orvo::test {

// A small image encoded in `format` ("PNG", "JPEG"), as a picked file holds it.
inline QByteArray samplesTestImage(const char *format = "PNG")
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace orvo::test
