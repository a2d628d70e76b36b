/*
 * Checks a value type that holds JSON of unknown shape and keeps its kind, with 64-bit integers
 * apart from floating-point numbers. Each test sends JSON text through fromJson and looks at one
 * side of the result: its kind and rendering, the typed accessors, equality, or the JSON written
 * back. The accessors return an empty optional when the kind does not fit. Exact integers are the
 * recurring concern, because a detour through double would change large ones.
 */
#include "events/records/OrvoAnyCodable.h"

#include "EventTestJson.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

TEST(OrvoAnyCodable, ReadsEachJsonKind)
{
    struct Case
    {
        const char *json;
        OrvoAnyCodable::Kind kind;
        const char *rendered;
    };
    // rendered() marks numbers and booleans with their kind, so the integer 1 gives int(1) and the
    // text "1" stays in quotes. Map keys come out sorted: "vegan" is written first in the input
    // and last in the output. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
    // shows that the digits are read as an integer.
    const Case cases[] = {
        {"null", OrvoAnyCodable::Kind::absent, "null"},
        {"true", OrvoAnyCodable::Kind::boolean, "bool(true)"},
        {"1", OrvoAnyCodable::Kind::integer, "int(1)"},
        {"-9223372036854775808", OrvoAnyCodable::Kind::integer, "int(-9223372036854775808)"},
        {"9007199254740993", OrvoAnyCodable::Kind::integer, "int(9007199254740993)"},
        {"1.5", OrvoAnyCodable::Kind::floating, "double(1.5)"},
        // A whole number written with a fraction reads as an integer; one
        // beyond the 64-bit range as a floating-point number.
        {"2.0", OrvoAnyCodable::Kind::integer, "int(2)"},
        {"1e300", OrvoAnyCodable::Kind::floating, "double(1e+300)"},
        {"\"1\"", OrvoAnyCodable::Kind::text, "\"1\""},
        {"[1, null, \"a\"]", OrvoAnyCodable::Kind::list, "[int(1),null,\"a\"]"},
        {"{\"vegan\": true, \"notes\": \"no nuts\"}", OrvoAnyCodable::Kind::map,
         "{\"notes\":\"no nuts\",\"vegan\":bool(true)}"},
        {"{\"a\": {\"b\": [true]}}", OrvoAnyCodable::Kind::map, "{\"a\":{\"b\":[bool(true)]}}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const OrvoAnyCodable value = OrvoAnyCodable::fromJson(json(c.json));
        EXPECT_EQ(value.kind(), c.kind);
        EXPECT_EQ(value.rendered().toStdString(), c.rendered);
    }
    // A key missing from a QJsonObject yields Undefined, which counts as absent just like null.
    EXPECT_TRUE(OrvoAnyCodable::fromJson(QJsonValue(QJsonValue::Undefined)).isAbsent());
}

TEST(OrvoAnyCodable, ListsAndMapsHoldTheirElementsValues)
{
    const auto list = OrvoAnyCodable::fromJson(json("[7, null, \"x\"]")).listValue();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3);
    EXPECT_EQ(list->at(0).intValue(), 7);
    // A null keeps its place in the list, so the indexes of later elements do not shift.
    EXPECT_TRUE(list->at(1).isAbsent());
    EXPECT_EQ(list->at(2).textValue(), QStringLiteral("x"));

    const auto map = OrvoAnyCodable::fromJson(json("{\"flag\": false, \"inner\": {\"n\": 1}}")).mapValue();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->value(QStringLiteral("flag")).boolValue(), false);
    const auto inner = map->value(QStringLiteral("inner")).mapValue();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->value(QStringLiteral("n")), OrvoAnyCodable(1));
    EXPECT_FALSE(OrvoAnyCodable(true).listValue());
    // Text that looks like JSON is not parsed; it stays text.
    EXPECT_FALSE(OrvoAnyCodable(QStringLiteral("{}")).mapValue());
}

