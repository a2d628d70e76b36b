// The Outcomes store against the stand-in over TLS: the event list and its
// search, one event at a time, the summary, evidence, the client report,
// capture jobs and runs, the review queue and the seed test.
#include "OutcomesFixture.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/storage/StorageService.h"
#include "backend/TovelSessionGate.h"
#include "backend/TovelSessionPausedError.h"
#include "workspace/WriteOutcome.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

namespace orvo::test {
namespace {

// A task the test lets run while it does other things.
std::shared_ptr<detail::AwaitState<bool>> started(QCoro::Task<bool> task)
{
    auto state = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(std::move(task), state);
    return state;
}

std::shared_ptr<detail::AwaitState<void>> started(QCoro::Task<void> task)
{
    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(std::move(task), state);
    return state;
}

template <typename State>
bool finishes(const State &state)
{
    return waitUntil([state] { return state->done; }, kStandInFinishes);
}

using OutcomesStateTest = OutcomesTest;

TEST_F(OutcomesStateTest, SearchNarrowsUnarchivedEventsByTitleCityOrVenue)
{
    EventRow a;
    a.id = QUuid::createUuid();
    a.title = QStringLiteral("Spring Dinner");
    a.city = QStringLiteral("Paris");
    EventRow b = a;
    b.id = QUuid::createUuid();
    b.title = QStringLiteral("Launch");
    b.city.reset();
    b.venueName = QStringLiteral("Glasshouse");
    EventRow archived = a;
    archived.id = QUuid::createUuid();
    archived.archivedAt = QStringLiteral("2026-01-01T00:00:00Z");
    events->events.clear();
    int day = 3;
    for (const EventRow &event : {a, b, archived}) {
        QJsonObject row = event.toJson();
        row.insert(QStringLiteral("tenant_id"), lower(localbackend::demo::tenantId()));
        row.insert(QStringLiteral("starts_at"), QStringLiteral("2026-01-0%1T10:00:00Z").arg(day--));
        events->events.append(row);
    }
    events->publishEvents();
    await(store->loadEvents(), kStandInFinishes);
    const auto titles = [this](const QString &query) {
        store->setSearchQuery(query);
        QStringList shown;
        for (const EventRow &event : store->filteredEvents())
            shown.append(event.title);
        return shown;
    };
    EXPECT_EQ(titles(QString()), (QStringList{"Spring Dinner", "Launch"})) << "archived never shows";
    EXPECT_EQ(titles(QStringLiteral("PARIS")), QStringList{"Spring Dinner"});
    EXPECT_EQ(titles(QStringLiteral("glass")), QStringList{"Launch"});
    EXPECT_EQ(titles(QStringLiteral(" ")), QStringList{"Spring Dinner"}) << "a space is a query, not trimmed";
    EXPECT_EQ(titles(QStringLiteral("nowhere")), QStringList());
}

TEST_F(OutcomesStateTest, EventListPagesPastTheAnswerCapAndKeepsItsErrorForRetry)
{
    const QJsonObject first = events->events.first();
    for (int i = 0; i < 1100; ++i) {
        QJsonObject row = first;
        row.insert(QStringLiteral("id"), localbackend::procedure_kit::newId());
        events->events.append(row);
    }
    events->publishEvents();
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"), QStringLiteral("GET")),
                     localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})"));
    await(store->loadEvents(), kStandInFinishes);
    EXPECT_TRUE(store->eventsLoadFailed());
    EXPECT_FALSE(store->hasLoaded()) << "only a success counts as loaded";
    EXPECT_TRUE(store->events().isEmpty());

    standIn.clearFaults();
    // The failed read sent the session to recovering; Retry once it is back.
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);
    await(store->enterEventOutcomes(), kStandInFinishes);
    EXPECT_FALSE(store->eventsLoadFailed());
    EXPECT_TRUE(store->hasLoaded());
    EXPECT_EQ(store->events().size(), events->events.size());
}

