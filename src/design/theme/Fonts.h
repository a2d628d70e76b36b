#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace orvo {

// The view weights callers ask for; only the face they select reaches the font.
enum class FontWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

// The five faces the console sets text in.
enum class FontFace { InterRegular, InterBold, InterBlack, JetBrainsMonoRegular, JetBrainsMonoBold };

// Black and heavy → InterBlack; bold and semibold → InterBold; the rest → InterRegular.
FontFace interFace(FontWeight weight);
// Black, heavy, bold, semibold → JetBrainsMonoBold; the rest → JetBrainsMonoRegular.
FontFace monoFace(FontWeight weight);

// The face's design name ("Inter18pt-Black", "JetBrainsMono-Bold").
QString faceName(FontFace face);
// Family and QFont weight under which the bundled file of the face registers.
QString faceFamily(FontFace face);
int faceWeight(FontFace face);

// The faces a glyph the console's faces lack is taken from (CJK, emoji).
QStringList fallbackFontFamilies();
// The same for a PDF or a printer: colour emoji print nothing there, so emoji
// come from an outline face.
QStringList printFallbackFontFamilies();
// `font` with the printing fallbacks and without the face's contextual forms
// (they reach a PDF as glyphs without text), for a PDF or a printer.
QFont forPrinting(QFont font);

// A font of the face at a pixel size (rounded to whole pixels; Qt has no
// fractional pixel size), falling back to fallbackFontFamilies() glyph by
// glyph; an unregistered face gets the platform's ordinary substitution.
QFont fontForFace(FontFace face, qreal pixelSize);

// Text face: Inter. Monospaced face (captions, labels, buttons, codes,
// figures): JetBrains Mono.
QFont interFont(qreal pixelSize, FontWeight weight = FontWeight::Regular);
QFont monoFont(qreal pixelSize, FontWeight weight = FontWeight::Regular);

// The font with letter tracking added between glyphs, in pixels.
QFont withTracking(QFont font, qreal tracking);
// The same for a font that draws `text`: none when the text has letters that
// join (Arabic), which spacing would pull apart.
QFont withTracking(QFont font, qreal tracking, const QString &text);

// Whether the system's font configuration already lists a file of the same
// name and the very same bytes as `path`, a file or a resource (never `path`
// itself): its faces are then served without registering `path`.
bool systemServesFontFile(const QString &path);

// Registers font files with this process's font database; a missing file or
// one the database refuses is skipped, and one the system already serves
// (systemServesFontFile) is counted without being registered again. Answers
// how many are available.
int registerFontFiles(const QStringList &paths);

// The bundled font files, in registration order: those in the fonts folder
// beside the binary, else the copies in the resources.
QStringList bundledFontFiles();
// Registers the bundled files once per process (later calls answer the first
// call's count).
int registerBundledFonts();

} // namespace orvo
