#include "editorial/EditorialIdentity.h"

#include "platform/json/CodePointOrder.h"
#include "platform/json/UuidText.h"
#include "editorial/DiscoveryTalentType.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialText.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo {

namespace {

QString identityWireId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// The talent type a legacy talent text names, by wire value or label in any case.
std::optional<DiscoveryTalentType> legacyTalentType(const QString &legacy)
{
    for (const DiscoveryTalentType type : allDiscoveryTalentTypes()) {
        if (legacy.compare(discoveryTalentWireValue(type), Qt::CaseInsensitive) == 0
            || legacy.compare(discoveryTalentLabel(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

// A legacy talent text worth showing on its own: present, not empty, no talent type.
std::optional<QString> unmatchedLegacyTalent(const std::optional<QString> &legacy)
{
    if (!legacy || legacy->isEmpty() || legacyTalentType(*legacy))
        return std::nullopt;
    return legacy;
}

template <typename T, typename F>
void putIdentityField(QJsonObject &out, const char *key, const std::optional<T> &value, F &&convert)
{
    if (value)
        out.insert(QLatin1String(key), convert(*value));
}

} // namespace

EditorialIdentity EditorialIdentity::read(const EditorialReader &reader)
{
    EditorialIdentity out;
    out.state = reader.string(u"state");
    out.kind = reader.optionalString(u"kind");
    out.contactId = reader.optionalUuid(u"contactId");
    out.memberId = reader.optionalUuid(u"memberId");
    out.name = reader.string(u"name");
    out.instagram = reader.optionalString(u"instagram");
    out.city = reader.optionalString(u"city");
    out.role = reader.optionalString(u"role");
    out.email = reader.optionalString(u"email");
    out.phone = reader.optionalString(u"phone");
    out.disciplines = reader.optionalStrings(u"disciplines");
    out.citySlug = reader.optionalString(u"citySlug");
    out.country = reader.optionalString(u"country");
    out.legacyTalent = reader.optionalString(u"legacyTalent");
    out.relationship = reader.optionalString(u"relationship");
    out.inDirectory = reader.optionalBoolean(u"inDirectory");
    out.referenceRevision = reader.optionalInteger(u"referenceRevision");
    return out;
}

QJsonObject EditorialIdentity::toJson() const
{
    const auto text = [](const QString &value) { return QJsonValue(value); };
    const auto uuid = [](const QUuid &value) { return QJsonValue(uuidText(value)); };
    QJsonObject out;
    out.insert(QStringLiteral("state"), state);
    putIdentityField(out, "kind", kind, text);
    putIdentityField(out, "contactId", contactId, uuid);
    putIdentityField(out, "memberId", memberId, uuid);
    out.insert(QStringLiteral("name"), name);
    putIdentityField(out, "instagram", instagram, text);
    putIdentityField(out, "city", city, text);
    putIdentityField(out, "role", role, text);
    putIdentityField(out, "email", email, text);
    putIdentityField(out, "phone", phone, text);
    putIdentityField(out, "disciplines", disciplines, [](const QStringList &values) {
        return QJsonValue(QJsonArray::fromStringList(values));
    });
    putIdentityField(out, "citySlug", citySlug, text);
    putIdentityField(out, "country", country, text);
    putIdentityField(out, "legacyTalent", legacyTalent, text);
    putIdentityField(out, "relationship", relationship, text);
    putIdentityField(out, "inDirectory", inDirectory, [](bool value) { return QJsonValue(value); });
    putIdentityField(out, "referenceRevision", referenceRevision, [](qint64 value) { return QJsonValue(value); });
    return out;
}

QString EditorialIdentity::id() const
{
    if (contactId)
        return uuidText(*contactId);
    if (memberId)
        return uuidText(*memberId);
    return name;
}

EditorialJSON EditorialIdentity::payload() const
{
    EditorialJSON::Object members;
    members.insert(QStringLiteral("kind"), EditorialJSON::string(kind.value_or(QStringLiteral("manual"))));
    if (kind == QStringLiteral("manual")) {
        EditorialJSON::Array values;
        for (const QString &discipline : disciplines.value_or(QStringList()))
            values.append(EditorialJSON::string(discipline));
        members.insert(QStringLiteral("name"), EditorialJSON::string(name));
        members.insert(QStringLiteral("instagram"), EditorialJSON::string(instagram.value_or(QString())));
        members.insert(QStringLiteral("city"), EditorialJSON::string(city.value_or(QString())));
        members.insert(QStringLiteral("city_slug"), citySlug ? EditorialJSON::string(*citySlug) : EditorialJSON::null());
        members.insert(QStringLiteral("disciplines"), EditorialJSON::array(values));
    } else if (kind) {
        if (contactId)
            members.insert(QStringLiteral("contact_id"), EditorialJSON::string(identityWireId(*contactId)));
        if (memberId)
            members.insert(QStringLiteral("member_id"), EditorialJSON::string(identityWireId(*memberId)));
    }
    return EditorialJSON::object(members);
}

QString EditorialIdentity::relationshipSuffix() const
{
    if (relationship == QStringLiteral("direct"))
        return editorialSeparator() + QStringLiteral("Direct");
    if (relationship == QStringLiteral("confirmed"))
        return editorialSeparator() + QStringLiteral("Confirmed");
    return QString();
}

QString EditorialIdentity::sourceLabel() const
{
    if (state != QStringLiteral("available"))
        return QStringLiteral("Identity unavailable");
    if (!kind)
        return QStringLiteral("Manual entry");
    if (*kind == QStringLiteral("directory")) {
        if (!memberId)
            return QStringLiteral("Directory contact");
        return QStringLiteral("Directory contact") + editorialSeparator() + QStringLiteral("Orvo ID")
               + relationshipSuffix();
    }
    if (*kind == QStringLiteral("member"))
        return QStringLiteral("Orvo ID") + relationshipSuffix();
    return QStringLiteral("Manual entry");
}

QStringList EditorialIdentity::disciplineValues() const
{
    QStringList values = disciplines.value_or(QStringList());
    if (legacyTalent) {
        if (const std::optional<DiscoveryTalentType> type = legacyTalentType(*legacyTalent))
            values.append(discoveryTalentWireValue(*type));
    }
    std::sort(values.begin(), values.end(), CodePointLess());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

QString EditorialIdentity::disciplineLabels() const
{
    QStringList labels;
    for (const QString &value : disciplineValues()) {
        if (const std::optional<DiscoveryTalentType> type = discoveryTalentTypeFromWire(value))
            labels.append(discoveryTalentLabel(*type));
    }
    if (const std::optional<QString> legacy = unmatchedLegacyTalent(legacyTalent))
        labels.append(*legacy);
    return labels.join(editorialSeparator());
}

QStringList EditorialIdentity::disciplineKeys() const
{
    QStringList keys = disciplineValues();
    if (const std::optional<QString> legacy = unmatchedLegacyTalent(legacyTalent))
        keys.append(QStringLiteral("legacy:") + *legacy);
    return keys;
}

bool EditorialIdentity::needsDirectoryDiscipline() const
{
    return kind == QStringLiteral("directory") && !memberId && editorialTrimmed(disciplineLabels()).isEmpty();
}

QString EditorialIdentity::roleLine() const
{
    const QString labels = editorialTrimmed(disciplineLabels());
    if (!labels.isEmpty())
        return labels;
    return role ? editorialTrimmed(*role) : QString();
}

QString EditorialIdentity::locationLine(const QLocale &locale) const
{
    QStringList parts;
    if (city && !city->isEmpty())
        parts.append(*city);
    if (country) {
        const QString countryName = regionDisplayName(*country, locale).value_or(*country);
        if (!countryName.isEmpty())
            parts.append(countryName);
    }
    return parts.join(editorialSeparator());
}

std::optional<QUrl> EditorialIdentity::mailtoURL(const std::optional<QString> &email)
{
    return mailtoUrl(email);
}

} // namespace orvo
