// The Outcomes screens under a read-only workspace and a paused session, over
// the demo's outcomes. The shell does not admit Outcomes, so each screen is
// built over the session's store in a window of its own above the shell (its
// banner is the window's too).
#include "outcomes/OutcomesModule.h"
#include "outcomes/OutcomesState.h"
#include "design/sheet/SheetHost.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesModuleView.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesLedgerView.h"
#include "outcomes/views/OutcomesReviewQueueView.h"
#include "support/ReadOnlyTable.h"
#include "outcomes/views/OutcomeRecordView.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class OutcomesReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

// The module view as the registry builds it, once its events and the
// workspace's review counts answered.
OutcomesModuleView *outcomesReadOnlyModule(ReadOnlyShell &console)
{
    OutcomesState &store = console.session().outcomesState();
    auto *window = new QWidget(&console.shell(), Qt::Window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    const ModuleEntry entry = outcomesModule(store, TenantContext{});
    auto *view = static_cast<OutcomesModuleView *>(entry.makeView(window));
    layout->addWidget(view);
    window->resize(1000, 640);
    window->show();
    if (!waitUntil([&] { return store.hasLoaded() && !store.isLoadingEvents() && store.workspaceReviewCounts(); },
                   kStandInFinishes))
        return nullptr;
    return view;
}

// The module view with the outcome record of the demo's latest past event
// (its evidence and its active capture job) loaded.
QWidget *outcomesReadOnlyRecord(ReadOnlyShell &console)
{
    OutcomesModuleView *view = outcomesReadOnlyModule(console);
    if (!view)
        return nullptr;
    OutcomesState &store = console.session().outcomesState();
    for (int row = 0; row < view->eventModel()->rowCount(); ++row) {
        const EventRow &event = view->eventModel()->eventAt(row);
        if (!event.isPast() || (event.status && event.status->toLower() == QLatin1String("cancelled")))
            continue;
        view->selectRow(row);
        if (!waitUntil([&] { return view->record() && !store.isLoadingJobs() && !store.isLoadingEvidence()
                                    && !store.captureJobs().isEmpty() && !store.evidenceItems().isEmpty(); },
                       kStandInFinishes))
            return nullptr;
        QCoreApplication::processEvents();
        return view->record();
    }
    return nullptr;
}

// One of the record's sheets opened over the loaded record: its content.
QWidget *outcomesReadOnlySheet(ReadOnlyShell &console, OutcomeRecordView::SheetKind kind)
{
    auto *record = static_cast<OutcomeRecordView *>(outcomesReadOnlyRecord(console));
    if (!record)
        return nullptr;
    OutcomesState &store = console.session().outcomesState();
    record->openSheet(kind, kind == OutcomeRecordView::SheetKind::edit ? store.evidenceItems().constFirst() : EvidenceItem{});
    if (!waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes))
        return nullptr;
    QCoreApplication::processEvents();
    return record->sheetHost()->content();
}

// The module view on the review queue with a pending candidate's detail
// open, or on the ledger, once its page read.
QWidget *outcomesReadOnlyPage(ReadOnlyShell &console, OutcomesSubarea page)
{
    OutcomesModuleView *view = outcomesReadOnlyModule(console);
    if (!view)
        return nullptr;
    OutcomesState &store = console.session().outcomesState();
    store.setSubarea(page);
    if (page == OutcomesSubarea::ledger) {
        if (!waitUntil([&] { return !store.isLoadingLedger() && !store.ledgerEntries().isEmpty(); }, kStandInFinishes))
            return nullptr;
        QCoreApplication::processEvents();
        return view->ledger();
    }
    OutcomesReviewQueueView *queue = view->reviewQueue();
    if (!waitUntil([&] { return !store.isLoadingQueue() && !store.reviewItems().isEmpty(); }, kStandInFinishes))
        return nullptr;
    for (int row = 0; row < queue->model()->rowCount(); ++row) {
        if (queue->model()->item(row)->reviewStatus == QLatin1String("pending")) {
            queue->selectRow(row);
            break;
        }
    }
    QCoreApplication::processEvents();
    return queue->selectedItem() ? queue : nullptr;
}