TEST(OrvoAnyCodable, EqualityKeepsKindsApart)
{
    struct Case
    {
        const char *left;
        const char *right;
        bool equal;
    };
    // Lists compare in order, maps without regard to order. A key holding null is not the same as
    // a missing key, and a list with a trailing null is longer than one without. 1 equals 1.0
    // because both are read as integers, not because kinds are mixed: 1 and true differ.
    const Case cases[] = {
        {"2", "2.5", false},
        {"\"same\"", "\"same\"", true},
        {"null", "null", true},
        {"1", "true", false},
        {"1", "\"1\"", false},
        {"1", "1.0", true},
        {"9007199254740993", "9007199254740992", false}, // not compared as doubles
        {"[1, 2]", "[2, 1]", false},
        {"[1, 2]", "[1, 2]", true},
        {"[1]", "[1, null]", false},
        {"{\"a\": 1, \"b\": 2}", "{\"b\": 2, \"a\": 1}", true},
        {"{\"a\": 1}", "{\"a\": 1, \"b\": null}", false},
        {"{\"a\": 1}", "{\"b\": 1}", false},
        {"{}", "[]", false},
        {"false", "null", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        const auto left = OrvoAnyCodable::fromJson(json(c.left));
        const auto right = OrvoAnyCodable::fromJson(json(c.right));
        EXPECT_EQ(left == right, c.equal);
        // Comparing the other way round too catches a comparison that checks only the left side's
        // keys or elements.
        EXPECT_EQ(right == left, c.equal);
    }
}

TEST(OrvoAnyCodable, WritesWhatItRead)
{
    const char *const cases[] = {
        "null", "true", "42", "-7", "2.5", "\"text\"", "9223372036854775807",
        "[1,null,\"a\",[true]]", "{\"notes\":\"no shellfish\",\"vegetarian\":true}",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        const OrvoAnyCodable value = OrvoAnyCodable::fromJson(json(text));
        EXPECT_EQ(compact(value.toJson()), compact(json(text)));
        // Reading the written form again must also give an equal value, which covers the kind as
        // well as the text.
        EXPECT_EQ(OrvoAnyCodable::fromJson(value.toJson()), value);
    }
    // An integer is written as an integer, never as 42.0.
    EXPECT_EQ(compact(OrvoAnyCodable(qint64(42)).toJson()), "[42]");
    // Inside a map an absent value is written as null and its key stays, unlike the records, which
    // leave out absent keys.
    const OrvoAnyCodable built(QMap<QString, OrvoAnyCodable>{
        {QStringLiteral("row_number"), OrvoAnyCodable(3)},
        {QStringLiteral("numbering_direction"), OrvoAnyCodable(QStringLiteral("asc"))},
        {QStringLiteral("gone"), OrvoAnyCodable()}});
    EXPECT_EQ(compact(built.toJson()), "{\"gone\":null,\"numbering_direction\":\"asc\",\"row_number\":3}");
}

TEST(OrvoAnyCodable, IntValueReadsIntegersNumbersAndDigitTexts)
{
    struct Case
    {
        const char *json;
        std::optional<qint64> expected;
    };
    // Fractions are cut towards zero: 1.9 gives 1, -1.9 gives -1 and -0.5 gives 0. Numbers beyond
    // 64 bits give nothing instead of a clamped value. A text may hold one sign and digits only; a
    // blank, a fraction or an exponent makes it unreadable. Both ends of the range are accepted as
    // text, and one step further is refused. Booleans are not taken as 0 or 1.
    const Case cases[] = {
        {"null", std::nullopt},
        {"5", 5},
        {"-3", -3},
        {"1.9", 1},
        {"-0.5", 0},
        {"-1.9", -1},
        {"1e300", std::nullopt},
        {"-1e19", std::nullopt},
        {"\"2\"", 2},
        {"\"+2\"", 2},
        {"\"-12\"", -12},
        {"\" 2\"", std::nullopt},
        {"\"2 \"", std::nullopt},
        {"\"2.5\"", std::nullopt},
        {"\"1e3\"", std::nullopt},
        {"\"+\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"9223372036854775807\"", std::numeric_limits<qint64>::max()},
        {"\"-9223372036854775808\"", std::numeric_limits<qint64>::min()},
        {"\"9223372036854775808\"", std::nullopt},
        {"\"-9223372036854775809\"", std::nullopt},
        {"true", std::nullopt},
        {"[1]", std::nullopt},
        {"{\"a\": 1}", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        // The comparison is between optionals, so a result of 0 and no result at all cannot be
        // confused.
        EXPECT_EQ(OrvoAnyCodable::fromJson(json(c.json)).intValue(), c.expected);
    }
}

} // namespace orvo
