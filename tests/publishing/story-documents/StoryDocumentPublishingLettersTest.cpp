// The story document store over a letter store of its own: the composer it
// opens, saves through and closes is the real one.
#include "StoryDocumentsFixture.h"

#include "publishing/state/PublishingState.h"
#include "publishing/story-documents/StoryDocumentPublishingLetters.h"

namespace orvo::test {
namespace {

class StoryDocumentLetterStoreTest : public StoryDocumentsTest
{
protected:
    void SetUp() override
    {
        StoryDocumentsTest::SetUp();
        composer = std::make_unique<StoryDocumentPublishingLetters>(client, keychain, [] { return context(); });
        composer->attach(&appState());
        real = std::make_unique<StoryDocumentState>(client, keychain, *composer, sheets);
        real->attach(&appState());
        ASSERT_NO_THROW(await(real->bind(tenant(), kDocsActor, kDocsStory), kStandInFinishes));
    }
    void TearDown() override
    {
        real.reset();
        composer.reset();
        StoryDocumentsTest::TearDown();
    }
    static TenantContext context()
    {
        TenantContext made;
        made.tenantId = tenant();
        made.tenantName = QStringLiteral("Demo Review");
        made.operatorName = QStringLiteral("Demo Owner");
        return made;
    }
    PublishingState &letterStore() { return composer->state(); }
    void openNewLetter()
    {
        ASSERT_NO_THROW(await(real->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}}, std::nullopt),
                              kStandInFinishes));
        ASSERT_TRUE(real->visible()) << real->notice().value_or(QString()).toStdString();
        letterStore().editDraft([](LORDraft &draft) {
            draft.bearerName = QStringLiteral("Ines Paz");
            draft.bearerEmail = QStringLiteral("ines@example.org");
            draft.validUntil = QDateTime(QDate(2031, 6, 30), QTime(12, 0));
        });
    }

    std::unique_ptr<StoryDocumentPublishingLetters> composer;
    std::unique_ptr<StoryDocumentState> real;
};

TEST_F(StoryDocumentLetterStoreTest, AnIssuedLetterIsSavedAsOneOperationAndClosedWithItsPdfOutcome)
{
    openNewLetter();
    ASSERT_TRUE(letterStore().sheetMode);
    EXPECT_FALSE(letterStore().contextualRestoredInput);
    const LORDraft &shown = letterStore().composer().draft;
    EXPECT_EQ(shown.projectTitle, QStringLiteral("Coast"));
    EXPECT_EQ(shown.photographerName, QStringLiteral("Ada Marsh"));
    EXPECT_TRUE(shown.bodyText.contains(QStringLiteral("Demo Review"))) << "the workspace's default body";

    // The composer's own issue runs the store's save, not the letters' issue.
    EXPECT_TRUE(await(letterStore().submit(context(), *letterStore().sheetMode), kStandInFinishes))
        << letterStore().composer().issueError.value_or(QString()).toStdString();
    EXPECT_EQ(calls(StoryDocumentState::kSaveProcedure), 1);
    EXPECT_FALSE(letterStore().sheetMode) << "the composer closed on the receipt";
    // The letters service of the stand-in does not hold letters saved
    // through a Story, so their render fails: the letter stays issued and
    // the editor closes saying its PDF is owed.
    ASSERT_TRUE(waitUntil([&] { return !real->editor(); }, kStandInFinishes));
    EXPECT_EQ(letterStore().composer().pdfError, QString::fromUtf8(PublishingState::kRenderFailedText));
    EXPECT_EQ(real->notice(),
              QStringLiteral("Letter issued. Its PDF still needs rendering; retry the PDF without issuing again."));
    EXPECT_FALSE(journal()) << "the journal item goes with the editor";
}

TEST_F(StoryDocumentLetterStoreTest, TypedInputIsProtectedAndAnUnsettledSaveKeepsTheComposerOpen)
{
    openNewLetter();
    // Edits in the letter store are protected once the typing pauses.
    const int writes = keychain.writes;
    for (const char *place : {"Pa", "Par", "Paris"})
        letterStore().editDraft([place](LORDraft &draft) { draft.issuedPlace = QString::fromLatin1(place); });
    ASSERT_TRUE(waitUntil([&] { return keychain.writes > writes; }, kStandInFinishes));
    EXPECT_EQ(keychain.writes, writes + 1) << "one write for the burst";
    ASSERT_TRUE(journalEditor());
    EXPECT_EQ(journalEditor()->letter->issuedPlace, QStringLiteral("Paris"));
    EXPECT_EQ(journalEditor()->letter->bearerName, QStringLiteral("Ines Paz")) << "read from the letter store";

    standIn.addFault(rpc(StoryDocumentState::kSaveProcedure), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                  503, QJsonObject{{"message", "unavailable"}})));
    EXPECT_FALSE(await(letterStore().submit(context(), *letterStore().sheetMode), kStandInFinishes));
    recoverIfNeeded();
    ASSERT_TRUE(real->editor() && real->editor()->operation) << "the save stays pending";
    letterStore().closeSheet();
    EXPECT_TRUE(letterStore().sheetMode) << "the close guard keeps the composer open";
    EXPECT_EQ(real->notice(), QStringLiteral("Check this save before closing. Your input is protected."));
}

} // namespace
} // namespace orvo::test
