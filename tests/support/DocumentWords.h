#pragma once

// What the document table reads of a printed PDF, and its check of a row
// against it, without the test framework: the tests and the documents' fuzz
// target hold a document to the same rules (DocumentTable.h says which).

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>
#include <QTextLayout>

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
};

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

// Whether a text holds Arabic letters side by side, which print joined.
inline bool documentHasJoinedArabic(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("[\\x{0620}-\\x{064A}]{2}"));
    return text.contains(pair);
}

// Whether a text read back holds a joined Arabic letter: a letter printed in
// its initial, medial or final form reads back as that form (the face maps
// it to its presentation form); one printed alone reads back as the letter.
inline bool documentReadsJoinedArabic(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() >= 0xFB50 && c.unicode() <= 0xFDFF) || (c.unicode() >= 0xFE70 && c.unicode() <= 0xFEFC);
    });
}

// Whether the file embeds an outline emoji face.
inline bool documentEmojiOutlined(const QString &faces)
{
    return faces.contains(QStringLiteral("Symbola"))
        || (faces.contains(QStringLiteral("Emoji")) && !faces.contains(QStringLiteral("ColorEmoji")));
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

// What of the row's rules the PDF breaks, one line each (none: it holds):
// every word inside the printable area and above the footer band unless it
// is the footer's; what was sent, group after group, whole and as often as it
// prints; a face for Japanese and for emoji; at least the row's pages.
inline QStringList documentProblems(const DocumentRow &row, const QByteArray &pdf)
{
    QStringList problems;
    const QList<DocumentPage> pages = documentPages(pdf);
    if (pages.size() < row.atLeastPages) {
        problems.append(QStringLiteral("%1 pages read back, at least %2 expected").arg(pages.size()).arg(row.atLeastPages));
        return problems;
    }
    QString body;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const DocumentPage &page = pages.at(p);
        const QRectF printable = QRectF(QPointF(0, 0), page.size).marginsRemoved(row.margins).adjusted(-1, -1, 1, 1);
        const qreal bandTop = printable.bottom() - 1 - row.footerBand;
        const QString footer = row.footer ? documentSquashed(row.footer(int(p + 1), int(pages.size()))) : QString();
        int outside = 0;
        int overFooter = 0;
        for (const DocumentWord &word : page.words) {
            // Edge by edge: a word of no width (a lone combining mark) is in
            // no rectangle by QRectF::contains.
            if (word.box.left() < printable.left() || word.box.right() > printable.right()
                || word.box.top() < printable.top() || word.box.bottom() > printable.bottom()) {
                if (++outside <= 3)
                    problems.append(QStringLiteral("page %1: \"%2\" lies outside the printable area at (%3, %4)-(%5, %6)")
                                        .arg(p + 1)
                                        .arg(word.text.left(40))
                                        .arg(word.box.left())
                                        .arg(word.box.top())
                                        .arg(word.box.right())
                                        .arg(word.box.bottom()));
                continue;
            }
            if (row.footerBand > 0 && word.box.bottom() > bandTop + 1) {
                if (!footer.contains(documentSquashed(word.text)) && ++overFooter <= 3)
                    problems.append(QStringLiteral("page %1: \"%2\" lies in the footer band at y %3")
                                        .arg(p + 1)
                                        .arg(word.text.left(40))
                                        .arg(word.box.top()));
                continue;
            }
            body += word.text;
        }
        if (outside > 3)
            problems.append(QStringLiteral("page %1: %2 words outside the printable area").arg(p + 1).arg(outside));
        if (overFooter > 3)
            problems.append(QStringLiteral("page %1: %2 words over the footer").arg(p + 1).arg(overFooter));
    }
    // Arabic letters side by side print joined, as the screen shows them.
    const bool arabicSent = std::any_of(row.sent.cbegin(), row.sent.cend(), [](const QList<SentText> &group) {
        return std::any_of(group.cbegin(), group.cend(), [](const SentText &sent) {
            return documentHasJoinedArabic(sent.shownAtLeast >= 0 ? sent.text.left(sent.shownAtLeast) : sent.text);
        });
    });
    if (arabicSent && !documentReadsJoinedArabic(body))
        problems.append(QStringLiteral("Arabic printed with every letter in its lone form, not joined"));
    body = documentSquashed(body);

    // What was sent, group after group; each value whole and as often as it prints.
    qsizetype cursor = 0;
    bool cjk = false;
    bool emoji = false;
    for (qsizetype g = 0; g < row.sent.size(); ++g) {
        qsizetype groupEnd = cursor;
        for (const SentText &sent : row.sent.at(g)) {
            // A face is asked for what must show: of a value cut by design, its start.
            const QString mustShow = sent.shownAtLeast >= 0 ? sent.text.left(sent.shownAtLeast) : sent.text;
            cjk = cjk || documentHasCjk(mustShow);
            emoji = emoji || documentHasEmoji(mustShow);
            QString wanted = documentSquashed(sent.text);
            if (sent.shownAtLeast >= 0)
                wanted = wanted.left(sent.shownAtLeast);
            if (wanted.isEmpty())
                continue;
            const qsizetype at = body.indexOf(wanted, cursor);
            if (at < 0) {
                problems.append(QStringLiteral("group %1: not printed (or out of order): \"%2\" (%3 characters)")
                                    .arg(g)
                                    .arg(sent.text.left(60))
                                    .arg(sent.text.size()));
                continue;
            }
            groupEnd = std::max(groupEnd, at + wanted.size());
            if (sent.shownAtLeast < 0 && wanted.size() >= 16 && body.count(wanted) != sent.times)
                problems.append(QStringLiteral("printed %1 times, sent to print %2: \"%3\"")
                                    .arg(body.count(wanted))
                                    .arg(sent.times)
                                    .arg(sent.text.left(60)));
        }
        cursor = groupEnd;
    }
    if (cjk || emoji) {
        const QString faces = documentFaces(pdf);
        if (cjk && !faces.contains(QStringLiteral("CJK")))
            problems.append(QStringLiteral("no face with Japanese: ") + faces);
        // A colour emoji face prints nothing into a PDF: an outline one must
        // be there, or the emoji drawn as pictures.
        if (emoji && !documentEmojiOutlined(faces) && documentPictures(pdf) - row.pictures <= 0)
            problems.append(QStringLiteral("no emoji face that prints, nor a picture: ") + faces);
    }
    return problems;
}

} // namespace orvo::test
