/*
 * Decodes JSON texts into typed values and checks the errors for texts that do not fit. A text
 * goes through parseJson into a JsonReader, whose getters look up a key and convert its value;
 * nested and list hand a reader or a JsonNode on to a decoder function. Each step down extends the
 * path, so an error names the way from the root, such as events[3].venue.city. Required getters
 * throw for a missing key and for null, while optional ones give an empty optional for both but
 * still throw for a wrong type.
 */
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace orvo {
namespace {

// Throws a JsonError itself if the text is malformed or its root is not an object, so the texts
// given to it need an object at the top.
JsonReader readerFor(const char *json)
{
    return JsonReader::fromValue(parseJson(QByteArray(json)));
}

// A small record with one required and one optional member; street stays empty when the key is
// null or absent.
struct Venue
{
    QString city;
    std::optional<QString> street;
};

struct Event
{
    QUuid id;
    QDateTime startsAt;
    Venue venue;
    QList<QString> tags;
};

Venue decodeVenue(const JsonReader &r)
{
    // Braces evaluate their entries from left to right, so with several bad members the first one
    // listed decides which error is thrown.
    return Venue{r.string(u"city"), r.optionalString(u"street")};
}

Event decodeEvent(const JsonReader &r)
{
    // The parameter type of a decoder decides what list accepts: with a JsonReader the elements
    // must be objects, with a JsonNode they may be plain values. The tags are strings, so their
    // lambda takes a node.
    return Event{r.uuid(u"id"), r.dateTime(u"starts_at"), r.nested(u"venue", decodeVenue),
                 r.list(u"tags", [](const JsonNode &n) { return n.toString(); })};
}

TEST(JsonReader, DecodesNestedObjectsAndArrays)
{
    // The second id is in upper case, which the reader must accept as well.
    const QJsonValue body = parseJson(R"({"events": [
        {"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "starts_at": "2026-03-01T09:30:00.123456+01:00",
         "venue": {"city": "Oslo", "street": null}, "tags": ["a", "b"]},
        {"id": "7C9E6679-7425-40DE-944B-E07FC1F90AE7", "starts_at": "2026-03-02T10:00:00Z",
         "venue": {"city": "Bergen", "street": "Bryggen 1"}, "tags": []}
    ]})");
    const QList<Event> events = JsonReader::fromValue(body).list(u"events", decodeEvent);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].id, QUuid::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e"));
    // 09:30 at +01:00 is 08:30 in UTC, and the six fraction digits are cut to 123 ms.
    EXPECT_EQ(events[0].startsAt, QDateTime(QDate(2026, 3, 1), QTime(8, 30, 0, 123), Qt::UTC));
    EXPECT_EQ(events[0].venue.city, u"Oslo");
    EXPECT_FALSE(events[0].venue.street.has_value());
    EXPECT_EQ(events[0].tags, (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(events[1].venue.street, u"Bryggen 1");
    EXPECT_TRUE(events[1].tags.isEmpty());

    // A top-level array of records.
    const QList<QString> cities = JsonNode(parseJson(R"([{"city": "Oslo"}, {"city": "Bergen"}])"), {})
                                      .toList([](const JsonReader &r) { return r.string(u"city"); });
    // This array sits at the root with no key to look it up by, so it is read through a JsonNode
    // with an empty path.
    EXPECT_EQ(cities, (QList<QString>{QStringLiteral("Oslo"), QStringLiteral("Bergen")}));
}

TEST(JsonReader, ReadsEveryTypeWhenPresent)
{
    const JsonReader r = readerFor(R"({"s": "text", "b": true, "i": -7, "l": 9007199254740993, "d": 2.5,
        "o": {"k": 1}, "a": [1], "u": "0f8fad5b-d9cb-469f-a165-70867728950e", "t": "2026-03-01T09:30:00Z",
        "day": "2024-02-29"})");
    EXPECT_EQ(r.string(u"s"), u"text");
    EXPECT_EQ(r.optionalString(u"s"), u"text");
    EXPECT_TRUE(r.boolean(u"b"));
    // Compared with true because an optional that holds false would itself pass EXPECT_TRUE.
    EXPECT_EQ(r.optionalBoolean(u"b"), true);
    EXPECT_EQ(r.integer(u"i"), -7);
    EXPECT_EQ(r.optionalInteger(u"i"), -7);
    // The value is 2^53 + 1. Read by way of a double it would come out as 9007199254740992, so the
    // getter has to take the integer directly.
    EXPECT_EQ(r.integer64(u"l"), Q_INT64_C(9007199254740993)); // beyond a double's exact range
    EXPECT_EQ(r.optionalInteger64(u"l"), Q_INT64_C(9007199254740993));
    EXPECT_EQ(r.number(u"d"), 2.5);
    // number also takes whole values; there is no need for a decimal point in the text.
    EXPECT_EQ(r.number(u"i"), -7.0);
    EXPECT_EQ(r.optionalNumber(u"d"), 2.5);
    EXPECT_EQ(r.object(u"o").value(u"k"), 1);
    EXPECT_EQ(r.optionalObject(u"o")->size(), 1);
    EXPECT_EQ(r.array(u"a").size(), 1);
    EXPECT_EQ(r.optionalArray(u"a")->size(), 1);
    EXPECT_EQ(r.uuid(u"u"), QUuid::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_EQ(r.optionalUuid(u"u"), r.uuid(u"u"));
    EXPECT_EQ(r.dateTime(u"t"), QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(r.optionalDateTime(u"t"), r.dateTime(u"t"));
    EXPECT_EQ(r.date(u"day"), QDate(2024, 2, 29));
    EXPECT_EQ(r.optionalDate(u"day"), QDate(2024, 2, 29));
    EXPECT_EQ(r.nested(u"o", [](const JsonReader &n) { return n.integer(u"k"); }), 1);
    EXPECT_EQ(r.optionalNested(u"o", [](const JsonReader &n) { return n.integer(u"k"); }), 1);
    // An empty optional differs from the list, so this also checks that a value is present.
    EXPECT_EQ(r.optionalList(u"a", [](const JsonNode &n) { return n.toInt(); }), QList<int>{1});
}

TEST(JsonReader, OptionalGettersTreatMissingAndNullAlike)
{
    using Probe = std::function<bool(const JsonReader &, QStringView)>;
    // Each probe cuts a getter down to whether it found a value, which lets getters with different
    // result types share one table. The decoders for nested and list return 0, so if either
    // produced a value, has_value() would show it.
    const std::pair<const char *, Probe> getters[] = {
        {"string", [](const JsonReader &r, QStringView k) { return r.optionalString(k).has_value(); }},
        {"boolean", [](const JsonReader &r, QStringView k) { return r.optionalBoolean(k).has_value(); }},
        {"integer", [](const JsonReader &r, QStringView k) { return r.optionalInteger(k).has_value(); }},
        {"integer64", [](const JsonReader &r, QStringView k) { return r.optionalInteger64(k).has_value(); }},
        {"number", [](const JsonReader &r, QStringView k) { return r.optionalNumber(k).has_value(); }},
        {"object", [](const JsonReader &r, QStringView k) { return r.optionalObject(k).has_value(); }},
        {"array", [](const JsonReader &r, QStringView k) { return r.optionalArray(k).has_value(); }},
        {"uuid", [](const JsonReader &r, QStringView k) { return r.optionalUuid(k).has_value(); }},
        {"dateTime", [](const JsonReader &r, QStringView k) { return r.optionalDateTime(k).has_value(); }},
        {"date", [](const JsonReader &r, QStringView k) { return r.optionalDate(k).has_value(); }},
        {"nested",
         [](const JsonReader &r, QStringView k) { return r.optionalNested(k, [](const JsonReader &) { return 0; }).has_value(); }},
        {"list",
         [](const JsonReader &r, QStringView k) { return r.optionalList(k, [](const JsonNode &) { return 0; }).has_value(); }},
    };
    const JsonReader r = readerFor(R"({"gone": null})");
    for (const auto &[name, probe] : getters) {
        SCOPED_TRACE(name);
        // "gone" is in the object with a null value, "absent" is not in it at all.
        EXPECT_FALSE(probe(r, u"gone"));
        EXPECT_FALSE(probe(r, u"absent"));
    }
    // Here the two do differ: contains asks whether the key exists, hasValue whether it holds
    // something other than null. field does not throw for an unknown key but returns a node that
    // reports itself as missing.
    EXPECT_TRUE(r.contains(u"gone"));
    EXPECT_FALSE(r.hasValue(u"gone"));
    EXPECT_FALSE(r.contains(u"absent"));
    EXPECT_TRUE(r.field(u"absent").isMissing());
    EXPECT_TRUE(r.field(u"gone").isNullOrMissing());
    EXPECT_FALSE(r.field(u"gone").isMissing());
}

TEST(JsonReader, AcceptsIntegersUpToTheirLimits)
{
    const JsonReader r = readerFor(R"({"imax": 2147483647, "imin": -2147483648, "lmax": 9223372036854775807,
        "lmin": -9223372036854775808, "whole": 1.0, "exp": 1e3, "negzero": -0})");
    EXPECT_EQ(r.integer(u"imax"), std::numeric_limits<int>::max());
    EXPECT_EQ(r.integer(u"imin"), std::numeric_limits<int>::min());
    // The next integer up, 2^63, no longer fits 64 bits and is parsed as a double. The failure
    // table below checks that it is refused, so the upper bound must not let that double through.
    EXPECT_EQ(r.integer64(u"lmax"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(r.integer64(u"lmin"), std::numeric_limits<qint64>::min());
    // What counts is the value, not the spelling: 1.0 and 1e3 have no fractional part and so pass
    // as integers.
    EXPECT_EQ(r.integer(u"whole"), 1);
    EXPECT_EQ(r.integer(u"exp"), 1000);
    EXPECT_EQ(r.integer(u"negzero"), 0);
    EXPECT_EQ(r.integer64(u"imax"), 2147483647);
}

struct DecodeFailure
{
    const char *name;
    const char *json;
    // A std::function, because the decoders made by str carry a captured key and could not be
    // plain function pointers.
    std::function<void(const JsonReader &)> decode;
    // The path is compared in full, while for the message a part is enough.
    const char *path;
    const char *message; // the error's message contains this
};

TEST(JsonReader, EveryErrorNamesItsKeyPath)
{
    // Makes a decoder that reads one required string. Copying the pointer is enough, as the keys
    // are literals that last as long as the program.
    const auto str = [](const char16_t *key) { return [key](const JsonReader &r) { r.string(key); }; };
    // The checks on a number run in order: kind, whole value, range. So 1.5 is "expected an
    // integer" while 2147483648, one above the int maximum, is "out of range" and is not cut down.
    // UUIDs, date-times and days must first be strings, which is why 7 gives "expected a string",
    // and a string of the wrong shape is quoted in the message. For a list of the wrong kind the
    // path stops at the key; for a bad element it gains the index.
    const DecodeFailure cases[] = {
        {"missing", "{}", str(u"name"), "name", "missing key"},
        {"null when required", R"({"name": null})", str(u"name"), "name", "expected a string, got null"},
        {"number for string", R"({"name": 3})", str(u"name"), "name", "expected a string, got a number"},
        {"array for string", R"({"name": []})", str(u"name"), "name", "expected a string, got an array"},
        {"string for bool", R"({"on": "true"})", [](const JsonReader &r) { r.boolean(u"on"); }, "on",
         "expected a boolean, got a string"},
        {"bool for number", R"({"x": true})", [](const JsonReader &r) { r.number(u"x"); }, "x",
         "expected a number, got a boolean"},
        {"string for int", R"({"n": "5"})", [](const JsonReader &r) { r.integer(u"n"); }, "n",
         "expected an integer, got a string"},
        {"fraction for int", R"({"n": 1.5})", [](const JsonReader &r) { r.integer(u"n"); }, "n",
         "expected an integer, got 1.5"},
        {"fraction for int64", R"({"n": -0.25})", [](const JsonReader &r) { r.integer64(u"n"); }, "n",
         "expected an integer, got -0.25"},
        {"int above range", R"({"n": 2147483648})", [](const JsonReader &r) { r.integer(u"n"); }, "n",
         "integer out of range: 2147483648"},
        {"int below range", R"({"n": -2147483649})", [](const JsonReader &r) { r.integer(u"n"); }, "n",
         "integer out of range: -2147483649"},
        {"int64 above range", R"({"n": 9223372036854775808})", [](const JsonReader &r) { r.integer64(u"n"); }, "n",
         "integer out of range"},
        {"int64 far above range", R"({"n": 1e300})", [](const JsonReader &r) { r.integer64(u"n"); }, "n",
         "integer out of range: 1e+300"},
        {"array for object", R"({"o": []})", [](const JsonReader &r) { r.object(u"o"); }, "o",
         "expected an object, got an array"},
        {"object for array", R"({"a": {}})", [](const JsonReader &r) { r.array(u"a"); }, "a",
         "expected an array, got an object"},
        {"braced uuid", R"({"id": "{0f8fad5b-d9cb-469f-a165-70867728950e}"})",
         [](const JsonReader &r) { r.uuid(u"id"); }, "id", "expected a UUID, got \"{0f8fad5b"},
        {"number for uuid", R"({"id": 7})", [](const JsonReader &r) { r.uuid(u"id"); }, "id",
         "expected a string, got a number"},
        {"space in date-time", R"({"at": "2026-03-01 09:30:00Z"})", [](const JsonReader &r) { r.dateTime(u"at"); },
         "at", "expected an ISO 8601 date-time, got \"2026-03-01 09:30:00Z\""},
        {"impossible day", R"({"day": "2026-02-30"})", [](const JsonReader &r) { r.date(u"day"); }, "day",
         "expected a date (yyyy-MM-dd), got \"2026-02-30\""},
        {"optional of the wrong type", R"({"name": 1})", [](const JsonReader &r) { r.optionalString(u"name"); },
         "name", "expected a string, got a number"},
        {"optional integer out of range", R"({"n": 3000000000})",
         [](const JsonReader &r) { r.optionalInteger(u"n"); }, "n", "integer out of range"},
        {"nested key", R"({"venue": {"city": 1}})",
         [](const JsonReader &r) { r.nested(u"venue", decodeVenue); }, "venue.city",
         "expected a string, got a number"},
        {"nested not an object", R"({"venue": "Oslo"})",
         [](const JsonReader &r) { r.nested(u"venue", decodeVenue); }, "venue", "expected an object, got a string"},
        {"nested missing", "{}", [](const JsonReader &r) { r.nested(u"venue", decodeVenue); }, "venue",
         "missing key"},
        {"optional nested of the wrong type", R"({"venue": 1})",
         [](const JsonReader &r) { r.optionalNested(u"venue", decodeVenue); }, "venue",
         "expected an object, got a number"},
        {"deep in a list",
         R"({"events": [{"venue": {"city": "A"}}, {"venue": {"city": "B"}}, {"venue": {"city": "C"}}, {"venue": {}}]})",
         [](const JsonReader &r) {
             // list has already set the path of e to the element, and nested adds its key. The
             // first three events decode, so the error comes from index 3.
             r.list(u"events", [](const JsonReader &e) { return e.nested(u"venue", decodeVenue); });
         },
         "events[3].venue.city", "missing key"},
        {"list element not an object", R"({"events": [{}, 1]})",
         [](const JsonReader &r) { r.list(u"events", [](const JsonReader &) { return 0; }); }, "events[1]",
         "expected an object, got a number"},
        {"list of plain values", R"({"tags": ["a", 2]})",
         [](const JsonReader &r) { r.list(u"tags", [](const JsonNode &n) { return n.toString(); }); }, "tags[1]",
         "expected a string, got a number"},
        {"list not an array", R"({"tags": "a"})",
         [](const JsonReader &r) { r.list(u"tags", [](const JsonNode &n) { return n.toString(); }); }, "tags",
         "expected an array, got a string"},
        {"list element null", R"({"ids": [null]})",
         [](const JsonReader &r) { r.list(u"ids", [](const JsonNode &n) { return n.toUuid(); }); }, "ids[0]",
         "expected a string, got null"},
        {"record's own check", R"({"status": "odd"})",
         [](const JsonReader &r) { r.fail(u"status", QStringLiteral("unknown status")); }, "status",
         "unknown status"},
    };
    for (const DecodeFailure &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Parsing happens inside the try as well, so a mistake in a case's own text lands in
            // the catch, where the path and message checks expose it.
            c.decode(readerFor(c.json));
            ADD_FAILURE() << "decoded without an error";
        } catch (const JsonError &error) {
            EXPECT_EQ(error.path().toStdString(), c.path);
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.what();
            // what() joins the two parts with a colon; every case here has a path, so the form
            // without one is left to the next test.
            EXPECT_EQ(std::string(error.what()), std::string(c.path) + ": " + error.message().toStdString());
        }
    }
}

TEST(JsonReader, PathsStartAtTheRootOfTheDocument)
{
    const QJsonValue body = parseJson(R"([{"city": "Oslo"}, {"town": "Bergen"}])");
    try {
        // Element 0 decodes and element 1 has no city. With an empty starting path the index comes
        // first, without a dot in front.
        JsonNode(body, {}).toList(decodeVenue);
        // FAIL returns from the test, so the blocks below do not run after it.
        FAIL() << "decoded without an error";
    } catch (const JsonError &error) {
        EXPECT_EQ(error.path().toStdString(), "[1].city");
        EXPECT_STREQ(error.what(), "[1].city: missing key");
    }

    try {
        // fromValue checks the kind of the root before a key is read, so the path is empty and
        // what() is the message alone, without a colon in front.
        JsonReader::fromValue(parseJson("[]"));
        FAIL() << "decoded without an error";
    } catch (const JsonError &error) {
        EXPECT_TRUE(error.path().isEmpty());
        EXPECT_STREQ(error.what(), "expected an object, got an array");
    }

    // A reader given a starting path extends it.
    try {
        // Null is refused for a required string. The key is joined to the given path with a dot,
        // which lets a decoder started in the middle of a document still report the full way from
        // the root.
        JsonReader::fromValue(parseJson(R"({"city": null})"), QStringLiteral("events[2].venue")).string(u"city");
        FAIL() << "decoded without an error";
    } catch (const JsonError &error) {
        EXPECT_EQ(error.path().toStdString(), "events[2].venue.city");
    }
}

} // namespace
} // namespace orvo
