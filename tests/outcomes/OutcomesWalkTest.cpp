// The Outcomes store in the seeded walk (see support/SeededWalk.h): the
// report note, evidence added (a note, or a file uploaded to its path and
// then recorded, retried with the same file), edited and deleted with its
// file, with drawn texts and guests; capture jobs made over drawn windows (a
// year end, a zone's change), their status moved and their runs started
// (pressed twice, retried); review decisions with their notes; under a
// colleague changing the same evidence, jobs and reviews straight into the
// stand-in (running a job, adding evidence like the operator's), every
// network fault on each request of the store's writes and on its reads, and
// the session's moves. The store keeps nothing in the keychain.
#include "OutcomesFixture.h"
#include "OutcomesWalkScreen.h"

#include "support/SeededWalk.h"
#include "localbackend/storage/StorageService.h"
#include "outcomes/OutcomeEvidenceFile.h"
#include "outcomes/views/OutcomesChrome.h"
#include "appstate/AppState.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <map>

namespace orvo::test {
namespace {

const QByteArray kOutcomesNoRow = R"([{"success":false,"message":"Refused for the walk."}])";
const QByteArray kOutcomesRunRefused = R"({"success":false,"message":"Refused for the walk."})";
// Where the stand-in keeps what a colleague added, to tell it from the operator's.
const QString kOutcomesColleagueMark = QStringLiteral("walk_colleague");
const QString kOutcomesFileFolder = QStringLiteral("/storage/v1/object/") + QLatin1String(OutcomesService::kEvidenceBucket);

QString outcomesText(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

class OutcomesWalkStore final : public WalkStore
{
public:
    OutcomesWalkStore(StandIn &standIn, OutcomesState &store, localbackend::OutcomesStandIn &outcomes,
                      localbackend::EventsStandIn &events, EventRow event)
        : m_standIn(standIn)
        , m_store(store)
        , m_outcomes(outcomes)
        , m_events(events)
        , m_event(std::move(event))
        , m_screen(std::make_unique<OutcomesWalkScreen>(store, m_event.id))
    {
    }

    QString name() const override { return QStringLiteral("outcomes"); }

    void open() override
    {
        await(m_store.selectEvent(m_event), kStandInFinishes);
        await(m_store.loadEvidence(m_event.id), kStandInFinishes);
        await(m_store.loadCaptureJobs(m_event.id), kStandInFinishes);
        await(m_store.loadReviewQueue(m_event.id), kStandInFinishes);
        m_jobsBefore = int(m_outcomes.jobs.size());
        // The operator works on the record's screen.
        m_screen->open();
    }

    std::vector<WalkAction> operatorActions() override
    {
        std::vector<WalkAction> actions = operatorMoves();
        // A press of the operator's may change what the page holds and so
        // where its scroll can stand; a read of the same records may not.
        for (WalkAction &action : actions) {
            if (action.name == QLatin1String("reload") || action.name == QLatin1String("screen-away-and-back"))
                continue;
            action.run = [this, run = action.run](WalkRandom &r) -> QCoro::Task<void> {
                QCoro::Task<void> moving = run(r);
                co_await std::move(moving);
                m_screen->noteScroll();
            };
        }
        return actions;
    }

    std::vector<WalkAction> operatorMoves()
    {
        return {
            {QStringLiteral("report-note"), [this](WalkRandom &r) { return reportNote(r); }, {}},
            {QStringLiteral("add-evidence"), [this](WalkRandom &r) { return addEvidence(r); }, {}},
            {QStringLiteral("add-evidence-file"), [this](WalkRandom &r) { return addEvidenceFile(r); }, {}},
            {QStringLiteral("retry-evidence-file"), [this](WalkRandom &r) { return retryEvidenceFile(r); },
             [this] { return std::any_of(m_files.cbegin(), m_files.cend(), [](const FileAdd &add) { return add.retryable; }); }},
            {QStringLiteral("edit-evidence"), [this](WalkRandom &r) { return editEvidence(r); },
             [this] { return !m_store.evidenceItems().isEmpty(); }},
            {QStringLiteral("delete-evidence"), [this](WalkRandom &r) { return deleteEvidence(r); },
             [this] { return !m_store.evidenceItems().isEmpty(); }},
            {QStringLiteral("create-job"), [this](WalkRandom &r) { return createJob(r); }, {}},
            {QStringLiteral("job-status"), [this](WalkRandom &r) { return jobStatus(r); },
             [this] { return !m_outcomes.jobs.isEmpty(); }},
            {QStringLiteral("run-capture"), [this](WalkRandom &r) { return runCapture(r, false); },
             [this] { return !m_store.captureJobs().isEmpty(); }},
            {QStringLiteral("run-capture-twice"), [this](WalkRandom &r) { return runCapture(r, true); },
             [this] { return !m_store.captureJobs().isEmpty(); }},
            {QStringLiteral("review"), [this](WalkRandom &r) { return review(r); },
             [this] { return !m_store.reviewItems().isEmpty(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
            // On the record's screen.
            {QStringLiteral("screen-add"), [this](WalkRandom &r) { return screenAdd(r); },
             [this] { return m_screen->record() && !m_screen->addSheet(); }},
            {QStringLiteral("screen-add-again"), [this](WalkRandom &r) { return screenPressAdd(r.chance(30)); },
             [this] { return m_sheetPress && m_screen->shownAddSheet() && !m_screen->shownAddSheet()->refusesClose(); }},
            {QStringLiteral("screen-close-sheet"), [this](WalkRandom &r) { return screenCloseSheet(r); },
             [this] { return m_screen->shownAddSheet() != nullptr; }},
            {QStringLiteral("screen-run-capture"), [this](WalkRandom &r) { return screenRunCapture(r); },
             [this] { return !screenButtons(QStringLiteral("runCapture")).isEmpty(); }},
            {QStringLiteral("screen-job-status"), [this](WalkRandom &r) { return screenJobStatus(r); },
             [this] { return !screenButtons(QStringLiteral("captureJobStatus")).isEmpty(); }},
            {QStringLiteral("screen-away-and-back"), [this](WalkRandom &r) { return screenAwayAndBack(r); },
             [this] { return m_screen->isOpen(); }},
            {QStringLiteral("screen-resize"), [this](WalkRandom &r) { return screenResize(r); },
             [this] { return m_screen->isOpen(); }},
            {QStringLiteral("screen-scroll"), [this](WalkRandom &r) { return screenScroll(r); },
             [this] { return m_screen->record() != nullptr; }},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("retitle-evidence"), [this](WalkRandom &r) { return colleagueRetitle(r); },
             [this] { return !m_outcomes.evidence.isEmpty(); }},
            {QStringLiteral("review-item"), [this](WalkRandom &r) { return colleagueReview(r); },
             [this] { return !m_outcomes.reviewItems.isEmpty(); }},
            {QStringLiteral("add-evidence-alike"), [this](WalkRandom &r) { return colleagueAddEvidence(r); }, {}},
            {QStringLiteral("delete-evidence"), [this](WalkRandom &r) { return colleagueDeleteEvidence(r); },
             [this] { return !m_outcomes.evidence.isEmpty(); }},
            {QStringLiteral("run-job"), [this](WalkRandom &r) { return colleagueRun(r); },
             [this] { return !m_outcomes.jobs.isEmpty(); }},
            {QStringLiteral("job-status"), [this](WalkRandom &r) { return colleagueJobStatus(r); },
             [this] { return !m_outcomes.jobs.isEmpty(); }},
            {QStringLiteral("create-job-alike"), [this](WalkRandom &r) { return colleagueCreateJob(r); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("report-note"), rpc(OutcomesService::kReportNoteProcedure), true, QByteArray("false")},
            {QStringLiteral("evidence-add"), rpc(OutcomesService::kCreateEvidenceProcedure), true, QByteArray("false")},
            {QStringLiteral("evidence-update"), rpc(OutcomesService::kUpdateEvidenceProcedure), true, QByteArray("false")},
            {QStringLiteral("evidence-delete"), rpc(OutcomesService::kDeleteEvidenceProcedure), true, QByteArray("false")},
            {QStringLiteral("job-status"), rpc(OutcomesService::kCaptureJobStatusProcedure), true, kOutcomesNoRow},
            {QStringLiteral("create-job"), rpc(OutcomesService::kCreateCaptureJobProcedure), true, kOutcomesNoRow},
            {QStringLiteral("review"), rpc(OutcomesService::kReviewItemProcedure), true, kOutcomesNoRow},
            {QStringLiteral("file-upload"),
             localbackend::RequestMatch::prefix(kOutcomesFileFolder + QLatin1Char('/'), QStringLiteral("POST")), true},
            {QStringLiteral("file-remove"), localbackend::RequestMatch::exact(QStringLiteral("DELETE"), kOutcomesFileFolder),
             true},
            {QStringLiteral("capture-run"),
             localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/functions/v1/")
                                                                           + QLatin1String(OutcomesService::kTriggerCaptureFunction)),
             true, kOutcomesRunRefused},
            {QStringLiteral("file-list"),
             localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/storage/v1/object/list/")
                                                                           + QLatin1String(OutcomesService::kEvidenceBucket)),
             false},
            {QStringLiteral("list-evidence"), rpc(OutcomesService::kListEvidenceProcedure), false},
            {QStringLiteral("list-jobs"), rpc(OutcomesService::kListCaptureJobsProcedure), false},
            {QStringLiteral("list-review"), rpc(OutcomesService::kListReviewQueueProcedure), false},
        };
    }

    // Every write control of the record, its sheets and the review queue,
    // each on by its screen's own rule (the refusal and its busy flag), off
    // with the screen's sentence; a press calls the store's operation as the
    // screen would, on the first record shown.
    std::vector<WalkControl> controls() override
    {
        const auto on = [this](bool sheet, std::function<bool()> own) {
            return [this, sheet, own] { return !screenRefusal(sheet) && own(); };
        };
        const auto why = [this](bool sheet) {
            return [this, sheet] { return screenRefusal(sheet).value_or(QString()); };
        };
        const auto always = [] { return true; };
        const QUuid eventId = m_event.id;
        const std::optional<QUuid> job = m_store.captureJobs().isEmpty() ? std::nullopt
                                                                         : std::optional(m_store.captureJobs().first().id);
        const std::optional<EvidenceItem> item = m_store.evidenceItems().isEmpty()
            ? std::nullopt : std::optional(m_store.evidenceItems().first());
        const std::optional<QUuid> queued = m_store.reviewItems().isEmpty() ? std::nullopt
                                                                            : std::optional(m_store.reviewItems().first().id);
        std::vector<WalkControl> out{
            {QStringLiteral("add evidence"), on(false, always), why(false), {}},
            {QStringLiteral("new capture job"), on(false, always), why(false), {}},
            {QStringLiteral("report note save"), on(false, always), why(false),
             [this, eventId]() -> QCoro::Task<void> {
                 QCoro::Task<bool> saving = m_store.saveReportNote(eventId);
                 co_await std::move(saving);
             }},
            {QStringLiteral("seed test"), on(false, [this] { return !m_store.isSeedingTest(); }), why(false),
             [this, eventId, job]() -> QCoro::Task<void> {
                 QCoro::Task<bool> planting = m_store.seedTestCandidate(eventId, job);
                 co_await std::move(planting);
             }},
            {QStringLiteral("add evidence save"), on(true, always), why(true),
             [this, eventId]() -> QCoro::Task<void> {
                 CreateEvidenceParams params;
                 params.eventId = eventId;
                 params.evidenceType = QStringLiteral("note");
                 params.title = QStringLiteral("Pressed while blocked #%1").arg(++m_serial);
                 QCoro::Task<bool> adding = m_store.addEvidence(params);
                 co_await std::move(adding);
             }},
            {QStringLiteral("create capture job"), on(true, [this] { return !m_store.isCreatingJob(); }), why(true),
             [this, eventId]() -> QCoro::Task<void> {
                 const QDateTime start(QDate(2031, 6, 15), QTime(12, 0), QTimeZone::utc());
                 QCoro::Task<bool> creating = m_store.createCaptureJob(eventId, start, start.addDays(2), true,
                                                                       {QStringLiteral("blocked%1").arg(++m_serial)}, {}, {}, false);
                 co_await std::move(creating);
             }},
        };
        if (job) {
            out.push_back({QStringLiteral("job status"), on(false, [this] { return !m_store.writeBusy(OutcomesWrite::jobStatus); }),
                           why(false), [this, eventId, id = *job]() -> QCoro::Task<void> {
                               QCoro::Task<bool> changing = m_store.updateJobStatus(id, QStringLiteral("paused"), eventId);
                               co_await std::move(changing);
                           }});
            out.push_back({QStringLiteral("run capture"), on(false, [this] { return !m_store.isRunningCapture(); }), why(false),
                           [this, eventId, id = *job]() -> QCoro::Task<void> {
                               QCoro::Task<bool> running = m_store.triggerCapture(id, eventId);
                               co_await std::move(running);
                               // It checks a run left unclear first, as the card's next press would.
                               const std::optional<WriteOutcome> &ended = m_store.captureRunOutcome(id);
                               m_jobRuns[lowerUuidText(id)].lastUnclear = ended && ended->isUnsettled();
                           }});
        }
        if (item) {
            out.push_back({QStringLiteral("evidence delete"), on(false, always), why(false),
                           [this, eventId, item]() -> QCoro::Task<void> {
                               QCoro::Task<bool> deleting = m_store.deleteEvidence(item->id, item->storagePath, eventId);
                               co_await std::move(deleting);
                           }});
            out.push_back({QStringLiteral("edit evidence save"), on(true, always), why(true),
                           [this, item]() -> QCoro::Task<void> {
                               UpdateEvidenceParams params;
                               params.evidenceId = item->id;
                               params.title = QStringLiteral("Pressed while blocked #%1").arg(++m_serial);
                               QCoro::Task<bool> updating = m_store.updateEvidence(params);
                               co_await std::move(updating);
                           }});
        }
        if (queued) {
            out.push_back({QStringLiteral("review decision"), on(false, [this] { return !m_store.isReviewingItem(); }), why(false),
                           [this, eventId, id = *queued]() -> QCoro::Task<void> {
                               QCoro::Task<bool> deciding = m_store.reviewItem(id, QStringLiteral("approved"), std::nullopt, eventId);
                               co_await std::move(deciding);
                           }});
        }
        for (WalkControl &control : out) {
            if (control.press) {
                control.press = [this, kind = kindOfControl(control.name), press = control.press] {
                    return pressWhileBlocked(kind, press);
                };
            }
        }
        // What the screen shows: each write control on it, read off the widget.
        for (const QPointer<QAbstractButton> &button : m_screen->writeControls()) {
            out.push_back({QStringLiteral("the screen's ") + OutcomesWalkScreen::describe(*button),
                           [button] { return button && button->isEnabled(); },
                           [button] { return button ? shownToolTip(*button) : QStringLiteral("(gone)"); },
                           [this, button]() -> QCoro::Task<void> {
                               // A later press: one still out reads no outcome this one leaves.
                               ++m_screenPressCount;
                               if (button)
                                   button->click();
                               co_return;
                           }});
        }
        return out;
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        screenHeld(view, checks);
        // Once: an evidence title drawn for one add is on the stand-in once;
        // no more jobs than the creates pressed.
        for (const QString &title : std::as_const(m_added)) {
            const int count = evidenceTitled(title);
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("evidence \"%1\" made %2 times").arg(title).arg(count));
        }
        const int jobsMade = int(std::count_if(m_outcomes.jobs.cbegin(), m_outcomes.jobs.cend(),
                                               [](const QJsonObject &job) { return !isColleagues(job); }))
            - m_jobsBefore;
        checks.expect(WalkRule::once, jobsMade <= m_jobCreates,
                      QStringLiteral("%1 jobs made for %2 creates").arg(jobsMade).arg(m_jobCreates));
        // Once: a file is stored and recorded once for each attempt the
        // operator began (a retry of an unclear one is the same attempt).
        for (const FileAdd &add : m_files) {
            const int stored = storedCopiesOf(add);
            checks.expect(WalkRule::once, stored <= add.attempts,
                          QStringLiteral("the file of %1 stored %2 times for %3 attempts").arg(add.label()).arg(stored).arg(add.attempts));
            const int records = int(recordsOf(add).size());
            checks.expect(WalkRule::once, records <= 1,
                          QStringLiteral("the evidence of %1 recorded %2 times").arg(add.label()).arg(records));
        }
        // Once: no more runs of a job than the runs the operator began.
        for (const auto &[id, runs] : m_jobRuns) {
            const int made = operatorRuns(id);
            checks.expect(WalkRule::once, made <= runs.intents,
                          QStringLiteral("job %1 ran %2 times for %3 runs started").arg(id).arg(made).arg(runs.intents));
        }
        // Nothing lost: a record's file stays while the record names it.
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
            const QString path = outcomesText(row, "storage_path");
            if (path.isEmpty())
                continue;
            checks.expect(WalkRule::nothingLost, fileData(path).has_value(),
                          QStringLiteral("evidence \"%1\" names a file the bucket does not hold").arg(outcomesText(row, "title")));
        }
        for (Outcome &outcome : m_landed) {
            if (outcome.checked)
                continue;
            outcome.checked = true;
            if (outcome.sentNothing)
                continue;
            const bool holds = outcome.held();
            const QString shown =
                QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
            if (outcome.shown.kind == ShownOutcome::Kind::success) {
                checks.expect(WalkRule::shownIsTrue, holds || outcome.colleagueSince(),
                              outcome.what + QStringLiteral(" shown saved, and the stand-in does not hold it"));
            } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
                const bool made = outcome.made ? outcome.made() : holds && !outcome.heldBefore && !outcome.colleagueSince();
                checks.expect(WalkRule::shownIsTrue, !made,
                              outcome.what + QStringLiteral(" shown not saved (") + shown + QStringLiteral("), and the stand-in holds it"));
            }
            if (outcome.shown.kind != ShownOutcome::Kind::success && outcome.typed && !holds) {
                checks.expect(WalkRule::inputKept, outcome.typed(),
                              outcome.what + QStringLiteral(" not saved (") + shown + QStringLiteral("), and what was typed is gone"));
            }
        }
    }

