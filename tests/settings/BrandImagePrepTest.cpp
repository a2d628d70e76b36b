/*
 * Feeds images built in memory to BrandImagePrep::prepare and decodes what comes back. The helpers
 * build the inputs: flat pictures, a JPEG that carries an orientation, a PNG that carries text,
 * and a bare PNG header that claims a size. The first test runs a table of refused inputs,
 * matching the kind and wording of the error thrown, then a table of accepted ones, matching
 * extension, content type and pixel size. The second follows orientation and metadata through the
 * same call.
 */
#include "settings/BrandImagePrep.h"
#include "support/EncodedImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    return encodedImage(image, format);
}

// The format alone decides transparency: ARGB32 is filled at alpha 128, while any other format
// gets the same colour opaque.
QImage solid(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(format == QImage::Format_ARGB32 ? QColor(18, 184, 102, 128) : QColor(18, 184, 102));
    return image;
}

// A JPEG stored `width` by `height` whose EXIF orientation turns it a
// quarter (shown `height` by `width`), its left half red.
QByteArray turnedJpeg(int width, int height)
{
    // The red is painted in stored coordinates. A quarter turn clockwise brings the left edge to
    // the top, so the shown picture is red above and green below.
    QImage image = solid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    // Set before write, since it goes into the file as orientation metadata while the pixels stay
    // in stored order.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    writer.write(image);
    return bytes;
}

// A PNG carrying text chunks (an author and a place), as cameras and
// editors leave them.
QByteArray pngWithText(const QImage &source)
{
    // The copy shares its pixels with the source until setText detaches it, so the caller's image
    // gains no text.
    QImage image = source;
    image.setText(QStringLiteral("Author"), QStringLiteral("Ada Marsh"));
    image.setText(QStringLiteral("Location"), QStringLiteral("48.85,2.35"));
    return encoded(image, "PNG");
}

// A PNG whose header claims a size that was never encoded.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    // The checksum that closes a PNG chunk. The quint8 cast keeps bytes above 0x7F from being
    // sign-extended, and 0u - (crc & 1u) is a mask of all ones when the low bit is set and zero
    // otherwise, which spares a branch.
    auto crc32 = [](const QByteArray &data) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : data) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // PNG numbers are big-endian. The explicit length of 4 matters because high bytes are often
    // zero: 20000 becomes 00 00 4E 20, which would end at once if read as a C string.
    auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The chunk data is 4 + 4 + 5 = 13 bytes, the length written before it. The checksum covers
    // the type name and the data but not that length, so the name is kept in the same array.
    QByteArray ihdr = QByteArray("IHDR") + be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // An empty first data chunk: readers stop at it when they only want the header.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) + QByteArray("IDAT")
           + be32(crc32("IDAT")) + be32(0) + QByteArray("IEND") + be32(crc32("IEND"));
}

