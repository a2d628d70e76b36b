// The Publishing store's workspace adoption, access routing, letters list
// and stationery load, against the documents on the stand-in.
#include "publishing/letters/PublishingStateFixture.h"

#include "support/Await.h"
#include "localbackend/Fault.h"

#include <QJsonArray>
#include <QSet>

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

// Drives PublishingState without any widget and checks how it adopts a workspace, routes by desk
// access, sorts letters into segments, and merges stationery with what the operator typed. Answers
// come either from the local backend, through reads run to their end and faults put in their way,
// or straight from the test, as with the access values built here. Many tests walk a table of
// cases over one store, so state carries from case to case unless it is reset. Late and failed
// answers get special attention: they may not overwrite newer state or discard letters already
// read.
EditorialAccess deskAccess(const QUuid &tenantId, bool canRead, const QString &actor = QStringLiteral("a1"))
{
    EditorialAccess access;
    access.tenantId = tenantId;
    access.actorId = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-0000000000") + actor);
    access.canRead = canRead;
    return access;
}

TEST_F(PublishingStateTest, AdoptingAWorkspaceClearsOnlyWhenItChanges)
{
    const QUuid letter = addLetter({});
    load();
    store->selectCredential(letter);
    ASSERT_EQ(store->letters().credentials.size(), 1);
    // Establishes that the load also brought the stationery, so its being cleared below means
    // something.
    ASSERT_TRUE(store->stationery().ready);

    struct Case
    {
        const char *name;
        QUuid tenant;
        bool cleared;
    };
    // The same workspace has to come first: it must keep everything, which the second case then
    // needs in order to show it being cleared.
    const Case cases[] = {{"the same workspace", tenant(), false},
                          {"another workspace", QUuid::createUuid(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Moves to the desk by an explicit choice, so that both a kept and a reset subarea can be
        // told from the default of Documents.
        store->openDestination(QStringLiteral("Editorial Desk"));
        store->adoptTenant(c.tenant);
        EXPECT_EQ(store->letters().credentials.isEmpty(), c.cleared);
        EXPECT_EQ(store->selectedCredentialId.has_value(), !c.cleared);
        EXPECT_EQ(store->letters().hasLoaded, !c.cleared);
        EXPECT_EQ(store->stationery().ready, !c.cleared);
        EXPECT_EQ(store->stationery().allocation.kind,
                  c.cleared ? DocumentAllocation::Kind::unknown : DocumentAllocation::Kind::ready);
        EXPECT_EQ(store->subarea(), c.cleared ? PublishingSubarea::documents : PublishingSubarea::editorialDesk);
        EXPECT_EQ(store->explicitPublishingDestination, !c.cleared);
    }
}

// Each access answer carries the generation it was asked under and the workspace it was asked for;
// the store takes it only if both are still current. An explicit choice of Documents outranks the
// right to read the desk, but an explicit desk falls back to Documents without that right.
TEST_F(PublishingStateTest, AccessAnswersRouteOnlyWhenCurrent)
{
    store->adoptTenant(tenant());
    struct Case
    {
        const char *name;
        std::optional<QString> destination;
        bool canRead;
        PublishingSubarea shown;
    };
    const Case cases[] = {
        {"default mode, a reader", std::nullopt, true, PublishingSubarea::editorialDesk},
        {"default mode, no reader", std::nullopt, false, PublishingSubarea::documents},
        {"explicit Documents, a reader", QStringLiteral("Documents"), true, PublishingSubarea::documents},
        {"explicit desk, a reader", QStringLiteral("Editorial Desk"), true, PublishingSubarea::editorialDesk},
        {"explicit desk, no reader", QStringLiteral("Editorial Desk"), false, PublishingSubarea::documents},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by all cases, so each one starts again from the default mode on
        // Documents.
        store->explicitPublishingDestination = false;
        store->setSubarea(PublishingSubarea::documents);
        if (c.destination)
            store->openDestination(*c.destination);
        store->loadEditorialAccess(); // moves the generation; no service here
        // Read after loadEditorialAccess() has moved the generation, so the answer applied next
        // counts as the current one.
        const qint64 asked = store->editorialAccessGeneration();
        store->applyEditorialAccess(asked, tenant(), deskAccess(tenant(), c.canRead));
        // Carries the opposite right under the previous number. In the first case the reader is
        // sent to the desk; were this answer taken too, its "no" would lead back to Documents.
        store->applyEditorialAccess(asked - 1, tenant(), deskAccess(tenant(), !c.canRead)); // overtaken: dropped
        EXPECT_EQ(store->subarea(), c.shown);
    }

    // An answer for another workspace leaves the access as it was; a failure empties it.
    const std::optional<EditorialAccess> before = store->editorialAccess();
    const qint64 asked = store->editorialAccessGeneration();
    // The generation and the workspace asked for are right, but the access itself names another
    // workspace, and that alone is enough to refuse it.
    store->applyEditorialAccess(asked, tenant(), deskAccess(QUuid::createUuid(), true));
    EXPECT_EQ(store->editorialAccess(), before);
    const PublishingSubarea shown = store->subarea();
    // No value means that the read failed. The access is emptied, while the subarea stays where
    // the answers before had put it.
    store->applyEditorialAccess(asked, tenant(), std::nullopt);
    EXPECT_FALSE(store->editorialAccess());
    EXPECT_EQ(store->subarea(), shown) << "a failed access read routes nowhere";
}

// The match is case-sensitive: "call sheets" is ignored and leaves even the explicit flag unset,
// while "Call Sheets" sets the flag, the document kind and the subarea together.
TEST_F(PublishingStateTest, DestinationNamesAreExact)
{
    store->openDestination(QStringLiteral("call sheets"));
    EXPECT_FALSE(store->explicitPublishingDestination);
    EXPECT_EQ(store->documentKind(), PublishingDocumentKind::letters);
    // Starts from the desk, so the last check proves that the name brings Documents back and does
    // not merely stay there.
    store->setSubarea(PublishingSubarea::editorialDesk);
    store->openDestination(QStringLiteral("Call Sheets"));
    EXPECT_TRUE(store->explicitPublishingDestination);
    EXPECT_EQ(store->documentKind(), PublishingDocumentKind::callSheets);
    EXPECT_EQ(store->subarea(), PublishingSubarea::documents);
}

TEST_F(PublishingStateTest, LettersLoadSplitsSegmentsAndDropsASelectionThatLeftIt)
{
    const QUuid live = addLetter({{"project_title", "Live"}});
    const QUuid withdrawn = addLetter({{"public_state", "revoked"}});
    const QUuid expired = addLetter({{"public_state", "Expired"}}); // an unknown text counts as active
    addLetter({{"public_state", "expired"}});
    // Both revoked and archived: the archive wins, so it appears there and not among the past
    // letters. The five letters split into two active, two past and one archived.
    const QUuid filed = addLetter({{"public_state", "revoked"}, {"archived_at", "2026-01-02T10:00:00Z"}});
    load();
    EXPECT_TRUE(store->letters().hasLoaded);
    EXPECT_TRUE(store->letters().canIssue);
    EXPECT_EQ(store->letters().verifyAllocated, std::optional<bool>(true));
    QSet<QUuid> active;
    for (const VerifyCredential &letter : store->segmentCredentials())
        active.insert(letter.id);
    EXPECT_EQ(active, (QSet<QUuid>{live, expired}));
    store->setSegment(LettersSegment::past);
    QSet<QUuid> past;
    for (const VerifyCredential &letter : store->segmentCredentials())
        past.insert(letter.id);
    EXPECT_TRUE(past.contains(withdrawn)) << "a withdrawn letter is a past one";
    EXPECT_EQ(past.size(), 2);
    store->setSegment(LettersSegment::archived);
    ASSERT_EQ(store->segmentCredentials().size(), 1);
    EXPECT_EQ(store->segmentCredentials().first().id, filed);

    store->setSegment(LettersSegment::active);
    // A selection is needed before the send, and its error has to be standing for the checks that
    // follow.
    store->selectCredential(live);
    run(store->send(*store->selectedCredential(), context()));
    ASSERT_TRUE(store->delivery().sendError) << "no document yet: the mail function refuses";
    store->selectCredential(live);
    EXPECT_TRUE(store->delivery().sendError) << "selecting the same letter keeps the texts";

    // The first row is the live letter, the one selected. The change is made on the backend, so
    // the store drops the selection, and the send error with it, only on the next load().
    documents->letters.first().insert("archived_at", "2026-02-01T10:00:00Z");
    publish();
    load();
    EXPECT_FALSE(store->selectedCredentialId) << "archived elsewhere: no longer in the segment shown";
    EXPECT_FALSE(store->delivery().sendError);
}

// A letter made elsewhere (a Story's) is shown among the letters: read again
// so it is listed, selected, in the segment it stands in; one gone is not.
TEST_F(PublishingStateTest, ALetterMadeElsewhereIsShownWhereItStands)
{
    addLetter({{"project_title", "Earlier"}});
    load();
    store->setSegment(LettersSegment::archived);
    const QUuid issued = addLetter({{"project_title", "From the Story"}}); // after the list was read
    run(store->showLetter(context(), issued));
    EXPECT_EQ(store->selectedCredentialId, issued);
    EXPECT_EQ(store->letters().segment, LettersSegment::active);
    ASSERT_TRUE(store->selectedCredential());
    EXPECT_EQ(store->selectedCredential()->projectTitle, QStringLiteral("From the Story"));

    const QUuid past = addLetter({{"public_state", "revoked"}});
    run(store->showLetter(context(), past));
    EXPECT_EQ(store->selectedCredentialId, past);
    EXPECT_EQ(store->letters().segment, LettersSegment::past) << "the segment follows the letter";

    // A random id that no letter has. The selection left by the step before must be cleared too,
    // not kept in its place.
    run(store->showLetter(context(), QUuid::createUuid()));
    EXPECT_FALSE(store->selectedCredentialId) << "a letter not listed is not left selected";
}

TEST_F(PublishingStateTest, AFailedLettersReadKeepsTheLettersAndStillChecksAccess)
{
    addLetter({});
    load();
    ASSERT_EQ(store->letters().credentials.size(), 1);
    // Turned off before the failing read, so that canIssue can become false only if the access
    // checks ran although the letters read failed.
    documents->canIssue = false;
    const quint64 fault = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
                                           localbackend::Fault::status(500, R"({"message":"boom"})"));
    load();
    standIn.removeFault(fault);
    EXPECT_EQ(store->letters().credentials.size(), 1);
    EXPECT_TRUE(store->letters().hasLoaded);
    ASSERT_TRUE(store->letters().error);
    EXPECT_FALSE(store->letters().error->isEmpty());
    EXPECT_FALSE(store->letters().canIssue) << "the access checks ran all the same";
    EXPECT_FALSE(store->letters().loading);
}

// Two reads overlap and the older one answers last. Its list, or its failure, must be dropped
// whole: no letters replaced, no selection lost, no error shown and no loading flag left behind.
TEST_F(PublishingStateTest, AnOlderListAnswerArrivingLateNeverReplacesANewerOne)
{
    const QString readPath = QStringLiteral("/rest/v1/orvo_verify_credential_read");
    struct Case
    {
        const char *name;
        localbackend::Fault late;
    };
    // In the first case the request is carried out at once and only its answer is held back 300
    // ms, so it brings the list without the added letter. In the second a failure arrives just as
    // late.
    const Case cases[] = {
        {"a list read before the new letter", localbackend::Fault::applyThenAnswerAfter(300ms)},
        {"a failure", localbackend::Fault::status(500, R"({"message":"boom"})").after(300ms)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addLetter({});
        load();
        const qsizetype reads = standIn.requestsTo(readPath).size();
        const quint64 fault = standIn.addFault(localbackend::RequestMatch::prefix(readPath), c.late);
        // The task starts running when it is called and is kept, so that the newer read can be
        // made while this one is still out.
        QCoro::Task<void> older = store->loadLetters(context());
        // The fault may be removed only once the request has reached the backend; any sooner and
        // the older read could be answered normally and in time.
        ASSERT_TRUE(waitUntil([&] { return standIn.requestsTo(readPath).size() > reads; }, kStandInFinishes));
        standIn.removeFault(fault);
        const QUuid added = addLetter({{"project_title", "Added"}});
        load();
        store->selectCredential(added);
        // Read from the store instead of written as a number, because the letters of the first
        // case are still there in the second.
        const qsizetype shown = store->letters().credentials.size();
        // The late answer has to be in before the checks, or they would pass without it ever
        // having been handled.
        await(std::move(older), kStandInFinishes);
        EXPECT_EQ(store->letters().credentials.size(), shown);
        EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(added));
        EXPECT_FALSE(store->letters().error);
        EXPECT_FALSE(store->letters().loading);
    }
}

// Issuing needs both checks to answer. When either fails, canIssue is false and the allocation has
// no value, which means unknown and differs from a known false.
TEST_F(PublishingStateTest, TheTwoAccessChecksDecideCanIssue)
{
    struct Case
    {
        const char *name;
        bool issueCheckFails;
        bool serviceCheckFails;
        bool canIssue;
        std::optional<bool> allocated;
    };
    // The case where both answer comes first, so the failures after it must also undo a yes
    // already held by the store.
    const Case cases[] = {
        {"both answer", false, false, true, true},
        {"the permission check fails", true, false, false, std::nullopt},
        {"the service check fails after a yes", false, true, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<quint64> faults;
        if (c.issueCheckFails)
            faults.push_back(standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_can_issue")),
                                              localbackend::Fault::status(500)));
        if (c.serviceCheckFails)
            faults.push_back(standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_document_service_enabled")),
                                              localbackend::Fault::status(500)));
        load();
        for (quint64 fault : faults)
            standIn.removeFault(fault);
        EXPECT_EQ(store->letters().canIssue, c.canIssue);
        EXPECT_EQ(store->letters().verifyAllocated, c.allocated);
        // Set whichever of the two checks fails, so a plain refusal can be told from a check that
        // gave no answer.
        EXPECT_EQ(store->letters().letterAccessFailed, !faults.empty());
    }
}

