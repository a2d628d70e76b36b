#include "design/document/DocumentFiles.h"

#include <QSaveFile>

namespace orvo {

QString suggestedDocumentFileName(const QString &name, const QString &fallback)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        const bool control = c.category() == QChar::Other_Control || c == QChar(0x7f);
        cleaned.append(c == QLatin1Char('/') || c == QLatin1Char('\\') || control ? QLatin1Char(' ') : c);
    }
    qsizetype start = 0;
    while (start < cleaned.size() && (cleaned.at(start) == QLatin1Char('.') || cleaned.at(start).isSpace()))
        ++start;
    cleaned = cleaned.mid(start).trimmed();
    return cleaned.isEmpty() ? fallback : cleaned;
}

std::optional<QString> writePdfFile(const QString &path, const QByteArray &bytes)
{
    if (!bytes.startsWith("%PDF-"))
        return QString::fromUtf8(kPdfNotSavedText);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QString::fromUtf8(kPdfNotSavedText);
    return std::nullopt;
}

} // namespace orvo
