// The outcome record against the stand-in, rendered offscreen: its sections
// in order with their empty states, the job card's status actions, the
// evidence removal behind its confirmation, the operator summary's save and
// its draft across reloads (screenshots under screenshots/outcomes).
#include "OutcomesFixture.h"

#include "design/sheet/SheetHost.h"
#include "outcomes/OutcomesModule.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesEvidenceList.h"
#include "outcomes/views/OutcomesModuleView.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace orvo::test {
namespace {

class OutcomeRecordViewTest : public OutcomesTest
{
protected:
    // The record of an event with guests, in a shown window, its first loads done.
    OutcomeRecordView *openRecord(QWidget &window, OutcomeRecordView::NoteDraft draft = {})
    {
        // Called without an argument this gives the same event as the tests' own earlier call,
        // which is why rows they seeded under that id appear in this record.
        event = eventWithGuests();
        // The record is built from the store's summary, so the selection has to finish before the
        // view can be made.
        await(store->selectEvent(event), kStandInFinishes);
        EXPECT_TRUE(store->summary());
        auto *layout = new QVBoxLayout(&window);
        // The window owns the record and takes it along when it is destroyed. A returned pointer
        // must not be used after its window is gone.
        auto *record = new OutcomeRecordView(*store, *store->summary(), QStringLiteral("Studio"), std::move(draft),
                                             &window);
        layout->addWidget(record);
        window.resize(900, 900);
        window.show();
        EXPECT_TRUE(settled());
        return record;
    }
    // Waits for the loads the record starts and then lets pending events run, so the widgets have
    // caught up with the store. Returns false when time runs out, leaving it to the caller to fail
    // the test.
    bool settled() const
    {
        // Not loading is no proof on its own, since it also holds before a load has begun. The
        // jobs must belong to this event and its handle quality must have been read.
        const bool done = waitUntil([this] {
            return !store->isLoadingJobs() && !store->isLoadingEvidence() && store->captureJobsEventId() == event.id
                && store->handleQualityLoadedByEvent().value(event.id);
        }, kStandInFinishes);
        QCoreApplication::processEvents();
        return done;
    }
    // Hidden children are still children, so a plain search would count them too. Visibility also
    // depends on the window being shown, which must happen first.
    static QList<QWidget *> named(QWidget *in, const char *name)
    {
        QList<QWidget *> found;
        for (QWidget *child : in->findChildren<QWidget *>(QLatin1String(name)))
            if (child->isVisible())
                found.append(child);
        return found;
    }
    // The evidence rows shown: none while the list is hidden.
    static int evidenceRows(const OutcomeRecordView *record)
    {
        const OutcomesEvidenceList *list = record->evidenceList();
        // The model may keep its rows while the list is hidden, so the count alone would not tell
        // what the operator sees. Visibility is asked relative to the record, independent of the
        // window around it.
        return list->isVisibleTo(record) ? list->model()->rowCount() : 0;
    }
    // Gives the first visible button with exactly this label, or null. With several cards on the
    // page the label does not say which card the button is on, so the tests seed jobs whose
    // buttons differ.
    static QAbstractButton *button(QWidget *in, const QString &label)
    {
        for (QAbstractButton *candidate : in->findChildren<QAbstractButton *>())
            if (candidate->text() == label && candidate->isVisible())
                return candidate;
        return nullptr;
    }

