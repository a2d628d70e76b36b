#include "events/forms/EventFormsTestSupport.h"

#include "backend/BackendFailureText.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "workspace/WriteOutcome.h"

#include <QSignalSpy>

#include <algorithm>

namespace orvo::test {
namespace {

using CreateEventFormTest = EventFormsTest;

// Every option of the form reaches the procedure as the operator set it,
// the new event is selected and the form asks to close.
TEST_F(CreateEventFormTest, CreatesAnEventWithEveryOption)
{
    auto form = createForm();
    QSignalSpy finished(form.get(), &CreateEventForm::finished);
    form->title = QStringLiteral("  Spring Dinner\n");
    form->eventType = QStringLiteral("dinner");
    form->setStartsAtDate(QDate(2031, 6, 2));
    form->startsAtTime = QTime(19, 0);
    form->venueName = QStringLiteral("Salle Pleyel");
    form->address = QStringLiteral("252 Rue du Faubourg Saint-Honoré");
    form->city = QStringLiteral("Paris");
    form->hasEndDate = true;
    form->endsAtDate = QDate(2031, 6, 2);
    form->endsAtTime = QTime(23, 30);
    form->descriptionShort = QStringLiteral("Dear {{name}}, join us.");
    form->aboutThisEvent = QStringLiteral("A long table.");
    form->aboutThisEventEnabled = true;
    form->guestGround = QStringLiteral("light");
    form->setPresentedAs(QStringLiteral("  Maison Ardent  "));
    form->seatedCapacity = QStringLiteral("120");
    form->closeRsvpAtCapacity = true;
    form->setHasRsvpDeadline(true);
    form->rsvpDeadlineDate = QDate(2031, 5, 30);
    form->rsvpDeadlineTime = QTime(18, 0);
    form->reminderMode = QStringLiteral("t_minus_24h");
    form->collectDietary = true;
    form->collectSeating = true;
    form->hideHeroOverlay = true;
    form->companionsEnabled = true;
    form->companionsMode = QStringLiteral("hybrid");
    form->companionsMax = 2;
    form->companionsMaxVip = 4;

    await(form->create(), kStandInFinishes);

    ASSERT_TRUE(form->createdEventId()) << form->errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(form->isSaving);
    EXPECT_EQ(store->selectedEventId, form->createdEventId());
    const QJsonObject call = onlyCreateCall();
    EXPECT_EQ(call.value("p_title").toString(), QStringLiteral("Spring Dinner")) << "line breaks are trimmed too";
    EXPECT_EQ(call.value("p_starts_at").toString(), QStringLiteral("2031-06-02T17:00:00Z"));
    EXPECT_EQ(call.value("p_ends_at").toString(), QStringLiteral("2031-06-02T21:30:00Z"));
    EXPECT_EQ(call.value("p_rsvp_deadline").toString(), QStringLiteral("2031-05-30T16:00:00Z"));
    EXPECT_EQ(call.value("p_timezone").toString(), QStringLiteral("Europe/Paris"));
    EXPECT_EQ(call.value("p_event_type").toString(), QStringLiteral("dinner"));
    EXPECT_EQ(call.value("p_status").toString(), QStringLiteral("planning"));
    EXPECT_EQ(call.value("p_venue_name").toString(), QStringLiteral("Salle Pleyel"));
    EXPECT_EQ(call.value("p_city").toString(), QStringLiteral("Paris"));
    EXPECT_EQ(call.value("p_description_short").toString(), QStringLiteral("Dear {{name}}, join us."));
    EXPECT_TRUE(call.value("p_about_this_event_enabled").toBool());
    EXPECT_EQ(call.value("p_guest_ground").toString(), QStringLiteral("light"));
    EXPECT_EQ(call.value("p_presented_as").toString(), QStringLiteral("Maison Ardent"));
    EXPECT_EQ(call.value("p_seated_capacity").toInt(), 120);
    EXPECT_TRUE(call.value("p_close_rsvp_at_capacity").toBool());
    EXPECT_EQ(call.value("p_reminder_mode").toString(), QStringLiteral("t_minus_24h"));
    EXPECT_TRUE(call.value("p_collect_dietary_requirements").toBool());
    EXPECT_TRUE(call.value("p_collect_seating_preferences").toBool());
    EXPECT_TRUE(call.value("p_hide_hero_overlay").toBool());
    EXPECT_FALSE(call.value("p_enable_vip_alerts").toBool());
    EXPECT_TRUE(call.value("p_companions_enabled").toBool());
    EXPECT_EQ(call.value("p_companions_mode").toString(), QStringLiteral("hybrid"));
    EXPECT_EQ(call.value("p_companions_max").toInt(), 2);
    EXPECT_EQ(call.value("p_companions_max_vip").toInt(), 4);
    EXPECT_EQ(call.value("p_invitation_media_kind").toString(), QStringLiteral("image"));
    EXPECT_FALSE(call.contains("p_location"));
    EXPECT_FALSE(call.contains("p_invitation_media_path"));
    ASSERT_NE(standInEvent(QStringLiteral("Spring Dinner")), nullptr);
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(store->events.begin(), store->events.end(),
                           [&](const EventRow &e) { return e.id == *form->createdEventId(); });
    }, kStandInFinishes)) << "the list shows the new event";
}

