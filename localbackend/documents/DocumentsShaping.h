#pragma once

// The runs of a printed line that cannot be read unshaped, and how a shaped
// run reaches the page: letters that join (Arabic) in their joined forms,
// a mark placed over its letter, an emoji sequence whole in a colour face, drawn as a picture since a colour
// glyph prints nothing into a PDF.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

class QGlyphRun;
class QPainter;

namespace orvo::localbackend::documents_print {

// The runs of `text` that are shaped though `font` is not: letters that
// join, letters with combining marks, and emoji sequences in the faces that
// hold them whole.
QList<QTextLayout::FormatRange> shapedRanges(const QString &text, const QFont &font);

// One run of a laid line at `at`: its glyphs, or a colour face's as a picture.
void drawRun(QPainter &painter, const QPointF &at, const QGlyphRun &run);

} // namespace orvo::localbackend::documents_print
