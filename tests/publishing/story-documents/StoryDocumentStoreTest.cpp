#include "StoryDocumentsFixture.h"

#include "editorial/EditorialFailure.h"

#include "localbackend/demo/DemoAreas.h"
#include "localbackend/documents/DocumentsStandIn.h"

#include <QJsonDocument>
#include <QTimer>

#include <algorithm>

namespace orvo::test {
namespace {

constexpr char kSave[] = "orvo_tovel_save_story_document";
constexpr char kLookup[] = "orvo_tovel_get_story_document_operation";
constexpr char kPrepare[] = "orvo_tovel_prepare_story_documents";

QString failureCode(const std::function<void()> &run)
{
    try {
        run();
    } catch (const EditorialFailure &failure) {
        return failure.code();
    }
    return QStringLiteral("<none>");
}

TEST_F(StoryDocumentsTest, BindingRestoresTheJournalAndRebindingKeepsTheOldInput)
{
    // The journal is filled before bind() because binding is the step that restores it.
    keepInJournal(letterEditor());
    bind();
    ASSERT_TRUE(store->editor());
    EXPECT_FALSE(store->visible()) << "restored input waits for the operator";
    EXPECT_EQ(store->phase(), EditorialLoad::idle);
    const qint64 epoch = store->epoch();

    // The same binding again changes nothing.
    bind();
    // An equal epoch shows that the repeated binding was not taken for a move, which would have
    // made answers still under way count as late.
    EXPECT_EQ(store->epoch(), epoch);
    EXPECT_TRUE(store->editor());

    // Resuming shows the composer on the input; typed changes are protected
    // under the old key when the Story changes.
    ASSERT_NO_THROW(await(store->resume(), kStandInFinishes));
    EXPECT_TRUE(store->visible());
    EXPECT_TRUE(letters.shownRestored);
    // Only the composer's draft changes here and no protection is scheduled, so the new title can
    // reach the journal only if the rebinding itself collects what was typed.
    letters.typed.projectTitle = QStringLiteral("Coast, revised");
    bind(kDocsOtherStory);
    EXPECT_GT(store->epoch(), epoch);
    EXPECT_FALSE(store->editor()) << "the other Story has no input";
    // The store is already on the other Story, yet the first Story's item is what gets read here.
    // Writing the typed input under the new key would leave this item with the old title.
    ASSERT_TRUE(journalEditor());
    EXPECT_EQ(journalEditor()->letter->projectTitle, QStringLiteral("Coast, revised"));
}

TEST_F(StoryDocumentsTest, UnreadableJournalBlocksWithoutDeletingAndAPayloadWithoutEditorRestoresNothing)
{
    // The bytes go straight into the inner keychain under the key that bind() reads, so the store
    // meets an item that is present but cannot be parsed.
    keychain.inner.setItem(EditorialJournal::service(), scope(), "{not json");
    bind();
    EXPECT_TRUE(store->journalBlocked());
    EXPECT_EQ(store->phase(), EditorialLoad::failed);
    EXPECT_EQ(store->notice(), QStringLiteral("Your saved document input could not be opened. Try again before "
                                              "starting another document."));
    EXPECT_EQ(journal(), QByteArray("{not json")) << "the item is kept";

    // This item decodes properly but its payload is empty, so it carries no editor. That is
    // different from unreadable bytes: nothing is restored, and there is neither a block nor a
    // notice.
    const EditorialMutation other = EditorialMutation::create(tenant(), kDocsActor, QStringLiteral("document-editor"), {});
    keychain.inner.setItem(EditorialJournal::service(), scope(kDocsOtherStory), EditorialMutation::encode(other));
    bind(kDocsOtherStory);
    EXPECT_FALSE(store->journalBlocked());
    EXPECT_FALSE(store->editor());
    EXPECT_FALSE(store->notice());
}

// A journal read the keychain did not answer blocks new documents too, but
// the item is not unreadable: no discard takes it unseen, and trying again
// restores what it holds.
TEST_F(StoryDocumentsTest, AJournalTheKeychainDidNotGiveIsReadAgainNotDiscarded)
{
    keepInJournal(letterEditor());
    // The copy is taken before the failure is armed, so this read cannot use up the one failure
    // meant for bind().
    const std::optional<QByteArray> kept = journal();
    keychain.inner.failNextReads(1);
    bind();
    EXPECT_TRUE(store->journalBlocked());
    // Both kinds of trouble set journalBlocked(); journalUnopened() marks the one where the
    // content was not seen. The discard below must therefore do nothing, although the same call
    // removes an item that was read and found unreadable.
    EXPECT_TRUE(store->journalUnopened());
    EXPECT_FALSE(store->editor());
    ASSERT_NO_THROW(await(store->discardSavedInput(), kStandInFinishes));
    EXPECT_EQ(journal(), kept) << "nothing is discarded unseen";
    // A new letter is written to the journal as it opens, so letting this one open would overwrite
    // input that could still be recovered.
    ASSERT_NO_THROW(await(store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}}, std::nullopt),
                          kStandInFinishes));
    EXPECT_FALSE(store->visible()) << "no new document over it";
    EXPECT_EQ(journal(), kept);

    // Only one read was set to fail, so this one gets the item. The block and its notice go, and
    // the input returns hidden until resume(), just as after an ordinary bind.
    ASSERT_NO_THROW(await(store->readSavedInputAgain(), kStandInFinishes));
    EXPECT_FALSE(store->journalBlocked());
    EXPECT_FALSE(store->notice());
    ASSERT_TRUE(store->editor()) << "what it held comes back";
    ASSERT_NO_THROW(await(store->resume(), kStandInFinishes));
    EXPECT_TRUE(store->visible());
}

