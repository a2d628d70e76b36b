#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvo {

// SHA-256 digest bytes as 32 two-digit lower-case hex texts, in digest order;
// joined without a separator they give the usual 64-digit form.
QStringList hexDigest(const QByteArray &digest);
// SHA-256 of the text's UTF-8 bytes as 64 lower-case hex digits.
QString sha256Hex(const QString &text);

// The address when it is present, not empty, parses, and its scheme is http
// or https (in any letter case); else none. Only names images: fetching takes
// fetchableImageUrl().
std::optional<QUrl> httpURLOrNil(const std::optional<QString> &address);
// What the image cache may download: an https address with a host. Plain
// http, file:, qrc: and data: are never fetched.
std::optional<QUrl> fetchableImageUrl(const std::optional<QString> &address);
// The same rule for an address already parsed (a signed link, say): the url
// when it is valid, https and has a host.
std::optional<QUrl> fetchableParsedImageUrl(const QUrl &url);

// The address without its query and fragment, so a re-signed address keeps
// its key.
QString imageURLKeyText(const QUrl &url);

// The cache keys of an image, identity key first:
//   "id-" + the identity lower-cased with "/" turned into "-" (when not empty),
//   "url-" + sha256Hex(imageURLKeyText(address)) (when httpURLOrNil passes).
// Each key is one plain file name: the identity cannot hold a "/" and the
// prefix keeps "." and ".." out.
QStringList imageCacheKeys(const std::optional<QString> &address, const std::optional<QString> &identity);

bool isIdentityKey(const QString &key);
// The address key among the keys, if any.
std::optional<QString> addressKeyOf(const QStringList &keys);

} // namespace orvo
