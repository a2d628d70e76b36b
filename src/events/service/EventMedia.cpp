/*
 * Recognises an uploaded file by its first bytes, builds the object path it is stored under, and
 * checks paths and addresses that were stored earlier. Detection yields extensions in the exact
 * spelling that allowedExtensions lists, so its result can go straight into generatedMediaPath or
 * eventObjectPath. Those builders throw MediaPathError rather than return a doubtful path, while
 * the checks on stored text answer false or none. Nothing is kept between calls but constant lists
 * and one compiled pattern.
 */
#include "events/service/EventMedia.h"

#include "cache/images/MediaSniffing.h"
#include "platform/json/UuidText.h"

#include <QRegularExpression>
#include <QUrl>

namespace orvo::event_media {

namespace {

QString lowerIdText(const QUuid &id)
{
    return lowerUuidText(id);
}

const QStringList &mediaStems()
{
    // The pattern in isObjectOfEvent spells these stems out again: a stem added only here would
    // give paths that it does not recognise.
    static const QStringList stems{QStringLiteral("hero"), QStringLiteral("hero_video"), QStringLiteral("hero_poster"),
                                   QStringLiteral("media")};
    return stems;
}

// The QuickTime brand of an ISO media file's "ftyp" box.
bool isQuickTime(QByteArrayView bytes)
{
    // An ISO file starts with a four-byte box size, then "ftyp", then the brand in bytes 8 to 11,
    // hence the 12. The size test has to come first, because sliced must stay within the data.
    return bytes.size() >= 12 && bytes.sliced(8, 4) == QByteArrayView("qt  ");
}

} // namespace

std::optional<MediaType> detectMediaType(QByteArrayView bytes)
{
    // An image format without a case below would leave the switch and go on to the video test.
    if (const std::optional<ImageFormat> image = sniffImageFormat(bytes)) {
        switch (*image) {
        case ImageFormat::jpeg:
            return MediaType{QStringLiteral("jpg"), "image/jpeg", false};
        case ImageFormat::png:
            return MediaType{QStringLiteral("png"), "image/png", false};
        case ImageFormat::gif:
            return MediaType{QStringLiteral("gif"), "image/gif", false};
        case ImageFormat::webp:
            return MediaType{QStringLiteral("webp"), "image/webp", false};
        }
    }
    if (isIsoMediaFile(bytes)) {
        // isQuickTime looks at the brand alone, so it is asked only once the bytes are known to be
        // an ISO media file; any other brand counts as MP4.
        if (isQuickTime(bytes))
            return MediaType{QStringLiteral("mov"), "video/quicktime", true};
        return MediaType{QStringLiteral("mp4"), "video/mp4", true};
    }
    return std::nullopt;
}

std::optional<MediaType> detectHeroImageType(QByteArrayView bytes)
{
    const std::optional<MediaType> type = detectMediaType(bytes);
    // detectMediaType accepts a GIF as an image, so isVideo alone would let it through; the
    // extension turns it away.
    if (!type || type->isVideo || type->extension == QLatin1String("gif"))
        return std::nullopt;
    return type;
}

QByteArray contentTypeForExtension(const QString &extension)
{
    // Only letter case is evened out: "PNG" gives image/png, but ".png" with its dot matches
    // nothing and ends as image/jpeg.
    const QString lower = extension.toLower();
    if (lower == QLatin1String("png"))
        return "image/png";
    if (lower == QLatin1String("gif"))
        return "image/gif";
    if (lower == QLatin1String("webp"))
        return "image/webp";
    if (lower == QLatin1String("mov"))
        return "video/quicktime";
    if (lower == QLatin1String("mp4"))
        return "video/mp4";
    return "image/jpeg";
}

const QStringList &allowedExtensions()
{
    // The path builders compare with these exactly, so "JPG" is refused. "jpeg" is listed although
    // detection yields only "jpg". The pattern in isObjectOfEvent repeats the list and must change
    // with it.
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("mp4"),
                                        QStringLiteral("mov")};
    return extensions;
}

