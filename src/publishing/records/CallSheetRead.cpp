#include "publishing/records/CallSheetRead.h"

#include "editorial/EditorialWire.h"
#include "platform/json/WireRecord.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/WireText.h"

#include <QStringList>

#include <cmath>
#include <initializer_list>

namespace orvo {

namespace {

// A counter or flag the views fill in: missing, null or of another kind, it
// takes its stated value instead of failing the whole list read.
struct Fallback
{
    const char *key;
    QJsonValue value;
};

bool sameKind(const QJsonValue &value, const QJsonValue &fallback)
{
    if (fallback.isBool())
        return value.isBool();
    if (fallback.isString())
        return value.isString();
    // A whole number, as the integer members read.
    const double number = value.toDouble();
    return value.isDouble() && std::trunc(number) == number && std::abs(number) <= 9007199254740992.0;
}

// Coordinates come as numbers or as text holding one; anything else is no
// coordinate, never a failed read. A row that already reads as it should is
// left as sent: an edit copies the whole row.
JsonReader withFallbacks(const JsonReader &reader, std::initializer_list<Fallback> fallbacks,
                         std::initializer_list<const char *> coordinates)
{
    QJsonObject object = reader.json();
    for (const char *key : coordinates) {
        const QLatin1StringView name(key);
        const QJsonValue sent = object.value(name);
        if (sent.isDouble() || sent.isNull() || sent.isUndefined())
            continue;
        if (const std::optional<double> value = callSheetLenientDouble(sent))
            object.insert(name, *value);
        else
            object.remove(name);
    }
    for (const Fallback &fallback : fallbacks) {
        const QLatin1StringView key(fallback.key);
        if (!sameKind(object.value(key), fallback.value))
            object.insert(key, fallback.value);
    }
    // A row without its public state reads as its stored state.
    const QJsonValue status = object.value(QLatin1StringView("status"));
    if (!object.value(QLatin1StringView("public_state")).isString() && status.isString())
        object.insert(QLatin1StringView("public_state"), status);
    return JsonReader(object, reader.path());
}

} // namespace

CallSheetRead CallSheetRead::fromJson(const JsonReader &row)
{
    return wire::decode<CallSheetRead>(withFallbacks(row, {{"revision", 0},
                                                           {"recipient_count", 0},
                                                           {"delivered_count", 0},
                                                           {"behind_count", 0},
                                                           {"is_sendable", false}},
                                                      {"location_lat", "location_lng"}));
}

CallSheetRecipientRead CallSheetRecipientRead::fromJson(const JsonReader &row)
{
    return wire::decode<CallSheetRecipientRead>(withFallbacks(
        row, {{"slot_index", 1}, {"department", QStringLiteral("other")}, {"on_set", true}, {"is_behind", false}},
        {"call_location_lat", "call_location_lng"}));
}

ORVO_WIRE_DEFINE_ENCODING(CallSheetRead)
ORVO_WIRE_DEFINE_ENCODING(CallSheetRecipientRead)
ORVO_WIRE_DEFINE_DECODING(CallSheetCrewCredit)

bool CallSheetRead::isCancelled() const
{
    return status == QLatin1String("cancelled") || publicState == QLatin1String("cancelled");
}

bool CallSheetRead::isPast() const
{
    return !isCancelled() && publicState == QLatin1String("past");
}

QString CallSheetRead::selectList()
{
    return wireColumnList<CallSheetRead>();
}

QString CallSheetRecipientRead::selectList()
{
    return wireColumnList<CallSheetRecipientRead>();
}

} // namespace orvo
