#pragma once

#include "platform/json/JsonReader.h"

#include <QJsonObject>

#include <functional>

namespace orvo::test {

// Decodes an object as record R (for WireKeyRules).
template <typename R>
std::function<void(const QJsonObject &)> readsAs()
{
    return [](const QJsonObject &o) { (void)R::fromJson(JsonReader::fromValue(o)); };
}

} // namespace orvo::test
