// The collection's unfinished change as a row of the saved-input table: a
// folder named in the folder editor is journalled before it is sent, and a
// saved change that cannot be read or written locks no screen.
#include "MoodboardFixture.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "publishing/references/EditorialAssetJournal.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "support/SavedInputTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

class MoodboardSavedInputTest : public MoodboardTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    static const std::vector<SavedInputRowEntry<MoodboardSavedInputTest>> &rows();

protected:
    void TearDown() override
    {
        closeScreen();
        standIn.releaseSuspended();
        MoodboardTest::TearDown();
    }
    void closeScreen()
    {
        view = nullptr;
        window.reset();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The collection read afresh (its journal too) and shown, its folder
    // editor open unless the store takes no change now.
    void openEditor()
    {
        closeScreen();
        // A send held by the last typing answers into a store bound anew: dropped.
        standIn.releaseSuspended();
        state->reset();
        state->open(context, QStringLiteral("1"), true);
        ASSERT_NO_THROW(await(state->refresh(), kStandInFinishes));
        window = std::make_unique<QWidget>();
        view = new EditorialMoodboardView(*state, window.get());
        window->resize(800, 500);
        window->show();
        QApplication::processEvents();
        if (!state->canEdit())
            return;
        view->openFolderEditor(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return field() != nullptr; }, kStandInFinishes));
    }
    QLineEdit *field() const
    {
        QWidget *editor = view ? view->folderSheet()->content() : nullptr;
        return editor ? editor->findChild<QLineEdit *>(QStringLiteral("folderName")) : nullptr;
    }
    QAbstractButton *discardButton() const
    {
        return view ? view->findChild<QAbstractButton *>(QStringLiteral("discardPending")) : nullptr;
    }
    bool editorGone() const
    {
        return waitUntil([&] { return !view || !view->folderEditorOpen(); }, std::chrono::seconds(2));
    }
    QString key() const { return EditorialAssetJournal::keyOf(context); }

    std::unique_ptr<QWidget> window;
    EditorialMoodboardView *view = nullptr;
};

const std::vector<SavedInputRowEntry<MoodboardSavedInputTest>> &MoodboardSavedInputTest::rows()
{
    using T = MoodboardSavedInputTest;
    static const std::vector<SavedInputRowEntry<T>> table{
        {"FolderEditor", [](T &t) {
             SavedInputRow row;
             row.keychain = &t.runs.keychain;
             row.seed = [&t](const QByteArray &bytes) {
                 // As an earlier run left it: nothing of this run is out.
                 t.closeScreen();
                 t.standIn.releaseSuspended();
                 t.state->reset();
                 t.runs.keychain.setItem(EditorialJournal::service(), t.key(), bytes);
             };
             row.saved = [&t] { return t.runs.keychain.item(EditorialJournal::service(), t.key()).has_value(); };
             row.open = [&t] { t.openEditor(); };
             row.typeAndProtect = [&t](const QString &text) {
                 QLineEdit *name = t.field();
                 if (!name && !t.state->canEdit())
                     return;
                 ASSERT_NE(name, nullptr);
                 // The send is held, so what the keychain kept is what is read.
                 t.standIn.addFault(localbackend::RequestMatch::prefix(
                                        QStringLiteral("/functions/v1/orvo-asset-files/organisation"), QStringLiteral("POST")),
                                    localbackend::Fault::suspend());
                 const qsizetype held = t.standIn.suspendedRequests().size();
                 name->clear();
                 QTest::keyClicks(name, text);
                 auto *save = t.view->folderSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("saveFolder"));
                 ASSERT_TRUE(save && save->isEnabled());
                 save->click();
                 ASSERT_TRUE(waitUntil([&] {
                     return t.standIn.suspendedRequests().size() > held || (t.state->notice() && !t.state->busy());
                 }, kStandInFinishes)) << "protected and sent, or said why not";
                 t.standIn.clearFaults();
             };
             row.field = [&t] { return t.field() ? t.field()->text() : QString(); };
             row.notice = [&t] { return t.state->notice(); };
             row.otherSettles = [&t] { ASSERT_NO_THROW(await(t.state->refresh(), kStandInFinishes)); };
             row.leave = {
                 {"[ CANCEL ]", [&t] {
                      if (!t.field())
                          return true;
                      auto *cancel = t.view->folderSheet()->content()->findChild<QAbstractButton *>(
                          QStringLiteral("cancelFolder"));
                      if (!cancel || !cancel->isEnabled())
                          return false;
                      cancel->click();
                      return t.editorGone();
                  }},
                 {"Escape", [&t] {
                      if (!t.field())
                          return true;
                      QTest::keyClick(t.field(), Qt::Key_Escape);
                      return t.editorGone();
                  }},
             };
             row.offersDiscard = [&t] {
                 return t.state->unreadableJournal() && t.discardButton() && t.discardButton()->isVisible();
             };
             row.askDiscard = [&t] {
                 QAbstractButton *discard = t.discardButton();
                 if (!discard)
                     return false;
                 discard->click();
                 return t.view->confirmation()->isPresented();
             };
             row.confirmDiscard = [&t] {
                 emit t.view->confirmation()->confirmed();
                 waitUntil([&] { return !t.state->unreadableJournal(); }, kStandInFinishes);
                 QApplication::processEvents();
             };
             return row;
         }},
    };
    return table;
}

TEST_P(MoodboardSavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(References, MoodboardSavedInputTest, savedInputCases(MoodboardSavedInputTest::rows()),
                         savedInputCaseName(MoodboardSavedInputTest::rows()));

} // namespace
} // namespace orvo::test