TEST_F(StoryDocumentsTest, UnreadableInputCanBeDiscardedOnRequest)
{
    keychain.inner.setItem(EditorialJournal::service(), scope(), "{not json");
    bind();
    ASSERT_TRUE(store->journalBlocked());
    // The removal is made to fail first. If the block were lifted anyway, the store would accept
    // new input while the unreadable item still sat under the same key.
    keychain.failRemoves = true;
    ASSERT_NO_THROW(await(store->discardSavedInput(), kStandInFinishes));
    EXPECT_TRUE(store->journalBlocked()) << "a failed removal keeps the block";
    EXPECT_TRUE(journal());
    keychain.failRemoves = false;
    ASSERT_NO_THROW(await(store->discardSavedInput(), kStandInFinishes));
    EXPECT_FALSE(store->journalBlocked());
    EXPECT_FALSE(journal());
    // Opening a letter proves that the block is gone in effect and not just in the flag.
    ASSERT_NO_THROW(await(store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}}, std::nullopt), kStandInFinishes));
    EXPECT_TRUE(store->visible());
}

TEST_F(StoryDocumentsTest, ASavedCallSheetLeftInTheJournalIsClosedOnBind)
{
    StoryDocumentEditor saved = letterEditor();
    saved.kind = QStringLiteral("sheet");
    saved.letter.reset();
    // A saved result marks input whose save already succeeded. For a sheet no PDF is awaited, so
    // all that remains is to remove the leftover journal item.
    saved.saved = StoryDocumentResult{QUuid::createUuid(), QStringLiteral("sheet"), true};
    keepInJournal(saved);
    // With removal failing, bind() has to keep the editor, since dropping it would leave an item
    // that nothing in the store accounts for.
    keychain.failRemoves = true;
    bind();
    ASSERT_TRUE(store->editor()) << "kept while its item cannot be removed";
    EXPECT_TRUE(store->notice() && !store->notice()->isEmpty());
    EXPECT_TRUE(journal());
    keychain.failRemoves = false;
    // refresh() tries the removal again, so the leftover does not have to wait for another
    // binding. Only then do the editor and the item go together and the saved notice appear.
    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
    EXPECT_FALSE(store->editor());
    EXPECT_FALSE(journal());
    EXPECT_EQ(store->notice(), QStringLiteral("Call Sheet draft saved and linked."));
}

TEST_F(StoryDocumentsTest, ARestoreOvertakenByARebindingShowsNothing)
{
    keepInJournal(letterEditor());
    bind();
    // Suspending the context read holds resume() in the middle of its work, which opens the gap in
    // which the rebinding takes place.
    standIn.addFault(rpc(kPrepare), localbackend::Fault::suspend());
    auto state = std::make_shared<detail::AwaitState<void>>();
    // The call is driven by hand because await() would wait for it to finish, and it cannot finish
    // before releaseSuspended() below.
    detail::drive<void>(store->resume(), state);
    // Waiting until the request is held fixes the order. Without it the rebinding could come
    // before the request went out, and no late answer would be tested.
    ASSERT_TRUE(standIn.waitForSuspended());
    bind(kDocsOtherStory);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([state] { return state->done; }, kStandInFinishes));
    // Nothing was presented at all, which is stronger than being hidden at the end: showing the
    // composer and then closing it would also fail here.
    EXPECT_EQ(letters.presented, 0);
    EXPECT_FALSE(store->visible());
}

