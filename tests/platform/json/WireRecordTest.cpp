#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonTextWriter.h"
#include "platform/json/WireRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace orvo {
namespace {

struct WireStop
{
    QString city;
    std::optional<qint64> minutes;
    bool operator==(const WireStop &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"city", &WireStop::city), field(u"minutes", &WireStop::minutes)};
    }
};

struct WireTrip
{
    QUuid id;
    QString name;
    bool open = false;
    qint64 seats = 0;
    std::optional<QString> note;
    std::optional<QUuid> ownerId;
    QList<QString> tags;
    WireStop first;
    std::optional<QList<WireStop>> stops;
    bool operator==(const WireTrip &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &WireTrip::id),           field(u"name", &WireTrip::name),
            field(u"open", &WireTrip::open),       field(u"seats", &WireTrip::seats),
            field(u"note", &WireTrip::note),       field(u"owner_id", &WireTrip::ownerId),
            field(u"tags", &WireTrip::tags),       field(u"first", &WireTrip::first),
            field(u"stops", &WireTrip::stops),
        };
    }
};

const QUuid kTripId = QUuid::fromString(QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}"));
const QUuid kOwnerId = QUuid::fromString(QStringLiteral("{9a1c2b3d-0000-4000-8000-00000000abcd}"));

WireTrip decodeSlow(const QByteArray &json)
{
    return wire::decode<WireTrip>(JsonReader::fromValue(parseJson(json)));
}

WireTrip decodeFast(const QByteArray &json)
{
    const FastJsonDocument document(json);
    return wire::decode<WireTrip>(document.root().toReader());
}

WireTrip fullTrip()
{
    WireTrip trip;
    trip.id = kTripId;
    trip.name = QStringLiteral("Coast");
    trip.open = true;
    trip.seats = 12;
    trip.note = QStringLiteral("Bring boots");
    trip.ownerId = kOwnerId;
    trip.tags = {QStringLiteral("a"), QStringLiteral("b")};
    trip.first = {QStringLiteral("Porto"), 30};
    trip.stops = QList<WireStop>{{QStringLiteral("Lisbon"), std::nullopt}};
    return trip;
}

// Both readers take the same documents to the same record.
TEST(WireRecord, BothReadersDecodeAlike)
{
    const QByteArray bare =
        R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"Coast","open":false,"seats":0,"tags":[],)"
        R"("first":{"city":"Porto"}})";
    WireTrip bareTrip;
    bareTrip.id = kTripId;
    bareTrip.name = QStringLiteral("Coast");
    bareTrip.first.city = QStringLiteral("Porto");

    struct Case
    {
        const char *name;
        QByteArray json;
        WireTrip expected;
    };
    const QList<Case> cases{
        {"every key, ids in lower case",
         R"({"id":"3f2504e0-4f89-41d3-9a0c-0305e82c3301","name":"Coast","open":true,"seats":12,)"
         R"("note":"Bring boots","owner_id":"9a1c2b3d-0000-4000-8000-00000000abcd","tags":["a","b"],)"
         R"("first":{"city":"Porto","minutes":30},"stops":[{"city":"Lisbon"}]})",
         fullTrip()},
        {"optional keys missing", bare, bareTrip},
        {"optional keys null",
         R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"Coast","open":false,"seats":0,"tags":[],)"
         R"("first":{"city":"Porto","minutes":null},"note":null,"owner_id":null,"stops":null})",
         bareTrip},
        {"unknown keys ignored",
         R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"Coast","open":false,"seats":0,"tags":[],)"
         R"("first":{"city":"Porto","extra":[1]},"later":{"x":1}})",
         bareTrip},
        // The fast reader visits each member once; of two equal keys the
        // later one counts, as in QtCore JSON, even after a value of the
        // wrong type.
        {"a key sent twice",
         R"({"name":"Inland","id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","seats":"none","name":"Coast",)"
         R"("open":false,"seats":0,"tags":[],"first":{"city":"Lyon","city":"Porto"}})",
         bareTrip},
        {"keys in another order than listed",
         R"({"first":{"city":"Porto"},"tags":[],"seats":0,"open":false,"name":"Coast",)"
         R"("id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301"})",
         bareTrip},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeSlow(c.json), c.expected);
        EXPECT_EQ(decodeFast(c.json), c.expected);
    }
}

// Both readers fail the same documents at the same key path.
TEST(WireRecord, BothReadersFailAtTheSamePath)
{
    const QByteArray head = R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","open":true,"seats":1,"tags":[],)";
    struct Case
    {
        QByteArray json;
        QString path;
    };
    const QList<Case> cases{
        {head + R"("first":{"city":"Porto"}})", QStringLiteral("name")},
        {head + R"("name":null,"first":{"city":"Porto"}})", QStringLiteral("name")},
        {head + R"("name":"x","first":{"city":"Porto"},"note":7})", QStringLiteral("note")},
        {head + R"("name":"x","first":{"city":5}})", QStringLiteral("first.city")},
        {head + R"("name":"x","first":{"city":"P"},"stops":[{"city":"a"},{"city":"b","minutes":1.5}]})",
         QStringLiteral("stops[1].minutes")},
        {R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"x","open":true,"seats":2.5,"tags":[],)"
         R"("first":{"city":"P"}})",
         QStringLiteral("seats")},
        {R"({"id":"not-a-uuid","name":"x","open":true,"seats":2,"tags":[],"first":{"city":"P"}})",
         QStringLiteral("id")},
        {R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"x","open":true,"seats":2,"tags":["a",3],)"
         R"("first":{"city":"P"}})",
         QStringLiteral("tags[1]")},
        // Of two faults, the one of the field listed first is named, wherever
        // the document puts them.
        {R"({"note":7,"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"x","open":true,"seats":2.5,"tags":[],)"
         R"("first":{"city":"P"}})",
         QStringLiteral("seats")},
        {R"({"note":7,"open":true,"seats":1,"tags":[],"first":{"city":"P"}})", QStringLiteral("id")},
        // A key sent twice is read at its later value.
        {head + R"("name":"x","first":{"city":"P"},"seats":"one"})", QStringLiteral("seats")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        for (const auto &decode : {&decodeSlow, &decodeFast}) {
            try {
                decode(c.json);
                ADD_FAILURE() << "decoded";
            } catch (const JsonError &error) {
                EXPECT_EQ(error.path(), c.path);
            }
        }
    }
}

