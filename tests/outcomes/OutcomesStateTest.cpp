// The Outcomes store against the stand-in over TLS: the event list and its
// search, one event at a time, the summary, evidence, the client report,
// thumbnails and the ledger.
#include "OutcomesFixture.h"
#include "OutcomesTasks.h"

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

using OutcomesStateTest = OutcomesTest;

// The three events differ in just the fields a search may look at, so each query shows which field
// it matched.
TEST_F(OutcomesStateTest, SearchNarrowsUnarchivedEventsByTitleCityOrVenue)
{
    EventRow a;
    a.id = QUuid::createUuid();
    a.title = QStringLiteral("Spring Dinner");
    a.city = QStringLiteral("Paris");
    // Copying the first event also copies its city, which is why it is reset below; otherwise
    // "PARIS" would find Launch as well.
    EventRow b = a;
    b.id = QUuid::createUuid();
    b.title = QStringLiteral("Launch");
    b.city.reset();
    b.venueName = QStringLiteral("Glasshouse");
    EventRow archived = a;
    archived.id = QUuid::createUuid();
    archived.archivedAt = QStringLiteral("2026-01-01T00:00:00Z");
    events->events.clear();
    // Counts down through the loop, giving Spring Dinner 3 January, Launch 2 January and the
    // archived event 1 January, so no two share a start.
    int day = 3;
    for (const EventRow &event : {a, b, archived}) {
        QJsonObject row = event.toJson();
        row.insert(QStringLiteral("tenant_id"), lower(localbackend::demo::tenantId()));
        row.insert(QStringLiteral("starts_at"), QStringLiteral("2026-01-0%1T10:00:00Z").arg(day--));
        events->events.append(row);
    }
    events->publishEvents();
    await(store->loadEvents(), kStandInFinishes);
    // Changes the query and reads the filtered list straight away, with no load between, so the
    // filter must work on the events already held.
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
    // The gap in "Spring Dinner" is what matches; neither "Launch" nor "Glasshouse" has a space in
    // it.
    EXPECT_EQ(titles(QStringLiteral(" ")), QStringList{"Spring Dinner"}) << "a space is a query, not trimmed";
    EXPECT_EQ(titles(QStringLiteral("nowhere")), QStringList());
}

// The first load fails and the second succeeds over the same rows, so the states after a failure
// and after a retry can be compared.
TEST_F(OutcomesStateTest, EventListPagesPastTheAnswerCapAndKeepsItsErrorForRetry)
{
    const QJsonObject first = events->events.first();
    // The copies agree in every field but the id, so paging ordered by any other column alone
    // would meet ties at the page borders and could skip or repeat rows.
    for (int i = 0; i < 1100; ++i) {
        QJsonObject row = first;
        row.insert(QStringLiteral("id"), localbackend::procedure_kit::newId());
        events->events.append(row);
    }
    events->publishEvents();
    // Matching by prefix covers the list reads whatever follows the path, and limiting it to GET
    // leaves other methods on that path alone.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"), QStringLiteral("GET")),
                     localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})"));
    await(store->loadEvents(), kStandInFinishes);
    EXPECT_TRUE(store->eventsLoadFailed());
    EXPECT_FALSE(store->hasLoaded()) << "only a success counts as loaded";
    EXPECT_TRUE(store->events().isEmpty());

    // The fault goes first, or the recovery and the retry below could still run into it.
    standIn.clearFaults();
    // The failed read sent the session to recovering; Retry once it is back.
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);
    // Entering the screen serves as the retry here: after a failed load it has to read again
    // instead of taking the empty list as loaded.
    await(store->enterEventOutcomes(), kStandInFinishes);
    EXPECT_FALSE(store->eventsLoadFailed());
    EXPECT_TRUE(store->hasLoaded());
    EXPECT_EQ(store->events().size(), events->events.size());
}

