#pragma once

#include "EventTestJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <concepts>

// Checks the wire rules every decodable events record follows against one
// full sample of it: the sample round-trips unchanged; each required key,
// missing or null, fails the record at that key; each optional key, missing
// or null, reads as absent and is left out when encoding; a value of the
// wrong JSON type fails, except for keys that hold any JSON value.
namespace orvo::event_test {

struct RecordSample
{
    QJsonObject full;          // every key present; ids in upper case
    QStringList required;      // the keys whose absence fails the record
    QStringList anyTyped = {}; // keys that accept any JSON value
};

inline QJsonValue wrongTypeFor(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return 42;
    case QJsonValue::Double:
        return QStringLiteral("42");
    case QJsonValue::Bool:
        return QStringLiteral("true");
    case QJsonValue::Array:
        return QJsonObject{};
    case QJsonValue::Object:
        return QJsonArray{};
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return true;
}

template <typename Record>
void checkRecordContract(const RecordSample &sample)
{
    const Record decoded = decodeOne<Record>(sample.full);
    EXPECT_EQ(compact(decoded.toJson()), compact(sample.full)) << "the sample does not round-trip";
    if constexpr (std::equality_comparable<Record>) {
        EXPECT_TRUE(decodeOne<Record>(decoded.toJson()) == decoded);
    }

    for (const QString &key : sample.full.keys()) {
        SCOPED_TRACE(key.toStdString());
        const bool required = sample.required.contains(key);
        for (const QJsonValue &gone : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null)}) {
            const QJsonObject source = with(sample.full, key, gone);
            if (required) {
                EXPECT_EQ(decodeFailure<Record>(source), key);
                continue;
            }
            ASSERT_EQ(decodeFailure<Record>(source), std::nullopt);
            const QJsonObject written = decodeOne<Record>(source).toJson();
            EXPECT_FALSE(written.contains(key)) << "an absent optional was written";
            EXPECT_EQ(written.size(), sample.full.size() - 1);
        }
        if (!sample.anyTyped.contains(key)) {
            EXPECT_EQ(decodeFailure<Record>(with(sample.full, key, wrongTypeFor(sample.full.value(key)))), key);
        }
    }

    // With every optional key gone, exactly the required keys are written.
    QJsonObject minimal;
    for (const QString &key : sample.required)
        minimal.insert(key, sample.full.value(key));
    EXPECT_EQ(sortedKeys(decodeOne<Record>(minimal).toJson()), sortedList(sample.required));
    // Keys the record does not declare are ignored.
    EXPECT_EQ(decodeFailure<Record>(with(sample.full, QStringLiteral("zz_unknown"), QJsonArray{1})), std::nullopt);
}

} // namespace orvo::event_test
