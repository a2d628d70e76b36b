// Layout documents: reading a backend answer and a safe copy, and turning
// widgets into instances and back.

#include "overview/records/OverviewLayoutDocument.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace orvo {
namespace {

const QString kId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// The document serialised into one JSON text.
QByteArray asText(const QByteArray &json)
{
    // QJsonDocument takes an array or object at its top, not a bare string, so the text is wrapped
    // in an array and the brackets are cut off again. Compact output matters: the indented form
    // puts line breaks and spaces inside the brackets, and cutting one character at each end would
    // leave them. The body {} becomes [\"{}\"] and then a quoted text.
    return QJsonDocument(QJsonArray{QString::fromUtf8(json)}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// The error text a body reads as, or none when it reads.
std::optional<QString> failure(const QByteArray &body)
{
    // Only JsonError becomes a text. Another exception passes through and fails the calling test,
    // so it can't pass for an ordinary reading error.
    try {
        decodeLayoutDocument(body);
        return std::nullopt;
    } catch (const JsonError &error) {
        return error.text();
    }
}

// The extra part follows the order value directly, so it has to begin with a comma or be empty.
// Both places are filled by one arg call, which doesn't search the inserted text for further place
// markers.
QByteArray widgetJson(const QString &extra)
{
    return QStringLiteral(R"({"version":1,"widgets":[{"instance":"%1","type":"events.rsvp","size":"s","order":0%2}]})")
        .arg(kId, extra)
        .toUtf8();
}

TEST(OverviewLayoutDocumentTest, AnswerErrorsPerPath)
{
    struct Row
    {
        const char *name;
        QByteArray body;
        // An empty optional means that the body must be read without an error.
        std::optional<QString> error;
    };
    // Used twice, since the wrapping decides the message: a faulty document sent as an object
    // gives the general text, while the same one sent as a JSON text names the path that failed,
    // here version.
    const QByteArray v2 = R"({"version":2,"widgets":[]})";
    const QByteArray oneCard = R"({"version":2,"widgets":[],"desk":{"cards":["events"],"preset":"x"}})";
    // A desk is optional in version 1 and required in version 2. The number of cards is checked
    // but their names aren't, so unknown cards get through. A null config or region counts as
    // absent, whereas a missing order or a number inside config fails the whole document.
    const QList<Row> rows{
        {"version 1 without desk", R"({"version":1,"widgets":[]})", std::nullopt},
        {"version 1 with a desk", R"({"version":1,"widgets":[],"desk":{"cards":["a","b"],"preset":"p"}})",
         std::nullopt},
        {"unknown cards are kept", R"({"version":2,"widgets":[],"desk":{"cards":["foo","bar"],"preset":"p"}})",
         std::nullopt},
        {"version 2 without desk, as an object", v2, QStringLiteral("Unreadable Overview layout")},
        {"version 2 without desk, as a text", asText(v2),
         QStringLiteral("version: Unsupported or incomplete Overview layout.")},
        {"version 3", R"({"version":3,"widgets":[],"desk":{"cards":["a","b"],"preset":"p"}})",
         QStringLiteral("Unreadable Overview layout")},
        {"one card, as a text", asText(oneCard),
         QStringLiteral("desk.cards: An Overview desk has exactly two content slots.")},
        {"three cards", R"({"version":2,"widgets":[],"desk":{"cards":["a","b","c"],"preset":"p"}})",
         QStringLiteral("Unreadable Overview layout")},
        {"not JSON", "{", QStringLiteral("Unreadable Overview layout")},
        {"an array", "[]", QStringLiteral("Unreadable Overview layout")},
        {"a config value that is not a text", widgetJson(R"(,"config":{"a":1})"),
         QStringLiteral("Unreadable Overview layout")},
        {"null config and region", widgetJson(R"(,"config":null,"region":null)"), std::nullopt},
        {"a widget without an order", QStringLiteral(R"({"version":1,"widgets":[{"instance":"%1","type":"t","size":"s"}]})")
                                           .arg(kId).toUtf8(),
         QStringLiteral("Unreadable Overview layout")},
    };
    for (const Row &row : rows) {
        const std::optional<QString> error = failure(row.body);
        if (row.error)
            EXPECT_EQ(error.value_or("(read)"), *row.error) << row.name;
        else
            EXPECT_EQ(error, std::nullopt) << row.name << ": " << qPrintable(error.value_or(""));
    }
}

TEST(OverviewLayoutDocumentTest, TextAnswerReadsLikeTheObject)
{
    const QByteArray body = R"({"version":2,"widgets":[],"desk":{"cards":["events","recent_lors"],"preset":"p"}})";
    const OverviewLayoutDocument object = decodeLayoutDocument(body);
    EXPECT_EQ(decodeLayoutDocument(asText(body)), object);
    // Asserted because the next line dereferences the desk.
    ASSERT_TRUE(object.desk);
    // The document keeps cards as plain text, and turning one into a known card is a separate,
    // exact step. Reading an unknown or differently capitalised name gives nothing there, without
    // making the document unreadable.
    EXPECT_EQ(mainCardFromRawValue(object.desk->cards[1]), OverviewMainCard::recentLors);
    EXPECT_EQ(mainCardFromRawValue("foo"), std::nullopt);
    EXPECT_EQ(mainCardFromRawValue("Events"), std::nullopt);
}

TEST(OverviewLayoutDocumentTest, OrderSaturatesInsteadOfFailing)
{
    // The value 1e30 is a whole number far above the qint64 maximum of about 9.2e18, so it is
    // clamped to that maximum. A fraction such as 1.5 is no integer at all and is refused, as the
    // last check shows.
    const OverviewLayoutDocument document = decodeLayoutDocument(
        QStringLiteral(R"({"version":1,"widgets":[{"instance":"%1","type":"t","size":"s","order":1e30}]})")
            .arg(kId)
            .toUtf8());
    EXPECT_EQ(document.widgets.at(0).order, std::numeric_limits<qint64>::max());
    EXPECT_TRUE(failure(QStringLiteral(R"({"version":1,"widgets":[{"instance":"%1","type":"t","size":"s","order":1.5}]})")
                            .arg(kId)
                            .toUtf8()));
}

TEST(OverviewLayoutDocumentTest, StoredOffsetTable)
{
    // Accepted are ASCII digits with an optional sign, and a value from 0 to 63. So "-0" passes as
    // 0 while "-1" and "64" don't. Spaces, a decimal point, a sign alone and digits too many for
    // an integer give nothing, and neither does the Arabic-Indic digit two in the last row.
    const QList<std::pair<QString, std::optional<qint64>>> rows{
        {"2", 2},          {"+2", 2},       {"0", 0},           {"63", 63},         {"64", std::nullopt},
        {"-1", std::nullopt}, {"-0", 0},    {" 2", std::nullopt}, {"2.0", std::nullopt}, {"", std::nullopt},
        {"+", std::nullopt}, {"99999999999999999999999", std::nullopt}, {"\u0662", std::nullopt},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(storedUnitOffset(text), expected) << qPrintable(text);
}

TEST(OverviewLayoutDocumentTest, WidgetsBecomeInstances)
{
    // Each widget gets a random id, so the checks below can tell the two events.rsvp widgets apart
    // by id.
    auto widget = [](int order, QString type, QString size, std::optional<QString> region,
                     QMap<QString, QString> config = {}) {
        return OverviewLayoutWidget{QUuid::createUuid(), std::move(type), std::move(size), order, std::move(region),
                                    std::move(config)};
    };
    // Given out of order and with two ties, so that sorting shows. Two of them can't become
    // instances: "xl" is no known size, and hidden.type isn't among the allowed types passed
    // below.
    const QList<OverviewLayoutWidget> widgets{
        widget(3, "events.rsvp", "M", QStringLiteral("Lead"), {{"unit_offset", "2"}, {"event_id", "x"}}),
        widget(1, "events.rsvp", "xl", std::nullopt),
        widget(1, "hidden.type", "s", std::nullopt),
        widget(1, "utility.worldClocks", "m", QStringLiteral("trail"), {{"unit_offset", "2.0"}}),
        widget(3, "events.activity", "s", QStringLiteral("below")),
    };
    // The three left have orders 3, 1 and 3. The clocks come first, and the two with order 3 keep
    // their order in the document, so widgets[0] stands before widgets[4].
    const QList<OverviewWidgetInstance> instances =
        overviewWidgetsFromDocument({"events.rsvp", "events.activity", "utility.worldClocks"}, widgets);
    ASSERT_EQ(instances.size(), 3);
    EXPECT_EQ(instances[0].typeID, QStringLiteral("utility.worldClocks"));
    EXPECT_EQ(instances[0].preferredRegion, OverviewFieldRegion::trail);
    // An offset of "2.0" can't be read and is dropped without failing the widget. Its key still
    // leaves the config, which is empty in the next check.
    EXPECT_EQ(instances[0].preferredOffset, std::nullopt);
    EXPECT_TRUE(instances[0].config.isEmpty());
    EXPECT_EQ(instances[1].instanceID, widgets[0].instance);
    // Sizes are read without regard to case, so "M" is m. Regions are not: "Lead" gives no region
    // in the next check, and the offset survives without it.
    EXPECT_EQ(instances[1].size, WidgetSize::m);
    EXPECT_EQ(instances[1].preferredRegion, std::nullopt);
    EXPECT_EQ(instances[1].preferredOffset, 2);
    // The offset has moved out of the config into its own field, and the other keys stay as they
    // were, even an event id that is no uuid.
    EXPECT_EQ(instances[1].config, (QMap<QString, QString>{{"event_id", "x"}}));
    EXPECT_EQ(instances[2].instanceID, widgets[4].instance);

    // The one of a size unknown here is withheld like a type not allowed.
    EXPECT_EQ(withheldLayoutWidgets({"events.rsvp"}, widgets),
              (QList<OverviewLayoutWidget>{widgets[1], widgets[2], widgets[3], widgets[4]}));
}

TEST(OverviewLayoutDocumentTest, InstancesBecomeADocumentAndReadBack)
{
    // The config carries an old "9" while the field says 0. The field wins on writing, so the two
    // must differ for the test to show it.
    OverviewWidgetInstance first{QUuid::createUuid(), "events.rsvp", WidgetSize::m, 2, OverviewFieldRegion::lead, 0,
                                 {{"unit_offset", "9"}, {"event_id", "focus"}}};
    // The opposite case: an old offset in the config and none in the field. The key has to vanish,
    // or reading back would give the widget an offset of 4 that it doesn't have.
    OverviewWidgetInstance second{QUuid::createUuid(), "events.activity", WidgetSize::s, 2, std::nullopt,
                                  std::nullopt, {{"unit_offset", "4"}}};
    OverviewWidgetInstance early{QUuid::createUuid(), "utility.worldClocks", WidgetSize::m, -1, std::nullopt,
                                 std::nullopt, {}};

    // Sorted by order on writing: the one with -1 goes first although given last, and the two with
    // 2 keep their given order. No desk is passed, which makes it version 1.
    const OverviewLayoutDocument plain = overviewWidgetsToDocument({first, second, early}, std::nullopt);
    EXPECT_EQ(plain.version, 1);
    const QJsonObject json = plain.toJson();
    EXPECT_FALSE(json.contains("desk"));
    const QJsonArray written = json.value("widgets").toArray();
    // Stops the test before the indexed reads below if the number of written widgets is wrong.
    ASSERT_EQ(written.size(), 3);
    // Ids are written in upper case and without braces, while QUuid itself prints lower case.
    EXPECT_EQ(written[0].toObject().value("instance").toString(), early.instanceID.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(written[0].toObject().value("config").toObject(), QJsonObject{});
    EXPECT_FALSE(written[0].toObject().contains("region"));
    EXPECT_EQ(written[1].toObject().value("config").toObject().value("unit_offset").toString(), QStringLiteral("0"));
    EXPECT_EQ(written[1].toObject().value("region").toString(), QStringLiteral("lead"));
    EXPECT_FALSE(written[2].toObject().value("config").toObject().contains("unit_offset"));

    const OverviewLayoutDocument withDesk =
        overviewWidgetsToDocument({first}, OverviewDeskPreferences::standard());
    // Passing a desk raises the version to 2, the version whose reader insists on one.
    EXPECT_EQ(withDesk.version, 2);
    EXPECT_EQ(withDesk.toJson().value("desk").toObject().value("cards").toArray(),
              (QJsonArray{"automatic", "recent_call_sheets"}));

    const QByteArray text = QJsonDocument(plain.toJson()).toJson(QJsonDocument::Compact);
    const OverviewLayoutDocument read = decodeLayoutDocument(text);
    EXPECT_EQ(read, plain);
    // Has to name all three types, since reading leaves out a widget whose type isn't allowed.
    const QSet<QString> all{"events.rsvp", "events.activity", "utility.worldClocks"};
    // Its only key was the old offset, which isn't written, so the instance comes back with an
    // empty config.
    second.config.clear();
    // Instances don't return quite as they went in: the expected copy of first loses the old key,
    // while its offset field is 0 again, read from the written "0". Order is early, first, second,
    // as written.
    EXPECT_EQ(overviewWidgetsFromDocument(all, read.widgets), (QList<OverviewWidgetInstance>{early, [&] {
                  OverviewWidgetInstance f = first;
                  f.config.remove("unit_offset");
                  return f;
              }(), second}));
}

TEST(OverviewLayoutDocumentTest, SafeCopyReading)
{
    const QString document = R"({"version":1,"widgets":[]})";
    struct Row
    {
        const char *name;
        QString json;
        bool reads;
        // Looked at only when the copy reads. A missing flag counts as false, unlike a missing
        // savedAt, which makes the copy unreadable.
        bool pendingReset;
    };
    const QList<Row> rows{
        {"without pendingReset", QStringLiteral(R"({"document":%1,"pendingSync":true,"savedAt":"2026-03-01T18:30:00Z"})").arg(document), true, false},
        {"with pendingReset", QStringLiteral(R"({"document":%1,"pendingSync":false,"pendingReset":true,"savedAt":"2026-03-01T18:30:00Z"})").arg(document), true, true},
        {"without savedAt", QStringLiteral(R"({"document":%1,"pendingSync":true})").arg(document), false, false},
        {"savedAt not a date-time", QStringLiteral(R"({"document":%1,"pendingSync":true,"savedAt":"yesterday"})").arg(document), false, false},
        {"a document failing its checks", R"({"document":{"version":2,"widgets":[]},"pendingSync":true,"savedAt":"2026-03-01T18:30:00Z"})", false, false},
    };
    for (const Row &row : rows) {
        // Stays empty when reading throws a JsonError, so its state alone tells whether the copy
        // was read. The nested document goes through its own checks: version 2 without a desk
        // sinks the whole copy.
        std::optional<OverviewLayoutSafe> safe;
        try {
            safe = OverviewLayoutSafe::fromJson(JsonReader(QJsonDocument::fromJson(row.json.toUtf8()).object()));
        } catch (const JsonError &) {
        }
        EXPECT_EQ(safe.has_value(), row.reads) << row.name;
        if (safe) {
            EXPECT_EQ(safe->pendingReset, row.pendingReset) << row.name;
        }
    }

    OverviewLayoutSafe safe;
    safe.document = overviewWidgetsToDocument({}, OverviewDeskPreferences::standard());
    safe.pendingSync = true;
    // These epoch seconds are the instant the text below spells out, and the UTC spec agrees with
    // its closing Z.
    safe.savedAt = QDateTime::fromSecsSinceEpoch(1772389800, Qt::UTC);
    safe.base = OverviewLayoutDocument::empty();
    const QJsonObject written = safe.toJson();
    EXPECT_EQ(written.value("savedAt").toString(), QStringLiteral("2026-03-01T18:30:00Z"));
    // Goes through the JSON object directly, without a text in between, and expects an equal copy
    // back.
    EXPECT_EQ(OverviewLayoutSafe::fromJson(JsonReader(written)), safe);
}

} // namespace
} // namespace orvo
