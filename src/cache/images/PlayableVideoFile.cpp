#include "cache/images/PlayableVideoFile.h"

#include "cache/images/ImageCacheFiles.h"
#include "cache/images/ImageCacheKeys.h"
#include "cache/images/MediaSniffing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvo {

namespace videocopy {

bool isMediaExtension(const QString &extension)
{
    return extension == QLatin1String("mp4") || extension == QLatin1String("mov") || extension == QLatin1String("m4v");
}

} // namespace videocopy

std::optional<QString> playableVideoFile(const QString &file, const std::optional<QUrl> &remote)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = source.readAll();
    source.close();
    if (bytes.isEmpty())
        return std::nullopt;

    const QString remoteExtension = remote ? QFileInfo(remote->path()).suffix().toLower() : QString();
    const QString fileExtension = QFileInfo(file).suffix().toLower();
    QString extension;
    if (videocopy::isMediaExtension(remoteExtension)) {
        extension = remoteExtension;
    } else if (videocopy::isMediaExtension(fileExtension)) {
        return file;
    } else {
        if (!isIsoMediaFile(bytes))
            return std::nullopt;
        extension = bytes.sliced(8, 4) == QByteArrayView("qt  ") ? QStringLiteral("mov") : QStringLiteral("mp4");
    }

    const QString digest = hexDigest(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)).join(QString());
    const QString copy =
        QFileInfo(file).dir().filePath(QStringLiteral("video-") + digest + QLatin1Char('.') + extension);
    if (QFileInfo(copy).isFile())
        return copy;
    if (!imagefiles::writePrivateFileAtomically(copy, bytes))
        return std::nullopt;
    return copy;
}

} // namespace orvo
