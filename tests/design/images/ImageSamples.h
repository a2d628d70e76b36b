#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

namespace orvo::test {

// Encoded images of the four formats the console shows.
struct ImageSamples
{
    // The two colours of the samples.
    static constexpr QRgb kGreen = 0xFF12B866;
    static constexpr QRgb kBlue = 0xFF2040E0;

    // 4x2: two columns of green, then two of blue (lossless WebP from libwebp).
    static QByteArray webp()
    {
        return QByteArray::fromHex("5249464626000000574542505650384c1a0000002f034000000f70445c826cdb90c1b6ff667a"
                                   "f31f2f421922fa1f");
    }
    // 1x1 red.
    static QByteArray gif()
    {
        return QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b");
    }
    // Left half `left`, right half `right`, written by Qt's own writers.
    static QImage twoTone(QSize size, QColor left, QColor right)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(right);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                image.setPixel(x, y, left.rgb());
        return image;
    }
    static QByteArray encode(const QImage &image, const char *format, int quality = 100)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setQuality(quality);
        writer.write(image);
        return bytes;
    }
};

} // namespace orvo::test
