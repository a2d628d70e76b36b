/*
 * Checks how event rows are decoded, written back, compared and judged by time, along with the
 * event types, detail tabs and check-in counts that belong to them. Most row tests start from one
 * minimal object and change a key in the JSON or a field of the decoded row, so a different result
 * comes from that change. Times stay text inside the row and are parsed when isPast or endDate is
 * asked, which is why unreadable time text does not stop decoding. Rejected input surfaces as a
 * JsonError whose path names the key, with the row index in front for lists.
 */
#include "events/records/EventRow.h"
#include "events/records/EventTimestamp.h"

#include "EventTestJson.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

namespace event_row_test {

// The four required keys only.
QJsonObject minimalEvent()
{
    return object(R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e",
                      "tenant_id": "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61",
                      "title": "Spring Preview",
                      "starts_at": "2025-06-12T18:00:00+02:00"})");
}

// Sets both fields after decoding, so the values reach the row exactly as given, including an
// absent status or a start that is a bare date.
EventRow eventWith(const char *startsAt, std::optional<QString> status)
{
    EventRow row = decodeOne<EventRow>(minimalEvent());
    row.startsAt = QString::fromUtf8(startsAt);
    row.status = std::move(status);
    return row;
}

// The text must be one that parseEventTimestamp accepts, because the result is dereferenced
// without a check.
QDateTime utc(const char *text)
{
    return *parseEventTimestamp(QString::fromUtf8(text));
}

} // namespace event_row_test

using namespace event_row_test;

