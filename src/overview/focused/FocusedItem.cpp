#include "overview/focused/FocusedItem.h"

#include "design/time/GregorianCalendar.h"
#include "overview/records/OverviewRawValues.h"
#include "platform/json/DayDate.h"
#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace orvo {

namespace {

constexpr auto kKinds = std::to_array<const char *>({"brand", "talent", "call", "deadline", "mention", "private_message"});
constexpr auto kSources = std::to_array<const char *>({"actions", "mentions", "calls", "deadlines"});

constexpr qint64 kCallLastsSeconds = 1800;

} // namespace

} // namespace orvo

namespace orvo::wire {

template <>
struct Codec<FocusedKind>
{
    static FocusedKind read(const JsonNode &node)
    {
        const std::optional<FocusedKind> kind = focusedKindFromRawValue(node.toString());
        if (!kind)
            node.fail(QStringLiteral("unknown focus kind"));
        return *kind;
    }
    static QJsonValue write(FocusedKind kind) { return focusedKindRawValue(kind); }
};

} // namespace orvo::wire

namespace orvo {

std::optional<FocusedKind> focusedKindFromRawValue(const QString &text)
{
    return enumFromRawValue<FocusedKind>(kKinds, text);
}

QString focusedKindRawValue(FocusedKind kind)
{
    return QString::fromLatin1(kKinds[std::size_t(kind)]);
}

bool isDiscussion(FocusedKind kind)
{
    return kind == FocusedKind::mention || kind == FocusedKind::privateMessage;
}

std::optional<FocusedSource> focusedSourceFromRawValue(const QString &text)
{
    return enumFromRawValue<FocusedSource>(kSources, text);
}

QString focusedSourceRawValue(FocusedSource source)
{
    return QString::fromLatin1(kSources[std::size_t(source)]);
}

ORVO_WIRE_DEFINE_DECODING(FocusedItem)
ORVO_WIRE_DEFINE_ENCODING(FocusedReadParameters)
ORVO_WIRE_DEFINE_ENCODING(FocusedMentionParameters)

bool FocusedItem::precedes(const FocusedItem &other) const
{
    if (moment == other.moment)
        return kind == FocusedKind::call && other.kind != FocusedKind::call;
    if (!moment)
        return false;
    if (!other.moment)
        return true;
    return *moment < *other.moment;
}

bool FocusedItem::isLive(const QDateTime &at) const
{
    if (!moment)
        return false;
    const QDateTime end = kind == FocusedKind::call ? moment->addSecs(kCallLastsSeconds) : *moment;
    return end > at;
}

FocusedPage FocusedItem::page(const QDateTime &now) const
{
    FocusedPage page;
    if (isDiscussion(kind) && authorName) {
        page.source = *authorName;
        page.value = detail;
        page.caption = kind == FocusedKind::privateMessage ? QStringLiteral("Private conversation")
                                                           : QStringLiteral("In the ") + title + QStringLiteral(" discussion");
        page.signedNote = true;
        page.authorID = authorID;
        return page;
    }
    if (moment) {
        // Weekday and month names in the operator's own language, the time in the item's zone.
        const QDateTime there = moment->toTimeZone(gregorianCalendar(zone).timeZone());
        const QLocale locale;
        page.source = title;
        page.value = locale.toString(there, QStringLiteral("HH:mm"));
        page.caption = detail + QStringLiteral(" \u00B7 ") + locale.toString(there, QStringLiteral("ddd d MMM \u00B7 t"));
        return page;
    }
    const QDate today = now.toTimeZone(currentTimeZone()).date();
    const QString todayKey = QString::asprintf("%04d-%02d-%02d", today.year(), today.month(), today.day());
    const QLocale posix(QLocale::English, QLocale::UnitedStates);
    const QDate due = dueDay ? parseDayDate(*dueDay).value_or(QDate()) : QDate();
    if (dueDay && *dueDay == todayKey)
        page.value = QStringLiteral("Today");
    else if (due.isValid())
        page.value = posix.toString(due, QStringLiteral("MMM d"));
    else
        page.value = QStringLiteral("Due");
    page.source = (kind == FocusedKind::brand ? QStringLiteral("Brand") : QStringLiteral("Talent")) + QStringLiteral(" \u00B7 ")
                  + title;
    page.caption = detail;
    return page;
}

QList<FocusedItem> decodeFocusedItems(const QJsonValue &answer)
{
    return wire::decodeRows<FocusedItem>(answer);
}

void focusedSortInPlace(QList<FocusedItem> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const FocusedItem &a, const FocusedItem &b) { return a.precedes(b); });
}

QList<FocusedPage> focusedPagesFromItems(const QList<FocusedItem> &items,
                                         const std::function<FocusedPage(const FocusedItem &)> &page)
{
    QList<FocusedPage> pages;
    pages.reserve(items.size());
    for (const FocusedItem &item : items)
        pages.append(page(item));
    return pages;
}

} // namespace orvo
