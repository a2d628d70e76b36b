/*
 * Checks how JSON text turns into EditorialJSON values, when two such values count as equal, and
 * how they are written back. Decoding goes through parseJson and fromJsonValue. Encoding goes
 * through toJsonValue or the static toJson, whose input is an object of named values. The decode
 * and equality tests walk tables of cases and attach the case's text to a failed check, so a new
 * case is normally just a new row. The encode tests compare exact bytes and also expect a
 * JsonError that names the place of a number JSON cannot hold.
 */
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "editorial/EditorialJSON.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace orvo {
namespace {

using Kind = EditorialJSON::Kind;

EditorialJSON decodeText(const char *text)
{
    return EditorialJSON::fromJsonValue(parseJson(QByteArray(text)));
}

// The brackets of the wrapping array stay in the result, so expected texts must include them: the
// number 5 comes out as [5].
QByteArray encodeText(const EditorialJSON &value)
{
    // Wrapped in an array: QJsonDocument writes only objects and arrays.
    return QJsonDocument(QJsonArray{value.toJsonValue()}).toJson(QJsonDocument::Compact);
}

struct DecodeCase {
    const char *json;
    EditorialJSON expected;
};

// The expected kind follows from the number itself: 1 is a number, 1.5 a decimal. 9007199254740993
// is 2^53 + 1, which a double would round to 9007199254740992, so that row fails if integers pass
// through a double. 18446744073709551616 is 2^64, too large for qint64, and is expected as a
// decimal.
TEST(EditorialJSONDecode, EachJsonFormBecomesItsKind)
{
    const DecodeCase cases[] = {
        {"1", EditorialJSON::number(1)},
        {"-7", EditorialJSON::number(-7)},
        {"1.5", EditorialJSON::decimal(1.5)},
        {"\"1\"", EditorialJSON::string(QStringLiteral("1"))},
        {"true", EditorialJSON::boolean(true)},
        {"false", EditorialJSON::boolean(false)},
        {"[]", EditorialJSON::array({})},
        {"{}", EditorialJSON::object({})},
        {"null", EditorialJSON::null()},
        // 64-bit integers keep every digit; beyond 64 bits a number is a decimal.
        {"9007199254740993", EditorialJSON::number(9007199254740993LL)},
        {"9223372036854775807", EditorialJSON::number(std::numeric_limits<qint64>::max())},
        {"-9223372036854775808", EditorialJSON::number(std::numeric_limits<qint64>::min())},
        {"18446744073709551616", EditorialJSON::decimal(18446744073709551616.0)},
        {"{\"a_b\":[1,\"x\",null,{\"c\":false}]}",
         EditorialJSON::object({{QStringLiteral("a_b"),
                                 EditorialJSON::array({EditorialJSON::number(1), EditorialJSON::string(QStringLiteral("x")),
                                                       EditorialJSON::null(),
                                                       EditorialJSON::object({{QStringLiteral("c"),
                                                                               EditorialJSON::boolean(false)}})})}})},
    };
    for (const DecodeCase &c : cases) {
        const EditorialJSON decoded = decodeText(c.json);
        // Checked apart from equality, so that a value decoded to the wrong kind is reported as
        // such and not just as unequal.
        EXPECT_EQ(decoded.kind(), c.expected.kind()) << c.json;
        EXPECT_TRUE(decoded == c.expected) << c.json;
    }
}

TEST(EditorialJSONDecode, AnUndefinedValueFails)
{
    // Undefined is what Qt answers for an absent key or index. It differs from JSON null, which
    // decodes to the null kind, so a missing value cannot pass for one that was sent as null.
    EXPECT_THROW(EditorialJSON::fromJsonValue(QJsonValue(QJsonValue::Undefined)), JsonError);
}

struct EqualityCase {
    const char *name;
    EditorialJSON left;
    EditorialJSON right;
    bool equal;
};

TEST(EditorialJSONEquality, SameKindAndPayloadOnly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto one = EditorialJSON::number(1);
    const auto two = EditorialJSON::number(2);
    const EqualityCase cases[] = {
        {"number 1 vs decimal 1.0", one, EditorialJSON::decimal(1.0), false},
        {"string 1 vs number 1", EditorialJSON::string(QStringLiteral("1")), one, false},
        {"NaN vs NaN", EditorialJSON::decimal(nan), EditorialJSON::decimal(nan), false},
        {"0 vs -0", EditorialJSON::decimal(0.0), EditorialJSON::decimal(-0.0), true},
        {"true vs number 1", EditorialJSON::boolean(true), one, false},
        {"null vs null", EditorialJSON::null(), EditorialJSON(), true},
        {"objects inserted in other orders",
         EditorialJSON::object({{QStringLiteral("a"), one}, {QStringLiteral("b"), two}}),
         EditorialJSON::object({{QStringLiteral("b"), two}, {QStringLiteral("a"), one}}), true},
        {"object with one more key", EditorialJSON::object({{QStringLiteral("a"), one}}),
         EditorialJSON::object({{QStringLiteral("a"), one}, {QStringLiteral("b"), EditorialJSON::null()}}), false},
        {"arrays in other orders", EditorialJSON::array({one, two}), EditorialJSON::array({two, one}), false},
        {"nested difference", EditorialJSON::array({EditorialJSON::object({{QStringLiteral("a"), one}})}),
         EditorialJSON::array({EditorialJSON::object({{QStringLiteral("a"), EditorialJSON::decimal(1.0)}})}), false},
    };
    for (const EqualityCase &c : cases)
        EXPECT_EQ(c.left == c.right, c.equal) << c.name;
}

TEST(EditorialJSONEncode, WritesEachKindAndKeepsNullKeys)
{
    // Listed out of alphabetical order on purpose of the check below: p_null comes first here and
    // last in the written text, because the keys are written sorted.
    const EditorialJSON::Object params{
        {QStringLiteral("p_null"), EditorialJSON::null()},
        {QStringLiteral("p_big"), EditorialJSON::number(9007199254740993LL)},
        {QStringLiteral("p_half"), EditorialJSON::decimal(0.5)},
        {QStringLiteral("p_list"), EditorialJSON::array({EditorialJSON::boolean(true), EditorialJSON::string(QStringLiteral("x"))})},
    };
    EXPECT_EQ(EditorialJSON::toJson(params),
              QByteArray(R"({"p_big":9007199254740993,"p_half":0.5,"p_list":[true,"x"],"p_null":null})"));
    EXPECT_EQ(EditorialJSON::toJson({}), QByteArray("{}"));
    EXPECT_EQ(encodeText(EditorialJSON::number(std::numeric_limits<qint64>::min())), QByteArray("[-9223372036854775808]"));

    // What was written reads back equal.
    EXPECT_TRUE(EditorialJSON::object(EditorialJSON::fromJsonObject(EditorialJSON::toJsonObject(params)))
                == EditorialJSON::object(params));
}

TEST(EditorialJSONEncode, RefusesNumbersThatAreNotFinite)
{
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double value : values) {
        // The bad value sits at index 1 of an array inside an object, so the reported path has to
        // cross both: keys are joined by dots and the index, counted from zero, stands in
        // brackets.
        const EditorialJSON::Object params{
            {QStringLiteral("p_payload"),
             EditorialJSON::object({{QStringLiteral("scores"), EditorialJSON::array({EditorialJSON::number(1),
                                                                                     EditorialJSON::decimal(value)})}})}};
        try {
            EditorialJSON::toJson(params);
            // Reached only if toJson returns normally; without it a missing exception would let
            // the test pass.
            ADD_FAILURE() << "a non-finite number was written";
        } catch (const JsonError &error) {
            EXPECT_EQ(error.path(), QStringLiteral("p_payload.scores[1]"));
        }
    }
}

} // namespace
} // namespace orvo