TEST_F(OutcomesStateTest, SummaryCountsGuestsByKindAnswerAndCheckIn)
{
    const auto guest = [](const char *kind, const char *rsvp, bool checkedIn, bool vip) {
        EventGuest g;
        g.outId = QUuid::createUuid();
        if (kind)
            g.outGuestKind = QString::fromLatin1(kind);
        if (rsvp)
            g.outRsvpStatus = QString::fromLatin1(rsvp);
        if (checkedIn)
            g.outCheckedInAt = QStringLiteral("2026-01-01T20:00:00Z");
        g.outTenantIsVip = vip;
        return g;
    };
    const auto legacy = [](const char *rsvp, bool checkedIn, bool vip) {
        LegacyEventGuest g;
        g.id = QUuid::createUuid();
        if (rsvp)
            g.rsvpStatus = QString::fromLatin1(rsvp);
        g.isCheckedIn = checkedIn;
        g.isVip = vip;
        return g;
    };
    const auto invitation = [](const char *status) {
        LegacyEventInvitation i;
        if (status)
            i.deliveryStatus = QString::fromLatin1(status);
        return i;
    };
    const EventOutcomeSummary s = OutcomesState::countSummary(
        EventRow{},
        {guest("member", "Accepted", true, true), guest(nullptr, "declined", false, false),
         guest("companion", "accepted", true, true), guest("legacy", "accepted", true, true),
         guest("member", "maybe", false, false)},
        {legacy("ACCEPTED", true, false), legacy(nullptr, false, true)},
        {invitation("sent"), invitation("delivered"), invitation("Sent"), invitation(nullptr)}, QDateTime());
    EXPECT_EQ(s.orvoInvited, 3) << "companions and legacy-kind rows are not member guests";
    EXPECT_EQ(s.legacyInvited, 2);
    EXPECT_EQ(s.totalInvited, 5);
    EXPECT_EQ(s.rsvpAccepted, 2);
    EXPECT_EQ(s.rsvpDeclined, 1);
    EXPECT_EQ(s.rsvpPending, 2);
    EXPECT_EQ(s.orvoCheckedIn, 1);
    EXPECT_EQ(s.legacyCheckedIn, 1);
    EXPECT_EQ(s.companionCount, 1);
    EXPECT_EQ(s.directRelationships, 2);
    EXPECT_EQ(s.confirmedRelationships, 1) << "a guest without a kind";
    EXPECT_EQ(s.vipCount, 2);
    EXPECT_EQ(s.legacyEmailInvitesSent, 2) << "statuses compare exactly";
}

TEST_F(OutcomesStateTest, SelectingAnotherEventMidLoadDropsTheEarlierLoad)
{
    const EventRow first = eventWithGuests(0);
    const EventRow second = eventWithGuests(1);
    evidenceRow(first.id, QStringLiteral("First's evidence"));
    evidenceRow(second.id, QStringLiteral("Second's evidence"));
    standIn.suspendNext(QStringLiteral("orvo_console_get_event_guests"));
    auto firstLoad = started(store->selectEvent(first));
    ASSERT_TRUE(standIn.waitForSuspended());
    await(store->selectEvent(second), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(finishes(firstLoad));
    ASSERT_TRUE(store->summary());
    EXPECT_EQ(store->summary()->event.id, second.id);
    EXPECT_EQ(store->selectedEventId(), second.id);
    ASSERT_EQ(store->evidenceItems().size(), 1);
    EXPECT_EQ(store->evidenceItems().first().title, QStringLiteral("Second's evidence"));
    EXPECT_EQ(store->evidenceEventId(), second.id);
    EXPECT_FALSE(store->isLoadingSummary());
}

TEST_F(OutcomesStateTest, AFailedInvitationReadLeavesNoSummaryAndKeepsTheGuests)
{
    const EventRow event = eventWithGuests();
    await(store->selectEvent(event), kStandInFinishes);
    ASSERT_TRUE(store->summary());
    const qsizetype guests = store->eventGuests().size();
    ASSERT_GT(guests, 0);
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_invitation_status")),
                     localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})"));
    await(store->selectEvent(event), kStandInFinishes);
    EXPECT_FALSE(store->summary());
    EXPECT_FALSE(store->isLoadingSummary());
    EXPECT_EQ(store->eventGuests().size(), guests);
}

