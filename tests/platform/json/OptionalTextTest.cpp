#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonTextWriter.h"
#include "platform/json/OptionalText.h"
#include "platform/json/WireRecord.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace orvo {
namespace {

// An empty text is a value, not an absence; copies are values of their own.
TEST(OptionalText, KeepsEmptyApartFromAbsentAndCopiesByValue)
{
    const OptionalText absent;
    const OptionalText empty = QString();
    EXPECT_FALSE(absent.has_value());
    EXPECT_TRUE(empty.has_value());
    EXPECT_NE(absent, empty);
    EXPECT_EQ(absent, std::nullopt);
    EXPECT_EQ(empty, std::optional<QString>(QString()));
    EXPECT_EQ(absent.toOptional(), std::nullopt);
    EXPECT_EQ(absent.value_or(QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_THROW(absent.value(), std::bad_optional_access);

    OptionalText city = QStringLiteral("Lisbon");
    OptionalText copy = city;
    *copy += QStringLiteral(" (old town)");
    EXPECT_EQ(city, QStringLiteral("Lisbon"));
    EXPECT_EQ(copy, QStringLiteral("Lisbon (old town)"));
    copy = city;
    EXPECT_EQ(copy, city);
    copy = std::nullopt;
    EXPECT_FALSE(copy);
    EXPECT_EQ(city, QLatin1StringView("Lisbon"));

    OptionalText moved = std::move(city);
    EXPECT_EQ(moved, QStringLiteral("Lisbon"));
    moved = std::optional<QString>();
    EXPECT_FALSE(moved);
    moved = std::optional<QString>(QStringLiteral("Porto"));
    const std::optional<QString> back = moved;
    EXPECT_EQ(back, QStringLiteral("Porto"));
}

struct WireNote
{
    QString id;
    OptionalText memo;
    bool operator==(const WireNote &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &WireNote::id), field(u"memo", &WireNote::memo)};
    }
};

// Missing and null read as absent, "" as an empty text, by both readers; the
// encodings leave an absent text out and write an empty one.
TEST(OptionalText, ReadsAndWritesAsAnOptionalWireText)
{
    struct Case
    {
        const char *json;
        OptionalText memo;
        const char *encoded;
    };
    const Case cases[] = {
        {R"({"id":"a"})", std::nullopt, R"({"id":"a"})"},
        {R"({"id":"a","memo":null})", std::nullopt, R"({"id":"a"})"},
        {R"({"id":"a","memo":""})", QString(), R"({"id":"a","memo":""})"},
        {R"({"id":"a","memo":"Bring boots"})", QStringLiteral("Bring boots"), R"({"id":"a","memo":"Bring boots"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const WireNote slow = wire::decode<WireNote>(JsonReader::fromValue(parseJson(c.json)));
        const FastJsonDocument document{QByteArray(c.json)};
        const WireNote fast = wire::decode<WireNote>(document.root().toReader());
        EXPECT_EQ(slow.memo, c.memo);
        EXPECT_EQ(fast, slow);
        EXPECT_EQ(QJsonDocument(wire::encode(slow)).toJson(QJsonDocument::Compact), QByteArray(c.encoded));
        JsonTextWriter writer;
        wire::writeText(writer, slow);
        EXPECT_EQ(writer.take(), QByteArray(c.encoded));
    }
    EXPECT_NE(wire::hashFields(WireNote{QStringLiteral("a"), std::nullopt}, 0),
              wire::hashFields(WireNote{QStringLiteral("a"), QString()}, 0));
}

} // namespace
} // namespace orvo
