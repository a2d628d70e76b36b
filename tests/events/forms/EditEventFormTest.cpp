#include "events/forms/EventFormsTestSupport.h"

#include "backend/BackendFailureText.h"
#include "design/time/GregorianCalendar.h"
#include "design/time/MachineZone.h"
#include "design/time/ZoneWallClock.h"
#include "events/views/forms/EditEventSheetView.h"

#include "localbackend/Fault.h"
#include "support/ShownTimesTable.h"

#include <QSignalSpy>
#include <QTimeZone>

namespace orvo::test {
namespace {

class EditEventFormTest : public EventFormsTest
{
protected:
    std::unique_ptr<EditEventForm> editForm(const QUuid &id)
    {
        return std::make_unique<EditEventForm>(store, storedEvent(id), QStringLiteral("Orvo Demo Studio"), false,
                                               QDateTime::currentDateTime());
    }
    QJsonObject lastUpdate() const
    {
        const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_console_update_event"));
        return calls.isEmpty() ? QJsonObject() : calls.last();
    }
};

// Stored times with and without fractions read alike and are written back
// whole, in UTC, with the same wall clock in the event's zone.
TEST_F(EditEventFormTest, ReadsStoredTimesWithAndWithoutFractions)
{
    const QUuid id = addEvent(QStringLiteral("Fraction Dinner"), QStringLiteral("dinner"),
                              {{QStringLiteral("starts_at"), QStringLiteral("2031-05-01T18:00:00.123456+00:00")},
                               {QStringLiteral("ends_at"), QStringLiteral("2031-05-01T21:00:00Z")},
                               {QStringLiteral("rsvp_deadline"), QStringLiteral("2031-04-20T10:00:00.5Z")},
                               {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")}});
    auto form = editForm(id);
    EXPECT_FALSE(form->startUnreadable());
    EXPECT_FALSE(form->endUnreadable());
    EXPECT_FALSE(form->deadlineUnreadable());
    EXPECT_TRUE(form->hasEndDate);
    EXPECT_TRUE(form->hasRsvpDeadline);
    EXPECT_EQ(form->composedStart(), QDateTime(QDate(2031, 5, 1), QTime(18, 0), Qt::UTC));
    EXPECT_EQ(form->startsAtTime, QTime(20, 0)) << "the reading on the event's clock";
    const UpdateEventParams params = form->params();
    EXPECT_EQ(params.pStartsAt, QStringLiteral("2031-05-01T18:00:00Z"));
    EXPECT_EQ(params.pEndsAt, QStringLiteral("2031-05-01T21:00:00Z"));
    EXPECT_EQ(params.pRsvpDeadline, QStringLiteral("2031-04-20T10:00:00Z"));
    EXPECT_FALSE(form->needsDateChangeNotice()) << "nothing moved";
}

// A stored time that cannot be read is never taken for now: the form says
// so and the save leaves its key out, until the operator sets one.
TEST_F(EditEventFormTest, LeavesAnUnreadableTimeOutOfTheSave)
{
    const QUuid id = addEvent(QStringLiteral("Odd Times"), QStringLiteral("meeting"),
                              {{QStringLiteral("starts_at"), QStringLiteral("2031-05-01 18:00:00+00")},
                               {QStringLiteral("ends_at"), QStringLiteral("soon")},
                               {QStringLiteral("status"), QStringLiteral("planning")}});
    auto form = editForm(id);
    EXPECT_TRUE(form->startUnreadable());
    EXPECT_TRUE(form->endUnreadable());
    EXPECT_TRUE(form->hasEndDate) << "an end is there, even if unreadable";
    form->title = QStringLiteral("Odd Times, renamed");
    await(form->save(false), kStandInFinishes);
    ASSERT_FALSE(form->errorMessage) << form->errorMessage->toStdString();
    const QJsonObject update = lastUpdate();
    EXPECT_FALSE(update.contains("p_starts_at"));
    EXPECT_FALSE(update.contains("p_ends_at"));
    const QJsonObject *row = standInEvent(QStringLiteral("Odd Times, renamed"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value("starts_at").toString(), QStringLiteral("2031-05-01 18:00:00+00")) << "kept as stored";

    // Set by the operator, the start is sent.
    auto again = editForm(id);
    again->setStartsAt(QDate(2031, 5, 2), QTime(9, 30));
    EXPECT_FALSE(again->startUnreadable());
    EXPECT_TRUE(again->params().pStartsAt);
}

// A zone this machine does not know stays the event's zone.
TEST_F(EditEventFormTest, KeepsAnUnknownTimeZone)
{
    const QUuid id = addEvent(QStringLiteral("Far Away"), QStringLiteral("party"),
                              {{QStringLiteral("timezone"), QStringLiteral("Mars/Olympus_Mons")}});
    auto form = editForm(id);
    EXPECT_EQ(form->timezone, QStringLiteral("Mars/Olympus_Mons"));
    EXPECT_EQ(form->params().pTimezone, QStringLiteral("Mars/Olympus_Mons"));
    EXPECT_EQ(form->params().pStartsAt, QStringLiteral("2031-05-01T18:00:00Z")) << "the start round-trips";
    // The pickers show this computer's time, and the line says so.
    const QString line = form->localTimeLine();
    EXPECT_TRUE(line.startsWith(QStringLiteral("This computer does not know the event's zone Mars/Olympus_Mons: "
                                               "the times below are in ")))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" time (") + currentTimeZone().abbreviation(form->composedStart())
                              + QStringLiteral("), this computer's zone.")))
        << line.toStdString();
    // An event without a zone takes the machine's.
    const QUuid none = addEvent(QStringLiteral("No Zone"));
    EXPECT_FALSE(editForm(none)->timezone.isEmpty());
}

// Emptied optional fields are sent as null and cleared; the rest is kept.
TEST_F(EditEventFormTest, ClearsWhatTheOperatorEmptied)
{
    const QUuid id = addEvent(QStringLiteral("Full Event"), QStringLiteral("reception"),
                              {{QStringLiteral("venue_name"), QStringLiteral("Hall")},
                               {QStringLiteral("address"), QStringLiteral("1 Quay")},
                               {QStringLiteral("city"), QStringLiteral("Lyon")},
                               {QStringLiteral("location"), QStringLiteral("Ground floor")},
                               {QStringLiteral("ends_at"), QStringLiteral("2031-05-01T22:00:00Z")},
                               {QStringLiteral("rsvp_deadline"), QStringLiteral("2031-04-25T10:00:00Z")},
                               {QStringLiteral("description_short"), QStringLiteral("Dear guest")},
                               {QStringLiteral("seated_capacity"), 80},
                               {QStringLiteral("companions_enabled"), true},
                               {QStringLiteral("companions_mode"), QStringLiteral("hybrid")},
                               {QStringLiteral("companions_max"), 0}});
    auto form = editForm(id);
    EXPECT_EQ(form->seatedCapacity, QStringLiteral("80"));
    EXPECT_EQ(form->companionsMax, 1) << "a stored 0 opens as 1";
    EXPECT_EQ(form->companionsMaxVip, 2) << "an absent count opens as 2";
    form->venueName.clear();
    form->address.clear();
    form->city.clear();
    form->location.clear();
    form->hasEndDate = false;
    form->hasRsvpDeadline = false;
    form->companionsEnabled = false;
    form->seatedCapacity = QStringLiteral("abc");
    QSignalSpy finished(form.get(), &EditEventForm::finished);

    await(form->save(false), kStandInFinishes);

    ASSERT_EQ(finished.size(), 1) << form->errorMessage.value_or(QString()).toStdString();
    const QJsonObject update = lastUpdate();
    for (const char *key : {"p_venue_name", "p_address", "p_city", "p_location", "p_ends_at", "p_rsvp_deadline"})
        EXPECT_TRUE(update.value(QLatin1String(key)).isNull() && update.contains(QLatin1String(key))) << key;
    for (const char *key : {"p_companions_max", "p_companions_mode", "p_companions_max_vip", "p_enable_vip_alerts",
                            "p_invitation_media_kind", "p_hero_image_path", "p_invitation_media_url"})
        EXPECT_FALSE(update.contains(QLatin1String(key))) << key;
    EXPECT_EQ(update.value("p_seated_capacity").toInt(), 0);
    EXPECT_FALSE(update.value("p_close_rsvp_at_capacity").toBool());
    const EventRow saved = storedEvent(id);
    EXPECT_FALSE(saved.venueName);
    EXPECT_FALSE(saved.address);
    EXPECT_FALSE(saved.city);
    EXPECT_FALSE(saved.location);
    EXPECT_FALSE(saved.endsAt);
    EXPECT_FALSE(saved.rsvpDeadline);
    EXPECT_EQ(saved.descriptionShort, QStringLiteral("Dear guest")) << "what was not emptied stays";
    EXPECT_EQ(saved.companionsMode, QStringLiteral("hybrid")) << "companion values are kept while off";
}

// A field the operator left as it opened is not sent, even where the form
// reads the stored value its own way (a title with blanks around it, no
// capacity, switches never set): another operator's later change to it stays.
TEST_F(EditEventFormTest, SendsOnlyWhatTheOperatorChanged)
{
    const QUuid id = addEvent(QStringLiteral("  Spaced Title  "), QStringLiteral("reception"),
                              {{QStringLiteral("venue_name"), QStringLiteral("Hall")}});
    auto form = editForm(id);
    EXPECT_EQ(form->title, QStringLiteral("  Spaced Title  "));
    // Another operator renames the event after the sheet opened.
    for (QJsonObject &event : events->events) {
        if (QUuid(event.value("id").toString()) == id)
            event.insert(QStringLiteral("title"), QStringLiteral("Their Title"));
    }
    form->venueName = QStringLiteral("Annex");

    await(form->save(false), kStandInFinishes);

    ASSERT_FALSE(form->errorMessage) << form->errorMessage->toStdString();
    const QJsonObject update = lastUpdate();
    EXPECT_EQ(update.value("p_venue_name").toString(), QStringLiteral("Annex"));
    for (const char *key : {"p_title", "p_seated_capacity", "p_close_rsvp_at_capacity", "p_presented_as",
                            "p_hide_hero_overlay", "p_companions_enabled"})
        EXPECT_FALSE(update.contains(QLatin1String(key))) << key;
    EXPECT_EQ(storedEvent(id).title, QStringLiteral("Their Title"));
}

// A live event whose start moves by a minute asks first; "SAVE & EMAIL"
// mails the new date with the start the sheet opened with.
TEST_F(EditEventFormTest, AMovedLiveEventMailsTheNewDate)
{
    const QUuid id = addEvent(QStringLiteral("Live Show"), QStringLiteral("show"),
                              {{QStringLiteral("timezone"), QStringLiteral("Europe/Paris")}});
    addInvitedLegacy(id, 2, QStringLiteral("sent"));
    addInvitedLegacy(id, 1, QStringLiteral("delivered"));
    addInvitedLegacy(id, 1, QStringLiteral("bounced"));
    openAndLoad(id);
    auto form = editForm(id);
    EXPECT_EQ(form->emailableLegacyGuestCount(), 3);
    form->requestSave();
    EXPECT_FALSE(form->showRescheduleConfirm) << "nothing moved: saved directly";
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving; }, kStandInFinishes));