TEST_F(StoryDocumentsTest, RefreshReadsTheContextAndDropsALateAnswer)
{
    bind();
    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
    ASSERT_EQ(store->phase(), EditorialLoad::loaded);
    ASSERT_TRUE(store->source());
    EXPECT_EQ(store->source()->people.size(), 1);
    EXPECT_EQ(store->source()->issueLabel, QStringLiteral("Issue A"));

    // An answer that arrives after the store moved to another Story.
    standIn.addFault(rpc(kPrepare), localbackend::Fault::suspend());
    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(store->refresh(), state);
    ASSERT_TRUE(standIn.waitForSuspended());
    bind(kDocsOtherStory);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([state] { return state->done; }, kStandInFinishes));
    // The first refresh did load a source, so this checks two things: the move cleared it, and the
    // late answer did not put the first Story's context in its place.
    EXPECT_FALSE(store->source());
    // The late answer must not touch the phase either. The other Story has not been read yet, so
    // it stays idle.
    EXPECT_EQ(store->phase(), EditorialLoad::idle);

}

TEST_F(StoryDocumentsTest, ASavedLetterIsRenderedAndClosesTheEditor)
{
    // Amending needs the letter to be listed; an unlisted one is refused when it is opened.
    letters.list(kDocsLetter, kDocsBearerContact);
    // The Story's letter as the letters service holds it, rendered.
    localbackend::DocumentsStandIn &held = *standIn.demoLetters();
    const QString bearer = kDocsBearerContact.toString(QUuid::WithoutBraces);
    held.bearers.insert(bearer, QJsonObject{{"name", "Ada Marsh"}});
    QJsonObject heldLetter = held.letterRow({{"id", kDocsLetter.toString(QUuid::WithoutBraces)},
                                             {"recipient_id", bearer},
                                             {"project_title", "Before"}});
    // The row is rendered while its title is still "Before". The save changes the title to
    // "Coast", and that is what makes the held PDF stale further down.
    held.storeRenderedLetter(heldLetter);
    held.letters.prepend(heldLetter);
    StoryDocumentEditor amending = letterEditor();
    data->stories[kDocsStory.toString(QUuid::WithoutBraces)].insert(
        "documents", QJsonArray{QJsonObject{{"id", "1a000000-0000-4000-8000-0000000000d1"},
                                            {"kind", "lor"},
                                            {"document_id", kDocsLetter.toString(QUuid::WithoutBraces)},
                                            {"status", "active"},
                                            {"revision", 3}}});
    amending.documentId = kDocsLetter;
    // This equals the revision in the Story's document list. A lower number would be refused as
    // stale, as with 4 against 5 in the test of definite refusals.
    amending.documentRevision = 3;
    editingLetter(amending);
    EXPECT_EQ(letters.shownMode, LORSheetMode::amend(kDocsLetter));

    const QUuid saved = await(issue(), kStandInFinishes);
    EXPECT_EQ(saved, kDocsLetter);
    // Reads the arguments of the latest save, to check what was sent and not just that the save
    // succeeded.
    const QJsonObject sent = standIn.callsOf(QString::fromLatin1(kSave)).last();
    const QJsonObject payload = sent.value("p_payload").toObject();
    EXPECT_EQ(payload.value("document_id").toString(), kDocsLetter.toString(QUuid::WithoutBraces));
    EXPECT_EQ(payload.value("document_revision").toInteger(), 3);
    EXPECT_EQ(payload.value("bearer").toObject().value("p_recipient_id").toString(),
              kDocsBearerContact.toString(QUuid::WithoutBraces));
    EXPECT_EQ(sent.value("p_origin").toObject().value("fingerprint").toString(), QStringLiteral("ctx-1"));
    // The amend is the letters service's letter too, its PDF now built from the old text.
    const qsizetype heldCount = std::count_if(held.letters.cbegin(), held.letters.cend(), [](const QJsonObject &row) {
        return QUuid(row.value("id").toString()) == kDocsLetter;
    });
    // One row with this id means the amendment changed the existing letter and did not add a
    // second one beside it.
    EXPECT_EQ(heldCount, 1);
    EXPECT_EQ(held.letters.first().value("project_title").toString(), QStringLiteral("Coast"));
    EXPECT_EQ(held.letters.first().value("bearer_name").toString(), QStringLiteral("Ada Marsh"));
    EXPECT_TRUE(held.letters.first().value("document_is_stale").toBool());

    EXPECT_FALSE(store->visible());
    ASSERT_TRUE(store->editor() && store->editor()->saved) << "kept until its PDF is reported";
    EXPECT_EQ(store->notice(), QStringLiteral("Letter issued. Preparing its PDF\u2026"));
    EXPECT_TRUE(store->canClose()) << "a saved editor may close";
    ASSERT_TRUE(store->editor()) << "and stays for its PDF";

    // The report names a random id. Closing on it would delete the journal item while the issued
    // letter still waits for its own PDF.
    store->letterRendered(QUuid::createUuid(), true);
    EXPECT_TRUE(store->editor()) << "another document's report changes nothing";
    // Rendering is the last step: once the PDF is reported ready, the editor closes and its
    // journal item is deleted.
    ASSERT_NO_THROW(await(store->renderIssuedLetter(), kStandInFinishes));
    EXPECT_FALSE(store->editor());
    EXPECT_FALSE(journal()) << "closing deletes the journal item";
    EXPECT_EQ(store->notice(), QStringLiteral("Letter issued. Its PDF is ready."));
}

