/*
 * Shows one event's outcome record as a single scrolling column and carries out the actions
 * pressed in it. The constructor builds the lasting frame of sections once; after that the store's
 * changed signal runs sync, which brings jobs, evidence, report figures and write controls in line
 * with the store. Presses go the other way: they start store coroutines, whose results return
 * through sync or, for the note, through its own status label. A sheet goes through m_sheet and
 * the sheet host: openSheet records what is wanted, the host's factory builds it and closeSheet
 * lets it go. The store is held by a weak pointer, so coroutines test it again after a wait.
 */
#include "outcomes/views/OutcomeRecordView.h"

#include "appstate/AppState.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ShownNow.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesAddEvidenceSheet.h"
#include "outcomes/views/OutcomesChrome.h"
#include "outcomes/views/OutcomesClientReportView.h"
#include "outcomes/views/OutcomesCreateCaptureJobSheet.h"
#include "outcomes/views/OutcomesEditEvidenceSheet.h"
#include "outcomes/views/OutcomesEvidenceList.h"
#include "outcomes/views/OutcomeRecordParts.h"
#include "platform/json/IsoDateTime.h"
#include "workspace/WorkspaceWrites.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

using namespace outcome_record;

// Builds the widgets top to bottom, then the sheet host, and connects to the store last. That
// order matters because sync writes to the labels and buttons made here and may open the report
// sheet at once. No load starts here; showEvent does that. The tenant name is kept only to be
// passed on when the client report is loaded.
OutcomeRecordView::OutcomeRecordView(OutcomesState &state, EventOutcomeSummary summary,
                                     std::optional<QString> tenantName, NoteDraft draft, QWidget *parent)
    : QScrollArea(parent)
    , m_state(&state)
    , m_summary(std::move(summary))
    , m_tenantName(std::move(tenantName))
    , m_draft(std::move(draft))
{
    setObjectName(QStringLiteral("outcomeRecord"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The page follows the viewport's width, so long texts wrap and there is nothing to scroll
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(this);
    setThemedBackground(page, tone(Name::canvas));
    setThemedBackground(viewport(), tone(Name::canvas));
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(36, 32, 36, 32);
    m_column->setSpacing(0);
    setWidget(page);
    keepOperatorsScroll();

    // The header and the three summary panels, made again in place from each summary.
    m_figuresPlace = new QWidget(page);
    auto *figuresLayout = new QVBoxLayout(m_figuresPlace);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->setSpacing(0);
    m_column->addWidget(m_figuresPlace);
    // Assigned before the sections below append their own titles, which keeps m_captions in top to
    // bottom order.
    m_captions = buildFigures();

    QVBoxLayout *box = nullptr;
    bool first = false;
    // Starts a new block of the column: 26 of space, a divider, 26 more, then an empty container
    // with a spacing of 16. It returns the container and points the body argument at its layout.
    // The calls below share one box variable, so a section has to be filled before the next call
    // points box elsewhere.
    const auto section = [&](const QString &title, QVBoxLayout **body) {
        if (!first) {
            m_column->addSpacing(26);
            m_column->addWidget(themedDivider(page));
            m_column->addSpacing(26);
        }
        first = false;
        QWidget *widget = column(page, 16, body);
        if (!title.isEmpty())
            m_captions.append(title);
        m_column->addWidget(widget);
        return widget;
    };

    // Captured outcomes.
    m_jobs = section(QStringLiteral("CAPTURED OUTCOMES"), &box);
    m_jobs->setObjectName(QStringLiteral("capturedOutcomesSection"));
    QHBoxLayout *jobsHeader = row(8);
    jobsHeader->addWidget(caption(QStringLiteral("CAPTURED OUTCOMES"), m_jobs), 0, Qt::AlignBottom);
    jobsHeader->addStretch(1);
    auto *createJob = new OrvoSecondaryButton(QStringLiteral("[ CREATE CAPTURE JOB ]"), m_jobs);
    createJob->setObjectName(QStringLiteral("createCaptureJobOpen"));
    connect(createJob, &QAbstractButton::clicked, this, [this] { openSheet(SheetKind::createJob); });
    m_createJob = createJob;
    jobsHeader->addWidget(createJob, 0, Qt::AlignBottom);
    auto *seed = new QToolButton(m_jobs);
    seed->setAutoRaise(true);
    seed->setText(QStringLiteral("[ SEED TEST ]"));
    seed->setFont(monoFont(9, FontWeight::Bold));
    seed->setObjectName(QStringLiteral("seedTest"));
    // One synthetic candidate into the queue, then the cards' counts again;
    // it runs to its end whatever becomes of the record.
    connect(seed, &QAbstractButton::clicked, this, [this] {
        // A press while a seeding is still running is dropped, so two candidates are not planted
        // by a double click.
        if (!m_state || m_state->isSeedingTest())
            return;
        // The store holds the jobs of one event at a time, which need not be this one. The first
        // job is used only if the list is this event's and has an entry; with an empty list, or
        // another event's, the candidate is planted without a job.
        const QList<CaptureJob> &jobs = m_state->captureJobs();
        const std::optional<QUuid> job =
            m_state->captureJobsEventId() == m_summary.event.id && !jobs.isEmpty() ? std::optional(jobs.constFirst().id)
                                                                                   : std::nullopt;
        // The lambda captures nothing and takes its values as parameters, which are copied into
        // the coroutine frame. Captures would live in the lambda object, and that is gone when
        // this click handler returns, long before the awaited calls need them.
        auto seeding = [](QPointer<OutcomesState> store, QUuid eventId, std::optional<QUuid> jobId) -> QCoro::Task<bool> {
            if (!store)
                co_return false;
            QCoro::Task<bool> planting = store->seedTestCandidate(eventId, jobId);
            const bool seeded = co_await std::move(planting);
            // The store may have been destroyed during the wait, so it is tested again. A failed
            // seeding changes no counts and skips the reload.
            if (seeded && store) {
                QCoro::Task<void> reloading = store->loadCaptureJobs(eventId);
                co_await std::move(reloading);
            }
            co_return seeded;
        };
        runDetached(*m_state, seeding(m_state, m_summary.event.id, job), m_seedRun);
    });
    m_seedTest = seed;
    jobsHeader->addWidget(seed, 0, Qt::AlignBottom);
    box->addLayout(jobsHeader);
    m_jobsMessage = failureLine(m_jobs);
    box->addWidget(m_jobsMessage);
    QWidget *jobsBody = column(m_jobs, 8, &m_jobsBody);
    box->addWidget(jobsBody);

    // Evidence.
    m_evidence = section(QStringLiteral("EVIDENCE"), &box);
    m_evidence->setObjectName(QStringLiteral("evidenceSection"));
    QHBoxLayout *evidenceHeader = row(8);
    evidenceHeader->addWidget(caption(QStringLiteral("EVIDENCE"), m_evidence), 0, Qt::AlignBottom);
    evidenceHeader->addStretch(1);
    m_evidenceCounts = text(QString(), outcomesTracked(monoFont(9), 0.2), tone(Name::textMuted), m_evidence);
    m_evidenceCounts->setObjectName(QStringLiteral("evidenceCounts"));
    evidenceHeader->addWidget(m_evidenceCounts, 0, Qt::AlignBottom);
    auto *add = new OrvoSecondaryButton(QStringLiteral("[ ADD EVIDENCE ]"), m_evidence);
    add->setObjectName(QStringLiteral("addEvidence"));
    connect(add, &QAbstractButton::clicked, this, [this] { openSheet(SheetKind::add); });
    m_addEvidence = add;
    evidenceHeader->addWidget(add, 0, Qt::AlignBottom);
    box->addLayout(evidenceHeader);
    m_evidenceMessage = failureLine(m_evidence);
    box->addWidget(m_evidenceMessage);
    QWidget *evidenceBody = column(m_evidence, 1, &m_evidenceBody);
    buildEvidenceList(evidenceBody);
    box->addWidget(evidenceBody);

    // Operator summary.
    QWidget *operatorSummary = section(QStringLiteral("OPERATOR SUMMARY"), &box);
    QHBoxLayout *noteHeader = row(8);
    noteHeader->addWidget(caption(QStringLiteral("OPERATOR SUMMARY"), operatorSummary));
    noteHeader->addStretch(1);
    m_noteStatus = wrapped(QString(), monoFont(9, FontWeight::Bold), tone(Name::accent), operatorSummary);
    m_noteStatus->setObjectName(QStringLiteral("reportNoteStatus"));
    noteHeader->addWidget(m_noteStatus);
    box->addLayout(noteHeader);
    auto *noteBox = new QWidget(operatorSummary);
    auto *noteLayout = new QVBoxLayout(noteBox);
    noteLayout->setContentsMargins(8, 8, 8, 8);
    setThemedPlate(noteBox, {tone(Name::mutedSurface).atOpacity(0.3), std::nullopt, 6});
    m_note = new QPlainTextEdit(noteBox);
    m_note->setObjectName(QStringLiteral("reportNoteEditor"));
    m_note->setAccessibleName(QStringLiteral("Operator summary"));
    m_note->setFont(interFont(12));
    m_note->setFrameShape(QFrame::NoFrame);
    m_note->setFixedHeight(60);
    // Tab moves on to the next control instead of typing a tab into the note.
    m_note->setTabChangesFocus(true);
    // The draft kept for this event wins over the stored note: a reload keeps what was typed.
    const std::optional<QString> kept = m_draft.read ? m_draft.read() : std::nullopt;
    // A kept draft wins even when it is empty: an operator who cleared a stored note finds it
    // still cleared after a reload. The stored note is used only when no draft exists, and an
    // empty text when there is neither.
    m_note->setPlainText(kept.value_or(m_summary.event.reportNote.value_or(QString())));
    // Connected after the first setPlainText, so filling the editor does not itself write a draft.
    // Otherwise merely showing a stored note would turn it into a draft that hides later versions
    // of it.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (m_draft.write)
            m_draft.write(m_note->toPlainText());
    });
    noteLayout->addWidget(m_note);
    box->addWidget(noteBox);
    QHBoxLayout *noteFooter = row(8);
    // Wrapped, so a narrow record keeps its SAVE NOTE beside it.
    noteFooter->addWidget(wrapped(QStringLiteral("Optional narrative for the client report. Not auto-generated."),
                                  outcomesTracked(monoFont(9), 0.2), tint(OutcomeTint::quaternary), operatorSummary),
                          1);
    auto *save = new OrvoSecondaryButton(QStringLiteral("[ SAVE NOTE ]"), operatorSummary);
    save->setObjectName(QStringLiteral("saveReportNote"));
    connect(save, &QAbstractButton::clicked, this, &OutcomeRecordView::saveNote);
    m_saveNote = save;
    noteFooter->addWidget(save);
    box->addLayout(noteFooter);

    // Client report entry.
    QWidget *report = section(QStringLiteral("CLIENT REPORT"), &box);
    box->addWidget(caption(QStringLiteral("CLIENT REPORT"), report));
    QHBoxLayout *reportRow = row(16);
    QLabel *describe = wrapped(QStringLiteral("Assemble a shareable event outcome report from verified attendance, "
                                              "evidence, and audience context."),
                               interFont(12), tone(Name::textMuted), report);
    reportRow->addWidget(describe, 1);
    auto *generate = new OrvoPrimaryButton(QStringLiteral("[ GENERATE REPORT ]"), report);
    generate->setObjectName(QStringLiteral("generateReport"));
    connect(generate, &QAbstractButton::clicked, this, [this] {
        if (!m_state || m_state->isLoadingReport())
            return;
        // The store gets the note as typed, saved or not, before the report load starts.
        m_state->setReportNote(m_note->toPlainText());
        QPointer<OutcomesState> held = m_state;
        const std::optional<QString> tenant = m_tenantName;
        // Works on copies of the store pointer and the tenant name, so the load does not reach
        // back into this view. The preview is opened by syncReport once the store has the report
        // and asks for it to be shown.
        m_report.start([held, tenant](CancelToken) -> QCoro::Task<void> {
            if (held)
                co_await held->loadClientReport(tenant);
        });
    });
    m_generate = generate;
    reportRow->addWidget(generate);
    box->addLayout(reportRow);
    m_reportFigures = text(QString(), monoFont(13, FontWeight::Bold), tone(Name::textSecondary), report);
    m_reportFigures->setObjectName(QStringLiteral("reportFigures"));
    box->addWidget(m_reportFigures);
    m_column->addStretch(1);

    // The first function builds the body for whatever m_sheet holds at that moment, so m_sheet
    // must be set before the host is asked to show anything. The second runs when the dialog
    // closes and brings m_sheet back in line.
    m_sheetHost = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            if (!m_sheet || !m_state)
                return nullptr;
            if (m_sheet->kind == SheetKind::report && m_state->reportData())
                return new OutcomesClientReportView(*m_state->reportData(), [this] { closeSheet(); }, &dialog, m_images);
            if (m_sheet->kind == SheetKind::createJob)
                return new OutcomesCreateCaptureJobSheet(*m_state, m_summary.event, [this] { closeSheet(); }, &dialog);
            if (m_sheet->kind == SheetKind::add)
                return new OutcomesAddEvidenceSheet(*m_state, m_summary.event.id, [this] { closeSheet(); }, &dialog);
            if (m_sheet->kind == SheetKind::edit)
                return new OutcomesEditEvidenceSheet(*m_state, m_sheet->item, [this] { closeSheet(); }, &dialog);
            auto *sheet = new OrvoRemovalSheet(
                {QStringLiteral("Remove evidence"), QStringLiteral("Permanently remove this evidence?"),
                 QStringLiteral("The uploaded file is deleted from storage, not only from this list. If it was "
                                "captured at the event it cannot be re-taken, and any report already sent keeps "
                                "whatever it was built with."),
                 QStringLiteral("Remove permanently"), true},
                &dialog);
            QLabel *notice = text(QStringLiteral("THIS ACTION CANNOT BE UNDONE"),
                                  outcomesTracked(monoFont(10, FontWeight::Bold), 0.5), tone(Name::danger), sheet);
            notice->setAlignment(Qt::AlignCenter);
            notice->setContentsMargins(16, 16, 16, 16);
            setThemedPlate(notice, {tone(Name::danger).atOpacity(0.08), tone(Name::danger).atOpacity(0.4), 4});
            sheet->setFeedback(notice);
            connect(sheet, &OrvoRemovalSheet::back, this, &OutcomeRecordView::closeSheet);
            connect(sheet, &OrvoRemovalSheet::remove, this, &OutcomeRecordView::removeConfirmed);
            m_confirmRemove = sheet->removeButton();
            m_confirmRemove->setObjectName(QStringLiteral("evidenceRemoveConfirm"));
            // The confirm button has only now come into being, so the last syncWrites did not
            // reach it. This gives it the right state before the operator can press it.
            syncWrites();
            return sheet;
        },
        [this] {
            // Read before the reset, since the kind is gone with m_sheet.
            const bool wasReport = m_sheet && m_sheet->kind == SheetKind::report;
            m_sheet.reset();
            // The preview asked for is over once it closes.
            if (wasReport && m_state)
                m_state->setShowReport(false);
            emit sheetClosed();
        });

    // From here on a change in the store or in the workspace's write state reaches the view
    // without being asked for. The sync that follows shows what the store already holds, for which
    // no signal will come.
    connect(&state, &OutcomesState::changed, this, &OutcomeRecordView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { syncWrites(); });
    sync();
}

