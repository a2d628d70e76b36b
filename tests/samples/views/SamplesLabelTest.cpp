// Unit labels: the QR text and the reference line of a unit, and a label
// printed into a PDF through the plugin, read back module by module.
#include "samples/labels/SamplesLabelPrinting.h"
#include "samples/records/SamplesCatalogue.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Checks label content twice: first as text, then as ink. unitWith fixes the brand and piece, so a
// test varies just the token, the reference and the size that samplesUnitLabel turns into a
// payload and a line. The print test sends one content through the plugin's qrCode, printToPdf and
// paintLabel, and takes the QR image as the measure for the printed page. That image must
// therefore be made from the same payload that is printed.
SamplesUnitDetail unitWith(std::optional<QString> token, std::optional<QString> reference, std::optional<QString> size)
{
    SamplesUnitDetail detail;
    detail.brandName = QStringLiteral("Atelier Nord");
    detail.pieceName = QStringLiteral("Wool coat");
    detail.labelToken = std::move(token);
    detail.agencyReference = std::move(reference);
    detail.size = std::move(size);
    return detail;
}

TEST(SamplesLabelContentTest, ThePayloadHasThePrefixOnceAndTheReferenceKeepsWhatIsPresent)
{
    struct Row
    {
        std::optional<QString> token;
        std::optional<QString> reference;
        std::optional<QString> size;
        std::optional<QString> payload;
        QString line;
    };
    // The prefix test is exact: "Sample:" with a capital gets a second prefix, and a leading space
    // stays in the payload. An absent reference takes its separator with it, but one that is
    // present and empty leaves " · 38". A missing and an empty token both give no label.
    const Row rows[] = {
        {QStringLiteral("K7Q2"), QStringLiteral("AG-12"), QStringLiteral("38"), QStringLiteral("sample:K7Q2"),
         QStringLiteral("AG-12 · 38")},
        {QStringLiteral("sample:K7Q2"), std::nullopt, QStringLiteral("38"), QStringLiteral("sample:K7Q2"),
         QStringLiteral("38")},
        {QStringLiteral("Sample:K7Q2"), std::nullopt, std::nullopt, QStringLiteral("sample:Sample:K7Q2"), QString()},
        {QStringLiteral(" K7Q2"), QString(), QStringLiteral("38"), QStringLiteral("sample: K7Q2"), QStringLiteral(" · 38")},
        {std::nullopt, QStringLiteral("AG-12"), std::nullopt, std::nullopt, {}},
        {QString(), QStringLiteral("AG-12"), std::nullopt, std::nullopt, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.token.value_or(QStringLiteral("(none)")).toStdString());
        const std::optional<SamplesLabelContent> label = samplesUnitLabel(unitWith(row.token, row.reference, row.size));
        // Fatal, because the lines below dereference both optionals; after it they are either both
        // set or both empty.
        ASSERT_EQ(label.has_value(), row.payload.has_value());
        if (!label)
            continue;
        EXPECT_EQ(label->payload, *row.payload);
        EXPECT_EQ(label->reference, row.line);
        EXPECT_EQ(label->brand, "Atelier Nord");
        EXPECT_EQ(label->piece, "Wool coat");
    }
}

TEST(SamplesLabelPrintTest, APdfLabelCarriesThePayloadsQrCodeAtTheTopCentredAcrossThePage)
{
    SamplesLabelPlugin *plugin = samplesLabelPlugin();
    ASSERT_TRUE(plugin) << "the label plugin is built beside the tests";
    const SamplesLabelContent label =
        *samplesUnitLabel(unitWith(QStringLiteral("K7Q2-ÉLAN"), QStringLiteral("AG-12"), QStringLiteral("38")));
    const QImage qr = plugin->qrCode(label.payload);
    ASSERT_FALSE(qr.isNull());

    QTemporaryDir dir;
    // The document is declared after the directory, so it is destroyed first and lets go of the
    // file before the directory is removed.
    const QString path = dir.filePath(QStringLiteral("label.pdf"));
    ASSERT_TRUE(plugin->printToPdf(label, path));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    // At 4 pixels a point the 96 point code is 384 pixels wide.
    const qreal scale = 4; // pixels a point
    const QSizeF pagePoints = pdf.pagePointSize(0);
    const QImage rendered = pdf.render(0, (pagePoints * scale).toSize());
    ASSERT_FALSE(rendered.isNull());
    // The page is rendered on a transparent ground: the paper is white.
    QImage page(rendered.size(), QImage::Format_Grayscale8);
    page.fill(Qt::white);
    {
        QPainter paper(&page);
        paper.drawImage(0, 0, rendered);
    }

    // The QR code's first dark row and its leftmost dark pixel: the top-left
    // finder pattern, as the encoder leaves no margin.
    int top = -1, left = -1;
    // The break leaves just the inner loop; the outer one stops because top is no longer negative.
    for (int y = 0; y < page.height() && top < 0; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixelColor(x, y).lightness() < 128) {
                top = y;
                left = x;
                break;
            }
        }
    }
    ASSERT_GE(top, 0) << "something was printed";
    // The QR image has one pixel a module, so a code of 25 modules would give 384 / 25 = 15.36
    // pixels each.
    const qreal module = 96.0 * scale / qr.width();
    // Half the code is 48 points, 192 pixels, so left + 192 is its centre; the tolerance is 8
    // pixels, or 2 points.
    EXPECT_NEAR(left + 48 * scale, page.width() / 2.0, 2 * scale) << "centred across the page";
    EXPECT_LT(top, page.height() / 3) << "at the top of the page";
    int wrong = 0;
    for (int j = 0; j < qr.height(); ++j) {
        for (int i = 0; i < qr.width(); ++i) {
            // The half steps aim at the middle of a module, where smoothed edges and a rounded
            // corner position do not change the reading.
            const bool printedDark =
                page.pixelColor(int(left + (i + 0.5) * module), int(top + (j + 0.5) * module)).lightness() < 128;
            const bool codeDark = qGray(qr.pixel(i, j)) < 128;
            wrong += printedDark != codeDark;
        }
    }
    EXPECT_EQ(wrong, 0) << "every module of the payload's code, printed 96 points wide";

    // The lines under the code: ink in the brand's band, none below the label.
    QImage drawn(SamplesLabelPlugin::kWidth, SamplesLabelPlugin::kHeight, QImage::Format_Grayscale8);
    // Grey is neither the expected white nor dark enough to count as ink, so the white corner
    // below can come only from paintLabel itself.
    drawn.fill(Qt::gray);
    QPainter painter(&drawn);
    ASSERT_TRUE(plugin->paintLabel(painter, label));
    painter.end();
    // QRect's bottom and right are the last row and column inside it, hence the <=: a band from
    // 111 with height 14 covers rows 111 to 124.
    auto inkIn = [&](const QRect &band) {
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (qGray(drawn.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_EQ(qGray(drawn.pixel(0, 0)), 255) << "a white label";
    // A code 96 wide centred in 200 columns starts at column 52, so columns 0 to 51 must stay free
    // of ink.
    EXPECT_FALSE(inkIn(QRect(0, 0, 52, 106))) << "nothing left of the code";
    EXPECT_TRUE(inkIn(QRect(10, 111, 180, 14))) << "the brand";
    EXPECT_TRUE(inkIn(QRect(10, 127, 180, 27))) << "the piece";
    EXPECT_TRUE(inkIn(QRect(10, 158, 180, 14))) << "the reference";
    EXPECT_FALSE(inkIn(QRect(0, 173, 200, 7))) << "nothing under the reference";
}

} // namespace
} // namespace orvo::test