TEST_F(StoryDocumentsTest, AFailedJournalWriteSendsNothingAndTheNextSaveIsANewOperation)
{
    editingLetter();
    // The journal is written before the save is sent, so a dead keychain stops the save at that
    // point: the code is "journal", and the backend sees no call.
    keychain.inner.setUnavailable();
    EXPECT_EQ(failureCode([&] { await(issue(), kStandInFinishes); }), QStringLiteral("journal"));
    EXPECT_EQ(calls(kSave), 0);
    ASSERT_TRUE(store->editor());
    // No operation may stay behind, because nothing was sent. A leftover one would make the next
    // save answer "pending".
    EXPECT_FALSE(store->editor()->operation);

    keychain.inner.setAvailable();
    // A bare 503 does not say whether the save was applied. The store calls it unclear and keeps
    // the operation id, which is the only way to ask about it later.
    standIn.addFault(rpc(kSave), localbackend::Fault::respond(localbackend::HttpResponse::json(503, QJsonObject{})));
    EXPECT_EQ(failureCode([&] { await(issue(), kStandInFinishes); }), QStringLiteral("unclear"));
    ASSERT_TRUE(store->editor()->operation);
    recoverIfNeeded();
    const QUuid first = store->editor()->operation->id;
    EXPECT_EQ(journalEditor()->operation->id, first) << "the pending operation is protected";

    // A save while it is pending sends nothing and keeps the operation.
    standIn.clearFaults();
    // The backend would answer normally now, so this refusal comes from the store itself. The call
    // count stays at 1.
    EXPECT_EQ(failureCode([&] { await(issue(), kStandInFinishes); }), QStringLiteral("pending"));
    EXPECT_EQ(calls(kSave), 1);
    EXPECT_EQ(store->editor()->operation->id, first);
    EXPECT_FALSE(store->canClose());
    EXPECT_EQ(store->notice(), QStringLiteral("Check this save before closing. Your input is protected."));
    EXPECT_TRUE(store->holdsInput());
}

TEST_F(StoryDocumentsTest, CheckFindsAnAppliedSaveAndNeverSendsItAgain)
{
    editingLetter();
    standIn.addFault(rpc(kSave), localbackend::Fault::applyThenDrop());
    EXPECT_ANY_THROW(await(issue(), kStandInFinishes));
    ASSERT_TRUE(store->editor() && store->editor()->operation);
    // One stored result confirms that the save took effect, so sending it again would be wrong
    // from here on.
    EXPECT_EQ(data->results.size(), 1);
    standIn.clearFaults();
    recoverIfNeeded();

    // The lookup finds the result, and the store goes on as if the save had answered: it renders
    // the letter and closes the editor, without a second save call.
    ASSERT_NO_THROW(await(store->checkSave(), kStandInFinishes));
    EXPECT_EQ(calls(kLookup), 1);
    EXPECT_EQ(calls(kSave), 1);
    EXPECT_FALSE(store->editor()) << "the letter was rendered and the editor closed";
    EXPECT_EQ(letters.rendered.size(), 1);
    EXPECT_FALSE(store->busy());
}

