// The letter flows of the Publishing store against the stand-in: the bearer
// search, the composer, and issuing a letter (also from a Story's documents).
#include "publishing/letters/PublishingStateFixture.h"

#include "support/Await.h"
#include "localbackend/Fault.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/backend/BackendError.h"
#include "publishing/services/PublishingErrors.h"
#include "workspace/WriteOutcome.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

// Taken from the store's own constant, while the names below are spelled out and must equal what
// the store sends: they pick the requests to fault, answer or count, and a count expected to be
// empty would also hold for a misspelled name.
const QString kResolve = QString::fromLatin1(PublishingState::kResolveProcedure);
const QString kIssue = QStringLiteral("orvo_verify_issue_credential");
const QString kContacts = QStringLiteral("orvo_tovel_list_legacy_contacts");

// Only counted, never faulted: the tests compare its requests before and after a press to see how
// many amendments went out.
const QString kUpdate = QStringLiteral("orvo_verify_update_credential");

// Issues Bo Ray's letter with the issue's answer lost after it was made
// (with `applied` false, before); the letters read fails once (the check)
// or, with `everyRead`, on every read while it runs. Answers what the save
// answered.
bool issueLosingTheAnswer(StandIn &standIn, PublishingState &store, const TenantContext &context, bool everyRead,
                          bool applied = true)
{
    // Either fault leaves the store without a usable answer: applyThenDrop carries the issue out
    // first, the 504 refuses it beforehand. Whether the letter exists differs, and the store can
    // learn that only by reading the list.
    const quint64 drop = standIn.addFault(StandIn::rpcMatch(kIssue), applied ? localbackend::Fault::applyThenDrop()
                                                                             : localbackend::Fault::status(504));
    // A plain fault is spent by the first request it matches, so the check fails and the reload
    // after it succeeds. The persistent one stays until it is removed, so both fail.
    localbackend::Fault unreadFault = localbackend::Fault::status(503);
    if (everyRead)
        unreadFault = unreadFault.persistent();
    // Matched by prefix, so a read of the view is caught whatever follows the path.
    const quint64 unread = standIn.addFault(
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")), unreadFault);
    // The save is driven to its end before the faults go, so they cover the issue, the check and
    // the reload. Removing them afterwards leaves the caller's next press with a list it can read.
    const bool saved = await(store.submit(context, LORSheetMode::issue()), kStandInFinishes);
    standIn.removeFault(drop);
    standIn.removeFault(unread);
    return saved;
}

// The canned contact drives the whole path: typing searches, choosing a match fills the draft and
// links the contact, and editing the linked name drops the link but not the address.
TEST_F(PublishingStateTest, TheBearerSearchWaitsForTheLastKeystrokeAndALinkedNameEditedBreaksTheLink)
{
    // The address is stored with a space on both sides, and the draft is later expected to hold it
    // trimmed.
    LegacyContact ana;
    ana.id = QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111"));
    ana.tenantId = tenant();
    ana.firstName = QStringLiteral("Ana");
    ana.lastName = QStringLiteral("Lis");
    ana.displayName = QStringLiteral("Ana Lis");
    ana.primaryEmail = QStringLiteral(" ana@x.org ");
    standIn.answer(kContacts, QJsonArray{ana.toJson()});
    store->openComposer(LORSheetMode::issue());
    // Nothing is awaited between the three edits, so they fall within one pause. The last is typed
    // as " Ana " and must go out as "Ana", which shows that the query is trimmed.
    for (const char *typed : {"A", "An", " Ana "}) {
        store->editDraft([typed](LORDraft &d) { d.bearerName = QString::fromLatin1(typed); });
        store->bearerNameChanged();
    }
    // Matches appear only after the pause and the answer, so the test waits for them before it
    // counts requests. Counting earlier could find none.
    ASSERT_TRUE(waitUntil([&] { return !store->bearerSearch().matches.isEmpty(); }, kStandInFinishes));
    const QList<QJsonObject> calls = standIn.callsOf(kContacts);
    ASSERT_EQ(calls.size(), 1) << "typing within the pause sends one request";
    EXPECT_EQ(calls.first().value("p_query"), QJsonValue("Ana"));
    EXPECT_EQ(calls.first().value("p_limit"), QJsonValue(8));

    // An address typed by hand comes first, so the next check shows that choosing a bearer
    // replaces it rather than filling only an empty field.
    store->editDraft([](LORDraft &d) { d.bearerEmail = QStringLiteral("typed@x.org"); });
    store->chooseBearer(store->bearerSearch().matches.first());
    EXPECT_EQ(store->composer().draft.bearerEmail, QStringLiteral("ana@x.org"));
    EXPECT_TRUE(store->bearerEmailIsOnFile());
    // Called with no edit before it: the store has to compare the name with the linked one, not
    // drop the link on each notification.
    store->bearerNameChanged();
    EXPECT_TRUE(store->composer().draft.bearerContactId) << "the linked name unchanged keeps the link";

    // One letter added to the linked name is enough to clear the contact id, because the draft may
    // now mean another person.
    store->editDraft([](LORDraft &d) { d.bearerName += QLatin1Char('e'); });
    store->bearerNameChanged();
    EXPECT_FALSE(store->composer().draft.bearerContactId);
    EXPECT_EQ(store->composer().draft.bearerEmail, QStringLiteral("ana@x.org")) << "the e-mail stays";

    // Checked without waiting: the matches must be empty as soon as the call returns, not after
    // the typing pause.
    store->editDraft([](LORDraft &d) { d.bearerName = QStringLiteral("Z"); });
    store->bearerNameChanged();
    EXPECT_TRUE(store->bearerSearch().matches.isEmpty()) << "one letter searches nothing";
}

// Two guards of the composer: which letters beginAmend accepts, and when requestCloseSheet closes
// at once or asks first.
TEST_F(PublishingStateTest, TheComposerOpensOnlyOnLettersThatMayChangeAndAsksBeforeLosingEdits)
{
    // The first and third letters are both expired and differ in the archive stamp, so it is the
    // stamp, not the expiry, that refuses the third. The second is refused for being revoked.
    const QUuid live = addLetter({{"project_title", "Live"}, {"public_state", "expired"}});
    const QUuid withdrawn = addLetter({{"public_state", "revoked"}});
    const QUuid filed = addLetter({{"public_state", "expired"}, {"archived_at", "2026-01-02T10:00:00Z"}});
    load();
    // Looks the letter up in the list the store has loaded, so beginAmend gets what the store
    // itself read. An id not in the list yields a default credential.
    const auto letter = [&](const QUuid &id) {
        for (const VerifyCredential &l : store->letters().credentials)
            if (l.id == id)
                return l;
        return VerifyCredential();
    };
    for (const QUuid &refused : {withdrawn, filed}) {
        store->beginAmend(letter(refused));
        EXPECT_FALSE(store->sheetMode);
    }
    // The mode carries the letter's id, so the comparison also shows that this letter was opened
    // and not merely some amendment.
    store->beginAmend(letter(live));
    ASSERT_EQ(store->sheetMode, std::optional<LORSheetMode>(LORSheetMode::amend(live))) << "an expired letter may change";
    store->requestCloseSheet();
    EXPECT_FALSE(store->sheetMode) << "nothing edited: closed at once";

    // The name is present but empty and the title is filled. The stationery has to be published
    // and then loaded before the composer opens, since the new draft takes its signatory from what
    // the store holds.
    documents->stationery = QJsonObject{{"verify_signatory_name", ""}, {"verify_signatory_title", "Editor"}};
    publish();
    run(store->loadStationery(context()));
    // An operator name is given so that a fallback would show: were the empty stationery name
    // treated as missing, the draft would be signed "Operator".
    TenantContext named = context();
    named.operatorName = QStringLiteral("Operator");
    store->beginNewLetter(named);
    EXPECT_EQ(store->composer().draft.signatoryName, QString()) << "a present but empty name is used as it is";
    EXPECT_EQ(store->composer().draft.signatoryTitle, QStringLiteral("Editor"));
    // One typed field makes the draft differ from the one the composer opened with, so the request
    // to close now raises the question and leaves the sheet open.
    store->editDraft([](LORDraft &d) { d.projectTitle = QStringLiteral("Typed"); });
    store->requestCloseSheet();
    EXPECT_TRUE(store->sheetMode);
    EXPECT_TRUE(store->composer().showDiscardConfirm);
    // closeSheet is the answer to that question: it closes despite the edit and takes the
    // confirmation down with it.
    store->closeSheet();
    EXPECT_FALSE(store->sheetMode || store->composer().showDiscardConfirm);
}

// Follows one save from end to end: resolve the bearer, issue, select the new letter, render it
// and read the list again.
TEST_F(PublishingStateTest, IssuingSelectsTheLetterAndRendersIt)
{
    load();
    store->openComposer(LORSheetMode::issue(), validDraft());
    // Set to false to show that the choice reaches the resolve call. A key left out would read
    // back as undefined, which does not equal false.
    store->editDraft([](LORDraft &d) { d.keepInDirectory = false; });
    EXPECT_TRUE(run(store->submit(context(), LORSheetMode::issue())));
    EXPECT_FALSE(store->sheetMode) << "the composer closes";
    const QJsonObject resolved = standIn.callsOf(kResolve).first();
    EXPECT_EQ(resolved.value("p_role"), QJsonValue("stylist"));
    EXPECT_EQ(resolved.value("p_keep_in_directory"), QJsonValue(false));
    // The keys must be absent altogether: contains() is true for a key sent as null as well. This
    // draft is linked to no contact on file.
    EXPECT_FALSE(resolved.contains("p_contact_id") || resolved.contains("p_recipient_id"));
    ASSERT_TRUE(store->selectedCredential());
    EXPECT_EQ(store->selectedCredential()->projectTitle, QStringLiteral("Linen"));
    // The save answers once the letter is issued, and the render may run on after that. Both
    // conditions are needed: rendering is also false before a render starts, and the epoch alone
    // does not say that the work after it has ended.
    ASSERT_TRUE(waitUntil([&] { return store->composer().pdfEpoch == 1 && !store->composer().rendering; },
                          kStandInFinishes));
    EXPECT_TRUE(store->selectedCredential()->pdfPath) << "the list was read again after the render";
}

// Each case stops the save before its first write, and the composer must stay open with the
// sentence for that reason.
TEST_F(PublishingStateTest, ASaveThatCannotStartSendsNothing)
{
    load();
    struct Case
    {
        // canIssue is the answer the server gives about the right; accessCheckFails means that no
        // answer comes. The two lead to different sentences, so they are separate fields.
        const char *name;
        LORDraft draft;
        bool readOnly;
        bool canIssue;
        QString text;
        // Defaults to false, so just the case about the failed check has to name it.
        bool accessCheckFails = false;
    };
    LORDraft nameless = validDraft(QString());
    const Case cases[] = {
        {"no bearer name", nameless, false, true, QStringLiteral("A bearer name is required.")},
        {"a read-only workspace", validDraft(), true, true, QString::fromUtf8(PublishingState::kReadOnlyText)},
        {"no right to issue", validDraft(), false, false, QString::fromUtf8(PublishingState::kNoIssueRightText)},
        // The server never said no: the sentence says the check was not made.
        {"the right could not be checked", validDraft(), false, true,
         QString::fromUtf8(PublishingState::kIssueRightUncheckedText), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        documents->canIssue = c.canIssue;
        // Added before load(), and persistent because the right is read both by the load and again
        // by the press. A one-time fault would be spent on the load, and the press would then
        // learn that issuing is allowed. The optional keeps the id for removal.
        const std::optional<quint64> unchecked =
            c.accessCheckFails ? std::optional<quint64>(standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_can_issue")),
                                                                         localbackend::Fault::status(500).persistent()))
                               : std::nullopt;
        load();
        store->openComposer(LORSheetMode::issue(), c.draft);
        // The press reads the right again first; it still cannot be read.
        EXPECT_FALSE(run(store->submit(context(c.readOnly), LORSheetMode::issue())));
        // Removed inside the loop so the fault cannot reach a case added after this one.
        if (unchecked)
            standIn.removeFault(*unchecked);
        EXPECT_EQ(store->composer().issueError, std::optional<QString>(c.text));
        // A refusal has to clear the busy flag too, or the next press would be taken for a second
        // one while a save runs.
        EXPECT_FALSE(store->composer().issuing);
        EXPECT_TRUE(store->sheetMode);
    }
    // Looked at once after the loop, over the requests of all the cases together: not even the
    // bearer was resolved, so a refused save leaves no record behind.
    EXPECT_TRUE(standIn.rpcRequests(kResolve).isEmpty() && standIn.rpcRequests(kIssue).isEmpty());
}

// Runs the same valid draft against one server refusal after another. The sentence must follow
// from the error code, and the composer must keep both the draft and its place on screen.
TEST_F(PublishingStateTest, AFailedSaveKeepsTheComposerWithTheTextOfItsCode)
{
    load();
    struct Case
    {
        const char *name;
        // Kept as a function so that a refusal is set up just before its own press. Arranged while
        // the table is built, they would all wait for the first case.
        std::function<void()> arrange;
        QString text;
    };
    const Case cases[] = {
        {"issuing suspended",
         [&] { standIn.fail(kIssue, QStringLiteral("P0001"), QStringLiteral("verify_suspended")); },
         QStringLiteral("Issuing rights for this publication have been withdrawn.")},
        // A code no letter rule names still says why, in its own sentence.
        {"a value refused", [&] { standIn.fail(kIssue, QStringLiteral("22023"), QStringLiteral("bad value")); },
         QStringLiteral("Check the required fields and choices, then save again.")},
        {"a record it names gone", [&] { standIn.fail(kIssue, QStringLiteral("23503"), QStringLiteral("fk")); },
         QStringLiteral("A record this change refers to no longer exists.")},
        // The code decides, never the server's words: a letter rule's word in
        // a message of another code, a duplicate said in other words.
        {"a rule's word under another code",
         [&] { standIn.fail(kIssue, QStringLiteral("22023"), QStringLiteral("credential_revoked")); },
         QStringLiteral("Check the required fields and choices, then save again.")},
        {"a bearer already on file",
         [&] { standIn.fail(kResolve, QStringLiteral("23505"), QStringLiteral("that address is taken")); },
         QStringLiteral("This bearer is already on file. Use the address on file for this name, or pick them from "
                        "the Directory.")},
        // Last: the bearer stays unresolved from here on.
        {"no bearer resolved", [&] { standIn.answer(kResolve, QJsonArray()); },
         QStringLiteral("The bearer could not be resolved.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Opened afresh for each case, with the draft that the comparison at the end of the loop
        // expects back unchanged.
        store->openComposer(LORSheetMode::issue(), validDraft());
        EXPECT_FALSE(run(store->submit(context(), LORSheetMode::issue())));
        EXPECT_EQ(store->composer().issueError, std::optional<QString>(c.text));
        EXPECT_TRUE(store->sheetMode);
        EXPECT_EQ(store->composer().draft, validDraft());
    }
}

// Starts with two presses on one draft, then loses an answer on a second draft. The issue requests
// are counted throughout, since a letter sent twice is what the store must prevent.
TEST_F(PublishingStateTest, OneLetterPerPressAndAnUnclearIssueReloadsTheList)
{
    load();
    store->openComposer(LORSheetMode::issue(), validDraft());
    standIn.suspendNext(kIssue);
    QCoro::Task<bool> first = store->submit(context(), LORSheetMode::issue());
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->composer().issuing);
    // The second press must answer false at once without waiting for the first, which is held
    // until the release below.
    EXPECT_FALSE(run(store->submit(context(), LORSheetMode::issue()))) << "a second press while one runs";
    standIn.releaseSuspended();
    // The task is moved because a QCoro task cannot be copied. The first save still succeeds: the
    // refused press did not disturb it.
    EXPECT_TRUE(await(std::move(first), kStandInFinishes));
    EXPECT_EQ(standIn.rpcRequests(kIssue).size(), 1);

    // The answer lost, and the check cannot read the list either: the operator
    // is told the letter may exist, and the next press looks for it first.
    // Every read fails: the first letter's render may still be running, and
    // its reload must not use up a one-time fault meant for the check.
    store->openComposer(LORSheetMode::issue(), validDraft(QStringLiteral("Bo Ray")));
    EXPECT_FALSE(issueLosingTheAnswer(standIn, *store, context(), true));
    EXPECT_EQ(store->composer().issueError,
              std::optional<QString>(QString::fromUtf8(PublishingState::kIssueUnclearUnreadText)))
        << "the list could not be read again, and the sentence says so";
    EXPECT_TRUE(store->sheetMode) << "the typed letter stays";
    // The retry finds the letter, which may be a colleague's: the operator keeps it.
    EXPECT_FALSE(run(store->submit(context(), LORSheetMode::issue())));
    EXPECT_TRUE(store->matchingLetterOffered()) << "the retry finds the letter";
    EXPECT_EQ(store->composer().issueError, std::optional<QString>(QString::fromUtf8(PublishingState::kMatchingLetterText)));
    run(store->keepMatchingLetter(context()));
    // Two in all: the issue of the first letter and the one whose answer was lost. The retry and
    // the keeping add none.
    EXPECT_EQ(standIn.rpcRequests(kIssue).size(), 2) << "and sends nothing again";
    // The lost issue was applied before its answer was dropped, so the first letter and Bo Ray's
    // make two.
    EXPECT_EQ(documents->letters.size(), 2);
    EXPECT_FALSE(store->sheetMode);
    ASSERT_TRUE(store->selectedCredential());
    EXPECT_EQ(store->selectedCredential()->bearerFullName, std::optional<QString>(QStringLiteral("Bo Ray")));
}

// The sentence after a lost issue answer speaks of its own reload: another
// load of the list that starts meanwhile (a render's) and is still reading
// when it ends says nothing for it.
TEST_F(PublishingStateTest, AnUnclearIssueSpeaksOnlyOfItsOwnReload)
{
    load();
    store->openComposer(LORSheetMode::issue(), validDraft(QStringLiteral("Bo Ray")));
    const localbackend::RequestMatch letters =
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    // Spent by the one issue this test sends, so its id is not kept for removal.
    standIn.addFault(StandIn::rpcMatch(kIssue), localbackend::Fault::applyThenDrop());
    // Persistent, so the check after the lost answer and the reload's list read both fail. The id
    // is kept because the fault must be lifted halfway through.
    const quint64 unread = standIn.addFault(letters, localbackend::Fault::status(503).persistent());
    // The issue's own reload is held after its list read failed.
    standIn.suspendNext(QStringLiteral("orvo_current_document_services"));
    // drive() starts the save without waiting for it, so the test can act while it is held. The
    // shared state outlives the call and its done flag is polled further down.
    auto issuing = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(store->submit(context(), LORSheetMode::issue()), issuing);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    // Taken while one request is suspended, so it surely belongs to the issue's reload. Once the
    // second load is held too, the id is what tells them apart.
    const quint64 held = standIn.suspendedRequests().first().id;

    // Another load starts and is still reading its list when the issue ends.
    standIn.removeFault(unread);
    // The failing fault has to go first: the other load must hang on its list read, neither
    // failing nor finishing, at the moment the issue ends.
    standIn.addFault(letters, localbackend::Fault::suspend());
    auto other = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(store->loadLetters(context()), other);
    ASSERT_TRUE(standIn.waitForSuspended(2));
    // Releases just the issue's own reload. The other load has cleared or replaced whatever it
    // shares with it but has no result yet, so a sentence drawn from the list's current state
    // could wrongly claim a successful reload.
    standIn.releaseSuspended(held);
    ASSERT_TRUE(waitUntil([&] { return issuing->done; }, kStandInFinishes));
    EXPECT_EQ(store->composer().issueError,
              std::optional<QString>(QString::fromUtf8(PublishingState::kIssueUnclearUnreadText)))
        << "the issue's own reload failed";
    // Lets the second load finish before the test ends, so no coroutine is left running against
    // the store.
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return other->done; }, kStandInFinishes));
}

