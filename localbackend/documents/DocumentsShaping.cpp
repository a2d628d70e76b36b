#include "localbackend/documents/DocumentsShaping.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace orvo::localbackend::documents_print {

namespace {

// Whether a character is part of an emoji sequence: a pictograph, a joiner
// between two, a skin tone, a flag's letters, a presentation selector.
bool inEmojiSequence(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || c == 0x200D || c == 0xFE0F
        || (c >= 0xE0020 && c <= 0xE007F);
}

// Letters that take another form by their neighbours: unshaped, each prints
// in its lone form and a word falls apart into letters.
bool joins(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Nko:
    case QChar::Script_Mongolian:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<QTextLayout::FormatRange> shapedRanges(const QString &text, const QFont &font)
{
    // Emoji in the faces the screen draws them with: a colour face holds
    // every sequence (a person and a tool joined, a hand with its skin
    // tone), where the outline one draws their parts apart.
    QFont emoji = font;
    QStringList families = font.families();
    families.insert(std::min<qsizetype>(1, families.size()), QStringLiteral("Noto Color Emoji"));
    emoji.setFamilies(families);
    emoji.setStyleStrategy(QFont::PreferDefault);
    QFont joined = font;
    joined.setStyleStrategy(QFont::PreferDefault);
    QList<QTextLayout::FormatRange> ranges;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = graphemes.toNextBoundary();
        if (to < 0)
            to = text.size();
        const QList<uint> cluster = text.mid(from, to - from).toUcs4();
        const bool isEmoji = std::any_of(cluster.cbegin(), cluster.cend(), [](uint c) {
            return inEmojiSequence(c) && c != 0x200D && c != 0xFE0F;
        });
        // A mark over its letter is placed by the face's own rules.
        const bool isJoining = !isEmoji && std::any_of(cluster.cbegin(), cluster.cend(), [](uint c) {
            return joins(c) || QChar::category(c) == QChar::Mark_NonSpacing;
        });
        if (isEmoji || isJoining) {
            const QFont &shaped = isEmoji ? emoji : joined;
            if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == from
                && ranges.last().format.font() == shaped) {
                ranges.last().length += int(to - from);
            } else {
                QTextLayout::FormatRange range;
                range.start = int(from);
                range.length = int(to - from);
                range.format.setFont(shaped);
                ranges.append(range);
            }
        }
        from = to;
    }
    return ranges;
}

namespace {

// A run in a colour face (bitmaps or colour layers, its glyphs without an
// outline of their own) prints nothing into a PDF: it is drawn as a picture.
bool printsAsPicture(const QGlyphRun &run)
{
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const bool colour = !font.fontTable("CBLC").isEmpty() || !font.fontTable("COLR").isEmpty();
    return colour && std::none_of(glyphs.cbegin(), glyphs.cend(), [&](quint32 g) { return !font.pathForGlyph(g).isEmpty(); });
}

// A picture's pixels for each point of the page: sharp in print.
constexpr qreal kPictureScale = 4;

void drawPicture(QPainter &painter, const QPointF &at, const QGlyphRun &run)
{
    const QRectF bounds = run.boundingRect();
    if (bounds.isEmpty())
        return;
    QImage picture((bounds.size() * kPictureScale).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The face itself at the picture's size: a colour face's glyph
        // drawn through a scaled painter is not reliably sized.
        QGlyphRun large = run;
        QRawFont face = run.rawFont();
        face.setPixelSize(face.pixelSize() * kPictureScale);
        large.setRawFont(face);
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p = (p - bounds.topLeft()) * kPictureScale;
        large.setPositions(positions);
        QPainter on(&picture);
        on.drawGlyphRun(QPointF(), large);
    }
    painter.drawImage(QRectF(at + bounds.topLeft(), QSizeF(picture.size()) / kPictureScale), picture);
}

} // namespace

void drawRun(QPainter &painter, const QPointF &at, const QGlyphRun &run)
{
    if (printsAsPicture(run))
        drawPicture(painter, at, run);
    else
        painter.drawGlyphRun(at, run);
}

} // namespace orvo::localbackend::documents_print