TEST_F(StoryDocumentsTest, ASaveTheCheckDidNotFindCannotLandLaterAndKeepEditingSavesOnce)
{
    editingLetter();
    refuse(kSave, 500, QStringLiteral("XX000"), QStringLiteral("Failed for the test."));
    EXPECT_ANY_THROW(await(issue(), kStandInFinishes));
    standIn.clearFaults();
    recoverIfNeeded();
    const QUuid first = store->editor()->operation->id;

    ASSERT_NO_THROW(await(store->checkSave(), kStandInFinishes));
    EXPECT_TRUE(store->checkedMissing());
    EXPECT_FALSE(store->contextReview()) << "the context's fingerprint is unchanged";
    EXPECT_EQ(store->notice(),
              QStringLiteral("This save did not complete. Retry the same save, or keep editing your protected input."));

    // The looked-up id is abandoned: a retry of it is refused and ends the save.
    ASSERT_NO_THROW(await(store->retrySave(), kStandInFinishes));
    EXPECT_EQ(data->results.size(), 0);
    ASSERT_TRUE(store->editor());
    EXPECT_FALSE(store->editor()->operation) << "a certain refusal ends the pending save";
    EXPECT_EQ(store->editor()->letter->projectTitle, QStringLiteral("Coast")) << "the input is kept";

    const QUuid saved = await(issue(), kStandInFinishes);
    EXPECT_EQ(data->results.size(), 1);
    // Results are keyed by operation id. The single entry is not under the first id, so the new
    // save ran under an id of its own.
    EXPECT_FALSE(data->results.contains(first.toString(QUuid::WithoutBraces)));
    EXPECT_FALSE(saved.isNull());
}

TEST_F(StoryDocumentsTest, KeepEditingDropsTheOperationUnlessTheContextChanged)
{
    editingLetter();
    refuse(kSave, 502, QString(), QStringLiteral("Bad gateway."));
    EXPECT_ANY_THROW(await(issue(), kStandInFinishes));
    standIn.clearFaults();
    recoverIfNeeded();
    // Emptying the people gives the Story a new fingerprint, which no longer matches the one held
    // in the input's origin.
    data->setPeople(kDocsStory.toString(QUuid::WithoutBraces), QJsonArray());

    ASSERT_NO_THROW(await(store->checkSave(), kStandInFinishes));
    ASSERT_TRUE(store->contextReview()) << "a new fingerprint asks for a review";
    // Here keepEditing() must leave the operation alone; dropping it would let the input go on
    // under a context the operator has not reviewed.
    store->keepEditing();
    EXPECT_TRUE(store->editor()->operation) << "keep editing waits for the review";

    // The lookup fails: the save stays pending and protected.
    refuse(kLookup, 503, QString(), QStringLiteral("Unavailable."));
    ASSERT_NO_THROW(await(store->checkSave(), kStandInFinishes));
    EXPECT_EQ(store->notice(), QStringLiteral("The save could not be checked. Your input remains protected."));
    EXPECT_TRUE(store->editor()->operation);
    EXPECT_FALSE(store->busy());
}

TEST_F(StoryDocumentsTest, DefiniteRefusalsEndThePendingSaveWithTheInputKept)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        const char *code;
    };
    const QString letterRow = QStringLiteral("1a000000-0000-4000-8000-0000000000d1");
    // The first case arranges nothing because the editor's revision 4 against the Story's 5 is
    // already stale. The other two start just as stale, but their own refusal is the one reported.
    const Case cases[] = {
        {"stale revision", [&] {}, "PT409"},
        {"no right", [&] { data->canWrite = false; }, "42501"},
        {"serialization", [&] { refuse(kSave, 400, QStringLiteral("40001"), QStringLiteral("could not serialize")); },
         "40001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second case takes the right to write away. Restoring it here keeps one case from
        // changing the next.
        data->canWrite = true;
        data->stories[kDocsStory.toString(QUuid::WithoutBraces)].insert(
            "documents", QJsonArray{QJsonObject{{"id", letterRow},
                                                {"kind", "lor"},
                                                {"document_id", kDocsLetter.toString(QUuid::WithoutBraces)},
                                                {"status", "active"},
                                                {"revision", 5},
                                                {"updated_at", "2026-12-01T10:00:00Z"}}});
        StoryDocumentEditor stale = letterEditor();
        stale.documentId = kDocsLetter;
        stale.documentRevision = 4;
        editingLetter(stale);
        // Runs after the editor is open, so the refusal hits the save and not the opening.
        c.arrange();
        EXPECT_EQ(failureCode([&] { await(issue(), kStandInFinishes); }), QString::fromLatin1(c.code));
        standIn.clearFaults();
        ASSERT_TRUE(store->editor());
        EXPECT_FALSE(store->editor()->operation);
        EXPECT_FALSE(store->editor()->saved);
        EXPECT_TRUE(store->notice() && !store->notice()->isEmpty());
        // The editor was built on revision 4. After the refusal it holds 5, read from the Story,
        // so another save would start from the current revision.
        EXPECT_EQ(store->editor()->documentRevision, 5) << "the revision is read again";
        EXPECT_FALSE(journalEditor()->operation);
        // Binding the same Story twice in a row changes nothing, so the loop closes the editor and
        // moves away to make the next round start clean.
        store->closeEditor();
        bind(kDocsOtherStory); // the next case binds afresh
    }
}