// A create leaves out what the operator did not fill; companions switched
// off send their neutral values; a deadline switched on sends the day shown.
TEST_F(CreateEventFormTest, LeavesOptionalKeysOutAndSendsTheDeadlineDayShown)
{
    auto form = createForm();
    form->title = QStringLiteral("Quiet Meeting");
    form->setStartsAtDate(form->today().addDays(10));
    form->companionsMode = QStringLiteral("vip_only");
    form->companionsMax = 4;
    form->companionsMaxVip = 5;
    form->seatedCapacity = QStringLiteral(" 12");
    form->closeRsvpAtCapacity = true;
    form->hasEndDate = false;
    form->endsAtTime = QTime(1, 0); // ignored while the end is off
    form->setHasRsvpDeadline(true);
    ASSERT_EQ(form->rsvpDeadlineDate, form->today()) << "the picker shows today";

    await(form->create(), kStandInFinishes);

    ASSERT_TRUE(form->createdEventId()) << form->errorMessage.value_or(QString()).toStdString();
    const QJsonObject call = onlyCreateCall();
    for (const char *key : {"p_venue_name", "p_address", "p_city", "p_ends_at", "p_description_short",
                            "p_about_this_event", "p_hero_image_path", "p_invitation_media_path", "p_location",
                            "p_invitation_media_url"})
        EXPECT_FALSE(call.contains(QLatin1String(key))) << key;
    EXPECT_FALSE(call.value("p_companions_enabled").toBool());
    EXPECT_EQ(call.value("p_companions_mode").toString(), QStringLiteral("global"));
    EXPECT_EQ(call.value("p_companions_max").toInt(), 0);
    EXPECT_EQ(call.value("p_companions_max_vip").toInt(), 0);
    EXPECT_EQ(call.value("p_seated_capacity").toInt(), 0);
    EXPECT_FALSE(call.value("p_close_rsvp_at_capacity").toBool());
    EXPECT_TRUE(call.value("p_personal_note_enabled").toBool());
    EXPECT_EQ(call.value("p_presented_as").toString(), QString());
    const QDateTime deadline = *event_form::composeInstant(form->today(), QTime(18, 0), QStringLiteral("Europe/Paris"));
    EXPECT_EQ(call.value("p_rsvp_deadline").toString(), event_form::isoText(deadline));
}

