#include "platform/updater/ReleaseFeed.h"

#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/updater/Ed25519PublicKey.h"

#include <QStringList>

namespace orvo {

namespace {

// Anything else would let the feed make the console open local files or
// launch other programs.
QUrl webUrl(const JsonReader &reader, QStringView key, const QStringList &schemes)
{
    const QUrl url(reader.string(key), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !schemes.contains(url.scheme()))
        reader.fail(key, QStringLiteral("expected an absolute %1 URL").arg(schemes.join(QStringLiteral(" or "))));
    return url;
}

Release decodeRelease(const JsonReader &reader)
{
    Release release;
    release.version = reader.string(u"version");
    release.build = reader.integer64(u"build");
    release.informationOnly = reader.optionalBoolean(u"information_only").value_or(false);
    release.pageUrl = webUrl(reader, u"page_url", {QStringLiteral("https"), QStringLiteral("http")});
    release.notes = reader.optionalString(u"notes").value_or(QString());
    // An information-only release has nothing to download; whatever it says
    // about a download is not used.
    if (!release.informationOnly) {
        release.downloadUrl = webUrl(reader, u"download_url", {QStringLiteral("https")});
        const std::optional<QByteArray> signature = decodeBase64Strict(reader.string(u"signature"));
        if (!signature || signature->size() != Ed25519PublicKey::signatureSize)
            reader.fail(u"signature", QStringLiteral("expected a base64 Ed25519 signature"));
        release.signature = *signature;
    }
    return release;
}

} // namespace

ReleaseFeed ReleaseFeed::decode(QByteArrayView body)
{
    const JsonReader reader = JsonReader::fromValue(parseJson(body));
    return ReleaseFeed{reader.list(u"releases", decodeRelease)};
}

std::optional<Release> ReleaseFeed::candidate(const ParsedVersion &running, qint64 runningBuild) const
{
    const Release *best = nullptr;
    for (const Release &release : releases) {
        const ParsedVersion version = release.parsedVersion();
        if (!isOlder(running, runningBuild, version, release.build))
            continue;
        if (!best || isOlder(best->parsedVersion(), best->build, version, release.build))
            best = &release;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

} // namespace orvo