MediaTypeError::MediaTypeError()
    : BackendError(QStringLiteral("Choose a JPEG, PNG, GIF or WebP image, or an MP4 or QuickTime video."))
{
}

HeroImageTypeError::HeroImageTypeError()
    : BackendError(QStringLiteral("Choose a JPEG, PNG or WebP image."))
{
}

MediaPathError::MediaPathError()
    : BackendError(QStringLiteral("The media file could not be stored."))
{
}

MediaAddressError::MediaAddressError()
    : BackendError(QStringLiteral("The image address is not a secure web address."))
{
}

QString generatedMediaPath(const QUuid &tenant, const QUuid &fileId, const QString &extension)
{
    if (tenant.isNull() || fileId.isNull() || !allowedExtensions().contains(extension))
        throw MediaPathError();
    // The file lies directly under "events/", outside any event's folder, so isObjectOfEvent
    // answers false for it.
    return QStringLiteral("tenants/") + lowerIdText(tenant) + QStringLiteral("/events/") + lowerIdText(fileId)
        + QLatin1Char('.') + extension;
}

QString eventFolder(const QUuid &tenant, const QUuid &event)
{
    if (tenant.isNull() || event.isNull())
        throw MediaPathError();
    return QStringLiteral("tenants/") + lowerIdText(tenant) + QStringLiteral("/events/") + lowerIdText(event);
}

QString eventObjectPath(const QUuid &tenant, const QUuid &event, const QString &stem, const QUuid &fileId,
                        const QString &extension)
{
    // Exact members of fixed lists only: no case folding, no trimming, so
    // nothing of the caller's text reaches the path but a listed word.
    if (!mediaStems().contains(stem) || !allowedExtensions().contains(extension) || fileId.isNull())
        throw MediaPathError();
    // The null checks for tenant and event are left to eventFolder, which throws the same error.
    // The file id in the name gives a replacement with a new id its own path instead of
    // overwriting the old object.
    return eventFolder(tenant, event) + QLatin1Char('/') + stem + QLatin1Char('-') + lowerIdText(fileId)
        + QLatin1Char('.') + extension;
}

bool isObjectOfEvent(const QString &path, const QUuid &tenant, const QUuid &event)
{
    // Asked here first because eventFolder would throw for a null id, and this question is to be
    // answered with false.
    if (tenant.isNull() || event.isNull())
        return false;
    // The closing slash makes the prefix end at a whole folder name and leaves only what follows
    // it for the pattern.
    const QString folder = eventFolder(tenant, event) + QLatin1Char('/');
    if (!path.startsWith(folder))
        return false;
    // The id part is optional, so "hero.jpg" matches as well as "hero-<id>.jpg". No part admits a
    // slash, so an object in a deeper folder, such as "old/hero.jpg", does not match.
    static const QRegularExpression name(
        QStringLiteral("^(hero|hero_video|hero_poster|media)(-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})?"
                       "\\.(jpg|jpeg|png|gif|webp|mp4|mov)$"),
        QRegularExpression::CaseInsensitiveOption);
    return name.match(path.mid(folder.size())).hasMatch();
}

bool isSafeStoredPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        // In a web address "?" and "#" would end the path, and "%" could bring in an escaped form
        // of something refused here, such as "%2e%2e" for "..".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\') || c == QLatin1Char('?')
            || c == QLatin1Char('#') || c == QLatin1Char('%'))
            return false;
    }
    // split keeps empty parts, so "a//b" and "a/" both yield an empty segment and are refused.
    // Segments are compared whole: "..a" passes.
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

std::optional<QString> httpsAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    // The result can differ from the text given: a non-ASCII letter in the path comes back
    // percent-encoded.
    return url.toString(QUrl::FullyEncoded);
}

} // namespace orvo::event_media
