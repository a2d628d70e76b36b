/*
 * Turns a device into image bytes with a sniffed type, or into a failure code, settling size
 * before type.
 */
#include "samples/views/SamplesImagePick.h"

#include <QIODevice>

namespace orvo {

namespace {

QString sniffedType(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n")))
        return QStringLiteral("image/png");
    // A RIFF container keeps its length in bytes 4 to 7, so the WEBP mark starts at byte 8 and
    // twelve bytes are needed to see it.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return {};
}

} // namespace

SamplesImagePick readSamplesImagePick(QIODevice &file, qsizetype cap)
{
    SamplesImagePick pick;
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly)) {
        pick.failure = QStringLiteral("file_unreadable");
        return pick;
    }
    QByteArray bytes;
    while (bytes.size() <= cap) {
        // A read may return less than asked, so the request shrinks as bytes arrive: with a cap of
        // 10 the first asks for 11, and if 4 come the next asks for 7.
        const QByteArray chunk = file.read(qMin<qint64>(cap + 1 - bytes.size(), 1 << 20));
        if (chunk.isEmpty())
            break;
        bytes.append(chunk);
    }
    if (bytes.isEmpty()) {
        pick.failure = QStringLiteral("file_empty");
        return pick;
    }
    if (bytes.size() > cap) {
        pick.failure = QStringLiteral("file_too_large");
        return pick;
    }
    pick.contentType = sniffedType(bytes);
    if (pick.contentType.isEmpty()) {
        pick.failure = QStringLiteral("file_unreadable");
        return pick;
    }
    pick.bytes = std::move(bytes);
    return pick;
}

} // namespace orvo
