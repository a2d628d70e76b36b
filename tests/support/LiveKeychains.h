#pragma once

#include "platform/keychain/InMemoryKeychainStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <set>

namespace orvo::test {

// The test keychains of every console run alive now, so a table can see
// what the console keeps without being handed its keychain.
inline std::set<const InMemoryKeychainStore *> &liveKeychains()
{
    static std::set<const InMemoryKeychainStore *> keychains;
    return keychains;
}

namespace live_keychains_detail {

inline bool holdsText(const QJsonValue &value, const QString &text)
{
    if (value.isString())
        return value.toString() == text;
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            if (holdsText(item, text))
                return true;
        }
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (holdsText(it.value(), text))
                return true;
        }
    }
    return false;
}

} // namespace live_keychains_detail

// Whether any live keychain holds `text` exactly, as one of its JSON texts
// or as a whole item.
inline bool someKeychainHolds(const QString &text)
{
    for (const InMemoryKeychainStore *keychain : liveKeychains()) {
        for (const auto &[key, bytes] : keychain->items()) {
            const QJsonDocument document = QJsonDocument::fromJson(bytes);
            const QJsonValue root = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
            if (live_keychains_detail::holdsText(root, text) || QString::fromUtf8(bytes) == text)
                return true;
        }
    }
    return false;
}

} // namespace orvo::test
