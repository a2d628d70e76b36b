#include "events/records/EventParams.h"

#include "platform/json/IsoDateTime.h"

namespace orvo {

namespace event_params_detail {

template <typename T>
void clearValue(std::optional<T> &value)
{
    value.reset();
}

template <typename T>
void clearValue(T &)
{
}

} // namespace event_params_detail

bool UpdateEventParams::rowHolds(const QJsonObject &row, const QString &key, const QJsonValue &value)
{
    const QString column = key.startsWith(QLatin1String("p_")) ? key.mid(2) : key;
    const QJsonValue held = row.value(column);
    if (value.isNull())
        return held.isUndefined() || held.isNull();
    if (value.isString()) {
        if (!held.isString())
            return false;
        if (column == QLatin1String("starts_at") || column == QLatin1String("ends_at")
            || column == QLatin1String("rsvp_deadline")) {
            const std::optional<QDateTime> wanted = parseIsoDateTime(value.toString());
            const std::optional<QDateTime> found = parseIsoDateTime(held.toString());
            return wanted && found && *wanted == *found;
        }
        return held.toString() == value.toString();
    }
    if (value.isDouble())
        return held.isDouble() && held.toDouble() == value.toDouble();
    return held == value;
}

bool UpdateEventParams::heldBy(const QJsonObject &row) const
{
    const QJsonObject sent = toJson();
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        if (it.key() != QLatin1String("p_event_id") && !rowHolds(row, it.key(), it.value()))
            return false;
    }
    return true;
}

UpdateEventParams UpdateEventParams::withoutHeld(const QJsonObject &row) const
{
    UpdateEventParams kept = *this;
    const QJsonObject sent = toJson();
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        if (it.key() == QLatin1String("p_event_id") || !rowHolds(row, it.key(), it.value()))
            continue;
        const QString key = it.key();
        kept.clearedKeys.removeAll(key);
        std::apply(
            [&kept, &key](const auto &...f) {
                ((QStringView(f.key) == key ? event_params_detail::clearValue(kept.*(f.member)) : void()), ...);
            },
            UpdateEventParams::wireFields());
    }
    return kept;
}

EventStatusError::EventStatusError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

QString EventStatusError::messageForCode(const std::optional<QString> &code)
{
    if (!code)
        return QStringLiteral("Could not update event status.");
    static const struct
    {
        const char16_t *code;
        const char16_t *text;
    } known[] = {
        {u"EVENT_CANCELLED_TERMINAL", u"This event is cancelled and cannot be reactivated."},
        {u"CANCELLATION_REASON_REQUIRED", u"A cancellation reason is required."},
        {u"USE_CANCELLATION_OPERATION", u"Cancel the event from Cancel Event, not by editing status."},
        {u"NOT_AUTHORIZED", u"Not authorized."},
        {u"EVENT_NOT_FOUND", u"Event not found."},
    };
    for (const auto &entry : known) {
        if (*code == QStringView(entry.code))
            return QString::fromUtf16(entry.text);
    }
    return *code;
}

void requireEventStatusChanged(const QList<SetEventStatusResult> &rows)
{
    if (rows.isEmpty())
        throw EventStatusError(EventStatusError::messageForCode(std::nullopt));
    if (!rows.first().success)
        throw EventStatusError(EventStatusError::messageForCode(rows.first().message));
}

QJsonObject UpdateEventParams::toJson() const
{
    QJsonObject json = event_wire::encode(*this);
    for (const QString &key : clearedKeys) {
        if (key != QLatin1String("p_event_id") && !json.contains(key))
            json.insert(key, QJsonValue::Null);
    }
    return json;
}

} // namespace orvo
