/*
 * Checks the JSON that the event parameter records write, and the errors raised from the answer to
 * a status change. An update writes the event id plus the fields that were set, whereas a create
 * writes a fixed set of keys and adds optional ones. Status answers take two steps: the rows are
 * decoded first, where a malformed row throws JsonError, and then requireEventStatusChanged either
 * returns or throws EventStatusError.
 */
#include "events/records/EventParams.h"

#include "EventTestJson.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

namespace event_params_test {

// The same id in both letter cases: records are built from the lower-case one and compared with
// upper-case text, so a writer that kept the incoming case would fail.
const QUuid kLowerCaseEvent(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
constexpr char kUpperEvent[] = "0F8FAD5B-D9CB-469F-A165-70867728950E";

} // namespace event_params_test

using namespace event_params_test;

TEST(EventParams, UpdateWritesOnlyWhatIsSet)
{
    UpdateEventParams update(kLowerCaseEvent);
    update.pTitle = QStringLiteral("Spring Preview");
    EXPECT_EQ(compact(update.toJson()),
              compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "p_title": "Spring Preview"})")));

    UpdateEventParams poster(kLowerCaseEvent);
    poster.pInvitationMediaPosterPath = QStringLiteral("events/x/poster.jpg");
    EXPECT_EQ(sortedKeys(poster.toJson()), (QStringList{"p_event_id", "p_invitation_media_poster_path"}));

    // False and 0 are values like any other. An update decides by whether a field is set, so both
    // are written and can switch a flag off or set a capacity to zero.
    UpdateEventParams flags(kLowerCaseEvent);
    flags.pHideHeroOverlay = false;
    flags.pSeatedCapacity = 0;
    EXPECT_EQ(compact(flags.toJson()), compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
                                                          "p_hide_hero_overlay": false, "p_seated_capacity": 0})")));
}

TEST(EventParams, CreateWritesItsTwentyOneRequiredKeysAndSetOptionals)
{
    CreateEventParams create(QStringLiteral("Spring Preview"), QStringLiteral("2025-06-12T18:00:00Z"));
    create.pStatus = QStringLiteral("planning");
    const QStringList required{
        "p_title", "p_starts_at", "p_timezone", "p_event_type", "p_status", "p_personal_note_enabled",
        "p_about_this_event_enabled", "p_guest_ground", "p_presented_as", "p_seated_capacity",
        "p_close_rsvp_at_capacity", "p_collect_dietary_requirements", "p_collect_seating_preferences",
        "p_enable_vip_alerts", "p_invitation_media_kind", "p_companions_enabled", "p_companions_max",
        "p_companions_mode", "p_companions_max_vip", "p_reminder_mode", "p_hide_hero_overlay"};
    // Guards the expected list itself, so a name dropped from it by mistake stops the test here.
    ASSERT_EQ(required.size(), 21);
    EXPECT_EQ(sortedKeys(create.toJson()), sortedList(required));

    create.pEndsAt = QStringLiteral("2025-06-12T23:00:00Z");
    EXPECT_EQ(create.toJson().size(), 22);
    EXPECT_EQ(create.toJson().value(QStringLiteral("p_ends_at")).toString(), QStringLiteral("2025-06-12T23:00:00Z"));

    // Ten more optionals raise the 22 keys to 32. The seated capacity is one of the 21 required
    // keys, so setting it changes a value and adds no key.
    create.pLocation = QStringLiteral("Rooftop");
    create.pHeroImagePath = QStringLiteral("h.jpg");
    create.pVenueName = QStringLiteral("V");
    create.pAddress = QStringLiteral("A");
    create.pCity = QStringLiteral("C");
    create.pDescriptionShort = QStringLiteral("D");
    create.pAboutThisEvent = QStringLiteral("About");
    create.pRsvpDeadline = QStringLiteral("2025-06-01T00:00:00Z");
    create.pInvitationMediaPath = QStringLiteral("m.mp4");
    create.pInvitationMediaUrl = QStringLiteral("https://cdn.orvo-tovel.test/m.mp4");
    // 2^53 + 1, the first whole number a double cannot hold; passing through a double would turn
    // it into 9007199254740992.
    create.pSeatedCapacity = 9007199254740993LL;
    const QJsonObject all = create.toJson();
    EXPECT_EQ(all.size(), 32);
    EXPECT_EQ(all.value(QStringLiteral("p_seated_capacity")).toInteger(), 9007199254740993LL);
    // Neither key belongs to creation, although the update record does write the poster path.
    EXPECT_FALSE(all.contains(QStringLiteral("p_invitation_media_poster_path")));
    EXPECT_FALSE(all.contains(QStringLiteral("p_wallet_pass_enabled")));
}