    QCoro::Task<void> settle() override
    {
        QCoro::Task<void> reading = reload();
        co_await std::move(reading);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        screenSettled(checks);
        for (OutcomesWrite kind : {OutcomesWrite::reportNote, OutcomesWrite::evidenceAdd, OutcomesWrite::evidenceUpdate,
                                   OutcomesWrite::evidenceDelete, OutcomesWrite::jobStatus, OutcomesWrite::createJob,
                                   OutcomesWrite::reviewDecision}) {
            checks.expect(WalkRule::settles, !m_store.writeBusy(kind), QStringLiteral("a write is busy after the settle"));
        }
        // The evidence list shows what the stand-in holds.
        QSet<QString> listed, stored;
        for (const EvidenceItem &item : m_store.evidenceItems())
            listed.insert(lowerUuidText(item.id));
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
            if (localbackend::procedure_kit::sameId(outcomesText(row, "event_id"), lowerUuidText(m_event.id)))
                stored.insert(outcomesText(row, "id").toLower());
        }
        checks.expect(WalkRule::settles, listed == stored,
                      QStringLiteral("the evidence list shows %1 items where the stand-in holds %2").arg(listed.size()).arg(stored.size()));
        // The job cards show each job's status and last run as the stand-in holds them.
        QMap<QString, QString> shownJobs, storedJobs;
        for (const CaptureJob &job : m_store.captureJobs())
            shownJobs.insert(lowerUuidText(job.id), job.status + QLatin1Char('/') + job.lastRunAt.value_or(QString()));
        for (const QJsonObject &job : std::as_const(m_outcomes.jobs)) {
            if (localbackend::procedure_kit::sameId(outcomesText(job, "trigger_id"), lowerUuidText(m_event.id)))
                storedJobs.insert(outcomesText(job, "id").toLower(),
                                  outcomesText(job, "status") + QLatin1Char('/') + outcomesText(job, "last_run_at"));
        }
        checks.expect(WalkRule::settles, shownJobs == storedJobs,
                      QStringLiteral("the job cards show %1 where the stand-in holds %2")
                          .arg(QStringList(shownJobs.values()).join(u','), QStringList(storedJobs.values()).join(u',')));
        // The queue shows what the runs collected.
        QSet<QString> queued, collected;
        for (const ReviewQueueItem &item : m_store.reviewItems())
            queued.insert(lowerUuidText(item.id));
        for (const QJsonObject &item : std::as_const(m_outcomes.reviewItems)) {
            if (localbackend::procedure_kit::sameId(outcomesText(item, "trigger_id"), lowerUuidText(m_event.id)))
                collected.insert(outcomesText(item, "id").toLower());
        }
        checks.expect(WalkRule::settles, queued == collected,
                      QStringLiteral("the review queue shows %1 items where the stand-in holds %2").arg(queued.size()).arg(collected.size()));
    }

    // A lost answer's check meets the colleague's changes too.
    bool drawsUnappliedLoss() const override { return true; }

private:
    struct Outcome
    {
        QString what;
        ShownOutcome shown;
        std::function<bool()> held;
        // What was typed is still where the operator typed it; empty: nothing typed.
        std::function<bool()> typed;
        std::function<bool()> colleagueSince = [] { return false; };
        // Whether the stand-in holds any of it (a record made with other
        // values, a run); empty: judged by `held`.
        std::function<bool()> made;
        bool heldBefore = false;
        bool sentNothing = false;
        bool checked = false;
    };

