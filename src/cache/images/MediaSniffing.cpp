#include "cache/images/MediaSniffing.h"

namespace orvo {

std::optional<ImageFormat> sniffImageFormat(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3)))
        return ImageFormat::jpeg;
    if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8)))
        return ImageFormat::png;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return ImageFormat::gif;
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == QByteArrayView("WEBP"))
        return ImageFormat::webp;
    return std::nullopt;
}

bool isIsoMediaFile(QByteArrayView bytes)
{
    return bytes.size() >= 12 && bytes.sliced(4, 4) == QByteArrayView("ftyp");
}

bool isMediaOfKind(QByteArrayView bytes, RemoteMediaKind kind)
{
    switch (kind) {
    case RemoteMediaKind::image:
        return sniffImageFormat(bytes).has_value();
    case RemoteMediaKind::video:
        return isIsoMediaFile(bytes);
    }
    return false;
}

} // namespace orvo