TEST_F(StoryDocumentsTest, ABurstOfEditsIsProtectedOnce)
{
    editingLetter();
    // Setting up the editor may write to the journal too, so the burst is counted from here.
    const int before = keychain.writes;
    // Three edits in a row each ask for protection. They must end in one write holding the last
    // title, "Coa", not in three writes or an early "C".
    for (const char *title : {"C", "Co", "Coa"}) {
        letters.typed.projectTitle = QString::fromLatin1(title);
        store->scheduleProtection();
    }
    ASSERT_TRUE(waitUntil([&] { return keychain.writes > before; }, kStandInFinishes));
    EXPECT_EQ(keychain.writes - before, 1);
    EXPECT_EQ(journalEditor()->letter->projectTitle, QStringLiteral("Coa"));
    // No further write is waiting.
    QTimer quiet;
    quiet.setSingleShot(true);
    // Twice the quiet period is long enough for a stray second write to appear. The wait below
    // also ends early if one does, and the count after it then fails.
    quiet.start(StoryDocumentState::kProtectionQuietMs * 2);
    ASSERT_TRUE(waitUntil([&] { return !quiet.isActive() || keychain.writes > before + 1; }, kStandInFinishes));
    EXPECT_EQ(keychain.writes - before, 1);
}

TEST_F(StoryDocumentsTest, ANewLetterIsPrefilledFromTheAvailablePeople)
{
    // B and E are unavailable and must be left out. That gives photographer "A", talent "C, D"
    // joined in list order, and the stylist F as bearer with F's contact id.
    data->setPeople(kDocsStory.toString(QUuid::WithoutBraces),
                    QJsonArray{docsPersonJson("7c000000-0000-4000-8000-0000000000a1", "photographer", "A"),
                               docsPersonJson("7c000000-0000-4000-8000-0000000000a2", "photographer", "B", false),
                               docsPersonJson("7c000000-0000-4000-8000-0000000000a3", "talent", "C"),
                               docsPersonJson("7c000000-0000-4000-8000-0000000000a4", "talent", "D"),
                               docsPersonJson("7c000000-0000-4000-8000-0000000000a5", "stylist", "E", false),
                               QJsonObject{{"candidate_id", "7c000000-0000-4000-8000-0000000000a6"},
                                           {"role_key", "stylist"},
                                           {"name", "F"},
                                           {"contact_id", kDocsBearerContact.toString(QUuid::WithoutBraces)},
                                           {"available", true}}});
    bind();
    ASSERT_NO_THROW(await(store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}}, std::nullopt), kStandInFinishes));
    ASSERT_TRUE(store->visible());
    const LORDraft &draft = letters.typed;
    EXPECT_EQ(draft.projectTitle, QStringLiteral("Coast"));
    EXPECT_EQ(draft.issueLabel, QStringLiteral("Issue A"));
    EXPECT_EQ(draft.photographerName, QStringLiteral("A"));
    EXPECT_EQ(draft.talentName, QStringLiteral("C, D"));
    EXPECT_EQ(draft.bearerName, QStringLiteral("F"));
    EXPECT_EQ(draft.bearerContactId, kDocsBearerContact);
    // F has no email in the data, so the field stays empty.
    EXPECT_EQ(draft.bearerEmail, QString());
    EXPECT_FALSE(draft.keepInDirectory);
    EXPECT_EQ(draft.bodyText, QStringLiteral("Stationery body")) << "the rest comes from the stationery";
    ASSERT_TRUE(store->editor());
    EXPECT_EQ(store->editor()->origin.fingerprint, data->stories[kDocsStory.toString(QUuid::WithoutBraces)]
                                                       .value("fingerprint").toString());
    ASSERT_TRUE(journalEditor()) << "the input is protected as it opens";
    EXPECT_EQ(journalEditor()->letter, draft);

    // Another opening while the input is held shows that input again.
    letters.typed.projectTitle = QStringLiteral("Coast, typed");
    // Writes the typed title at once, without the quiet wait that scheduled protection has.
    ASSERT_NO_THROW(await(store->protectInput(), kStandInFinishes));
    // Reset so that the count of 1 below belongs to the second opening alone.
    letters.presented = 0;
    // This asks to amend a letter while a new one is still held. The held input wins; otherwise
    // opening a second document would lose the first.
    ASSERT_NO_THROW(await(store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}}, kDocsLetter), kStandInFinishes));
    EXPECT_EQ(letters.presented, 1);
    EXPECT_TRUE(letters.shownRestored);
    EXPECT_EQ(letters.typed.projectTitle, QStringLiteral("Coast, typed"));
    EXPECT_EQ(letters.shownMode, LORSheetMode::issue()) << "the asked letter is ignored";
}