OutcomeRecordView::~OutcomeRecordView() = default;

// The cache is read when a report preview is built, so a preview already open keeps the one it was
// made with.
void OutcomeRecordView::setImageCache(TovelImageCache *images)
{
    m_images = images;
}

// Lays the workspace's refusal over the state each control has of its own. A control is usable
// only if its own condition holds and there is no refusal: the seed button, for example, stays off
// during a seeding even in a writable workspace. The generate button is left out because it only
// reads; syncReport sets it.
void OutcomeRecordView::syncWrites()
{
    const std::optional<QString> refusal = outcomesWriteRefusal(m_state ? m_state->appState() : nullptr);
    const auto apply = [&](QAbstractButton *button, bool own) { outcomesApplyWriteRefusal(button, own, refusal); };
    apply(m_addEvidence, true);
    apply(m_createJob, true);
    apply(m_seedTest, m_state && !m_state->isSeedingTest());
    apply(m_saveNote, true);
    // Job cards carry their own condition in the ownEnabled property, so it survives a refusal
    // that comes and goes. The pointers are weak because a rebuilt card takes its buttons with it.
    for (const QPointer<QAbstractButton> &button : m_jobButtons)
        apply(button, button && button->property("ownEnabled").toBool());
    // The rows' menu: its edit and remove change, its open and download read.
    for (QAction *action : {m_evidenceList->editAction(), m_evidenceList->removeAction()}) {
        action->setEnabled(!refusal);
        action->setToolTip(refusal.value_or(QString()));
    }
    // A confirmation left open as the workspace turns read-only cannot remove.
    outcomesApplyWriteRefusal(m_confirmRemove, true, outcomesSheetWriteRefusal(m_state ? m_state->appState() : nullptr));
}

