// The page's writes against the stand-in: archive and restore, a general
// update, editing and deleting an update, and a conflicting edit applied again.
#include "RelationshipPageFixture.h"

#include "relationships/page/RelationshipPageRules.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

const QString kPageNote = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000781");

// Leaves a single team note in the data, tied to an opportunity as well as its relationship. SetUp
// does not load the store: each test calls loaded() itself, which leaves room to alter the rows
// first.
class RelationshipPageWriteTest : public RelationshipPageTest
{
public:
    void SetUp() override
    {
        // The base set-up has to come first, so that the assignment to data->events below has the
        // last word on which events exist.
        RelationshipPageTest::SetUp();
        QJsonObject note = pageEvent(kPageNote, "team_note", {{"opportunity_id", kStateLead}, {"relationship_id", kStateRelationship}});
        // The title equals the first line of the detail, the same shape a saved edit has when the
        // title is taken from the body.
        note.insert(QStringLiteral("title"), QStringLiteral("Rates agreed"));
        note.insert(QStringLiteral("detail"), QStringLiteral("Rates agreed\nSigned on Friday"));
        data->events = {note};
    }

    // Needs at least one recorded write, because last() may not be called on an empty list. Wait
    // for the write to settle before reading it.
    QJsonObject lastPayload() const
    {
        return standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure))
            .last()
            .value(QStringLiteral("p_payload"))
            .toObject();
    }
    const QJsonObject &standInLead() const { return data->opportunities.first(); }
};

TEST_F(RelationshipPageWriteTest, AnOpportunityIsArchivedThenRestoredAtItsRevision)
{
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    // This only names the target and sends nothing; the write starts in archiveOrRestoreTarget().
    // The opportunity passed here carries the revision that ends up in the payload.
    shown->requestArchive(*shown->opportunity());
    ASSERT_TRUE(shown->confirmArchive());
    EXPECT_EQ(archiveConfirmation(shown->archiveTarget()).title, QStringLiteral("Archive this opportunity?"));
    shown->archiveOrRestoreTarget();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(standInLead().value(QStringLiteral("archived")).toBool());
    EXPECT_EQ(lastPayload(), (QJsonObject{{"id", kStateLead}, {"revision", 4}}));
    ASSERT_TRUE(shown->opportunity()->archived);
    EXPECT_FALSE(shown->canEditOpportunity());

    // The opportunity is taken from the page again because archiving raised its revision from 4 to
    // 5. The same request now leads to a restore, since the target is archived.
    shown->requestArchive(*shown->opportunity());
    const RelationshipPageConfirmation restore = archiveConfirmation(shown->archiveTarget());
    EXPECT_EQ(restore.title, QStringLiteral("Restore this opportunity?"));
    EXPECT_EQ(restore.confirm, QStringLiteral("Restore opportunity"));
    EXPECT_FALSE(restore.destructive);
    shown->archiveOrRestoreTarget();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(standInLead().value(QStringLiteral("archived")).toBool());
    EXPECT_EQ(lastPayload(), (QJsonObject{{"id", kStateLead}, {"revision", 5}}));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).last().value(QStringLiteral("p_action")),
              QStringLiteral("opportunity_restore"));

    // Unsaved input in the editor holds the archive back.
    shown->requestArchive(*shown->opportunity());
    shown->setDirty(true);
    EXPECT_FALSE(shown->archiveButtonEnabled());
    shown->archiveOrRestoreTarget();
    ASSERT_TRUE(idle());
    // The two calls are the archive and the restore above; a third would mean the dirty flag had
    // not stopped the write.
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).size(), 2);
}