TEST_F(OutcomesStateTest, DeletingEvidenceRemovesTheRecordBeforeItsFile)
{
    const EventRow event = eventWithGuests();
    const QString path = QStringLiteral("events/") + uuidText(event.id) + QStringLiteral("/X_photo.png");
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kEvidenceBucket), path, "png"));
    const QJsonObject row = evidenceRow(event.id, QStringLiteral("Photo"), {{"storage_path", path}});
    await(store->selectEvent(event), kStandInFinishes);
    standIn.clearRequests();

    EXPECT_TRUE(await(store->deleteEvidence(QUuid::fromString(text(row, "id")), path, event.id), kStandInFinishes));
    QStringList order;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (request.path.endsWith(QLatin1String("orvo_tovel_delete_evidence")))
            order.append(QStringLiteral("record"));
        else if (request.path.startsWith(QLatin1String("/storage/v1/object/")) && request.method == "DELETE")
            order.append(QStringLiteral("file"));
    }
    EXPECT_EQ(order, (QStringList{"record", "file"}));
    EXPECT_TRUE(store->evidenceItems().isEmpty());
    EXPECT_FALSE(storage->objectData(QString::fromLatin1(OutcomesService::kEvidenceBucket), path));

    // A refused deletion keeps the file and says so.
    const QJsonObject kept = evidenceRow(event.id, QStringLiteral("Kept"), {{"storage_path", path}});
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kEvidenceBucket), path, "png"));
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_delete_evidence")),
                     localbackend::Fault::status(400, R"({"code":"22023","message":"no"})"));
    EXPECT_FALSE(await(store->deleteEvidence(QUuid::fromString(text(kept, "id")), path, event.id), kStandInFinishes));
    EXPECT_TRUE(storage->objectData(QString::fromLatin1(OutcomesService::kEvidenceBucket), path));
    ASSERT_TRUE(store->writeOutcome(OutcomesWrite::evidenceDelete));
    EXPECT_EQ(store->writeOutcome(OutcomesWrite::evidenceDelete)->kind(), WriteOutcome::Kind::refused);
}

TEST_F(OutcomesStateTest, AddedFilesTakeASafePathAndTheirTypeFromTheBytes)
{
    const EventRow event = eventWithGuests();
    await(store->selectEvent(event), kStandInFinishes);
    CreateEvidenceParams params;
    params.eventId = event.id;
    params.evidenceType = QStringLiteral("file");
    params.title = QStringLiteral("Run sheet");
    // A PDF named as a picture: the bytes decide.
    const QByteArray pdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
    EXPECT_TRUE(await(store->addEvidence(params, OutcomesState::EvidenceFile{"../run sheet.png", pdf}),
                      kStandInFinishes));
    ASSERT_EQ(store->evidenceItems().size(), 1);
    const EvidenceItem &item = store->evidenceItems().first();
    ASSERT_TRUE(item.storagePath);
    EXPECT_TRUE(item.storagePath->startsWith(QStringLiteral("events/") + uuidText(event.id) + QLatin1Char('/')));
    EXPECT_TRUE(item.storagePath->endsWith(QStringLiteral("_run_sheet.png")));
    EXPECT_EQ(item.mimeType, QStringLiteral("application/pdf"));
}

TEST_F(OutcomesStateTest, TheReportTakesOnlyItsEventAndMarksAFailedAudience)
{
    const EventRow event = eventWithGuests();
    evidenceRow(event.id, QStringLiteral("Ours"));
    outcomes->audience.insert(localbackend::OutcomesStandIn::key(uuidText(event.id)),
                              {QJsonObject{{"guest_id", localbackend::procedure_kit::newId()}, {"is_checked_in", true}}});
    await(store->selectEvent(event), kStandInFinishes);
    store->setReportNote(QStringLiteral("Went well & late"));
    await(store->loadClientReport(QStringLiteral("Orvo")), kStandInFinishes);
    ASSERT_TRUE(store->reportData());
    EXPECT_TRUE(store->showReport());
    EXPECT_EQ(store->reportData()->evidence.size(), 1);
    EXPECT_EQ(store->reportData()->checkedInCount(), 1);
    EXPECT_EQ(store->reportData()->reportNote, QStringLiteral("Went well & late"));

    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_audience_context")),
                     localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})"));
    await(store->loadClientReport(std::nullopt), kStandInFinishes);
    EXPECT_TRUE(store->reportData()->audienceUnavailable);
    EXPECT_TRUE(store->reportData()->audienceContext.isEmpty()) << "no audience after a failed read";
}

