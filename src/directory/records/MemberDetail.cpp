#include "directory/records/MemberDetail.h"

#include "platform/json/WireRecord.h"

#include <array>

namespace orvo {

namespace member_detail_coding {

using DietFlag = std::optional<bool> DietaryPreferences::*;

struct DietFlagEntry
{
    DietFlag member;
    const char *label;
};

constexpr auto kDietFlags = std::to_array<DietFlagEntry>({
    {&DietaryPreferences::nutAllergy, "Nut Allergy"},
    {&DietaryPreferences::shellfish, "Shellfish Allergy"},
    {&DietaryPreferences::vegetarian, "Vegetarian"},
    {&DietaryPreferences::vegan, "Vegan"},
    {&DietaryPreferences::pescatarian, "Pescatarian"},
    {&DietaryPreferences::noRedMeat, "No Red Meat"},
    {&DietaryPreferences::noPork, "No Pork"},
    {&DietaryPreferences::glutenFree, "Gluten-Free"},
    {&DietaryPreferences::dairyFree, "Dairy-Free"},
    {&DietaryPreferences::eggFree, "Egg-Free"},
    {&DietaryPreferences::halal, "Halal"},
    {&DietaryPreferences::kosher, "Kosher"},
});

bool hasCharacter(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

std::optional<MemberPresenceLines::Line> presenceLine(const std::optional<QString> &city,
                                                      const std::optional<QString> &countryCode,
                                                      const std::optional<QString> &startsAt,
                                                      const std::optional<QString> &endsAt)
{
    if (!hasCharacter(city))
        return std::nullopt;
    return MemberPresenceLines::Line{*city, countryCode, startsAt, endsAt};
}

} // namespace member_detail_coding

ORVO_WIRE_DEFINE_CODING(PreferredPostalAddress)

QString PreferredPostalAddress::displayText() const
{
    using member_detail_coding::hasCharacter;
    if (hasCharacter(formatted))
        return *formatted;
    QStringList lines;
    if (hasCharacter(line1))
        lines.append(*line1);
    if (hasCharacter(line2))
        lines.append(*line2);
    QString locality;
    if (hasCharacter(stateProvince))
        locality = hasCharacter(city) ? *city + QStringLiteral(", ") + *stateProvince : *stateProvince;
    else if (hasCharacter(city))
        locality = *city;
    if (hasCharacter(postalCode))
        locality = locality.isEmpty() ? *postalCode : locality + QLatin1Char(' ') + *postalCode;
    if (!locality.isEmpty())
        lines.append(locality);
    if (hasCharacter(country))
        lines.append(*country);
    return lines.join(QLatin1Char('\n'));
}

bool PreferredPostalAddress::hasDisplayText() const
{
    return !displayText().trimmed().isEmpty();
}

ORVO_WIRE_DEFINE_CODING(DietaryPreferences)

QStringList DietaryPreferences::labels() const
{
    QStringList labels;
    for (const auto &flag : member_detail_coding::kDietFlags) {
        if ((this->*(flag.member)).value_or(false))
            labels.append(QString::fromLatin1(flag.label));
    }
    return labels;
}

ORVO_WIRE_DEFINE_CODING(MemberDetail)

MemberPresenceLines MemberDetail::presenceLines() const
{
    using member_detail_coding::presenceLine;
    return {presenceLine(presenceCity, presenceCountryCode, presenceStartsAt, presenceEndsAt),
            presenceLine(presencePlannedCity, presencePlannedCountryCode, presencePlannedStartsAt,
                         presencePlannedEndsAt),
            presenceLine(presenceUpcomingCity, presenceUpcomingCountryCode, presenceUpcomingStartsAt,
                         presenceUpcomingEndsAt)};
}

bool MemberDetail::hasSharedContact() const
{
    if (member_detail_coding::hasCharacter(preferredEmail))
        return true;
    return preferredAddress && preferredAddress->hasDisplayText();
}

std::optional<QDateTime> MemberDetail::activeCooldownEnd(const QDateTime &now) const
{
    return orvo::activeCooldownEnd(cooldownUntil, now);
}

ORVO_WIRE_DEFINE_CODING(MemberEventHistory)

size_t qHash(const MemberEventHistory &row, size_t seed)
{
    return wire::hashOfEncoding(row, seed);
}

ORVO_WIRE_DEFINE_CODING(MemberRequestHistory)

size_t qHash(const MemberRequestHistory &row, size_t seed)
{
    return wire::hashOfEncoding(row, seed);
}

} // namespace orvo