    EventRow event;
};

// With no job and no evidence the sections and their captions stay; the cards, the rows and the
// count label are what goes away.
TEST_F(OutcomeRecordViewTest, ShowsEverySectionInOrderWithItsEmptyState)
{
    QWidget window;
    OutcomeRecordView *record = openRecord(window);
    EXPECT_EQ(record->sectionCaptions(),
              (QStringList{"INVITATION SUMMARY", "VERIFIED ATTENDANCE", "GUEST COMPOSITION", "CAPTURED OUTCOMES",
                           "EVIDENCE", "OPERATOR SUMMARY", "CLIENT REPORT"}));
    EXPECT_TRUE(named(record->jobsSection(), "captureJobCard").isEmpty());
    EXPECT_EQ(evidenceRows(record), 0);
    EXPECT_FALSE(record->findChild<QLabel *>(QStringLiteral("evidenceCounts"))->isVisible());
    // The report figures are written out at zero, in contrast to the evidence count label, which
    // is hidden.
    EXPECT_EQ(record->reportFigures()->text(), QStringLiteral("EVIDENCE 0    GUEST-LINKED 0"));
}

TEST_F(OutcomeRecordViewTest, JobCardsOfferTheirStatusActionsAndReload)
{
    QWidget window;
    // Rows the stand-in holds before the record reads them.
    const EventRow first = eventWithGuests();
    // One job of each status, so that a button found anywhere in the record can be traced to its
    // card: activation can come from the draft alone, and completing is offered by neither.
    jobRow(first.id, QStringLiteral("draft"));
    jobRow(first.id, QStringLiteral("completed"));
    OutcomeRecordView *record = openRecord(window);
    ASSERT_EQ(named(record->jobsSection(), "captureJobCard").size(), 2);
    EXPECT_EQ(button(record, QStringLiteral("[ COMPLETE ]")), nullptr) << "no status action on a completed job";

    QAbstractButton *activate = button(record, QStringLiteral("[ ACTIVATE ]"));
    ASSERT_TRUE(activate);
    activate->click();
    // The run button belongs to an active job. Seeing it proves that the status was written, the
    // jobs were read again and the card was rebuilt.
    ASSERT_TRUE(waitUntil([&] { return button(record, QStringLiteral("[ RUN CAPTURE NOW ]")) != nullptr; },
                          kStandInFinishes));
    EXPECT_TRUE(button(record, QStringLiteral("[ COMPLETE ]")));
    // One click must send one request, counted before the refused attempt below adds another.
    EXPECT_EQ(callsOf(OutcomesService::kCaptureJobStatusProcedure), 1);

    // A refusal says why on its card and leaves the job as it was.
    standIn.fail(QString::fromLatin1(OutcomesService::kCaptureJobStatusProcedure), QStringLiteral("42501"),
                 QStringLiteral("not allowed"));
    button(record, QStringLiteral("[ COMPLETE ]"))->click();
    // The answer arrives later, so the outcome is read once the write is no longer busy, and the
    // labels after the pending events have run.
    ASSERT_TRUE(waitUntil([&] { return !store->writeBusy(OutcomesWrite::jobStatus); }, kStandInFinishes));
    QCoreApplication::processEvents();
    // The message is taken from the store instead of being spelled out, so the test checks that
    // the card repeats it and not how it is worded.
    const std::optional<WriteOutcome> &outcome = store->writeOutcome(OutcomesWrite::jobStatus);
    ASSERT_TRUE(outcome && !outcome->isApplied());
    bool said = false;
    for (QLabel *label : record->jobsSection()->findChildren<QLabel *>())
        said = said || (label->isVisible() && label->text() == outcome->message());
    EXPECT_TRUE(said);
    EXPECT_TRUE(button(record, QStringLiteral("[ RUN CAPTURE NOW ]"))) << "the job stays active";
}

// "[ CREATE CAPTURE JOB ]" only while the event has no job; "[ SEED TEST ]"
// only with its setting on, seeding under the first job and reading the jobs again.
// A refused status change says so with its job, and only until that job or
// a newer action of the record has moved on: it never reads as the outcome
// of a run pressed after it.
TEST_F(OutcomeRecordViewTest, AStatusRefusalSitsWithItsJobUntilItIsOvertaken)
{
    struct Case
    {
        const char *name;
        // What overtakes the refusal. It gets the record and the job's id, and runs after the
        // message has been seen on the card.
        std::function<void(OutcomeRecordView &, const QString &job)> after;
    };
    const std::vector<Case> cases{
        {"a run pressed after it",
         [&](OutcomeRecordView &record, const QString &) {
             // Waits for the run and for the job read that goes with it; checking in between could
             // still find the old card.
             button(&record, QStringLiteral("[ RUN CAPTURE NOW ]"))->click();
             ASSERT_TRUE(waitUntil([&] { return !store->isRunningCapture() && !store->isLoadingJobs(); },
                                   kStandInFinishes));
         }},
        {"the job completed by a colleague",
         [&](OutcomeRecordView &, const QString &job) {
             for (QJsonObject &stored : outcomes->jobs)
                 if (localbackend::procedure_kit::sameId(stored.value("id").toString(), job))
                     stored.insert(QStringLiteral("status"), QStringLiteral("completed"));
             await(store->loadCaptureJobs(event.id), kStandInFinishes);
         }},
    };
    // Each case takes another event, 0 and then 1, so the job and the refusal of the first case
    // cannot show up in the second.
    int skip = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // This test builds its record without openRecord, so it sets the event itself before
        // settled relies on it.
        event = eventWithGuests(skip++);
        const QString job = jobRow(event.id, QStringLiteral("active")).value("id").toString();
        await(store->selectEvent(event), kStandInFinishes);
        ASSERT_TRUE(store->summary());
        auto *layout = new QVBoxLayout(&window);
        auto *record = new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window);
        layout->addWidget(record);
        window.resize(900, 900);
        window.show();
        ASSERT_TRUE(settled());
        standIn.fail(QString::fromLatin1(OutcomesService::kCaptureJobStatusProcedure), QStringLiteral("42501"),
                     QStringLiteral("not allowed"));
        button(record, QStringLiteral("[ COMPLETE ]"))->click();
        ASSERT_TRUE(waitUntil([&] { return !store->writeBusy(OutcomesWrite::jobStatus); }, kStandInFinishes));
        QCoreApplication::processEvents();
        // A copy, where the other tests take a reference: the step that follows may replace the
        // outcome in the store, and the old message is still needed to prove that it is gone.
        const std::optional<WriteOutcome> outcome = store->writeOutcome(OutcomesWrite::jobStatus);
        ASSERT_TRUE(outcome && !outcome->isApplied());
        // Collects the object names of all visible labels with the text. Comparing the whole list
        // with one name proves both the right place and that the message is not shown twice.
        const auto shownWith = [&](const QString &text) {
            QStringList where;
            for (QLabel *label : record->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == text)
                    where.append(label->objectName());
            return where;
        };
        EXPECT_EQ(shownWith(outcome->message()), QStringList{QStringLiteral("captureJobStatusMessage")})
            << "on the card of its job, not above every card";