TEST_F(OutcomesStateTest, ADoublePressCreatesOneJob)
{
    const EventRow event = eventWithGuests();
    await(store->selectEvent(event), kStandInFinishes);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    standIn.suspendNext(QStringLiteral("orvo_tovel_create_capture_job"));
    auto first = started(store->createCaptureJob(event.id, start, start.addDays(7), true, {"a"}, {}, {}, false));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->isCreatingJob());
    auto second = started(store->createCaptureJob(event.id, start, start.addDays(7), true, {"a"}, {}, {}, false));
    ASSERT_TRUE(finishes(second));
    EXPECT_FALSE(*second->result) << "the second press sends nothing";
    standIn.releaseSuspended();
    ASSERT_TRUE(finishes(first));
    EXPECT_TRUE(*first->result);
    EXPECT_EQ(callsOf("orvo_tovel_create_capture_job"), 1);
    EXPECT_EQ(outcomes->jobs.size(), 1);
    ASSERT_EQ(store->captureJobs().size(), 1);
    EXPECT_EQ(store->captureJobs().first().status, QStringLiteral("active"));
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_create_capture_job")).first();
    EXPECT_EQ(sent.value("p_capture_start_at").toString(), formatIsoDateTime(start, IsoFraction::None));
}

TEST_F(OutcomesStateTest, ARunCollectsCandidatesAndAnErrorAnswerIsNoRun)
{
    const EventRow event = eventWithGuests();
    const QJsonObject job = jobRow(event.id);
    const QUuid jobId = QUuid::fromString(text(job, "id"));
    await(store->selectEvent(event), kStandInFinishes);
    await(store->loadCaptureJobs(event.id), kStandInFinishes);

    EXPECT_TRUE(await(store->triggerCapture(jobId, event.id), kStandInFinishes));
    ASSERT_TRUE(store->lastTriggerResult());
    EXPECT_TRUE(store->lastTriggerResult()->simulated.value_or(false));
    EXPECT_EQ(store->lastTriggerResultJobId(), jobId);
    EXPECT_EQ(store->reviewItems().size(), localbackend::OutcomesStandIn::kCandidatesPerRun);
    EXPECT_EQ(store->captureJobs().first().lastRunStatus, QStringLiteral("succeeded"));

    // 200 {"error"} without success: not a run, whatever the status says.
    localbackend::HttpResponse error;
    error.status = 200;
    error.body = R"({"error":"quota_exhausted"})";
    error.headers.append(localbackend::HttpHeader{"Content-Type", "application/json"});
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                       QStringLiteral("/functions/v1/orvo-doc-trigger-capture")),
                     localbackend::Fault::respond(error));
    EXPECT_FALSE(await(store->triggerCapture(jobId, event.id), kStandInFinishes));
    ASSERT_TRUE(store->lastTriggerResult());
    EXPECT_FALSE(store->lastTriggerResult()->success);
    EXPECT_EQ(store->captureRunOutcome(jobId)->kind(), WriteOutcome::Kind::refused);
    EXPECT_EQ(store->reviewItems().size(), localbackend::OutcomesStandIn::kCandidatesPerRun);

    // A job that is not active is refused by the function (409): its code is the result, said in the console's words.
    (*outcomes->jobWithId(text(job, "id")))["status"] = QStringLiteral("draft");
    EXPECT_FALSE(await(store->triggerCapture(jobId, event.id), kStandInFinishes));
    EXPECT_EQ(store->lastTriggerResult()->httpStatus, 409);
    EXPECT_EQ(store->lastTriggerResult()->runError, QStringLiteral("job_not_active"));
    EXPECT_EQ(store->lastTriggerResult()->displaySummary(),
              QStringLiteral("The capture job is not active. Activate it before running a capture."));

    // The job is read just before its run; one that cannot be read is not run.
    (*outcomes->jobWithId(text(job, "id")))["status"] = QStringLiteral("active");
    const qsizetype dispatched = standIn.requestsTo(QStringLiteral("/functions/v1/orvo-doc-trigger-capture")).size();
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kListCaptureJobsProcedure)),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         503, QJsonObject{{QStringLiteral("message"), QStringLiteral("unavailable")}})));
    EXPECT_FALSE(await(store->triggerCapture(jobId, event.id), kStandInFinishes));
    EXPECT_EQ(standIn.requestsTo(QStringLiteral("/functions/v1/orvo-doc-trigger-capture")).size(), dispatched);
    EXPECT_EQ(store->captureRunOutcome(jobId)->kind(), WriteOutcome::Kind::refused);
    EXPECT_EQ(store->lastTriggerResult()->displaySummary(), QStringLiteral("The capture job could not be read. Try again."));
}