// The page shrinks for a while under a scroll near its end (a reload's
// cards made again, a taller window) and the bar clamps; the scroll the
// operator chose (wheel, keys, the bar, focus brought into view) is put back
// as far as each new height reaches, until the operator scrolls again.
void OutcomeRecordView::keepOperatorsScroll()
{
    QScrollBar *bar = verticalScrollBar();
    m_shownMaximum = bar->maximum();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // A clamp to a new, lower end is the page's doing, not the operator's.
        const bool clamped = bar->maximum() != m_shownMaximum && value == bar->maximum() && value < m_ownScroll;
        if (!m_keepingScroll && !clamped)
            m_ownScroll = value;
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int minimum, int maximum) {
        // Recorded first, so later moves within this range are judged as the operator's.
        m_shownMaximum = maximum;
        // setValue emits valueChanged before it returns. The flag keeps the handler above from
        // taking this move as a choice, which would replace 800 with the clamped 300 and lose the
        // place. When the end grows back to 900, the clamp gives 800 again.
        const QScopedValueRollback keeping(m_keepingScroll, true);
        bar->setValue(std::clamp(m_ownScroll, minimum, maximum));
    });
}

QStringList OutcomeRecordView::sectionCaptions() const
{
    return m_captions;
}

// The first show starts the loads; hiding and showing the record again does not repeat them. A
// record that is never shown reads nothing through here.
void OutcomeRecordView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (m_loadsStarted || !m_state)
        return;
    m_loadsStarted = true;
    loadJobs();
}

