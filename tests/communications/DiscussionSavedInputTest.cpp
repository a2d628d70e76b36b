// The discussion's typed input as a row of the saved-input table (see
// support/SavedInputTable.h): the embedded thread of a Story, its composer.
#include "communications/CommunicationsFixture.h"

#include "support/SavedInputTable.h"
#include "communications/views/ContextDiscussionView.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/controls/DeskButtonChrome.h"

#include <QTest>

namespace orvo::test {
namespace {

class DiscussionSavedInputTest : public DiscussionTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    static const std::vector<SavedInputRowEntry<DiscussionSavedInputTest>> &rows();

protected:
    void TearDown() override
    {
        view.reset();
        DiscussionTest::TearDown();
    }

    SavedInputRow composerRow()
    {
        // Where the coast's input is kept, as the store names it.
        open("coast");
        const QString key = store->journalScope().value_or(QString());
        store->close();
        EXPECT_FALSE(key.isEmpty());
        SavedInputRow row;
        row.keychain = &keychain;
        row.seed = [this, key](const QByteArray &bytes) {
            // As an earlier run left it: no screen of this run is open to save over it.
            view.reset();
            QCoreApplication::processEvents();
            keychain.setItem(ContextDraftQueue::service(), key, bytes);
        };
        row.saved = [this, key] { return keychain.item(ContextDraftQueue::service(), key).has_value(); };
        row.open = [this] {
            view.reset();
            view = std::make_unique<ContextDiscussionView>(
                ContextDiscussionView::Inputs{story("coast"), actor(), tenant(), std::nullopt, std::nullopt,
                                              ContextDiscussionPresentation::embedded},
                makeStore());
            view->resize(480, 640);
            view->show();
            ASSERT_TRUE(waitUntil(
                [this] {
                    const ContextDiscussionState &s = view->store();
                    return s.phase() == ContextDiscussionState::Phase::loaded && (s.inputReady() || s.notice());
                },
                kStandInFinishes));
        };
        row.typeAndProtect = [this](const QString &text) {
            ComposerTextField *field = view->composer()->field();
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, text);
            await(view->store().saveInput(), kStandInFinishes);
        };
        row.field = [this] { return view->composer()->text(); };
        row.notice = [this] { return view->store().notice(); };
        row.leave = {
            {"leaving the module", [this] { view->hide(); return !view->isVisible(); }},
            {"closing the window", [this] { return view->close(); }},
        };
        row.offersDiscard = [this] {
            return waitUntil([this] { return view->discardSavedButton()->isVisible(); }, std::chrono::seconds(1));
        };
        row.askDiscard = [this] {
            view->discardSavedButton()->click();
            return view->discardConfirmation()->isPresented();
        };
        row.confirmDiscard = [this] { view->discardConfirmation()->sheet()->card()->confirmButton()->click(); };
        row.knownFaults = {{SavedInputFault::readFailsOnce,
                            "the composer's saved draft is written over once its one read failed: the earlier draft is lost"}};
        return row;
    }

    std::unique_ptr<ContextDiscussionView> view;
};

const std::vector<SavedInputRowEntry<DiscussionSavedInputTest>> &DiscussionSavedInputTest::rows()
{
    static const std::vector<SavedInputRowEntry<DiscussionSavedInputTest>> table{
        {"Composer", [](DiscussionSavedInputTest &t) { return t.composerRow(); }},
    };
    return table;
}

TEST_P(DiscussionSavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Communications, DiscussionSavedInputTest, savedInputCases(DiscussionSavedInputTest::rows()),
                         savedInputCaseName(DiscussionSavedInputTest::rows()));

} // namespace
} // namespace orvo::test