TEST_F(OutcomesStateTest, ADecisionReloadsTheShownScopeAndTheWorkspaceCounts)
{
    const EventRow event = eventWithGuests();
    const EventRow other = eventWithGuests(1);
    const QJsonObject item = reviewRow(event.id);
    reviewRow(other.id);
    await(store->loadGlobalReviewCounts(), kStandInFinishes);
    ASSERT_TRUE(store->workspaceReviewCounts());
    EXPECT_EQ(store->workspaceReviewCounts()->pendingCount, 2);

    // The workspace queue is shown: it is what reloads.
    await(store->loadReviewQueue(std::nullopt), kStandInFinishes);
    EXPECT_EQ(store->reviewItems().size(), 2);
    EXPECT_TRUE(await(store->reviewItem(QUuid::fromString(text(item, "id")), QStringLiteral("approved"), std::nullopt,
                                        event.id),
                      kStandInFinishes));
    EXPECT_FALSE(store->reviewScope().has_value());
    EXPECT_EQ(store->reviewItems().size(), 2);
    EXPECT_EQ(store->reviewCounts()->approvedCount, 1);
    EXPECT_EQ(store->workspaceReviewCounts()->pendingCount, 1);
    const QList<QJsonObject> decided = standIn.callsOf(QStringLiteral("orvo_tovel_review_queue_item"));
    EXPECT_EQ(decided.first().keys(), (QStringList{"p_action", "p_item_id"})) << "no note, no key";

    // An event's queue stays that event's after a decision.
    const QJsonObject held = reviewRow(event.id);
    await(store->loadReviewQueue(event.id), kStandInFinishes);
    EXPECT_TRUE(await(store->reviewItem(QUuid::fromString(text(held, "id")), QStringLiteral("held"), QStringLiteral("later"),
                                        event.id),
                      kStandInFinishes));
    EXPECT_EQ(store->reviewScope(), event.id);
    for (const ReviewQueueItem &shown : store->reviewItems())
        EXPECT_EQ(shown.triggerId, event.id);
    EXPECT_EQ(store->reviewCounts()->heldCount, 1);
    EXPECT_EQ(store->workspaceReviewCounts()->totalCount, 3) << "workspace counts stay workspace-wide";
}

TEST_F(OutcomesStateTest, TheSeedTestRunsOnlyWithItsSetting)
{
    // Read from the build settings when a store is made.
    qunsetenv(OutcomesState::kSeedTestSetting);
    EXPECT_FALSE(OutcomesState().seedTestEnabled());
    qputenv(OutcomesState::kSeedTestSetting, "1");
    EXPECT_TRUE(OutcomesState().seedTestEnabled());
    qunsetenv(OutcomesState::kSeedTestSetting);

    const EventRow event = eventWithGuests();
    store->setSeedTestEnabled(false);
    EXPECT_FALSE(await(store->seedTestCandidate(event.id, std::nullopt), kStandInFinishes));
    EXPECT_EQ(callsOf("orvo_tovel_seed_test_candidate"), 0);

    store->setSeedTestEnabled(true);
    EXPECT_TRUE(await(store->seedTestCandidate(event.id, std::nullopt), kStandInFinishes));
    ASSERT_EQ(store->reviewItems().size(), 1);
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_seed_test_candidate")).first();
    EXPECT_FALSE(sent.contains(QStringLiteral("p_capture_job_id")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/post/[0-9A-F]{8}$")).match(sent.value("p_source_url").toString()).hasMatch());
}

TEST_F(OutcomesStateTest, ThumbnailsAreSignedOnceAnHour)
{
    QDateTime clock = QDateTime::currentDateTimeUtc();
    store->setClock([&clock] { return clock; });
    const QString path = QStringLiteral("captures/one.png");
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), path, "png"));
    const std::optional<QUrl> first = await(store->captureThumbnailURL(path), kStandInFinishes);
    const std::optional<QUrl> again = await(store->captureThumbnailURL(path), kStandInFinishes);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    const auto signings = [this] {
        return standIn.requestsUnder(QStringLiteral("/storage/v1/object/sign/orvo-capture-thumbnails/")).size();
    };
    EXPECT_EQ(signings(), 1);
    // An address holds an hour: past 55 minutes it is signed anew.
    clock = clock.addSecs(54 * 60);
    await(store->captureThumbnailURL(path), kStandInFinishes);
    EXPECT_EQ(signings(), 1);
    clock = clock.addSecs(2 * 60);
    EXPECT_TRUE(await(store->captureThumbnailURL(path), kStandInFinishes));
    EXPECT_EQ(signings(), 2);
}