// The counting is a static function fed with hand-made rows, so no request to the backend is
// involved.
TEST_F(OutcomesStateTest, SummaryCountsGuestsByKindAnswerAndCheckIn)
{
    // A null kind or answer leaves the field unset, which is a different case from an empty or
    // unknown text.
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
    // Three guests count as members: the two of kind "member" and the one without a kind. Accepted
    // is the first member and the legacy "ACCEPTED", so case is ignored. "maybe" and the legacy
    // guest with no answer are pending. VIPs are the first member and the second legacy guest; the
    // companion and the legacy-kind row are VIPs too but are left out, as they are from the
    // check-ins.
    const EventOutcomeSummary s = OutcomesState::countSummary(
        EventRow{},
        {guest("member", "Accepted", true, true), guest(nullptr, "declined", false, false),
         guest("companion", "accepted", true, true), guest("legacy", "accepted", true, true),
         guest("member", "maybe", false, false)},
        {legacy("ACCEPTED", true, false), legacy(nullptr, false, true)},
        {invitation("sent"), invitation("delivered"), invitation("Sent"), invitation(nullptr)}, QDateTime());
    EXPECT_EQ(s.orvoInvited, 3) << "companions and legacy-kind rows are not member guests";
    EXPECT_EQ(s.legacyInvited, 2);
    // Three members and two legacy guests. The answers split the same five: two accepted, one
    // declined and two pending.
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
    // "sent" and "delivered" count; "Sent" and the missing status do not, unlike the answers
    // above, where case makes no difference.
    EXPECT_EQ(s.legacyEmailInvitesSent, 2) << "statuses compare exactly";
}

// Holds the first event's guest read open while the second event loads to its end, then lets the
// old answer through.
TEST_F(OutcomesStateTest, SelectingAnotherEventMidLoadDropsTheEarlierLoad)
{
    const EventRow first = eventWithGuests(0);
    const EventRow second = eventWithGuests(1);
    evidenceRow(first.id, QStringLiteral("First's evidence"));
    evidenceRow(second.id, QStringLiteral("Second's evidence"));
    // Must be set before the first selection, since it catches the next call of this name.
    standIn.suspendNext(QStringLiteral("orvo_console_get_event_guests"));
    auto firstLoad = started(store->selectEvent(first));
    // Without this wait the second selection could reach the backend first and be the one held,
    // turning the order round.
    ASSERT_TRUE(standIn.waitForSuspended());
    await(store->selectEvent(second), kStandInFinishes);
    standIn.releaseSuspended();
    // The first load has to finish as well before anything is checked, because its late answer is
    // what might overwrite the second event.
    ASSERT_TRUE(finishes(firstLoad));
    ASSERT_TRUE(store->summary());
    EXPECT_EQ(store->summary()->event.id, second.id);
    EXPECT_EQ(store->selectedEventId(), second.id);
    ASSERT_EQ(store->evidenceItems().size(), 1);
    EXPECT_EQ(store->evidenceItems().first().title, QStringLiteral("Second's evidence"));
    EXPECT_EQ(store->evidenceEventId(), second.id);
    // The dropped load must not leave the loading mark set when it ends.
    EXPECT_FALSE(store->isLoadingSummary());
}

// Loads the same event twice, the second time with the invitation read failing, so there is an
// earlier summary that could wrongly stay.
TEST_F(OutcomesStateTest, AFailedInvitationReadLeavesNoSummaryAndKeepsTheGuests)
{
    const EventRow event = eventWithGuests();
    await(store->selectEvent(event), kStandInFinishes);
    ASSERT_TRUE(store->summary());
    // Taken from the good load and required to be above zero, so the comparison at the end cannot
    // pass on two empty lists.
    const qsizetype guests = store->eventGuests().size();
    ASSERT_GT(guests, 0);
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_invitation_status")),
                     localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})"));
    await(store->selectEvent(event), kStandInFinishes);
    // With the invitations unknown the counts would be incomplete, so no summary is shown at all,
    // not even the earlier one.
    EXPECT_FALSE(store->summary());
    EXPECT_FALSE(store->isLoadingSummary());
    EXPECT_EQ(store->eventGuests().size(), guests);
}

// Covers a deletion that goes through and one that is refused. Removing the record first means a
// refusal leaves both record and file; the other way round, a refusal would leave a record whose
// file is gone.
TEST_F(OutcomesStateTest, DeletingEvidenceRemovesTheRecordBeforeItsFile)
{
    const EventRow event = eventWithGuests();
    const QString path = QStringLiteral("events/") + uuidText(event.id) + QStringLiteral("/X_photo.png");
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kEvidenceBucket), path, "png"));
    const QJsonObject row = evidenceRow(event.id, QStringLiteral("Photo"), {{"storage_path", path}});
    await(store->selectEvent(event), kStandInFinishes);
    // Forgets the requests made while selecting the event, so the list below holds what the
    // deletion sent.
    standIn.clearRequests();

    EXPECT_TRUE(await(store->deleteEvidence(QUuid::fromString(text(row, "id")), path, event.id), kStandInFinishes));
    // Reduces the requests to the two that matter, in the order they arrived. Others are passed
    // over, but a second deletion of either kind would lengthen the list and fail the comparison.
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
    // The first half deleted the object at this path, so it is stored again for the refused case
    // to have a file to keep.
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kEvidenceBucket), path, "png"));
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_delete_evidence")),
                     localbackend::Fault::status(400, R"({"code":"22023","message":"no"})"));
    EXPECT_FALSE(await(store->deleteEvidence(QUuid::fromString(text(kept, "id")), path, event.id), kStandInFinishes));
    EXPECT_TRUE(storage->objectData(QString::fromLatin1(OutcomesService::kEvidenceBucket), path));
    ASSERT_TRUE(store->writeOutcome(OutcomesWrite::evidenceDelete));
    // A 400 answer from the backend is recorded as refused, so a false result comes with its
    // reason.
    EXPECT_EQ(store->writeOutcome(OutcomesWrite::evidenceDelete)->kind(), WriteOutcome::Kind::refused);
}

