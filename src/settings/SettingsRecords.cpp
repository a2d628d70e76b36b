/*
 * Turns backend JSON into the settings records and derives from them the states and labels that
 * depend on more than one raw value. Decoding, encoding and the column list all run over a
 * record's wireFields() tuple, so a field added there reaches all three. The reader templates are
 * defined here and instantiated at the end for a fixed set of records.
 */
#include "settings/SettingsRecords.h"

#include "appstate/ClientVersion.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace orvo {

std::optional<InkPolarity> inkPolarityFromRawValue(const QString &text)
{
    // Compares against inkPolarityRawValue() itself, so the two functions stay inverse; "Dark" or
    // " dark" matches nothing.
    for (InkPolarity ink : kInkPolarities) {
        if (inkPolarityRawValue(ink) == text)
            return ink;
    }
    return std::nullopt;
}

QString inkPolarityRawValue(InkPolarity ink)
{
    switch (ink) {
    case InkPolarity::dark:
        return QStringLiteral("dark");
    case InkPolarity::light:
        return QStringLiteral("light");
    // Leaves the switch for the shared return below. With no default label, a compiler can still
    // warn when a new enumerator has no case.
    case InkPolarity::mixed:
        break;
    }
    return QStringLiteral("mixed");
}

QString brandSlotWireValue(BrandSlot slot)
{
    switch (slot) {
    case BrandSlot::mark:
        return QStringLiteral("mark");
    case BrandSlot::wordmark:
        return QStringLiteral("wordmark");
    case BrandSlot::wordmarkDark:
        break;
    }
    return QStringLiteral("wordmark_dark");
}

const QString &TenantProfile::columnList()
{
    // Built once, on the first call, and kept for the process, so the returned reference stays
    // valid. The fold appends in tuple order: "id, display_name, logo_url, ...".
    static const QString columns = [] {
        QStringList keys;
        std::apply([&](const auto &...f) { (keys.append(QString::fromUtf16(f.key)), ...); }, wire::fieldsOf<TenantProfile>());
        return keys.join(QStringLiteral(", "));
    }();
    return columns;
}

TenantProfile TenantProfile::fromJson(const QJsonObject &object)
{
    return wire::decode<TenantProfile>(JsonReader(object));
}

QJsonObject TenantProfile::toJson() const
{
    return wire::encode(*this);
}

bool TenantProfile::isDomainVerified() const
{
    return domainStatus && domainStatus->toLower() == QLatin1String("verified");
}

QString SendingDomainRecord::id() const
{
    return record + QLatin1Char('-') + type + QLatin1Char('-') + name;
}

bool SendingDomainRecord::isFailed() const
{
    if (!status)
        return false;
    const QString lowered = status->toLower();
    return lowered == QLatin1String("failed") || lowered == QLatin1String("failure");
}

bool TeamInvite::isOpen() const
{
    if (!status || (*status != QLatin1String("pending") && *status != QLatin1String("sent")))
        return false;
    // A missing is_expired counts as not expired; the expiresAt text is not consulted.
    return !isExpired.value_or(false);
}

VarrowDeviceStatus VarrowDevice::status(const QDateTime &now) const
{
    // Revocation wins over any last-seen time, however recent.
    if (revokedAt)
        return VarrowDeviceStatus::revoked;
    if (!lastSeenAt)
        return VarrowDeviceStatus::offline;
    const std::optional<QDateTime> seen = parseIsoDateTime(*lastSeenAt);
    if (!seen)
        return VarrowDeviceStatus::offline;
    // Fractions of a second count: 90.0 s is online, 90.5 s idle, 600.5 s offline. A last-seen
    // time ahead of `now` gives a negative span and so counts as online.
    const double elapsed = double(seen->msecsTo(now)) / 1000.0;
    if (elapsed <= 90.0)
        return VarrowDeviceStatus::online;
    if (elapsed <= 600.0)
        return VarrowDeviceStatus::idle;
    return VarrowDeviceStatus::offline;
}

bool VarrowDevice::hasCustomName() const
{
    return displayName && !displayName->trimmed().isEmpty();
}

QString VarrowDevice::displayLabel() const
{
    if (hasCustomName())
        return displayName->trimmed();
    // Counted in user-perceived characters, never cut inside one.
    constexpr int kShown = 20;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, deviceInstallId);
    int characters = 0;
    qsizetype cut = -1;
    // Each step passes one character, and `cut` keeps the UTF-16 index just after the 20th. The
    // loop runs on to the end because only the full count tells whether anything was left out: 20
    // characters come back whole, 21 become the first 20 and "...".
    while (finder.toNextBoundary() != -1) {
        ++characters;
        if (characters == kShown)
            cut = finder.position();
    }
    if (characters <= kShown)
        return deviceInstallId;
    return deviceInstallId.left(cut) + QStringLiteral("...");
}

qint64 TovelRelease::buildNumber() const
{
    return parseBuildNumber(build);
}

template <typename R>
R readSettingsRecord(const QJsonValue &value)
{
    return wire::decode<R>(JsonNode(value, QString()).toReader());
}

template <typename R>
QList<R> readSettingsList(const QJsonValue &value)
{
    return JsonNode(value, QString()).toList([](const JsonReader &reader) { return wire::decode<R>(reader); });
}

// Instantiates both readers for one record. A record without a line below compiles in its callers
// but fails to link.
#define ORVO_SETTINGS_READERS(R)                                                                                      \
    template R readSettingsRecord<R>(const QJsonValue &);                                                             \
    template QList<R> readSettingsList<R>(const QJsonValue &);
ORVO_SETTINGS_READERS(TenantProfile)
ORVO_SETTINGS_READERS(SettingsRpcResult)
ORVO_SETTINGS_READERS(EmailSenderResult)
ORVO_SETTINGS_READERS(SenderDomainUpdateResult)
ORVO_SETTINGS_READERS(SendingDomainRecord)
ORVO_SETTINGS_READERS(DmarcCheck)
ORVO_SETTINGS_READERS(SendingDomainResponse)
ORVO_SETTINGS_READERS(TeamMember)
ORVO_SETTINGS_READERS(TeamInvite)
ORVO_SETTINGS_READERS(VarrowDevice)
ORVO_SETTINGS_READERS(VarrowDeviceCounts)
ORVO_SETTINGS_READERS(TovelRelease)
#undef ORVO_SETTINGS_READERS

} // namespace orvo
