#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvo {

// A copy of a cached media file that a player recognises by its name:
// "video-<sha256 of the bytes>.<mp4|mov|m4v>" in the same folder. The
// extension comes from the remote address's path when that is a media
// extension; else the file itself is returned when its own name has one;
// else the bytes decide ("ftyp" at byte 4, brand "qt  " for mov, any other
// brand mp4). None for an unreadable or empty file, bytes that are not ISO
// media, or a failed write. An existing copy is returned as it is. Blocking
// file work: run it off the GUI thread.
std::optional<QString> playableVideoFile(const QString &file, const std::optional<QUrl> &remote);

} // namespace orvo