    // A file the operator chose and the attempts to add it.
    struct FileAdd
    {
        CreateEvidenceParams params;
        OutcomesState::EvidenceFile file;
        int attempts = 0;
        // The last press did not say it was made: the sheet offers [ ADD ] again.
        bool retryable = false;
        bool lastUnclear = false;
        QString label() const { return QStringLiteral("\"%1\"").arg(file.name); }
    };
    struct JobRuns
    {
        // Runs the operator began (a press after an unclear one continues it).
        int intents = 0;
        int colleague = 0;
        bool lastUnclear = false;
        // The operator's and the colleague's runs when the run now begun started.
        int atStart = 0;
        int colleagueAtStart = 0;
    };

    // The slot a control's press writes.
    static std::optional<OutcomesWrite> kindOfControl(const QString &name)
    {
        static const std::map<QString, OutcomesWrite> kinds{
            {QStringLiteral("report note save"), OutcomesWrite::reportNote},
            {QStringLiteral("add evidence save"), OutcomesWrite::evidenceAdd},
            {QStringLiteral("create capture job"), OutcomesWrite::createJob},
            {QStringLiteral("job status"), OutcomesWrite::jobStatus},
            {QStringLiteral("evidence delete"), OutcomesWrite::evidenceDelete},
            {QStringLiteral("edit evidence save"), OutcomesWrite::evidenceUpdate},
            {QStringLiteral("review decision"), OutcomesWrite::reviewDecision},
        };
        const auto found = kinds.find(name);
        return found == kinds.end() ? std::nullopt : std::optional(found->second);
    }

    // The screens' refusal (a sheet's or a page's).
    std::optional<QString> screenRefusal(bool sheet) const
    {
        const AppState *app = m_store.appState();
        return sheet ? outcomesSheetWriteRefusal(app) : outcomesWriteRefusal(app);
    }

    QCoro::Task<void> pressWhileBlocked(std::optional<OutcomesWrite> kind, std::function<QCoro::Task<void>()> press)
    {
        if (!press)
            co_return;
        // A later press of its kind: an earlier one ending after it does not
        // read the outcome this one leaves in the slot.
        if (kind)
            ++m_presses[*kind];
        QCoro::Task<void> pressing = press();
        co_await std::move(pressing);
    }

    static bool isColleagues(const QJsonObject &row) { return row.value(kOutcomesColleagueMark).toBool(); }

