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
//     file embeds a CJK or an emoji face), never as empty boxes;
//   - the document is printed within its budget (a generous bound that
//     catches a layout gone quadratic; the speed goals are benchmarks).
// A row may ask for its page images (PNG) to look at, under the build's
// screenshots folder (screenshots/documents/).

#include "support/Census.h"
#include "support/ScreenshotGuard.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace orvo::test {

// One value as sent. `times`: how often the document prints it whole (a
// letter prints its project title twice). `shownAtLeast`: the document cuts
// it by design (a one-line title, a two-line caption); at least that many of
// its first characters show, in one piece.
struct SentText
{
    QString text;
    int times = 1;
    qsizetype shownAtLeast = -1;
};

struct DocumentRow
{
    std::string name;
    // The document the row prints, as the census counts documents ("call
    // sheet", "letter", "label"); the row's name when empty.
    std::string document;
    // Prints the document and answers the PDF's bytes.
    std::function<QByteArray()> print;
    // What was sent, in reading order: group after group; the values of one
    // group (cells side by side, a row's facts) in any order among themselves.
    QList<QList<SentText>> sent;
    // The printable area: the page less these margins, in points.
    QMarginsF margins{36, 36, 36, 36};
    // The footer band at the foot of the printable area, in points (0: none):
    // only the footer's own words may lie in it.
    qreal footerBand = 0;
    // The footer's text on page `page` (from 1) of `pages`.
    std::function<QString(int page, int pages)> footer;
    qint64 budgetMs = 20000;
    // Page images to look at: the first pages and the last.
    bool savePages = false;
    // Fewest pages the document must take (a long row that should run on).
    int atLeastPages = 1;
    // Pictures the document draws whatever its text (a logo): emoji drawn
    // as pictures are counted past these.
    int pictures = 0;
    // A fault of a document another developer owns that the emoji check
    // finds: reported (a skip with the description), not failed, until fixed.
    std::string emojiKnownFault;
};

inline std::string documentCaseName(const testing::TestParamInfo<DocumentRow> &info)
{
    return info.param.name;
}

struct DocumentWord
{
    QRectF box;
    QString text;
};
struct DocumentPage
{
    QSizeF size;
    QList<DocumentWord> words;
};

// Whether a word read back is right-to-left text (Hebrew, Arabic) alone.
inline bool documentWordIsRightToLeft(const QString &text)
{
    bool any = false;
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            any = true;
        else if (d != QChar::DirNSM && d != QChar::DirBN && !(c.unicode() >= 0x202A && c.unicode() <= 0x202E)
                 && !(c.unicode() >= 0x2066 && c.unicode() <= 0x2069) && !c.isSpace())
            return false;
    }
    return any;
}

// Right-to-left text in the order it was typed. The file holds a line's
// right-to-left glyphs run by run as they are drawn, left to right across
// the page, so its words read back in neither order; the words of one
// stretch of such text on one line are put right to left by their place on
// the page, which is the order they were typed in.
inline void documentReadRightToLeft(QList<DocumentWord> &words)
{
    for (qsizetype i = 0; i < words.size();) {
        if (!documentWordIsRightToLeft(words.at(i).text)) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < words.size() && documentWordIsRightToLeft(words.at(end).text)
               && std::abs(words.at(end).box.center().y() - words.at(i).box.center().y()) < words.at(i).box.height() / 2)
            ++end;
        std::stable_sort(words.begin() + i, words.begin() + end,
                         [](const DocumentWord &a, const DocumentWord &b) { return a.box.right() > b.box.right(); });
        i = end;
    }
}

// The words of every page with their boxes, in the file's own order (right-to-left
// text in the order it was typed); empty
// when the PDF cannot be read.
inline QList<DocumentPage> documentPages(const QByteArray &pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    file.flush();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), file.fileName(), QStringLiteral("-")});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">(.*?)</word>"));
    QList<DocumentPage> pages;
    const QStringList parts = html.split(QStringLiteral("<page "));
    for (qsizetype p = 1; p < parts.size(); ++p) {
        const QString part = QStringLiteral("<page ") + parts.at(p);
        const QRegularExpressionMatch size = pageTag.match(part);
        DocumentPage page;
        page.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
        for (auto it = wordTag.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch word = it.next();
            QString text = word.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            // A second mark stacked on a letter is read back as a word of its
            // own with no width, between the letters it sits among: it is
            // the word's before it.
            if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isMark(); })) {
                if (!page.words.isEmpty())
                    page.words.last().text += text;
                continue;
            }
            page.words.append({QRectF(QPointF(word.captured(1).toDouble(), word.captured(2).toDouble()),
                                      QPointF(word.captured(3).toDouble(), word.captured(4).toDouble())),
                               text});
        }
        documentReadRightToLeft(page.words);
        pages.append(page);
    }
    return pages;
}

