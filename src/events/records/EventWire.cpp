/*
 * Hands an answer's bytes to the platform's JSON parser.
 */
#include "events/records/EventWire.h"

#include "platform/json/JsonParse.h"

namespace orvo::event_wire {

QJsonValue parseAnswer(QByteArrayView body)
{
    return parseJson(body);
}

} // namespace orvo::event_wire