// The name tries both to climb out of the folder and to pass for a picture.
TEST_F(OutcomesStateTest, AddedFilesTakeASafePathAndTheirTypeFromTheBytes)
{
    const EventRow event = eventWithGuests();
    await(store->selectEvent(event), kStandInFinishes);
    // No MIME type is given here, so the one on the stored item has to come from the store.
    CreateEvidenceParams params;
    params.eventId = event.id;
    params.evidenceType = QStringLiteral("file");
    params.title = QStringLiteral("Run sheet");
    // A PDF named as a picture: the bytes decide.
    const QByteArray pdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
    EXPECT_TRUE(await(store->addEvidence(params, OutcomesState::EvidenceFile{"../run sheet.png", pdf}),
                      kStandInFinishes));
    ASSERT_EQ(store->evidenceItems().size(), 1);
    // "../run sheet.png" ends as "_run_sheet.png" under the event's own folder: the space becomes
    // an underscore and the extension stays, although the type is read from the leading "%PDF-".
    // The extension therefore says nothing about the type.
    const EvidenceItem &item = store->evidenceItems().first();
    ASSERT_TRUE(item.storagePath);
    EXPECT_TRUE(item.storagePath->startsWith(QStringLiteral("events/") + uuidText(event.id) + QLatin1Char('/')));
    EXPECT_TRUE(item.storagePath->endsWith(QStringLiteral("_run_sheet.png")));
    EXPECT_EQ(item.mimeType, QStringLiteral("application/pdf"));
}

// Loads the report twice for one event, first with an audience and then with that read failing, so
// the second must replace what the first had filled in.
TEST_F(OutcomesStateTest, TheReportTakesOnlyItsEventAndMarksAFailedAudience)
{
    const EventRow event = eventWithGuests();
    evidenceRow(event.id, QStringLiteral("Ours"));
    // The audience is filed under the event's id; its single checked-in guest is the one counted
    // below.
    outcomes->audience.insert(localbackend::OutcomesStandIn::key(uuidText(event.id)),
                              {QJsonObject{{"guest_id", localbackend::procedure_kit::newId()}, {"is_checked_in", true}}});
    await(store->selectEvent(event), kStandInFinishes);
    store->setReportNote(QStringLiteral("Went well & late"));
    await(store->loadClientReport(QStringLiteral("Orvo")), kStandInFinishes);
    ASSERT_TRUE(store->reportData());
    EXPECT_TRUE(store->showReport());
    EXPECT_EQ(store->reportData()->evidence.size(), 1);
    EXPECT_EQ(store->reportData()->checkedInCount(), 1);
    // The ampersand stays as typed in the report's data, so escaping belongs to whatever writes
    // the data out.
    EXPECT_EQ(store->reportData()->reportNote, QStringLiteral("Went well & late"));

    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_audience_context")),
                     localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})"));
    await(store->loadClientReport(std::nullopt), kStandInFinishes);
    // The report is still built when the audience read fails. The flag tells an unread audience
    // from an empty one, which the empty list alone could not.
    EXPECT_TRUE(store->reportData()->audienceUnavailable);
    EXPECT_TRUE(store->reportData()->audienceContext.isEmpty()) << "no audience after a failed read";
}