// Each case loses the answer to Bo Ray's issue, changes what the composer holds and presses once
// more. Requests are counted from after the lost issue, letters from before it.
TEST_F(PublishingStateTest, AnUncheckedIssueSettlesOnlyItsOwnDraft)
{
    // After an issue whose answer was lost and could not be checked, a new
    // composer's draft is a letter of its own; the same composer's draft
    // edited settles that issue first: made, the letter it made is amended
    // to what the press holds (one composer, one letter); not made, the
    // edited draft is issued; still unreadable, nothing goes out.
    struct Case
    {
        const char *name;
        bool reopen;  // a new composer, else the same one edited
        bool applied; // the lost issue was made
        bool stillUnread;
        std::function<void(LORDraft &)> edit;
        // Bearer and project of the letter selected at the end. Both stay empty in the unread
        // case, whose pass through the loop ends before they are looked at.
        QString bearer;
        QString project;
        qsizetype issues;  // issues sent by the second press
        qsizetype updates; // amendments sent by it
        qsizetype letters; // letters made in all
    };
    // The numbers trace as follows. New composer: the lost letter was made and another is issued,
    // so 1 issue and 2 letters. Same draft, issue made: that letter is amended, so 0 issues, 1
    // update, 1 letter. Never made: the edited draft is the first to succeed, so 1 issue and 1
    // letter. Still unread: nothing is sent and the lost letter remains the one made.
    const Case cases[] = {
        {"another bearer and project in a new composer", true, true, false,
         [](LORDraft &d) {
             d.bearerName = QStringLiteral("Cy Ode");
             d.projectTitle = QStringLiteral("Wool");
         },
         QStringLiteral("Cy Ode"), QStringLiteral("Wool"), 1, 0, 2},
        {"the same draft edited, its issue made", false, true, false,
         [](LORDraft &d) { d.projectTitle = QStringLiteral("Silk"); }, QStringLiteral("Bo Ray"), QStringLiteral("Silk"), 0, 1,
         1},
        {"the same draft edited, its issue never made", false, false, false,
         [](LORDraft &d) { d.projectTitle = QStringLiteral("Silk"); }, QStringLiteral("Bo Ray"), QStringLiteral("Silk"), 1, 0,
         1},
        {"the same draft edited, the letters still unread", false, true, true,
         [](LORDraft &d) { d.projectTitle = QStringLiteral("Silk"); }, QString(), QString(), 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load();
        // Letters of earlier cases stay in the shared store, so the totals are compared with this
        // starting count.
        const qsizetype before = documents->letters.size();
        store->openComposer(LORSheetMode::issue(), validDraft(QStringLiteral("Bo Ray")));
        EXPECT_FALSE(issueLosingTheAnswer(standIn, *store, context(), true, c.applied));
        // Confirms that the lost issue was made or not made as the case says. The rest of the pass
        // means nothing otherwise, hence ASSERT.
        ASSERT_EQ(documents->letters.size(), before + (c.applied ? 1 : 0));
        // Counted after the lost issue, so that request is not charged to the second press.
        const qsizetype sent = standIn.rpcRequests(kIssue).size();
        const qsizetype amended = standIn.rpcRequests(kUpdate).size();

        // Closing and opening gives the draft a composer of its own, which cuts it off from the
        // unsettled issue. Editing in place keeps that tie.
        if (c.reopen) {
            store->closeSheet();
            LORDraft other = validDraft();
            c.edit(other);
            store->openComposer(LORSheetMode::issue(), other);
        } else {
            store->editDraft(c.edit);
        }
        // The helper has lifted its faults by now, so the reads must be failed anew. The 0 stands
        // in where no fault is added and is never passed to removeFault.
        const quint64 unread =
            c.stillUnread ? standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
                                             localbackend::Fault::status(503).persistent())
                          : 0;
        // Not const: where the letter found has to be kept first, the outcome is known only after
        // that second step and is written over this one.
        bool saved = run(store->submit(context(), LORSheetMode::issue()));
        if (c.stillUnread)
            standIn.removeFault(unread);
        // Covers the case where the lost issue was made and its list can be read. The press finds
        // the letter and stops at the offer; keeping it then amends it with the edit, and the
        // closed composer is read as success.
        if (!c.reopen && c.applied && !c.stillUnread) {
            // The letter found may be a colleague's: the operator keeps it as theirs.
            EXPECT_FALSE(saved);
            EXPECT_TRUE(store->matchingLetterOffered());
            run(store->keepMatchingLetter(context()));
            saved = !store->sheetMode;
        }
        EXPECT_EQ(saved, !c.stillUnread);
        EXPECT_EQ(standIn.rpcRequests(kIssue).size(), sent + c.issues);
        EXPECT_EQ(standIn.rpcRequests(kUpdate).size(), amended + c.updates);
        EXPECT_EQ(documents->letters.size(), before + c.letters);
        if (c.stillUnread) {
            EXPECT_EQ(store->composer().issueError,
                      std::optional<QString>(QString::fromUtf8(PublishingState::kIssueUnclearUnreadText)));
            EXPECT_TRUE(store->sheetMode) << "the edited draft stays";
            EXPECT_EQ(store->composer().draft.projectTitle, QStringLiteral("Silk"));
            continue;
        }
        ASSERT_TRUE(store->selectedCredential());
        EXPECT_EQ(store->selectedCredential()->bearerFullName, std::optional<QString>(c.bearer));
        EXPECT_EQ(store->selectedCredential()->projectTitle, c.project);
        EXPECT_FALSE(store->sheetMode);
        // A render still running would read the list during the next case and could use up a fault
        // meant for that case's save.
        ASSERT_TRUE(waitUntil([&] { return !store->composer().rendering; }, kStandInFinishes));
    }
}

