/*
 * Decides what an evidence item may hold, from constant tables that pair MIME types with file name
 * patterns. One lookup by type name feeds the open panel's filter, the accepted MIME types and the
 * check of a file's bytes, so a format added to a table reaches all three. The refusal sentences
 * are written by hand and have to be kept in step with the tables.
 */
#include "outcomes/OutcomeEvidenceFile.h"

#include <QMimeDatabase>

namespace orvo {

namespace {

// The patterns are parted by single spaces, as a Qt name filter wants them, so they can be joined
// without being split first.
struct Kind
{
    const char *mime;
    const char *patterns;
};

const QList<Kind> &imageKinds()
{
    static const QList<Kind> kinds = {{"image/jpeg", "*.jpg *.jpeg"}, {"image/png", "*.png"}, {"image/gif", "*.gif"},
                                      {"image/webp", "*.webp"}};
    return kinds;
}

const QList<Kind> &pdfKinds()
{
    static const QList<Kind> kinds = {{"application/pdf", "*.pdf"}};
    return kinds;
}

// WebP is not in this list: the same WebP bytes pass as "image" and are refused as "file".
const QList<Kind> &fileKinds()
{
    static const QList<Kind> kinds = {{"image/jpeg", "*.jpg *.jpeg"}, {"image/png", "*.png"}, {"image/gif", "*.gif"},
                                      {"application/pdf", "*.pdf"},   {"video/quicktime", "*.mov"},
                                      {"video/mp4", "*.mp4"}};
    return kinds;
}

// Null stands for a type without a file, which covers "link", "note" and any unknown name. The
// comparison is case-sensitive.
const QList<Kind> *kindsOf(const QString &type)
{
    if (type == QLatin1String("image"))
        return &imageKinds();
    if (type == QLatin1String("pdf"))
        return &pdfKinds();
    if (type == QLatin1String("file"))
        return &fileKinds();
    return nullptr;
}

// Spaces and tabs only: a line break is text.
bool blank(const QString &text)
{
    // An empty text has nothing to object to and counts as blank; " \n" does not.
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

const QStringList &evidenceTypes()
{
    static const QStringList types = {QStringLiteral("image"), QStringLiteral("link"), QStringLiteral("pdf"),
                                      QStringLiteral("note"), QStringLiteral("file")};
    return types;
}

bool evidenceTypeTakesFile(const QString &type)
{
    return kindsOf(type) != nullptr;
}

QStringList evidenceAcceptedMimeTypes(const QString &type)
{
    QStringList types;
    if (const QList<Kind> *kinds = kindsOf(type)) {
        for (const Kind &kind : *kinds)
            types.append(QString::fromLatin1(kind.mime));
    }
    return types;
}

QString evidenceFileNameFilter(const QString &type)
{
    const QList<Kind> *kinds = kindsOf(type);
    if (!kinds)
        return {};
    QStringList patterns;
    for (const Kind &kind : *kinds)
        patterns.append(QString::fromLatin1(kind.patterns));
    // Only the three file types get this far, so the last label belongs to "file". For "pdf" the
    // result is "PDF documents (*.pdf)".
    const QString label = type == QLatin1String("image") ? QStringLiteral("Images")
                          : type == QLatin1String("pdf") ? QStringLiteral("PDF documents")
                                                         : QStringLiteral("Images, PDFs and movies");
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString evidenceMimeTypeOf(const QByteArray &data)
{
    return QMimeDatabase().mimeTypeForData(data).name();
}

std::optional<QString> evidenceFileSizeRefusal(qint64 size)
{
    // The limit itself still passes: 52428800 bytes are accepted, 52428801 are refused.
    if (size <= kEvidenceFileMaxBytes)
        return std::nullopt;
    return QStringLiteral("The file is larger than %1 MB.").arg(kEvidenceFileMaxBytes / (1024 * 1024));
}

std::optional<QString> evidenceFileRefusal(const QString &type, const QByteArray &data)
{
    // Size goes first, so oversized data is turned away without its type being worked out.
    if (std::optional<QString> tooLarge = evidenceFileSizeRefusal(data.size()))
        return tooLarge;
    const QStringList accepted = evidenceAcceptedMimeTypes(type);
    if (accepted.contains(evidenceMimeTypeOf(data)))
        return std::nullopt;
    if (type == QLatin1String("image"))
        return QStringLiteral("The file is not a JPEG, PNG, GIF or WebP image.");
    if (type == QLatin1String("pdf"))
        return QStringLiteral("The file is not a PDF.");
    return QStringLiteral("The file is not a JPEG, PNG, GIF, PDF, QuickTime or MPEG-4 file.");
}

bool evidenceCanSave(const QString &type, const QString &sourceUrl, const QString &note, bool fileHeld)
{
    if (type == QLatin1String("link"))
        return !blank(sourceUrl);
    if (type == QLatin1String("note"))
        return !blank(note);
    // For the file types the address and the note play no part; an unknown type cannot be saved
    // even with a file held.
    return evidenceTypeTakesFile(type) && fileHeld;
}

} // namespace orvo
