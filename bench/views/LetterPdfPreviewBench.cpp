// A four-page letter in the document preview, shown offscreen at 700 by 900:
// from the bytes handed over to the first paint of the pages in view. The
// goal is under 100 ms.
#include "design/document/LORPDFPreview.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

// Writes a small PDF into memory once, then times the preview opening and drawing it. Each pass
// hands the preview the same bytes under a new id, lets waiting events run and renders the widget
// into an image that is reused. The page count is checked after the loop.
QByteArray fourPageLetter()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(144);
    QPainter painter(&writer);
    for (int page = 0; page < 4; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("Sans"), 14));
        painter.drawText(QRect(100, 100, 1000, 80), QStringLiteral("Letter of Responsibility, page %1").arg(page + 1));
        painter.setFont(QFont(QStringLiteral("Sans"), 10));
        // At 144 units to the inch an A4 page is about 1,684 high; the last of the 40 lines ends
        // at 240 + 39 * 30 + 30 = 1440.
        for (int line = 0; line < 40; ++line)
            painter.drawText(QRect(100, 240 + line * 30, 1000, 30),
                             QStringLiteral("The bearer may borrow the items needed for the shoot, line %1.").arg(line));
    }
    // Ending the painter completes the PDF, so it has to come before the bytes are returned.
    painter.end();
    return bytes;
}

void BM_LetterPdfPreviewFirstPaint(benchmark::State &state)
{
    const QByteArray letter = fourPageLetter();
    orvo::LORPDFPreview preview;
    preview.resize(700, 900);
    preview.show();
    QCoreApplication::processEvents();
    QImage frame(preview.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        preview.setDocument(letter, QUuid::createUuid());
        QCoreApplication::processEvents();
        QPainter painter(&frame);
        preview.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    // Reports an error if the preview didn't end up with the four pages written above.
    if (preview.pageCount() != 4)
        state.SkipWithError("the letter did not open with four pages");
}
BENCHMARK(BM_LetterPdfPreviewFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