// The jobs and their handle quality: read as the record first shows, and
// again with each newer summary of its event.
void OutcomeRecordView::loadJobs()
{
    QPointer<OutcomesState> state = m_state;
    const QUuid eventId = m_summary.event.id;
    // The handle quality is read after the jobs, not beside them. The event id is copied, so both
    // reads are for the same event even if the record changes meanwhile, and the store is tested
    // again because it may go during the first read.
    m_loads.start([state, eventId](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        co_await state->loadCaptureJobs(eventId);
        if (state)
            co_await state->loadHandleQuality(eventId);
    });
}

// Asking for the sheet that is already open, same kind and same item, keeps its dialog. A
// different kind or item first withdraws the request: going from editing an item to removing that
// same item counts as different, and the edit dialog is dropped before the confirmation is asked
// for.
void OutcomeRecordView::openSheet(SheetKind kind, const EvidenceItem &item)
{
    // Another sheet (or the other sheet of the same item) is a new one.
    if (m_sheet && (m_sheet->kind != kind || m_sheet->item.id != item.id))
        m_sheetHost->setRequested(false);
    m_sheet = Sheet{kind, item};
    m_sheetHost->setRequested(true);
}

// m_sheet is emptied before the store is told, and the kind is read before that. The store's wish
// to show the report has to be cleared as well: with no sheet open, the next syncReport would
// otherwise open the preview again.
void OutcomeRecordView::closeSheet()
{
    const bool report = m_sheet && m_sheet->kind == SheetKind::report;
    m_sheet.reset();
    m_sheetHost->setRequested(false);
    if (report && m_state)
        m_state->setShowReport(false);
    emit sheetClosed();
}