// The form's own checks refuse before anything is sent, keeping the input.
TEST_F(CreateEventFormTest, RefusesWhatTheFormChecksWithoutSending)
{
    struct Case
    {
        const char *name;
        std::function<void(CreateEventForm &)> fill;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {"blank title", [](CreateEventForm &f) { f.title = QStringLiteral(" \t\n"); }, std::nullopt},
        {"about over the limit",
         [](CreateEventForm &f) {
             f.title = QStringLiteral("Talk");
             f.aboutThisEvent = QString(4001, QLatin1Char('a'));
         },
         QString::fromLatin1(CreateEventForm::kAboutTooLongText)},
        {"end equal to start",
         [](CreateEventForm &f) {
             f.title = QStringLiteral("Talk");
             f.hasEndDate = true;
             f.endsAtDate = f.startsAtDate;
             f.endsAtTime = f.startsAtTime;
         },
         QString::fromLatin1(CreateEventForm::kEndBeforeStartText)},
        {"end time before the start on the start day",
         [](CreateEventForm &f) {
             f.title = QStringLiteral("Talk");
             f.hasEndDate = true;
             f.endsAtDate = f.startsAtDate;
             f.endsAtTime = QTime(18, 0);
         },
         QString::fromLatin1(CreateEventForm::kEndBeforeStartText)},
    };
    for (const Case &c : cases) {
        auto form = createForm();
        c.fill(*form);
        await(form->create(), kStandInFinishes);
        EXPECT_EQ(form->errorMessage, c.message) << c.name;
        EXPECT_FALSE(form->isSaving) << c.name;
        EXPECT_FALSE(form->createdEventId()) << c.name;
    }
    EXPECT_TRUE(standIn.rpcRequests(QStringLiteral("orvo_console_create_event")).isEmpty());
    // An about text of exactly 4,000 characters passes, and one minute after the start does too.
    auto form = createForm();
    form->title = QStringLiteral("Talk");
    form->aboutThisEvent = QString(4000, QLatin1Char('a'));
    form->hasEndDate = true;
    form->endsAtDate = form->startsAtDate;
    form->endsAtTime = QTime(19, 1);
    await(form->create(), kStandInFinishes);
    EXPECT_TRUE(form->createdEventId()) << form->errorMessage.value_or(QString()).toStdString();
}

// Date-hold mode: the picture is stored first, the event is created, then
// its save-the-date is switched on and given the picture.
TEST_F(CreateEventFormTest, CreatesADateHoldWithItsPicture)
{
    auto form = createForm();
    form->title = QStringLiteral("Autumn Show");
    form->saveTheDateMode = true;
    form->chooseDateHoldHero(QByteArray(CreateEventForm::kDateHoldImageLimit + 1, 'x'), QStringLiteral("big.jpg"));
    EXPECT_EQ(form->errorMessage, QString::fromLatin1(CreateEventForm::kDateHoldTooLargeText));
    EXPECT_FALSE(form->stdHeroData);
    const QByteArray png = pngBytes();
    form->chooseDateHoldHero(png, QStringLiteral("Hero.PNG"));
    EXPECT_FALSE(form->errorMessage) << "a good choice clears the refusal";
    EXPECT_EQ(form->stdHeroExtension, QStringLiteral("png"));
    EXPECT_FALSE(form->stdHeroImage.isNull());
    EXPECT_EQ(form->stdHeroToken, event_form::heroToken(png));
    EXPECT_EQ(form->previewDraft().kind, InvitationMailDraft::Kind::std);
    ASSERT_TRUE(form->previewLocalHero());
    EXPECT_EQ(form->previewLocalHero()->mime, QStringLiteral("image/png"));

    await(form->create(), kStandInFinishes);

    ASSERT_TRUE(form->createdEventId()) << form->errorMessage.value_or(QString()).toStdString();
    const QList<QJsonObject> enabled = standIn.callsOf(QStringLiteral("orvo_tovel_set_event_std_enabled"));
    ASSERT_EQ(enabled.size(), 1);
    EXPECT_TRUE(enabled.first().value("p_enabled").toBool());
    const QList<QJsonObject> heroes = standIn.callsOf(QStringLiteral("orvo_tovel_set_event_std_hero"));
    ASSERT_EQ(heroes.size(), 1);
    const QString path = heroes.first().value("p_path").toString();
    EXPECT_TRUE(path.startsWith(QStringLiteral("tenants/") + uuidText(localbackend::demo::tenantId()).toLower()))
        << path.toStdString();
    EXPECT_FALSE(standIn.requestsUnder(QStringLiteral("/storage/v1/object/orvo-event-invitation-media/")).isEmpty());
    EXPECT_FALSE(onlyCreateCall().contains("p_hero_image_path")) << "the create itself is the normal one";
}