TEST_F(RelationshipPageWriteTest, AGeneralUpdateIsPostedQuietlyAndTheDraftEmptiesAtOnce)
{
    ASSERT_TRUE(loaded());
    const auto shown = page(RelationshipPageEntry::brand(QUuid(kStateBrand)));
    // The call is suspended before submitting, so the empty draft below is seen while the server
    // still has not answered.
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    shown->setDraftText(QStringLiteral("  Shoot moved to May\n"));
    shown->submitGeneralUpdate();
    EXPECT_TRUE(shown->draftText().isEmpty()) << "before the server answered";
    EXPECT_FALSE(shown->hasUpdateDraft());
    ASSERT_TRUE(standIn.waitForSuspended());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !store->pending() && !store->writing(); }, kBackendFinishes));
    // The surrounding spaces and the line break are trimmed off. The id is the relationship's, and
    // there is no revision because the update is a new entry.
    EXPECT_EQ(lastPayload(), (QJsonObject{{"id", kStateRelationship}, {"detail", "Shoot moved to May"}}));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(refresh());
    const QList<TovelRelationshipEvent> general = shown->generalUpdateEvents();
    // The seeded note names an opportunity and is not counted here, so the one event is the update
    // just posted.
    ASSERT_EQ(general.size(), 1);
    EXPECT_EQ(general.first().detail, QStringLiteral("Shoot moved to May"));
    EXPECT_TRUE(shown->noteButtonsShown(general.first())) << "the author may edit it";
}

TEST_F(RelationshipPageWriteTest, AGeneralUpdateLeavesTheComposerOnlyOnceItIsProtected)
{
    ASSERT_TRUE(loaded());
    const auto shown = page(RelationshipPageEntry::brand(QUuid(kStateBrand)));
    const QString unprotected = QStringLiteral("Your edit could not be protected. Try again.");
    const QList<QJsonObject> before = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));

    // The keychain refuses the write: the text stays, nothing is sent.
    keychain.setUnavailable();
    shown->setDraftText(QStringLiteral("Shoot moved to May"));
    shown->submitGeneralUpdate();
    // The refusal arrives asynchronously, so the test waits for the notice before checking that
    // the text is still there.
    ASSERT_TRUE(waitUntil([&] { return store->notice() == unprotected; }, kBackendFinishes));
    EXPECT_EQ(shown->draftText(), QStringLiteral("Shoot moved to May"));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).size(), before.size());
    keychain.setAvailable();

    // An earlier queued edit settling afterwards leaves the notice standing.
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    // This edit is queued while the keychain works. The keychain is switched off only once the
    // call is in flight, so the refusal hits the general update alone.
    ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(4, true)));
    ASSERT_TRUE(standIn.waitForSuspended());
    keychain.setUnavailable();
    shown->submitGeneralUpdate();
    ASSERT_TRUE(waitUntil([&] { return store->notice() == unprotected; }, kBackendFinishes));
    keychain.setAvailable();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !store->pending() && !store->writing(); }, kBackendFinishes));
    ASSERT_TRUE(idle());
    EXPECT_EQ(store->notice(), unprotected) << "it stays until the operator acts";
    EXPECT_EQ(shown->draftText(), QStringLiteral("Shoot moved to May"));

    // Posting again protects it, sends it and empties the composer.
    shown->submitGeneralUpdate();
    // With the keychain back, the composer empties on submitting, before the write is known to
    // have finished.
    EXPECT_TRUE(shown->draftText().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !store->pending() && !store->writing(); }, kBackendFinishes));
    EXPECT_FALSE(store->notice().has_value());
    EXPECT_EQ(lastPayload(), (QJsonObject{{"id", kStateRelationship}, {"detail", "Shoot moved to May"}}));
}

