/*
 * Turns an editorial identity into what is sent and what is shown. payload() chooses the wire
 * fields by kind, and the label methods build display lines from whichever optional fields are
 * present. Disciplines pass through disciplineValues(), which merges the stored list with the
 * legacy talent text; labels, keys and the check for a missing discipline all rest on it, so a
 * change there reaches them all.
 */
#include "editorial/EditorialIdentity.h"

#include "platform/json/CodePointOrder.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/UuidText.h"
#include "editorial/DiscoveryTalentType.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialText.h"
#include "editorial/EditorialWire.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo {

namespace {

QString identityWireId(const QUuid &id)
{
    return lowerUuidText(id);
}

// The talent type a legacy talent text names, by wire value or label in any case.
std::optional<DiscoveryTalentType> legacyTalentType(const QString &legacy)
{
    // Matches the whole text, untrimmed: "ART DIRECTOR" and "art_director" both give ArtDirector,
    // while "art director, stylist" gives nothing.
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

} // namespace

ORVO_EDITORIAL_DEFINE_CODING(EditorialIdentity)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialIdentity)

QString EditorialIdentity::id() const
{
    // The contact id wins over the member id. The name is the last resort, so two entries without
    // ids and with the same name share one id.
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
    // A manual entry is described by its own texts. Missing ones go out as empty strings or an
    // empty list, except city_slug, which goes out as null.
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
        // Other kinds are sent by reference: only the ids that are present, with no name or city.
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
    // Sorting must come first, since std::unique removes only neighbouring duplicates. Disciplines
    // "stylist" and "model" with the legacy text "Model" give "model", "stylist".
    std::sort(values.begin(), values.end(), CodePointLess());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Labels follow the sorted wire values, not the enum order. A value that is no known wire value is
// left out, and a legacy text that names no type goes last as written.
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

// Unlike the labels, the keys keep unknown values. The "legacy:" prefix keeps free text from being
// taken for a wire value.
QStringList EditorialIdentity::disciplineKeys() const
{
    QStringList keys = disciplineValues();
    if (const std::optional<QString> legacy = unmatchedLegacyTalent(legacyTalent))
        keys.append(QStringLiteral("legacy:") + *legacy);
    return keys;
}

// Both ways need an id. A directory identity with only a member id still depends on inDirectory.
bool EditorialIdentity::opensDirectoryContact() const
{
    if (state != QLatin1String("available"))
        return false;
    if (kind == QLatin1String("directory") && contactId)
        return true;
    return inDirectory.value_or(false) && (contactId || memberId);
}

// Judged by the labels, so a contact whose only discipline is an unknown value still needs one.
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
        // A country without a display name is shown as stored.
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

// Fields not listed keep their defaults, among them city, country, instagram, relationship and
// legacyTalent. The copy's labels therefore come from disciplines alone, and a new field stays out
// until it is added here.
EditorialIdentity EditorialIdentity::directoryCopy() const
{
    EditorialIdentity reduced;
    reduced.state = state;
    reduced.kind = kind;
    reduced.contactId = contactId;
    reduced.memberId = memberId;
    reduced.name = name;
    reduced.role = role;
    reduced.disciplines = disciplines;
    reduced.inDirectory = inDirectory;
    return reduced;
}

} // namespace orvo
