// The Outcomes walk's operator writes through the store: the report note,
// evidence added (a note or a file), edited and deleted, capture jobs made,
// their status moved and their runs, and review decisions.
#include "OutcomesWalkStore.h"

#include "outcomes/views/OutcomesEditEvidenceSheet.h"
#include "design/confirm/OrvoRemovalSheet.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace orvo::test {

bool OutcomesWalkStore::pickRowAction(WalkRandom &r, const QString &action)
{
    OutcomeRecordView *record = m_screen->record();
    if (!record)
        return false;
    QList<QToolButton *> menus;
    for (QToolButton *button : record->evidenceSection()->findChildren<QToolButton *>(QStringLiteral("evidenceMenu")))
        if (button->isVisible())
            menus.append(button);
    if (menus.isEmpty())
        return false;
    QToolButton *from = menus.at(r.below(int(menus.size())));
    const QMenu *menu = from->findChild<QMenu *>();
    if (!walkPick(menu ? menu->findChild<QAction *>(action) : nullptr, *from))
        return false;
    walkLayOut();
    return true;
}

QCoro::Task<void> OutcomesWalkStore::landWhenSent(Outcome outcome, OutcomesWrite kind, qsizetype answeredBefore, int press)
{
    QCoreApplication::processEvents();
    while (m_store.writeBusy(kind)) {
        QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
        co_await std::move(pause);
    }
    const std::optional<WriteOutcome> &ended = m_store.writeOutcome(kind);
    land(std::move(outcome), kind, answeredBefore, ended && ended->isApplied(), press);
}

QCoro::Task<void> OutcomesWalkStore::reportNote(WalkRandom &r)
{
    // The record's operator summary typed over key by key, then [ SAVE NOTE ].
    OutcomeRecordView *record = m_screen->record();
    if (!record || !record->noteEditor()->isVisible() || !record->noteEditor()->isEnabled()
        || walk_screen_detail::behindASheet(*record->noteEditor()))
        co_return;
    const QString note = walk_values::text(r, 0, true) + QStringLiteral(" #%1").arg(++m_serial);
    walkTypeInto(record->noteEditor(), note);
    const QString typed = record->noteEditor()->toPlainText();
    const QString id = lowerUuidText(m_event.id);
    Outcome outcome;
    outcome.what = QStringLiteral("report note");
    outcome.held = [this, id, typed] {
        const QJsonObject *stored = m_events.event(id);
        return stored && (outcomesText(*stored, "report_note") == typed
                          || outcomesText(*stored, "report_note") == typed.trimmed());
    };
    outcome.typed = [this, typed] {
        const OutcomeRecordView *shown = m_screen->record();
        return m_store.reportNote() == typed || (shown && shown->noteEditor()->toPlainText() == typed);
    };
    const qsizetype before = sentNow();
    if (!walkPress(record->saveNoteButton()))
        co_return;
    const int press = ++m_presses[OutcomesWrite::reportNote];
    ++m_screenPressCount;
    // The operator's own later note replaces this one by right.
    outcome.colleagueSince = [this, press] { return m_presses[OutcomesWrite::reportNote] != press; };
    QCoro::Task<void> sending = landWhenSent(std::move(outcome), OutcomesWrite::reportNote, before, press);
    co_await std::move(sending);
}

QCoro::Task<void> OutcomesWalkStore::addEvidence(WalkRandom &r)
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

