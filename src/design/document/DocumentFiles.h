#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvo {

// A file name a save panel may propose: "/", "\" and control characters
// become spaces and leading dots go, so a title never names a folder or a
// hidden file; an empty result becomes `fallback`.
QString suggestedDocumentFileName(const QString &name, const QString &fallback = QStringLiteral("Document.pdf"));

// Writes a PDF in one piece (nothing is left half-written); refused for bytes
// that are no PDF. Answers the operator's failure text, none when written.
std::optional<QString> writePdfFile(const QString &path, const QByteArray &bytes);

inline constexpr char kPdfNotSavedText[] = "The PDF could not be saved.";
inline constexpr char kDocumentNotOpenedText[] = "The document could not be opened.";
inline constexpr char kNoAppOpensPdfText[] = "No app on this computer opens the PDF. Save it and open it from there.";

} // namespace orvo
