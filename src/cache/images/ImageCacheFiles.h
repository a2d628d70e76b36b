#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo {

// The image cache's file work, safe to run on any thread (each call touches
// only the files it names). Key files are named exactly by their key; an
// identity key's file has a marker "src-<identity key>" beside it holding the
// address key it was downloaded from, so a changed address is noticed.
namespace imagefiles {

// The first key whose file exists, in key order. An identity file counts only
// when the keys hold no address key, or its marker names that address key.
std::optional<QString> findCachedFile(const QString &folder, const QStringList &keys);

// Writes the body to every key's file (each atomically, 0600, the folder made
// 0700 when missing) and the markers of identity keys; a failed write is
// skipped. Returns findCachedFile() afterwards.
std::optional<QString> storeDownloadedBody(const QString &folder, const QStringList &keys,
                                           const std::optional<QString> &sourceKey, const QByteArray &body);

// Deletes every key's file and marker; missing files are fine.
void removeCachedFiles(const QString &folder, const QStringList &keys);

// The address key recorded beside an identity key's file, if any.
std::optional<QString> recordedSourceKey(const QString &folder, const QString &identityKey);

// Writes through a temporary file renamed into place; the result is readable
// by the owner only. False when any step fails.
bool writePrivateFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace imagefiles
} // namespace orvo
