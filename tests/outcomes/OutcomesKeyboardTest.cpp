// The Outcomes screens and sheets as the keyboard and a screen reader meet
// them, over the demo's outcomes. The shell does not admit Outcomes, so the
// module view is built over the session's store in a window of its own, as
// the read-only rows build it.
#include "design/sheet/SheetHost.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "outcomes/OutcomesModule.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesLedgerView.h"
#include "outcomes/views/OutcomesModuleView.h"
#include "outcomes/views/OutcomesReviewQueueView.h"
#include "support/Await.h"
#include "support/KeyboardTable.h"

#include <QApplication>
#include <QDialog>
#include <QListView>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class OutcomesKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

// The module view as the registry builds it, in its window, once its events
// and the workspace's review counts answered.
OutcomesModuleView *outcomesModuleView(KeyboardConsole &console)
{
    console.shell(TovelModule::overview);
    OutcomesState &store = console.session().outcomesState();
    auto *window = new QWidget(&console.stage().shell(), Qt::Window);
    window->setObjectName(QStringLiteral("outcomesWindow"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    const ModuleEntry entry = outcomesModule(store, TenantContext{});
    auto *view = static_cast<OutcomesModuleView *>(entry.makeView(window));
    layout->addWidget(view);
    window->resize(1100, 720);
    window->show();
    if (!waitUntil([&] { return store.hasLoaded() && !store.isLoadingEvents() && store.workspaceReviewCounts(); },
                   kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(200));
    return view;
}

// The outcome record of the demo's latest past event, its evidence and
// capture jobs read.
OutcomeRecordView *outcomeRecord(KeyboardConsole &console)
{
    OutcomesModuleView *view = outcomesModuleView(console);
    if (!view)
        return nullptr;
    OutcomesState &store = console.session().outcomesState();
    for (int row = 0; row < view->eventModel()->rowCount(); ++row) {
        const EventRow &event = view->eventModel()->eventAt(row);
        if (!event.isPast() || (event.status && event.status->toLower() == QLatin1String("cancelled")))
            continue;
        view->selectRow(row);
        if (!waitUntil(
                [&] {
                    return view->record() && !store.isLoadingJobs() && !store.isLoadingEvidence()
                           && !store.captureJobs().isEmpty() && !store.evidenceItems().isEmpty();
                },
                kStandInFinishes))
            return nullptr;
        pauseFor(std::chrono::milliseconds(300));
        return view->record();
    }
    return nullptr;
}

// A sheet of the record, opened as its buttons and row menus open it: its
// dialog.
QWidget *outcomeSheet(KeyboardConsole &console, OutcomeRecordView::SheetKind kind)
{
    OutcomeRecordView *record = outcomeRecord(console);
    if (!record)
        return nullptr;
    OutcomesState &store = console.session().outcomesState();
    record->openSheet(kind, kind == OutcomeRecordView::SheetKind::edit ? store.evidenceItems().constFirst() : EvidenceItem{});
    SheetHost *sheet = record->sheetHost();
    if (!waitUntil([&] { return sheet->isShown() && sheet->dialog() && sheet->dialog()->isVisible(); }, kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(250));
    return sheet->dialog();
}

// The review queue with a pending candidate's detail open.
OutcomesReviewQueueView *pendingCandidate(KeyboardConsole &console)
{
    OutcomesModuleView *view = outcomesModuleView(console);
    if (!view)
        return nullptr;
    OutcomesState &store = console.session().outcomesState();
    store.setSubarea(OutcomesSubarea::reviewQueue);
    OutcomesReviewQueueView *queue = view->reviewQueue();
    if (!waitUntil([&] { return !store.isLoadingQueue() && !store.reviewItems().isEmpty(); }, kStandInFinishes))
        return nullptr;
    for (int row = 0; row < queue->model()->rowCount(); ++row) {
        if (queue->model()->item(row)->reviewStatus == QLatin1String("pending")) {
            queue->selectRow(row);
            break;
        }
    }
    pauseFor(std::chrono::milliseconds(300));
    return queue->selectedItem() ? queue : nullptr;
}

KeyboardRow outcomesRow(std::function<QWidget *()> open)
{
    KeyboardRow row;
    row.open = std::move(open);
    return row;
}

KeyboardRowEntry sheetRow(const char *name, OutcomeRecordView::SheetKind kind)
{
    return {name, [kind](KeyboardConsole &console) {
                return outcomesRow([&console, kind] { return outcomeSheet(console, kind); });
            }};
}

const std::vector<KeyboardRowEntry> &OutcomesKeyboardTest::rows()
{
    static const std::vector<KeyboardRowEntry> table = {
        {"EventList",
         [](KeyboardConsole &console) {
             return outcomesRow([&console]() -> QWidget * {
                 OutcomesModuleView *view = outcomesModuleView(console);
                 return view ? view->window() : nullptr;
             });
         }},
        {"Record",
         [](KeyboardConsole &console) {
             return outcomesRow([&console]() -> QWidget * {
                 OutcomeRecordView *record = outcomeRecord(console);
                 return record ? record->window() : nullptr;
             });
         }},
        sheetRow("AddEvidence", OutcomeRecordView::SheetKind::add),
        sheetRow("EditEvidence", OutcomeRecordView::SheetKind::edit),
        sheetRow("CreateCaptureJob", OutcomeRecordView::SheetKind::createJob),
        sheetRow("RemoveEvidence", OutcomeRecordView::SheetKind::remove),
        {"RejectCandidate",
         [](KeyboardConsole &console) {
             return outcomesRow([&console]() -> QWidget * {
                 OutcomesReviewQueueView *queue = pendingCandidate(console);
                 if (!queue)
                     return nullptr;
                 SheetHost *sheet = queue->rejectSheet();
                 sheet->setRequested(true);
                 if (!waitUntil([&] { return sheet->isShown() && sheet->dialog() && sheet->dialog()->isVisible(); },
                                kStandInFinishes))
                     return nullptr;
                 pauseFor(std::chrono::milliseconds(250));
                 return sheet->dialog();
             });
         }},
        {"ReviewQueue",
         [](KeyboardConsole &console) {
             return outcomesRow([&console]() -> QWidget * {
                 OutcomesReviewQueueView *queue = pendingCandidate(console);
                 return queue ? queue->window() : nullptr;
             });
         }},
        {"Ledger",
         [](KeyboardConsole &console) {
             return outcomesRow([&console]() -> QWidget * {
                 OutcomesModuleView *view = outcomesModuleView(console);
                 if (!view)
                     return nullptr;
                 OutcomesState &store = console.session().outcomesState();
                 store.setSubarea(OutcomesSubarea::ledger);
                 if (!waitUntil([&] { return !store.isLoadingLedger() && !store.ledgerEntries().isEmpty(); },
                                kStandInFinishes))
                     return nullptr;
                 pauseFor(std::chrono::milliseconds(300));
                 // The page's list is the window's one stop here (the shell's
                 // sidebar holds the others): Tab gives it its first focus.
                 if (QWidget *focused = QApplication::focusWidget())
                     focused->clearFocus();
                 return view->window();
             });
         }},
    };
    return table;
}

TEST_P(OutcomesKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesKeyboardTest, keyboardCases(OutcomesKeyboardTest::rows()),
                         keyboardCaseName(OutcomesKeyboardTest::rows()));

// The event list's ring and its chosen event: Return chooses the ringed
// event, as a click does, and an event chosen without its row takes the
// ring, so the keys go on from the event on show.
TEST(OutcomesEventListKeys, ReturnChoosesTheRingedEventAndAChoiceTakesTheRing)
{
    KeyboardConsole console;
    OutcomesModuleView *view = outcomesModuleView(console);
    ASSERT_TRUE(view);
    OutcomesState &store = console.session().outcomesState();
    QListView *list = view->eventList();
    ASSERT_GE(view->eventModel()->rowCount(), 3);
    const auto eventOf = [&](int row) { return view->eventModel()->eventAt(row).id; };

    view->selectRow(2);
    ASSERT_TRUE(waitUntil([&] { return store.selectedEventId() == eventOf(2); }, kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return list->currentIndex().row() == 2; })) << "the ring stayed on row "
                                                                             << list->currentIndex().row();

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(store.selectedEventId(), eventOf(2)) << "the arrows only move the ring";
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return store.selectedEventId() == eventOf(1); }, kStandInFinishes))
        << "Return did not choose the ringed event";
    EXPECT_EQ(list->currentIndex().row(), 1);

    // The arrows move the ring off the chosen event; a read that changes the
    // events (a colleague's new one) keeps the ring on the event it was on.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), 2);
    const QUuid ringed = eventOf(2);
    const std::shared_ptr<localbackend::EventsStandIn> events = localbackend::demo::demoEventsStandIn();
    QJsonObject added = events->events.first();
    added.insert(QStringLiteral("id"), localbackend::procedure_kit::newId());
    added.insert(QStringLiteral("title"), QStringLiteral("A colleague's new event"));
    events->events.append(added);
    events->publishEvents();
    // The demo's events are the process's: the next test finds them as they were.
    const auto restore = qScopeGuard([&] {
        events->events.removeIf([&](const QJsonObject &row) { return row.value(QStringLiteral("id")) == added.value(QStringLiteral("id")); });
        events->publishEvents();
    });
    const int before = view->eventModel()->rowCount();
    await(store.loadEvents(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return view->eventModel()->rowCount() == before + 1; }, kStandInFinishes));
    ASSERT_TRUE(list->currentIndex().isValid()) << "the ring was lost with the old rows";
    EXPECT_EQ(eventOf(list->currentIndex().row()), ringed);
}

} // namespace
} // namespace orvo::test
