#include "directory/records/LegacyContactDietary.h"

#include "directory/records/RecordCoding.h"

#include <array>

namespace orvo {

using record_coding::putOptional;

namespace legacy_dietary_detail {

struct DietaryOption
{
    const char *code;
    const char *listLabel;
    const char *summaryLabel;
};

constexpr std::array<DietaryOption, 12> kDietaryOptions{{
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
}};

bool isOneOf(const QString &word, std::initializer_list<const char *> words)
{
    for (const char *candidate : words) {
        if (word == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace legacy_dietary_detail

LegacyContactDietary LegacyContactDietary::fromJson(const JsonReader &object)
{
    LegacyContactDietary dietary;
    dietary.out_source = object.string(u"out_source");
    dietary.out_contact_state = object.string(u"out_contact_state");
    dietary.out_contact_selections = object.list(u"out_contact_selections", &record_coding::textItem);
    dietary.out_contact_note = object.optionalString(u"out_contact_note");
    dietary.out_contact_updated_at = object.optionalString(u"out_contact_updated_at");
    dietary.out_member_access = object.string(u"out_member_access");
    dietary.out_member_selections = object.list(u"out_member_selections", &record_coding::textItem);
    dietary.out_member_note = object.optionalString(u"out_member_note");
    return dietary;
}

QJsonObject LegacyContactDietary::toJson() const
{
    QJsonObject object{{QStringLiteral("out_source"), out_source},
                       {QStringLiteral("out_contact_state"), out_contact_state},
                       {QStringLiteral("out_contact_selections"), record_coding::textArray(out_contact_selections)},
                       {QStringLiteral("out_member_access"), out_member_access},
                       {QStringLiteral("out_member_selections"), record_coding::textArray(out_member_selections)}};
    putOptional(object, QStringLiteral("out_contact_note"), out_contact_note);
    putOptional(object, QStringLiteral("out_contact_updated_at"), out_contact_updated_at);
    putOptional(object, QStringLiteral("out_member_note"), out_member_note);
    return object;
}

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

LegacyContactDietaryStamp LegacyContactDietaryStamp::fromJson(const JsonReader &object)
{
    return {object.optionalString(u"out_contact_updated_at")};
}

QJsonObject LegacyContactDietaryStamp::toJson() const
{
    QJsonObject object;
    putOptional(object, QStringLiteral("out_contact_updated_at"), out_contact_updated_at);
    return object;
}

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