// A new letter's issue lost before it was made, with a colleague's letter of
// its title and bearer made as it arrived: letters name no author and the
// issue takes no key, so that letter is no receipt. Nothing more is issued
// until the operator keeps it or issues another (sent once).
TEST_F(PublishingStateTest, AMatchingLetterWaitsOnTheOperatorsChoice)
{
    // Runs the same collision twice, once for each answer the operator can give.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "another issued");
        load();
        const LORDraft draft = validDraft(QStringLiteral("Bo Ray"));
        store->openComposer(LORSheetMode::issue(), draft);
        // Empty until the colleague's letter is made. It serves as the handler's latch too, so a
        // later issue request makes no second one.
        QString colleagues;
        // The context object of the connection: destroyed at the end of the pass, it disconnects
        // the handler, which captures locals of this pass by reference. Declared after colleagues,
        // it goes before it.
        QObject arrival;
        QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &arrival,
                         [&](const localbackend::HttpRequest &request) {
                             if (!colleagues.isEmpty() || !StandIn::rpcMatch(kIssue).matches(request))
                                 return;
                             QJsonObject letter = documents->letterRow(
                                 {{"bearer_name", draft.bearerName}, {"project_title", draft.projectTitle}});
                             colleagues = letter.value("id").toString().toLower();
                             // Added as the issue request arrives, hence after the composer opened
                             // and before the store checks the list. To the check it looks just
                             // like a letter the lost issue could have made.
                             documents->letters.prepend(letter);
                             documents->publish();
                         });
        // Refuses the issue without applying it, so the colleague's letter is the only new one and
        // the operator's does not exist yet.
        const quint64 lost = standIn.addFault(StandIn::rpcMatch(kIssue), localbackend::Fault::status(504));
        const qsizetype lettersBefore = documents->letters.size();
        EXPECT_FALSE(run(store->submit(context(), LORSheetMode::issue())));
        standIn.removeFault(lost);
        ASSERT_FALSE(colleagues.isEmpty());
        const qsizetype issues = standIn.rpcRequests(kIssue).size();
        EXPECT_TRUE(store->matchingLetterOffered()) << "the colleague's letter is not taken for the operator's";
        EXPECT_EQ(store->composer().issueError,
                  std::optional<QString>(QString::fromUtf8(PublishingState::kMatchingLetterText)));
        EXPECT_TRUE(store->sheetMode) << "the typed letter stays";
        EXPECT_FALSE(run(store->submit(context(), LORSheetMode::issue()))) << "pressed again while the choice waits";
        EXPECT_EQ(standIn.rpcRequests(kIssue).size(), issues) << "nothing issued again";

        if (keep) {
            // One letter more than before the press: the colleague's. The operator's own was never
            // made.
            run(store->keepMatchingLetter(context()));
            EXPECT_EQ(standIn.rpcRequests(kIssue).size(), issues) << "keeping issues nothing";
            EXPECT_EQ(documents->letters.size(), lettersBefore + 1);
            EXPECT_FALSE(store->sheetMode);
            ASSERT_TRUE(store->selectedCredentialId);
            // QUuid writes braces by default, and the row's id has none; both sides are lowered so
            // that case cannot decide the comparison.
            EXPECT_EQ(store->selectedCredentialId->toString(QUuid::WithoutBraces).toLower(), colleagues)
                << "the kept letter is selected";
        } else {
            // The explicit choice lifts the hold. Two letters more than before: the colleague's
            // and the one issued now.
            EXPECT_TRUE(run(store->issueAnotherLetter(context())));
            EXPECT_EQ(standIn.rpcRequests(kIssue).size(), issues + 1) << "one more letter, sent once";
            EXPECT_EQ(documents->letters.size(), lettersBefore + 2);
            EXPECT_FALSE(store->sheetMode);
            ASSERT_TRUE(store->selectedCredentialId);
            EXPECT_NE(store->selectedCredentialId->toString(QUuid::WithoutBraces).toLower(), colleagues)
                << "the new letter is selected, not the colleague's";
        }
        EXPECT_FALSE(store->composer().issueError);
        // Waits before arrival and the other locals of the pass are destroyed, and before the next
        // pass sets its fault.
        ASSERT_TRUE(waitUntil([&] { return !store->composer().rendering; }, kStandInFinishes));
    }
}