void OutcomeRecordView::removeConfirmed()
{
    // The refusal is asked for again at the press itself, so the removal does not rest on the
    // button's last drawn state alone.
    if (!m_sheet || m_sheet->kind != SheetKind::remove || !m_state
        || outcomesSheetWriteRefusal(m_state->appState()))
        return;
    // Copied, because closeSheet empties m_sheet and a reference into it would dangle.
    const EvidenceItem item = m_sheet->item;
    closeSheet();
    // An empty path counts as no stored file, so the store sees one form of "none" instead of two.
    const std::optional<QString> path =
        item.storagePath && !item.storagePath->isEmpty() ? item.storagePath : std::nullopt;
    runDetached(*m_state, m_state->deleteEvidence(item.id, path, m_summary.event.id), m_remove);
}

void OutcomeRecordView::saveNote()
{
    if (!m_state)
        return;
    // saveReportNote is given only the event id, so the text must be in the store before the save
    // starts.
    m_state->setReportNote(m_note->toPlainText());
    // An earlier SAVED or refusal must not be read as the answer to this press.
    m_noteStatus->clear();
    QPointer<OutcomesState> state = m_state;
    QPointer<OutcomeRecordView> self(this);
    const QUuid eventId = m_summary.event.id;
    m_noteSave.start([state, self, eventId](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        const bool saved = co_await state->saveReportNote(eventId);
        // View and store can go independently during the save. Without the view there is no label
        // to write to, and without the store there is no outcome to read.
        if (!self || !state)
            co_return;
        // A note not saved says why and stays in the editor.
        if (!saved) {
            const std::optional<WriteOutcome> &outcome = state->writeOutcome(OutcomesWrite::reportNote);
            setThemedLabelColor(self->m_noteStatus, palette::entry(Name::danger));
            self->m_noteStatus->setText(outcome ? outcome->message() : QString::fromLatin1(WriteOutcome::kNotSavedText));
            co_return;
        }
        setThemedLabelColor(self->m_noteStatus, palette::entry(Name::accent));
        self->m_noteStatus->setText(QStringLiteral("SAVED"));
        // SAVED fades after 1.5 seconds. The text is compared first so that a refusal shown in the
        // meantime is not wiped, and the label is touched only if the view still exists.
        QTimer::singleShot(1500, self, [self] {
            if (self && self->m_noteStatus->text() == QStringLiteral("SAVED"))
                self->m_noteStatus->clear();
        });
    });
}

