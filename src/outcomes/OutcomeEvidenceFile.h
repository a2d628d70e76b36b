#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo {

// What an evidence item may hold, worked out without widgets: the types the
// add sheet offers, which of them take a file, which files each accepts (by
// their bytes, never by their name) and when "[ ADD ]" may be pressed.

// "image", "link", "pdf", "note", "file", in the order the sheet offers them.
const QStringList &evidenceTypes();
bool evidenceTypeTakesFile(const QString &type);

// The storage's own cap on one object: a larger file is refused before it is read.
inline constexpr qint64 kEvidenceFileMaxBytes = 50LL * 1024 * 1024;

// The MIME types a file's bytes may have for the type; empty for a type
// without a file.
QStringList evidenceAcceptedMimeTypes(const QString &type);
// The open panel's filter for the type ("Images (*.jpg *.jpeg …)").
QString evidenceFileNameFilter(const QString &type);
// The MIME type of the bytes, as sent (Content-Type and the record's type).
QString evidenceMimeTypeOf(const QByteArray &data);

// Why a file of that size cannot be added; none when it may be read.
std::optional<QString> evidenceFileSizeRefusal(qint64 size);
// Why the bytes cannot be evidence of the type: too large, or their type is
// none the evidence type accepts; none when they may be sent.
std::optional<QString> evidenceFileRefusal(const QString &type, const QByteArray &data);

// "[ ADD ]" is enabled: a link needs an address and a note a text (spaces
// and tabs aside); the file types need a file that was read and accepted.
bool evidenceCanSave(const QString &type, const QString &sourceUrl, const QString &note, bool fileHeld);

} // namespace orvo