// Both tables call the same prepare, so a change to a limit or to the choice of format shows up
// here as one named case.
TEST(BrandImagePrepTest, RefusalsComeBeforeDecodingAndAcceptedImagesAreReencoded)
{
    using Slot = BrandImagePrep::Slot;
    using Kind = BrandImagePrep::PrepError::Kind;
    struct Refusal
    {
        const char *name;
        QByteArray data;
        Slot slot;
        Kind kind;
        const char *description;
    };
    // The sizes sit just past the limits: 20000 × 12501 is 250,020,000 pixels, 255 is one short of
    // 256 and 599 one short of 600. The claimed headers have no pixels behind them, so decodeBomb
    // instead of unreadable shows that the size was judged from the header.
    const QList<Refusal> refusals{
        {"not an image", QByteArray("hello"), Slot::mark, Kind::unreadable, "Could not read the selected image."},
        {"header claims 400 million pixels", pngHeaderClaiming(20000, 20000), Slot::wordmark, Kind::decodeBomb,
         "This image is too large to open."},
        {"header claims just over 250 million pixels", pngHeaderClaiming(20000, 12501), Slot::mark, Kind::decodeBomb,
         "This image is too large to open."},
        {"a portrait is no exception", pngHeaderClaiming(20000, 12501), Slot::portrait, Kind::decodeBomb,
         "This image is too large to open."},
        {"a text file", QByteArray("name,city\nAda Marsh,Paris\n"), Slot::portrait, Kind::unreadable,
         "Could not read the selected image."},
        {"mark 255 high", encoded(solid(400, 255), "PNG"), Slot::mark, Kind::tooSmallMark,
         "The mark must be at least 256×256."},
        {"wordmark 599 wide", encoded(solid(599, 100), "PNG"), Slot::wordmark, Kind::tooSmallWordmark,
         "The wordmark must be at least 600px wide."},
        // The width is the one shown: stored 700 wide, turned upright it is 300.
        {"wordmark turned to 300 wide", turnedJpeg(700, 300), Slot::wordmark, Kind::tooSmallWordmark,
         "The wordmark must be at least 600px wide."},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        try {
            BrandImagePrep::prepare(r.data, QStringLiteral("png"), r.slot);
            // Reached only when prepare returns without throwing. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const BrandImagePrep::PrepError &e) {
            EXPECT_EQ(e.kind(), r.kind);
            EXPECT_EQ(e.description(), QString::fromUtf8(r.description));
        }
    }

    struct Accepted
    {
        const char *name;
        QImage image;
        QString hint;
        Slot slot;
        const char *extension;
        QSize size;
    };
    // 256 × 256 and 600 wide are the smallest sizes let through. 3000 × 600 shrinks by 2000/3000
    // to 2000 × 400, and the portrait is halved from 480 × 300 to 240 × 150. Transparency
    // overrides a jpg hint, because JPEG has no alpha; a portrait becomes JPEG even so.
    const QList<Accepted> accepted{
        {"opaque with a jpg hint", solid(256, 256), "jpg", Slot::mark, "jpg", {256, 256}},
        {"opaque with a jpeg hint", solid(256, 256), "jpeg", Slot::mark, "jpg", {256, 256}},
        {"opaque with a png hint", solid(256, 256), "png", Slot::mark, "png", {256, 256}},
        {"transparent with a jpg hint", solid(600, 90, QImage::Format_ARGB32), "jpg", Slot::wordmark, "png", {600, 90}},
        {"longer side above 2000", solid(3000, 600), "png", Slot::wordmark, "png", {2000, 400}},
        {"portrait always JPEG", solid(480, 300, QImage::Format_ARGB32), "png", Slot::portrait, "jpg", {240, 150}},
        {"alpha kept as PNG", solid(600, 300, QImage::Format_ARGB32), "png", Slot::mark, "png", {600, 300}},
    };
    for (const Accepted &a : accepted) {
        SCOPED_TRACE(a.name);
        // Every input is encoded as PNG, whatever the hint says, so a jpg result comes from the
        // hint or the slot and not from the source bytes.
        const BrandImagePrep::Prepared out = BrandImagePrep::prepare(encoded(a.image, "PNG"), a.hint, a.slot);
        // Skips the transparent portrait, whose alpha is given up when it becomes JPEG.
        if (a.image.hasAlphaChannel() && out.extension == QLatin1String("png")) {
            EXPECT_TRUE(QImage::fromData(out.data, "PNG").hasAlphaChannel());
        }
        EXPECT_EQ(out.extension, QString::fromLatin1(a.extension));
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        const QByteArray contentType = a.extension == QByteArray("jpg") ? "image/jpeg" : "image/png";
        EXPECT_EQ(out.contentType(), contentType);
        const QImage decoded = QImage::fromData(out.data, a.extension == QByteArray("jpg") ? "JPG" : "PNG");
        EXPECT_EQ(decoded.size(), a.size);
    }

    // Case is ignored and jpeg is folded into jpg. Any other suffix, or none, falls back to png.
    const QList<std::pair<QString, QString>> hints{
        {"logo.JPEG", "jpg"}, {"logo.jpg", "jpg"}, {"logo.Jpeg", "jpg"}, {"logo.png", "png"},
        {"logo", "png"},      {"logo.gif", "png"}};
    for (const auto &[file, hint] : hints)
        EXPECT_EQ(BrandImagePrep::extensionHint(file), hint) << file.toStdString();
}

