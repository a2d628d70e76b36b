/*
 * Checks which encoded bytes BoundedImageDecoder::decode turns into a picture and which it answers
 * with a null image. One table holds a sample of each accepted format with its size and corner
 * colours, the other holds bytes and sizes that must be refused. Large declared sizes need no
 * large picture: pngDeclaring rewrites the header of a tiny PNG and repairs its checksum, so that
 * a refusal is not owed to a bad checksum.
 */
#include "design/images/BoundedImageDecoder.h"
#include "design/images/ImageSamples.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvo {
namespace {

using test::ImageSamples;

quint32 pngCrc(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The CRC-32 that PNG chunks carry, worked out bit by bit from the low end. 0u - (crc &
        // 1u) is all ones when the low bit is set and zero otherwise, so the constant is mixed in
        // only for a set bit.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG whose header claims another size (with a valid checksum).
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray png = ImageSamples::encode(ImageSamples::twoTone({2, 1}, Qt::red, Qt::blue), "png");
    const auto put32 = [&png](int offset, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[offset + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    // After the 8-byte signature and the chunk's 4-byte length come its type at 12, the width at
    // 16 and the height at 20, both big-endian. The checksum at 29 covers the 17 bytes from 12 to
    // 28, so it has to be computed after both sizes are written.
    put32(16, width);
    put32(20, height);
    put32(29, pngCrc(QByteArrayView(png).sliced(12, 17)));
    return png;
}

TEST(BoundedImageDecoder, TheWebPPluginIsInstalled)
{
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("webp"))
        << "install qt6-image-formats-plugins (scripts/setup)";
}

TEST(BoundedImageDecoder, DecodesTheFourFormats)
{
    const QImage tone = ImageSamples::twoTone({8, 4}, QColor(0x12, 0xB8, 0x66), QColor(0x20, 0x40, 0xE0));
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QSize size;
        QRgb firstPixel;
        QRgb lastPixel;
        // Largest allowed difference per colour channel: 0 for the lossless samples, 24 for JPEG,
        // which can shift colours even at quality 100.
        int tolerance;
    };
    const Case cases[] = {
        {"webp", ImageSamples::webp(), {4, 2}, 0xFF12B866, 0xFF2040E0, 0},
        {"gif", ImageSamples::gif(), {1, 1}, 0xFFFF0000, 0xFFFF0000, 0},
        {"png", ImageSamples::encode(tone, "png"), {8, 4}, 0xFF12B866, 0xFF2040E0, 0},
        {"jpeg", ImageSamples::encode(tone, "jpeg"), {8, 4}, 0xFF12B866, 0xFF2040E0, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = BoundedImageDecoder::decode(c.bytes);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        const auto near = [&c](QRgb actual, QRgb expected) {
            return std::abs(qRed(actual) - qRed(expected)) <= c.tolerance
                   && std::abs(qGreen(actual) - qGreen(expected)) <= c.tolerance
                   && std::abs(qBlue(actual) - qBlue(expected)) <= c.tolerance;
        };
        EXPECT_TRUE(near(image.pixel(0, 0), c.firstPixel)) << std::hex << image.pixel(0, 0);
        EXPECT_TRUE(near(image.pixel(c.size.width() - 1, c.size.height() - 1), c.lastPixel))
            << std::hex << image.pixel(c.size.width() - 1, c.size.height() - 1);
    }
}

TEST(BoundedImageDecoder, RefusesOtherBytesAndSizesBeyondTheBounds)
{
    const QImage small = ImageSamples::twoTone({4, 4}, Qt::red, Qt::blue);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Cutting the PNG at 20 bytes keeps the signature and the width but loses the height and the
    // checksum.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"an error page", "<html><body>denied</body></html>"},
        {"SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"},
        {"BMP, which Qt reads but images never are", ImageSamples::encode(small, "bmp")},
        {"truncated PNG", ImageSamples::encode(small, "png").left(20)},
        {"a side over the limit",
         ImageSamples::encode(ImageSamples::twoTone({BoundedImageDecoder::kMaxSide + 1, 1}, Qt::red, Qt::blue), "png")},
        {"too many pixels declared", pngDeclaring(8000, 6000)},
        {"a zero side declared", pngDeclaring(0, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(BoundedImageDecoder::decode(c.bytes).isNull());
    }
    // The patched header itself is sound: within the bounds it is read as declared.
    EXPECT_EQ(QImage::fromData(pngDeclaring(2, 1)).size(), QSize(2, 1));
}

} // namespace
} // namespace orvo