TEST_F(OutcomesStateTest, ThumbnailsAreSignedOnceAnHour)
{
    QDateTime clock = QDateTime::currentDateTimeUtc();
    // The store reads the time through this reference, so moving the local variable on moves the
    // store's clock without waiting.
    store->setClock([&clock] { return clock; });
    const QString path = QStringLiteral("captures/one.png");
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), path, "png"));
    const std::optional<QUrl> first = await(store->captureThumbnailURL(path), kStandInFinishes);
    const std::optional<QUrl> again = await(store->captureThumbnailURL(path), kStandInFinishes);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    // Counts the signing requests that reached the storage service, since equal addresses alone
    // would not prove that the second call sent none.
    const auto signings = [this] {
        return standIn.requestsUnder(QStringLiteral("/storage/v1/object/sign/orvo-capture-thumbnails/")).size();
    };
    EXPECT_EQ(signings(), 1);
    // An address holds an hour: past 55 minutes it is signed anew.
    clock = clock.addSecs(54 * 60);
    await(store->captureThumbnailURL(path), kStandInFinishes);
    EXPECT_EQ(signings(), 1);
    // 54 and 2 make 56 minutes since the signing, past the limit of 55. The read at 54 minutes
    // must not have renewed the age, or the address would now count as two minutes old and no
    // second signing would follow.
    clock = clock.addSecs(2 * 60);
    EXPECT_TRUE(await(store->captureThumbnailURL(path), kStandInFinishes));
    EXPECT_EQ(signings(), 2);
}

// Reading and writing are tried in the same workspace, to show that the limit stops the note but
// not the ledger.
TEST_F(OutcomesStateTest, TheLedgerReadsInAReadOnlyWorkspace)
{
    const EventRow event = eventWithGuests();
    QJsonObject item = reviewRow(event.id, QStringLiteral("approved"));
    (*outcomes->reviewItemWithId(text(item, "id")))["recipient_ref_id"] = localbackend::procedure_kit::newId();
    // Switched on after the rows are prepared and before the ledger is read, so the read itself
    // runs under the limit.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    await(store->loadLedger(), kStandInFinishes);
    ASSERT_EQ(store->ledgerEntries().size(), 1);
    EXPECT_EQ(store->ledgerEntries().first().approvedCaptureCount, 1);
    // The recipients are asked for with an explicit limit of 100 and no other argument.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_ledger_recipient_seed")).first(), (QJsonObject{{"p_limit", 100}}));
    // Writes are refused there, with the reason.
    EXPECT_TRUE(store->writeRefusal().has_value());
    EXPECT_FALSE(await(store->saveReportNote(event.id), kStandInFinishes));
    ASSERT_TRUE(store->writeOutcome(OutcomesWrite::reportNote));
    // The user sees the guard's own wording, so the message is compared with its source and not
    // with a copy of the text.
    EXPECT_EQ(store->writeOutcome(OutcomesWrite::reportNote)->message(),
              ReadOnlyGuardURLProtocol::readOnlyRefusal().description);
}

// A ledger read answered late, after a later read, leaves the later list.
TEST_F(OutcomesStateTest, ALateLedgerAnswerDoesNotOverwriteANewerOne)
{
    using namespace std::chrono_literals;
    const EventRow event = eventWithGuests();
    // Every call adds an approved item with a new recipient, so the ledger grows by one entry each
    // time: one after the first call, two after the second.
    const auto approve = [&] {
        QJsonObject item = reviewRow(event.id, QStringLiteral("approved"));
        (*outcomes->reviewItemWithId(text(item, "id")))["recipient_ref_id"] = localbackend::procedure_kit::newId();
    };
    approve();
    // Set before the first read, whose request is carried out at once while its answer is held
    // back for 600 ms. That answer therefore describes the ledger with one recipient.
    standIn.addFault(localbackend::RequestMatch::exact("POST", "/rest/v1/rpc/orvo_tovel_ledger_recipient_seed"),
                     localbackend::Fault::applyThenAnswerAfter(600ms));
    // Kept as a task and not awaited yet, so that the second read can overlap it.
    QCoro::Task<void> early = store->loadLedger();
    // The second approval must wait until the first read has reached the backend; otherwise the
    // early answer might hold both recipients and the two lists would not differ.
    ASSERT_TRUE(waitUntil([&] { return callsOf("orvo_tovel_ledger_recipient_seed") == 1; }, kStandInFinishes));
    approve();
    await(store->loadLedger(), kStandInFinishes);
    ASSERT_EQ(store->ledgerEntries().size(), 2);
    // Lets the late answer arrive before the last checks. If it were stored, the list would fall
    // back from two entries to one.
    await(std::move(early), kStandInFinishes);
    EXPECT_EQ(store->ledgerEntries().size(), 2) << "the earlier read's answer came last";
    EXPECT_FALSE(store->isLoadingLedger());
}

} // namespace
} // namespace orvo::test
