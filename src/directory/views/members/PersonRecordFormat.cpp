/*
 * Turns the stored fields of a person record into the texts and links its pages show, keeping no
 * state of its own. The addresses of social rows all pass through openableLink; a TikTok, YouTube
 * or external link that fails there keeps its row without a destination, while Instagram loses the
 * row. Dates are read by parseRecordDate and moved to local time before they are formatted.
 */
#include "directory/views/members/PersonRecordFormat.h"

#include "design/time/RecordDate.h"
#include "editorial/InstagramHandle.h"

#include <QLocale>

namespace orvo {

namespace {

const QString kInstagramBase = QStringLiteral("https://www.instagram.com/");
// This base and the YouTube one already end in the sign, so a handle has to lose its own before it
// is joined on.
const QString kTikTokBase = QStringLiteral("https://www.tiktok.com/@");
const QString kYouTubeBase = QStringLiteral("https://www.youtube.com/@");

bool presentText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// A profile address: the base, then the handle as one path segment, so
// nothing in a stored handle can turn into a query or another path.
std::optional<QUrl> profileAddress(const QString &base, const QString &handle, const QString &suffix = {})
{
    // The handle "a/b?c" becomes "a%2Fb%3Fc". The suffix is joined on after the encoding, so its
    // slash stays a path separator.
    return openableLink(base + QString::fromLatin1(QUrl::toPercentEncoding(handle)) + suffix);
}

QString withoutAtSigns(QString handle)
{
    // Takes out every sign, not just a leading one.
    handle.remove(QLatin1Char('@'));
    return handle;
}

} // namespace

bool hasSocialLinks(const MemberDetail &member)
{
    return presentText(member.instagramHandle) || presentText(member.tiktokHandle)
        || presentText(member.youtubeHandle) || (member.externalLinks && !member.externalLinks->isEmpty());
}

std::optional<QUrl> openableLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // A text without a scheme, such as "example.com/a", parses as a relative path with an empty
    // host and is turned away here, as is a mailto: address.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return std::nullopt;
    return url;
}

std::optional<SocialRowValue> instagramSocialRow(const std::optional<QString> &stored)
{
    const std::optional<QString> handle = normalizeInstagramHandle(stored);
    if (!handle)
        return std::nullopt;
    const QString shown = QStringLiteral("@") + *handle;
    // The address is made from the text on show, read once more, and not from the stored value.
    const std::optional<QString> again = normalizeInstagramHandle(shown);
    if (!again)
        return std::nullopt;
    const std::optional<QUrl> url = profileAddress(kInstagramBase, *again, QStringLiteral("/"));
    if (!url)
        return std::nullopt;
    return SocialRowValue{QStringLiteral("Instagram"), shown, url};
}

QList<SocialRowValue> memberSocialRows(const MemberDetail &member, TikTokHandleText tiktok)
{
    QList<SocialRowValue> rows;
    if (std::optional<SocialRowValue> instagram = instagramSocialRow(member.instagramHandle))
        rows.append(*instagram);
    if (presentText(member.tiktokHandle)) {
        QString shown = *member.tiktokHandle;
        // One sign in front, never two.
        if (tiktok == TikTokHandleText::withAtSign && !shown.startsWith(QLatin1Char('@')))
            shown.prepend(QLatin1Char('@'));
        // Text and address are worked out apart: with withAtSign both "ana" and "@ana" show as
        // "@ana" and lead to the same address.
        rows.append({QStringLiteral("TikTok"), shown, profileAddress(kTikTokBase, withoutAtSigns(*member.tiktokHandle))});
    }
    if (presentText(member.youtubeHandle))
        rows.append({QStringLiteral("YouTube"), *member.youtubeHandle,
                     profileAddress(kYouTubeBase, withoutAtSigns(*member.youtubeHandle))});
    if (member.externalLinks) {
        for (const MemberExternalLink &link : *member.externalLinks)
            rows.append(externalLinkRow(link));
    }
    return rows;
}

SocialRowValue externalLinkRow(const MemberExternalLink &link)
{
    QString label = link.linkType;
    // Tested before the underscores are replaced, which would turn this type into "models com".
    // Other types get the plain treatment: "personal_site" reads "personal site".
    if (label == QLatin1String(kModelDirectoryLinkType))
        label = QString::fromLatin1(kModelDirectoryLabel);
    else
        label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return {label, link.shownHandle(), openableLink(link.url)};
}

QString countryFlag(const QString &code)
{
    QString flag;
    for (const char32_t scalar : code.toUpper().toUcs4()) {
        // Moves a letter to its regional indicator: D is 68, and 68 + 127397 = 127465, which is
        // U+1F1E9. Two such characters side by side are drawn as a flag where the font has one.
        const char32_t moved = scalar + 127397;
        // A code point near the top of Unicode would move past the last valid one; it is dropped.
        if (moved < 0x110000 && !(moved >= 0xD800 && moved <= 0xDFFF))
            flag.append(QString::fromUcs4(&moved, 1));
    }
    return flag;
}

QString presenceDateText(const QString &text)
{
    const std::optional<QDateTime> date = parseRecordDate(text);
    if (!date)
        return text;
    // Local time comes before the date is taken, as the day can differ: 23:30 UTC is already the
    // next day at UTC+2.
    return QLocale().toString(date->toLocalTime().date(), QLocale::ShortFormat);
}

QString connectedSinceText(const QString &text)
{
    const std::optional<QDateTime> date = parseRecordDate(text);
    if (!date)
        return text;
    const QDateTime local = date->toLocalTime();
    const QLocale locale;
    // The order of day, month and year is fixed; the month's name follows the locale.
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ")
        + shortTimeText(local.time());
}

QString presencePeriodText(const QString &start, const QString &end, const QString &separator)
{
    // Each end falls back on its own, so one may show as a date and the other as its stored text.
    return presenceDateText(start) + separator + presenceDateText(end);
}

} // namespace orvo
