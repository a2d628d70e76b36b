// The Story's documents in the saved-input table: the letter composer's input
// in the keychain journal, on the Story sheet the desk shows it in (a sheet
// over a window), the Documents section offering an unreadable copy for
// discarding.
#include "StoryDocumentsFixture.h"

#include "support/SavedInputTable.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/story-documents/StoryDocumentShoots.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

namespace orvo::test {
namespace {

class NoShoots final : public StoryDocumentShoots
{
public:
    EditorialLoad phase() const override { return EditorialLoad::loaded; }
    std::optional<SharedShootWorkspace> workspace() const override { return SharedShootWorkspace{}; }
    bool canEdit() const override { return true; }
    void refresh() override {}
};

OrvoCompactButton *buttonCaptioned(const QWidget &root, const QString &caption)
{
    for (OrvoCompactButton *button : root.findChildren<OrvoCompactButton *>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

class StoryDocumentSavedInputTest : public StoryDocumentsTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    static const std::vector<SavedInputRowEntry<StoryDocumentSavedInputTest>> &rows();

protected:
    void TearDown() override
    {
        closeSheet();
        section.reset();
        StoryDocumentsTest::TearDown();
    }

    void closeSheet()
    {
        host.reset();
        storySheet.reset();
        window.reset();
        QApplication::processEvents();
    }
    // The Story sheet over a window of its own, with the store as its
    // documents; its close asks the host to end the sheet, as the desk does.
    void openSheet()
    {
        closeSheet();
        window = std::make_unique<QWidget>();
        window->resize(1440, 900);
        window->show();
        storySheet = std::make_unique<EditorialStorySheet>(
            session->publishingState().editorialDesk(), kDocsStory,
            [this] { QMetaObject::invokeMethod(window.get(), [this] { host->setRequested(false); }, Qt::QueuedConnection); },
            QSize(1440, 900));
        storySheet->setDocuments(store.get(), &shoots);
        host = std::make_unique<SheetHost>(
            window.get(), nullptr,
            [this](QDialog &dialog) {
                sheetView = new EditorialStorySheetView(*storySheet, StorySheetItemMaker(), &dialog);
                return sheetView.data();
            },
            [] {});
        host->setRequested(true);
        ASSERT_TRUE(waitUntil([&] { return sheetView && sheetView->isVisible(); }));
    }
    bool sheetGone()
    {
        return waitUntil([&] { return !host->isRequested() && !sheetView; }, std::chrono::seconds(2));
    }
    // The document page covers the sheet while the store shows a composer.
    bool pageShown() const
    {
        return sheetView && sheetView->documentHost() && sheetView->documentHost()->isVisible();
    }
    // Answers the host's "Discard this input?" when leaving asks it.
    void answerDiscard()
    {
        QApplication::processEvents();
        if (host)
            if (OrvoWindowConfirmation *question = host->discardQuestion())
                question->sheet()->card()->confirmButton()->click();
    }

    // The Story bound again in a fresh sheet, its section shown, and the
    // letter composer open unless the journal is blocked.
    void openLetter()
    {
        openSheet();
        // The sheet binds the store for the desk's operator as it shows
        // (none on this desk): bound again for the Story's documents here.
        ASSERT_TRUE(waitUntil([&] { return !store->busy(); }, kStandInFinishes));
        bind();
        if (!section)
            section = std::make_unique<StoryDocumentsSection>(*store, shoots, kDocsStory, [] { return true; });
        if (store->journalBlocked())
            return;
        if (store->editor()) {
            ASSERT_NO_THROW(await(store->resume(), kStandInFinishes));
        } else {
            ASSERT_NO_THROW(await(store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}},
                                              std::nullopt),
                                  kStandInFinishes));
        }
        ASSERT_TRUE(waitUntil([&] { return pageShown(); })) << "the document page covers the sheet";
    }

    NoShoots shoots;
    std::unique_ptr<StoryDocumentsSection> section;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<EditorialStorySheet> storySheet;
    std::unique_ptr<SheetHost> host;
    QPointer<EditorialStorySheetView> sheetView;
};

