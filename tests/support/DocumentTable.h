#pragma once

// The document table: every document the system prints (a call sheet's
// preview and its stored PDF, a letter's preview and its issued PDF, the
// client report, a Samples label) is a row, printed from what a row sends.
// Reading a PDF's text back does not show where it lands, and text past the
// page's edge is still in the file; so each page is read word by word with
// its position (poppler's `pdftotext -bbox`), and for every page:
//   - every word lies inside the printable area, and above the footer band
//     unless it is the footer's own text;
//   - the text read back holds what was sent, group after group in order,
//     each value in one piece, nothing twice, nothing lost (a value the
//     document cuts by design says how much of it must show);
//   - a value in Japanese or with an emoji prints in a face that has it (the
//     file embeds a CJK or an emoji face), never as empty boxes; an emoji
//     sequence as one glyph or one picture, never in parts; Arabic letters
//     side by side joined;
//   - the document is printed within its budget (a generous bound that
//     catches a layout gone quadratic; the speed goals are benchmarks).
// A row may ask for its page images (PNG) to look at, under the build's
// screenshots folder (screenshots/documents/).

#include "support/Census.h"
#include "support/DocumentWords.h"
#include "support/ScreenshotGuard.h"
#include "support/ShownNoTime.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace orvo::test {

inline std::string documentCaseName(const testing::TestParamInfo<DocumentRow> &info)
{
    return info.param.name;
}

// Saves pages of the PDF as PNG images: the first three and the last.
inline void saveDocumentPages(const QByteArray &pdf, const QString &name)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    const QDir dir(QDir::current().absoluteFilePath(QStringLiteral("screenshots/documents")));
    dir.mkpath(QStringLiteral("."));
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page >= 3 && page != document.pageCount() - 1)
            continue;
        const QSize size = (document.pagePointSize(page) * 1.5).toSize();
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        const QImage drawn = document.render(page, size);
        {
            QPainter painter(&image);
            painter.drawImage(0, 0, drawn);
        }
        saveScreenshot(image, dir.filePath(QStringLiteral("%1-page-%2.png").arg(name).arg(page + 1)));
    }
}

// What of the world's text a row gives its document, for the census:
// right-to-left text, Japanese.
inline QStringList documentRowScripts(const DocumentRow &row)
{
    bool rightToLeft = false;
    bool cjk = false;
    for (const QList<SentText> &group : row.sent) {
        for (const SentText &value : group) {
            for (const QChar c : value.text)
                rightToLeft = rightToLeft || c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
            cjk = cjk || documentHasCjk(value.text);
        }
    }
    return {rightToLeft ? QStringLiteral("right-to-left") : QString(), cjk ? QStringLiteral("japanese") : QString()};
}

inline void runDocumentRow(const DocumentRow &row)
{
    censusRecord(QStringLiteral("document"),
                 QStringList{QString::fromStdString(row.document.empty() ? row.name : row.document)}
                     + documentRowScripts(row));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils, scripts/setup) is not installed: word positions cannot be read";
    QElapsedTimer clock;
    clock.start();
    const QByteArray pdf = row.print();
    const qint64 took = clock.elapsed();
    ASSERT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(200).toStdString();
    EXPECT_LT(took, row.budgetMs) << "printed in " << took << " ms";
    if (row.savePages) {
        saveDocumentPages(pdf, QString::fromStdString(row.name));
        QFile file(QDir::current().absoluteFilePath(QStringLiteral("screenshots/documents/%1.pdf")
                                                         .arg(QString::fromStdString(row.name))));
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
    for (const QString &problem : documentProblems(row, pdf))
        ADD_FAILURE() << problem.toStdString();
    const QString document = QString::fromStdString(row.document.empty() ? row.name : row.document);
    if (documentsShowingNoTime().contains(document)) {
        // A document declared to print no time is read for one, every page.
        QStringList pageTexts;
        for (const DocumentPage &page : documentPages(pdf)) {
            QStringList words;
            for (const DocumentWord &word : page.words)
                words.append(word.text);
            pageTexts.append(words.join(u' '));
        }
        const std::optional<QString> time = printedTimeText(pageTexts);
        EXPECT_FALSE(time.has_value()) << row.document << " is declared to print no time, but prints \""
                                       << time.value_or(QString()).toStdString()
                                       << "\": give it a shown-times row and take it off the declaration";
        if (!time)
            censusRecord(QStringLiteral("shown-time"), {document, QStringLiteral("prints no time")});
    }
    // Each emoji sequence as drawn: one glyph of the outline face the file
    // embeds, or else a picture of its own. Symbola draws a joined pair as
    // two and a skin tone as a box.
    QStringList sequences;
    for (const QList<SentText> &group : row.sent)
        for (const SentText &sent : group)
            sequences += documentEmojiSequences(sent.text);
    if (sequences.isEmpty())
        return;
    const QString faces = documentFaces(pdf);
    const int pictures = documentPictures(pdf) - row.pictures;
    QStringList split;
    for (const QString &sequence : std::as_const(sequences))
        if (!faces.contains(QStringLiteral("Symbola")) || documentGlyphsIn(QStringLiteral("Symbola"), sequence) > 1)
            split.append(sequence);
    if (!split.isEmpty() && pictures < split.size()) {
        const std::string drawn = "emoji sequences drawn in parts (" + std::to_string(std::max(pictures, 0))
            + " pictures for " + std::to_string(split.size()) + "): " + split.join(u' ').toStdString();
        ADD_FAILURE() << drawn << " in faces " << faces.toStdString();
    }
}

} // namespace orvo::test
