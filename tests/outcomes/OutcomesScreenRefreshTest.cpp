// The Outcomes screens as reads arrive while the operator works on them
// (a search typed with a selection): a read that changes nothing rebuilds
// nothing, another record's change shows in place.
#include "OutcomesFixture.h"

#include "design/table/PaintedTable.h"
#include "outcomes/OutcomesModule.h"
#include "outcomes/OutcomesService.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesEvidenceList.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesAddEvidenceSheet.h"
#include "outcomes/views/OutcomesCreateCaptureJobSheet.h"
#include "outcomes/views/OutcomesLedgerView.h"
#include "outcomes/views/OutcomesModuleView.h"
#include "outcomes/views/OutcomesReviewQueueView.h"
#include "support/ScreenRefresh.h"
#include "support/SheetGateFlip.h"

#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

// Each test but the last fills a ScreenRefreshRow with callbacks and hands it to
// runScreenRefreshRow: show builds the screen and waits out its first reads, work leaves the
// operator's typing, selection or scroll position on it, and the others start reads or writes and
// tell whether their result is visible. The callbacks capture the test's locals by reference, so
// they may only run before the test body returns. The last test needs a request held open in the
// middle and drives its screen by hand.
class OutcomesScreenRefreshTest : public OutcomesTest
{
protected:
    // Scans the rows the model lists now, so an event the search has filtered out gives -1 just
    // like one that was never loaded.
    int rowOf(const OutcomesModuleView &view, const QUuid &id) const
    {
        for (int row = 0; row < view.eventModel()->rowCount(); ++row) {
            if (view.eventModel()->eventAt(row).id == id)
                return row;
        }
        return -1;
    }

    // Parent of the view under test, so it owns it. A widget takes one layout, and each test runs
    // on a fresh fixture, which is why show may install its own here.
    QWidget window;
};

TEST_F(OutcomesScreenRefreshTest, TheModuleViewKeepsTheSearchThroughItsReads)
{
    const EventRow other = eventWithGuests();
    // The title is also what gets typed, so it must be long enough for the selection made from
    // position 1 in work.
    ASSERT_GE(other.title.size(), 4);
    OutcomesModuleView *view = nullptr;
    ScreenRefreshRow row;
    row.name = "module view";
    row.show = [&]() -> QWidget * {
        auto *layout = new QVBoxLayout(&window);
        view = static_cast<OutcomesModuleView *>(outcomesModule(*store, TenantContext{}).makeView(&window));
        layout->addWidget(view);
        window.resize(1000, 640);
        window.show();
        // Waits for the events and the review counts alike: a first read still under way would
        // reach the screen later and be confused with the reads the row starts itself. Null tells
        // that they did not arrive in time.
        if (!waitUntil([&] { return store->hasLoaded() && !store->isLoadingEvents() && store->workspaceReviewCounts(); },
                       kStandInFinishes))
            return nullptr;
        return view;
    };
    row.work = [&](QWidget &) {
        // Typed in capitals, so the event stays listed only if the search ignores case.
        typeIntoLineEdit(*view->searchField(), other.title.toUpper());
        selectInLineEdit(*view->searchField(), 1, 2);
        EXPECT_GE(rowOf(*view, other.id), 0) << "the search keeps the event";
        // The first slot names the editor whose contents have to survive; the ledger test leaves
        // it null and fills the third with its scroll area.
        return ScreenWork{view->searchField(), nullptr, nullptr, {}};
    };
    row.unchanged = [&] { await(store->enterEventOutcomes(), kStandInFinishes); };
    row.otherRecord = [&] {
        for (QJsonObject &stored : events->events) {
            if (stored.value("id").toString().compare(uuidText(other.id), Qt::CaseInsensitive) == 0)
                stored.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
        }
        events->publishEvents();
        await(store->enterEventOutcomes(), kStandInFinishes);
    };
    row.showsOtherRecord = [&](QWidget &) {
        // The event has to pass the search still applied and carry the new badge; the check on the
        // row also keeps -1 away from badgeAt.
        const int at = rowOf(*view, other.id);
        return at >= 0 && view->eventModel()->badgeAt(at).text == QStringLiteral("CANCELLED");
    };
    // The module view itself writes nothing; the record's writes are the record's.
    runScreenRefreshRow(row);
}

