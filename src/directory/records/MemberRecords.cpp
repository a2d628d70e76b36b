#include "directory/records/MemberRecords.h"

#include "platform/json/DayDate.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/WireRecord.h"

#include <QLocale>

namespace orvo {

ORVO_WIRE_DEFINE_CODING(DirectoryMember)
ORVO_WIRE_DEFINE_FAST_DECODING(DirectoryMember)

void DirectoryMember::writeJson(JsonTextWriter &writer, bool withPresenceCity) const
{
    wire::writeText(writer, *this, [withPresenceCity](QStringView key) {
        return withPresenceCity || key != u"presence_city";
    });
}

size_t qHash(const DirectoryMember &member, size_t seed)
{
    return wire::hashOfEncoding(member, seed);
}

ORVO_WIRE_DEFINE_CODING(DiscoveryMember)

size_t qHash(const DiscoveryMember &member, size_t seed)
{
    return wire::hashOfEncoding(member, seed);
}

std::optional<QString> DiscoveryMember::joinedLabel() const
{
    if (!memberSince)
        return std::nullopt;
    const std::optional<QDate> day = parseDayDate(*memberSince);
    if (!day)
        return std::nullopt;
    return QStringLiteral("JOINED ") + QLocale().toString(*day, QStringLiteral("MMM yyyy")).toUpper();
}

bool DiscoveryMember::isInCooldown(const QDateTime &now) const
{
    static const QStringList coolingStatuses{QStringLiteral("cooldown"), QStringLiteral("disconnected"),
                                             QStringLiteral("declined")};
    if (!connectionStatus || !coolingStatuses.contains(*connectionStatus))
        return false;
    return activeCooldownEnd(cooldownUntil, now).has_value();
}

std::optional<QDateTime> activeCooldownEnd(const std::optional<QString> &cooldownUntil, const QDateTime &now)
{
    if (!cooldownUntil || cooldownUntil->isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> end = parseIsoDateTime(*cooldownUntil);
    if (!end || *end <= now)
        return std::nullopt;
    return end;
}

ORVO_WIRE_DEFINE_CODING(MemberExternalLink)

QString MemberExternalLink::shownHandle() const
{
    if (displayHandle && !displayHandle->isEmpty())
        return *displayHandle;
    const QStringList pieces = url.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? url : pieces.last();
}

} // namespace orvo