    auto moved = editForm(id);
    moved->setStartsAt(moved->startsAtDate, moved->startsAtTime.addSecs(60));
    EXPECT_TRUE(moved->needsDateChangeNotice());
    moved->requestSave();
    EXPECT_TRUE(moved->showRescheduleConfirm);
    EXPECT_FALSE(moved->newStartText().isEmpty());
    const qsizetype updatesBefore = standIn.callsOf(QStringLiteral("orvo_console_update_event")).size();
    await(moved->save(true), kStandInFinishes);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_console_update_event")).size(), updatesBefore + 1);
    const QList<localbackend::HttpRequest> mails =
        standIn.requestsTo(QStringLiteral("/functions/v1/orvo-send-event-reschedule"));
    ASSERT_EQ(mails.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(mails.first().body).object();
    EXPECT_EQ(body.value("previous_starts_at").toString(), QStringLiteral("2031-05-01T18:00:00Z"));
    EXPECT_EQ(store->newDateMessage, QStringLiteral("New-date email sent to 4 invited guests."));
    EXPECT_FALSE(store->reminderMessage) << "the new date's result is not shown under the reminders' title";

    // Only the zone changed on a live event: the start moved an hour.
    auto zoned = editForm(id);
    zoned->timezone = QStringLiteral("Europe/London");
    EXPECT_TRUE(zoned->needsDateChangeNotice());
    // A planning event never asks.
    const QUuid planning = addEvent(QStringLiteral("Plan"), QStringLiteral("meeting"),
                                    {{QStringLiteral("status"), QStringLiteral("planning")}});
    auto quiet = editForm(planning);
    quiet->setStartsAt(quiet->startsAtDate.addDays(1), quiet->startsAtTime);
    EXPECT_FALSE(quiet->needsDateChangeNotice());
}

// The machine's own daylight-saving gap is no reading of the event's clock:
// 02:30 in Paris on the night New York skips 02:00-03:00 is kept as it is,
// and a save that touched no date moves nothing and asks nobody.
TEST_F(EditEventFormTest, TheMachinesDaylightSavingGapMovesNothing)
{
    MachineZone machine("America/New_York");
    const QUuid id = addEvent(QStringLiteral("Night Gala"), QStringLiteral("reception"),
                              {{QStringLiteral("starts_at"), QStringLiteral("2030-03-10T01:30:00Z")},
                               {QStringLiteral("ends_at"), QStringLiteral("2030-03-10T01:45:00Z")},
                               {QStringLiteral("rsvp_deadline"), QStringLiteral("2030-03-10T01:15:00Z")},
                               {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")}});
    auto form = editForm(id);
    EXPECT_EQ(form->startsAtTime, QTime(2, 30));
    EXPECT_EQ(form->endsAtTime, QTime(2, 45));
    EXPECT_EQ(form->rsvpDeadlineTime, QTime(2, 15));
    EXPECT_FALSE(form->needsDateChangeNotice()) << "nothing moved";
    const UpdateEventParams params = form->params();
    EXPECT_EQ(params.pStartsAt, QStringLiteral("2030-03-10T01:30:00Z"));
    EXPECT_EQ(params.pEndsAt, QStringLiteral("2030-03-10T01:45:00Z"));
    EXPECT_EQ(params.pRsvpDeadline, QStringLiteral("2030-03-10T01:15:00Z"));
    form->title = QStringLiteral("Night Gala, renamed");
    form->requestSave();
    EXPECT_FALSE(form->showRescheduleConfirm) << "no e-mail to the guests is offered";
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving; }, kStandInFinishes));
    EXPECT_FALSE(lastUpdate().contains("p_starts_at")) << "an unchanged start is not sent";
    EXPECT_EQ(lastUpdate().value("p_title").toString(), QStringLiteral("Night Gala, renamed"));
}

// The edit sheet's start, as its date-change notice writes it, with the
// computer in one zone and the event in another: the event's wall clock and
// the offset in force at the stored instant, in the fold either way, at
// midnight and just past the summer-time gap.
TEST_F(EditEventFormTest, ShownTimesReadTheEventsZone)
{
    const auto startOf = [this](const char *startsAt, const char *zone) {
        const QUuid id = addEvent(QStringLiteral("Late Set"), QStringLiteral("show"),
                                  {{QStringLiteral("starts_at"), QString::fromLatin1(startsAt)},
                                   {QStringLiteral("timezone"), QString::fromLatin1(zone)}});
        return [this, id] { return editForm(id)->newStartText(); };
    };
    const char *sheet = shownOn<EditEventSheetView>();
    const ShownTimeRow rows[] = {
        {sheet, "start in the fold's first 01:30", "Europe/London", startOf("2030-11-03T05:30:00Z", "America/New_York"),
         QStringLiteral("Sunday 3 November 2030 at 01:30 EDT")},
        {sheet, "start in the fold's second 01:30", "Europe/London", startOf("2030-11-03T06:30:00Z", "America/New_York"),
         QStringLiteral("Sunday 3 November 2030 at 01:30 EST")},
        {sheet, "start at midnight, zones apart", "America/Los_Angeles", startOf("2030-03-08T23:00:00Z", "Europe/Paris"),
         QStringLiteral("Saturday 9 March 2030 at 00:00 CET")},
        {sheet, "start just past the summer-time gap", "Asia/Tokyo", startOf("2030-03-10T07:30:00Z", "America/New_York"),
         QStringLiteral("Sunday 10 March 2030 at 03:30 EDT")},
    };
    for (const ShownTimeRow &row : rows)
        runShownTimeRow(row);
}

// A live event stored at the second 01:30 of New York's autumn night (EST)
// keeps its instant while its start is not edited: renaming it asks nobody
// about a new date and sends no start; the notice, once the start moves,
// names the zone's offset at the new instant.
TEST_F(EditEventFormTest, AStartInTheFoldKeepsItsStoredOffset)
{
    MachineZone machine("Europe/London");
    const QUuid id = addEvent(QStringLiteral("Late Set"), QStringLiteral("show"),
                              {{QStringLiteral("starts_at"), QStringLiteral("2030-11-03T06:30:00Z")},
                               {QStringLiteral("ends_at"), QStringLiteral("2030-11-03T06:45:00Z")},
                               {QStringLiteral("rsvp_deadline"), QStringLiteral("2030-11-03T06:15:00Z")},
                               {QStringLiteral("timezone"), QStringLiteral("America/New_York")}});
    auto form = editForm(id);
    EXPECT_EQ(form->startsAtTime, QTime(1, 30));
    EXPECT_FALSE(form->needsDateChangeNotice()) << "nothing moved";
    const UpdateEventParams params = form->params();
    EXPECT_EQ(params.pStartsAt, QStringLiteral("2030-11-03T06:30:00Z"));
    EXPECT_EQ(params.pEndsAt, QStringLiteral("2030-11-03T06:45:00Z"));
    EXPECT_EQ(params.pRsvpDeadline, QStringLiteral("2030-11-03T06:15:00Z"));
    EXPECT_TRUE(form->newStartText().endsWith(QStringLiteral("EST"))) << form->newStartText().toStdString();
    form->title = QStringLiteral("Late Set, renamed");
    form->requestSave();
    EXPECT_FALSE(form->showRescheduleConfirm) << "no e-mail to the guests is offered";
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving; }, kStandInFinishes));
    EXPECT_FALSE(lastUpdate().contains("p_starts_at")) << "an unchanged start is not sent";

    auto moved = editForm(id);
    moved->setStartsAt(moved->startsAtDate, QTime(1, 45));
    EXPECT_TRUE(moved->needsDateChangeNotice());
}

