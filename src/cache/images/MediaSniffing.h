#pragma once

#include <QByteArrayView>

#include <optional>

namespace orvo {

// The image formats the console shows (portraits and catalogue images).
enum class ImageFormat { jpeg, png, gif, webp };

// What a caller of the image cache expects at an address; a downloaded body
// that is not of that kind is not stored.
enum class RemoteMediaKind {
    image, // JPEG, PNG, GIF or WebP
    video, // an ISO base media file (MP4, MOV, M4V)
};

// The image format by the file's first bytes; none for anything else (an
// error page, a video, SVG, TIFF...).
std::optional<ImageFormat> sniffImageFormat(QByteArrayView bytes);
// At least 12 bytes with "ftyp" at bytes 4 to 7.
bool isIsoMediaFile(QByteArrayView bytes);
bool isMediaOfKind(QByteArrayView bytes, RemoteMediaKind kind);

} // namespace orvo
