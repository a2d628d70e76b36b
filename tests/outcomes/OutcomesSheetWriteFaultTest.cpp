// The Outcomes writes started from the views in the fault matrix (see
// support/WriteFaultMatrix.h): the add evidence sheet with a picture and its
// typed title, the create capture job sheet with its typed hashtags, the edit evidence sheet with its typed title,
// the operator summary's save with its typed note, the evidence removal
// behind its confirmation, ACTIVATE and COMPLETE on a job card and a review decision with
// its note; what the operator sees is read from the widgets.
#include "OutcomesFixture.h"

#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesAddEvidenceSheet.h"
#include "outcomes/views/OutcomesCreateCaptureJobSheet.h"
#include "outcomes/views/OutcomesEditEvidenceSheet.h"
#include "outcomes/views/OutcomesReviewQueueView.h"
#include "support/WriteFaultMatrix.h"
#include "localbackend/storage/StorageService.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/async/SleepFor.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class OutcomesSheetWriteFaultTest : public OutcomesTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<OutcomesSheetWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // The record of an event with guests, shown, its loads done.
    void openRecord()
    {
        event = eventWithGuests();
        await(store->selectEvent(event), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window);
        layout->addWidget(record);
        window.resize(900, 700);
        window.show();
        waitUntil([this] { return !store->isLoadingJobs() && !store->isLoadingEvidence(); }, kStandInFinishes);
        QCoreApplication::processEvents();
    }
    static QCoro::Task<void> until(std::function<bool()> done)
    {
        while (!done())
            co_await sleepFor(std::chrono::milliseconds(5), CancelToken());
    }
    ShownOutcome labelShown(QLabel *label, bool succeeded) const
    {
        // Read as set: a paused session hides the sheet's window, not what it says.
        if (!label->isHidden() && !label->text().isEmpty())
            return shownFromErrorText(label->text());
        return succeeded ? ShownOutcome::success() : ShownOutcome{};
    }
    // A status change says so on its job's card (one of the cards shown, not
    // one made before the last reload and not yet deleted).
    ShownOutcome statusShown(bool succeeded) const
    {
        for (QLabel *label : record->findChildren<QLabel *>(QStringLiteral("captureJobStatusMessage")))
            if (label->isVisibleTo(record) && !label->text().isEmpty())
                return shownFromErrorText(label->text());
        return succeeded ? ShownOutcome::success() : ShownOutcome{};
    }
    OutcomesAddEvidenceSheet *addSheet() const
    {
        return qobject_cast<OutcomesAddEvidenceSheet *>(record->sheetHost()->content());
    }
    // A small PNG on disk, as the open panel hands it over.
    QString pictureFile()
    {
        const QString path = files.filePath(QStringLiteral("Crowd at the door.png"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    // What a row reads of the sheet shown now: its button, its failure line
    // and the field typed into; none once the sheet is gone.
    struct SheetParts
    {
        QAbstractButton *press;
        QLabel *failure;
        QLineEdit *typed;
    };
    std::optional<SheetParts> parts() const
    {
        QWidget *content = record->sheetHost()->content();
        if (auto *add = qobject_cast<OutcomesAddEvidenceSheet *>(content))
            return SheetParts{add->saveButton(), add->failure(), add->titleField()};
        if (auto *edit = qobject_cast<OutcomesEditEvidenceSheet *>(content))
            return SheetParts{edit->saveButton(), edit->failure(), edit->titleField()};
        if (auto *job = qobject_cast<OutcomesCreateCaptureJobSheet *>(content))
            return SheetParts{job->createButton(), job->failure(), job->hashtagsField()};
        return std::nullopt;
    }
    // A write from one of the record's sheets: `open` shows it (the record
    // open), `fill` readies it, then `text` is typed into its field and its
    // button pressed; a closed sheet is a success, else its failure line says.
    WriteFaultRow sheetRow(const char *procedure, OutcomesWrite kind, std::function<void()> open,
                           std::function<void()> fill, QString text, std::function<int()> applied, QByteArray saysNo)
    {
        WriteFaultRow row;
        row.request = rpc(procedure);
        row.prepare = [this, open, fill, text] {
            open();
            waitUntil([this] { return record->sheetHost()->isShown(); }, kStandInFinishes);
            if (fill)
                fill();
            parts()->typed->setText(text);
            prepared = lastRequest();
        };
        // Ends with the write: a paused session leaves the button off until it recovers.
        row.start = [this, kind] {
            // A sheet its write closed has nothing left to press.
            if (!parts())
                return until([] { return true; });
            parts()->press->click();
            return until([this, kind] {
                return !parts() || parts()->press->isEnabled()
                       || (!store->writeBusy(kind) && appState().sessionGate() != TovelSessionGate::open);
            });
        };
        row.applied = std::move(applied);
        row.shown = [this] {
            if (!record->sheetHost()->isRequested() || !parts())
                return ShownOutcome::success();
            return labelShown(parts()->failure, false);
        };
        row.typed = [this] { return parts() ? parts()->typed->text() : QString(); };
        row.typedText = text;
        row.saysNoBody = std::move(saysNo);
        // The event's evidence, or its jobs, settle a lost answer.
        row.checkRead = rpc(kind == OutcomesWrite::createJob ? OutcomesService::kListCaptureJobsProcedure
                                                             : OutcomesService::kListEvidenceProcedure);
        return row;
    }
    // Presses a job card's button of that caption.
    void pressJobButton(const QString &caption)
    {
        // A card rebuilt after the last attempt comes on screen with the event loop.
        QCoreApplication::processEvents();
        for (QAbstractButton *b : record->findChildren<QAbstractButton *>())
            if (b->text() == caption && b->isVisible())
                b->click();
    }
    int jobIs(const QString &id, const QString &status) const
    {
        for (const QJsonObject &stored : outcomes->jobs)
            if (text(stored, "id") == id)
                return text(stored, "status") == status ? 1 : 0;
        return 0;
    }
    // The picture's files in the evidence bucket (the path is chosen per add).
    int storedPictures() const
    {
        auto *storage = standIn.backend().service<localbackend::StorageService>();
        int count = 0;
        for (const QString &name : storage->objectNames(QString::fromLatin1(OutcomesService::kEvidenceBucket)))
            count += name.endsWith(QStringLiteral("Crowd_at_the_door.png")) ? 1 : 0;
        return count;
    }
    int evidenceTitled(const QString &title) const
    {
        return int(std::count_if(outcomes->evidence.cbegin(), outcomes->evidence.cend(),
                                 [&](const QJsonObject &row) { return text(row, "title") == title && !colleagues(row); }));
    }
    static QByteArray noRow() { return R"([{"success":false,"message":"Refused for the test."}])"; }
    static localbackend::RequestMatch rpc(const char *procedure)
    {
        return StandIn::rpcMatch(QString::fromLatin1(procedure));
    }

    EventRow event;
    // The last request once the row was prepared.
    quint64 prepared = 0;
    QWidget window;
    OutcomeRecordView *record = nullptr;
    QWidget queueWindow;
    OutcomesReviewQueueView *queue = nullptr;
    QTemporaryDir files;
};

using T = OutcomesSheetWriteFaultTest;
using Row = WriteFaultRowEntry<T>;

const std::vector<Row> &OutcomesSheetWriteFaultTest::rows()
{
    static const std::vector<Row> table = {
        {"AddEvidenceSheet",
         [](T &t) {
             WriteFaultRow row = t.sheetRow(
                 OutcomesService::kCreateEvidenceProcedure, OutcomesWrite::evidenceAdd,
                 [&t] {
                     t.openRecord();
                     t.record->addEvidenceButton()->click();
                 },
                 [&t] { t.addSheet()->takeFile(t.pictureFile()); }, QStringLiteral("Crowd at the door & press"),
                 [&t] { return t.evidenceTitled(QStringLiteral("Crowd at the door & press")); }, QByteArray("false"));
             row.makesRecordNobodyHolds = "a new evidence item of the event, with its picture";
             return row;
         }},
        // The same add with the fault on the file's upload, counted by the files
        // stored: a lost upload answer is settled by looking for the file.
        {"AddEvidenceSheetUpload",
         [](T &t) {
             WriteFaultRow row = t.sheetRow(
                 OutcomesService::kCreateEvidenceProcedure, OutcomesWrite::evidenceAdd,
                 [&t] {
                     t.openRecord();
                     t.record->addEvidenceButton()->click();
                 },
                 [&t] { t.addSheet()->takeFile(t.pictureFile()); }, QStringLiteral("Crowd at the door & press"),
                 [&t] { return t.storedPictures(); }, {});
             row.makesRecordNobodyHolds = "a new evidence item's picture, at a path chosen for this add";
             row.request = localbackend::RequestMatch::prefix(
                 QStringLiteral("/storage/v1/object/") + QLatin1String(OutcomesService::kEvidenceBucket) + QLatin1Char('/'),
                 QStringLiteral("POST"));
             // The add's check is the event's evidence (a retry reads it
             // before it uploads to the same path again). Storage has no no
             // of its own in a 200: one without a readable receipt is as
             // unclear as a lost answer, and so is checked.
             row.checkReadRereadsAfterRefusal = "a storage 200 without a readable receipt is checked like a lost answer";
             // Once stored, the record that names it is made too.
             const auto shown = row.shown;
             row.shown = [&t, shown] {
                 const ShownOutcome seen = shown();
                 if (seen.kind == ShownOutcome::Kind::success && t.storedPictures() >= 1) {
                     EXPECT_EQ(t.evidenceTitled(QStringLiteral("Crowd at the door & press")), 1)
                         << "a stored file is followed by its record";
                 }
                 return seen;
             };
             return row;
         }},
        {"CreateCaptureJobSheet",
         [](T &t) {
             WriteFaultRow row = t.sheetRow(
                 OutcomesService::kCreateCaptureJobProcedure, OutcomesWrite::createJob,
                 [&t] {
                     t.openRecord();
                     t.record->createJobButton()->click();
                 },
                 {}, QStringLiteral("#doors&press #spring"), [&t] { return t.ownJobs(); }, noRow());
             // Another operator sets up the same job meanwhile: no receipt of this one.
             row.anotherChange = [&t] { t.colleagueCreatesTheSameJob(); };
             return row;
         }},
        {"EditEvidenceSheet",
         [](T &t) {
             auto id = std::make_shared<QString>();
             WriteFaultRow row = t.sheetRow(
                 OutcomesService::kUpdateEvidenceProcedure, OutcomesWrite::evidenceUpdate,
                 [&t, id] {
                     *id = text(t.evidenceRow(t.eventWithGuests().id, QStringLiteral("Draft title"),
                                              {{"note", "From the door"}}),
                                "id");
                     t.openRecord();
                     t.record->openSheet(OutcomeRecordView::SheetKind::edit, t.store->evidenceItems().constFirst());
                 },
                 {}, QStringLiteral("Press & coverage"),
                 [&t] {
                     return t.ownSendAnsweredYes(OutcomesService::kUpdateEvidenceProcedure, t.prepared)
                         ? t.evidenceTitled(QStringLiteral("Press & coverage"))
                         : 0;
                 },
                 QByteArray("false"));
             // The same title set by a colleague (no receipt of this save), and
             // the note the sheet shows rewritten: the operator changed only the
             // title, so the retry leaves it.
             row.anotherChange = [&t, id] {
                 t.colleagueSetsEvidence(*id, "title", QStringLiteral("Press & coverage"));
                 t.colleagueSetsEvidence(*id, "note", QStringLiteral("Colleague's note"));
             };
             row.readShowsOnlyAbsence = kNamesNoUpdater;
             return row;
         }},
        {"OperatorSummarySave",
         [](T &t) {
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kReportNoteProcedure);
             row.prepare = [&t] {
                 t.openRecord();
                 t.record->noteEditor()->setPlainText(QStringLiteral("A full house & late press"));
                 t.prepared = t.lastRequest();
             };
             row.start = [&t] {
                 t.record->saveNoteButton()->click();
                 return until([&t] { return !t.store->writeBusy(OutcomesWrite::reportNote) && !t.record->noteStatus()->text().isEmpty(); });
             };
             row.applied = [&t] {
                 const QJsonObject *stored = t.events->event(uuidText(t.event.id));
                 return stored && text(*stored, "report_note") == QStringLiteral("A full house & late press")
                         && t.ownSendAnsweredYes(OutcomesService::kReportNoteProcedure, t.prepared)
                     ? 1
                     : 0;
             };
             row.shown = [&t] {
                 const QString shown = t.record->noteStatus()->text();
                 if (shown == QStringLiteral("SAVED"))
                     return ShownOutcome::success();
                 return shown.isEmpty() ? ShownOutcome{} : shownFromErrorText(shown);
             };
             row.typed = [&t] { return t.record->noteEditor()->toPlainText(); };
             row.typedText = QStringLiteral("A full house & late press");
             // A colleague saves the same note (no receipt of this save) and moves the venue.
             row.anotherChange = [&t] {
                 if (QJsonObject *stored = t.events->event(uuidText(t.event.id)))
                     stored->insert(QStringLiteral("report_note"), QStringLiteral("A full house & late press"));
                 t.colleagueMovesVenue(t.event.id);
                 t.events->publishEvents();
             };
             row.readShowsOnlyAbsence = kNamesNoUpdater;
             row.saysNoBody = QByteArray("false");
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_events"));
             return row;
         }},
        {"EvidenceRemoval",
         [](T &t) {
             auto id = std::make_shared<QString>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kDeleteEvidenceProcedure);
             row.prepare = [&t, id] {
                 *id = text(t.evidenceRow(t.eventWithGuests().id, QStringLiteral("Doomed")), "id");
                 t.openRecord();
             };
             row.start = [&t] {
                 t.record->openSheet(OutcomeRecordView::SheetKind::remove, t.store->evidenceItems().constFirst());
                 waitUntil([&t] { return t.record->sheetHost()->isShown(); }, kStandInFinishes);
                 for (QAbstractButton *b : t.record->sheetHost()->content()->findChildren<QAbstractButton *>())
                     if (b->text().contains(QStringLiteral("REMOVE")))
                         b->click();
                 return until([&t] {
                     return !t.store->writeBusy(OutcomesWrite::evidenceDelete) && !t.store->isLoadingEvidence();
                 });
             };
             row.applied = [&t] { return t.evidenceTitled(QStringLiteral("Doomed")) == 0 ? 1 : 0; };
             row.anotherChange = [&t, id] {
                 t.colleagueSetsEvidence(*id, "note", QStringLiteral("Colleague's note"));
             };
             row.shown = [&t] {
                 return t.labelShown(t.record->evidenceMessage(), t.store->evidenceItems().isEmpty());
             };
             row.saysNoBody = QByteArray("false");
             row.checkRead = rpc(OutcomesService::kListEvidenceProcedure);
             return row;
         }},
        {"JobActivate",
         [](T &t) {
             auto job = std::make_shared<QString>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kCaptureJobStatusProcedure);
             row.prepare = [&t, job] {
                 *job = text(t.jobRow(t.eventWithGuests().id, QStringLiteral("draft")), "id");
                 t.openRecord();
                 t.prepared = t.lastRequest();
             };
             row.start = [&t] {
                 t.pressJobButton(QStringLiteral("[ ACTIVATE ]"));
                 return until([&t] {
                     return !t.store->writeBusy(OutcomesWrite::jobStatus) && !t.store->isLoadingJobs();
                 });
             };
             row.applied = [&t, job] {
                 return t.ownSendAnsweredYes(OutcomesService::kCaptureJobStatusProcedure, t.prepared)
                     ? t.jobIs(*job, QStringLiteral("active"))
                     : 0;
             };
             // A colleague sets the same status (no receipt of this press) and extends the window.
             row.anotherChange = [&t, job] {
                 if (QJsonObject *stored = t.outcomes->jobWithId(*job))
                     stored->insert(QStringLiteral("status"), QStringLiteral("active"));
                 t.colleagueExtendsJob(*job);
             };
             row.readShowsOnlyAbsence = kNamesNoUpdater;
             row.shown = [&t] {
                 const bool active = !t.store->captureJobs().isEmpty()
                     && t.store->captureJobs().constFirst().status == QStringLiteral("active");
                 return t.statusShown(active);
             };
             row.saysNoBody = noRow();
             row.checkRead = rpc(OutcomesService::kListCaptureJobsProcedure);
             return row;
         }},
        {"JobComplete",
         [](T &t) {
             auto job = std::make_shared<QString>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kCaptureJobStatusProcedure);
             row.prepare = [&t, job] {
                 *job = text(t.jobRow(t.eventWithGuests().id, QStringLiteral("active")), "id");
                 t.openRecord();
                 t.prepared = t.lastRequest();
             };
             row.start = [&t] {
                 t.pressJobButton(QStringLiteral("[ COMPLETE ]"));
                 return until([&t] {
                     return !t.store->writeBusy(OutcomesWrite::jobStatus) && !t.store->isLoadingJobs();
                 });
             };
             row.applied = [&t, job] {
                 return t.ownSendAnsweredYes(OutcomesService::kCaptureJobStatusProcedure, t.prepared)
                     ? t.jobIs(*job, QStringLiteral("completed"))
                     : 0;
             };
             // A colleague sets the same status (no receipt of this press) and extends the window.
             row.anotherChange = [&t, job] {
                 if (QJsonObject *stored = t.outcomes->jobWithId(*job))
                     stored->insert(QStringLiteral("status"), QStringLiteral("completed"));
                 t.colleagueExtendsJob(*job);
             };
             row.readShowsOnlyAbsence = kNamesNoUpdater;
             row.shown = [&t] {
                 const bool done = !t.store->captureJobs().isEmpty()
                     && t.store->captureJobs().constFirst().status == QStringLiteral("completed");
                 return t.statusShown(done);
             };
             row.saysNoBody = noRow();
             row.checkRead = rpc(OutcomesService::kListCaptureJobsProcedure);
             return row;
         }},
        // Judged on the card: its dispatch panel, else the line above the cards.
        {"RunCaptureFromCard",
         [](T &t) {
             auto job = std::make_shared<QString>();
             WriteFaultRow row;
             row.request = localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                             QStringLiteral("/functions/v1/orvo-doc-trigger-capture"));
             row.prepare = [&t, job] {
                 *job = text(t.jobRow(t.eventWithGuests().id, QStringLiteral("active")), "id");
                 t.openRecord();
             };
             row.start = [&t] {
                 t.pressJobButton(QStringLiteral("[ RUN CAPTURE NOW ]"));
                 return until([&t] { return !t.store->isRunningCapture() && !t.store->isLoadingJobs(); });
             };
             row.applied = [&t, job] {
                 int queued = 0;
                 for (const QJsonObject &item : t.outcomes->reviewItems)
                     queued += localbackend::procedure_kit::sameId(text(item, "capture_job_id"), *job);
                 return queued / localbackend::OutcomesStandIn::kCandidatesPerRun;
             };
             row.anotherChange = [&t, job] { t.colleagueExtendsJob(*job); };
             row.shown = [&t] {
                 // The cards rebuilt after the last attempt replace the old ones.
                 QCoreApplication::processEvents();
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 const auto *panel = t.record->findChild<QWidget *>(QStringLiteral("captureDispatchResult"));
                 if (panel) {
                     if (panel->property("dispatched").toBool())
                         return ShownOutcome::success();
                     const auto *summary = panel->findChild<QLabel *>();
                     return ShownOutcome::failure(summary ? summary->text() : QString());
                 }
                 return t.labelShown(t.record->jobsMessage(), false);
             };
             row.saysNoBody = QByteArray(R"({"success":false,"message":"Refused for the test."})");
             row.checkRead = rpc(OutcomesService::kListCaptureJobsProcedure);
             row.refusal = localbackend::HttpResponse::json(
                 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Refused for the test.")}});
             return row;
         }},
        {"ReviewDecisionWithNote",
         [](T &t) {
             auto item = std::make_shared<QString>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kReviewItemProcedure);
             row.prepare = [&t, item] {
                 *item = text(t.reviewRow(t.eventWithGuests().id), "id");
                 t.queue = new OutcomesReviewQueueView(*t.store, &t.queueWindow);
                 t.queueWindow.resize(1000, 640);
                 t.queueWindow.show();
                 waitUntil([&t] { return !t.store->isLoadingQueue() && t.store->reviewCounts(); }, kStandInFinishes);
                 t.queue->selectRow(0);
                 t.queue->noteEditor()->setPlainText(QStringLiteral("Seen at the door & tagged"));
             };
             row.start = [&t] {
                 t.queue->approveButton()->click();
                 return until([&t] { return !t.store->isReviewingItem() && !t.store->isLoadingQueue(); });
             };
             row.applied = [&t, item] {
                 const QJsonObject *stored = t.outcomes->reviewItemWithId(*item);
                 return stored && text(*stored, "review_status") == QStringLiteral("approved") ? 1 : 0;
             };
             row.shown = [&t] { return t.labelShown(t.queue->decisionMessage(), !t.queue->selectedItem()); };
             row.typed = [&t] { return t.queue->noteEditor()->toPlainText(); };
             row.typedText = QStringLiteral("Seen at the door & tagged");
             row.anotherChange = [&t, item] { t.colleagueHoldsItem(*item); };
             row.saysNoBody = noRow();
             row.checkRead = rpc(OutcomesService::kListReviewQueueProcedure);
             return row;
         }},
        // The rejection goes only through its confirmation: [ REJECT ], then the sheet's own.
        {"RejectionThroughItsConfirmation",
         [](T &t) {
             auto item = std::make_shared<QString>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kReviewItemProcedure);
             row.prepare = [&t, item] {
                 *item = text(t.reviewRow(t.eventWithGuests().id), "id");
                 t.queue = new OutcomesReviewQueueView(*t.store, &t.queueWindow);
                 t.queueWindow.resize(1000, 640);
                 t.queueWindow.show();
                 waitUntil([&t] { return !t.store->isLoadingQueue() && t.store->reviewCounts(); }, kStandInFinishes);
                 t.queue->selectRow(0);
                 t.queue->noteEditor()->setPlainText(QStringLiteral("Not our guest & not our event"));
             };
             row.start = [&t]() -> QCoro::Task<void> {
                 t.queue->rejectButton()->click();
                 // A second press may find the question already answered by the first.
                 QCoro::Task<void> asked = until([&t] {
                     return t.queue->rejectSheet()->isShown() || t.store->isReviewingItem() || !t.queue->selectedItem();
                 });
                 co_await std::move(asked);
                 if (auto *sheet = qobject_cast<OrvoRemovalSheet *>(t.queue->rejectSheet()->content()))
                     sheet->removeButton()->click();
                 QCoro::Task<void> decided =
                     until([&t] { return !t.store->isReviewingItem() && !t.store->isLoadingQueue(); });
                 co_await std::move(decided);
             };
             row.applied = [&t, item] {
                 const QJsonObject *stored = t.outcomes->reviewItemWithId(*item);
                 return stored && text(*stored, "review_status") == QStringLiteral("rejected") ? 1 : 0;
             };
             row.shown = [&t] { return t.labelShown(t.queue->decisionMessage(), !t.queue->selectedItem()); };
             row.typed = [&t] { return t.queue->noteEditor()->toPlainText(); };
             row.typedText = QStringLiteral("Not our guest & not our event");
             row.anotherChange = [&t, item] { t.colleagueHoldsItem(*item); };
             row.saysNoBody = noRow();
             row.checkRead = rpc(OutcomesService::kListReviewQueueProcedure);
             return row;
         }},
    };
    return table;
}

TEST_P(OutcomesSheetWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
    expectColleaguesKept();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesSheetWriteFaultTest, writeFaultCases(OutcomesSheetWriteFaultTest::rows()),
                         writeFaultCaseName(OutcomesSheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