// The form opened over one event while the operator opens another under it:
// a refusal of the picture's upload, or of its record on the event made,
// is the form's to say, never a line over the event now shown.
TEST_F(CreateEventFormTest, ARefusedPictureStepSaysNothingOverAnotherEventOpenedMeanwhile)
{
    struct Row
    {
        const char *name;
        // Makes the step refuse; true when its answer is held until released.
        std::function<bool()> arm;
        bool made;
    };
    const std::vector<Row> rows = {
        // Nothing answers before the event loop runs, so the other event
        // opened right after the press is opened while the upload is out.
        {"the date hold's picture upload",
         [this] {
             standIn.addFault(localbackend::RequestMatch::prefix(
                                  QStringLiteral("/storage/v1/object/orvo-event-invitation-media/"), QStringLiteral("POST")),
                              localbackend::Fault::status(403, R"({"statusCode":"403","error":"Unauthorized",)"
                                                               R"("message":"new row violates row-level security policy"})")
                                  .times(1));
             return false;
         },
         false},
        {"the date hold's picture recorded on the event made",
         [this] {
             standIn.fail(QStringLiteral("orvo_tovel_set_event_std_hero"), QStringLiteral("42501"),
                          QStringLiteral("permission denied"));
             standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_set_event_std_hero")),
                              localbackend::Fault::holdAnswer().times(1));
             return true;
         },
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QUuid under = addEvent(QStringLiteral("Under The Sheet"));
        const QUuid other = addEvent(QStringLiteral("Opened Meanwhile"));
        openAndLoad(under);
        auto form = createForm();
        form->title = QStringLiteral("Winter Hold");
        form->saveTheDateMode = true;
        form->chooseDateHoldHero(pngBytes(), QStringLiteral("hold.png"));
        const bool held = row.arm();
        RunningTask running(form->create());
        if (held)
            ASSERT_TRUE(standIn.waitForSuspended()) << "the refused answer is held";
        openAndLoad(other);
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        standIn.clearFaults();
        EXPECT_EQ(store->shownEventId(), other);
        EXPECT_FALSE(store->errorMessage) << store->errorMessage->toStdString();
        EXPECT_EQ(form->createdEventId().has_value(), row.made);
        if (!row.made)
            EXPECT_TRUE(form->errorMessage) << "the form says the upload failed";
    }
}

// The event is made, then its date hold's switch or picture is refused: the
// form closes as created, and the new event it opens says what was refused
// (opening it must not clear the refusal away).
TEST_F(CreateEventFormTest, AFollowUpRefusedAfterTheCreateIsToldOnTheNewEvent)
{
    const std::vector<const char *> steps = {"orvo_tovel_set_event_std_enabled", "orvo_tovel_set_event_std_hero"};
    for (const char *step : steps) {
        SCOPED_TRACE(step);
        auto form = createForm();
        form->title = QStringLiteral("Winter Hold");
        form->saveTheDateMode = true;
        form->chooseDateHoldHero(pngBytes(), QStringLiteral("hold.png"));
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(step)),
                         localbackend::Fault::status(403, R"({"code":"42501","message":"permission denied",)"
                                                          R"("details":null,"hint":null})")
                             .times(1));

        await(form->create(), kStandInFinishes);
        standIn.clearFaults();

        ASSERT_TRUE(form->createdEventId()) << "the event itself was made";
        EXPECT_EQ(store->shownEventId(), form->createdEventId());
        ASSERT_TRUE(store->stdError) << "the refusal is told on the event made";
        EXPECT_FALSE(store->stdError->isEmpty());
    }
}