    int evidenceTitled(const QString &title) const
    {
        int count = 0;
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence))
            count += !isColleagues(row) && outcomesText(row, "title") == title;
        return count;
    }

    // The operator's record of that title, when there is exactly one.
    const QJsonObject *evidenceRecordTitled(const QString &title) const
    {
        const QJsonObject *found = nullptr;
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
            if (isColleagues(row) || outcomesText(row, "title") != title)
                continue;
            if (found)
                return nullptr;
            found = &row;
        }
        return found;
    }

    localbackend::StorageService &storage() const
    {
        return *m_standIn.backend().service<localbackend::StorageService>();
    }
    std::optional<QByteArray> fileData(const QString &path) const
    {
        return storage().objectData(QString::fromLatin1(OutcomesService::kEvidenceBucket), path);
    }
    int storedCopiesOf(const FileAdd &add) const
    {
        int count = 0;
        const QString bucket = QString::fromLatin1(OutcomesService::kEvidenceBucket);
        for (const QString &name : storage().objectNames(bucket))
            count += storage().objectData(bucket, name) == add.file.data;
        return count;
    }
    // The operator's records of the file: by the bytes at its path (each
    // press's are its own), or its title when it has one.
    QList<const QJsonObject *> recordsOf(const FileAdd &add) const
    {
        QList<const QJsonObject *> found;
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
            if (isColleagues(row))
                continue;
            const QString path = outcomesText(row, "storage_path");
            const bool byPath = !path.isEmpty() && fileData(path) == add.file.data;
            const bool byTitle = add.params.title && outcomesText(row, "title") == *add.params.title;
            if (byPath || byTitle)
                found.append(&row);
        }
        return found;
    }
    static bool sameGuest(const QJsonValue &stored, const std::optional<QUuid> &sent)
    {
        if (!sent)
            return stored.isNull() || stored.isUndefined() || stored.toString().isEmpty();
        return localbackend::procedure_kit::sameId(stored.toString(), lowerUuidText(*sent));
    }
    // The record holds every field the add sent, and its path the file's bytes.
    bool fileHeld(const FileAdd &add) const
    {
        const QList<const QJsonObject *> records = recordsOf(add);
        if (records.size() != 1)
            return false;
        const QJsonObject &row = *records.constFirst();
        return outcomesText(row, "evidence_type") == add.params.evidenceType
            && walkHoldsText(row.value(QStringLiteral("title")), add.params.title.value_or(QString()))
            && walkHoldsText(row.value(QStringLiteral("note")), add.params.note.value_or(QString()))
            && outcomesText(row, "source_url").isEmpty()
            && outcomesText(row, "mime_type") == evidenceMimeTypeOf(add.file.data)
            && sameGuest(row.value(QStringLiteral("guest_id")), add.params.guestId)
            && sameGuest(row.value(QStringLiteral("legacy_guest_id")), add.params.legacyGuestId)
            && fileData(outcomesText(row, "storage_path")) == add.file.data;
    }

    // Runs a job made: each collects its candidates into the queue.
    int runsOnStandIn(const QString &jobId) const
    {
        int candidates = 0;
        for (const QJsonObject &item : std::as_const(m_outcomes.reviewItems))
            candidates += localbackend::procedure_kit::sameId(outcomesText(item, "capture_job_id"), jobId)
                && outcomesText(item, "source_type") == QLatin1String("social_post");
        return candidates / localbackend::OutcomesStandIn::kCandidatesPerRun;
    }
    int operatorRuns(const QString &jobId) const
    {
        const auto runs = m_jobRuns.find(jobId);
        return runsOnStandIn(jobId) - (runs == m_jobRuns.end() ? 0 : runs->second.colleague);
    }

    // A guest of the event to link, or none.
    void drawGuest(WalkRandom &r, std::optional<QUuid> &guestId, std::optional<QUuid> &legacyGuestId) const
    {
        const int draw = r.below(3);
        if (draw == 1 && !m_store.eventGuests().isEmpty())
            guestId = m_store.eventGuests().at(r.below(int(m_store.eventGuests().size()))).outId;
        else if (draw == 2 && !m_store.eventLegacyGuests().isEmpty())
            legacyGuestId = m_store.eventLegacyGuests().at(r.below(int(m_store.eventLegacyGuests().size()))).id;
    }

    const QJsonObject *evidenceWithId(const QString &id) const
    {
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
            if (localbackend::procedure_kit::sameId(outcomesText(row, "id"), id))
                return &row;
        }
        return nullptr;
    }

    QString drawTitle(WalkRandom &r)
    {
        return walk_values::name(r, 120).trimmed() + QStringLiteral(" #%1").arg(++m_serial);
    }

    // Requests the stand-in received (a fault's answer reaches no handler,
    // and the check after it still counts).
    qsizetype sentNow() const { return m_standIn.requests().size(); }

    // A write's end, read from its slot; a press that reached no handler and
    // shows the slot's outcome of before says nothing.
    // The press's own answer says whether it saved; its slot's outcome says
    // how it failed, unless a later press of the kind has written it since.
    void land(Outcome outcome, OutcomesWrite kind, qsizetype answeredBefore, bool saved, int press)
    {
        outcome.shown = saved ? ShownOutcome::success()
            : press == m_presses[kind] ? shownFromOutcome(m_store.writeOutcome(kind))
                                       : ShownOutcome{};
        if (!saved && outcome.shown.kind == ShownOutcome::Kind::success)
            outcome.shown = {};
        outcome.sentNothing = sentNow() == answeredBefore && outcome.shown.kind == ShownOutcome::Kind::success;
        m_landed.push_back(std::move(outcome));
    }

    QCoro::Task<void> reportNote(WalkRandom &r)
    {
        const QString note = walk_values::text(r, 0, true) + QStringLiteral(" #%1").arg(++m_serial);
        m_store.setReportNote(note);
        const QString id = lowerUuidText(m_event.id);
        Outcome outcome;
        outcome.what = QStringLiteral("report note");
        outcome.held = [this, id, note] {
            const QJsonObject *stored = m_events.event(id);
            return stored && (outcomesText(*stored, "report_note") == note
                              || outcomesText(*stored, "report_note") == note.trimmed());
        };
        outcome.typed = [this, note] { return m_store.reportNote() == note; };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::reportNote];
        // The operator's own later note replaces this one by right.
        outcome.colleagueSince = [this, press] { return m_presses[OutcomesWrite::reportNote] != press; };
        QCoro::Task<bool> saving = m_store.saveReportNote(m_event.id);
        const bool saved = co_await std::move(saving);
        land(std::move(outcome), OutcomesWrite::reportNote, before, saved, press);
    }

    QCoro::Task<void> addEvidence(WalkRandom &r)
    {
        CreateEvidenceParams params;
        params.eventId = m_event.id;
        params.evidenceType = QStringLiteral("note");
        params.title = drawTitle(r);
        const QString note = walk_values::text(r, 0, true);
        if (!note.isEmpty())
            params.note = note;
        drawGuest(r, params.guestId, params.legacyGuestId);
        m_added.append(*params.title);
        Outcome outcome;
        outcome.what = QStringLiteral("evidence add");
        outcome.held = [this, params] {
            const QJsonObject *row = evidenceRecordTitled(*params.title);
            return row && outcomesText(*row, "evidence_type") == params.evidenceType
                && walkHoldsText(row->value(QStringLiteral("note")), params.note.value_or(QString()))
                && sameGuest(row->value(QStringLiteral("guest_id")), params.guestId)
                && sameGuest(row->value(QStringLiteral("legacy_guest_id")), params.legacyGuestId);
        };
        outcome.made = [this, title = *params.title] { return evidenceTitled(title) > 0; };
        // A colleague's retitle may land on the new item, and the operator's own delete remove it.
        outcome.colleagueSince = [this, colleague = m_colleagueChanges, deletes = m_deletes] {
            return m_colleagueChanges != colleague || m_deletes != deletes;
        };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::evidenceAdd];
        QCoro::Task<bool> adding = m_store.addEvidence(params);
        const bool saved = co_await std::move(adding);
        land(std::move(outcome), OutcomesWrite::evidenceAdd, before, saved, press);
    }

    QCoro::Task<void> editEvidence(WalkRandom &r)
    {
        const QList<EvidenceItem> items = m_store.evidenceItems();
        const EvidenceItem item = items.at(r.below(int(items.size())));
        UpdateEvidenceParams params;
        params.evidenceId = item.id;
        params.title = drawTitle(r);
        const QString id = lowerUuidText(item.id);
        const int colleague = m_colleagueChanges;
        Outcome outcome;
        outcome.what = QStringLiteral("evidence edit");
        outcome.held = [this, id, title = *params.title] {
            const QJsonObject *row = evidenceWithId(id);
            return row && outcomesText(*row, "title") == title;
        };
        // The operator's own later edit or delete of the item replaces this one by right.
        const int edited = ++m_edits[id];
        outcome.colleagueSince = [this, colleague, id, edited, deletes = m_deletes] {
            return m_colleagueChanges != colleague || m_edits[id] != edited || m_deletes != deletes;
        };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::evidenceUpdate];
        QCoro::Task<bool> updating = m_store.updateEvidence(params);
        const bool saved = co_await std::move(updating);
        land(std::move(outcome), OutcomesWrite::evidenceUpdate, before, saved, press);
    }

    QCoro::Task<void> deleteEvidence(WalkRandom &r)
    {
        const QList<EvidenceItem> items = m_store.evidenceItems();
        const EvidenceItem item = items.at(r.below(int(items.size())));
        const QString id = lowerUuidText(item.id);
        Outcome outcome;
        outcome.what = QStringLiteral("evidence delete");
        outcome.held = [this, id] { return evidenceWithId(id) == nullptr; };
        outcome.heldBefore = evidenceWithId(id) == nullptr;
        // A colleague's removal meanwhile is not the operator's.
        outcome.colleagueSince = [this, colleague = m_colleagueChanges] { return m_colleagueChanges != colleague; };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::evidenceDelete];
        ++m_deletes;
        QCoro::Task<bool> deleting = m_store.deleteEvidence(item.id, item.storagePath, m_event.id);
        const bool saved = co_await std::move(deleting);
        land(std::move(outcome), OutcomesWrite::evidenceDelete, before, saved, press);
    }

    QCoro::Task<void> createJob(WalkRandom &r)
    {
        const QDate day = walk_values::date(r);
        const QTimeZone zone(walk_values::zone(r).toUtf8());
        const QDateTime start(day, walk_values::time(r), zone.isValid() ? zone : QTimeZone::utc());
        const QDateTime end = start.addDays(1 + r.below(10));
        const QString tag = QStringLiteral("walk%1").arg(++m_serial);
        ++m_jobCreates;
        const int jobsBefore = int(m_outcomes.jobs.size());
        Outcome outcome;
        outcome.what = QStringLiteral("job create");
        outcome.held = [this, jobsBefore, tag] {
            int made = 0;
            for (qsizetype i = jobsBefore; i < m_outcomes.jobs.size(); ++i) {
                const QJsonObject &job = m_outcomes.jobs.at(i);
                made += !isColleagues(job)
                    && job.value(QStringLiteral("capture_keywords")).toObject().value(QStringLiteral("hashtags")).toArray()
                           == QJsonArray{tag};
            }
            return made == 1;
        };
        outcome.made = outcome.held;
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::createJob];
        // Mentions and keywords as typed into the sheet's fields.
        QStringList mentions, keywords;
        if (r.chance(50))
            mentions.append(walk_values::name(r, 60));
        if (r.chance(50))
            keywords.append(walk_values::name(r, 60));
        QCoro::Task<bool> creating
            = m_store.createCaptureJob(m_event.id, start, end, r.chance(50), {tag}, mentions, keywords, r.chance(50));
        const bool saved = co_await std::move(creating);
        land(std::move(outcome), OutcomesWrite::createJob, before, saved, press);
    }

    QCoro::Task<void> jobStatus(WalkRandom &r)
    {
        const QJsonObject job = m_outcomes.jobs.at(r.below(int(m_outcomes.jobs.size())));
        static const QStringList statuses{QStringLiteral("active"), QStringLiteral("paused"), QStringLiteral("completed")};
        const QString status = statuses.at(r.below(int(statuses.size())));
        const QString id = outcomesText(job, "id");
        Outcome outcome;
        outcome.what = QStringLiteral("job status");
        outcome.held = [this, id, status] {
            const QJsonObject *stored = m_outcomes.jobWithId(id);
            return stored && outcomesText(*stored, "status") == status;
        };
        outcome.heldBefore = outcomesText(job, "status") == status;
        // The operator's own later status of the job replaces this one by right.
        const int changed = ++m_statusPresses[id.toLower()];
        outcome.colleagueSince = [this, colleague = m_colleagueChanges, id, changed] {
            return m_colleagueChanges != colleague || m_statusPresses[id.toLower()] != changed;
        };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::jobStatus];
        QCoro::Task<bool> changing = m_store.updateJobStatus(QUuid::fromString(id), status, m_event.id);
        const bool saved = co_await std::move(changing);
        land(std::move(outcome), OutcomesWrite::jobStatus, before, saved, press);
    }

    QCoro::Task<void> review(WalkRandom &r)
    {
        const QList<ReviewQueueItem> items = m_store.reviewItems();
        const ReviewQueueItem item = items.at(r.below(int(items.size())));
        const bool approve = r.chance(50);
        const QString note = walk_values::text(r, 0, true);
        const QString id = lowerUuidText(item.id);
        const QString status = approve ? QStringLiteral("approved") : QStringLiteral("rejected");
        const QJsonObject *was = m_outcomes.reviewItemWithId(id);
        const int colleague = m_colleagueChanges;
        Outcome outcome;
        outcome.what = QStringLiteral("review ") + status;
        outcome.held = [this, id, status, note] {
            const QJsonObject *stored = m_outcomes.reviewItemWithId(id);
            return stored && outcomesText(*stored, "review_status") == status
                && (note.isEmpty() || walkHoldsText(stored->value(QStringLiteral("note")), note));
        };
        outcome.heldBefore = was && outcomesText(*was, "review_status") == status
            && (note.isEmpty() || walkHoldsText(was->value(QStringLiteral("note")), note));
        // The operator's own later decision on the item replaces this one by right.
        const int decided = ++m_decisions[id];
        outcome.colleagueSince = [this, colleague, id, decided] {
            return m_colleagueChanges != colleague || m_decisions[id] != decided;
        };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::reviewDecision];
        QCoro::Task<bool> deciding = m_store.reviewItem(item.id, status,
                                                        note.isEmpty() ? std::nullopt : std::optional<QString>(note),
                                                        m_event.id);
        const bool saved = co_await std::move(deciding);
        land(std::move(outcome), OutcomesWrite::reviewDecision, before, saved, press);
    }

    // A file of the type, its bytes unique to the press; now and then bytes
    // the type does not take (refused before anything is sent).
    QByteArray drawFileBytes(WalkRandom &r, const QString &type)
    {
        const QByteArray mark = QByteArray(" walk file ") + QByteArray::number(++m_serial) + '\n';
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + mark;
        const QByteArray pdf = QByteArray("%PDF-1.4\n%") + mark + QByteArray("%%EOF\n");
        if (r.chance(12))
            return QByteArray("plain text,") + mark;
        if (type == QLatin1String("image"))
            return png;
        if (type == QLatin1String("pdf"))
            return pdf;
        return r.chance(50) ? png : pdf;
    }

    QString drawFileName(WalkRandom &r, const QString &type)
    {
        static const QStringList names{QStringLiteral("Crowd at the door"), QStringLiteral("Café & presse"),
                                       QStringLiteral("../../outside/escape"), QStringLiteral("日本語の写真"),
                                       QStringLiteral("  spaced  name  "), QStringLiteral("<b>bold</b>")};
        QString name = names.at(r.below(int(names.size())));
        if (r.chance(15))
            name = QString(130, QChar(u'n'));
        return name + (type == QLatin1String("pdf") ? QStringLiteral(".pdf") : QStringLiteral(".png"));
    }

    QCoro::Task<void> addEvidenceFile(WalkRandom &r)
    {
        static const QStringList types{QStringLiteral("image"), QStringLiteral("pdf"), QStringLiteral("file")};
        FileAdd add;
        add.params.eventId = m_event.id;
        add.params.evidenceType = types.at(r.below(int(types.size())));
        if (!r.chance(20))
            add.params.title = drawTitle(r);
        const QString note = walk_values::text(r, 0, true);
        if (!note.isEmpty())
            add.params.note = note;
        drawGuest(r, add.params.guestId, add.params.legacyGuestId);
        add.file.data = drawFileBytes(r, add.params.evidenceType);
        add.file.name = drawFileName(r, add.params.evidenceType);
        m_files.push_back(std::move(add));
        QCoro::Task<void> pressing = pressFile(m_files.size() - 1);
        co_await std::move(pressing);
    }

    // [ ADD ] again with the same file and fields, in its sheet or one opened
    // anew over the same choice (other files may have been added meanwhile).
    QCoro::Task<void> retryEvidenceFile(WalkRandom &r)
    {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            if (m_files.at(i).retryable)
                open.push_back(i);
        }
        if (open.empty())
            co_return;
        const std::size_t index = r.pick(open);
        // A file whose sheet is still open is pressed again on that sheet: the
        // operator has no other way to it, and its save closes the sheet.
        if (m_sheetPress && m_sheetPress->file == index && m_screen->addSheet()) {
            QCoro::Task<void> pressing = screenPressAdd(false);
            co_await std::move(pressing);
            co_return;
        }
        QCoro::Task<void> pressing = pressFile(index);
        co_await std::move(pressing);
    }

    QCoro::Task<void> pressFile(std::size_t index)
    {
        FileAdd &add = m_files.at(index);
        if (!add.lastUnclear)
            ++add.attempts;
        Outcome outcome;
        outcome.what = QStringLiteral("evidence file add of ") + add.label();
        outcome.held = [this, index] { return fileHeld(m_files.at(index)); };
        outcome.made = [this, index] { return !recordsOf(m_files.at(index)).isEmpty(); };
        outcome.colleagueSince = [this, colleague = m_colleagueChanges, deletes = m_deletes] {
            return m_colleagueChanges != colleague || m_deletes != deletes;
        };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::evidenceAdd];
        QCoro::Task<bool> adding = m_store.addEvidence(add.params, add.file);
        const bool saved = co_await std::move(adding);
        FileAdd &added = m_files.at(index);
        land(std::move(outcome), OutcomesWrite::evidenceAdd, before, saved, press);
        const ShownOutcome::Kind shown = m_landed.back().shown.kind;
        added.retryable = shown != ShownOutcome::Kind::success;
        added.lastUnclear = shown == ShownOutcome::Kind::unclear || shown == ShownOutcome::Kind::nothing;
    }

    // The card's [ RUN CAPTURE NOW ], once or twice before it ends.
    QCoro::Task<void> runCapture(WalkRandom &r, bool twice)
    {
        const QList<CaptureJob> jobs = m_store.captureJobs();
        const CaptureJob job = jobs.at(r.below(int(jobs.size())));
        const QString id = lowerUuidText(job.id);
        // The card is off while its run is out: a press sends nothing.
        if (m_store.isRunningCapture(job.id))
            co_return;
        JobRuns &runs = m_jobRuns[id];
        if (!runs.lastUnclear) {
            ++runs.intents;
            runs.atStart = operatorRuns(id);
            runs.colleagueAtStart = runs.colleague;
        }
        Outcome outcome;
        outcome.what = QStringLiteral("capture run of job ") + id;
        outcome.held = [this, id, start = runs.atStart] { return operatorRuns(id) > start; };
        // A run the check saw started may be the colleague's: either way the job ran.
        outcome.colleagueSince = [this, id, colleague = runs.colleagueAtStart] { return m_jobRuns[id].colleague != colleague; };
        outcome.made = outcome.held;
        QCoro::Task<bool> running = m_store.triggerCapture(job.id, m_event.id);
        if (twice) {
            QCoro::Task<bool> again = m_store.triggerCapture(job.id, m_event.id);
            co_await std::move(again);
        }
        const bool ran = co_await std::move(running);
        outcome.shown = ran ? ShownOutcome::success() : shownFromOutcome(m_store.captureRunOutcome(job.id));
        if (!ran && outcome.shown.kind == ShownOutcome::Kind::success)
            outcome.shown = {};
        JobRuns &ended = m_jobRuns[id];
        ended.lastUnclear = outcome.shown.kind == ShownOutcome::Kind::unclear || outcome.shown.kind == ShownOutcome::Kind::nothing;
        m_landed.push_back(std::move(outcome));
    }

    // --- the record's screen ---

    // The screen's buttons of that name, shown now.
    QList<QPointer<QAbstractButton>> screenButtons(const QString &name) const
    {
        QList<QPointer<QAbstractButton>> out;
        OutcomeRecordView *record = m_screen->record();
        if (!record)
            return out;
        for (QAbstractButton *button : record->findChildren<QAbstractButton *>(name)) {
            if (button->isVisible() && button->isEnabled())
                out.append(button);
        }
        return out;
    }

    // A file the open panel gives: its bytes written to the walk's folder.
    QString fileOnDisk(const QByteArray &bytes, const QString &name)
    {
        QString safe = name;
        safe.replace(u'/', u'_');
        const QString path = m_fileFolder.filePath(QStringLiteral("%1-%2").arg(++m_serial).arg(safe));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    // [ ADD EVIDENCE ], the sheet typed into key by key (a file taken as the
    // open panel gives it), then [ ADD ] once or twice.
    QCoro::Task<void> screenAdd(WalkRandom &r)
    {
        OutcomesWalkScreen::AddTyping typing;
        typing.type = evidenceTypes().at(r.below(int(evidenceTypes().size())));
        typing.title = r.chance(15) ? QString() : drawTitle(r);
        typing.note = walk_values::text(r, 0, true);
        if (typing.type == QLatin1String("note") && typing.note.trimmed().isEmpty())
            typing.note = QStringLiteral("A note #%1").arg(++m_serial);
        typing.url = QStringLiteral("https://example.com/walk/%1").arg(++m_serial);
        SheetPress press;
        press.params.eventId = m_event.id;
        press.params.evidenceType = typing.type;
        if (evidenceTypeTakesFile(typing.type)) {
            FileAdd add;
            add.params = press.params;
            add.file.data = drawFileBytes(r, typing.type);
            add.file.name = drawFileName(r, typing.type);
            typing.filePath = fileOnDisk(add.file.data, add.file.name);
            // The panel's name is the file's own on disk.
            add.file.name = QFileInfo(typing.filePath).fileName();
            m_files.push_back(std::move(add));
            press.file = m_files.size() - 1;
        }
        OutcomesAddEvidenceSheet *sheet = m_screen->fillAddSheet(typing);
        if (!sheet)
            co_return;
        // What the sheet will send, read from its fields as typed.
        press.params.title = sheet->titleField()->text().isEmpty() ? std::nullopt : std::optional(sheet->titleField()->text());
        const QString note = sheet->noteField()->toPlainText();
        press.params.note = note.isEmpty() ? std::nullopt : std::optional(note);
        if (typing.type == QLatin1String("link"))
            press.params.sourceUrl = sheet->urlField()->text();
        if (press.file) {
            FileAdd &add = m_files.at(*press.file);
            add.params = press.params;
            // A file the sheet refused is never sent: nothing to press.
            if (!sheet->holdsFile())
                add.retryable = false;
        } else if (press.params.title) {
            m_added.append(*press.params.title);
        }
        m_sheetPress = press;
        QCoro::Task<void> pressing = screenPressAdd(r.chance(30));
        co_await std::move(pressing);
    }

    // [ ADD ] on the open sheet (twice: a double click); the press ends as
    // the sheet closes or stops saving.
    QCoro::Task<void> screenPressAdd(bool twice)
    {
        QPointer<OutcomesAddEvidenceSheet> sheet = m_screen->shownAddSheet();
        if (!sheet || !m_sheetPress || !sheet->saveButton()->isEnabled())
            co_return;
        const SheetPress press = *m_sheetPress;
        Outcome outcome;
        if (press.file) {
            FileAdd &add = m_files.at(*press.file);
            if (!add.lastUnclear)
                ++add.attempts;
            const std::size_t index = *press.file;
            outcome.what = QStringLiteral("the sheet's file add of ") + add.label();
            outcome.held = [this, index] { return fileHeld(m_files.at(index)); };
            outcome.made = [this, index] { return !recordsOf(m_files.at(index)).isEmpty(); };
        } else {
            const CreateEvidenceParams params = press.params;
            outcome.what = QStringLiteral("the sheet's ") + params.evidenceType + QStringLiteral(" add");
            outcome.held = [this, params] {
                for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
                    if (!isColleagues(row) && outcomesText(row, "evidence_type") == params.evidenceType
                        && walkHoldsText(row.value(QStringLiteral("title")), params.title.value_or(QString()))
                        && walkHoldsText(row.value(QStringLiteral("note")), params.note.value_or(QString()))
                        && walkHoldsText(row.value(QStringLiteral("source_url")), params.sourceUrl.value_or(QString())))
                        return true;
                }
                return false;
            };
            if (params.title)
                outcome.made = [this, title = *params.title] { return evidenceTitled(title) > 0; };
            else
                outcome.made = [] { return false; };
        }
        outcome.colleagueSince = [this, colleague = m_colleagueChanges, deletes = m_deletes] {
            return m_colleagueChanges != colleague || m_deletes != deletes;
        };
        const QString typedTitle = sheet->titleField()->text();
        const QString typedNote = sheet->noteField()->toPlainText();
        const qsizetype before = sentNow();
        const int count = ++m_presses[OutcomesWrite::evidenceAdd];
        const int screenCount = ++m_screenPressCount;
        sheet->saveButton()->click();
        if (twice)
            sheet->saveButton()->click();
        while (sheet && sheet->refusesClose()) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
        const std::optional<WriteOutcome> slot = m_store.writeOutcome(OutcomesWrite::evidenceAdd);
        const bool latest = count == m_presses[OutcomesWrite::evidenceAdd] && screenCount == m_screenPressCount;
        // Closed: gone, or no longer the record's sheet.
        if (!sheet || m_screen->addSheet() != sheet.data()) {
            // Closed: only a save made closes it.
            const bool made = latest && slot && slot->isApplied();
            outcome.shown = made ? ShownOutcome::success() : ShownOutcome{};
            if (!made && latest)
                m_screenFaults.push_back({WalkRule::inputKept, outcome.what
                                                                   + QStringLiteral(" closed its sheet without saving, and what was typed is gone")});
            m_screen->left().sheetOpen = false;
            m_sheetPress.reset();
        } else {
            // Its line, whether the sheet is on screen or held back behind the gate.
            const QString said = sheet->failure()->isVisibleTo(sheet) ? sheet->failure()->text() : QString();
            outcome.shown = said.isEmpty() ? ShownOutcome{} : shownFromErrorText(said);
            if (latest && slot) {
                outcome.shown = shownFromOutcome(slot);
                if (outcome.shown.kind == ShownOutcome::Kind::success)
                    outcome.shown = {};
                else if (said != slot->message())
                    m_screenFaults.push_back({WalkRule::shownIsTrue, outcome.what + QStringLiteral(" ended \"") + slot->message()
                                                                         + QStringLiteral("\", and the sheet says \"") + said
                                                                         + u'"'});
            }
            outcome.typed = [sheet, typedTitle, typedNote] {
                return sheet && sheet->titleField()->text() == typedTitle && sheet->noteField()->toPlainText() == typedNote;
            };
        }
        outcome.sentNothing = sentNow() == before && outcome.shown.kind == ShownOutcome::Kind::success;
        m_screen->noteScroll();
        if (press.file) {
            FileAdd &add = m_files.at(*press.file);
            add.retryable = outcome.shown.kind != ShownOutcome::Kind::success && sheet;
            add.lastUnclear = outcome.shown.kind == ShownOutcome::Kind::unclear || outcome.shown.kind == ShownOutcome::Kind::nothing;
        }
        m_landed.push_back(std::move(outcome));
    }

    // The sheet's close button and Escape: a sheet still sending stays, and
    // says so; one at rest closes with what was typed (the operator's choice).
    QCoro::Task<void> screenCloseSheet(WalkRandom &r)
    {
        QPointer<OutcomesAddEvidenceSheet> sheet = m_screen->shownAddSheet();
        if (!sheet)
            co_return;
        const bool sending = sheet->refusesClose();
        if (r.chance(50)) {
            if (auto *close = sheet->findChild<QAbstractButton *>(QStringLiteral("addEvidenceClose")))
                close->click();
        } else {
            QTest::keyClick(sheet->titleField(), Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        if (sending) {
            if (!m_screen->addSheet())
                m_screenFaults.push_back({WalkRule::inputKept, QStringLiteral("the add sheet closed while its save was out")});
        } else if (!m_screen->addSheet()) {
            m_screen->left().sheetOpen = false;
            m_sheetPress.reset();
        }
        co_return;
    }

    // A card's [ RUN CAPTURE NOW ], the click the operator makes (a second
    // one is a double click).
    QCoro::Task<void> screenRunCapture(WalkRandom &r)
    {
        const QList<QPointer<QAbstractButton>> runs = screenButtons(QStringLiteral("runCapture"));
        if (runs.isEmpty() || m_store.isRunningCapture())
            co_return;
        // The cards follow the store's jobs; the active ones carry the run.
        QList<CaptureJob> active;
        for (const CaptureJob &job : m_store.captureJobs()) {
            if (job.status == QLatin1String("active"))
                active.append(job);
        }
        const int at = r.below(int(runs.size()));
        if (at >= active.size())
            co_return;
        const CaptureJob job = active.at(at);
        const QString id = lowerUuidText(job.id);
        JobRuns &runsOf = m_jobRuns[id];
        // A run the card says was dispatched is over, whatever its press read as it ended.
        if (runsOf.lastUnclear && cardSaysDispatched())
            runsOf.lastUnclear = false;
        if (!runsOf.lastUnclear) {
            ++runsOf.intents;
            runsOf.atStart = operatorRuns(id);
            runsOf.colleagueAtStart = runsOf.colleague;
        }
        Outcome outcome;
        outcome.what = QStringLiteral("the card's capture run of job ") + id;
        outcome.held = [this, id, start = runsOf.atStart] { return operatorRuns(id) > start; };
        outcome.colleagueSince = [this, id, colleague = runsOf.colleagueAtStart] { return m_jobRuns[id].colleague != colleague; };
        outcome.made = outcome.held;
        QPointer<QAbstractButton> button = runs.at(at);
        const int screenCount = ++m_screenPressCount;
        button->click();
        if (r.chance(30) && button)
            button->click();
        while (m_store.isRunningCapture(job.id)) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
        QCoreApplication::processEvents();
        // What the card says: its dispatch panel, or the line above the cards.
        // A step that went on while this run was out may have another page in
        // front as it ends: the record keeps its word for the way back.
        walkLayOut();
        OutcomeRecordView *record = m_screen->record();
        const std::optional<WriteOutcome> &ended = m_store.captureRunOutcome(job.id);
        if (screenCount != m_screenPressCount)
            outcome.shown = {}; // a later press's word is on the card now
        else if (cardSaysDispatched())
            outcome.shown = ShownOutcome::success();
        else if (record && record->jobsMessage()->isVisibleTo(record))
            outcome.shown = ended && !ended->isApplied() ? shownFromOutcome(ended) : shownFromErrorText(record->jobsMessage()->text());
        else
            outcome.shown = ended && !ended->isApplied() ? shownFromOutcome(ended) : ShownOutcome{};
        JobRuns &after = m_jobRuns[id];
        // A later press's word covers this run's (the read-only check presses
        // too): whether the job's next press continues it is what its own run
        // left, as the blocked press reads it.
        if (screenCount != m_screenPressCount)
            after.lastUnclear = ended && ended->isUnsettled();
        else
            after.lastUnclear = outcome.shown.kind == ShownOutcome::Kind::unclear
                || outcome.shown.kind == ShownOutcome::Kind::nothing;
        m_landed.push_back(std::move(outcome));
        m_screen->noteScroll();
    }

    // The card's dispatch panel on the record says the run went (cards made
    // again leave hidden ones until they go), whichever page is in front.
    bool cardSaysDispatched() const
    {
        OutcomeRecordView *record = m_screen->record();
        if (!record)
            return false;
        for (QWidget *panel : record->findChildren<QWidget *>(QStringLiteral("captureDispatchResult"))) {
            if (panel->isVisibleTo(record) && panel->property("dispatched").toBool())
                return true;
        }
        return false;
    }

    // A card's [ ACTIVATE ] or [ COMPLETE ].
    QCoro::Task<void> screenJobStatus(WalkRandom &r)
    {
        const QList<QPointer<QAbstractButton>> buttons = screenButtons(QStringLiteral("captureJobStatus"));
        if (buttons.isEmpty())
            co_return;
        QPointer<QAbstractButton> button = buttons.at(r.below(int(buttons.size())));
        const QString status = button->text().contains(QStringLiteral("ACTIVATE")) ? QStringLiteral("active")
                                                                                   : QStringLiteral("completed");
        // The card's job: the one whose card holds the button.
        QString id;
        OutcomeRecordView *record = m_screen->record();
        const QList<QWidget *> cards = record ? record->jobsSection()->findChildren<QWidget *>(QStringLiteral("captureJobCard"))
                                              : QList<QWidget *>();
        QList<QWidget *> shownCards;
        for (QWidget *card : cards) {
            if (card->isVisible())
                shownCards.append(card);
        }
        for (qsizetype i = 0; i < shownCards.size() && i < m_store.captureJobs().size(); ++i) {
            if (shownCards.at(i)->isAncestorOf(button))
                id = lowerUuidText(m_store.captureJobs().at(i).id);
        }
        if (id.isEmpty())
            co_return;
        const QJsonObject *was = m_outcomes.jobWithId(id);
        Outcome outcome;
        outcome.what = QStringLiteral("the card's job status ") + status;
        outcome.held = [this, id, status] {
            const QJsonObject *stored = m_outcomes.jobWithId(id);
            return stored && outcomesText(*stored, "status") == status;
        };
        outcome.heldBefore = was && outcomesText(*was, "status") == status;
        const int changed = ++m_statusPresses[id];
        outcome.colleagueSince = [this, colleague = m_colleagueChanges, id, changed] {
            return m_colleagueChanges != colleague || m_statusPresses[id] != changed;
        };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::jobStatus];
        ++m_screenPressCount;
        button->click();
        QCoreApplication::processEvents();
        while (m_store.writeBusy(OutcomesWrite::jobStatus)) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
        const std::optional<WriteOutcome> &ended = m_store.writeOutcome(OutcomesWrite::jobStatus);
        land(std::move(outcome), OutcomesWrite::jobStatus, before, ended && ended->isApplied(), press);
        // The card the operator changed is theirs to have moved the page.
        m_screen->noteScroll();
    }

    // To the review queue and back, as the header's sub-area menu goes.
    QCoro::Task<void> screenAwayAndBack(WalkRandom &r)
    {
        m_store.setSubarea(r.chance(50) ? OutcomesSubarea::reviewQueue : OutcomesSubarea::ledger);
        QCoreApplication::processEvents();
        m_store.setSubarea(OutcomesSubarea::eventOutcomes);
        QCoreApplication::processEvents();
        co_return;
    }

    QCoro::Task<void> screenResize(WalkRandom &r)
    {
        static const QList<QSize> sizes{QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)};
        m_screen->window()->resize(sizes.at(r.below(int(sizes.size()))));
        QCoreApplication::processEvents();
        m_screen->noteScroll();
        co_return;
    }

    QCoro::Task<void> screenScroll(WalkRandom &r)
    {
        OutcomeRecordView *record = m_screen->record();
        if (!record)
            co_return;
        QScrollBar *bar = record->verticalScrollBar();
        bar->setValue(bar->minimum() + r.below(bar->maximum() - bar->minimum() + 1));
        m_screen->scrolledTo(bar->value());
        co_return;
    }

    // What the screen shows after a step: what the operator left on it, its
    // word on the store's lists, and the faults its presses met.
    void screenHeld(const WalkView &view, WalkChecks &checks)
    {
        for (const WalkChecks::Failure &f : m_screenFaults)
            checks.fail(f.rule, f.what);
        m_screenFaults.clear();
        if (!m_screen->isOpen())
            return;
        walkLayOut();
        const OutcomesWalkScreen::Left &left = m_screen->left();
        OutcomesModuleView *module = m_screen->module();
        // Steady: the selection stays on the walked event.
        const std::optional<QUuid> &selected = m_store.selectedEventId();
        checks.expect(WalkRule::steady, !left.selected || selected == left.selected,
                      QStringLiteral("the selection moved from the walked event to %1")
                          .arg(selected ? lowerUuidText(*selected) : QStringLiteral("none")));
        const QModelIndex current = module->eventList()->currentIndex();
        checks.expect(WalkRule::steady,
                      !left.selected || !module->eventModel()->rowCount() || !current.isValid()
                          || module->eventModel()->eventAt(current.row()).id == *left.selected,
                      QStringLiteral("the list's current row is no longer the walked event"));
        OutcomeRecordView *record = m_screen->record();
        // Steady: the open sheet and its typing.
        if (left.sheetOpen) {
            OutcomesAddEvidenceSheet *sheet = m_screen->addSheet();
            if (!sheet) {
                // Its own save landing late closes it: that is no loss.
                const std::optional<WriteOutcome> &slot = m_store.writeOutcome(OutcomesWrite::evidenceAdd);
                const bool saved = slot && slot->isApplied();
                checks.expect(WalkRule::steady, saved || view.inFlight,
                              QStringLiteral("the add sheet with \"%1\" typed went").arg(left.title));
                if (saved || !view.inFlight) {
                    m_screen->left().sheetOpen = false;
                    m_sheetPress.reset();
                }
            } else {
                checks.expect(WalkRule::steady, sheet->titleField()->text() == left.title,
                              QStringLiteral("the add sheet's title reads \"%1\", typed \"%2\"")
                                  .arg(sheet->titleField()->text(), left.title));
                checks.expect(WalkRule::steady, sheet->noteField()->toPlainText() == left.note,
                              QStringLiteral("the add sheet's note changed under the operator"));
            }
        }
        if (!record)
            return;
        // Steady: the scroll (as far as the record still reaches).
        QScrollBar *bar = record->verticalScrollBar();
        checks.expect(WalkRule::steady, bar->value() == std::min(left.scroll, bar->maximum()),
                      QStringLiteral("the record scrolled from %1 to %2").arg(left.scroll).arg(bar->value()));
        // Shown is true: the rows and cards are the store's.
        if (!m_store.isLoadingEvidence() && m_store.evidenceEventId() == m_event.id) {
            QStringList shown, held;
            for (QLabel *title : record->evidenceSection()->findChildren<QLabel *>(QStringLiteral("evidenceTitle")))
                if (title->isVisible())
                    shown.append(title->text());
            for (const EvidenceItem &item : m_store.evidenceItems())
                if (item.title && !item.title->isEmpty())
                    held.append(*item.title);
            shown.sort();
            held.sort();
            checks.expect(WalkRule::shownIsTrue, shown == held,
                          QStringLiteral("the evidence rows read %1 where the store holds %2")
                              .arg(shown.join(QStringLiteral(" | ")), held.join(QStringLiteral(" | "))));
        }
    }

    // After the settle the screen shows what the stand-in holds.
    void screenSettled(WalkChecks &checks)
    {
        if (!m_screen->isOpen())
            return;
        waitUntil([this] { return m_screen->record() != nullptr; }, kStandInFinishes);
        QCoreApplication::processEvents();
        OutcomeRecordView *record = m_screen->record();
        checks.expect(WalkRule::settles, record != nullptr, QStringLiteral("no record on screen after the settle"));
        if (!record)
            return;
        QStringList shown, stored;
        for (QLabel *title : record->evidenceSection()->findChildren<QLabel *>(QStringLiteral("evidenceTitle")))
            if (title->isVisible())
                shown.append(title->text());
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
            if (localbackend::procedure_kit::sameId(outcomesText(row, "event_id"), lowerUuidText(m_event.id))
                && !outcomesText(row, "title").isEmpty())
                stored.append(outcomesText(row, "title"));
        }
        shown.sort();
        stored.sort();
        checks.expect(WalkRule::settles, shown == stored,
                      QStringLiteral("the screen's evidence rows read %1 where the stand-in holds %2")
                          .arg(shown.join(QStringLiteral(" | ")), stored.join(QStringLiteral(" | "))));
        int cards = 0;
        for (QWidget *card : record->jobsSection()->findChildren<QWidget *>(QStringLiteral("captureJobCard")))
            cards += card->isVisible();
        int jobs = 0;
        for (const QJsonObject &job : std::as_const(m_outcomes.jobs))
            jobs += localbackend::procedure_kit::sameId(outcomesText(job, "trigger_id"), lowerUuidText(m_event.id));
        checks.expect(WalkRule::settles, cards == jobs,
                      QStringLiteral("the screen shows %1 job cards where the stand-in holds %2 jobs").arg(cards).arg(jobs));
    }

    QCoro::Task<void> reload()
    {
        QCoro::Task<void> evidence = m_store.loadEvidence(m_event.id);
        co_await std::move(evidence);
        QCoro::Task<void> jobs = m_store.loadCaptureJobs(m_event.id);
        co_await std::move(jobs);
        QCoro::Task<void> queue = m_store.loadReviewQueue(m_event.id);
        co_await std::move(queue);
    }

    QCoro::Task<void> colleagueRetitle(WalkRandom &r)
    {
        // Drawn inside a request, it may run once every item is gone.
        if (m_outcomes.evidence.isEmpty())
            co_return;
        QJsonObject &row = m_outcomes.evidence[r.below(int(m_outcomes.evidence.size()))];
        row.insert(QStringLiteral("title"), QStringLiteral("A colleague's title #%1").arg(++m_serial));
        ++m_colleagueChanges;
        co_return;
    }

    // Another operator's evidence for the event; inside the operator's add,
    // like it in all but one field the add sends.
    QCoro::Task<void> colleagueAddEvidence(WalkRandom &r)
    {
        QJsonObject sent;
        const localbackend::HttpRequest *inside = insideOf();
        if (inside && inside->path.endsWith(QLatin1String(OutcomesService::kCreateEvidenceProcedure)))
            sent = QJsonDocument::fromJson(inside->body).object();
        const auto sentOr = [&sent](const char *key, const QJsonValue &otherwise) {
            const QJsonValue value = sent.value(QLatin1String(key));
            return value.isUndefined() ? otherwise : value;
        };
        QJsonObject row{{"id", localbackend::procedure_kit::newId()},
                        {"event_id", lowerUuidText(m_event.id)},
                        {"evidence_type", sentOr("p_evidence_type", QStringLiteral("note"))},
                        {"title", sentOr("p_title", QStringLiteral("A colleague's evidence #%1").arg(++m_serial))},
                        {"note", sentOr("p_note", QJsonValue())},
                        {"source_url", sentOr("p_source_url", QJsonValue())},
                        {"mime_type", sentOr("p_mime_type", QJsonValue())},
                        {"guest_id", sentOr("p_guest_id", QJsonValue())},
                        {"legacy_guest_id", sentOr("p_legacy_guest_id", QJsonValue())},
                        {"created_at", "2026-01-02T00:00:00Z"},
                        {"updated_at", "2026-01-02T00:00:00Z"}};
        const bool members = !m_store.eventGuests().isEmpty();
        if (r.chance(50) && (members || !m_store.eventLegacyGuests().isEmpty())) {
            const QString key = members ? QStringLiteral("guest_id") : QStringLiteral("legacy_guest_id");
            const QString guest = lowerUuidText(members ? m_store.eventGuests().constFirst().outId
                                                        : m_store.eventLegacyGuests().constFirst().id);
            row.insert(key, localbackend::procedure_kit::sameId(row.value(key).toString(), guest) ? QJsonValue() : QJsonValue(guest));
        } else {
            row.insert(QStringLiteral("note"), QStringLiteral("A colleague's note #%1").arg(++m_serial));
        }
        row.insert(kOutcomesColleagueMark, true);
        // Not a change of the operator's records: it excuses nothing they were shown.
        m_outcomes.evidence.append(row);
        co_return;
    }

    QCoro::Task<void> colleagueDeleteEvidence(WalkRandom &r)
    {
        if (m_outcomes.evidence.isEmpty())
            co_return;
        m_outcomes.evidence.removeAt(r.below(int(m_outcomes.evidence.size())));
        ++m_colleagueChanges;
    }

    // Another operator runs an active job (as the capture function does).
    QCoro::Task<void> colleagueRun(WalkRandom &r)
    {
        QList<qsizetype> active;
        for (qsizetype i = 0; i < m_outcomes.jobs.size(); ++i) {
            if (outcomesText(m_outcomes.jobs.at(i), "status") == QLatin1String("active"))
                active.append(i);
        }
        if (active.isEmpty())
            co_return;
        QJsonObject &job = m_outcomes.jobs[active.at(r.below(int(active.size())))];
        m_outcomes.simulateRun(job);
        ++m_jobRuns[outcomesText(job, "id").toLower()].colleague;
        ++m_colleagueChanges;
    }

    // Another operator's job for the event; inside the operator's create,
    // over the same window with other words to look for.
    QCoro::Task<void> colleagueCreateJob(WalkRandom &r)
    {
        QJsonObject sent;
        const localbackend::HttpRequest *inside = insideOf();
        if (inside && inside->path.endsWith(QLatin1String(OutcomesService::kCreateCaptureJobProcedure)))
            sent = QJsonDocument::fromJson(inside->body).object();
        const QString start = sent.value(QStringLiteral("p_capture_start_at")).toString(QStringLiteral("2031-06-15T12:00:00Z"));
        const QString end = sent.value(QStringLiteral("p_capture_end_at")).toString(QStringLiteral("2031-06-22T12:00:00Z"));
        QJsonObject keywords = sent.value(QStringLiteral("p_capture_keywords")).toObject();
        QJsonObject parameters = sent.value(QStringLiteral("p_parameters")).toObject();
        // Like the operator's in all but one thing it sends.
        if (r.chance(50)) {
            keywords.insert(QStringLiteral("hashtags"), QJsonArray{QStringLiteral("colleague%1").arg(++m_serial)});
        } else {
            parameters.insert(QStringLiteral("stories_enabled"), !parameters.value(QStringLiteral("stories_enabled")).toBool());
        }
        for (const char *list : {"hashtags", "mentions", "keywords"}) {
            if (!keywords.value(QLatin1String(list)).isArray())
                keywords.insert(QLatin1String(list), QJsonArray{});
        }
        const bool active = sent.value(QStringLiteral("p_auto_activate")).toBool(r.chance(50));
        m_outcomes.jobs.append(QJsonObject{{"id", localbackend::procedure_kit::newId()},
                                           {"trigger_type", "event"},
                                           {"trigger_id", lowerUuidText(m_event.id)},
                                           {"status", active ? "active" : "draft"},
                                           {"capture_start_at", start},
                                           {"capture_end_at", end},
                                           {"recipient_scope_kind", "event_attendees"},
                                           {"recipient_count", 0},
                                           {"parameters", parameters},
                                           {"capture_keywords", keywords},
                                           {"created_at", "2026-01-02T00:00:00Z"},
                                           {"updated_at", "2026-01-02T00:00:00Z"},
                                           {kOutcomesColleagueMark, true}});
        co_return;
    }

    QCoro::Task<void> colleagueJobStatus(WalkRandom &r)
    {
        static const QStringList statuses{QStringLiteral("active"), QStringLiteral("paused"), QStringLiteral("completed")};
        QJsonObject &job = m_outcomes.jobs[r.below(int(m_outcomes.jobs.size()))];
        job.insert(QStringLiteral("status"), statuses.at(r.below(int(statuses.size()))));
        ++m_colleagueChanges;
        co_return;
    }

    QCoro::Task<void> colleagueReview(WalkRandom &r)
    {
        // Inside the operator's decision: the same decision on the same item
        // with a note of the colleague's own.
        const localbackend::HttpRequest *inside = insideOf();
        if (inside && inside->path.endsWith(QLatin1String(OutcomesService::kReviewItemProcedure))) {
            const QJsonObject sent = QJsonDocument::fromJson(inside->body).object();
            if (QJsonObject *item = m_outcomes.reviewItemWithId(sent.value(QStringLiteral("p_item_id")).toString())) {
                // Once the decision is made (its answer held), the item holds what it sent.
                const QJsonValue note = sent.value(QStringLiteral("p_note"));
                const bool made = item->value(QStringLiteral("review_status")) == sent.value(QStringLiteral("p_action"))
                    && (note.isNull() || note.isUndefined() || walkHoldsText(item->value(QStringLiteral("note")), note.toString()));
                item->insert(QStringLiteral("review_status"), sent.value(QStringLiteral("p_action")));
                item->insert(QStringLiteral("note"), QStringLiteral("A colleague's reason #%1").arg(++m_serial));
                // Before the operator's decision is made it excuses nothing they
                // are shown; after it, their reason replaces the operator's by right.
                if (made)
                    ++m_colleagueChanges;
                co_return;
            }
        }
        QJsonObject &row = m_outcomes.reviewItems[r.below(int(m_outcomes.reviewItems.size()))];
        row.insert(QStringLiteral("review_status"), r.chance(50) ? QStringLiteral("approved") : QStringLiteral("rejected"));
        ++m_colleagueChanges;
        co_return;
    }

    StandIn &m_standIn;
    OutcomesState &m_store;
    localbackend::OutcomesStandIn &m_outcomes;
    localbackend::EventsStandIn &m_events;
    EventRow m_event;
    QStringList m_added;
    std::vector<Outcome> m_landed;
    std::map<OutcomesWrite, int> m_presses;
    std::vector<FileAdd> m_files;
    std::map<QString, JobRuns> m_jobRuns;
    std::map<QString, int> m_decisions;
    std::map<QString, int> m_statusPresses;
    std::map<QString, int> m_edits;
    int m_jobsBefore = 0;
    int m_jobCreates = 0;
    int m_colleagueChanges = 0;
    // The operator's deletes: one may remove what an add still out made.
    int m_deletes = 0;
    int m_serial = 0;
    // The screen, what its add sheet holds to press again, and what its presses met.
    struct SheetPress
    {
        CreateEvidenceParams params;
        std::optional<std::size_t> file;
    };
    std::unique_ptr<OutcomesWalkScreen> m_screen;
    std::optional<SheetPress> m_sheetPress;
    std::vector<WalkChecks::Failure> m_screenFaults;
    int m_screenPressCount = 0;
    QTemporaryDir m_fileFolder;
};

