/*
 * Feeds small made-up files to the intake check and to the thumbnail drawing, and compares the
 * outcomes with tables. The helpers build inputs byte by byte: PNG headers with a claimed size,
 * PDF pages with given boxes, JPEGs with an orientation flag. Intake rows go through a file on
 * disk, because checkFileNow takes a path; thumbnail rows stay in memory. A refused file shows as
 * a thrown EditorialAssetFailure whose code is compared, while a thumbnail that cannot be drawn
 * comes back as a null image. One loop runs each table under SCOPED_TRACE, so a failure names its
 * row.
 */
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "publishing/references/EditorialAssetRecords.h"
#include "publishing/references/EditorialReferenceIntake.h"
#include "publishing/references/views/EditorialReferenceThumbnail.h"
#include "ReferenceFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The CRC-32 that PNG chunks carry, computed bit by bit without a table: the register starts as
// all ones and is inverted at the end. Speed does not matter here, as the inputs are a few bytes
// long.
quint32 intakeCrc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast matters where char is signed: 0x89 would otherwise widen to 0xFFFFFF89 and flip
        // the upper 24 bits as well.
        crc ^= quint8(c);
        // 0u - (crc & 1u) is a mask: all ones when the low bit is set, zero when not, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that claims a size in its header and holds no pixels: the checks read
// the header only.
QByteArray claimedPng(quint32 width, quint32 height)
{
    // The chunk type opens the buffer because a PNG checksum covers type and data, but not the
    // length field in front of them.
    QByteArray ihdr("IHDR");
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    ihdr.append(size, 8);
    // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace at 0. The explicit
    // count of 5 is needed, since the zero bytes would end a plain C string.
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    char length[4];
    // The length counts the data alone: 4 bytes of width, 4 of height and the 5 above make 13,
    // without the 4 letters of the type.
    qToBigEndian(quint32(13), length);
    char crc[4];
    qToBigEndian(intakeCrc32(ihdr), crc);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(length, 4);
    png.append(ihdr);
    png.append(crc, 4);
    // Empty image data and the end: the header is all there is to read.
    for (const char *type : {"IDAT", "IEND"}) {
        const QByteArray chunk(type);
        char none[4] = {0, 0, 0, 0};
        png.append(none, 4);
        png.append(chunk);
        // With no data, the checksum runs over the four type letters only. The crc buffer is free
        // for reuse because append has already copied the header's value.
        qToBigEndian(intakeCrc32(chunk), crc);
        png.append(crc, 4);
    }
    return png;
}


// A one-page PDF whose page has the boxes and rotation given.
QByteArray boxedPdf(const QString &mediaBox, const QString &cropBox, int rotate)
{
    // The references 2 0 R and 3 0 R count places in this list from 1, so reordering the entries
    // would break the page tree. The two boxes are filled in by one arg call, and the rotation
    // takes the remaining %3.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [%1]%2 /Rotate %3 >>")
            .arg(mediaBox, cropBox.isEmpty() ? QString() : QStringLiteral(" /CropBox [%1]").arg(cropBox))
            .arg(rotate)
            .toLatin1(),
    };
    return localbackend::DocumentsStandIn::pdfOfObjects(objects);
}