TEST_F(OutcomesStateTest, TheLedgerReadsInAReadOnlyWorkspace)
{
    const EventRow event = eventWithGuests();
    QJsonObject item = reviewRow(event.id, QStringLiteral("approved"));
    (*outcomes->reviewItemWithId(text(item, "id")))["recipient_ref_id"] = localbackend::procedure_kit::newId();
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    await(store->loadLedger(), kStandInFinishes);
    ASSERT_EQ(store->ledgerEntries().size(), 1);
    EXPECT_EQ(store->ledgerEntries().first().approvedCaptureCount, 1);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_ledger_recipient_seed")).first(), (QJsonObject{{"p_limit", 100}}));
    // Writes are refused there, with the reason.
    EXPECT_TRUE(store->writeRefusal().has_value());
    EXPECT_FALSE(await(store->saveReportNote(event.id), kStandInFinishes));
    ASSERT_TRUE(store->writeOutcome(OutcomesWrite::reportNote));
    EXPECT_EQ(store->writeOutcome(OutcomesWrite::reportNote)->message(),
              ReadOnlyGuardURLProtocol::readOnlyRefusal().description);
}

// A ledger read answered late, after a later read, leaves the later list.
TEST_F(OutcomesStateTest, ALateLedgerAnswerDoesNotOverwriteANewerOne)
{
    using namespace std::chrono_literals;
    const EventRow event = eventWithGuests();
    const auto approve = [&] {
        QJsonObject item = reviewRow(event.id, QStringLiteral("approved"));
        (*outcomes->reviewItemWithId(text(item, "id")))["recipient_ref_id"] = localbackend::procedure_kit::newId();
    };
    approve();
    standIn.addFault(localbackend::RequestMatch::exact("POST", "/rest/v1/rpc/orvo_tovel_ledger_recipient_seed"),
                     localbackend::Fault::applyThenAnswerAfter(600ms));
    QCoro::Task<void> early = store->loadLedger();
    ASSERT_TRUE(waitUntil([&] { return callsOf("orvo_tovel_ledger_recipient_seed") == 1; }, kStandInFinishes));
    approve();
    await(store->loadLedger(), kStandInFinishes);
    ASSERT_EQ(store->ledgerEntries().size(), 2);
    await(std::move(early), kStandInFinishes);
    EXPECT_EQ(store->ledgerEntries().size(), 2) << "the earlier read's answer came last";
    EXPECT_FALSE(store->isLoadingLedger());
}