TEST_F(StoryDocumentsTest, OpeningRefusalsLeaveNothingOpen)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        std::optional<QUuid> documentId;
        const char *notice;
    };
    // Order matters: the last case leaves its broken journal item in place, so a case added after
    // it would meet the journal notice before its own refusal.
    const Case cases[] = {
        {"no authoring right", [&] { data->stories[kDocsStory.toString(QUuid::WithoutBraces)].insert("can_lor", false); },
         std::nullopt, "This workspace does not currently have document-authoring access."},
        {"an unlisted letter", [] {}, kDocsLetter, "This letter is not available for amendment."},
        {"a revoked letter", [&] { letters.list(kDocsLetter, kDocsBearerContact, QStringLiteral("revoked")); },
         kDocsLetter, "This letter is not available for amendment."},
        {"unreadable journal", [&] {
             keychain.inner.setItem(EditorialJournal::service(), scope(), "[");
         },
         std::nullopt, "Your saved document input could not be opened. Try again before starting another document."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives back the right that the first case removes.
        data->stories[kDocsStory.toString(QUuid::WithoutBraces)].insert("can_lor", true);
        // Arranging comes before bind() because the journal is read during binding; a broken item
        // written later would go unnoticed.
        c.arrange();
        bind();
        ASSERT_NO_THROW(await(store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}}, c.documentId),
                              kStandInFinishes));
        EXPECT_FALSE(store->visible());
        EXPECT_FALSE(store->editor());
        EXPECT_FALSE(store->busy());
        // A missing notice compares as an empty text, so it fails with a readable message instead
        // of reading an empty optional.
        EXPECT_EQ(store->notice().value_or(QString()).toStdString(), std::string(c.notice));
        bind(kDocsOtherStory);
    }
}

TEST_F(StoryDocumentsTest, UsingTheCurrentContextRefreshesOnlyTheSuggestedPeople)
{
    const QString story = kDocsStory.toString(QUuid::WithoutBraces);
    const QString bearer = kDocsBearerContact.toString(QUuid::WithoutBraces);
    data->setPeople(story, QJsonArray{QJsonObject{{"candidate_id", "7c000000-0000-4000-8000-0000000000b1"},
                                                  {"role_key", "stylist"},
                                                  {"name", "Sam"},
                                                  {"contact_id", bearer},
                                                  {"email", "sam@example.com"},
                                                  {"available", true}},
                                      docsPersonJson("7c000000-0000-4000-8000-0000000000b2", "photographer", "Ada")});
    bind();
    ASSERT_NO_THROW(await(store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}}, std::nullopt), kStandInFinishes));
    ASSERT_EQ(letters.typed.bearerName, QStringLiteral("Sam"));
    // The suggested title was replaced by hand. This edit must survive when the context is taken
    // over later.
    letters.typed.projectTitle = QStringLiteral("My own title");
    refuse(kSave, 500, QStringLiteral("XX000"), QStringLiteral("Failed for the test."));
    EXPECT_ANY_THROW(await(issue(), kStandInFinishes));
    standIn.clearFaults();
    recoverIfNeeded();
    const QUuid abandoned = store->editor()->operation->id;

    // Meanwhile the stylist left and another photographer joined.
    data->setPeople(story, QJsonArray{QJsonObject{{"candidate_id", "7c000000-0000-4000-8000-0000000000b1"},
                                                  {"role_key", "stylist"},
                                                  {"name", "Sam"},
                                                  {"contact_id", bearer},
                                                  {"available", false}},
                                      docsPersonJson("7c000000-0000-4000-8000-0000000000b2", "photographer", "Ada"),
                                      docsPersonJson("7c000000-0000-4000-8000-0000000000b3", "photographer", "Bea")});
    data->stories[story].insert("issue_label", "Issue B");
    ASSERT_NO_THROW(await(store->checkSave(), kStandInFinishes));
    ASSERT_TRUE(store->contextReview());
    store->keepEditing();
    ASSERT_TRUE(store->editor()->operation) << "keep editing is not offered while the context changed";

    // Refills the suggested fields from the new context: the issue label becomes "Issue B" and the
    // photographers "Ada, Bea", while the typed title stays.
    store->useCurrentContext();
    ASSERT_TRUE(store->editor() && store->editor()->letter);
    const LORDraft &draft = *store->editor()->letter;
    EXPECT_EQ(draft.projectTitle, QStringLiteral("My own title"));
    EXPECT_EQ(draft.issueLabel, QStringLiteral("Issue B"));
    EXPECT_EQ(draft.photographerName, QStringLiteral("Ada, Bea"));
    EXPECT_EQ(draft.bearerName, QString());
    EXPECT_EQ(draft.bearerEmail, QString());
    // The contact id has to go together with the name and email. Left behind, it would still tie
    // the letter to Sam although no bearer is shown.
    EXPECT_FALSE(draft.bearerContactId);
    EXPECT_EQ(letters.typed, draft) << "the composer shows it";
    // The input is no longer what the pending operation was sent with, so that operation is
    // dropped and the next save gets a new id.
    EXPECT_FALSE(store->editor()->operation);
    EXPECT_FALSE(store->checkedMissing());
    // The origin takes the new fingerprint too; with the old one, the input would still count as
    // written against an outdated context.
    EXPECT_EQ(store->editor()->origin.fingerprint, data->stories[story].value("fingerprint").toString());

    // A letter needs its bearer: the operator names the one who goes now.
    letters.typed.bearerName = QStringLiteral("Bea");
    const QUuid saved = await(issue(), kStandInFinishes);
    EXPECT_FALSE(saved.isNull());
    EXPECT_EQ(data->results.size(), 1);
    EXPECT_FALSE(data->results.contains(abandoned.toString(QUuid::WithoutBraces)));
}