// Write controls come last: the job cards' buttons are those of the cards as last built, so
// syncJobs has to run before the refusal is applied to them.
void OutcomeRecordView::sync()
{
    if (!m_state)
        return;
    syncJobs();
    syncEvidence();
    syncReport();
    syncWrites();
    // The sections that grew or shrank are placed on this turn, the page's
    // height and bar with them.
    placeNowWithin(*this);
}

void OutcomeRecordView::syncReport()
{
    const OutcomesState &s = *m_state;
    m_generate->setEnabled(!s.isLoadingReport());
    m_generate->setText(s.isLoadingReport() ? QStringLiteral("ASSEMBLING\u2026") : QStringLiteral("[ GENERATE REPORT ]"));
    // The store's evidence may belong to another event. The figures then read 0 instead of
    // borrowing its numbers; with five items of this event, two of them linked, the line reads
    // EVIDENCE 5 and GUEST-LINKED 2, four spaces apart.
    const bool ours = s.evidenceEventId() == m_summary.event.id;
    QStringList figures{QStringLiteral("EVIDENCE ") + QString::number(ours ? s.evidenceItems().size() : 0),
                        QStringLiteral("GUEST-LINKED ") + QString::number(ours ? s.guestLinkedEvidenceCount() : 0)};
    // The audience of the last report counts only when it was this event's.
    if (s.reportData() && s.reportData()->summary.event.id == m_summary.event.id && !s.audienceContext().isEmpty())
        figures.append(QStringLiteral("AUDIENCE CONTEXT ") + QString::number(s.audienceContext().size()));
    m_reportFigures->setText(figures.join(QStringLiteral("    ")));
    const bool assembled = s.showReport() && s.reportData() && s.reportData()->summary.event.id == m_summary.event.id;
    // A report that arrives while another sheet is open does not push it aside. The preview opens
    // on a later sync that finds no sheet, provided the store still asks for it.
    if (assembled && !m_sheet)
        openSheet(SheetKind::report);
}

} // namespace orvo