class OutcomesWalkTest : public OutcomesTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.outcomes";
        OutcomesTest::SetUp();
        event = eventWithGuests();
        evidenceRow(event.id, QStringLiteral("Draft title"));
        evidenceRow(event.id, QStringLiteral("Blurry photo"));
        jobRow(event.id);
        reviewRow(event.id);
        reviewRow(event.id);
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), nullptr, session}; }
    OutcomesWalkStore walkStore() { return OutcomesWalkStore(standIn, *store, *outcomes, *events, event); }

    EventRow event;
};

TEST_P(OutcomesWalkTest, HoldsTheSixRules)
{
    OutcomesWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A file whose add
// stayed unclear was given a new path once another file had been added, so
// its retry stored it a second time (and could record it twice).
TEST_F(OutcomesWalkTest, AnUnclearFileKeepsItsPathWhileOtherFilesAreAdded)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 269: op:run-capture; net:LostThenCheckFails@evidence-add; op:review; op:delete-evidence; "
                                "op:report-note; op:add-evidence-file; session:back; op:reload; op:create-job; "
                                "op:add-evidence-file; net:ServerErrorNotApplied@evidence-update; op:create-job; "
                                "op:run-capture; op:delete-evidence; net:AppliedThenReadFails@evidence-delete; "
                                "op:add-evidence-file; op:add-evidence-file; op:job-status; colleague:job-status; "
                                "op:run-capture; net:release; op:retry-evidence-file"));
}

