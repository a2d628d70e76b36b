// The Outcomes walk's operator writes: the report note, evidence edited and
// deleted and a file's add retried on the record, review decisions on the
// queue, and capture jobs made through the store.
#include "OutcomesWalkStore.h"

#include "outcomes/views/OutcomesEditEvidenceSheet.h"
#include "outcomes/views/OutcomesReviewQueueView.h"
#include "design/confirm/OrvoRemovalSheet.h"

#include <QAction>
#include <QScopeGuard>
#include <QDeadlineTimer>
#include <QListView>
#include <QMenu>
#include <QToolButton>

namespace orvo::test {

bool OutcomesWalkStore::pickRowAction(WalkRandom &r, const QString &action)
{
    // A row in sight clicked, then its menu's item (the menu acts on the
    // row clicked).
    OutcomeRecordView *record = m_screen->record();
    if (!record)
        return false;
    const QList<int> rows = evidenceRowsInSight(*record);
    if (rows.isEmpty())
        return false;
    OutcomesEvidenceList *list = record->evidenceList();
    if (!walkClickRow(*list, rows.at(r.below(int(rows.size())))))
        return false;
    if (!walkPick(list->rowMenu()->findChild<QAction *>(action), *list))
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

QCoro::Task<void> OutcomesWalkStore::review(WalkRandom &r)
{
    // To the review queue by the header's pending button (or its sidebar
    // row: the walk's window has none, so the store's subarea stands in),
    // a candidate's row clicked, a note typed, [ APPROVE ] or [ REJECT ] and
    // the sheet's Reject; back to the record as the sidebar's row would.
    OutcomesModuleView *module = m_screen->module();
    OutcomeRecordView *record = m_screen->record();
    // A sheet over the record takes every click, the sidebar's too.
    if (!module || !record || record->sheetHost()->isShown())
        co_return;
    QAbstractButton *pending = module->findChild<QAbstractButton *>(QStringLiteral("outcomesPendingReview"));
    // While the queue is in front the record is not what the operator reads
    // (the walk may go on while its read or decision is held).
    m_onQueue = true;
    const auto back = qScopeGuard([this] { m_onQueue = false; });
    if (!walkPress(pending))
        m_store.setSubarea(OutcomesSubarea::reviewQueue);
    walkLayOut();
    QPointer<OutcomesReviewQueueView> queue = module->reviewQueue();
    // The queue reads itself as it shows: its rows are that read's, unless
    // its answer is held (then the operator sees it loading, and leaves).
    const QDeadlineTimer deadline(kStandInFinishes);
    while (queue && m_store.isLoadingQueue() && m_standIn.suspendedRequests().isEmpty() && !deadline.hasExpired()) {
        QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
        co_await std::move(pause);
    }
    walkLayOut();
    if (queue) {
        QCoro::Task<void> deciding = pressReview(r, *queue);
        co_await std::move(deciding);
    }
    m_store.setSubarea(OutcomesSubarea::eventOutcomes);
    walkLayOut();
}

QCoro::Task<void> OutcomesWalkStore::pressReview(WalkRandom &r, OutcomesReviewQueueView &queue)
{
    auto *list = queue.findChild<QListView *>();
    const int rows = queue.model()->rowCount();
    if (!list || rows == 0 || !walkClickRow(*list, r.below(rows)))
        co_return;
    walkLayOut();
    if (!queue.selectedItem())
        co_return;
    const ReviewQueueItem item = *queue.selectedItem();
    walkTypeInto(queue.noteEditor(), walk_values::text(r, 0, true));
    const QString typed = queue.noteEditor()->toPlainText();
    // What goes with the decision: a blank note is none.
    const QString note = typed.trimmed().isEmpty() ? QString() : typed;
    const bool approve = r.chance(50);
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
    const qsizetype before = sentNow();
    if (approve) {
        if (!walkPress(queue.approveButton()))
            co_return;
    } else {
        if (!walkPress(queue.rejectButton()))
            co_return;
        walkLayOut();
        QWidget *shown = queue.rejectSheet()->isShown() ? queue.rejectSheet()->content() : nullptr;
        auto *confirm = shown ? shown->findChild<QAbstractButton *>(QStringLiteral("rejectConfirm")) : nullptr;
        if (!walkPress(confirm)) {
            // Off (or held behind the gate): its back is all the operator has.
            if (auto *sheet = qobject_cast<OrvoRemovalSheet *>(shown))
                walkPress(sheet->backButton());
            walkLayOut();
            co_return;
        }
    }
    // The operator's own later decision on the item replaces this one by right.
    const int decided = ++m_decisions[id];
    outcome.colleagueSince = [this, colleague, id, decided] {
        return m_colleagueChanges != colleague || m_decisions[id] != decided;
    };
    const int press = ++m_presses[OutcomesWrite::reviewDecision];
    ++m_screenPressCount;
    QCoro::Task<void> sending = landWhenSent(std::move(outcome), OutcomesWrite::reviewDecision, before, press);
    co_await std::move(sending);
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

QCoro::Task<void> OutcomesWalkStore::retryEvidenceFile(WalkRandom &r, bool retitled)
{
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).retryable && (!retitled || m_files.at(i).lastUnclear))
            open.push_back(i);
    }
    if (open.empty())
        co_return;
    const std::size_t index = r.pick(open);
    // The input changed first: another title over the same file.
    if (retitled)
        m_files.at(index).typing.title = drawTitle(r);
    // A file whose sheet is still open is pressed again on that sheet: the
    // operator has no other way to it, and its save closes the sheet.
    if (m_sheetPress && m_sheetPress->file == index && m_screen->addSheet()) {
        if (retitled) {
            OutcomesAddEvidenceSheet *sheet = m_screen->addSheet();
            walkTypeIntoField(sheet->titleField(), m_files.at(index).typing.title);
            m_sheetPress->params.title = sheet->titleField()->text().isEmpty()
                                             ? std::nullopt
                                             : std::optional(sheet->titleField()->text());
            m_files.at(index).params.title = m_sheetPress->params.title;
            m_screen->noteTyping();
        }
        QCoro::Task<void> pressing = screenPressAdd(false);
        co_await std::move(pressing);
        co_return;
    }
    // Another sheet open is the operator's to finish first.
    if (m_screen->addSheet())
        co_return;
    // Its sheet was closed: [ ADD EVIDENCE ] again, the same choices and file.
    SheetPress press;
    press.params.eventId = m_event.id;
    press.params.evidenceType = m_files.at(index).typing.type;
    press.file = index;
    QCoro::Task<void> adding = screenFillAndPressAdd(m_files.at(index).typing, press, false);
    co_await std::move(adding);
}

} // namespace orvo::test