        c.after(*record, job);
        QCoreApplication::processEvents();
        EXPECT_EQ(shownWith(outcome->message()), QStringList()) << "the refusal is over once overtaken";
    }
}

// Goes through the two buttons' conditions in turn: first no job and the setting off, then one job
// and the setting on. Each button must change to the opposite state.
TEST_F(OutcomeRecordViewTest, TheJobHeaderOffersCreateWithoutAJobAndSeedWithItsSetting)
{
    QWidget window;
    store->setSeedTestEnabled(false);
    OutcomeRecordView *record = openRecord(window);
    EXPECT_TRUE(record->createJobButton()->isVisible());
    EXPECT_FALSE(record->seedTestButton()->isVisible());

    // Added after the record was opened, so the page learns of the job through the explicit load
    // two steps further down.
    const QString job = text(jobRow(event.id, QStringLiteral("active")), "id");
    store->setSeedTestEnabled(true);
    await(store->loadCaptureJobs(event.id), kStandInFinishes);
    QCoreApplication::processEvents();
    EXPECT_FALSE(record->createJobButton()->isVisible()) << "a second job is never offered";
    ASSERT_TRUE(record->seedTestButton()->isVisible());
    // The record has already read the jobs several times, so the number before the click is kept
    // and the reload is proved by a higher one.
    const int reads = int(standIn.callsOf(QString::fromLatin1(OutcomesService::kListCaptureJobsProcedure)).size());
    record->seedTestButton()->click();
    // A sent request is not enough: the seeding must be over and the job read that follows it must
    // not be running.
    ASSERT_TRUE(waitUntil([&] { return callsOf("orvo_tovel_seed_test_candidate") == 1 && !store->isSeedingTest()
                                       && !store->isLoadingJobs(); },
                          kStandInFinishes));
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_seed_test_candidate")).constFirst();
    // Both ids are put in lower case, because the same id may be written in either case.
    EXPECT_EQ(sent.value("p_capture_job_id").toString().toLower(), job.toLower());
    EXPECT_TRUE(waitUntil(
        [&] { return standIn.callsOf(QString::fromLatin1(OutcomesService::kListCaptureJobsProcedure)).size() > reads; },
        kStandInFinishes))
        << "the cards read their counts again";
}