// A run whose answer was lost was judged against the job as its card last
// read it: a colleague's run since then passed for the operator's.
TEST_F(OutcomesWalkTest, ALostRunIsJudgedAgainstTheJobReadJustBeforeIt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 77: op:add-evidence; colleague:run-job; net:release; op:add-evidence; "
                                "op:add-evidence-file; op:report-note; net:LostWhileAnotherChanges@capture-run; "
                                "op:report-note; colleague:add-evidence-alike; net:RefusedWithCode@evidence-delete; "
                                "op:review; net:release; op:review; net:AppliedThenDropped@evidence-update; "
                                "op:edit-evidence; net:AppliedThenDropped@evidence-delete; "
                                "net:LostThenCheckFails@create-job; op:run-capture"));
}

// A lost add was settled by another operator's evidence of the same title
// and note linked to another guest: its check left the guest out.
TEST_F(OutcomesWalkTest, AnotherOperatorsEvidenceForAnotherGuestIsNoReceipt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: inside:add-evidence-alike@evidence-add; net:ServerErrorNotApplied@evidence-add; "
                                "op:add-evidence"));
}

// A lost creation was settled by another operator's job over the same
// window with other words to look for: its check compared the window alone.
TEST_F(OutcomesWalkTest, AnotherOperatorsJobOverTheSameWindowIsNoReceipt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1: inside:create-job-alike@create-job; net:ServerErrorNotApplied@create-job; "
                                "op:create-job"));
}

