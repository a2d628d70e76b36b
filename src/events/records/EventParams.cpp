#include "events/records/EventParams.h"

namespace orvo {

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