TEST_F(RelationshipPageWriteTest, AnUpdateIsEditedThenDeleted)
{
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    shown->beginNoteEdit(*shownEvent(kPageNote));
    EXPECT_TRUE(shown->noteTitle() == QStringLiteral("Rates agreed"));
    // The body is trimmed and its first line becomes the title: " Rates agreed at 4k\nSigned on
    // Monday " is sent with the title "Rates agreed at 4k".
    shown->setNoteBody(QStringLiteral(" Rates agreed at 4k\nSigned on Monday "));
    shown->saveNote(*shown->editingNote());
    EXPECT_TRUE(shown->savingNote());
    ASSERT_TRUE(waitUntil([&] { return !shown->savingNote(); }, kBackendFinishes));
    EXPECT_FALSE(shown->editingNote().has_value());
    EXPECT_FALSE(shown->dirty());
    EXPECT_EQ(lastPayload(), (QJsonObject{{"id", kPageNote}, {"revision", 1}, {"title", "Rates agreed at 4k"},
                                          {"detail", "Rates agreed at 4k\nSigned on Monday"}}));
    EXPECT_EQ(standInEvent(kPageNote)->value(QStringLiteral("note_revision")).toInt(), 2);
    EXPECT_EQ(shownEvent(kPageNote)->noteRevision, 2);

    // The event is looked up again because the edit moved it from revision 1 to 2, and the
    // deletion has to name the current one.
    shown->requestNoteDeletion(*shownEvent(kPageNote));
    ASSERT_TRUE(shown->confirmNoteDeletion());
    shown->deleteNote();
    // The confirmation target is cleared as soon as the deletion starts; the row itself is checked
    // only after idle().
    EXPECT_FALSE(shown->deletingNote().has_value());
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastPayload(), (QJsonObject{{"id", kPageNote}, {"revision", 2}}));
    EXPECT_EQ(standInEvent(kPageNote), nullptr);
    EXPECT_FALSE(shownEvent(kPageNote).has_value());
}

TEST_F(RelationshipPageWriteTest, TheStandInKeepsUpdatesToTheirAuthorAndRevision)
{
    data->events.first().insert(QStringLiteral("actor_id"), QStringLiteral("0a1b2c3d-0000-4000-8000-0000000007ff"));
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(perform("note_delete", {{QStringLiteral("id"), EditorialJSON::string(kPageNote)},
                                         {QStringLiteral("revision"), EditorialJSON::number(1)}}));
    EXPECT_NE(standInEvent(kPageNote), nullptr) << "another operator's update stays";
}

TEST_F(RelationshipPageWriteTest, AConflictingEditAppliesTheOperatorsTextAgainstTheLatestRevision)
{
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    shown->beginNoteEdit(*shownEvent(kPageNote));
    // The author edited it in another window meanwhile.
    data->events.first().insert(QStringLiteral("detail"), QStringLiteral("Edited elsewhere"));
    data->events.first().insert(QStringLiteral("note_revision"), 2);
    shown->setNoteBody(QStringLiteral("Mine"));
    shown->saveNote(*shown->editingNote());
    ASSERT_TRUE(waitUntil([&] { return !shown->savingNote(); }, kBackendFinishes));
    EXPECT_TRUE(store->conflict());
    EXPECT_TRUE(shown->editingNote().has_value()) << "the form keeps the operator's input";
    EXPECT_EQ(shown->noteBody(), QStringLiteral("Mine"));

    await(store->checkOutcome(), kBackendFinishes);
    ASSERT_TRUE(store->reviewed());
    await(store->applyPreservedInput(), kBackendFinishes);
    ASSERT_TRUE(idle());
    EXPECT_EQ(standInEvent(kPageNote)->value(QStringLiteral("detail")).toString(), QStringLiteral("Mine"));
    EXPECT_EQ(standInEvent(kPageNote)->value(QStringLiteral("note_revision")).toInt(), 3);
    EXPECT_EQ(lastPayload().value(QStringLiteral("revision")).toInt(), 2);
    const QList<QJsonObject> sent = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_NE(sent.first().value(QStringLiteral("p_operation_id")), sent.last().value(QStringLiteral("p_operation_id")))
        << "applied again under a new operation";
    EXPECT_FALSE(shown->editingNote().has_value()) << "the applied input closes the form";
    EXPECT_FALSE(shown->dirty());
}

} // namespace
} // namespace orvo::test