TEST_F(OutcomesScreenRefreshTest, TheRecordKeepsTheTypedSummaryThroughItsReads)
{
    const EventRow event = eventWithGuests();
    // Stored before the record opens, so the first reads already bring it. This is the item
    // ownWrite renames later.
    evidenceRow(event.id, QStringLiteral("Front page"));
    jobRow(event.id);
    OutcomeRecordView *record = nullptr;
    // An item counts only while the list itself is shown within the record; a title sitting in the
    // model of a hidden list is not a pass.
    const auto titled = [&](const QString &title) {
        const OutcomesEvidenceList *list = record->evidenceList();
        if (!list->isVisibleTo(record))
            return false;
        for (const EvidenceItem &item : list->evidenceModel()->items())
            if (item.title == title)
                return true;
        return false;
    };
    ScreenRefreshRow row;
    row.name = "record";
    row.show = [&]() -> QWidget * {
        // The selection must be finished first, because the record's constructor call below
        // dereferences the store's summary.
        await(store->selectEvent(event), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window);
        layout->addWidget(record);
        window.resize(1000, 700);
        window.show();
        // Its first reads, the scope measure last, all in.
        if (!waitUntil([&] { return !store->isLoadingJobs() && !store->isLoadingEvidence() && !store->evidenceItems().isEmpty()
                                    && store->handleQualityByEvent().contains(event.id); },
                       kStandInFinishes))
            return nullptr;
        return record;
    };
    row.work = [&](QWidget &) {
        record->noteEditor()->setFocus(Qt::OtherFocusReason);
        record->noteEditor()->setPlainText(QStringLiteral("A full room & late press"));
        // The selection comes after setPlainText, which would reset it. textCursor() hands out a
        // copy, so nothing changes on screen until it is set back; positions 2 to 6 select "full".
        QTextCursor cursor = record->noteEditor()->textCursor();
        cursor.setPosition(2);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        record->noteEditor()->setTextCursor(cursor);
        return ScreenWork{record->noteEditor(), nullptr, nullptr, {}};
    };
    row.unchanged = [&] {
        await(store->loadEvidence(event.id), kStandInFinishes);
        await(store->loadCaptureJobs(event.id), kStandInFinishes);
    };
    row.otherRecord = [&] {
        evidenceRow(event.id, QStringLiteral("Added elsewhere"));
        await(store->loadEvidence(event.id), kStandInFinishes);
    };
    row.showsOtherRecord = [&](QWidget &) { return titled(QStringLiteral("Added elsewhere")); };
    row.ownWrite = [&] {
        UpdateEvidenceParams params;
        // Starts from the last item and is replaced by the one titled "Front page". constLast()
        // needs a list that is not empty, which show has waited for.
        params.evidenceId = store->evidenceItems().constLast().id;
        for (const EvidenceItem &item : store->evidenceItems())
            if (item.title == QStringLiteral("Front page"))
                params.evidenceId = item.id;
        params.title = QStringLiteral("Front page & more");
        // The typed summary is not part of this write: another piece of the same record changes
        // while the note stays unsaved. Evidence still loading afterwards is waited for before the
        // titles are judged.
        EXPECT_TRUE(await(store->updateEvidence(params), kStandInFinishes));
        waitUntil([&] { return !store->isLoadingEvidence(); }, kStandInFinishes);
    };
    row.showsOwnWrite = [&](QWidget &) { return titled(QStringLiteral("Front page & more")); };
    runScreenRefreshRow(row);
}