// A newly read record replaces a draft only where the operator has not changed it. The test
// follows three drafts to three outcomes: the footer was edited and stays, the signatory was
// untouched and follows the record, the sender differs only in case and follows it too.
TEST_F(PublishingStateTest, StationeryKeepsWhatTheOperatorEdited)
{
    documents->stationery = QJsonObject{{"verify_letterhead_footer", "Old footer"},
                                        {"verify_signatory_name", "Ed Mar"},
                                        {"verify_lor_sender_email", "Letters@Example.org"}};
    publish();
    run(store->loadStationery(context()));
    ASSERT_TRUE(store->stationery().defaultsCurrent);
    EXPECT_EQ(store->stationery().footerDraft, QStringLiteral("Old footer"));
    EXPECT_EQ(store->documentDefaultsTarget(), DocumentDefaultsTarget::letters);
    EXPECT_TRUE(store->canSaveDocumentDefaults(false));
    EXPECT_FALSE(store->canSaveDocumentDefaults(true));

    LORStationery next = store->stationery().stationery;
    next.letterheadFooter = QStringLiteral("New footer");
    next.signatoryName = QStringLiteral("Jo Ro");
    next.lorSenderEmail = QStringLiteral("new@example.org");
    // The footer was edited; the sender differs only in case, which is no edit.
    store->setDefaultsDraft(PublishingState::DefaultsDraft::footer, QStringLiteral("Typed footer "));
    store->setDefaultsDraft(PublishingState::DefaultsDraft::lorSender, QStringLiteral("letters@example.org"));
    // Applies a second record over the drafts, as a later read would. "Typed footer " keeps even
    // its trailing space, so a kept draft is not trimmed.
    store->applyStationery(next, true);
    EXPECT_EQ(store->stationery().footerDraft, QStringLiteral("Typed footer "));
    EXPECT_EQ(store->stationery().signatoryNameDraft, QStringLiteral("Jo Ro"));
    EXPECT_EQ(store->stationery().lorSenderDraft, QStringLiteral("new@example.org"));
    // The name is compared without regard to case or surrounding spaces, and against the record
    // just applied: " jo ro" matches "Jo Ro", while the former "Ed Mar" no longer does.
    EXPECT_TRUE(store->signatureApplies(QStringLiteral(" jo ro")));
    EXPECT_FALSE(store->signatureApplies(QStringLiteral("Ed Mar")));

    // Fails a later stationery read, after a record has been applied, to separate what such a
    // failure blocks from what it leaves in place.
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_current_document_services")),
                                           localbackend::Fault::status(500));
    run(store->loadStationery(context()));
    standIn.removeFault(fault);
    EXPECT_TRUE(store->stationery().readFailed);
    EXPECT_FALSE(store->canSaveDocumentDefaults(false)) << "a failed read blocks the writes";
    EXPECT_EQ(store->stationery().allocation.kind, DocumentAllocation::Kind::ready)
        << "a record applied before keeps its allocation";
}

} // namespace
} // namespace orvo::test