// The card's run dispatched, but the read-only check had pressed meanwhile
// (the inert cards, another job's run), so the walk took the card's word for
// a later press's and the run for unclear: the job's next run pressed counted
// as its retry.
TEST_F(OutcomesWalkTest, ARunWhoseWordAnotherPressCoversIsJudgedByWhatItLeft)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 214: net:ReadFails@list-jobs; colleague:create-job-alike; session:recovering; "
                                "op:job-status; net:release; session:back; session:ended; op:reload; op:report-note; "
                                "op:screen-scroll; colleague:create-job-alike; net:Late@list-jobs; colleague:delete-evidence; "
                                "net:Late@list-jobs; net:release; inside:add-evidence-alike@capture-run; op:report-note; "
                                "op:screen-add; session:back; colleague:job-status; session:blip; op:screen-scroll; "
                                "op:screen-resize; op:screen-run-capture; inside:run-job@file-upload; op:create-job; "
                                "session:readOnly; session:back; stale:reload@screen-resize; op:run-capture-twice"));
}

// The same without another job's run: only the inert cards pressed.
TEST_F(OutcomesWalkTest, ARunWhoseWordTheInertCardsCoverIsJudgedByWhatItLeft)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 214: net:ReadFails@list-jobs; colleague:create-job-alike; session:recovering; "
                                "op:job-status; net:release; session:back; session:ended; op:reload; op:report-note; "
                                "op:screen-scroll; colleague:create-job-alike; net:Late@list-jobs; colleague:delete-evidence; "
                                "net:Late@list-jobs; net:release; inside:add-evidence-alike@capture-run; op:report-note; "
                                "op:screen-add; session:blip; op:screen-scroll; op:screen-resize; op:screen-run-capture; "
                                "session:readOnly; session:back; stale:reload@screen-resize; op:run-capture-twice"));
}