// A JPEG of the size given whose EXIF orientation flag says how to turn it.
QByteArray orientedJpeg(int width, int height, quint16 orientation)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // Big-endian TIFF with one entry: Orientation (0x0112), a SHORT.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01", 18);
    // A SHORT sits at the front of the four-byte value field, so two zero bytes follow it.
    // Orientation 6 becomes 00 06 00 00.
    tiff.append(char(orientation >> 8)).append(char(orientation & 0xff)).append(2, '\0');
    // A next-directory offset of zero ends the TIFF directory list.
    tiff.append(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    // The segment length includes its own two bytes but not the FF E1 marker: 6 bytes of Exif
    // prefix and 26 of TIFF make 32, so 34 is written.
    const quint16 length = quint16(payload.size() + 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    // The segment goes straight after the two-byte start-of-image marker, ahead of whatever
    // segments the encoder wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// One row of the intake table. The content is a function, so it is produced when the row runs.
struct IntakeCase
{
    const char *what;
    QString name;
    std::function<QByteArray()> bytes;
    qint64 padTo = 0; // grows the file to this size (sparse)
    QString expected; // the failure code; empty: passes
    // Compared only when the check passes, so the failing rows leave it empty.
    QString mime = {};
};

// Each file written as the operator would choose it, checked as the attach
// checks it: the first failing step names the code.
TEST(EditorialReferenceIntake, ChecksEachChosenFileInOrder)
{
    const QByteArray pdf = localbackend::demo::demoReferencePdfBytes("Intake");
    QByteArray encrypted = pdf;
    // The entry is added by matching the exact text "/Root 1 0 R". If the demo PDF wrote its
    // trailer differently, replace would change nothing and this would stay an ordinary PDF.
    encrypted.replace("/Root 1 0 R", "/Root 1 0 R /Encrypt << /Filter /Standard >>");
    const qint64 mib = 1024 * 1024;
    // Rows come in pairs around a limit. 4000 x 4000 is 16,000,000 pixels and passes, 4001 x 4000
    // is 16,004,000 and fails; 8192 x 1953 stays below with 15,998,976, while 8193 x 1 fails on
    // its side alone. A file over 10 MiB gives file_type, but an image of exactly 10 MiB gives
    // file_limits. Names count the extension and a leading space: 197 + 4 is 201 and fails, 1 +
    // 195 + 4 is 200 and passes.
    const std::vector<IntakeCase> cases{
        {"a small PNG", QStringLiteral("ok.png"), [] { return referencePng(40, 30); }, 0, {}, QStringLiteral("image/png")},
        {"PNG content named jpg follows the extension", QStringLiteral("photo.jpg"), [] { return referencePng(8, 8); }, 0, {},
         QStringLiteral("image/jpeg")},
        {"4000 x 4000", QStringLiteral("big.png"), [] { return claimedPng(4000, 4000); }, 0, {}, QStringLiteral("image/png")},
        {"4001 x 4000", QStringLiteral("over.png"), [] { return claimedPng(4001, 4000); }, 0,
         QStringLiteral("asset_invalid_image")},
        {"8192 x 1953", QStringLiteral("wide.png"), [] { return claimedPng(8192, 1953); }, 0, {}, QStringLiteral("image/png")},
        {"8193 x 1", QStringLiteral("line.png"), [] { return claimedPng(8193, 1); }, 0,
         QStringLiteral("asset_invalid_image")},
        {"not an image", QStringLiteral("fake.png"), [] { return QByteArray("hello"); }, 0,
         QStringLiteral("asset_invalid_image")},
        {"a PNG of exactly 8 MiB", QStringLiteral("padded.png"), [] { return referencePng(4, 4); }, 8 * mib, {},
         QStringLiteral("image/png")},
        {"a PNG one byte over 8 MiB", QStringLiteral("padded.png"), [] { return referencePng(4, 4); }, 8 * mib + 1,
         QStringLiteral("file_limits")},
        {"a JPEG of 10 MiB", QStringLiteral("padded.jpg"), [] { return referencePng(4, 4); }, 10 * mib,
         QStringLiteral("file_limits")},
        {"any file over 10 MiB", QStringLiteral("huge.pdf"), [pdf] { return pdf; }, 10 * mib + 1,
         QStringLiteral("file_type")},
        {"an empty file", QStringLiteral("empty.png"), [] { return QByteArray(); }, 0, QStringLiteral("file_type")},
        {"a GIF", QStringLiteral("moving.gif"), [] { return QByteArray("GIF89a"); }, 0, QStringLiteral("file_type")},
        {"HEIC", QStringLiteral("phone.heic"), [] { return QByteArray("x"); }, 0, QStringLiteral("file_type")},
        {"no extension", QStringLiteral("README"), [] { return QByteArray("x"); }, 0, QStringLiteral("file_type")},
        {"a one-page PDF", QStringLiteral("brief.pdf"), [pdf] { return pdf; }, 0, {}, QStringLiteral("application/pdf")},
        {"an encrypted PDF", QStringLiteral("locked.pdf"), [encrypted] { return encrypted; }, 0,
         QStringLiteral("asset_invalid_pdf")},
        {"a PDF without its header", QStringLiteral("plain.pdf"), [pdf] { return pdf.mid(5); }, 0,
         QStringLiteral("asset_invalid_pdf")},
        {"a name with a tab", QStringLiteral("a\tb.png"), [] { return referencePng(4, 4); }, 0, QStringLiteral("file_name")},
        {"a name with a zero-width joiner", QStringLiteral("a\u200Db.png"), [] { return referencePng(4, 4); }, 0,
         QStringLiteral("file_name")},
        {"a name of 201 scalars", QString(197, QLatin1Char('n')) + QStringLiteral(".png"), [] { return referencePng(4, 4); },
         0, QStringLiteral("file_name")},
        {"a name of 200 scalars with a leading space", QStringLiteral(" ") + QString(195, QLatin1Char('n'))
                                                         + QStringLiteral(".png"),
         [] { return referencePng(4, 4); }, 0, {}, QStringLiteral("image/png")},
        {"a name of spaces", QStringLiteral("   .png"), [] { return referencePng(4, 4); }, 0, {}, QStringLiteral("image/png")},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const IntakeCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(c.name);
        QFile file(path);
        // A failed ASSERT leaves the whole test, so the rows after it do not run. Truncating
        // matters as two rows share the name padded.png.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes());
        if (c.padTo > 0) {
            ASSERT_TRUE(file.resize(c.padTo));
        }
        // Closed before the check, so that buffered bytes are on disk when the path is opened
        // again.
        file.close();
        try {
            const EditorialReferenceFile checked = reference_intake::checkFileNow(path);
            // Reaching this line means nothing was thrown, which is itself a failure for a row
            // that names a code.
            EXPECT_TRUE(c.expected.isEmpty()) << "passed, expected " << c.expected.toStdString();
            EXPECT_EQ(checked.mime, c.mime);
            EXPECT_EQ(checked.name, c.name) << "the name as the file system gives it";
            // Padding counts too: the 8 MiB row must return 8,388,608 bytes, not just the small
            // PNG at its start.
            EXPECT_EQ(checked.bytes.size(), QFileInfo(path).size());
        } catch (const EditorialAssetFailure &e) {
            // A row meant to pass that throws ends up here as well and fails, its expected code
            // being empty.
            EXPECT_EQ(e.code(), c.expected);
        }
        QFile::remove(path);
    }
}

// Thumbnails are at most 640 pixels on the longer side, aspect kept; a PDF
// shows its first page; bytes that are no picture give none.
TEST(EditorialReferenceThumbnail, DrawsAtMost640OnTheLongerSide)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString type;
        QSize expected; // invalid: no thumbnail
    };
    // The longer side becomes 640 and the other follows, cut to whole pixels: 300 x 900 gives
    // 213.3, so 213; a letter page of 612 x 792 gives 494.5, so 494; A4 gives 452. The 1 by 1000
    // crop would give 0.64 and is held at 1. Pictures are not enlarged, but pages are: the crop
    // box from 100,100 to 400,250 is 300 x 150 points and fills 640 x 320. Orientation 6 swaps the
    // sides of the 60 x 20 JPEG.
    const std::vector<Case> cases{
        {"a wide picture", referencePng(1280, 640), QStringLiteral("image/png"), QSize(640, 320)},
        {"a tall picture", referencePng(300, 900), QStringLiteral("image/jpeg"), QSize(213, 640)},
        {"a small picture stays", referencePng(40, 30), QStringLiteral("image/png"), QSize(40, 30)},
        {"a letter-size page", localbackend::demo::demoReferencePdfBytes("Thumb"), QStringLiteral("application/pdf"),
         QSize(494, 640)},
        {"not a picture", QByteArray("hello"), QStringLiteral("image/png"), QSize()},
        {"not a PDF", QByteArray("%PDF-broken"), QStringLiteral("application/pdf"), QSize()},
        {"a portrait A4 page", boxedPdf(QStringLiteral("0 0 595 842"), {}, 0), QStringLiteral("application/pdf"),
         QSize(452, 640)},
        {"the A4 page turned 90", boxedPdf(QStringLiteral("0 0 595 842"), {}, 90), QStringLiteral("application/pdf"),
         QSize(640, 452)},
        {"the A4 page turned 270", boxedPdf(QStringLiteral("0 0 595 842"), {}, 270), QStringLiteral("application/pdf"),
         QSize(640, 452)},
        {"the crop box decides, not the media box",
         boxedPdf(QStringLiteral("0 0 612 792"), QStringLiteral("100 100 400 250"), 0), QStringLiteral("application/pdf"),
         QSize(640, 320)},
        {"a crop box of 1 by 1000", boxedPdf(QStringLiteral("0 0 612 1000"), QStringLiteral("0 0 1 1000"), 0),
         QStringLiteral("application/pdf"), QSize(1, 640)},
        {"a PDF under another content type goes the image way",
         boxedPdf(QStringLiteral("0 0 595 842"), {}, 0), QStringLiteral("application/PDF"), QSize()},
        {"a JPEG flagged to turn 90", orientedJpeg(60, 20, 6), QStringLiteral("image/jpeg"), QSize(20, 60)},
        {"a JPEG flagged upright", orientedJpeg(60, 20, 1), QStringLiteral("image/jpeg"), QSize(60, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = referenceThumbnail(c.bytes, c.type);
        // A default QSize is invalid, which is how a row asks for no thumbnail.
        if (!c.expected.isValid()) {
            EXPECT_TRUE(image.isNull());
        } else {
            EXPECT_EQ(image.size(), c.expected);
        }
    }
}

} // namespace
} // namespace orvo::test