// A refused update keeps the sheet open with the operator's input.
TEST_F(EditEventFormTest, AFailedUpdateKeepsTheInput)
{
    const QUuid id = addEvent(QStringLiteral("Stubborn"));
    auto form = editForm(id);
    form->title = QStringLiteral("Renamed");
    standIn.fail(QStringLiteral("orvo_console_update_event"), QStringLiteral("42501"), QStringLiteral("No rights"));
    QSignalSpy finished(form.get(), &EditEventForm::finished);
    await(form->save(false), kStandInFinishes);
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(form->isSaving);
    ASSERT_TRUE(form->errorMessage);
    EXPECT_EQ(form->title, QStringLiteral("Renamed"));
    EXPECT_TRUE(form->canSave());
}

// The save's refusal lands once the operator opened another event: the
// sheet says it, the other event shows nothing of it; with the edited event
// shown again, its detail says it too.
TEST_F(EditEventFormTest, ARefusedSaveLandingOnceAnotherEventIsOpenIsToldOnTheSheet)
{
    const QString refusal = QString::fromLatin1(backend_failure_text::kAccessDenied);
    for (const bool backFirst : {false, true}) {
        SCOPED_TRACE(backFirst ? "the edited event opened again before the answer" : "another event open");
        const QUuid edited = addEvent(QStringLiteral("Stubborn"));
        const QUuid other = addEvent(QStringLiteral("Opened Meanwhile"));
        openAndLoad(edited);
        auto form = editForm(edited);
        form->title = QStringLiteral("Renamed");
        standIn.fail(QStringLiteral("orvo_console_update_event"), QStringLiteral("42501"), QStringLiteral("No rights"));
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_update_event")),
                         localbackend::Fault::holdAnswer().times(1));
        RunningTask running(form->save(false));
        ASSERT_TRUE(standIn.waitForSuspended()) << "the refusal is held";
        openAndLoad(other);
        if (backFirst)
            openAndLoad(edited);
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        standIn.clearFaults();
        ASSERT_TRUE(form->errorMessage) << "the sheet tells the refusal";
        EXPECT_EQ(*form->errorMessage, refusal);
        if (backFirst)
            EXPECT_EQ(store->errorMessage, refusal) << "the edited event's detail tells it";
        else
            EXPECT_FALSE(store->errorMessage) << store->errorMessage->toStdString();
    }
}

} // namespace
} // namespace orvo::test