// The same, with the colleague's letter worded otherwise and the operator
// typing on after the lost issue: keeping it amends it with what was typed
// since and nothing else, so the colleague's wording stays.
TEST_F(PublishingStateTest, AKeptLetterTakesOnlyWhatWasTypedSince)
{
    load();
    const LORDraft draft = validDraft(QStringLiteral("Bo Ray"));
    store->openComposer(LORSheetMode::issue(), draft);
    // Holds an ampersand and tags, so escaping or stripping the text on its way through an
    // amendment would change it and show in the comparison.
    const QString theirBody = QStringLiteral("Their body & <b>terms</b>");
    QString colleagues;
    QObject arrival;
    QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &arrival,
                     [&](const localbackend::HttpRequest &request) {
                         if (!colleagues.isEmpty() || !StandIn::rpcMatch(kIssue).matches(request))
                             return;
                         // The colleague's letter for the same bearer: the recipient resolved for them too.
                         const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
                         // Bearer, recipient and title agree with the draft, so the letter is
                         // offered as a match. Body, signatory and end date differ, so it would
                         // show if the amendment sent the whole draft.
                         QJsonObject letter = documents->letterRow({{"bearer_name", draft.bearerName},
                                                                    {"recipient_id", sent.value("p_recipient_id")},
                                                                    {"project_title", draft.projectTitle},
                                                                    {"body_text", theirBody},
                                                                    {"signatory_name", "Colleague"},
                                                                    {"valid_until", "2030-07-31"}});
                         colleagues = letter.value("id").toString().toLower();
                         documents->letters.prepend(letter);
                         documents->publish();
                     });
    const quint64 lost = standIn.addFault(StandIn::rpcMatch(kIssue), localbackend::Fault::status(504));
    EXPECT_FALSE(run(store->submit(context(), LORSheetMode::issue())));
    standIn.removeFault(lost);
    ASSERT_TRUE(store->matchingLetterOffered());
    const qsizetype issues = standIn.rpcRequests(kIssue).size();
    const qsizetype amended = standIn.rpcRequests(kUpdate).size();
    // Typed after the lost issue and so the one difference that keeping may carry over. The
    // draft's other fields still hold what was sent, and must not be taken for changes.
    store->editDraft([](LORDraft &typed) { typed.signatoryTitle = QStringLiteral("Head of Casting & Talent"); });

    run(store->keepMatchingLetter(context()));
    EXPECT_FALSE(store->composer().issueError) << store->composer().issueError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->sheetMode) << "amended: the composer closes";
    EXPECT_EQ(standIn.rpcRequests(kIssue).size(), issues) << "keeping issues nothing";
    EXPECT_EQ(standIn.rpcRequests(kUpdate).size(), amended + 1) << "what was typed since, sent once";
    const QJsonObject *kept = localbackend::procedure_kit::rowWithId(documents->letters, colleagues);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value("signatory_title").toString(), QStringLiteral("Head of Casting & Talent"));
    EXPECT_EQ(kept->value("body_text").toString(), theirBody) << "the colleague's wording, never typed over";
    EXPECT_EQ(kept->value("signatory_name").toString(), QStringLiteral("Colleague"));
    EXPECT_EQ(kept->value("valid_until").toString(), QStringLiteral("2030-07-31"));
    ASSERT_TRUE(waitUntil([&] { return !store->composer().rendering; }, kStandInFinishes));
}