// The create-job sheet's scope and attendee blocks as their reads come back:
// the hashtags typed stay, a guest added elsewhere is listed in place.
TEST_F(OutcomesScreenRefreshTest, TheCreateJobSheetKeepsTheTypedHashtagsThroughItsReads)
{
    const EventRow event = eventWithGuests();
    QList<QJsonObject> &audience = outcomes->audience[localbackend::OutcomesStandIn::key(uuidText(event.id))];
    // Replaces the whole list, so the event starts with exactly one attendee and the guest
    // appended later makes two.
    audience = {QJsonObject{{"member_id", localbackend::procedure_kit::newId()}, {"display_name", "Ana Press"},
                            {"instagram_handle", "ana.press"}}};
    OutcomeRecordView *record = nullptr;
    OutcomesCreateCaptureJobSheet *sheet = nullptr;
    // Awaits the handle quality and then the recipient preview, so both answers are in before the
    // caller looks at the sheet. It serves the unchanged read as it is and ends the other-record
    // step.
    const auto reread = [&] {
        await(store->loadHandleQuality(event.id), kStandInFinishes);
        await(store->loadRecipientPreview(event.id), kStandInFinishes);
    };
    ScreenRefreshRow row;
    row.name = "create capture job sheet";
    row.show = [&]() -> QWidget * {
        await(store->selectEvent(event), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window);
        layout->addWidget(record);
        window.resize(900, 700);
        window.show();
        if (!waitUntil([&] { return !store->isLoadingJobs(); }, kStandInFinishes))
            return nullptr;
        record->createJobButton()->click();
        if (!waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes))
            return nullptr;
        // The cast gives null if the host shows some other sheet, and show then gives up before
        // the pointer is used.
        sheet = qobject_cast<OutcomesCreateCaptureJobSheet *>(record->sheetHost()->content());
        // The sheet is on screen before its attendees are known; typing starts only once the
        // preview has loaded, so the first fill cannot pass for a refresh.
        if (!sheet || !waitUntil([&] { return store->recipientPreviewLoadedByEvent().value(event.id); }, kStandInFinishes))
            return nullptr;
        return sheet;
    };
    row.work = [&](QWidget &) {
        sheet->hashtagsField()->setFocus(Qt::OtherFocusReason);
        typeIntoLineEdit(*sheet->hashtagsField(), QStringLiteral("#doors&press #spring"));
        selectInLineEdit(*sheet->hashtagsField(), 1, 4);
        return ScreenWork{sheet->hashtagsField(), nullptr, nullptr, {}};
    };
    row.unchanged = reread;
    row.otherRecord = [&] {
        outcomes->audience[localbackend::OutcomesStandIn::key(uuidText(event.id))].append(
            QJsonObject{{"member_id", localbackend::procedure_kit::newId()}, {"display_name", "Ben Door & Co"},
                        {"instagram_handle", "ben.door"}});
        reread();
    };
    // Both blocks must follow: the attendee line has to begin with the name, its single ampersand
    // intact, and the scope text has to contain a 2, for the one guest at the start plus the one
    // appended.
    row.showsOtherRecord = [&](QWidget &) {
        const QStringList lines = sheet->attendeeLines();
        return std::any_of(lines.cbegin(), lines.cend(),
                           [](const QString &line) { return line.startsWith(QStringLiteral("Ben Door & Co")); })
               && sheet->scopeLines().join(QLatin1Char('\n')).contains(QLatin1Char('2'));
    };
    // The sheet's own write (the job) closes it: nothing of it comes back here.
    runScreenRefreshRow(row);
}

TEST_F(OutcomesScreenRefreshTest, TheReviewQueueKeepsTheTypedNoteThroughItsReads)
{
    const EventRow event = eventWithGuests();
    // Two items with separate roles: the first is selected and gets the typed note, the second is
    // the one ownWrite decides, so that write leaves the selected item alone.
    const QJsonObject first = reviewRow(event.id);
    const QJsonObject second = reviewRow(event.id);
    OutcomesReviewQueueView *queue = nullptr;
    // Gives an empty string for an item the queue does not list, so a missing row can never equal
    // an expected status.
    const auto statusOf = [&](const QJsonObject &row) {
        for (int i = 0; i < queue->model()->rowCount(); ++i)
            if (uuidText(queue->model()->item(i)->id).compare(text(row, "id"), Qt::CaseInsensitive) == 0)
                return queue->model()->item(i)->reviewStatus;
        return QString();
    };
    // Filled by otherRecord and read by showsOtherRecord, hence declared outside both. While it is
    // still empty no row matches it.
    QJsonObject added;
    ScreenRefreshRow row;
    row.name = "review queue";
    row.show = [&]() -> QWidget * {
        auto *layout = new QVBoxLayout(&window);
        queue = new OutcomesReviewQueueView(*store, &window);
        layout->addWidget(queue);
        window.resize(1000, 640);
        window.show();
        if (!waitUntil([&] { return !store->isLoadingQueue() && store->reviewCounts() && store->reviewItems().size() == 2; },
                       kStandInFinishes))
            return nullptr;
        // Selected by id, since the order in which the queue lists the two items is not assumed.
        for (int i = 0; i < queue->model()->rowCount(); ++i)
            if (uuidText(queue->model()->item(i)->id).compare(text(first, "id"), Qt::CaseInsensitive) == 0)
                queue->selectRow(i);
        // Without a selection there is no item for the note to belong to, so the screen counts as
        // not shown.
        return queue->selectedItem() ? queue : nullptr;
    };
    row.work = [&](QWidget &) {
        queue->noteEditor()->setFocus(Qt::OtherFocusReason);
        queue->noteEditor()->setPlainText(QStringLiteral("Seen at the door & tagged"));
        // As in the record test, the selection is set after the text and written back; positions 1
        // to 5 cover "een " of "Seen".
        QTextCursor cursor = queue->noteEditor()->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        queue->noteEditor()->setTextCursor(cursor);
        return ScreenWork{queue->noteEditor(), nullptr, nullptr, {}};
    };
    row.unchanged = [&] { await(store->loadReviewQueue(store->reviewScope()), kStandInFinishes); };
    row.otherRecord = [&] {
        added = reviewRow(event.id);
        await(store->loadReviewQueue(store->reviewScope()), kStandInFinishes);
    };
    row.showsOtherRecord = [&](QWidget &) { return statusOf(added) == QStringLiteral("pending"); };
    row.ownWrite = [&] {
        // Decides the item that is not selected. It has to stay listed as held for showsOwnWrite
        // to find it.
        EXPECT_TRUE(await(store->reviewItem(*parseUuidText(text(second, "id")), QStringLiteral("held"), std::nullopt, event.id),
                          kStandInFinishes));
        waitUntil([&] { return !store->isLoadingQueue(); }, kStandInFinishes);
    };
    row.showsOwnWrite = [&](QWidget &) { return statusOf(second) == QStringLiteral("held"); };
    runScreenRefreshRow(row);
}

