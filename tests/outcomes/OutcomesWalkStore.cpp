// The Outcomes walk's moves, the requests its faults hit, the write
// controls the read-only rule presses, and what it checks after each step
// and after the settle.
#include "OutcomesWalkStore.h"

namespace orvo::test {

// Selects the walked event before reading its evidence, jobs and queue, and awaits each read, so
// the first step and the first call of controls() find the store filled. The screen opens last,
// over records already read.
void OutcomesWalkStore::open()
{
    await(m_store.selectEvent(m_event), kStandInFinishes);
    await(m_store.loadEvidence(m_event.id), kStandInFinishes);
    await(m_store.loadCaptureJobs(m_event.id), kStandInFinishes);
    await(m_store.loadReviewQueue(m_event.id), kStandInFinishes);
    // The baseline held() takes off its job count, so jobs that stood before the walk are not
    // charged to the operator's creates. It has to be taken before the first step runs.
    m_jobsBefore = int(m_outcomes.jobs.size());
    // The operator works on the record's screen.
    m_screen->open();
}

// Takes the moves of operatorMoves() and wraps all but three, so that noteScroll() runs once the
// move has ended. The three left bare stay bound by the scroll the operator last chose.
std::vector<WalkAction> OutcomesWalkStore::operatorActions()
{
    std::vector<WalkAction> actions = operatorMoves();
    // A press of the operator's may change what the page holds and so
    // where its scroll can stand; a read of the same records, or a visit to
    // another page and back, may not.
    for (WalkAction &action : actions) {
        // These are matched by the names operatorMoves() gives them. A move renamed there but not
        // here would be wrapped like the rest, and a scroll it shifted by itself would pass as the
        // operator's choice.
        if (action.name == QLatin1String("reload") || action.name == QLatin1String("screen-away-and-back")
            || action.name == QLatin1String("review"))
            continue;
        // The init capture copies the old run before the assignment replaces it, so the wrapper
        // calls the move and not itself. Both captures live in the closure held by action.run, and
        // the coroutine reads them after it resumes, so the action has to outlive its task.
        action.run = [this, run = action.run](WalkRandom &r) -> QCoro::Task<void> {
            QCoro::Task<void> moving = run(r);
            co_await std::move(moving);
            // It comes after the move has ended, when the page has its new length. With 400 chosen
            // and a page that now reaches 300, a bar at 300 keeps 400 as the choice; a bar at 250
            // differs from min(400, 300) and becomes the new choice.
            m_screen->noteScroll();
        };
    }
    return actions;
}

// Each move has a name, its coroutine and, where it needs something on screen or in the store, a
// condition read live through this. The names are keys elsewhere: operatorActions() matches three
// of them, and colleagueActions() names add-evidence and edit-evidence as the moves it steps into.
std::vector<WalkAction> OutcomesWalkStore::operatorMoves()
{
    // The moves that fill a new add sheet ask for a record with no sheet requested, because
    // fillAddSheet() types into a sheet that is already there instead of opening one. A sheet held
    // back behind a closed gate counts as there too, since addSheet() still returns it.
    return {
        // The record's operator summary and its [ SAVE NOTE ].
        {QStringLiteral("report-note"), [this](WalkRandom &r) { return reportNote(r); }, {}},
        // The add sheet's [ ADD ] over a note, and over a type that takes a
        // file, each with a guest picked now and then.
        {QStringLiteral("add-evidence"), [this](WalkRandom &r) { return screenAdd(r, AddKind::note); },
         [this] { return m_screen->record() && !m_screen->addSheet(); }},
        {QStringLiteral("add-evidence-file"), [this](WalkRandom &r) { return screenAdd(r, AddKind::file); },
         [this] { return m_screen->record() && !m_screen->addSheet(); }},
        // [ ADD ] again over a file left unsaved: on its sheet still open, or
        // on one opened anew with the same choices and file.
        {QStringLiteral("retry-evidence-file"), [this](WalkRandom &r) { return retryEvidenceFile(r); },
         [this] { return std::any_of(m_files.cbegin(), m_files.cend(), [](const FileAdd &add) { return add.retryable; }); }},
        // The evidence row's menu: its Edit and the sheet's [ SAVE ], its
        // Remove and the confirmation.
        {QStringLiteral("edit-evidence"), [this](WalkRandom &r) { return editEvidence(r); },
         [this] { return !m_store.evidenceItems().isEmpty(); }},
        {QStringLiteral("delete-evidence"), [this](WalkRandom &r) { return deleteEvidence(r); },
         [this] { return !m_store.evidenceItems().isEmpty(); }},
        // The store's: the record offers [ CREATE CAPTURE JOB ]
        // (createCaptureJobOpen) only while its event has no job, and the
        // walked event has one from the start, so no screen makes these.
        {QStringLiteral("create-job"), [this](WalkRandom &r) { return createJob(r); }, {}},
        // A card's [ ACTIVATE ] or [ COMPLETE ]: the cards offer the next
        // status only, so no screen pauses a job (the colleague's does).
        {QStringLiteral("job-status"), [this](WalkRandom &r) { return screenJobStatus(r); },
         [this] { return !screenButtons(QStringLiteral("captureJobStatus")).isEmpty(); }},
        // A card's [ RUN CAPTURE NOW ], clicked once, or twice as a double click.
        {QStringLiteral("run-capture"), [this](WalkRandom &r) { return screenRunCapture(r, false); },
         [this] { return !screenButtons(QStringLiteral("runCapture")).isEmpty(); }},
        {QStringLiteral("run-capture-twice"), [this](WalkRandom &r) { return screenRunCapture(r, true); },
         [this] { return !screenButtons(QStringLiteral("runCapture")).isEmpty(); }},
        // The review queue's row, its note and reviewApprove, or reviewReject
        // and its sheet's Reject.
        {QStringLiteral("review"), [this](WalkRandom &r) { return review(r); },
         [this] { return m_screen->record() && !m_store.reviewItems().isEmpty(); }},
        {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
        // On the record's screen.
        {QStringLiteral("screen-add"), [this](WalkRandom &r) { return screenAdd(r); },
         [this] { return m_screen->record() && !m_screen->addSheet(); }},
        {QStringLiteral("screen-add-again"), [this](WalkRandom &r) { return screenPressAdd(r.chance(30)); },
         [this] { return m_sheetPress && m_screen->shownAddSheet() && !m_screen->shownAddSheet()->refusesClose(); }},
        {QStringLiteral("screen-close-sheet"), [this](WalkRandom &r) { return screenCloseSheet(r); },
         [this] { return m_screen->shownAddSheet() != nullptr; }},
        {QStringLiteral("screen-run-capture"), [this](WalkRandom &r) { return screenRunCapture(r, r.chance(30)); },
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

std::vector<WalkAction> OutcomesWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("retitle-evidence"), [this](WalkRandom &r) { return colleagueRetitle(r); },
         [this] { return !m_outcomes.evidence.isEmpty(); }},
        {QStringLiteral("review-item"), [this](WalkRandom &r) { return colleagueReview(r); },
         [this] { return !m_outcomes.reviewItems.isEmpty(); }},
        // Inside an add: a row like the operator's in all but one field, in
        // the list the add's check reads.
        {QStringLiteral("add-evidence-alike"), [this](WalkRandom &r) { return colleagueAddEvidence(r, false); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("add-evidence"), QStringLiteral("evidence-add")},
        // Inside an add: the very record it sends, logged by another hand.
        {QStringLiteral("add-evidence-equal"), [this](WalkRandom &r) { return colleagueAddEvidence(r, true); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("add-evidence"), QStringLiteral("evidence-add")},
        {QStringLiteral("delete-evidence"), [this](WalkRandom &r) { return colleagueDeleteEvidence(r); },
         [this] { return !m_outcomes.evidence.isEmpty(); }, false, WalkColleagueRole::deletes, QStringLiteral("edit-evidence"),
         QStringLiteral("evidence-update")},
        {QStringLiteral("run-job"), [this](WalkRandom &r) { return colleagueRun(r); },
         [this] { return !m_outcomes.jobs.isEmpty(); }},
        {QStringLiteral("job-status"), [this](WalkRandom &r) { return colleagueJobStatus(r); },
         [this] { return !m_outcomes.jobs.isEmpty(); }},
        {QStringLiteral("create-job-alike"), [this](WalkRandom &r) { return colleagueCreateJob(r); }, {}},
        // Once: more items than the evidence read answers, so a lost add's
        // check meets a list that may hold more than it shows.
        {QStringLiteral("fill-evidence"), [this](WalkRandom &) { return colleagueFillEvidence(); },
         [this] { return !m_filled; }, false, WalkColleagueRole::fillsPastCap},
    };
}

// Names the requests a fault can hit and how each is recognised. The flag is true for the writes
// and false for the reads, and the HTTP method does not decide it: file-list is a POST and still a
// read.
std::vector<WalkRequest> OutcomesWalkStore::requests()
{
    // The matchers are built from the service's own procedure constants, so a procedure renamed
    // there is still matched here.
    const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
    // An upload is matched by prefix, the folder and a slash, because the rest of its path differs
    // from file to file. A removal is matched exactly, as its DELETE goes to the folder itself.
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

// Builds the list from what the store and the screen hold at the moment of the call. Controls that
// need a job, an evidence item or a queued item are bound to the first one and left out when there
// is none, so a list kept over later steps may name rows that are gone.
std::vector<WalkControl> OutcomesWalkStore::controls()
{
    // The refusal and the control's own condition are both asked when the returned function is
    // called, not when the list is built. It captures sheet and own by value because they are gone
    // once this helper returns.
    const auto on = [this](bool sheet, std::function<bool()> own) {
        return [this, sheet, own] { return !screenRefusal(sheet) && own(); };
    };
    // Gives the refusal's text, or an empty one when nothing is refused. A control that is off
    // only for its own reason, such as a seeding already under way, therefore reads as off with no
    // text here.
    const auto why = [this](bool sheet) {
        return [this, sheet] { return screenRefusal(sheet).value_or(QString()); };
    };
    // For controls with no busy state of their own: they are on exactly when screenRefusal() gives
    // nothing.
    const auto always = [] { return true; };
    const QUuid eventId = m_event.id;
    // The id is copied out of the list, so a press still names the same job after the store has
    // read its jobs again.
    const std::optional<QUuid> job = m_store.captureJobs().isEmpty() ? std::nullopt
                                                                     : std::optional(m_store.captureJobs().first().id);
    // The whole item is copied and not just its id, because a delete also passes the path of its
    // stored file.
    const std::optional<EvidenceItem> item = m_store.evidenceItems().isEmpty()
        ? std::nullopt : std::optional(m_store.evidenceItems().first());
    const std::optional<QUuid> queued = m_store.reviewItems().isEmpty() ? std::nullopt
                                                                        : std::optional(m_store.reviewItems().first().id);
    // The first two entries carry no press: only their state and their reason can be read. The
    // loop further down leaves them empty, and whoever calls a press has to check for that.
    std::vector<WalkControl> out{
        {QStringLiteral("add evidence"), on(false, always), why(false), {}},
        {QStringLiteral("new capture job"), on(false, always), why(false), {}},
        {QStringLiteral("report note save"), on(false, always), why(false),
         [this, eventId]() -> QCoro::Task<void> {
             // This calls the store itself, not a button, so the write is tried even where a
             // widget would take no click. The answer is dropped, and no outcome is landed for
             // held() to judge.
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
             // The serial is the one drawTitle() counts with, so this title cannot equal one drawn
             // for an add, and a row that got through would not be counted as that add's second
             // copy.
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
                           // No outcome in the slot reads as not unclear. The key is the
                           // lower-case id that operatorRuns() looks up, and operator[] adds the
                           // job when it has no entry yet, after which held() counts its runs as
                           // well.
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
    // Runs before the screen's own buttons are appended, so only presses that go straight to the
    // store are wrapped; the buttons count theirs in m_screenPressCount.
    for (WalkControl &control : out) {
        if (control.press) {
            // The old press is copied into the closure before the assignment replaces it;
            // otherwise the wrapper would call itself. The kind is empty for seed test and run
            // capture, which kindOfControl() does not know, and their presses are then not
            // counted.
            control.press = [this, kind = kindOfControl(control.name), press = control.press] {
                return pressWhileBlocked(kind, press);
            };
        }
    }
    // What the screen shows: each write control on it, read off the widget.
    for (const QPointer<QAbstractButton> &button : m_screen->writeControls()) {
        // The caption is taken now, while the state and the tooltip are read when asked. The
        // QPointer turns null when the widget is destroyed, as when a card is rebuilt or the
        // window closes, so both functions test it before they touch the button.
        out.push_back({QStringLiteral("the screen's ") + OutcomesWalkScreen::describe(*button),
                       [button] { return button && button->isEnabled(); },
                       [button] { return button ? shownToolTip(*button) : QStringLiteral("(gone)"); },
                       [this, button]() -> QCoro::Task<void> {
                           // A later press: one still out reads no outcome this one leaves
                           // (nor the card's word, which an inert card's refusal covers,
                           // though a control that is off, or under a sheet, takes no click).
                           ++m_screenPressCount;
                           walkPress(button);
                           co_return;
                       }});
    }
    return out;
}

// The counts are totals over the whole walk and are checked again on each call, while a landed
// outcome is judged once, on the first call after it landed. Colleagues' rows are left out of the
// counts but not out of the check on stored files.
void OutcomesWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    screenHeld(view, checks);
    // Once: an evidence title drawn for one add is on the stand-in once;
    // no more jobs than the creates pressed.
    for (const QString &title : std::as_const(m_added)) {
        // None is allowed, since an add may fail. A second row with the title means that one add
        // was written twice.
        const int count = evidenceTitled(title);
        checks.expect(WalkRule::once, count <= 1, QStringLiteral("evidence \"%1\" made %2 times").arg(title).arg(count));
    }
    const int jobsMade = int(std::count_if(m_outcomes.jobs.cbegin(), m_outcomes.jobs.cend(),
                                           [](const QJsonObject &job) { return !isColleagues(job); }))
        - m_jobsBefore;
    // With one job at the start, two creates pressed and three jobs now, 3 - 1 = 2 passes. A
    // fourth job would make it 3 for 2 creates and break the rule. Fewer is fine, as a create may
    // be refused.
    checks.expect(WalkRule::once, jobsMade <= m_jobCreates,
                  QStringLiteral("%1 jobs made for %2 creates").arg(jobsMade).arg(m_jobCreates));
    // Once: a file is stored and recorded once for each attempt the
    // operator began (a retry of an unclear one is the same attempt).
    for (const FileAdd &add : m_files) {
        // Copies are told by their bytes, so one stored again under another name counts as well.
        // The limit is the number of attempts, because an attempt that failed after its upload may
        // leave its file behind.
        const int stored = storedCopiesOf(add);
        checks.expect(WalkRule::once, stored <= add.attempts,
                      QStringLiteral("the file of %1 stored %2 times for %3 attempts").arg(add.label()).arg(stored).arg(add.attempts));
        // The limit stays at one whatever the number of attempts: a stored file may be left with
        // no record, but the operator asked for one piece of evidence only.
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
        // Evidence with no stored file, such as a note, has nothing to lose here.
        if (path.isEmpty())
            continue;
        checks.expect(WalkRule::nothingLost, fileData(path).has_value(),
                      QStringLiteral("evidence \"%1\" names a file the bucket does not hold").arg(outcomesText(row, "title")));
    }
    for (Outcome &outcome : m_landed) {
        if (outcome.checked)
            continue;
        // Set before the skip below, so an outcome that sent nothing is not looked at again
        // either. The loop takes the outcomes by reference for this mark to last.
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

QCoro::Task<void> OutcomesWalkStore::settle()
{
    QCoro::Task<void> reading = reload();
    co_await std::move(reading);
}

void OutcomesWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    screenSettled(checks);
    // The kinds are written out by hand, so a new kind of write is checked here only once it is
    // added to this list.
    for (OutcomesWrite kind : {OutcomesWrite::reportNote, OutcomesWrite::evidenceAdd, OutcomesWrite::evidenceUpdate,
                               OutcomesWrite::evidenceDelete, OutcomesWrite::jobStatus, OutcomesWrite::createJob,
                               OutcomesWrite::reviewDecision}) {
        checks.expect(WalkRule::settles, !m_store.writeBusy(kind), QStringLiteral("a write is busy after the settle"));
    }
    // The evidence list shows what the stand-in holds.
    QSet<QString> listed, stored;
    // Ids are lower-cased on both sides, because the sets compare them as exact text.
    for (const EvidenceItem &item : m_store.evidenceItems())
        listed.insert(lowerUuidText(item.id));
    for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
        if (localbackend::procedure_kit::sameId(outcomesText(row, "event_id"), lowerUuidText(m_event.id)))
            stored.insert(outcomesText(row, "id").toLower());
    }
    // Past the read's cap the list holds as many as one answer gives, each
    // one the stand-in's.
    const bool pastCap = stored.size() > OutcomesService::kAnswerRowCap;
    // At the cap or below it both sets must be equal. Above it, with three rows more than the cap,
    // the list must hold exactly the cap's number, each of them among the stored ones; which rows
    // the answer leaves out does not matter.
    checks.expect(WalkRule::settles,
                  pastCap ? listed.size() == OutcomesService::kAnswerRowCap && stored.contains(listed) : listed == stored,
                  QStringLiteral("the evidence list shows %1 items where the stand-in holds %2").arg(listed.size()).arg(stored.size()));
    // The job cards show each job's status and last run as the stand-in holds them.
    QMap<QString, QString> shownJobs, storedJobs;
    // A job that has no last run is written as its status and a bare slash, so a run missing on
    // one side shows up as a difference.
    for (const CaptureJob &job : m_store.captureJobs())
        shownJobs.insert(lowerUuidText(job.id), job.status + QLatin1Char('/') + job.lastRunAt.value_or(QString()));
    for (const QJsonObject &job : std::as_const(m_outcomes.jobs)) {
        if (localbackend::procedure_kit::sameId(outcomesText(job, "trigger_id"), lowerUuidText(m_event.id)))
            storedJobs.insert(outcomesText(job, "id").toLower(),
                              outcomesText(job, "status") + QLatin1Char('/') + outcomesText(job, "last_run_at"));
    }
    // The maps are compared by id and text, but the message prints the texts alone, in the order
    // of the ids. Two sides that differ only in an id print alike.
    checks.expect(WalkRule::settles, shownJobs == storedJobs,
                  QStringLiteral("the job cards show %1 where the stand-in holds %2")
                      .arg(QStringList(shownJobs.values()).join(u','), QStringList(storedJobs.values()).join(u',')));
    // The queue shows what the runs collected.
    QSet<QString> queued, collected;
    for (const ReviewQueueItem &item : m_store.reviewItems())
        queued.insert(lowerUuidText(item.id));
    for (const QJsonObject &item : std::as_const(m_outcomes.reviewItems)) {
        // Items are not filtered by their status, so one that has been approved or rejected is
        // still expected in the queue the operator sees.
        if (localbackend::procedure_kit::sameId(outcomesText(item, "trigger_id"), lowerUuidText(m_event.id)))
            collected.insert(outcomesText(item, "id").toLower());
    }
    // The sets are compared id by id while the message gives only their sizes, so it can name the
    // same number twice.
    checks.expect(WalkRule::settles, queued == collected,
                  QStringLiteral("the review queue shows %1 items where the stand-in holds %2").arg(queued.size()).arg(collected.size()));
}

// Maps a control's name in controls() to the kind whose presses are counted. The names must match
// letter for letter; one that is not found gives no kind, and its press goes uncounted without any
// sign.
std::optional<OutcomesWrite> OutcomesWalkStore::kindOfControl(const QString &name)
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

// A value means that writes are blocked and is the text that says why; none means they are open.
// The app state is read on each call, so an answer should not be kept over a step. Controls inside
// a sheet follow a rule of their own, picked by the flag.
std::optional<QString> OutcomesWalkStore::screenRefusal(bool sheet) const
{
    const AppState *app = m_store.appState();
    return sheet ? outcomesSheetWriteRefusal(app) : outcomesWriteRefusal(app);
}

// The press is taken by value, so it stays in this coroutine's frame until the awaited task ends.
// Its lambda is a coroutine that reads its captures after it resumes, and they would dangle if the
// closure went first.
QCoro::Task<void> OutcomesWalkStore::pressWhileBlocked(std::optional<OutcomesWrite> kind, std::function<QCoro::Task<void>()> press)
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

// Counts the operator's rows only, by the exact title. A colleague's row with the same title, as
// an equal add can make, does not count against the operator.
int OutcomesWalkStore::evidenceTitled(const QString &title) const
{
    int count = 0;
    for (const QJsonObject &row : std::as_const(m_outcomes.evidence))
        count += !isColleagues(row) && outcomesText(row, "title") == title;
    return count;
}

const QJsonObject *OutcomesWalkStore::evidenceRecordTitled(const QString &title) const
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

localbackend::StorageService &OutcomesWalkStore::storage() const
{
    return *m_standIn.backend().service<localbackend::StorageService>();
}

// None means the bucket has no such file, which is not the same as an empty file. Callers compare
// the result with the bytes they expect, and none never equals any bytes, not even empty ones.
std::optional<QByteArray> OutcomesWalkStore::fileData(const QString &path) const
{
    return storage().objectData(QString::fromLatin1(OutcomesService::kEvidenceBucket), path);
}

// Goes by content and not by name, so each file in the walk needs bytes of its own: two adds with
// the same bytes would count each other's copies.
int OutcomesWalkStore::storedCopiesOf(const FileAdd &add) const
{
    int count = 0;
    const QString bucket = QString::fromLatin1(OutcomesService::kEvidenceBucket);
    for (const QString &name : storage().objectNames(bucket))
        count += storage().objectData(bucket, name) == add.file.data;
    return count;
}

QList<const QJsonObject *> OutcomesWalkStore::recordsOf(const FileAdd &add) const
{
    QList<const QJsonObject *> found;
    for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
        if (isColleagues(row))
            continue;
        const QString path = outcomesText(row, "storage_path");
        const bool byPath = !path.isEmpty() && fileData(path) == add.file.data;
        const bool byTitle = add.params.title && outcomesText(row, "title") == *add.params.title;
        // Either sign is enough, and a row with both is still listed once. The title finds a
        // record whose file is missing, and the bytes find one whose title has changed. The
        // pointers hold only until the evidence list changes.
        if (byPath || byTitle)
            found.append(&row);
    }
    return found;
}

// When no guest was sent, a null, a missing field and an empty text all count as none. Otherwise
// the ids are compared as ids.
bool OutcomesWalkStore::sameGuest(const QJsonValue &stored, const std::optional<QUuid> &sent)
{
    if (!sent)
        return stored.isNull() || stored.isUndefined() || stored.toString().isEmpty();
    return localbackend::procedure_kit::sameId(stored.toString(), lowerUuidText(*sent));
}

bool OutcomesWalkStore::fileHeld(const FileAdd &add) const
{
    const QList<const QJsonObject *> records = recordsOf(add);
    // No record means it was not saved, and two mean that it was saved twice; neither counts as
    // held.
    if (records.size() != 1)
        return false;
    const QJsonObject &row = *records.constFirst();
    // Every field the add sent has to match. The MIME type is worked out from the bytes again, not
    // taken from the request, and the file is compared last because recordsOf() may have found the
    // row by its title alone.
    return outcomesText(row, "evidence_type") == add.params.evidenceType
        && walkHoldsText(row.value(QStringLiteral("title")), add.params.title.value_or(QString()))
        && walkHoldsText(row.value(QStringLiteral("note")), add.params.note.value_or(QString()))
        && outcomesText(row, "source_url").isEmpty()
        && outcomesText(row, "mime_type") == evidenceMimeTypeOf(add.file.data)
        && sameGuest(row.value(QStringLiteral("guest_id")), add.params.guestId)
        && sameGuest(row.value(QStringLiteral("legacy_guest_id")), add.params.legacyGuestId)
        && fileData(outcomesText(row, "storage_path")) == add.file.data;
}

int OutcomesWalkStore::runsOnStandIn(const QString &jobId) const
{
    int candidates = 0;
    for (const QJsonObject &item : std::as_const(m_outcomes.reviewItems))
        candidates += localbackend::procedure_kit::sameId(outcomesText(item, "capture_job_id"), jobId)
            && outcomesText(item, "source_type") == QLatin1String("social_post");
    // Runs are told from the candidates they leave, a fixed number each. If that number were
    // three, six candidates would make two runs, and seven or eight would still make two, as the
    // division drops the rest. Items of another source type are not counted.
    return candidates / localbackend::OutcomesStandIn::kCandidatesPerRun;
}

int OutcomesWalkStore::operatorRuns(const QString &jobId) const
{
    const auto runs = m_jobRuns.find(jobId);
    return runsOnStandIn(jobId) - (runs == m_jobRuns.end() ? 0 : runs->second.colleague);
}

// Gives null when no row has the id, as after a delete. The pointer leads into the live list and
// ends with the next change to it.
const QJsonObject *OutcomesWalkStore::evidenceWithId(const QString &id) const
{
    for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
        if (localbackend::procedure_kit::sameId(outcomesText(row, "id"), id))
            return &row;
    }
    return nullptr;
}

QString OutcomesWalkStore::drawTitle(WalkRandom &r)
{
    return walk_values::name(r, 120).trimmed() + QStringLiteral(" #%1").arg(++m_serial);
}

// Stores what a write ended with for held() to judge later. The caller passes the request count
// and the press number of this kind as they stood for its own press, so that later ones can be
// told apart.
void OutcomesWalkStore::land(Outcome outcome, OutcomesWrite kind, qsizetype answeredBefore, bool saved, int press)
{
    // A saved write is a success without a look at the slot. Otherwise the slot is read only if no
    // later press of the kind has come: with press 3 and the counter at 4, what it holds may be
    // the fourth's, so the outcome is left blank.
    outcome.shown = saved ? ShownOutcome::success()
        : press == m_presses[kind] ? shownFromOutcome(m_store.writeOutcome(kind))
                                   : ShownOutcome{};
    // A write that answered not saved must not be judged by a success standing in the slot, so
    // that is blanked too.
    if (!saved && outcome.shown.kind == ShownOutcome::Kind::success)
        outcome.shown = {};
    outcome.sentNothing = sentNow() == answeredBefore && outcome.shown.kind == ShownOutcome::Kind::success;
    m_landed.push_back(std::move(outcome));
}

} // namespace orvo::test