// The helper fails a single read here, so the check is unanswered but the reload works. That calls
// for the sentence without the unread list, and the list itself must bear it out.
TEST_F(PublishingStateTest, AnUncheckedIssueSaysTheListWasReloadedOnlyWhenItWas)
{
    load();
    store->openComposer(LORSheetMode::issue(), validDraft(QStringLiteral("Bo Ray")));
    // The check's read fails; the reload after it reads the list.
    EXPECT_FALSE(issueLosingTheAnswer(standIn, *store, context(), false));
    EXPECT_EQ(store->composer().issueError, std::optional<QString>(QString::fromUtf8(PublishingState::kIssueUnclearText)));
    EXPECT_FALSE(store->letters().error);
    bool listed = false;
    // A bearer name is optional on a credential, so it is compared as an optional: a letter
    // without one simply does not match.
    for (const VerifyCredential &letter : store->letters().credentials)
        listed = listed || letter.bearerFullName == std::optional<QString>(QStringLiteral("Bo Ray"));
    EXPECT_TRUE(listed) << "the reloaded list shows the letter";
}

// While its issue is out the composer can be neither closed nor replaced,
// so the save's end never closes a composer that is not its own.
TEST_F(PublishingStateTest, TheComposerStaysWhileItsIssueRuns)
{
    struct Case
    {
        const char *name;
        // What the operator tries while the issue is held; both attempts must have no effect.
        std::function<void(PublishingState &)> meanwhile;
    };
    const Case cases[] = {
        {"closed", [](PublishingState &s) { s.closeSheet(); }},
        {"replaced", [](PublishingState &s) { s.openComposer(LORSheetMode::issue(), validDraft(QStringLiteral("Bo Ray"))); }},
    };
    load();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->openComposer(LORSheetMode::issue(), validDraft());
        standIn.suspendNext(kIssue);
        QCoro::Task<bool> issuing = store->submit(context(), LORSheetMode::issue());
        ASSERT_TRUE(standIn.waitForSuspended());
        c.meanwhile(*store);
        EXPECT_TRUE(store->sheetMode);
        EXPECT_EQ(store->composer().draft, validDraft()) << "the letter being issued stays shown";
        standIn.releaseSuspended();
        EXPECT_TRUE(await(std::move(issuing), kStandInFinishes));
        EXPECT_FALSE(store->sheetMode) << "the save's end closes its own composer";
    }
}