// The names of the faces the PDF embeds (poppler's `pdffonts`).
inline QString documentFaces(const QByteArray &pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    file.flush();
    QProcess lister;
    lister.start(QStringLiteral("pdffonts"), {file.fileName()});
    if (!lister.waitForFinished(60000))
        return {};
    return QString::fromUtf8(lister.readAllStandardOutput());
}

// Text as compared: without white space (a value wrapped over lines reads
// back whole), in compatibility form and without characters beyond the
// Basic Multilingual Plane. Qt's PDF writer maps a glyph back to text through
// the face's map of that plane alone, first code point first: an emoji
// (printed, its face embedded) reads back as nothing, and an ideograph that
// shares its glyph with a Kangxi radical as the radical, which the
// compatibility form folds back.
inline QString documentSquashed(QString text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    text = text.normalized(QString::NormalizationForm_KC).remove(space);
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        // Direction marks the writer puts around right-to-left text are not
        // text, nor the joiner and presentation selectors of emoji (which
        // are compared no further).
        if (c < 0x10000 && !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069) && c != 0x200E && c != 0x200F
            && c != 0x200D && c != 0xFE0E && c != 0xFE0F)
            kept += QChar(char16_t(c));
    return kept;
}

inline bool documentHasCjk(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        if ((c >= 0x3040 && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af))
            return true;
    return false;
}

inline bool documentHasEmoji(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        if (c >= 0x1f300 && c <= 0x1faff)
            return true;
    return false;
}

// The emoji sequences of a text, each a character as the reader sees it
// (a person and a tool joined, a hand with a skin tone, a flag): a face
// without the sequence draws its parts apart.
inline QStringList documentEmojiSequences(const QString &text)
{
    QStringList sequences;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = graphemes.toNextBoundary();
        if (to < 0)
            to = text.size();
        const QString cluster = text.mid(from, to - from);
        const QList<uint> points = cluster.toUcs4();
        if (points.size() > 1 && documentHasEmoji(cluster)
            && std::any_of(points.cbegin(), points.cend(), [](uint c) {
                   return c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0x1F1E6 && c <= 0x1F1FF);
               }))
            sequences.append(cluster);
        from = to;
    }
    return sequences;
}

// How many glyphs `family` draws `text` with, shaped as a document shapes it.
inline int documentGlyphsIn(const QString &family, const QString &text)
{
    QFont font(family);
    font.setPixelSize(24);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs += int(run.glyphIndexes().size());
    return glyphs;
}

// Whether a picture holds anything: not one colour from edge to edge.
inline bool documentPictureInked(const QString &path)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(first)) > 32)
                return true;
    return false;
}