TEST_F(OutcomesScreenRefreshTest, TheLedgerKeepsWhereItWasScrolledThroughItsReads)
{
    const EventRow event = eventWithGuests();
    const auto approve = [&](const QString &name) {
        QJsonObject item = reviewRow(event.id, QStringLiteral("approved"));
        // The local item is a copy, so the recipient is written into the stored one, found again
        // by its id.
        QJsonObject &stored = *outcomes->reviewItemWithId(text(item, "id"));
        stored["recipient_ref_id"] = localbackend::procedure_kit::newId();
        stored["recipient_name"] = name;
    };
    // Names run from "Guest 00" to "Guest 39", padded to two digits. Forty rows in a window 420
    // high would have to be under 11 pixels each to fit, so the list has something to scroll.
    for (int i = 0; i < 40; ++i)
        approve(QStringLiteral("Guest %1").arg(i, 2, 10, QLatin1Char('0')));
    OutcomesLedgerView *ledger = nullptr;
    const auto lists = [&](const QString &name) {
        for (int i = 0; i < ledger->model()->rowCount(); ++i)
            if (ledger->model()->entry(i)->recipientName == name)
                return true;
        return false;
    };
    ScreenRefreshRow row;
    row.name = "ledger";
    row.show = [&]() -> QWidget * {
        auto *layout = new QVBoxLayout(&window);
        ledger = new OutcomesLedgerView(*store, &window);
        layout->addWidget(ledger);
        window.resize(900, 420);
        window.show();
        if (!waitUntil([&] { return !store->isLoadingLedger() && store->ledgerEntries().size() == 40; }, kStandInFinishes))
            return nullptr;
        return ledger;
    };
    row.work = [&](QWidget &) {
        QAbstractScrollArea *list = ledger->table()->listView();
        // Pending layout work has to run before the scroll range is read; a maximum still at 0
        // would put the halfway point at the top, where a lost position could not be told from a
        // kept one.
        QCoreApplication::processEvents();
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
        // Halfway down, so a jump to either end would show.
        return ScreenWork{nullptr, nullptr, list, {}};
    };
    row.unchanged = [&] { await(store->loadLedger(), kStandInFinishes); };
    row.otherRecord = [&] {
        approve(QStringLiteral("Guest Added Elsewhere"));
        await(store->loadLedger(), kStandInFinishes);
    };
    row.showsOtherRecord = [&](QWidget &) { return lists(QStringLiteral("Guest Added Elsewhere")); };
    // The ledger writes nothing of its own.
    runScreenRefreshRow(row);
}

} // namespace