// Turns a plain function into the task that the store's hook must return. The function is taken by
// value, so it lives in the coroutine's frame, and what it throws reaches whoever awaits the task.
QCoro::Task<QUuid> contextualSave(std::function<QUuid()> answer)
{
    co_return answer();
}

TEST_F(PublishingStateTest, AStoryDocumentSavesTheLetterItsOwnWay)
{
    // Made before the load, standing for the letter the story has saved, so its id can be selected
    // and rendered once the hook answers with it.
    const QUuid saved = addLetter({{"project_title", "From the story"}});
    load();
    // Captured by reference and flipped between the two presses, so one hook first refuses and
    // then saves.
    bool refuse = true;
    std::optional<std::pair<QUuid, bool>> rendered;
    store->contextualSubmit = [&](LORDraft, LORSheetMode) {
        return contextualSave([&]() -> QUuid {
            if (refuse)
                throw PublishingError(QStringLiteral("The story's letter could not be saved."));
            return saved;
        });
    };
    // Reports the end of the render to the story document. The optional tells "not called yet"
    // from "called with false".
    store->contextualRendered = [&](QUuid id, bool ok) { rendered = std::pair{id, ok}; };
    // Refuses the close even though the draft was not edited since it was opened, so it is this
    // hook, not the question about lost edits, that holds the composer.
    store->contextualCanClose = [] { return false; };
    store->openComposer(LORSheetMode::issue(), validDraft());
    EXPECT_FALSE(run(store->submit(context(), LORSheetMode::issue())));
    EXPECT_EQ(store->composer().issueError, std::optional<QString>(QStringLiteral("The story's letter could not be saved.")));
    store->requestCloseSheet();
    EXPECT_TRUE(store->sheetMode) << "the story document keeps its composer open";

    refuse = false;
    EXPECT_TRUE(run(store->submit(context(), LORSheetMode::issue())));
    // Holds for both presses: with the hook set, the store neither resolves a bearer nor issues a
    // letter itself.
    EXPECT_TRUE(standIn.rpcRequests(kResolve).isEmpty() && standIn.rpcRequests(kIssue).isEmpty());
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(saved));
    // The callback may come after the save has answered, so the test waits for it before it reads
    // the pair.
    ASSERT_TRUE(waitUntil([&] { return rendered.has_value(); }, kStandInFinishes));
    EXPECT_EQ(*rendered, (std::pair{saved, true}));
}

} // namespace
} // namespace orvo::test