// Runs two readers over the same texts. The general one needs a full date, a time with seconds and
// a zone written as Z or as an offset with a colon; a fraction is optional. The second reader
// accepts the same form but refuses any fraction.
TEST(EventTimestamp, ReadsInternetDateTimesWithAndWithoutFraction)
{
    struct Case
    {
        std::optional<QString> text;
        const char *expectedUtc; // nullptr: no instant
        bool withoutFraction;    // what the no-fraction reading gives
    };
    // Offsets are applied: 18:00:00.250+02:00 is 16:00:00.250Z, and 10:12:33 at -05:30 is
    // 15:42:33Z. Digits past milliseconds are cut, so .123456 becomes .123. A date that does not
    // exist, such as 30 February, gives no instant.
    const Case cases[] = {
        {QStringLiteral("2025-06-12T18:00:00.250+02:00"), "2025-06-12T16:00:00.250Z", false},
        {QStringLiteral("2025-06-12T18:00:00+02:00"), "2025-06-12T16:00:00.000Z", true},
        {QStringLiteral("2025-06-12T23:00:00Z"), "2025-06-12T23:00:00.000Z", true},
        {QStringLiteral("2025-06-12T23:00:00.500Z"), "2025-06-12T23:00:00.500Z", false},
        {QStringLiteral("2026-02-01T10:12:33.123456-05:30"), "2026-02-01T15:42:33.123Z", false},
        {std::nullopt, nullptr, false},
        {QString(), nullptr, false},
        {QStringLiteral("2025-06-12"), nullptr, false},
        {QStringLiteral("2025-06-12T18:00:00"), nullptr, false},   // no zone
        {QStringLiteral("2025-06-12T18:00:00+02"), nullptr, false}, // offset without minutes
        {QStringLiteral("2025-06-12T18:00:00+0200"), nullptr, false},
        {QStringLiteral("2025-06-12 18:00:00Z"), nullptr, false},
        {QStringLiteral("2025-06-12T18:00Z"), nullptr, false},
        {QStringLiteral("2025-02-30T18:00:00Z"), nullptr, false},
        {QStringLiteral("next tuesday"), nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<absent>")).toStdString());
        const auto instant = parseEventTimestamp(c.text);
        // When no instant is expected, both readers must refuse the text; the continue keeps the
        // null expectedUtc away from the conversion below.
        if (!c.expectedUtc) {
            EXPECT_FALSE(instant);
            EXPECT_FALSE(parseEventTimestampWithoutFraction(c.text));
            continue;
        }
        ASSERT_TRUE(instant);
        // Milliseconds since the epoch compare the instant itself, whatever offset the parsed
        // QDateTime carries.
        EXPECT_EQ(instant->toMSecsSinceEpoch(),
                  QDateTime::fromString(QString::fromUtf8(c.expectedUtc), Qt::ISODateWithMs).toMSecsSinceEpoch());
        // A fraction makes the second reader return nothing; it is not dropped to save the rest of
        // the time.
        EXPECT_EQ(parseEventTimestampWithoutFraction(c.text).has_value(), c.withoutFraction);
    }
}

TEST(EventRow, DecodesTheFourRequiredKeysAloneAndWritesOnlyThem)
{
    const EventRow row = decodeOne<EventRow>(minimalEvent());
    EXPECT_EQ(row.title, QStringLiteral("Spring Preview"));
    // These fields are optionals, so EXPECT_FALSE checks that no value is present. It would fail
    // for a wallet flag that is present and false.
    EXPECT_FALSE(row.endsAt);
    EXPECT_FALSE(row.status);
    EXPECT_FALSE(row.walletPassEnabled);
    EXPECT_FALSE(row.seatedCapacity);
    const QJsonObject written = row.toJson();
    EXPECT_EQ(sortedKeys(written), (QStringList{"id", "starts_at", "tenant_id", "title"}));
    // Ids are written upper case whatever case they arrived in.
    EXPECT_EQ(written.value(QStringLiteral("id")).toString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // The round trip still gives an equal row although the letters of the ids changed, because ids
    // are compared as QUuid values and not as text.
    EXPECT_EQ(decodeOne<EventRow>(written), row);
}

// Feeds in a row with all 43 keys plus one unknown key and expects the same object back without
// the unknown one. A field read or written under a wrong key would show up as a difference.
TEST(EventRow, EveryFieldTravelsUnderItsSnakeCaseKey)
{
    const QJsonObject full = object(R"({
        "id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "tenant_id": "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61",
        "title": "Autumn Dinner", "starts_at": "2025-10-02T19:30:00+00:00", "ends_at": "2025-10-02T23:00:00+00:00",
        "timezone": "Europe/Paris", "location": "Upstairs", "venue_name": "Maison Ardent", "address": "4 Rue Fleury",
        "city": "Paris", "event_type": "dinner", "status": "active", "description_short": "Seated dinner",
        "about_this_event": "Long text", "personal_note_enabled": true, "about_this_event_enabled": false,
        "guest_ground": "invite_only", "presented_as": "private", "seated_capacity": 48,
        "close_rsvp_at_capacity": true, "collect_dietary_requirements": true, "collect_seating_preferences": false,
        "enable_vip_alerts": true, "rsvp_deadline": "2025-09-25T12:00:00Z", "invitation_media_kind": "video",
        "invitation_media_path": "events/a/invite.mp4", "invitation_media_poster_path": "events/a/poster.jpg",
        "invitation_media_url": "https://cdn.orvo-tovel.test/invite.mp4", "companions_enabled": true,
        "companions_max": 1, "companions_mode": "hybrid", "companions_max_vip": 2, "reminder_mode": "t_minus_24h",
        "hero_image_path": "events/a/hero.jpg", "std_hero_image_path": "events/a/std.jpg",
        "hide_hero_overlay": false, "wallet_pass_enabled": true, "archived_at": "2025-11-01T00:00:00Z",
        "published_at": "2025-09-01T08:00:00.123456+00:00", "cancellation_reason": "none",
        "report_note": "Went well", "created_at": "2025-08-01T08:00:00Z", "updated_at": "2025-09-01T08:00:00Z",
        "unknown_column": "ignored"})");
    const EventRow row = decodeOne<EventRow>(full);
    EXPECT_EQ(row.venueName, QStringLiteral("Maison Ardent"));
    EXPECT_EQ(row.seatedCapacity, 48);
    EXPECT_EQ(row.companionsMaxVip, 2);
    // Compared with false on purpose: an absent value is not equal to false, so this proves that
    // the key was read.
    EXPECT_EQ(row.aboutThisEventEnabled, false);
    EXPECT_EQ(row.invitationMediaPosterPath, QStringLiteral("events/a/poster.jpg"));
    EXPECT_EQ(row.stdHeroImagePath, QStringLiteral("events/a/std.jpg"));

    // Two changes turn the input into the expected output: the unknown key goes, and tenant_id
    // becomes upper case, as id already is. Times come back character for character, including
    // "+00:00" and the six-digit fraction.
    QJsonObject expected = full;
    expected.remove(QStringLiteral("unknown_column"));
    expected.insert(QStringLiteral("tenant_id"), QStringLiteral("6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61"));
    EXPECT_EQ(row.toJson(), expected);
    EXPECT_EQ(row.toJson().size(), 43);
    EXPECT_EQ(decodeOne<EventRow>(row.toJson()), row);
}

// Each case alters one key of a valid row and expects the failure to name that key. Removing a
// required key and setting it to null are both rejected.
TEST(EventRow, RequiredKeysMissingOrNullAndWrongTypesFail)
{
    struct Case
    {
        const char *key;
        QJsonValue value; // undefined: the key is removed
        const char *failurePath;
    };
    // No type is converted to another: 1 is not a boolean, true is not a number, "12" is not an
    // integer and 12.5 is not rounded. Ids are stricter than QUuid's own parser, which would take
    // the form in braces.
    const Case cases[] = {
        {"id", QJsonValue(QJsonValue::Undefined), "id"},
        {"tenant_id", QJsonValue(QJsonValue::Null), "tenant_id"},
        {"title", QJsonValue(QJsonValue::Null), "title"},
        {"starts_at", QJsonValue(QJsonValue::Undefined), "starts_at"},
        {"starts_at", QJsonValue(QJsonValue::Null), "starts_at"},
        {"id", QStringLiteral("not-a-uuid"), "id"},
        {"id", QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"), "id"},
        {"title", 42, "title"},
        {"seated_capacity", 12.5, "seated_capacity"},
        {"seated_capacity", QStringLiteral("12"), "seated_capacity"},
        {"companions_max", true, "companions_max"},
        {"wallet_pass_enabled", QStringLiteral("true"), "wallet_pass_enabled"},
        {"wallet_pass_enabled", 1, "wallet_pass_enabled"},
        {"status", 3, "status"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // with() removes the key when the value is undefined, so one table covers missing keys as
        // well as wrong values.
        EXPECT_EQ(decodeFailure<EventRow>(with(minimalEvent(), QString::fromUtf8(c.key), c.value)),
                  QString::fromUtf8(c.failurePath));
    }
}

// For an optional key, null and missing mean the same: both decode to an absent field, and the row
// equals one that never had the key. Writing then leaves the key out, so a null read here does not
// come back as null.
TEST(EventRow, OptionalKeysNullOrMissingAreAbsentAndNeverWritten)
{
    QJsonObject source = minimalEvent();
    for (const char *key : {"ends_at", "status", "seated_capacity", "wallet_pass_enabled", "event_type"})
        source.insert(QString::fromUtf8(key), QJsonValue::Null);
    const EventRow row = decodeOne<EventRow>(source);
    EXPECT_FALSE(row.endsAt);
    EXPECT_FALSE(row.seatedCapacity);
    EXPECT_FALSE(row.walletPassEnabled);
    EXPECT_EQ(row, decodeOne<EventRow>(minimalEvent()));
    // The five nulls are gone, which leaves the four required keys.
    EXPECT_EQ(row.toJson().size(), 4);
    // A timestamp that does not parse never fails the decoding.
    EXPECT_NO_THROW(decodeOne<EventRow>(with(minimalEvent(), QStringLiteral("starts_at"), QStringLiteral("soon"))));
    // A status outside the known values is kept as text.
    EXPECT_EQ(decodeOne<EventRow>(with(minimalEvent(), QStringLiteral("status"), QStringLiteral("postponed"))).status,
              QStringLiteral("postponed"));
}

TEST(EventRow, OneBadRowFailsTheWholeList)
{
    QJsonArray rows;
    for (int i = 0; i < 10; ++i)
        rows.append(minimalEvent());
    // Ten good rows decode first, so the failures that follow come from the one row that is
    // replaced.
    EXPECT_EQ(event_wire::decodeRows<EventRow>(QJsonValue(rows)).size(), 10);

    // QJsonArray copies behave as separate values, so replacing an element here leaves rows intact
    // for the second case.
    QJsonArray nullStart = rows;
    nullStart[6] = with(minimalEvent(), QStringLiteral("starts_at"), QJsonValue::Null);
    try {
        event_wire::decodeRows<EventRow>(QJsonValue(nullStart));
        ADD_FAILURE() << "a null starts_at decoded";
    } catch (const JsonError &error) {
        // The index counts from zero, so "[6]" is the seventh row.
        EXPECT_EQ(error.path(), QStringLiteral("[6].starts_at"));
    }
    QJsonArray badId = rows;
    // A bad last row still fails the list; the nine good rows before it are not returned.
    badId[9] = with(minimalEvent(), QStringLiteral("id"), QStringLiteral("42"));
    EXPECT_THROW(event_wire::decodeRows<EventRow>(QJsonValue(badId)), JsonError);
    EXPECT_THROW(event_wire::decodeRows<EventRow>(QJsonValue(minimalEvent())), JsonError); // not an array
}

// An event is past when its start lies strictly before now, unless its status is cancelled in any
// letter case. Other statuses make no difference here: a completed event that starts tomorrow is
// not past.
TEST(EventRow, IsPastByStatusAndStart)
{
    // The moment is passed to isPast, so the results do not depend on the clock of the machine
    // running the test.
    const QDateTime now = utc("2026-06-12T12:00:00Z");
    struct Case
    {
        const char *startsAt;
        std::optional<QString> status;
        bool past;
    };
    // The edge is exact to the millisecond. 14:00:00+02:00 equals 12:00:00Z, which is now and so
    // not past, while 11:59:59.750Z is a quarter of a second earlier and is past. An unreadable
    // start counts as past, yet a cancelled status still outweighs it.
    const Case cases[] = {
        {"2025-06-12T12:00:00Z", QStringLiteral("cancelled"), false},
        {"2025-06-12T12:00:00Z", QStringLiteral("Cancelled"), false},
        {"2025-06-12T12:00:00Z", QStringLiteral("CANCELLED"), false},
        {"2025-06-12T12:00:00Z", QStringLiteral("planning"), true},
        {"2025-06-12T12:00:00Z", QStringLiteral("active"), true},
        {"2025-06-12T12:00:00Z", QStringLiteral("completed"), true},
        {"2025-06-12T12:00:00Z", std::nullopt, true},
        {"2025-06-12", std::nullopt, true},               // no instant: the distant past
        {"2025-06-12", QStringLiteral("cancelled"), false},
        {"2026-06-13T12:00:00Z", QStringLiteral("completed"), false}, // tomorrow
        {"2026-06-12T12:00:00Z", std::nullopt, false},    // exactly now
        {"2026-06-12T14:00:00.000+02:00", std::nullopt, false},
        {"2026-06-12T11:59:59.750Z", std::nullopt, true},
        {"2026-06-12T13:59:59+02:00", std::nullopt, true},
    };
    for (const Case &c : cases) {
        // The trace joins start and status, since many cases share the same start and would be
        // hard to tell apart by it alone.
        SCOPED_TRACE(std::string(c.startsAt) + " " + c.status.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(eventWith(c.startsAt, c.status).isPast(now), c.past);
    }
}

// endDate follows the stricter reader: "23:00:00.500Z" gives nothing here, although
// parseEventTimestamp would read it. A caller must therefore expect an empty result even when
// endsAt holds a valid time.
TEST(EventRow, EndDateReadsOnlyTheFormWithoutFraction)
{
    EventRow row = decodeOne<EventRow>(minimalEvent());
    EXPECT_FALSE(row.endDate());
    row.endsAt = QStringLiteral("2025-06-12T23:00:00Z");
    // Stops the test before the next line dereferences an empty result.
    ASSERT_TRUE(row.endDate());
    EXPECT_EQ(*row.endDate(), utc("2025-06-12T23:00:00Z"));
    row.endsAt = QStringLiteral("2025-06-12T23:00:00.500Z");
    EXPECT_FALSE(row.endDate());
    row.endsAt = QStringLiteral("2025-06-12");
    EXPECT_FALSE(row.endDate());
}

// The wallet flag has three distinct states, absent, false and true, and both equality and hash
// must tell them apart. Treating absent as false would merge base with falseWallet.
TEST(EventRow, EqualityAndHashCoverEveryField)
{
    const EventRow base = decodeOne<EventRow>(minimalEvent());
    EventRow changed = base;
    changed.walletPassEnabled = true;
    EXPECT_NE(changed, base);
    // Equal rows must hash alike, but unequal rows may collide in principle; this shows that the
    // flag enters the hash for these particular values.
    EXPECT_NE(qHash(changed), qHash(base));
    EventRow falseWallet = base;
    falseWallet.walletPassEnabled = false;
    EXPECT_NE(falseWallet, changed);
    EXPECT_NE(falseWallet, base); // absent differs from false
    EXPECT_NE(qHash(falseWallet), qHash(base));
    EXPECT_EQ(qHash(EventRow(base)), qHash(base));
    // Four entries with base given twice leave three distinct rows, which exercises equality and
    // hash together.
    QSet<EventRow> set{base, changed, falseWallet, base};
    EXPECT_EQ(set.size(), 3);
}

// Fixes the raw texts, the labels and their order. Raw text is matched exactly, so the label
// "Dinner" is not a raw value and the empty text matches no type.
TEST(EventType, RawValuesLabelsAndSeating)
{
    const QList<EventType> all = allEventTypes();
    ASSERT_EQ(all.size(), 8);
    QStringList raws;
    QStringList labels;
    for (EventType type : all) {
        raws << eventTypeRawValue(type);
        labels << eventTypeLabel(type);
        // Going from type to raw text and back must return the same type, so no two types can
        // share a raw value.
        EXPECT_EQ(eventTypeFromRaw(eventTypeRawValue(type)), type);
    }
    EXPECT_EQ(raws, (QStringList{"dinner", "reception", "party", "show", "meeting", "screening", "presentation",
                                 "other"}));
    EXPECT_EQ(labels, (QStringList{"Dinner", "Reception", "Party", "Show", "Meeting", "Screening", "Presentation",
                                   "Other"}));
    EXPECT_FALSE(eventTypeFromRaw(u"Dinner"));
    EXPECT_FALSE(eventTypeFromRaw(u""));

    // Takes the event type as optional raw text. An absent type, a wrong letter case and an
    // unseated type such as "reception" all give false.
    EXPECT_TRUE(isSeatedEventType(QStringLiteral("screening")));
    EXPECT_FALSE(isSeatedEventType(QStringLiteral("Dinner")));
    EXPECT_FALSE(isSeatedEventType(std::nullopt));
    EXPECT_FALSE(isSeatedEventType(QStringLiteral("reception")));
    EXPECT_EQ(seatedEventTypes(), (QStringList{"dinner", "show", "screening", "presentation"}));
}

// The tabs depend on the raw event type: a seated type such as "show" gets "Seating" as the last
// tab, while an unseated or absent type ends at "Invitation".
TEST(EventDetailTab, TitlesAndTheTabsOfAnEvent)
{
    // Keeps the order of the tabs, so one list comparison checks which tabs are present and how
    // they are arranged.
    auto titles = [](const QList<EventDetailTab> &tabs) {
        QStringList out;
        for (EventDetailTab tab : tabs)
            out << eventDetailTabTitle(tab);
        return out;
    };
    EXPECT_EQ(titles(allEventDetailTabs()), (QStringList{"Overview", "Guestlist", "Invitation", "Seating"}));
    EXPECT_EQ(titles(eventDetailTabs(QStringLiteral("reception"))), (QStringList{"Overview", "Guestlist", "Invitation"}));
    EXPECT_EQ(titles(eventDetailTabs(QStringLiteral("show"))),
              (QStringList{"Overview", "Guestlist", "Invitation", "Seating"}));
    EXPECT_EQ(titles(eventDetailTabs(std::nullopt)), (QStringList{"Overview", "Guestlist", "Invitation"}));
    // The lookup goes by the title shown, which can differ from the enumerator: "Guestlist"
    // belongs to guests. The match is exact, so "overview" finds nothing.
    EXPECT_EQ(eventDetailTabFromTitle(u"Guestlist"), EventDetailTab::guests);
    EXPECT_FALSE(eventDetailTabFromTitle(u"Invitations"));
    EXPECT_FALSE(eventDetailTabFromTitle(u"overview"));
}

// The two counts are required and must be whole numbers, while the last check-in time may be null;
// it is then absent and is not written back.
TEST(CheckinSummary, DecodesAndEncodes)
{
    const auto summary = decodeOne<CheckinSummary>(
        R"({"event_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "total_guests": 120, "checked_in_count": 37,
            "last_checked_in_at": null})");
    EXPECT_EQ(summary.totalGuests, 120);
    EXPECT_EQ(summary.checkedInCount, 37);
    EXPECT_FALSE(summary.lastCheckedInAt);
    EXPECT_EQ(sortedKeys(summary.toJson()), (QStringList{"checked_in_count", "event_id", "total_guests"}));
    EXPECT_EQ(decodeOne<CheckinSummary>(summary.toJson()), summary);

    EXPECT_EQ(decodeFailure<CheckinSummary>(
                  R"({"event_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "checked_in_count": 37})"),
              QStringLiteral("total_guests"));
    // 1.5 is refused instead of being cut to 1, and the path names total_guests because the other
    // count is valid.
    EXPECT_EQ(decodeFailure<CheckinSummary>(
                  R"({"event_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "total_guests": 1.5, "checked_in_count": 0})"),
              QStringLiteral("total_guests"));
    // 64-bit counts are exact.
    const auto big = decodeOne<CheckinSummary>(
        R"({"event_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "total_guests": 9007199254740993, "checked_in_count": 0})");
    // 2^53 + 1 does not fit a double, so a count that passed through one would arrive as
    // 9007199254740992.
    EXPECT_EQ(big.totalGuests, 9007199254740993LL);
}

} // namespace orvo