// The pictures the file holds that show something (poppler's `pdfimages`):
// a picture and its mask, inked when either is; -1 when it cannot be read.
inline int documentPictures(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("document.pdf")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return -1;
    file.write(pdf);
    file.close();
    QProcess lister;
    lister.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file.fileName()});
    if (!lister.waitForFinished(60000) || lister.exitCode() != 0)
        return -1;
    QProcess extractor;
    extractor.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), file.fileName(), dir.filePath(QStringLiteral("p"))});
    if (!extractor.waitForFinished(60000) || extractor.exitCode() != 0)
        return -1;
    static const QRegularExpression row(QStringLiteral("^\\s*\\d+\\s+(\\d+)\\s+(\\w+)\\s"), QRegularExpression::MultilineOption);
    int count = 0;
    bool inked = false;
    bool open = false;
    for (auto it = row.globalMatch(QString::fromUtf8(lister.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString path = dir.filePath(QStringLiteral("p-%1.png").arg(m.captured(1).toInt(), 3, 10, QChar(u'0')));
        if (m.captured(2) == QLatin1String("image")) {
            count += open && inked ? 1 : 0;
            open = true;
            inked = documentPictureInked(path);
        } else {
            inked = inked || documentPictureInked(path);
        }
    }
    return count + (open && inked ? 1 : 0);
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

    const QList<DocumentPage> pages = documentPages(pdf);
    ASSERT_GE(pages.size(), row.atLeastPages);
    QString body;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const DocumentPage &page = pages.at(p);
        const QRectF printable = QRectF(QPointF(0, 0), page.size).marginsRemoved(row.margins).adjusted(-1, -1, 1, 1);
        const qreal bandTop = printable.bottom() - 1 - row.footerBand;
        const QString footer = row.footer ? documentSquashed(row.footer(int(p + 1), int(pages.size()))) : QString();
        int outside = 0;
        int overFooter = 0;
        for (const DocumentWord &word : page.words) {
            if (!printable.contains(word.box)) {
                if (++outside <= 3)
                    ADD_FAILURE() << "page " << p + 1 << ": \"" << word.text.left(40).toStdString()
                                  << "\" lies outside the printable area at (" << word.box.left() << ", "
                                  << word.box.top() << ")-(" << word.box.right() << ", " << word.box.bottom() << ")";
                continue;
            }
            if (row.footerBand > 0 && word.box.bottom() > bandTop + 1) {
                if (!footer.contains(documentSquashed(word.text)) && ++overFooter <= 3)
                    ADD_FAILURE() << "page " << p + 1 << ": \"" << word.text.left(40).toStdString()
                                  << "\" lies in the footer band at y " << word.box.top();
                continue;
            }
            body += word.text;
        }
        EXPECT_EQ(outside, 0) << "words outside the printable area on page " << p + 1;
        EXPECT_EQ(overFooter, 0) << "words over the footer on page " << p + 1;
    }
    body = documentSquashed(body);

    // What was sent, group after group; each value whole and as often as it prints.
    qsizetype cursor = 0;
    bool cjk = false;
    bool emoji = false;
    for (qsizetype g = 0; g < row.sent.size(); ++g) {
        qsizetype groupEnd = cursor;
        for (const SentText &sent : row.sent.at(g)) {
            cjk = cjk || documentHasCjk(sent.text);
            emoji = emoji || documentHasEmoji(sent.text);
            QString wanted = documentSquashed(sent.text);
            if (sent.shownAtLeast >= 0)
                wanted = wanted.left(sent.shownAtLeast);
            if (wanted.isEmpty())
                continue;
            const qsizetype at = body.indexOf(wanted, cursor);
            if (at < 0) {
                ADD_FAILURE() << "group " << g << ": not printed (or out of order): \""
                              << sent.text.left(60).toStdString() << "\" (" << sent.text.size() << " characters)";
                continue;
            }
            groupEnd = std::max(groupEnd, at + wanted.size());
            if (sent.shownAtLeast < 0 && wanted.size() >= 16)
                EXPECT_EQ(body.count(wanted), sent.times) << "printed as often as sent: \"" << sent.text.left(60).toStdString() << "\"";
        }
        cursor = groupEnd;
    }
    if (cjk || emoji) {
        const QString faces = documentFaces(pdf);
        const int pictures = documentPictures(pdf) - row.pictures;
        if (cjk)
            EXPECT_TRUE(faces.contains(QStringLiteral("CJK"))) << "no face with Japanese: " << faces.toStdString();
        // A colour emoji face prints nothing into a PDF: an outline one must
        // be there, or the emoji drawn as pictures.
        const bool outline = faces.contains(QStringLiteral("Symbola"))
            || (faces.contains(QStringLiteral("Emoji")) && !faces.contains(QStringLiteral("ColorEmoji")));
        if (emoji)
            EXPECT_TRUE(outline || pictures > 0) << "no emoji face that prints, nor a picture: " << faces.toStdString();
        // Each emoji sequence as drawn: one glyph of the outline face the
        // file embeds, or else a picture of its own. Symbola draws a joined
        // pair as two and a skin tone as a box.
        QStringList split;
        for (const QList<SentText> &group : row.sent)
            for (const SentText &sent : group)
                for (const QString &sequence : documentEmojiSequences(sent.text))
                    if (!outline || !faces.contains(QStringLiteral("Symbola"))
                        || documentGlyphsIn(QStringLiteral("Symbola"), sequence) > 1)
                        split.append(sequence);
        if (!split.isEmpty() && pictures < split.size()) {
            const std::string drawn = "emoji sequences drawn in parts (" + std::to_string(std::max(pictures, 0))
                + " pictures for " + std::to_string(split.size()) + "): " + split.join(u' ').toStdString();
            if (!row.emojiKnownFault.empty())
                GTEST_SKIP() << "known fault, not fixed here: " << row.emojiKnownFault << "; " << drawn;
            ADD_FAILURE() << drawn << " in faces " << faces.toStdString();
        }
    }
}

} // namespace orvo::test