// A decision whose answer is lost while a colleague makes the same one: the
// item then shows the decision (and the note), but as the colleague's, which
// is no receipt of this desk's; only the desk's own is.
TEST_F(OutcomesStateTest, ALostDecisionIsNotSettledByAColleaguesSameDecision)
{
    const struct
    {
        const char *name;
        const char *action;
        std::optional<QString> note;
        bool colleague;
    } table[] = {
        {"the colleague approves", "approved", std::nullopt, true},
        {"the colleague holds with the same note", "held", QStringLiteral("Checking with the venue"), true},
        {"nobody else decides: the desk's own", "approved", std::nullopt, false},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        const EventRow event = eventWithGuests();
        const QString item = text(reviewRow(event.id), "id");
        await(store->loadReviewQueue(event.id), kStandInFinishes);
        const localbackend::RequestMatch decision = StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kReviewItemProcedure));
        const localbackend::HttpResponse gateway = localbackend::HttpResponse::json(504, QJsonObject{{"message", "timeout"}});
        standIn.addFault(decision, c.colleague ? localbackend::Fault::respond(gateway)
                                               : localbackend::Fault::applyThenRespond(gateway));
        QMetaObject::Connection colleague;
        if (c.colleague) {
            colleague = QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &standIn.backend(),
                                         [&, action = QString::fromLatin1(c.action)](const localbackend::HttpRequest &request) {
                                             if (decision.matches(request))
                                                 colleagueDecidesItem(item, action, c.note.value_or(QString()));
                                         });
        }
        const bool decided = await(store->reviewItem(QUuid::fromString(item), QString::fromLatin1(c.action), c.note, event.id),
                                   kStandInFinishes);
        QObject::disconnect(colleague);
        standIn.clearFaults();
        const std::optional<WriteOutcome> &outcome = store->writeOutcome(OutcomesWrite::reviewDecision);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(decided, !c.colleague) << outcome->message().toStdString();
        EXPECT_EQ(outcome->isApplied(), !c.colleague) << outcome->message().toStdString();
        if (c.colleague) {
            EXPECT_TRUE(outcome->isUnsettled()) << "it may have been made before the colleague's";
        }
        EXPECT_EQ(text(*outcomes->reviewItemWithId(item), "review_status"), QString::fromLatin1(c.action));
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
    }
}

// An empty list is no refusal: the job's status decides, read back.
TEST_F(OutcomesStateTest, AStatusChangeAnsweredWithAnEmptyListIsCheckedNotFailed)
{
    const struct
    {
        const char *name;
        bool applies;
    } table[] = {{"applied, answered []", true}, {"not applied, answered []", false}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        standIn.clearFaults();
        const EventRow event = eventWithGuests();
        const QString job = text(jobRow(event.id, QStringLiteral("active")), "id");
        await(store->selectEvent(event), kStandInFinishes);
        await(store->loadCaptureJobs(event.id), kStandInFinishes);
        const localbackend::HttpResponse empty = localbackend::HttpResponse::json(200, QJsonArray());
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kCaptureJobStatusProcedure)),
                         c.applies ? localbackend::Fault::applyThenRespond(empty) : localbackend::Fault::respond(empty));
        const bool changed =
            await(store->updateJobStatus(QUuid::fromString(job), QStringLiteral("completed"), event.id), kStandInFinishes);
        EXPECT_EQ(changed, c.applies);
        const std::optional<WriteOutcome> &outcome = store->writeOutcome(OutcomesWrite::jobStatus);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->isApplied(), c.applies) << outcome->message().toStdString();
        EXPECT_EQ(text(*outcomes->jobWithId(job), "status"), c.applies ? QStringLiteral("completed") : QStringLiteral("active"));
    }
}

