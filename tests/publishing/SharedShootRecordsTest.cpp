// The shoot records read from the server's form and from the local copies,
// with their failures, equality and the document origin's parameter.
#include "editorial/EditorialReader.h"
#include "platform/json/JsonError.h"
#include "publishing/SharedShootSamples.h"
#include "publishing/records/SharedShootRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace orvo {
namespace {

// Turns the sample text into an object whose members a test can change. Text that does not parse
// would give an empty object here, not an error.
QJsonObject sampleObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Builds a whole server answer around one shoot and one history entry. The remaining members are
// fixed and well formed, so when an answer fails to read, the cause lies in the shoot or the entry
// passed in.
QByteArray workspaceBody(const QJsonObject &shoot, const QJsonObject &event)
{
    const QJsonObject access{{"tenant_id", "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"},
                             {"actor_id", "ac000000-0000-4000-8000-000000000001"},
                             {"can_read", true},
                             {"can_write", true},
                             {"global_access", false},
                             {"tenant_name", QJsonValue::Null}};
    const QJsonObject candidate{{"id", "ca000000-0000-4000-8000-000000000001"},
                                {"role_key", "stylist"},
                                {"identity", QJsonObject{{"state", "available"}, {"name", "Di"}}}};
    const QJsonObject choice{{"id", "5a000000-0000-4000-8000-000000000009"}, {"title", "Harbour"}, {"revision", 2}};
    const QJsonObject sheet{{"id", "c5000000-0000-4000-8000-000000000001"}, {"title", "Dunes A"},
                            {"production_date", "2027-03-05"},           {"timezone", "Europe/Paris"},
                            {"revision", 7},                             {"status", "draft"}};
    const QJsonObject answer{{"access", access},          {"shoots", QJsonArray{shoot}},
                             {"history", QJsonArray{event}}, {"candidates", QJsonArray{candidate}},
                             {"available", QJsonArray{choice}}, {"sheets", QJsonArray{sheet}},
                             {"updated_at", "2027-01-01T00:00:00Z"}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// A well-formed entry shared by the tests. It is const, and a test that needs another form changes
// a copy. Its null day_id is part of what has to read without failing.
const QJsonObject kEvent{{"id", 41},
                         {"shoot_id", "5a000000-0000-4000-8000-000000000001"},
                         {"day_id", QJsonValue::Null},
                         {"action", "create"},
                         {"actor_name", "Cy"},
                         {"recorded_at", "2027-01-02T10:00:00Z"},
                         {"detail", QJsonObject{{"change", QJsonObject{{"planned_on", "2027-03-04"}}}}}};

// The day comes back as a copy, so changing it does not touch the shoot it came from; withDay()
// puts a changed day back.
QJsonObject firstDay(const QJsonObject &shoot)
{
    return shoot.value(QStringLiteral("days")).toArray().first().toObject();
}

// The shoot is taken by value, which leaves the caller's object as it was. The new array replaces
// the old one entirely, so the result has exactly one day.
QJsonObject withDay(QJsonObject shoot, const QJsonObject &day)
{
    shoot.insert(QStringLiteral("days"), QJsonArray{day});
    return shoot;
}

TEST(SharedShootRecords, WorkspaceReadsEveryRecordOnBothPaths)
{
    const QByteArray body = workspaceBody(sampleObject(test::sampleShoot()), kEvent);
    const SharedShootWorkspace fast = SharedShootWorkspace::decode(body);
    // The answer can be read in two ways, by the workspace's own decode() and through the general
    // reader with read(). They must agree, and because they are compared first, the checks below
    // on one result hold for both.
    EXPECT_EQ(fast, EditorialReader::decode(body, &SharedShootWorkspace::read));

    EXPECT_TRUE(fast.access.canWrite);
    EXPECT_FALSE(fast.access.tenantName);
    // first() needs a list that is not empty, so the sizes are asserted, ending the test before a
    // bad access.
    ASSERT_EQ(fast.shoots.size(), 1);
    const SharedShoot &shoot = fast.shoots.first();
    EXPECT_EQ(shoot.title, QStringLiteral("Dunes"));
    EXPECT_FALSE(shoot.ownerId);
    EXPECT_FALSE(shoot.deliveryOn);
    // The shoot's next day is 5 March while its day was planned for 4 March, so a reader that
    // mixed up those members would be caught by the two checks.
    EXPECT_EQ(shoot.nextOn, QStringLiteral("2027-03-05"));
    ASSERT_EQ(shoot.days.size(), 1);
    const SharedShootDay &day = shoot.days.first();
    EXPECT_EQ(day.plannedOn, QStringLiteral("2027-03-04"));
    EXPECT_FALSE(day.occurredOn);
    EXPECT_EQ(day.sheetRevision, 7);
    EXPECT_EQ(day.rosterRevision, QStringLiteral("r-3")); // an opaque token stays text
    ASSERT_EQ(day.people.size(), 1);
    EXPECT_EQ(day.people.first().name, QStringLiteral("Ann & Bo"));
    EXPECT_FALSE(day.people.first().candidateId);
    ASSERT_EQ(fast.history.size(), 1);
    // The entry's id is a number, unlike the UUIDs of the other records.
    EXPECT_EQ(fast.history.first().id, 41);
    EXPECT_EQ(fast.candidates.first().identity.name, QStringLiteral("Di"));
    EXPECT_EQ(fast.available.first().revision, 2);
    EXPECT_EQ(fast.sheets.first().productionDate, QStringLiteral("2027-03-05"));
}

// What reads and what fails: one malformed member anywhere fails the answer.
TEST(SharedShootRecords, ReadingAndFailures)
{
    const QJsonObject shoot = sampleObject(test::sampleShoot());
    const QJsonObject day = firstDay(shoot);
    // Makes a shoot whose single day differs in one member. An Undefined value removes the key,
    // while Null writes a JSON null. The cases need both, because a missing member and a null one
    // can end differently.
    const auto dayWith = [&](const char *key, const QJsonValue &value) {
        QJsonObject changed = day;
        if (value.isUndefined())
            changed.remove(QLatin1String(key));
        else
            changed.insert(QLatin1String(key), value);
        return withDay(shoot, changed);
    };
    // Changes a member of the shoot itself. It starts from the untouched sample on each call, as
    // the other two helpers do, so changes never add up from one case to the next.
    const auto shootWith = [&](const char *key, const QJsonValue &value) {
        QJsonObject changed = shoot;
        changed.insert(QLatin1String(key), value);
        return changed;
    };
    // Does the same for the history entry. Its detail shows why missing and null are kept apart: a
    // null detail reads, an absent one fails the answer.
    const auto eventWith = [&](const char *key, const QJsonValue &value) {
        QJsonObject changed = kEvent;
        if (value.isUndefined())
            changed.remove(QLatin1String(key));
        else
            changed.insert(QLatin1String(key), value);
        return changed;
    };
    // A case that reads needs a check, since it is called without a test for an empty function.
    // The failing cases leave it empty.
    struct Case
    {
        const char *name;
        QJsonObject shoot;
        QJsonObject event;
        bool reads;
        std::function<void(const SharedShootWorkspace &)> check;
    };
    // An optional member such as call_sheet_id may be null or missing, and lists may be empty. A
    // required member may be neither missing nor null, and no type is converted: the revision "3"
    // as text is refused although it looks like a number.
    const Case cases[] = {
        {"a null call sheet id", dayWith("call_sheet_id", QJsonValue::Null), kEvent, true,
         [](const auto &w) { EXPECT_FALSE(w.shoots.first().days.first().callSheetId); }},
        {"a missing call sheet id", dayWith("call_sheet_id", QJsonValue::Undefined), kEvent, true,
         [](const auto &w) { EXPECT_FALSE(w.shoots.first().days.first().callSheetId); }},
        {"no people", dayWith("people", QJsonArray()), kEvent, true,
         [](const auto &w) { EXPECT_TRUE(w.shoots.first().days.first().people.isEmpty()); }},
        {"no days", shootWith("days", QJsonArray()), kEvent, true,
         [](const auto &w) { EXPECT_TRUE(w.shoots.first().days.isEmpty()); }},
        {"an upper-case id", dayWith("id", "DA000000-0000-4000-8000-00000000000A"), kEvent, true,
         [](const auto &w) {
             // Compared as UUID values, not as text, so the upper-case id sent and the lower-case
             // one written here are the same.
             EXPECT_EQ(w.shoots.first().days.first().id, QUuid(QStringLiteral("da000000-0000-4000-8000-00000000000a")));
         }},
        {"a null detail", shoot, eventWith("detail", QJsonValue::Null), true,
         [](const auto &w) { EXPECT_TRUE(w.history.first().detail.isNull()); }},
        {"a day without people", dayWith("people", QJsonValue::Undefined), kEvent, false, {}},
        {"a null plan state", dayWith("plan_state", QJsonValue::Null), kEvent, false, {}},
        {"a revision as text", shootWith("revision", "3"), kEvent, false, {}},
        {"an id that is no uuid", dayWith("shoot_id", "5a00"), kEvent, false, {}},
        {"a sheet revision as text", dayWith("sheet_revision", "7"), kEvent, false, {}},
        {"a day that is no object", shootWith("days", QJsonArray{1}), kEvent, false, {}},
        {"an entry without a detail", shoot, eventWith("detail", QJsonValue::Undefined), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = workspaceBody(c.shoot, c.event);
        // Both ways of reading must refuse the answer with the same type of exception; one that
        // let a malformed member through would make the two disagree about which answers are
        // valid.
        if (!c.reads) {
            EXPECT_THROW(SharedShootWorkspace::decode(body), JsonError);
            EXPECT_THROW(EditorialReader::decode(body, &SharedShootWorkspace::read), JsonError);
            // Has to skip the rest: nothing was read, and calling the empty check would throw.
            continue;
        }
        const SharedShootWorkspace read = SharedShootWorkspace::decode(body);
        EXPECT_EQ(read, EditorialReader::decode(body, &SharedShootWorkspace::read));
        c.check(read);
    }
}

// The local form: field names as keys, absent optionals left out, read back
// equal.
TEST(SharedShootRecords, LocalFormRoundTrips)
{
    // Starts from the server's form, with keys such as "shoot_id", and writes the local one, with
    // keys such as "shootId". The same read() takes both, which is what lets the local copy be
    // read back below.
    const SharedShoot shoot = EditorialReader::decode(test::sampleShoot(), &SharedShoot::read);
    const QJsonObject local = shoot.toJson();
    // An absent optional leaves no key behind, not even a null one. The next check makes sure that
    // a present one is written.
    EXPECT_FALSE(local.contains(QStringLiteral("deliveryOn")));
    EXPECT_TRUE(local.contains(QStringLiteral("expectedMaterial")));
    const QJsonObject day = local.value(QStringLiteral("days")).toArray().first().toObject();
    EXPECT_FALSE(day.contains(QStringLiteral("occurredOn")));
    // The local form writes ids in upper case, whereas the document origin's payload uses lower
    // case. Code that compares such texts directly would see two different ids.
    EXPECT_EQ(day.value(QStringLiteral("shootId")).toString(), QStringLiteral("5A000000-0000-4000-8000-000000000001"));
    EXPECT_EQ(EditorialReader::decode(QJsonDocument(local).toJson(), &SharedShoot::read), shoot);

    SharedShootDay unscheduled = shoot.days.first();
    // Clearing the member covers a day without a schedule: the key is left out when written, and
    // its absence must read back as no value for the two days to be equal.
    unscheduled.scheduledOn.reset();
    const QJsonObject written = unscheduled.toJson();
    EXPECT_FALSE(written.contains(QStringLiteral("scheduledOn")));
    EXPECT_EQ(EditorialReader::decode(QJsonDocument(written).toJson(), &SharedShootDay::read), unscheduled);
}

TEST(SharedShootRecords, Equality)
{
    const SharedShoot shoot = EditorialReader::decode(test::sampleShoot(), &SharedShoot::read);
    SharedShootDay day = shoot.days.first();
    SharedShootPerson second = day.people.first();
    // The second person is a copy with another id, so the two entries differ and swapping them
    // gives a list that is really in another order.
    second.id = QUuid(QStringLiteral("9e000000-0000-4000-8000-000000000002"));
    day.people.append(second);
    SharedShootDay reordered = day;
    // Only the order changes, not the people, so a comparison that treated the list as a set would
    // wrongly find the days equal.
    std::swap(reordered.people[0], reordered.people[1]);
    EXPECT_NE(day, reordered) << "people in another order";

    const QByteArray body = workspaceBody(sampleObject(test::sampleShoot()), kEvent);
    const SharedShootWorkspace one = SharedShootWorkspace::decode(body);
    SharedShootWorkspace other = one;
    // The change sits deep inside one entry's detail, where "change" becomes null. Workspace
    // equality therefore has to reach down into the JSON and not stop at ids or list sizes.
    other.history.first().detail = EditorialJSON::object({{QStringLiteral("change"), EditorialJSON::null()}});
    EXPECT_NE(one, other) << "one history entry's detail";

    const QUuid tenant = QUuid::createUuid();
    const QUuid actor = QUuid::createUuid();
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas,
    // even those inside braces. The contexts differ just in the third member, where no value must
    // not equal some value.
    EXPECT_NE((SharedShootContext{tenant, actor, std::nullopt}), (SharedShootContext{tenant, actor, QUuid::createUuid()}));
    EXPECT_EQ((SharedShootContext{tenant, actor, std::nullopt}), (SharedShootContext{tenant, actor, std::nullopt}));
}

TEST(SharedShootRecords, OriginPayloadHasFourMembers)
{
    // Written with upper-case letters at the end, so that the check below can tell whether the
    // payload lowers them.
    const QString story = QStringLiteral("75000000-0000-4000-8000-0000000000AB");
    const auto payloadOf = [](const SharedDocumentOrigin &origin) {
        return origin.payload().toJsonValue().toObject();
    };
    // With three members unset, the payload still has four keys. Absent values are sent as null
    // here, unlike in the local form, which leaves them out.
    const QJsonObject bare = payloadOf(SharedDocumentOrigin{QUuid(story), std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(bare.size(), 4);
    EXPECT_EQ(bare.value("story_id").toString(), story.toLower());
    for (const char *key : {"shoot_id", "day_id", "fingerprint"}) {
        EXPECT_TRUE(bare.contains(QLatin1String(key))) << key;
        // value() on a missing key gives Undefined, which does not count as null, so this holds
        // only for a key that was written with a null.
        EXPECT_TRUE(bare.value(QLatin1String(key)).isNull()) << key;
    }
    const QJsonObject full = payloadOf(SharedDocumentOrigin{QUuid(story), QUuid(QStringLiteral("5A000000-0000-4000-8000-0000000000CD")),
                                                            QUuid(QStringLiteral("DA000000-0000-4000-8000-0000000000EF")),
                                                            QStringLiteral("Fp-1")});
    EXPECT_EQ(full.value("shoot_id").toString(), QStringLiteral("5a000000-0000-4000-8000-0000000000cd"));
    EXPECT_EQ(full.value("day_id").toString(), QStringLiteral("da000000-0000-4000-8000-0000000000ef"));
    // Ids are lowered but the fingerprint is not: "Fp-1" must arrive with its capital, since it is
    // text and not a UUID.
    EXPECT_EQ(full.value("fingerprint").toString(), QStringLiteral("Fp-1"));
}

} // namespace
} // namespace orvo