const std::vector<SavedInputRowEntry<StoryDocumentSavedInputTest>> &StoryDocumentSavedInputTest::rows()
{
    static const std::vector<SavedInputRowEntry<StoryDocumentSavedInputTest>> table{
        {"Letter", [](StoryDocumentSavedInputTest &t) {
             SavedInputRow row;
             row.keychain = &t.keychain.inner;
             row.seed = [&t](const QByteArray &bytes) {
                 // As an earlier run left it: the Story is read afresh on the next open.
                 t.bind(kDocsOtherStory);
                 t.keychain.inner.setItem(EditorialJournal::service(), t.scope(), bytes);
             };
             row.saved = [&t] { return t.journal().has_value(); };
             row.open = [&t] { t.openLetter(); };
             row.typeAndProtect = [&t](const QString &text) {
                 t.letters.typed.bodyText = text;
                 ASSERT_NO_THROW(await(t.store->protectInput(), kStandInFinishes));
             };
             row.field = [&t] { return t.letters.typed.bodyText; };
             row.notice = [&t] { return t.store->notice(); };
             row.otherSettles = [&t] { ASSERT_NO_THROW(await(t.store->refresh(), kStandInFinishes)); };
             row.leave = {
                 {"close", [&t] {
                      t.letters.closeComposer();
                      return !t.letters.composerOpen() && !t.store->visible();
                  }},
                 {"another Story", [&t] {
                      t.bind(kDocsOtherStory);
                      return !t.store->visible();
                  }},
                 {"Escape", [&t] {
                      // Escape leaves the document page for the sheet, then the sheet.
                      QWidget *focus = QApplication::focusWidget();
                      QTest::keyClick(focus && t.sheetView->isAncestorOf(focus) ? focus : t.sheetView.data(),
                                      Qt::Key_Escape);
                      if (!waitUntil([&] { return !t.letters.composerOpen() && !t.store->visible() && !t.pageShown(); },
                                     std::chrono::seconds(2)))
                          return false;
                      QTest::keyClick(t.sheetView.data(), Qt::Key_Escape);
                      t.answerDiscard();
                      return t.sheetGone();
                  }},
                 {"the window's close", [&t] {
                      t.window->close();
                      t.answerDiscard();
                      return waitUntil([&] { return !t.window->isVisible(); }, std::chrono::seconds(2));
                  }},
             };
             row.offersDiscard = [&t] {
                 // The section rebuilds on the turn after the store changed; a
                 // store that holds nothing unread (after a discard) is asked no longer.
                 const auto offered = [&t] {
                     return t.store->journalBlocked() && buttonCaptioned(*t.section, QStringLiteral("[ DISCARD ]"));
                 };
                 waitUntil([&] { return !t.store->journalBlocked() || offered(); }, std::chrono::seconds(2));
                 return offered();
             };
             row.askDiscard = [&t] {
                 OrvoCompactButton *discard = buttonCaptioned(*t.section, QStringLiteral("[ DISCARD ]"));
                 if (!discard)
                     return false;
                 discard->click();
                 return t.section->discardConfirmation()->isPresented();
             };
             row.confirmDiscard = [&t] { emit t.section->discardConfirmation()->confirmed(); };
             return row;
         }},
    };
    return table;
}

TEST_P(StoryDocumentSavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(StoryDocuments, StoryDocumentSavedInputTest,
                         savedInputCases(StoryDocumentSavedInputTest::rows()),
                         savedInputCaseName(StoryDocumentSavedInputTest::rows()));

// A copy under this Story's key that decodes but holds another Story's
// document (an item moved or written under the wrong key) is no input of
// this Story's: it is never resumed or sent from here, and it is offered for
// discarding as an unreadable one is.
TEST_F(StoryDocumentsTest, ACopyKeptForAnotherStoryIsOfferedForDiscardingNeverResumed)
{
    StoryDocumentEditor kept = letterEditor(kDocsOtherStory);
    kept.letter->projectTitle = QStringLiteral("Kept for another Story");
    keepInJournal(kept, kDocsStory);
    bind();
    EXPECT_TRUE(store->journalBlocked());
    EXPECT_FALSE(store->editor()) << "not taken as this Story's input";
    ASSERT_NO_THROW(await(store->resume(), kStandInFinishes));
    EXPECT_FALSE(store->visible());
    EXPECT_TRUE(journal()) << "kept until the operator discards it";
    ASSERT_NO_THROW(await(store->discardSavedInput(), kStandInFinishes));
    EXPECT_FALSE(store->journalBlocked());
    EXPECT_FALSE(journal());
    EXPECT_EQ(calls(StoryDocumentState::kSaveProcedure), 0) << "nothing of it was sent";
}

} // namespace
} // namespace orvo::test