// A refusal whose answer lands once the operator opened another event: it
// is told on the form that pressed it (which then stays open, since the
// event it made is not the one shown), never over the other event.
TEST_F(CreateEventFormTest, ARefusalLandingOnceAnotherEventIsOpenIsToldOnTheForm)
{
    struct Row
    {
        const char *name;
        const char *procedure;
        // Presses the create: through the form, or the store's own.
        bool throughForm;
        bool made;
    };
    // A procedure made to fail stays failing: the create's refusals come last.
    const std::vector<Row> rows = {
        {"the date hold's switch refused after the create", "orvo_tovel_set_event_std_enabled", true, true},
        {"the form's create refused", "orvo_console_create_event", true, false},
        {"the store's own create refused", "orvo_console_create_event", false, false},
    };
    const QString refusal = QString::fromLatin1(backend_failure_text::kAccessDenied);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QUuid under = addEvent(QStringLiteral("Under The Sheet"));
        const QUuid other = addEvent(QStringLiteral("Opened Meanwhile"));
        openAndLoad(under);
        auto form = createForm();
        QSignalSpy finished(form.get(), &CreateEventForm::finished);
        form->title = QStringLiteral("Winter Hold");
        form->saveTheDateMode = true;
        standIn.fail(QString::fromLatin1(row.procedure), QStringLiteral("42501"), QStringLiteral("permission denied"));
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(row.procedure)), localbackend::Fault::holdAnswer().times(1));
        std::unique_ptr<RunningTask> running;
        if (row.throughForm) {
            running = std::make_unique<RunningTask>(form->create());
        } else {
            running = std::make_unique<RunningTask>(withoutAnswer(store->createEvent(form->params())));
        }
        ASSERT_TRUE(standIn.waitForSuspended()) << "the refusal is held";
        openAndLoad(other);
        standIn.releaseSuspended();
        ASSERT_TRUE(running->finish());
        standIn.clearFaults();
        EXPECT_EQ(store->shownEventId(), other);
        EXPECT_FALSE(store->errorMessage) << store->errorMessage->toStdString();
        EXPECT_FALSE(store->stdError) << store->stdError->toStdString();
        if (!row.throughForm)
            continue;
        EXPECT_EQ(form->createdEventId().has_value(), row.made);
        EXPECT_TRUE(form->errorMessage && form->errorMessage->contains(refusal))
            << "the form tells the refusal: " << form->errorMessage.value_or(QStringLiteral("(nothing)")).toStdString();
        EXPECT_EQ(finished.size(), 0) << "the form stays open to tell it";
    }
}

