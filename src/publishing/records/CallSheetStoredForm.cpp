// The protected form of the composer's call sheet: what a Story's document
// journal keeps while a sheet is being edited, read back after a restart.
#include "publishing/records/CallSheetDraft.h"

#include "editorial/EditorialWire.h" // the agent's representation fact reads as everywhere else
#include "platform/json/DayDate.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetRules.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QTimeZone>

#include <cmath>

#include "platform/json/WireRecord.h"

namespace orvo {

namespace {

QTimeZone storedFormZone(const QString &zone)
{
    // An unknown zone name falls back to the machine's zone, so instants can still be turned into
    // a wall-clock time, though the result then depends on where the program runs.
    const QTimeZone named(zone.toUtf8());
    return named.isValid() ? named : QTimeZone::systemTimeZone();
}

// "HH:mm:ss" as written now; an ISO instant (the landed form) or a number of
// seconds since 2001-01-01 00:00 UTC (the instant's number form) as its
// wall-clock time in the sheet's zone.
std::optional<QTime> storedFormTime(const JsonReader &reader, QStringView key, const QTimeZone &zone)
{
    if (const QJsonValue value = reader.json().value(key); value.isDouble()) {
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // The range is checked before the rounding below, because a non-finite or huge value has
        // no 64-bit millisecond count.
        const double seconds = value.toDouble();
        // Beyond a few thousand years either way no call time is meant.
        if (!std::isfinite(seconds) || std::abs(seconds) > 1e11)
            reader.fail(key, QStringLiteral("not a call time"));
        // The zone's offset is the one in force on the instant's own date. 32400 seconds is 09:00
        // UTC on 1 January 2001, which reads as 10:00 in Europe/Rome.
        return reference.addMSecs(qRound64(seconds * 1000.0)).toTimeZone(zone).time();
    }
    const std::optional<QString> text = reader.optionalString(key);
    if (!text)
        return std::nullopt;
    // The plain form is tried first and involves no zone: "09:30:00" stays 09:30 wherever the
    // sheet is opened.
    const QTime time = QTime::fromString(*text, QStringLiteral("HH:mm:ss"));
    if (time.isValid())
        return time;
    return reader.dateTime(key).toTimeZone(zone).time();
}

std::optional<QDate> storedFormDate(const JsonReader &reader, const QTimeZone &zone)
{
    const std::optional<QString> text = reader.optionalString(u"productionDate");
    if (!text)
        return std::nullopt;
    // A plain day is taken as it stands. An instant is moved to the sheet's zone first, since the
    // day can differ: 22:30 UTC on 1 May is already 2 May in Europe/Rome.
    if (const std::optional<QDate> day = parseDayDate(*text))
        return day;
    if (const std::optional<QDateTime> instant = parseIsoDateTime(*text))
        return instant->toTimeZone(zone).date();
    return std::nullopt; // unreadable: opens to be confirmed, never as today
}

void storedFormPutTime(QJsonObject &object, const char16_t *key, const std::optional<QTime> &time)
{
    // No time leaves the key out altogether, which storedFormTime reads back as none.
    if (const std::optional<QString> text = callSheetWireTime(time))
        object.insert(QStringView(key), *text);
}

} // namespace

// Brings the older shape of the row up to date in a copy, decodes that copy, then sets the fields
// that need the zone or a default of their own. The decode yields a whole new row, so these fields
// have to be set after it.
CallSheetTeamRow CallSheetTeamRow::fromJson(const JsonReader &stored, const QTimeZone &zone)
{
    // The landed form kept a represented talent as its contact id alone.
    QJsonObject object = stored.json();
    if (const QJsonValue people = object.value(QStringLiteral("representedPeople")); people.isArray()) {
        QJsonArray entries = people.toArray();
        for (QJsonValueRef entry : entries) {
            // Turns a bare id into an object with that contactId and an empty name, the shape the
            // row decoder is given for all such entries.
            if (entry.isString())
                entry = QJsonObject{{QStringLiteral("contactId"), entry.toString()}, {QStringLiteral("name"), QString()}};
        }
        // The array above is a copy, so the changed entries reach the decoder only once they are
        // put back.
        object.insert(QStringLiteral("representedPeople"), entries);
    }
    // Keeps the stored path, so an error in the rewritten copy still names the place in the
    // document it came from.
    const JsonReader reader(object, stored.path());
    CallSheetTeamRow row = wire::decode<CallSheetTeamRow>(reader);
    row.callTime = storedFormTime(reader, u"callTime", zone);
    // A row stored without these two keys opens unlocked and with a lookup count of zero.
    row.customRoleLocked = reader.optionalBoolean(u"customRoleLocked").value_or(false);
    row.dietaryLookup = reader.optionalInteger64(u"dietaryLookup").value_or(0);
    // A missing object leaves the optional unset, while an empty one gives a map that is set but
    // empty; toJson keeps the same difference.
    if (const std::optional<QJsonObject> agents = reader.optionalObject(u"rememberAgents")) {
        const JsonReader kept(*agents, reader.keyPath(u"rememberAgents"));
        QMap<QUuid, QUuid> remembered;
        for (auto it = agents->begin(); it != agents->end(); ++it) {
            // QUuid gives a null id for text it cannot read, so such a key is reported instead of
            // being stored under the null id.
            const QUuid contact = QUuid::fromString(it.key());
            if (contact.isNull())
                kept.fail(it.key(), QStringLiteral("not a UUID key"));
            remembered.insert(contact, kept.uuid(it.key()));
        }
        row.rememberAgents = remembered;
    }
    return row;
}

CallSheetTeamRow CallSheetTeamRow::fromJson(const JsonReader &reader)
{
    // With no sheet at hand, times stored as instants are read in the machine's zone.
    // CallSheetDraft::fromJson passes the sheet's own zone instead.
    return fromJson(reader, QTimeZone::systemTimeZone());
}

QJsonObject CallSheetTeamRow::toJson() const
{
    QJsonObject object = wire::encode(*this);
    storedFormPutTime(object, u"callTime", callTime);
    object.insert(QStringLiteral("customRoleLocked"), customRoleLocked);
    object.insert(QStringLiteral("dietaryLookup"), dietaryLookup);
    if (rememberAgents) {
        QJsonObject agents;
        for (auto it = rememberAgents->begin(); it != rememberAgents->end(); ++it)
            agents.insert(uuidText(it.key()), uuidText(it.value()));
        object.insert(QStringLiteral("rememberAgents"), agents);
    }
    return object;
}

CallSheetDraft CallSheetDraft::fromJson(const JsonReader &reader)
{
    CallSheetDraft draft = wire::decode<CallSheetDraft>(reader);
    // The zone comes from the decoded draft, so it must be known before the team, the date and the
    // times, which all may hold instants.
    const QTimeZone zone = storedFormZone(draft.timezone);
    draft.team = reader.list(u"team", [&zone](const JsonReader &row) { return CallSheetTeamRow::fromJson(row, zone); });
    draft.productionDate = storedFormDate(reader, zone);
    draft.generalCall = storedFormTime(reader, u"generalCall", zone);
    draft.estimatedWrap = storedFormTime(reader, u"estimatedWrap", zone);
    if (const std::optional<QString> digest = reader.optionalString(u"representationPayloadDigest"))
        draft.representationPayloadDigest = QByteArray::fromBase64(digest->toLatin1());
    return draft;
}

QJsonObject CallSheetDraft::toJson() const
{
    QJsonObject object = wire::encode(*this);
    // An unset date is left out and so opens as unset again.
    if (productionDate)
        object.insert(QStringLiteral("productionDate"), formatDayDate(*productionDate));
    storedFormPutTime(object, u"generalCall", generalCall);
    storedFormPutTime(object, u"estimatedWrap", estimatedWrap);
    if (representationPayloadDigest)
        object.insert(QStringLiteral("representationPayloadDigest"),
                      QString::fromLatin1(representationPayloadDigest->toBase64()));
    return object;
}

} // namespace orvo