QCoro::Task<void> OutcomesWalkStore::editEvidence(WalkRandom &r)
{
    // A row's menu and its Edit, the title typed over in the sheet, [ SAVE ];
    // an edit sheet a save left open is typed into and pressed again.
    OutcomeRecordView *record = m_screen->record();
    if (!record)
        co_return;
    const auto editing = [record] {
        return record->sheet() && record->sheet()->kind == OutcomeRecordView::SheetKind::edit;
    };
    if (!editing()) {
        if (!pickRowAction(r, QStringLiteral("evidenceEdit")))
            co_return;
    }
    QPointer<OutcomesEditEvidenceSheet> sheet = editing() && record->sheetHost()->isShown()
        ? qobject_cast<OutcomesEditEvidenceSheet *>(record->sheetHost()->content()) : nullptr;
    if (!sheet)
        co_return;
    const EvidenceItem item = record->sheet()->item;
    walkTypeInto(sheet->titleField(), drawTitle(r));
    const QString title = sheet->titleField()->text();
    const QString id = lowerUuidText(item.id);
    const int colleague = m_colleagueChanges;
    Outcome outcome;
    outcome.what = QStringLiteral("evidence edit");
    outcome.held = [this, id, title] {
        const QJsonObject *row = evidenceWithId(id);
        return row && outcomesText(*row, "title") == title;
    };
    // A save not made keeps the sheet open with the title as typed.
    outcome.typed = [sheet, title] { return sheet && sheet->titleField()->text() == title; };
    const qsizetype before = sentNow();
    if (!walkPress(sheet->saveButton()))
        co_return;
    // The operator's own later edit or delete of the item replaces this one by right.
    const int edited = ++m_edits[id];
    outcome.colleagueSince = [this, colleague, id, edited, deletes = m_deletes] {
        return m_colleagueChanges != colleague || m_edits[id] != edited || m_deletes != deletes;
    };
    const int press = ++m_presses[OutcomesWrite::evidenceUpdate];
    ++m_screenPressCount;
    QCoro::Task<void> sending = landWhenSent(std::move(outcome), OutcomesWrite::evidenceUpdate, before, press);
    co_await std::move(sending);
}

QCoro::Task<void> OutcomesWalkStore::deleteEvidence(WalkRandom &r)
{
    // A row's menu and its Remove, then the confirmation's remove (its back
    // when the remove is off: the operator can do nothing else there).
    OutcomeRecordView *record = m_screen->record();
    if (!record)
        co_return;
    if (!pickRowAction(r, QStringLiteral("evidenceRemove")))
        co_return;
    auto *sheet = record->sheet() && record->sheet()->kind == OutcomeRecordView::SheetKind::remove
            && record->sheetHost()->isShown()
        ? qobject_cast<OrvoRemovalSheet *>(record->sheetHost()->content()) : nullptr;
    if (!sheet)
        co_return;
    const EvidenceItem item = record->sheet()->item;
    const QString id = lowerUuidText(item.id);
    Outcome outcome;
    outcome.what = QStringLiteral("evidence delete");
    outcome.held = [this, id] { return evidenceWithId(id) == nullptr; };
    outcome.heldBefore = evidenceWithId(id) == nullptr;
    // A colleague's removal meanwhile is not the operator's.
    outcome.colleagueSince = [this, colleague = m_colleagueChanges] { return m_colleagueChanges != colleague; };
    const qsizetype before = sentNow();
    if (!walkPress(sheet->removeButton())) {
        walkPress(sheet->backButton());
        walkLayOut();
        co_return;
    }
    const int press = ++m_presses[OutcomesWrite::evidenceDelete];
    ++m_screenPressCount;
    ++m_deletes;
    QCoro::Task<void> sending = landWhenSent(std::move(outcome), OutcomesWrite::evidenceDelete, before, press);
    co_await std::move(sending);
}

QCoro::Task<void> OutcomesWalkStore::createJob(WalkRandom &r)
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

QCoro::Task<void> OutcomesWalkStore::jobStatus(WalkRandom &r)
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

QCoro::Task<void> OutcomesWalkStore::review(WalkRandom &r)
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

QByteArray OutcomesWalkStore::drawFileBytes(WalkRandom &r, const QString &type)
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

QString OutcomesWalkStore::drawFileName(WalkRandom &r, const QString &type)
{
    static const QStringList names{QStringLiteral("Crowd at the door"), QStringLiteral("Café & presse"),
                                   QStringLiteral("../../outside/escape"), QStringLiteral("日本語の写真"),
                                   QStringLiteral("  spaced  name  "), QStringLiteral("<b>bold</b>")};
    QString name = names.at(r.below(int(names.size())));
    if (r.chance(15))
        name = QString(130, QChar(u'n'));
    return name + (type == QLatin1String("pdf") ? QStringLiteral(".pdf") : QStringLiteral(".png"));
}

QCoro::Task<void> OutcomesWalkStore::addEvidenceFile(WalkRandom &r)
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

QCoro::Task<void> OutcomesWalkStore::retryEvidenceFile(WalkRandom &r)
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

QCoro::Task<void> OutcomesWalkStore::pressFile(std::size_t index)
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

QCoro::Task<void> OutcomesWalkStore::runCapture(WalkRandom &r, bool twice)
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

} // namespace orvo::test