// The create's answer never came but the event was made: the form finds it
// in the list instead of offering a second create, and asks whether it is
// the operator's (nothing else tells it from a colleague's equal one).
TEST_F(CreateEventFormTest, AnUnclearCreateFindsTheEventItMade)
{
    auto form = createForm();
    form->title = QStringLiteral("Gallery Night");
    form->setStartsAtDate(QDate(2031, 9, 12));
    // The server commits, then the connection drops before the answer (each
    // time: the network stack may send the request again on a new connection).
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_create_event")),
                     localbackend::Fault::drop().persistent());
    // Another operator's event of the same title and start is no receipt;
    // the one made holds every value the create sent.
    const QUuid colleagues = addEvent(QStringLiteral("Gallery Night"), QStringLiteral("reception"),
                                      {{QStringLiteral("starts_at"), QStringLiteral("2031-09-12T17:00:00Z")},
                                       {QStringLiteral("venue_name"), QStringLiteral("Elsewhere")},
                                       {QStringLiteral("status"), QStringLiteral("planning")}});
    QJsonObject sent;
    const QJsonObject params = form->params().toJson();
    for (auto it = params.begin(); it != params.end(); ++it)
        sent.insert(it.key().mid(2), it.value());
    const QUuid made = addEvent(QStringLiteral("Gallery Night"), QStringLiteral("reception"), sent);

    await(form->create(), kStandInFinishes);
    // The lost answer holds the console's calls until the session is back;
    // then the pending check runs by itself.
    EXPECT_TRUE(form->awaitsOutcomeCheck());
    EXPECT_FALSE(form->createdEventId());
    await(appState().activate(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return form->offersFoundChoice(); }, kStandInFinishes))
        << form->errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(form->errorMessage, QString::fromUtf8(WriteOutcome::kUnclearFoundText));
    EXPECT_FALSE(form->createdEventId()) << "an equal event is no receipt before the operator says so";
    await(form->keepFound(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return form->createdEventId().has_value(); }, kStandInFinishes))
        << form->errorMessage.value_or(QString()).toStdString();

    EXPECT_EQ(form->createdEventId(), made);
    EXPECT_NE(form->createdEventId(), colleagues);
    EXPECT_FALSE(form->awaitsOutcomeCheck());
    EXPECT_EQ(store->selectedEventId, made);
    const qsizetype pressed = standIn.rpcRequests(QStringLiteral("orvo_console_create_event")).size();
    await(form->create(), kStandInFinishes);
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_console_create_event")).size(), pressed)
        << "found: nothing is sent again";
    EXPECT_EQ(std::count_if(events->events.begin(), events->events.end(),
                            [](const QJsonObject &e) { return e.value("title").toString() == QStringLiteral("Gallery Night"); }),
              2)
        << "the colleague's and the one made";
}

// The check finds the event the first press made, but the operator typed
// on while it was unknown: what they typed since was never sent, so the form
// stays open with it and says so; untouched, it closes as created.
TEST_F(CreateEventFormTest, AnUnclearCreateFoundKeepsWhatWasTypedSince)
{
    const struct
    {
        const char *name;
        bool typeSince;
    } cases[] = {{"nothing typed since", false}, {"a venue typed since", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = createForm();
        QSignalSpy finished(form.get(), &CreateEventForm::finished);
        form->title = QString::fromLatin1(c.typeSince ? "Press Preview" : "Print Launch");
        form->setStartsAtDate(QDate(2031, 10, 3));
        const quint64 drop = standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_create_event")),
                                              localbackend::Fault::drop().persistent());
        QJsonObject sent;
        const QJsonObject params = form->params().toJson();
        for (auto it = params.begin(); it != params.end(); ++it)
            sent.insert(it.key().mid(2), it.value());
        const QUuid made = addEvent(form->title, QStringLiteral("reception"), sent);

        await(form->create(), kStandInFinishes);
        ASSERT_TRUE(form->awaitsOutcomeCheck());
        if (c.typeSince)
            form->venueName = QStringLiteral("Hall B");
        standIn.removeFault(drop);
        await(appState().activate(), kStandInFinishes);
        ASSERT_TRUE(waitUntil([&] { return form->offersFoundChoice(); }, kStandInFinishes))
            << form->errorMessage.value_or(QString()).toStdString();
        await(form->keepFound(), kStandInFinishes);
        ASSERT_TRUE(waitUntil([&] { return form->createdEventId().has_value() && !form->isSaving; }, kStandInFinishes))
            << form->errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(form->createdEventId(), made);
        if (!c.typeSince) {
            EXPECT_EQ(finished.count(), 1);
            EXPECT_FALSE(form->errorMessage);
            continue;
        }
        EXPECT_EQ(finished.count(), 0) << "the venue typed since was never sent";
        EXPECT_EQ(form->venueName, QStringLiteral("Hall B"));
        EXPECT_EQ(form->errorMessage, QString::fromLatin1(CreateEventForm::kCreatedChangesUnsavedText));
        const qsizetype pressed = standIn.rpcRequests(QStringLiteral("orvo_console_create_event")).size();
        await(form->create(), kStandInFinishes);
        EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_console_create_event")).size(), pressed)
            << "the event exists: no second create";
        EXPECT_EQ(form->venueName, QStringLiteral("Hall B"));
    }
}