TEST_F(OutcomeRecordViewTest, RemovalAsksFirstAndBackRemovesNothing)
{
    QWidget window;
    const EventRow first = eventWithGuests();
    // One item with a stored file and one without, so the list and its count cover both kinds. The
    // removal below works on the one with the file.
    evidenceRow(first.id, QStringLiteral("Press & coverage"), {{"storage_path", "events/x/file.png"}});
    evidenceRow(first.id, QStringLiteral("Second"));
    OutcomeRecordView *record = openRecord(window);
    ASSERT_TRUE(waitUntil([&] { return store->evidenceEventId() == first.id && !store->isLoadingEvidence(); },
                          kStandInFinishes));
    QCoreApplication::processEvents();
    ASSERT_EQ(evidenceRows(record), 2);
    EXPECT_EQ(record->findChild<QLabel *>(QStringLiteral("evidenceCounts"))->text(), QStringLiteral("2 items"));
    // Picked by title, so the test does not depend on the order in which the store lists the
    // items.
    EvidenceItem doomed;
    for (const EvidenceItem &item : store->evidenceItems())
        if (item.title == QStringLiteral("Press & coverage"))
            doomed = item;

    record->openSheet(OutcomeRecordView::SheetKind::remove, doomed);
    // Requested and shown are two states of the sheet. Its buttons can be used once it is shown,
    // whereas closing is checked below by the request, which ends at once.
    ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
    QAbstractButton *back = nullptr;
    QAbstractButton *remove = nullptr;
    // The buttons are matched by part of their label, and just inside the sheet's content, so
    // nothing on the page behind it can be clicked by mistake.
    for (QAbstractButton *b : record->sheetHost()->content()->findChildren<QAbstractButton *>()) {
        if (b->text().contains(QStringLiteral("BACK")))
            back = b;
        if (b->text().contains(QStringLiteral("REMOVE")))
            remove = b;
    }
    ASSERT_TRUE(back && remove);
    back->click();
    EXPECT_FALSE(record->sheetHost()->isRequested());
    EXPECT_EQ(callsOf(OutcomesService::kDeleteEvidenceProcedure), 0);

    // A refusal keeps the item listed and says why in the section.
    standIn.fail(QString::fromLatin1(OutcomesService::kDeleteEvidenceProcedure), QStringLiteral("42501"),
                 QStringLiteral("not allowed"));
    record->openSheet(OutcomeRecordView::SheetKind::remove, doomed);
    ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
    // The sheet was opened a second time, so its button is searched for again. The pointer from
    // the first opening may no longer be valid.
    for (QAbstractButton *b : record->sheetHost()->content()->findChildren<QAbstractButton *>())
        if (b->text().contains(QStringLiteral("REMOVE")))
            b->click();
    EXPECT_FALSE(record->sheetHost()->isRequested()) << "the confirmation closes at once";
    ASSERT_TRUE(waitUntil([&] { return !store->writeBusy(OutcomesWrite::evidenceDelete); }, kStandInFinishes));
    QCoreApplication::processEvents();
    // The item must not vanish ahead of the answer. As the refused delete leaves two rows, the
    // list has to follow the store and not the click.
    EXPECT_EQ(evidenceRows(record), 2);
    const std::optional<WriteOutcome> &refused = store->writeOutcome(OutcomesWrite::evidenceDelete);
    ASSERT_TRUE(refused && !refused->isApplied());
    bool said = false;
    // The sheet has closed by now, so the reason has to appear in the evidence section, the place
    // that is still on screen.
    for (QLabel *label : record->evidenceSection()->findChildren<QLabel *>())
        said = said || (label->isVisible() && label->text() == refused->message());
    EXPECT_TRUE(said);
}