TEST_F(StoryDocumentsTest, RebuildingAListedLetterPdfRefreshesTheList)
{
    // Called before any bind(), so there is no workspace to act in: nothing is rendered and no
    // context is read.
    ASSERT_NO_THROW(await(store->rebuildLetterPDF(kDocsLetter), kStandInFinishes));
    EXPECT_TRUE(letters.rendered.isEmpty()) << "nothing without a workspace";
    EXPECT_EQ(calls(kPrepare), 0);
    bind();
    // The render reports no finished PDF. The context is read again all the same, and the notice
    // says the letter is issued but its PDF is not ready.
    letters.pdfReady = false;
    ASSERT_NO_THROW(await(store->rebuildLetterPDF(kDocsLetter), kStandInFinishes));
    EXPECT_EQ(letters.rendered, QList<QUuid>{kDocsLetter});
    EXPECT_EQ(calls(kPrepare), 1);
    EXPECT_EQ(store->phase(), EditorialLoad::loaded);
    EXPECT_EQ(store->notice(), QStringLiteral("This letter is issued. Its PDF could not be rebuilt yet."));
}

TEST_F(StoryDocumentsTest, TheStandInKeepsDocumentsAndAbandonedIdsAcrossARestart)
{
    editingLetter();
    const QUuid saved = await(issue(), kStandInFinishes);
    // Added by hand so the comparison of abandoned ids below does not just compare two empty sets.
    data->abandoned.insert(QStringLiteral("0b000000-0000-4000-8000-000000000001"));
    localbackend::StoryDocumentsStandIn restarted(tenant());
    restarted.restoreState(data->saveState());
    EXPECT_EQ(restarted.results, data->results);
    EXPECT_EQ(restarted.abandoned, data->abandoned);
    const QJsonArray documents =
        restarted.stories.value(kDocsStory.toString(QUuid::WithoutBraces)).value("documents").toArray();
    // The save linked its letter to the Story, and that link has to survive along with the result.
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents.at(0).toObject().value("document_id").toString(), saved.toString(QUuid::WithoutBraces));
}

class StoryDocumentsDemoTest : public DemoWorkspaceTest
{
};

TEST_F(StoryDocumentsDemoTest, TheDemoStoriesHaveDocumentContexts)
{
    // Declared before the store, so they are destroyed after it.
    CountingKeychain keychain;
    ComposerLetters letters;
    ComposerSheets sheets;
    auto client = std::make_shared<EditorialService>(session->appState().tenant().supabase());
    StoryDocumentState store(client, keychain, letters, sheets);
    // The id is derived from a fixed name, so it matches the demo Story only while the demo data
    // uses the same name.
    const QUuid coast = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/coast"));
    ASSERT_NO_THROW(await(store.bind(localbackend::demo::tenantId(), kDocsActor, coast), kStandInFinishes));
    ASSERT_NO_THROW(await(store.refresh(), kStandInFinishes));
    ASSERT_EQ(store.phase(), EditorialLoad::loaded);
    EXPECT_EQ(store.source()->title, QStringLiteral("The Northern Coast"));
    ASSERT_EQ(store.source()->people.size(), 1);
    EXPECT_EQ(store.source()->people[0].roleKey, QStringLiteral("photographer"));
}

} // namespace
} // namespace orvo::test