// Nothing was made: after a clean read of the list the form says so and a
// new create is allowed; a read that fails keeps the create locked.
TEST_F(CreateEventFormTest, AnUnclearCreateAllowsAResendOnlyAfterACleanCheck)
{
    auto form = createForm();
    form->title = QStringLiteral("Studio Visit");
    const quint64 dropCreate = standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_create_event")),
                                                localbackend::Fault::drop().persistent());
    const quint64 dropList = standIn.addFault(
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"), QStringLiteral("GET")),
        localbackend::Fault::drop().persistent());

    await(form->create(), kStandInFinishes);
    EXPECT_TRUE(form->awaitsOutcomeCheck());
    EXPECT_EQ(form->errorMessage, QString::fromLatin1(CreateEventForm::kCheckFailedText));
    EXPECT_TRUE(form->canCreate()) << "the button checks again";
    standIn.removeFault(dropList);
    standIn.removeFault(dropCreate);

    const qsizetype pressed = standIn.rpcRequests(QStringLiteral("orvo_console_create_event")).size();
    await(appState().activate(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return !form->awaitsOutcomeCheck() && !form->isSaving; }, kStandInFinishes));
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_console_create_event")).size(), pressed) << "a check, not a create";
    EXPECT_FALSE(form->awaitsOutcomeCheck());
    EXPECT_EQ(form->errorMessage, QString::fromLatin1(CreateEventForm::kNotCreatedText));

    await(form->create(), kStandInFinishes);
    ASSERT_TRUE(form->createdEventId()) << form->errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(std::count_if(events->events.begin(), events->events.end(),
                            [](const QJsonObject &e) { return e.value("title").toString() == QStringLiteral("Studio Visit"); }),
              1);
}

// A refused create is no unclear one: the store's text shows and the form
// stays as it was.
TEST_F(CreateEventFormTest, ARefusedCreateShowsTheServersText)
{
    standIn.fail(QStringLiteral("orvo_console_create_event"), QStringLiteral("42501"), QStringLiteral("Not allowed here"));
    auto form = createForm();
    form->title = QStringLiteral("Refused");
    await(form->create(), kStandInFinishes);
    EXPECT_FALSE(form->awaitsOutcomeCheck());
    EXPECT_FALSE(form->isSaving);
    ASSERT_TRUE(form->errorMessage);
    EXPECT_FALSE(form->errorMessage->isEmpty());
    EXPECT_EQ(form->title, QStringLiteral("Refused"));
}

// Start date changes pull the end day and a picked deadline along.
TEST_F(CreateEventFormTest, MovingTheStartPullsEndAndDeadline)
{
    auto form = createForm();
    const QDate start = form->startsAtDate;
    form->endsAtDate = start.addDays(2);
    form->setStartsAtDate(start.addDays(5));
    EXPECT_EQ(form->endsAtDate, start.addDays(5));
    form->setStartsAtDate(start.addDays(1));
    EXPECT_EQ(form->endsAtDate, start.addDays(5)) << "moving earlier leaves the end alone";
    form->rsvpDeadlineDate = start.addDays(1);
    form->setStartsAtDate(start);
    EXPECT_EQ(form->rsvpDeadlineDate, start);
    form->setHasRsvpDeadline(false);
    EXPECT_EQ(form->rsvpDeadlineDate, start) << "switching off keeps the day";
}

} // namespace
} // namespace orvo::test
