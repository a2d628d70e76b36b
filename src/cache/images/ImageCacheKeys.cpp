/*
 * Derives the file names under which an image is cached and decides which addresses may be
 * fetched. Naming accepts http and https, while fetching demands https and a host, so an address
 * can have a key and still not be downloadable.
 */
#include "cache/images/ImageCacheKeys.h"

#include <QCryptographicHash>

namespace orvo {

namespace imagekeys {
// These prefixes are part of the names on disk, so changing one makes existing files unfindable.
// Neither may begin with the other, as keys are told apart by them.
constexpr QLatin1String kIdentityPrefix("id-");
constexpr QLatin1String kAddressPrefix("url-");
} // namespace imagekeys

QStringList hexDigest(const QByteArray &digest)
{
    QStringList parts;
    parts.reserve(digest.size());
    // The cast matters where char is signed: a byte of 0xe3 would otherwise be formatted as a
    // negative number. The width of 2 turns 10 into "0a".
    for (const char byte : digest)
        parts.append(QStringLiteral("%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0')));
    return parts;
}

QString sha256Hex(const QString &text)
{
    return hexDigest(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256)).join(QString());
}

std::optional<QUrl> httpURLOrNil(const std::optional<QString> &address)
{
    if (!address || address->isEmpty())
        return std::nullopt;
    // Strict mode refuses malformed text instead of repairing it, so such an address gets no key.
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

std::optional<QUrl> fetchableImageUrl(const std::optional<QString> &address)
{
    const std::optional<QUrl> url = httpURLOrNil(address);
    return url ? fetchableParsedImageUrl(*url) : std::nullopt;
}

std::optional<QUrl> fetchableParsedImageUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString imageURLKeyText(const QUrl &url)
{
    const QString text = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    // When nothing else is left, as with a bare query, the full text is used so that the key text
    // is not empty.
    return text.isEmpty() ? url.toString(QUrl::FullyEncoded) : text;
}

// Identity "Team/A1" gives "id-team-a1". With neither part usable the list is empty, and
// storeDownloadedBody() then stores nothing.
QStringList imageCacheKeys(const std::optional<QString> &address, const std::optional<QString> &identity)
{
    QStringList keys;
    if (identity && !identity->isEmpty())
        keys.append(imagekeys::kIdentityPrefix + identity->toLower().replace(QLatin1Char('/'), QLatin1Char('-')));
    if (const std::optional<QUrl> url = httpURLOrNil(address))
        keys.append(imagekeys::kAddressPrefix + sha256Hex(imageURLKeyText(*url)));
    return keys;
}

bool isIdentityKey(const QString &key)
{
    return key.startsWith(imagekeys::kIdentityPrefix);
}

std::optional<QString> addressKeyOf(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (key.startsWith(imagekeys::kAddressPrefix))
            return key;
    }
    return std::nullopt;
}

} // namespace orvo