TEST_F(OutcomeRecordViewTest, ConfirmedRemovalDeletesTheItem)
{
    QWidget window;
    const EventRow first = eventWithGuests();
    evidenceRow(first.id, QStringLiteral("Gone"));
    OutcomeRecordView *record = openRecord(window);
    ASSERT_TRUE(waitUntil([&] { return store->evidenceItems().size() == 1 && !store->isLoadingEvidence(); },
                          kStandInFinishes));
    record->openSheet(OutcomeRecordView::SheetKind::remove, store->evidenceItems().constFirst());
    ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
    for (QAbstractButton *b : record->sheetHost()->content()->findChildren<QAbstractButton *>())
        if (b->text().contains(QStringLiteral("REMOVE")))
            b->click();
    // An empty list may also be a list that is being read, so the load has to be finished as well.
    ASSERT_TRUE(waitUntil([&] { return store->evidenceItems().isEmpty() && !store->isLoadingEvidence(); },
                          kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_EQ(evidenceRows(record), 0);
    EXPECT_TRUE(outcomes->evidence.isEmpty());
}

TEST_F(OutcomeRecordViewTest, NoteSaveSaysSavedOnlyWhenSavedAndTheDraftOutlivesTheRecord)
{
    // Stands in for whatever keeps drafts outside the record. It is declared before the window, so
    // it outlives the records whose callbacks refer to it.
    QHash<QUuid, QString> drafts;
    OutcomeRecordView::NoteDraft draft;
    // No draft and an empty draft are different answers: nullopt lets the record show the stored
    // note, while an empty text would be a draft the operator had cleared.
    draft.read = [&]() -> std::optional<QString> {
        return drafts.contains(event.id) ? std::optional<QString>(drafts.value(event.id)) : std::nullopt;
    };
    // The event is looked up when the callback runs, not when it is made, so it is the one
    // openRecord has set by then.
    draft.write = [&](const QString &text) { drafts.insert(event.id, text); };
    // On the heap, so that the window and its record can be destroyed in the middle of the test.
    auto window = std::make_unique<QWidget>();
    OutcomeRecordView *record = openRecord(*window, draft);

    standIn.fail(QString::fromLatin1(OutcomesService::kReportNoteProcedure), QStringLiteral("42501"),
                 QStringLiteral("not allowed"));
    record->noteEditor()->setPlainText(QStringLiteral("  A full house & late press "));
    record->saveNoteButton()->click();
    // Waits for any status text, not for a particular one. Waiting for "SAVED" would merely run
    // out of time here.
    ASSERT_TRUE(waitUntil([&] { return !record->noteStatus()->text().isEmpty(); }, kStandInFinishes));
    EXPECT_NE(record->noteStatus()->text(), QStringLiteral("SAVED"));
    // A failed save must leave the editor alone, including the spaces at both ends, so that the
    // operator can try again.
    EXPECT_EQ(record->noteEditor()->toPlainText(), QStringLiteral("  A full house & late press "));

    // A record made again for the same event shows the draft, not the stored note.
    window = std::make_unique<QWidget>();
    // The refused note was not stored, so this text can have come from the draft alone.
    record = openRecord(*window, draft);
    EXPECT_EQ(record->noteEditor()->toPlainText(), QStringLiteral("  A full house & late press "));
}

TEST_F(OutcomeRecordViewTest, NoteSavedAsTyped)
{
    QWidget window;
    OutcomeRecordView *record = openRecord(window);
    // The spaces at both ends are there to catch trimming on the way to the store.
    record->noteEditor()->setPlainText(QStringLiteral("  spaces kept & all "));
    record->saveNoteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return record->noteStatus()->text() == QStringLiteral("SAVED"); }, kStandInFinishes));
    const QJsonObject *stored = events->event(uuidText(event.id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(text(*stored, "report_note"), QStringLiteral("  spaces kept & all "));
}

// The page grows and shrinks under a scroll near its end (a window made taller
// and back, a card losing its buttons to a reload and gaining them again): the
// scroll the operator chose comes back once the page reaches it again, and one
// chosen meanwhile replaces it.
TEST_F(OutcomeRecordViewTest, KeepsTheOperatorsScrollWhileThePageShrinksAndGrowsAgain)
{
    const EventRow first = eventWithGuests();
    const QString jobId = text(jobRow(first.id, QStringLiteral("active")), "id");
    // Changes the stored job, has the store read it and lets the page lay itself out again. An
    // active card has more buttons than a completed one, so its height changes with the status.
    const auto jobBecomes = [this, jobId](const char *status) {
        QJsonObject *job = outcomes->jobWithId(jobId);
        ASSERT_TRUE(job);
        job->insert(QStringLiteral("status"), QLatin1String(status));
        await(store->loadCaptureJobs(event.id), kStandInFinishes);
        QCoreApplication::processEvents();
    };
    struct Row
    {
        const char *name;
        std::function<void(QWidget &)> shrink;
        std::function<void(QWidget &)> grow;
    };
    // Both ways shorten the scroll range. A window 60 pixels taller shows that much more of the
    // page, and a card without its buttons makes the page itself shorter. Growing also returns the
    // job to active, which the next pass needs.
    const std::vector<Row> rows{
        {"window made taller and back", [](QWidget &w) { w.resize(900, 560); }, [](QWidget &w) { w.resize(900, 500); }},
        {"card's buttons gone and back", [&](QWidget &) { jobBecomes("completed"); },
         [&](QWidget &) { jobBecomes("active"); }},
    };
    for (const Row &row : rows) {
        // Each way runs twice: once leaving the scroll alone, where the old position must return,
        // and once moving it, where the new one must stay.
        for (const bool scrolledMeanwhile : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (scrolledMeanwhile ? ", scrolled meanwhile" : ""));
            QWidget window;
            OutcomeRecordView *record = openRecord(window);
            // Smaller than the size openRecord gives, so that there is something to scroll.
            window.resize(900, 500);
            QCoreApplication::processEvents();
            ASSERT_TRUE(button(record, QStringLiteral("[ COMPLETE ]")));
            QScrollBar *bar = record->verticalScrollBar();
            // Requires enough range for the end and the middle of the page to be clearly different
            // positions.
            ASSERT_GT(bar->maximum(), 100);
            // Two short of the end, so the test tells a remembered position from one that just
            // sticks to the bottom. With a range of 400 this is 398; if it shrinks to 340 the bar
            // goes to 340, and afterwards 398 must come back, not 400.
            const int own = bar->maximum() - 2;
            bar->setValue(own);

            row.shrink(window);
            QCoreApplication::processEvents();
            ASSERT_LT(bar->maximum(), own) << "the page is shorter";
            // A scroll bar cannot stand beyond its maximum, so the position is pushed back here.
            // The record must not take this forced move for the operator's own choice.
            EXPECT_EQ(bar->value(), bar->maximum());
            const int chosen = bar->maximum() / 2;
            if (scrolledMeanwhile)
                bar->setValue(chosen);

            row.grow(window);
            QCoreApplication::processEvents();
            // The old position can be restored only when the range reaches it again, so this has
            // to hold before the final value means anything.
            ASSERT_GE(bar->maximum(), own) << "the page is whole again";
            EXPECT_EQ(bar->value(), scrolledMeanwhile ? chosen : own);
        }
    }
}

