#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvo {

class BuildSettings;

// Where guest-list collaborators open their links: the public RSVP web
// site's address, RSVP_WEB_BASE_URL from the environment or else the
// build-time settings file, beside the backend's host.
namespace collab_links {

inline constexpr char kBaseSettingKey[] = "RSVP_WEB_BASE_URL";

// The configured base when it is an https address with a host and nothing
// a link could not be built on (user information, a query, a fragment); a
// trailing slash is dropped. None otherwise: the console then offers no
// link to copy or mail.
std::optional<QUrl> rsvpWebBaseURL(const BuildSettings &settings);
// The same from the process's settings as they are now.
std::optional<QUrl> rsvpWebBaseURL();

// The base's "/collab" page with the share's token as the "t" query item,
// every reserved character of the token percent-encoded. None without a
// usable base or token.
std::optional<QUrl> collabLinkURL(const std::optional<QUrl> &base, const QString &shareToken);
// The link as text to copy and show (fully encoded); empty without one.
QString collabLinkText(const std::optional<QUrl> &base, const QString &shareToken);

} // namespace collab_links

} // namespace orvo
