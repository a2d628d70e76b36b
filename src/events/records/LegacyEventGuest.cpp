/*
 * Works out what a legacy guest record leaves open: the name to show, the address to use, whether
 * a new confirmation is due, and the companions held as raw JSON. decodedCompanions checks the
 * array and hands each element with its index to LegacyCompanion::fromJsonObject, which falls back
 * on derivedId when no usable id is stored. Nothing is cached, so repeated reads must reach the
 * same ids from the same data.
 */
#include "events/records/LegacyEventGuest.h"

#include "events/records/EventText.h"
#include "events/records/EventTimestamp.h"
#include "platform/json/UuidText.h"

#include <QByteArray>
#include <QJsonArray>

namespace orvo {

namespace legacy_guest_detail {

// An address counts when something other than blanks is left.
std::optional<QString> usableEmail(const std::optional<QString> &email)
{
    if (email && !trimmedBlanks(*email).isEmpty())
        return email;
    return std::nullopt;
}

// Every derived companion id lives under this namespace.
const QUuid &companionNamespace()
{
    // Changing this value would change every derived id, and ids remembered from earlier reads
    // would no longer match.
    static const QUuid ns(QStringLiteral("{3b8f7c1e-5d2a-4f60-9e4b-7a1c2d3e4f50}"));
    return ns;
}

} // namespace legacy_guest_detail

using namespace legacy_guest_detail;

// A version 5 UUID is a hash of namespace and seed, so the same guest, position and name give the
// same id each time. The third element "Ann" is seeded with the guest's id followed by "/2/Ann".
// Renaming or moving the companion gives it a new id.
QUuid LegacyCompanion::derivedId(const QUuid &guestId, qsizetype position, const QString &name)
{
    const QByteArray seed = uuidText(guestId).toUtf8() + '/' + QByteArray::number(position) + '/' + name.toUtf8();
    return QUuid::createUuidV5(companionNamespace(), seed);
}

std::optional<LegacyCompanion> LegacyCompanion::fromJsonObject(const QJsonObject &element, const QUuid &guestId,
                                                              qsizetype position)
{
    const QJsonValue name = element.value(QStringLiteral("name"));
    // The name is checked first because a companion without one is dropped, and derivedId needs it
    // further down.
    if (!name.isString() || name.toString().isEmpty())
        return std::nullopt;

    LegacyCompanion companion;
    companion.name = name.toString();

    const QJsonValue dietary = element.value(QStringLiteral("dietary_preferences"));
    // Anything but an object leaves the preferences absent, while an empty object gives an empty
    // map.
    if (dietary.isObject()) {
        QMap<QString, OrvoAnyCodable> preferences;
        const QJsonObject object = dietary.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            preferences.insert(it.key(), OrvoAnyCodable::fromJson(it.value()));
        companion.dietaryPreferences = preferences;
    }

    const QJsonValue id = element.value(QStringLiteral("id"));
    // A missing id, one that is not a string and one that does not parse all end the same way: a
    // derived id, with hasServerId false.
    const std::optional<QUuid> storedId = id.isString() ? parseUuidText(id.toString()) : std::nullopt;
    companion.id = storedId ? *storedId : derivedId(guestId, position, companion.name);
    companion.hasServerId = storedId.has_value();

    const QJsonValue checkedIn = element.value(QStringLiteral("checked_in_at"));
    if (checkedIn.isString())
        companion.checkedInAt = parseEventTimestamp(checkedIn.toString());
    return companion;
}

QString LegacyEventGuest::fullName() const
{
    if (displayName)
        return *displayName;
    // Trimming removes the joining blank when one name is missing: "Ada" without a last name
    // becomes "Ada " and then "Ada".
    return trimmedBlanks(QString(firstName.value_or(QString()) + u' ' + lastName.value_or(QString())));
}

std::optional<QString> LegacyEventGuest::effectiveEmail() const
{
    // A resolved address of blanks alone does not hide a usable primary one.
    if (auto resolved = usableEmail(resolvedEmail))
        return resolved;
    return usableEmail(primaryEmail);
}

bool LegacyEventGuest::needsReconfirmation() const
{
    if (!rsvpStatus || *rsvpStatus != QStringLiteral("accepted"))
        return false;
    const std::optional<QDateTime> requested = parseEventTimestamp(reconfirmRequestedAt);
    // Without a readable request time there is nothing to reconfirm, whatever the response time
    // is.
    if (!requested)
        return false;
    const std::optional<QDateTime> responded = parseEventTimestamp(rsvpRespondedAt);
    if (!responded)
        return true;
    // Strictly older: an answer given at the very moment of the request counts as a reply to it.
    return *responded < *requested;
}

QList<LegacyCompanion> LegacyEventGuest::decodedCompanions() const
{
    if (!companions)
        return {};
    const std::optional<QJsonArray> elements = companions->jsonArray();
    if (!elements)
        return {};
    // The whole array or nothing: one element that is no object drops them all.
    for (const QJsonValue &element : *elements) {
        if (!element.isObject())
            return {};
    }
    QList<LegacyCompanion> result;
    for (qsizetype i = 0; i < elements->size(); ++i) {
        // The index is the place in the stored array, not in the result. If element 0 has no name
        // and is skipped, element 1 is still derived from position 1, so its id does not depend on
        // what was skipped.
        if (auto companion = LegacyCompanion::fromJsonObject(elements->at(i).toObject(), id, i))
            result.append(*companion);
    }
    return result;
}

} // namespace orvo
