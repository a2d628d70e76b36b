// A Story's document input and the sign-out.
#include "StoryDocumentsFixture.h"

#include <QTimer>

namespace orvo::test {
namespace {

// Signing out erases the document input: the open Story's, also once a lost
// sign-in unbound the store, and another Story's the store protected before,
// also when the keychain fails a removal once (a busy Secret Service); the
// composer's live text is not written again afterwards.
TEST_F(StoryDocumentsTest, SigningOutErasesTheDocumentInput)
{
    const struct
    {
        const char *what;
        bool signInLostFirst;
        int removalsFailing;
    } ways[] = {{"signed in", false, 0},
                {"after a lost sign-in", true, 0},
                {"the keychain failing a removal", false, 1},
                {"the keychain failing a removal after a lost sign-in", true, 1}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        store = std::make_unique<StoryDocumentState>(client, keychain, letters, sheets);
        store->attach(&appState());
        store->followSignOut();
        keepInJournal(letterEditor(kDocsOtherStory), kDocsOtherStory);
        bind(kDocsOtherStory);
        ASSERT_NO_THROW(await(store->protectInput(), kStandInFinishes));
        editingLetter();
        letters.typed.projectTitle = QStringLiteral("Typed & kept");
        ASSERT_NO_THROW(await(store->protectInput(), kStandInFinishes));
        ASSERT_TRUE(journal() && journal(kDocsOtherStory));
        if (way.signInLostFirst) {
            // The Story sheet unbinds the store when the sign-in is lost; the input stays.
            ASSERT_NO_THROW(await(store->bind(std::nullopt, std::nullopt, kDocsStory), kStandInFinishes));
            ASSERT_TRUE(journal()) << "a lost sign-in keeps the input";
        }
        letters.typed.projectTitle = QStringLiteral("Typed as the session ends");
        store->scheduleProtection();

        keychain.inner.failNextRemovals(way.removalsFailing);
        ASSERT_NO_THROW(await(appState().signOut(), kStandInFinishes));
        EXPECT_TRUE(waitUntil([&] { return !journal() && !journal(kDocsOtherStory); }, kStandInFinishes))
            << "signing out ends the document input";
        QTimer quiet;
        quiet.setSingleShot(true);
        quiet.start(StoryDocumentState::kProtectionQuietMs * 2);
        ASSERT_TRUE(waitUntil([&] { return !quiet.isActive(); }, kStandInFinishes));
        EXPECT_FALSE(journal()) << "nothing is written for the session after it ended";
        EXPECT_FALSE(keychain.inner.item(EditorialJournal::service(), EditorialJournal::documentsIndexKey(tenant(), kDocsActor)));
        EXPECT_FALSE(store->editor());

        // Signed in again for the next way.
        store.reset();
        workspace.clear();
        states.clear();
        runs.clear();
        standIn.installDemo();
        session = &workspace.open();
        localbackend::StoryDocumentsStandIn::install(standIn.backend(), data);
        localbackend::SharedShootsStandIn::install(standIn.backend(), shootData);
        client = std::make_shared<EditorialService>(appState().tenant().supabase(), std::chrono::milliseconds(1500));
    }
}

// A write of the input still out on a slow keychain as the operator signs
// out, and the store closing with the session's views: the erase waits
// behind the write, then still takes the item and the index it listed.
TEST_F(StoryDocumentsTest, SigningOutErasesAWriteStillOutAfterTheStoreCloses)
{
    store->followSignOut();
    editingLetter();
    letters.typed.projectTitle = QStringLiteral("Typed on a slow keychain");
    keychain.inner.setDelay(std::chrono::milliseconds(150));
    auto writing = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(store->protectInput(), writing);
    auto signingOut = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(appState().signOut(), signingOut);
    store.reset();

    ASSERT_TRUE(waitUntil([&] { return writing->done && signingOut->done && EditorialJournal::callsInFlight() == 0; },
                          kStandInFinishes));
    EXPECT_FALSE(journal()) << "the input written late outlived the sign-out";
    EXPECT_FALSE(keychain.inner.item(EditorialJournal::service(), EditorialJournal::documentsIndexKey(tenant(), kDocsActor)));
}

// Input typed while the keychain refuses every write, the sign-in then lost:
// the keychain holds an older copy, or none, so the store keeps what was
// typed and gives it back to the same operator signed in again, writing it
// once the keychain takes it; a sign-out in between ends it.
TEST_F(StoryDocumentsTest, InputTheKeychainRefusedOutlivesALostSignInButNotASignOut)
{
    store->followSignOut();
    editingLetter();
    const QString typed = QStringLiteral("Typed & refused");
    letters.typed.projectTitle = typed;
    keychain.inner.setWritesRefused(true);
    ASSERT_NO_THROW(await(store->bind(std::nullopt, std::nullopt, kDocsStory), kStandInFinishes));
    ASSERT_NE(journalEditor()->letter->projectTitle, typed) << "the keychain took none of it";

    keychain.inner.setWritesRefused(false);
    bind();
    ASSERT_TRUE(store->editor() && store->editor()->letter);
    EXPECT_EQ(store->editor()->letter->projectTitle, typed) << "signed in again, the input typed is back";
    EXPECT_TRUE(waitUntil([&] { return journalEditor() && journalEditor()->letter->projectTitle == typed; },
                          kStandInFinishes))
        << "and written once the keychain takes it";

    ASSERT_NO_THROW(await(store->resume(), kStandInFinishes));
    letters.typed.projectTitle = QStringLiteral("Typed & refused again");
    keychain.inner.setWritesRefused(true);
    ASSERT_NO_THROW(await(store->bind(std::nullopt, std::nullopt, kDocsStory), kStandInFinishes));
    keychain.inner.setWritesRefused(false);
    ASSERT_NO_THROW(await(appState().signOut(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return !journal() && EditorialJournal::callsInFlight() == 0; }, kStandInFinishes));
    bind();
    EXPECT_FALSE(store->editor()) << "the sign-out ends what the store kept";
}

} // namespace
} // namespace orvo::test
