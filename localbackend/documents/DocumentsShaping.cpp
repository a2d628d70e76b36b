#include "localbackend/documents/DocumentsShaping.h"

// The console's own print shaping, header only: the stand-in's documents
// shape as the console's prints do.
#include "design/theme/PrintShaping.h"

namespace orvo::localbackend::documents_print {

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
    return printShapedRanges(text, joined, &emoji);
}

namespace {

// A picture's pixels for each point of the page: sharp in print.
constexpr qreal kPictureScale = 4;

} // namespace

void drawRun(QPainter &painter, const QPointF &at, const QGlyphRun &run)
{
    if (printsAsPicture(run))
        drawRunAsPicture(painter, at, run, kPictureScale);
    else
        painter.drawGlyphRun(at, run);
}

} // namespace orvo::localbackend::documents_print
