// The Story's documents in the saved-input table: the letter composer's input
// in the keychain journal, the Documents section offering an unreadable copy
// for discarding.
#include "StoryDocumentsFixture.h"

#include "support/SavedInputTable.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "publishing/story-documents/StoryDocumentShoots.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"

namespace orvo::test {
namespace {

class NoShoots final : public StoryDocumentShoots
{
public:
    EditorialLoad phase() const override { return EditorialLoad::loaded; }
    std::optional<StoryDocumentShootWorkspace> workspace() const override { return StoryDocumentShootWorkspace{}; }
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
        section.reset();
        StoryDocumentsTest::TearDown();
    }

    // The Story bound again, its section shown, and the letter composer
    // open unless the journal is blocked.
    void openLetter()
    {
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
    }

    NoShoots shoots;
    std::unique_ptr<StoryDocumentsSection> section;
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
             };
             row.offersDiscard = [&t] {
                 // The section rebuilds on the turn after the store changed.
                 return waitUntil([&] { return t.store->journalBlocked()
                                               && buttonCaptioned(*t.section, QStringLiteral("[ DISCARD ]")); },
                                  std::chrono::seconds(2));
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

} // namespace
} // namespace orvo::test
