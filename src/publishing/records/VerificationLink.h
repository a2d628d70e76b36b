#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace orvo {

// The address of a public verification page: the token, percent-encoded as
// one path segment, under the https base (after `section` when one is given),
// so no "/", "?" or "#" in a token can reach another page. None for an empty
// token or a base that is not an https address with a host.
std::optional<QUrl> verificationPageLink(const QUrl &base, const QString &token, QStringView section = {});

} // namespace orvo