// Absent optionals are left out (never null), ids are upper case, and the
// text form is the object form.
TEST(WireRecord, EncodesWhatDecodesBack)
{
    for (const WireTrip &trip : {fullTrip(), decodeSlow(R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301",)"
                                                        R"("name":"C","open":false,"seats":0,"tags":[],)"
                                                        R"("first":{"city":"P"}})")}) {
        const QJsonObject object = wire::encode(trip);
        const QByteArray compact = QJsonDocument(object).toJson(QJsonDocument::Compact);
        EXPECT_FALSE(compact.contains("null")) << compact.toStdString();
        EXPECT_FALSE(compact.contains("3f2504e0")) << compact.toStdString();
        EXPECT_EQ(decodeSlow(compact), trip);

        JsonTextWriter writer;
        wire::writeText(writer, trip);
        EXPECT_EQ(QJsonDocument::fromJson(writer.take()).object(), object);
    }
    EXPECT_EQ(wire::encode(fullTrip()).value(u"owner_id").toString(), uuidText(kOwnerId));

    JsonTextWriter writer;
    wire::writeText(writer, fullTrip(), [](QStringView key) { return key != u"note"; });
    QJsonObject withoutNote = wire::encode(fullTrip());
    withoutNote.remove(QStringLiteral("note"));
    EXPECT_EQ(QJsonDocument::fromJson(writer.take()).object(), withoutNote);
}

struct WireColumns
{
    std::optional<QString> city;
    std::optional<QString> phone;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"city", &WireColumns::city), field(u"phone", &WireColumns::phone)};
    }
};

struct WireSaveParams
{
    QString name;
    WireColumns columns;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"p_name", &WireSaveParams::name),
                          wire::prefixedFields(u"p_", &WireSaveParams::columns)};
    }
};

TEST(WireRecord, PrefixedFieldsWriteIntoTheParentObject)
{
    const WireSaveParams params{QStringLiteral("Ana"), {QStringLiteral("Oslo"), std::nullopt}};
    const QJsonObject expected{{QStringLiteral("p_name"), QStringLiteral("Ana")},
                               {QStringLiteral("p_city"), QStringLiteral("Oslo")}};
    EXPECT_EQ(wire::encode(params), expected);
}


// Times, whole objects and sets; and one list shared by two forms of a record.
struct WireStamp
{
    QDateTime at;
    std::optional<QDateTime> seenAt;
    std::optional<QJsonObject> extra;
    QSet<QString> labels;

    template <typename R = WireStamp>
    static auto sharedFields()
    {
        using wire::field;
        return std::tuple{field(u"at", &R::at), field(u"labels", &R::labels)};
    }
    template <typename R = WireStamp>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple_cat(sharedFields<R>(), std::tuple{field(u"seen_at", &R::seenAt), field(u"extra", &R::extra)});
    }
};

TEST(WireRecord, ReadsTimesObjectsAndSets)
{
    const QJsonObject full{{"at", "2026-03-01T09:30:00Z"},
                           {"seen_at", "2026-03-01T10:00:00.500Z"},
                           {"extra", QJsonObject{{"k", 1}}},
                           {"labels", QJsonArray{"b", "a", "b"}}};
    const WireStamp read = wire::decode<WireStamp>(JsonReader(full));
    EXPECT_EQ(read.at, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(read.seenAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 500), Qt::UTC));
    EXPECT_EQ(read.extra, (QJsonObject{{"k", 1}}));
    EXPECT_EQ(read.labels, (QSet<QString>{"a", "b"}));

    struct Case
    {
        const char *why;
        QString key;
        QJsonValue value;
        QString path; // empty: decodes
    };
    const QList<Case> cases{
        {"a time that is not strict ISO text", "at", "1 March 2026", "at"},
        {"a time that is not text", "at", 5, "at"},
        {"an optional time that is null", "seen_at", QJsonValue::Null, ""},
        {"an object that is an array", "extra", QJsonArray{}, "extra"},
        {"a set with a number", "labels", QJsonArray{"a", 2}, "labels[1]"},
    };
    for (const Case &c : cases) {
        QJsonObject object = full;
        object.insert(c.key, c.value);
        try {
            wire::decode<WireStamp>(JsonReader(object));
            EXPECT_TRUE(c.path.isEmpty()) << c.why;
        } catch (const JsonError &error) {
            EXPECT_EQ(error.path(), c.path) << c.why;
        }
    }

    // The shared part alone leaves the rest unread, and unrequired.
    const WireStamp shared =
        wire::decodeFields<WireStamp>(JsonReader(QJsonObject{{"at", "2026-03-01T09:30:00Z"}, {"labels", QJsonArray{}},
                                                             {"seen_at", 7}}),
                                      WireStamp::sharedFields());
    EXPECT_FALSE(shared.seenAt.has_value());
    EXPECT_TRUE(shared.labels.isEmpty());
}

} // namespace
} // namespace orvo