// A sheet of the record whose send is out when the summary changes under it
// (the same event read again, another event picked): the sheet, what was
// typed in it and its answer outlive the change, and the record of the same
// event is the one on screen, not a new one.
TEST_F(OutcomesScreenRefreshTest, ASendingSheetOutlivesTheSummaryChangingUnderIt)
{
    struct Case
    {
        const char *name;
        // Picks the row selected while the send is out: the other event's, or the same one again.
        bool otherEvent;
    };
    for (const Case &c : {Case{"the same event read again", false}, Case{"another event picked", true}}) {
        SCOPED_TRACE(c.name);
        const EventRow event = eventWithGuests();
        const EventRow other = eventWithGuests(1);
        QWidget screen;
        auto *layout = new QVBoxLayout(&screen);
        auto *view = static_cast<OutcomesModuleView *>(outcomesModule(*store, TenantContext{}).makeView(&screen));
        layout->addWidget(view);
        screen.resize(1000, 700);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return store->hasLoaded() && !store->isLoadingEvents(); }, kStandInFinishes));
        view->selectRow(rowOf(*view, event.id));
        ASSERT_TRUE(waitUntil([&] { return view->record() && view->record()->isVisible(); }, kStandInFinishes));
        // A QPointer turns null when its widget is deleted, which lets the test ask later whether
        // the record and the sheet survived instead of touching freed memory.
        QPointer<OutcomeRecordView> record = view->record();
        record->addEvidenceButton()->click();
        ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
        QPointer<OutcomesAddEvidenceSheet> sheet = qobject_cast<OutcomesAddEvidenceSheet *>(record->sheetHost()->content());
        ASSERT_TRUE(sheet);
        sheet->setEvidenceType(QStringLiteral("note"));
        // Carries the case's name, so the note the first pass stored cannot satisfy the second
        // pass's check.
        const QString typed = QStringLiteral("Doors & queue at 7 (%1)").arg(QLatin1String(c.name));
        sheet->noteField()->setPlainText(typed);
        const qsizetype stored = outcomes->evidence.size();
        // Must be set before the click, or the request could be answered before the summary
        // changes. The wait after the click makes sure it is really being held.
        standIn.suspendNext(QString::fromLatin1(OutcomesService::kCreateEvidenceProcedure));
        sheet->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !standIn.backend().suspendedRequests().isEmpty(); }, kStandInFinishes));

        const auto jobReads = [&] {
            return standIn.callsOf(QString::fromLatin1(OutcomesService::kListCaptureJobsProcedure)).size();
        };
        // Counted before the selection changes, so any growth afterwards belongs to the record
        // then shown.
        const qsizetype jobsRead = jobReads();
        view->selectRow(rowOf(*view, c.otherEvent ? other.id : event.id));
        ASSERT_TRUE(waitUntil([&] { return store->summary() && !store->isLoadingSummary(); }, kStandInFinishes));
        // The store having its summary is not enough; the view must also have a record for that
        // same event.
        ASSERT_TRUE(waitUntil([&] { return view->record() && view->record()->summary().event.id == store->summary()->event.id; },
                              kStandInFinishes));
        // Only the same event requires the same object. For another event the test asks just that
        // the old record and its sheet stay alive.
        if (!c.otherEvent)
            EXPECT_EQ(view->record(), record.data()) << "the same record, updated in place";
        // Ends the test here if either is gone, as the lines below dereference both.
        ASSERT_TRUE(record && sheet) << "the sending sheet went with its record";
        EXPECT_TRUE(record->sheetHost()->isShown());
        // With its answer still outstanding the sheet must not let itself be closed.
        EXPECT_TRUE(sheet->refusesClose());
        EXPECT_EQ(sheet->noteField()->toPlainText(), typed);
        EXPECT_TRUE(waitUntil([&] { return jobReads() > jobsRead; }, kStandInFinishes))
            << "the record shown reads its event's jobs again";

        // Released only after the checks above, which hold for a send without an answer. The
        // stored item is awaited first, then the sheet's reaction to it.
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return outcomes->evidence.size() > stored; }, kStandInFinishes));
        // A sheet already deleted and one merely hidden both count as closed.
        EXPECT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }, kStandInFinishes))
            << "the sheet heard its answer and closed";
        // The note stored has to be the text typed before the selection changed, so the change
        // underneath did not alter what was sent.
        EXPECT_EQ(outcomes->evidence.constLast().value("note").toString(), typed);
        // Leaves no event selected on the shared store when the next case begins.
        store->clearSelection();
    }
}

} // namespace orvo::test