TEST_F(OutcomeRecordViewTest, Screenshots)
{
    const EventRow first = eventWithGuests();
    jobRow(first.id, QStringLiteral("active"));
    // Two items of different kinds, one linked to a guest and one with a stored image, fill the
    // evidence section for the picture.
    evidenceRow(first.id, QStringLiteral("Press & coverage"), {{"note", "Front page"}, {"guest_name", "Guest A"}});
    evidenceRow(first.id, QStringLiteral("Menu"), {{"evidence_type", "image"}, {"storage_path", "events/x/menu.png"}});
    // The first callback makes the view. The second brings it into the state to be pictured and
    // returns the widget to capture, so all waiting belongs there.
    saveThemeScreenshots(
        QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes")), QStringLiteral("record"),
        [&](QWidget &window) {
            const ModuleEntry entry = outcomesModule(*store, TenantContext{});
            QWidget *view = entry.makeView(&window);
            // Tall enough for the whole record.
            view->setMinimumSize(1100, 1900);
            return view;
        },
        QSize(1100, 1900),
        [&](QWidget &window) -> QWidget * {
            auto *view = window.findChild<OutcomesModuleView *>();
            // The event list loads on its own, and a row can be selected only after it has
            // arrived.
            EXPECT_TRUE(waitUntil([&] { return !store->isLoadingEvents() && view->eventModel()->rowCount() > 0; },
                                  kStandInFinishes));
            // The row is found by the event's id, since its position depends on the list's order.
            for (int row = 0; row < view->eventModel()->rowCount(); ++row)
                if (view->eventModel()->eventAt(row).id == first.id)
                    view->selectRow(row);
            // The record is made by the module view and not by openRecord, so the event has to be
            // set here for settled to compare against.
            event = first;
            EXPECT_TRUE(waitUntil([&] { return view->record() != nullptr; }, kStandInFinishes));
            EXPECT_TRUE(settled());
            // Both seeded items must have arrived, otherwise the picture could show the section
            // still empty.
            EXPECT_TRUE(waitUntil([&] { return !store->isLoadingEvidence() && store->evidenceItems().size() == 2; },
                                  kStandInFinishes));
            QCoreApplication::processEvents();
            return &window;
        });
}

} // namespace
} // namespace orvo::test