TEST(EventParams, StatusAndEventIdRecords)
{
    // Without a reason, p_cancellation_reason is left out entirely instead of being written as
    // null.
    SetEventStatusParams status{kLowerCaseEvent, QStringLiteral("active"), std::nullopt};
    EXPECT_EQ(compact(status.toJson()),
              compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "p_status": "active"})")));
    status.pStatus = QStringLiteral("cancelled");
    status.pCancellationReason = QStringLiteral("Venue flooded");
    EXPECT_EQ(status.toJson().value(QStringLiteral("p_cancellation_reason")).toString(), QStringLiteral("Venue flooded"));

    // Compared as exact text, which also fixes the id's form: upper case, with hyphens and without
    // braces.
    EXPECT_EQ(compact(EventIdParam{kLowerCaseEvent}.toJson()),
              "{\"p_event_id\":\"" + std::string(kUpperEvent) + "\"}");
}

// The first row decides. Success true returns even when a message is present or a later row
// failed. Otherwise the message picks the text: exact known codes are translated, other text
// passes through unchanged, and no row, no message or a null one gives the general sentence.
TEST(EventParams, StatusAnswerFailsWithTheOperatorsText)
{
    struct Case
    {
        const char *answer;
        std::optional<QString> error; // nothing: the change is done
    };
    // Letter case matters for the codes: "NOT_AUTHORIZED" becomes "Not authorized.", while
    // "not_authorized" is passed on as it is. An empty message counts as present, so the error
    // text is empty too.
    const Case cases[] = {
        {"[]", QStringLiteral("Could not update event status.")},
        {R"([{"success": false}])", QStringLiteral("Could not update event status.")},
        {R"([{"success": false, "message": null}])", QStringLiteral("Could not update event status.")},
        {R"([{"success": false, "message": "NOT_AUTHORIZED"}])", QStringLiteral("Not authorized.")},
        {R"([{"success": false, "message": "not_authorized"}])", QStringLiteral("not_authorized")},
        {R"([{"success": false, "message": "EVENT_CANCELLED_TERMINAL"}])",
         QStringLiteral("This event is cancelled and cannot be reactivated.")},
        {R"([{"success": false, "message": "CANCELLATION_REASON_REQUIRED"}])",
         QStringLiteral("A cancellation reason is required.")},
        {R"([{"success": false, "message": "USE_CANCELLATION_OPERATION"}])",
         QStringLiteral("Cancel the event from Cancel Event, not by editing status.")},
        {R"([{"success": false, "message": "EVENT_NOT_FOUND"}])", QStringLiteral("Event not found.")},
        {R"([{"success": false, "message": "Status moves are closed for today"}])",
         QStringLiteral("Status moves are closed for today")},
        {R"([{"success": false, "message": ""}])", QString()},
        {R"([{"success": true, "message": "EVENT_NOT_FOUND"}])", std::nullopt},
        {R"([{"success": true}, {"success": false, "message": "NOT_AUTHORIZED"}])", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const auto rows = event_wire::decodeRows<SetEventStatusResult>(json(c.answer));
        try {
            requireEventStatusChanged(rows);
            EXPECT_FALSE(c.error) << "the change counted as done";
        } catch (const EventStatusError &error) {
            // The expected text must exist before it is dereferenced below; a throw in a case that
            // should succeed ends the test here.
            ASSERT_TRUE(c.error);
            EXPECT_EQ(error.message(), *c.error);
            EXPECT_EQ(std::string(error.what()), c.error->toStdString());
        }
    }
    // A row without "success" is a decoding failure, not a status error.
    EXPECT_THROW(event_wire::decodeRows<SetEventStatusResult>(json(R"([{"message": "NOT_AUTHORIZED"}])")), JsonError);
    // The text "false" is not accepted as a boolean.
    EXPECT_THROW(event_wire::decodeRows<SetEventStatusResult>(json(R"([{"success": "false"}])")), JsonError);
}

} // namespace orvo
