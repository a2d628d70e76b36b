#pragma once

// What of a printed text is shaped though its font is not (forPrinting turns
// shaping off so a face's contextual forms do not reach the PDF's text as
// other characters): letters that join (Arabic), which unshaped print each in
// its lone form and a word falls apart; a letter with a combining mark, the
// mark placed over it by the face's rules; and, where asked, emoji sequences
// in faces that hold them whole; and a run in a colour face, printed as a
// picture. Header only: the label plugin and the stand-in's documents use it too.

#include <QChar>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace orvo {

namespace print_shaping {

// A pictograph, a joiner between two, a skin tone, a flag's letters, a
// presentation selector.
inline bool inEmojiSequence(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || c == 0x200D || c == 0xFE0F
        || (c >= 0xE0020 && c <= 0xE007F);
}

inline bool needsShaping(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Nko:
    case QChar::Script_Mongolian:
        return true;
    default:
        return QChar::category(c) == QChar::Mark_NonSpacing;
    }
}

} // namespace print_shaping

// The runs of `text` to lay out in `shaped` (a font that shapes), each a
// stretch of characters as the reader sees them; emoji sequences in `emoji`
// when given, else left as they are.
inline QList<QTextLayout::FormatRange> printShapedRanges(const QString &text, const QFont &shaped,
                                                        const QFont *emoji = nullptr)
{
    using namespace print_shaping;
    QList<QTextLayout::FormatRange> ranges;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = graphemes.toNextBoundary();
        if (to < 0)
            to = text.size();
        const QList<uint> cluster = text.mid(from, to - from).toUcs4();
        const bool isEmoji = std::any_of(cluster.cbegin(), cluster.cend(),
                                         [](uint c) { return inEmojiSequence(c) && c != 0x200D && c != 0xFE0F; });
        const QFont *font = isEmoji ? emoji
            : std::any_of(cluster.cbegin(), cluster.cend(), [](uint c) { return needsShaping(c); }) ? &shaped
                                                                                                    : nullptr;
        if (font) {
            if (!ranges.isEmpty() && ranges.last().start + ranges.last().length == from
                && ranges.last().format.font() == *font) {
                ranges.last().length += int(to - from);
            } else {
                QTextLayout::FormatRange range;
                range.start = int(from);
                range.length = int(to - from);
                range.format.setFont(*font);
                ranges.append(range);
            }
        }
        from = to;
    }
    return ranges;
}

// A run in a colour face (bitmaps or colour layers, its glyphs without an
// outline of their own) prints nothing into a PDF: it is drawn as a picture.
inline bool printsAsPicture(const QGlyphRun &run)
{
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const bool colour = !font.fontTable("CBLC").isEmpty() || !font.fontTable("COLR").isEmpty();
    return colour && std::none_of(glyphs.cbegin(), glyphs.cend(), [&](quint32 g) { return !font.pathForGlyph(g).isEmpty(); });
}

// The run at `at` as a picture of `scale` pixels for each point of the page.
inline void drawRunAsPicture(QPainter &painter, const QPointF &at, const QGlyphRun &run, qreal scale)
{
    const QRectF bounds = run.boundingRect();
    if (bounds.isEmpty())
        return;
    QImage picture((bounds.size() * scale).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The face itself at the picture's size: a colour face's glyph
        // drawn through a scaled painter is not reliably sized.
        QGlyphRun large = run;
        QRawFont face = run.rawFont();
        face.setPixelSize(face.pixelSize() * scale);
        large.setRawFont(face);
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p = (p - bounds.topLeft()) * scale;
        large.setPositions(positions);
        QPainter on(&picture);
        on.drawGlyphRun(QPointF(), large);
    }
    painter.drawImage(QRectF(at + bounds.topLeft(), QSizeF(picture.size()) / scale), picture);
}

} // namespace orvo
