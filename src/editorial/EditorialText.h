#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace orvo {

// " · ": joins facts on one display line.
inline QString editorialSeparator()
{
    return QStringLiteral(" \u00B7 ");
}

// Whitespace and line breaks removed from both ends.
QString editorialTrimmed(QStringView text);

// The region's name in the locale, for a region code in either case ("fr",
// "FR"); nothing when the text is no region code or the locale has no name
// for it. Region names come from ICU: Qt's territory names are in English only.
std::optional<QString> regionDisplayName(QStringView code, const QLocale &locale = QLocale());

// The folded form under which two typed texts name the same thing: trimmed,
// then case- and diacritic-insensitive ("  Zürich" and "zurich" fold alike).
QString editorialFolded(QStringView text);

// A mailto: link for an e-mail text: trimmed, then it must be exactly one
// address (one "@", no white space, none of ? , ; < > :, a dot with text on
// both sides after the "@"); the address is percent-encoded as a URL path.
// Nothing for any other text.
std::optional<QUrl> mailtoUrl(const std::optional<QString> &email);

} // namespace orvo