// A lost decision was settled by another operator's same decision with a
// note of their own: its check compared the status alone.
TEST_F(OutcomesWalkTest, AnotherOperatorsDecisionWithAnotherNoteIsNoReceipt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1: inside:review-item@review; net:ServerErrorNotApplied@review; op:review"));
}

// Another operator's reason written over the operator's once their decision
// was made, its answer held: the walk took their reason for the decision's
// loss (the walk's fault: a colleague's change after the receipt is theirs).
TEST_F(OutcomesWalkTest, AColleaguesReasonAfterTheDecisionIsMadeIsTheirs)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1145: net:release; held:review-item@review; op:report-note; stale:reload@screen-add; "
                                "inside:delete-evidence@capture-run; op:screen-scroll; op:create-job; op:review"));
}

// A status pressed again while the first press of it still read the jobs
// after its change shared that press's success, though a colleague had
// moved the job since.
TEST_F(OutcomesWalkTest, AStatusPressedAfterTheChangeWasMadeSendsItsOwn)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 2298: op:review; net:release; net:AppliedThenReadFails@evidence-delete; op:run-capture; "
                                "op:job-status; op:run-capture; net:Late@list-jobs; op:job-status; "
                                "colleague:add-evidence-alike; net:LostThenCheckFails@capture-run; colleague:job-status; "
                                "op:report-note; op:job-status; op:job-status; net:Late@list-review; op:report-note; "
                                "session:signInRequired; net:AppliedThenCheckFails@review; op:edit-evidence; "
                                "op:run-capture-twice; net:LostThenCheckFails@evidence-add; net:release"));
}

// A run left unclear, the jobs read again, then the run pressed again: its
// check compared with the list read since, which showed that very run, and
// the job ran twice.
TEST_F(OutcomesWalkTest, ARetriedRunIsCheckedAgainstTheJobBeforeItsFirstAttempt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1: net:AppliedThenCheckFails@capture-run; op:run-capture; session:back; op:reload; "
                                "op:run-capture"));
}

// An add whose answer was lost and whose check could not read, pressed again
// after a reload had listed the record it made: the retry's check took the
// record for one there before the add and made the evidence a second time.
TEST_F(OutcomesWalkTest, ARetriedAddIsCheckedAgainstTheEvidenceBeforeItsFirstAttempt)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 119: colleague:run-job; net:AppliedThenCheckFails@evidence-add; op:edit-evidence; "
                                "op:review; op:screen-add; session:back; stale:reload@screen-job-status; "
                                "op:screen-add-again"));
}

// The screen's faults the walk found. A recovery (its refused presses made
// the job cards again) pulled the record's scroll up: the new cards were
// shown only after the layout had shrunk the page without them.
TEST_F(OutcomesWalkTest, ARecoveryKeepsTheRecordsScroll)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 18: op:review; op:screen-scroll; net:release; session:recovering"));
}

// A reload of an event without evidence put the busy bar in the empty
// panel's place while it read: the page shrank under a scroll near its end.
TEST_F(OutcomesWalkTest, AReloadOfNoEvidenceKeepsTheRecordsScroll)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: op:delete-evidence; op:delete-evidence; op:screen-scroll; op:reload"));
}

// Completing a job while scrolled near the page's end: the reload's card
// without its buttons shortened the page and the bar clamped, then a line
// above the cards made it long again and the scroll stayed clamped.
TEST_F(OutcomesWalkTest, AShorterPageForAWhileGivesTheRecordsScrollBack)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 124: op:delete-evidence; session:paused; op:reload; op:report-note; op:add-evidence; "
                                "net:GateRecovering@create-job; net:release; net:AppliedThenCheckFails@file-remove; session:back; "
                                "op:reload; op:reload; net:release; session:recovering; op:screen-away-and-back; op:reload; "
                                "op:delete-evidence; op:screen-add; op:screen-away-and-back; colleague:job-status; "
                                "colleague:delete-evidence; stale:reload@edit-evidence; op:report-note; op:review; op:screen-add; "
                                "colleague:review-item; op:screen-scroll; op:run-capture-twice; op:edit-evidence; op:reload; "
                                "net:release; net:release; session:back; op:screen-run-capture; op:run-capture-twice; net:release; "
                                "op:screen-job-status; session:signInRequired"));
}

// A card's run made as the gate went to recovering ended while the next step
// had the review queue in front: its dispatched panel, behind that page, was
// read as nothing shown, and the next press (refused) was charged with the run.
TEST_F(OutcomesWalkTest, ARunEndingBehindAnotherPageIsReadOffItsCard)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1012: session:paused; stale:reload@add-evidence; op:run-capture-twice; "
                                "op:add-evidence-file; net:AppliedThen504@evidence-delete; op:create-job; "
                                "op:delete-evidence; net:SaysNo@evidence-add; net:ServerErrorNotApplied@evidence-add; "
                                "op:screen-resize; op:screen-away-and-back; op:review; op:delete-evidence; "
                                "op:job-status; op:delete-evidence; session:paused; op:add-evidence-file; op:job-status; "
                                "net:RefusedWithCode@report-note; op:edit-evidence; op:run-capture; "
                                "op:add-evidence-file; op:edit-evidence; net:AppliedThen504@evidence-add; "
                                "stale:reload@edit-evidence; net:GateRecovering@file-remove; session:back; "
                                "op:run-capture; op:add-evidence-file; op:create-job; op:screen-away-and-back; "
                                "op:add-evidence-file; colleague:add-evidence-alike; "
                                "net:ServerErrorNotApplied@file-remove; op:run-capture; "
                                "net:ServerErrorNotApplied@evidence-add; op:screen-scroll; op:delete-evidence; "
                                "op:delete-evidence; op:screen-add; op:create-job; net:GateRecovering@capture-run; "
                                "op:screen-run-capture; op:screen-away-and-back; op:create-job; op:run-capture"));
}

// A file refused from its sheet, retried and saved while that sheet stayed
// open, then pressed on the sheet again: the walk retried it outside the
// sheet the operator retries it from, and the press after the save made a
// second record of the one add.
TEST_F(OutcomesWalkTest, AFileWhoseSheetIsOpenIsRetriedFromItsSheet)
{
    OutcomesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 2102: op:screen-resize; inside:add-evidence-alike@evidence-update; op:screen-add; "
                                "net:RefusedWithCode@file-upload; op:run-capture; op:screen-resize; op:screen-add; "
                                "stale:reload@retry-evidence-file; op:screen-add-again"));
}

} // namespace
} // namespace orvo::test
