/*
 * Sets the border between texts that parseJson accepts and those it refuses. A single JSON value
 * of any kind may stand at the top level, with whitespace around it. Anything else throws a
 * JsonError whose message gives the reason and whose path is empty, since no key is being read at
 * that stage.
 */
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

namespace orvo {
namespace {

struct AcceptedBody
{
    const char *body;
    QJsonValue expected;
};

TEST(JsonParse, AcceptsBareValuesObjectsAndArrays)
{
    const AcceptedBody cases[] = {
        {"true", QJsonValue(true)},
        {"false", QJsonValue(false)},
        {"null", QJsonValue(QJsonValue::Null)},
        {"\"x\"", QJsonValue(QStringLiteral("x"))},
        {"\"a \\\"quoted\\\" \\u00e9\"", QJsonValue(QStringLiteral("a \"quoted\" é"))},
        {"\"\"", QJsonValue(QString(""))},
        {"42", QJsonValue(42)},
        {"-1.5", QJsonValue(-1.5)},
        {"1e3", QJsonValue(1000.0)},
        {"  \n\t 7 \r\n", QJsonValue(7)},
        {"{\"a\":1}", QJsonValue(QJsonObject{{QStringLiteral("a"), 1}})},
        {" [1, \"b\"] \n", QJsonValue(QJsonArray{1, QStringLiteral("b")})},
        {"[]", QJsonValue(QJsonArray())},
        {"{}", QJsonValue(QJsonObject())},
        // Numbers a double does not hold: past 64 bits a double, too small zero.
        {"123456789012345678901234567890", QJsonValue(1.2345678901234568e29)},
        {"[1e-400, -1e-400, \"1e-400\"]", QJsonValue(QJsonArray{0.0, -0.0, QStringLiteral("1e-400")})},
        {"\"\\ud83d\\ude00\"", QJsonValue(QStringLiteral("\U0001F600"))},
    };
    for (const AcceptedBody &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(parseJson(QByteArray(c.body)), c.expected);
    }
}

struct RejectedBody
{
    const char *body;
    // A part of the message is enough; the offset is included where the case pins it.
    const char *messagePart;
};

TEST(JsonParse, RejectsEmptyInputTrailingDataAndMalformedText)
{
    // Offsets count from zero: in "true false" the second value starts at 5. A fault inside a
    // string is reported at its opening quote, so the control byte at 3 in the first RFC case
    // gives offset 1. A string ends at its quote, which makes the y in "x"y trailing data, whereas
    // 42abc has no such end and is malformed as a whole.
    const RejectedBody cases[] = {
        {"", "empty input"},
        {" \n\t ", "empty input"},
        {"true false", "unexpected data after the JSON value at offset 5"},
        {"42abc", "invalid JSON"},
        {"42 abc", "unexpected data after the JSON value at offset 3"},
        {"\"x\" \"y\"", "unexpected data after"},
        {"\"x\"y", "unexpected data after"},
        {"null,", "unexpected data after"},
        {"{\"a\":1} x", "unexpected data after"},
        {"[1] [2]", "unexpected data after"},
        {"{\"a\":1}}", "unexpected data after"},
        {"nul", "invalid JSON"},
        {"True", "invalid JSON"},
        {"\"unterminated", "invalid JSON"},
        {"{\"a\":", "invalid JSON"},
        {"[1,", "invalid JSON"},
        {"}", "invalid JSON at offset 0"},
        {"  ]", "invalid JSON at offset 2"},
        {"'x'", "invalid JSON"},
        // What RFC 8259 refuses and QtCore's parser alone would take.
        {"[\"a\x01\"]", "invalid JSON at offset 1"},
        {"\"\\q\"", "invalid JSON"},
        {"{\"a\":\"\\ud800\"}", "invalid JSON at offset 5"},
        {"[\"\\udc00x\"]", "invalid JSON"},
        {"[\"\xed\xa0\x80\"]", "invalid JSON"},
        {"[.5]", "invalid JSON at offset 1"},
        {"[1.]", "invalid JSON"},
        {"{\"a\":-01}", "invalid JSON"},
        {"[1e400]", "invalid JSON"},
    };
    for (const RejectedBody &c : cases) {
        SCOPED_TRACE(c.body);
        try {
            parseJson(QByteArray(c.body));
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const JsonError &error) {
            EXPECT_TRUE(error.path().isEmpty());
            EXPECT_TRUE(error.message().contains(QLatin1String(c.messagePart))) << error.what();
        }
    }
}

} // namespace
} // namespace orvo
