// The relationship page in the saved-input table: the brand page's
// general-update composer, whose input the relationship store keeps in the
// keychain journal, shown as the desk shows it: in a sheet over a window.
#include "RelationshipPageFixture.h"

#include "../RelationshipSavedInputDiscard.h"

#include "support/SavedInputTable.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "editorial/EditorialJournal.h"
#include "relationships/views/page/RelationshipUnfinishedEditNotice.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

class RelationshipPageSavedInputTest : public RelationshipPageTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    static const std::vector<SavedInputRowEntry<RelationshipPageSavedInputTest>> &rows();

    void TearDown() override
    {
        closeScreen();
        standIn.clearFaults();
        standIn.releaseSuspended();
        RelationshipPageTest::TearDown();
    }

protected:
    static QString mutateProcedure() { return QString::fromLatin1(TovelRelationshipState::kMutateProcedure); }
    QString savedKey() const
    {
        return EditorialJournal::relationshipsKey(kStateTenant, QUuid(QString::fromLatin1(StandIn::kUserId)));
    }

    void closeScreen()
    {
        sheet.reset();
        window.reset();
        QApplication::processEvents();
    }
    // The brand page in a sheet over a window of its own; its close asks the
    // host to end the sheet, as the desk does.
    void openBrandPage()
    {
        closeScreen();
        ASSERT_TRUE(refresh());
        closed = 0;
        window = std::make_unique<QWidget>();
        window->resize(1000, 720);
        window->show();
        sheet = std::make_unique<SheetHost>(
            window.get(), nullptr,
            [this](QDialog &dialog) {
                RelationshipPageViewInputs in;
                in.state = store.get();
                in.desk = &desk;
                in.entry = RelationshipPageEntry::brand(QUuid(kStateBrand));
                in.viewport = QSize(1000, 720);
                in.openStory = [](const QUuid &) {};
                in.close = [this] {
                    ++closed;
                    QMetaObject::invokeMethod(
                        window.get(), [this] { sheet->setRequested(false); }, Qt::QueuedConnection);
                };
                view = new TovelRelationshipWorkspaceView(std::move(in), &dialog);
                return view.data();
            },
            [] {});
        sheet->setRequested(true);
        ASSERT_TRUE(waitUntil([&] { return view && view->isVisible(); }));
    }
    RelationshipPageState &shown() { return view->state(); }
    bool pageGone()
    {
        return waitUntil([&] { return !sheet->isRequested() && !view; }, std::chrono::seconds(2));
    }
    // Answers what leaving asks: the page's unfinished-edit notice, or the
    // host's "Discard this input?".
    void answerDiscard()
    {
        QApplication::processEvents();
        if (view && view->notice() && view->notice()->isVisible())
            view->notice()->discardButton()->click();
        if (OrvoWindowConfirmation *question = sheet->discardQuestion())
            question->sheet()->card()->confirmButton()->click();
    }
    std::unique_ptr<QWidget> window;
    std::unique_ptr<SheetHost> sheet;
    QPointer<TovelRelationshipWorkspaceView> view;
};

const std::vector<SavedInputRowEntry<RelationshipPageSavedInputTest>> &RelationshipPageSavedInputTest::rows()
{
    static const std::vector<SavedInputRowEntry<RelationshipPageSavedInputTest>> table{
        {"GeneralUpdate", [](RelationshipPageSavedInputTest &t) {
             SavedInputRow row;
             row.keychain = &t.keychain;
             row.seed = [&t](const QByteArray &bytes) {
                 // As an earlier run left it: nothing of this run is out, and
                 // the store reads its journal afresh.
                 t.closeScreen();
                 t.standIn.clearFaults();
                 t.standIn.releaseSuspended();
                 ASSERT_TRUE(waitUntil([&] { return !t.store->writing() && !t.store->pending(); }, kBackendFinishes));
                 t.keychain.setItem(EditorialJournal::service(), t.savedKey(), bytes);
                 t.store->reset();
             };
             row.saved = [&t] { return t.keychain.item(EditorialJournal::service(), t.savedKey()).has_value(); };
             row.open = [&t] {
                 // The store reads its journal afresh, as in a later run: a
                 // send still held answers into the store bound anew, dropped.
                 t.closeScreen();
                 t.store->reset();
                 t.standIn.releaseSuspended();
                 t.openBrandPage();
             };
             row.typeAndProtect = [&t](const QString &text) {
                 // The update's send is held, so what the keychain kept is what is read.
                 t.standIn.suspendNext(mutateProcedure());
                 const qsizetype held = t.standIn.suspendedRequests().size();
                 t.shown().setDraftText(text);
                 t.shown().submitGeneralUpdate();
                 ASSERT_TRUE(waitUntil([&] { return t.store->notice() || t.standIn.suspendedRequests().size() > held; },
                                       kBackendFinishes))
                     << "protected and sent, or said why not";
             };
             row.field = [&t] { return t.view ? t.shown().draftText() : QString(); };
             row.notice = [&t] { return t.store->notice(); };
             row.otherSettles = [&t] { ASSERT_TRUE(t.refresh()); };
             row.leave = {
                 {"close", [&t] {
                      t.view->closeButton()->click();
                      t.answerDiscard();
                      return t.pageGone();
                  }},
                 {"Escape", [&t] {
                      QTest::keyClick(t.view.data(), Qt::Key_Escape);
                      t.answerDiscard();
                      return t.pageGone();
                  }},
                 {"the window's close", [&t] {
                      t.window->close();
                      t.answerDiscard();
                      return t.pageGone() && waitUntil([&] { return !t.window->isVisible(); }, std::chrono::seconds(2));
                  }},
             };
             offerRelationshipDiscard(row, [&t]() -> TovelRelationshipState & { return *t.store; },
                                      [&t] { return t.view.data(); });
             return row;
         }},
    };
    return table;
}

TEST_P(RelationshipPageSavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(RelationshipPage, RelationshipPageSavedInputTest,
                         savedInputCases(RelationshipPageSavedInputTest::rows()),
                         savedInputCaseName(RelationshipPageSavedInputTest::rows()));

} // namespace
} // namespace orvo::test
