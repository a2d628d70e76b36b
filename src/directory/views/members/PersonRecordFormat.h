#pragma once

#include "directory/records/MemberDetail.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvo {

// What one social row of a person record shows: its label, the handle as
// text and, when it is an http(s) address with a host, where a click goes.
struct SocialRowValue
{
    QString label;
    QString handle;
    std::optional<QUrl> destination;
    bool operator==(const SocialRowValue &) const = default;
};

// The link type of the model-agency directory and the name it shows under.
inline constexpr char kModelDirectoryLinkType[] = "models_com";
inline constexpr char kModelDirectoryLabel[] = "models.com";

// Any handle present (as stored, even one that later fails to normalise) or
// any external link.
bool hasSocialLinks(const MemberDetail &member);

// The TikTok handle of the member page carries one "@" in front; the linked
// contact page shows it as stored.
enum class TikTokHandleText { asStored, withAtSign };

// Instagram, TikTok, YouTube and then every external link, in that order.
QList<SocialRowValue> memberSocialRows(const MemberDetail &member,
                                       TikTokHandleText tiktok = TikTokHandleText::asStored);
// The Instagram row of a stored handle or profile link; none when the
// handle is not acceptable.
std::optional<SocialRowValue> instagramSocialRow(const std::optional<QString> &stored);
SocialRowValue externalLinkRow(const MemberExternalLink &link);
// An address only when it is http or https with a host; anything else
// (a file: address is a valid URL too) stays plain text.
std::optional<QUrl> openableLink(const QString &text);

// The regional-indicator flag of a country code, in any letter case.
QString countryFlag(const QString &code);
// A stored ISO 8601 date-time as a short local date; any other text as it is.
QString presenceDateText(const QString &text);
// The same reading, shown as a medium date with a short time.
QString connectedSinceText(const QString &text);
// A presence line's "Period": both ends as presence dates around the
// separator (" - " on the member page, " \u2013 " on the linked contact page).
QString presencePeriodText(const QString &start, const QString &end, const QString &separator = QStringLiteral(" - "));

} // namespace orvo