// The file's orientation is applied to the pixels; nothing of its metadata
// reaches the prepared image.
TEST(BrandImagePrepTest, OrientationIsAppliedAndMetadataLeftBehind)
{
    using Slot = BrandImagePrep::Slot;
    // Stored 480 by 300, turned a quarter: shown 300 by 480, its red half on top.
    const BrandImagePrep::Prepared turned = BrandImagePrep::prepare(turnedJpeg(480, 300), QStringLiteral("jpg"), Slot::portrait);
    const QImage portrait = QImage::fromData(turned.data, "JPG");
    // Turned to 300 × 480, then halved so that the longer side is 240. Fatal, because the pixel
    // reads below need these dimensions.
    ASSERT_EQ(portrait.size(), QSize(150, 240));
    // The colours meet at row 120. Both samples lie well away from it and the bounds are loose,
    // since JPEG blurs edges and shifts colours; the green fill has a red value of 18.
    EXPECT_GT(portrait.pixelColor(75, 40).red(), 200);
    EXPECT_LT(portrait.pixelColor(75, 200).red(), 100);
    // Written without an orientation of its own: read as it is stored.
    QByteArray turnedData = turned.data;
    QBuffer turnedBuffer(&turnedData);
    turnedBuffer.open(QIODevice::ReadOnly);
    QImageReader turnedReader(&turnedBuffer);
    // An orientation left in the file would make a viewer turn the upright pixels a second time.
    EXPECT_EQ(turnedReader.transformation(), QImageIOHandler::TransformationNone);
    // Stored 3000 by 1200 and turned: decoded small, kept at 2000 high and upright.
    const BrandImagePrep::Prepared large = BrandImagePrep::prepare(turnedJpeg(3000, 1200), QStringLiteral("jpg"), Slot::wordmark);
    const QImage tall = QImage::fromData(large.data, "JPG");
    // Shown 1200 × 3000, then scaled by 2000/3000. The colours now meet at row 1000.
    ASSERT_EQ(tall.size(), QSize(800, 2000));
    EXPECT_GT(tall.pixelColor(400, 200).red(), 200);
    EXPECT_LT(tall.pixelColor(400, 1800).red(), 100);
    // Stored 300 wide, shown 700 wide: a wordmark wide enough.
    const BrandImagePrep::Prepared upright = BrandImagePrep::prepare(turnedJpeg(300, 700), QStringLiteral("png"), Slot::wordmark);
    // 700 is under the 2000 limit, so the size stays as shown.
    EXPECT_EQ(QImage::fromData(upright.data).size(), QSize(700, 300));

    struct Case
    {
        const char *name;
        QString hint;
        Slot slot;
        const char *format;
    };
    // Both output formats are covered, as well as the portrait slot, which scales 320 × 320 down
    // to 240 × 240.
    const QList<Case> cases{
        {"a mark kept as PNG", QStringLiteral("png"), Slot::mark, "PNG"},
        {"a mark made JPEG", QStringLiteral("jpg"), Slot::mark, "JPG"},
        {"a portrait", QStringLiteral("jpg"), Slot::portrait, "JPG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BrandImagePrep::Prepared out = BrandImagePrep::prepare(pngWithText(solid(320, 320)), c.hint, c.slot);
        const QImage read = QImage::fromData(out.data, c.format);
        // A null image has no text keys either, so without this stop the next check could pass on
        // unreadable output.
        ASSERT_FALSE(read.isNull());
        EXPECT_TRUE(read.textKeys().isEmpty()) << read.textKeys().join(QLatin1Char(',')).toStdString();
        // The raw bytes are searched too, which finds plain text that the image reader does not
        // list as a key.
        EXPECT_FALSE(out.data.contains("Ada Marsh"));
        EXPECT_FALSE(out.data.contains("48.85"));
    }
}

} // namespace
} // namespace orvo::test
