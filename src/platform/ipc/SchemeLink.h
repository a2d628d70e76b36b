#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvo {

// The text as a URL when it is a valid URL (strict parsing) whose scheme is
// exactly `scheme`, case included, and whose authority is `host` as written
// (no user, no port), without regard to case.
//   acceptedLink(argument, QStringLiteral("zazazidor"), QStringLiteral("auth-callback"))
std::optional<QUrl> acceptedLink(const QString &text, const QString &scheme, const QString &host);

// The command-line arguments after the program name that acceptedLink()
// accepts, as given and in their order.
QStringList linkArguments(const QStringList &arguments, const QString &scheme, const QString &host);

} // namespace orvo