const std::vector<ReadOnlyRowEntry> &OutcomesReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"ModuleView", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * { return outcomesReadOnlyModule(console); };
             // Searching, opening the queue and reading it again are reading.
             row.stillWorks = [&console](QWidget &screen) {
                 auto &view = static_cast<OutcomesModuleView &>(screen);
                 OutcomesState &store = console.session().outcomesState();
                 const int all = view.eventModel()->rowCount();
                 ASSERT_GT(all, 1);
                 const QString title = view.eventModel()->eventAt(0).title;
                 typeIntoLineEdit(*view.searchField(), title);
                 EXPECT_LT(view.eventModel()->rowCount(), all) << "the search narrows the list";
                 view.searchField()->clear();
                 EXPECT_EQ(view.eventModel()->rowCount(), all);
                 ASSERT_TRUE(view.pendingButton()->isVisible()) << "the demo's queue has pending items";
                 view.pendingButton()->click();
                 EXPECT_EQ(store.subarea(), OutcomesSubarea::reviewQueue);
                 store.setSubarea(OutcomesSubarea::eventOutcomes);
                 EXPECT_TRUE(waitUntil([&] { return !store.isLoadingEvents(); }, kStandInFinishes));
             };
             return row;
         }},
        {"Record", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * { return outcomesReadOnlyRecord(console); };
             // The job card's run and status changes name no change in their captions.
             row.writeControls = {QStringLiteral("runCapture"), QStringLiteral("captureJobStatus")};
             row.writeActions = [](QWidget &screen) {
                 QList<QAction *> actions;
                 for (QAction *action : screen.findChildren<QAction *>()) {
                     if (action->objectName() == QLatin1String("evidenceEdit")
                         || action->objectName() == QLatin1String("evidenceRemove"))
                         actions.append(action);
                 }
                 EXPECT_FALSE(actions.isEmpty()) << "the evidence rows' menus";
                 return actions;
             };
             return row;
         }},
        // The record's sheets: their one write each, refused with the reason.
        {"AddEvidenceSheet", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return outcomesReadOnlySheet(console, OutcomeRecordView::SheetKind::add); };
             row.writeControls = {QStringLiteral("addEvidenceSave")};
             // The kind of evidence is a choice in the form, not a change.
             row.notWrites = {QStringLiteral("evidenceType-link")};
             row.sheet = true;
             return row;
         }},
        {"EditEvidenceSheet", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return outcomesReadOnlySheet(console, OutcomeRecordView::SheetKind::edit); };
             row.writeControls = {QStringLiteral("editEvidenceSave")};
             row.sheet = true;
             return row;
         }},
        {"CreateJobSheet", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return outcomesReadOnlySheet(console, OutcomeRecordView::SheetKind::createJob); };
             row.writeControls = {QStringLiteral("createCaptureJob")};
             row.sheet = true;
             return row;
         }},
        // Confirmations left open as the workspace turns read-only (its
        // access read again under them): their removal is refused.
        {"RemoveEvidenceSheet", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return outcomesReadOnlySheet(console, OutcomeRecordView::SheetKind::remove); };
             row.writeControls = {QStringLiteral("evidenceRemoveConfirm")};
             row.sheet = true;
             return row;
         }},
        {"RejectSheet", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 auto *queue = static_cast<OutcomesReviewQueueView *>(outcomesReadOnlyPage(console, OutcomesSubarea::reviewQueue));
                 if (!queue)
                     return nullptr;
                 queue->rejectSheet()->setRequested(true);
                 return readOnlySheet(console);
             };
             // Rejecting names no change in its caption.
             row.writeControls = {QStringLiteral("rejectConfirm")};
             row.sheet = true;
             return row;
         }},
        {"ReviewQueue", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return outcomesReadOnlyPage(console, OutcomesSubarea::reviewQueue); };
             // The decisions name no change in their captions.
             row.writeControls = {QStringLiteral("reviewApprove"), QStringLiteral("reviewHold"),
                                  QStringLiteral("reviewReject")};
             // Typing a review note is not a change.
             row.stillWorks = [](QWidget &screen) {
                 auto &queue = static_cast<OutcomesReviewQueueView &>(screen);
                 EXPECT_TRUE(queue.noteEditor()->isEnabled());
             };
             return row;
         }},
        {"Ledger", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return outcomesReadOnlyPage(console, OutcomesSubarea::ledger); };
             return row;
         }},
    };
    return table;
}

TEST_P(OutcomesReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesReadOnlyTest, readOnlyCases(OutcomesReadOnlyTest::rows()),
                         readOnlyCaseName(OutcomesReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