// While the gate is closed with the backend session already back (a sign-in
// still completing), the request guard alone would let a write through:
// every write of the store ends refused with the guard's sentence, unsent.
TEST_F(OutcomesStateTest, AWriteWhileTheGateIsClosedIsRefusedUnsent)
{
    const EventRow event = eventWithGuests();
    evidenceRow(event.id, QStringLiteral("Kept"));
    jobRow(event.id);
    reviewRow(event.id);
    await(store->selectEvent(event), kStandInFinishes);
    await(store->loadEvidence(event.id), kStandInFinishes);
    await(store->loadCaptureJobs(event.id), kStandInFinishes);
    await(store->loadReviewQueue(event.id), kStandInFinishes);
    ASSERT_FALSE(store->evidenceItems().isEmpty());
    ASSERT_FALSE(store->captureJobs().isEmpty());
    ASSERT_FALSE(store->reviewItems().isEmpty());
    const EvidenceItem item = store->evidenceItems().first();
    const QUuid job = store->captureJobs().first().id;
    const QUuid queued = store->reviewItems().first().id;
    store->setSeedTestEnabled(true);
    appState().setSessionGate(TovelSessionGate::signInRequired);
    const auto writesSent = [this] {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests()) {
            const bool stored = request.path.startsWith(QStringLiteral("/storage/v1/object/"))
                && !request.path.contains(QStringLiteral("/list/")) && !request.path.contains(QStringLiteral("/sign/"))
                && request.method != QLatin1String("GET");
            bool procedure = request.path.startsWith(QStringLiteral("/functions/v1/"));
            for (const char *name : {OutcomesService::kCreateEvidenceProcedure, OutcomesService::kUpdateEvidenceProcedure,
                                     OutcomesService::kDeleteEvidenceProcedure, OutcomesService::kReportNoteProcedure,
                                     OutcomesService::kCreateCaptureJobProcedure, OutcomesService::kCaptureJobStatusProcedure,
                                     OutcomesService::kReviewItemProcedure, OutcomesService::kSeedCandidateProcedure})
                procedure = procedure || request.path.endsWith(QLatin1Char('/') + QLatin1String(name));
            count += stored || procedure;
        }
        return count;
    };
    const QDateTime start(QDate(2031, 6, 15), QTime(12, 0), QTimeZone::utc());
    const struct
    {
        const char *write;
        std::function<QCoro::Task<bool>()> press;
        std::function<std::optional<WriteOutcome>()> outcome;
    } table[] = {
        {"report note",
         [&] {
             store->setReportNote(QStringLiteral("Typed while signing in"));
             return store->saveReportNote(event.id);
         },
         [&] { return store->writeOutcome(OutcomesWrite::reportNote); }},
        {"evidence add",
         [&] {
             CreateEvidenceParams params;
             params.eventId = event.id;
             params.evidenceType = QStringLiteral("note");
             params.title = QStringLiteral("Typed while signing in");
             return store->addEvidence(params);
         },
         [&] { return store->writeOutcome(OutcomesWrite::evidenceAdd); }},
        {"evidence file add",
         [&] {
             CreateEvidenceParams params;
             params.eventId = event.id;
             params.evidenceType = QStringLiteral("pdf");
             OutcomesState::EvidenceFile file;
             file.name = QStringLiteral("door.pdf");
             file.data = QByteArray("%PDF-1.4\n%signing in\n%%EOF\n");
             return store->addEvidence(params, file);
         },
         [&] { return store->writeOutcome(OutcomesWrite::evidenceAdd); }},
        {"evidence edit",
         [&] {
             UpdateEvidenceParams params;
             params.evidenceId = item.id;
             params.title = QStringLiteral("Typed while signing in");
             return store->updateEvidence(params);
         },
         [&] { return store->writeOutcome(OutcomesWrite::evidenceUpdate); }},
        {"evidence delete", [&] { return store->deleteEvidence(item.id, item.storagePath, event.id); },
         [&] { return store->writeOutcome(OutcomesWrite::evidenceDelete); }},
        {"job create",
         [&] { return store->createCaptureJob(event.id, start, start.addDays(2), true, {"signing"}, {}, {}, false); },
         [&] { return store->writeOutcome(OutcomesWrite::createJob); }},
        {"job status", [&] { return store->updateJobStatus(job, QStringLiteral("paused"), event.id); },
         [&] { return store->writeOutcome(OutcomesWrite::jobStatus); }},
        {"capture run", [&] { return store->triggerCapture(job, event.id); },
         [&] { return store->captureRunOutcome(job); }},
        {"review decision", [&] { return store->reviewItem(queued, QStringLiteral("approved"), std::nullopt, event.id); },
         [&] { return store->writeOutcome(OutcomesWrite::reviewDecision); }},
        {"seed test", [&] { return store->seedTestCandidate(event.id, job); },
         [&] { return store->writeOutcome(OutcomesWrite::seedTest); }},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.write);
        const qsizetype before = writesSent();
        EXPECT_FALSE(await(c.press(), kStandInFinishes));
        EXPECT_EQ(writesSent(), before) << "nothing sent";
        const std::optional<WriteOutcome> outcome = c.outcome();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->kind(), WriteOutcome::Kind::refused) << outcome->message().toStdString();
        EXPECT_EQ(outcome->message(), TovelSessionPausedError::errorDescription());
    }
    EXPECT_EQ(text(*outcomes->evidence.constBegin(), "title"), QStringLiteral("Kept"));
}

} // namespace
} // namespace orvo::test
