// Outcomes with the world's text in every field it shows: the events' titles
// and venues, the evidence's titles and notes, the review queue's posts and
// the people they name, the ledger's recipients. The module with an event's
// record open, the ledger, the review queue and the evidence and capture
// sheets keep to their panes, cut with "…", start right-to-left text at the
// leading edge and keep their controls in view.
#include "OutcomesFixture.h"
#include "outcomes/views/OutcomesEventList.h"

#include "outcomes/OutcomesModule.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesAddEvidenceSheet.h"
#include "outcomes/views/OutcomesCreateCaptureJobSheet.h"
#include "outcomes/views/OutcomesEditEvidenceSheet.h"
#include "outcomes/views/OutcomesLedgerView.h"
#include "outcomes/views/OutcomesModuleView.h"
#include "outcomes/views/OutcomesReviewQueueView.h"
#include "support/HostileTextTable.h"

#include <QDir>

namespace orvo::test {
namespace {

class OutcomesHostileTextTest : public OutcomesTest
{
protected:
    // The event with guests and every record of Outcomes about it given the
    // set's texts, read as the module reads them.
    bool giveTheWorldsText(const HostileTextSet &set)
    {
        // Made on the first call and kept, so a later set rewrites this event instead of adding
        // another beside it.
        if (!subject)
            subject = eventWithGuests();
        HostileFields fields(set);
        QJsonObject *stored = events->event(uuidText(subject->id));
        if (!stored)
            return false;
        fields.fill(*stored, {"title", "venue_name", "city"});
        // Emptied first so the counts stay the same however many sets have run: two evidence rows,
        // which the waits for a size of 2 below depend on, and two review rows.
        outcomes->evidence.clear();
        outcomes->reviewItems.clear();
        for (int i = 0; i < 2; ++i) {
            QJsonObject extra;
            fields.fill(extra, {"note"});
            evidenceRow(subject->id, fields.next(), extra);
        }
        // One row of each status: the ledger is built from approved items, and the queue also gets
        // one that is still undecided.
        for (const char *status : {"pending", "approved"}) {
            QJsonObject row = outcomes->candidate(lower(subject->id), QString(), QStringLiteral("instagram"),
                                                  QStringLiteral("explicit_match"), fields.next(), fields.next());
            row.insert(QStringLiteral("review_status"), QLatin1String(status));
            row.insert(QStringLiteral("recipient_ref_type"), QStringLiteral("member"));
            row.insert(QStringLiteral("recipient_ref_id"), localbackend::procedure_kit::newId());
            row.insert(QStringLiteral("source_url"), QStringLiteral("https://example.com/p/") + row.value("id").toString());
            outcomes->reviewItems.append(row);
        }
        // subject still holds the event as it was before the fill. Reading again and copying the
        // store's row with the same id gives the capture sheet, which takes the whole EventRow,
        // this set's texts.
        await(store->loadEvents(), kStandInFinishes);
        for (const EventRow &event : store->events())
            if (event.id == subject->id)
                subject = event;
        return true;
    }
    static void run(const HostileTextRow &row)
    {
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }

    std::optional<EventRow> subject;
};

TEST_F(OutcomesHostileTextTest, TheModuleWithAnEventsRecordHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "OutcomesModule";
    row.smallest = QSize(720, 560);
    row.standard = QSize(1030, 760);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        if (!giveTheWorldsText(set))
            return nullptr;
        // The store may still have the event selected from an earlier set, so the selection is
        // dropped and the record below is reached by choosing the row afresh.
        store->clearSelection();
        store->setSubarea(OutcomesSubarea::eventOutcomes);
        const ModuleEntry entry = outcomesModule(*store, TenantContext{});
        // The cast is unchecked and holds as long as the module's makeView builds an
        // OutcomesModuleView.
        auto *view = hostileHost(window, static_cast<OutcomesModuleView *>(entry.makeView(nullptr)));
        window.show();
        // hasLoaded can already be true from the read in giveTheWorldsText, so the wait also asks
        // that no read of the events is under way before the rows are searched.
        if (!waitUntil([&] { return store->hasLoaded() && !store->isLoadingEvents(); }, kStandInFinishes))
            return nullptr;
        // Finds the row by id, so the event's place in the list does not matter. With three rows
        // and no match, at ends at 3, equal to rowCount, and the open fails instead of selecting a
        // row that does not exist.
        int at = 0;
        while (at < view->eventModel()->rowCount() && view->eventModel()->eventAt(at).id != subject->id)
            ++at;
        if (at == view->eventModel()->rowCount())
            return nullptr;
        view->selectRow(at);
        // The record appearing is not enough, because its evidence and jobs are read separately.
        // The size of 2 matches the two evidence rows the setup wrote.
        const bool shown = waitUntil([&] {
            return view->detailContent() == OutcomesModuleView::DetailContent::record && !store->isLoadingEvidence()
                   && !store->isLoadingJobs() && store->evidenceItems().size() == 2;
        }, kStandInFinishes);
        return shown ? view : nullptr;
    };
    run(row);
}

TEST_F(OutcomesHostileTextTest, TheLedgerAndTheReviewQueueHoldTheWorldsText)
{
    const struct
    {
        const char *name;
        QSize smallest;
        QSize standard;
        std::function<QWidget *(QWidget &window)> make;
    } pages[] = {
        {"OutcomesLedger", {720, 560}, {1030, 760},
         [this](QWidget &window) -> QWidget * {
             auto *view = hostileHost(window, new OutcomesLedgerView(*store));
             window.show();
             // The table body stands for a finished read with rows; an empty or failed first read
             // would run out the wait and give null.
             return waitUntil([&] { return view->body() == OutcomesLedgerView::Body::table; }, kStandInFinishes) ? view
                                                                                                                  : nullptr;
         }},
        {"OutcomesReviewQueue", {720, 560}, {1030, 760},
         [this](QWidget &window) -> QWidget * {
             auto *view = hostileHost(window, new OutcomesReviewQueueView(*store));
             window.show();
             // An idle queue could also be one that has not been read yet, so the counts must have
             // arrived too.
             if (!waitUntil([&] { return !store->isLoadingQueue() && store->reviewCounts(); }, kStandInFinishes))
                 return nullptr;
             // Chooses the first item so that the page is measured with an item selected, not with
             // the list alone.
             view->selectRow(0);
             return view;
         }},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.name);
        HostileTextRow row;
        row.name = page.name;
        row.smallest = page.smallest;
        row.standard = page.standard;
        row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            // The texts go in before the page is made, so its first read already carries them. The
            // lambda refers to page, which is sound because run is called within the same pass of
            // the loop.
            return giveTheWorldsText(set) ? page.make(window) : nullptr;
        };
        run(row);
    }
}

// The sheets over an event's record: adding evidence, editing an item (its
// title and note as stored) and a capture job for the event.
TEST_F(OutcomesHostileTextTest, TheEvidenceAndCaptureSheetsHoldTheWorldsText)
{
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget &window)> make;
    } sheets[] = {
        {"OutcomesAddEvidence",
         [this](QWidget &window) -> QWidget * { return hostileHost(window, new OutcomesAddEvidenceSheet(*store, subject->id, {})); }},
        {"OutcomesEditEvidence",
         [this](QWidget &window) -> QWidget * {
             // first() needs a list that is not empty, and the evidence may still be on its way
             // after the event was selected, so both rows must be there before one is taken.
             if (!waitUntil([&] { return !store->isLoadingEvidence() && store->evidenceItems().size() == 2; },
                            kStandInFinishes))
                 return nullptr;
             return hostileHost(window, new OutcomesEditEvidenceSheet(*store, store->evidenceItems().first(), {}));
         }},
        {"OutcomesCaptureJob",
         [this](QWidget &window) -> QWidget * {
             return hostileHost(window, new OutcomesCreateCaptureJobSheet(*store, *subject, {}));
         }},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        HostileTextRow row;
        row.name = sheet.name;
        row.smallest = QSize(560, 600);
        row.standard = QSize(640, 760);
        row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            if (!giveTheWorldsText(set))
                return nullptr;
            // Selecting comes before the sheet is made, because the edit sheet takes its item from
            // the evidence the store reads for the selected event.
            await(store->selectEvent(*subject), kStandInFinishes);
            return sheet.make(window);
        };
        run(row);
    }
}

} // namespace
} // namespace orvo::test
