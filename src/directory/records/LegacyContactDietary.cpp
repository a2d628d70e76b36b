#include "directory/records/LegacyContactDietary.h"

#include "platform/json/WireRecord.h"

#include <array>

namespace orvo {

namespace legacy_dietary_detail {

struct DietaryOption
{
    const char *code;
    const char *listLabel;
    const char *summaryLabel;
};

constexpr auto kDietaryOptions = std::to_array<DietaryOption>({
    {"vegetarian", "Vegetarian", "Vegetarian"},
    {"vegan", "Vegan", "Vegan"},
    {"pescatarian", "Pescatarian", "Pescatarian"},
    {"gluten_free", "Gluten-free", "Gluten-Free"},
    {"dairy_free", "Dairy-free", "Dairy-Free"},
    {"nut_allergy", "Nut allergy", "Nut Allergy"},
    {"no_red_meat", "No red meat", "No Red Meat"},
    {"no_pork", "No pork", "No Pork"},
    {"egg_free", "Egg-free", "Egg-Free"},
    {"shellfish", "Shellfish allergy", "Shellfish Allergy"},
    {"kosher", "Kosher", "Kosher"},
    {"halal", "Halal", "Halal"},
});

bool isOneOf(const QString &word, std::initializer_list<const char *> words)
{
    for (const char *candidate : words) {
        if (word == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace legacy_dietary_detail

ORVO_WIRE_DEFINE_CODING(LegacyContactDietary)

bool LegacyContactDietary::isWellFormed() const
{
    using legacy_dietary_detail::isOneOf;
    return isOneOf(out_source, {"member", "contact", "not_provided", "failed"})
        && isOneOf(out_contact_state, {"unset", "none", "recorded"})
        && isOneOf(out_member_access, {"omitted", "denied", "unavailable", "not_provided", "recorded"});
}

const LegacyContactDietary &LegacyContactDietary::notProvided()
{
    static const LegacyContactDietary blank{QStringLiteral("not_provided"), QStringLiteral("unset"), {},
                                            std::nullopt, std::nullopt, QStringLiteral("omitted"), {},
                                            std::nullopt};
    return blank;
}

ORVO_WIRE_DEFINE_CODING(LegacyContactDietaryStamp)

const QList<QPair<QString, QString>> &dietaryOptions()
{
    static const QList<QPair<QString, QString>> options = [] {
        QList<QPair<QString, QString>> list;
        for (const auto &option : legacy_dietary_detail::kDietaryOptions)
            list.append({QString::fromLatin1(option.code), QString::fromLatin1(option.listLabel)});
        return list;
    }();
    return options;
}

std::optional<QString> dietarySummaryLabel(const QString &code)
{
    for (const auto &option : legacy_dietary_detail::kDietaryOptions) {
        if (code == QLatin1String(option.code))
            return QString::fromLatin1(option.summaryLabel);
    }
    return std::nullopt;
}

} // namespace orvo
