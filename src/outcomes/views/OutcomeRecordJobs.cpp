// The outcome record's capture jobs: the cards, their runs and status changes.
#include "outcomes/views/OutcomeRecordView.h"

#include "appstate/AppState.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

using namespace outcome_record;

// Brings the job section into line with the store. The part above the early return runs on each
// call and keeps track of reads, runs and status presses; the part below remakes all the cards,
// and only when something they show has changed. m_state must be set.
void OutcomeRecordView::syncJobs()
{
    const OutcomesState &s = *m_state;
    const QUuid eventId = m_summary.event.id;
    // The store's jobs may belong to another event. They then count as an empty list, so that
    // event's cards do not appear here.
    const bool ours = s.captureJobsEventId() == eventId;
    const QList<CaptureJob> jobs = ours ? s.captureJobs() : QList<CaptureJob>();
    // What the cards depend on besides the jobs, folded into one stamp.
    // A reload keeps the cards (or the empty panel) it had on screen; the bar
    // shows only until the first read ends.
    if (ours && s.isLoadingJobs())
        m_jobsReading = true;
    else if (ours && m_jobsReading)
        m_jobsRead = true;
    // The first read is over once a call that saw it loading is followed by one that does not.
    // From then on an empty list keeps its empty panel during a reload instead of flashing the
    // bar.
    const bool busy = s.isLoadingJobs() && jobs.isEmpty() && !m_jobsRead;
    // A second job is never offered; the seed test only with its setting on.
    m_createJob->setVisible(jobs.isEmpty());
    m_seedTest->setVisible(s.seedTestEnabled());
    // Each condition has its own bit, so no two combinations give the same number: a run in
    // progress (2) during a status write (16) gives 18. A further store value read by jobCard
    // needs a place here, or the cards would not be remade when it changes.
    const int state = (busy ? 1 : 0) | (s.isRunningCapture() ? 2 : 0)
        | (s.lastTriggerResult() ? 4 : 0) | (s.handleQualityByEvent().contains(eventId) ? 8 : 0) | (s.writeBusy(OutcomesWrite::jobStatus) ? 16 : 0);
    // A status press is overtaken by a run begun after it and by its job
    // moving on (another status, or gone from a settled list).
    const bool running = s.isRunningCapture();
    // Acts only on the step from not running to running. A press made while a run is already going
    // is kept.
    if (running && !m_sawRunning)
        m_statusPress.reset();
    m_sawRunning = running;
    // Judged only when neither a read nor a status write is out, since a list still on its way
    // could make the job look gone or unmoved.
    if (m_statusPress && ours && !s.isLoadingJobs() && !s.writeBusy(OutcomesWrite::jobStatus)) {
        const auto pressed = std::find_if(jobs.cbegin(), jobs.cend(),
                                          [&](const CaptureJob &job) { return job.id == m_statusPress->jobId; });
        // A press on a "draft" job is forgotten once the list shows that job as "active". If it
        // still says "draft" the press stays, and with it the refusal its card may need to show.
        // The end check comes first because the iterator is not readable there.
        if (pressed == jobs.cend() || pressed->status != m_statusPress->fromStatus)
            m_statusPress.reset();
    }
    const std::optional<WriteOutcome> &status = s.writeOutcome(OutcomesWrite::jobStatus);
    // While a press is out, the word of the one before it is no longer shown.
    const QString statusRefusal = m_statusPress && !s.writeBusy(OutcomesWrite::jobStatus) && status && !status->isApplied()
        ? status->message()
        : QString();
    // A run that did not go through says so above the cards.
    if (s.lastTriggerResultJobId() && !s.lastTriggerResult())
        showOutcome(m_jobsMessage, s.captureRunOutcome(*s.lastTriggerResultJobId()));
    else
        showOutcome(m_jobsMessage, std::nullopt);
    // The refusal is compared by itself because its words can change while the jobs and the stamp
    // do not. Returning here keeps the present buttons, and any keyboard focus on them, in place.
    if (jobs == m_shownJobs && state == m_shownJobsState && statusRefusal == m_shownStatusRefusal)
        return;
    m_shownJobs = jobs;
    m_shownJobsState = state;
    // Set before the cards are built, because jobCard reads the refusal from this member and not
    // from a parameter.
    m_shownStatusRefusal = statusRefusal;
    // Emptied before the old cards go, so the list keeps no pointer to a button about to be
    // deleted. jobCard fills it again.
    m_jobButtons.clear();
    while (QLayoutItem *item = m_jobsBody->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Deleted later, so a button whose click leads here is still alive when its handler
            // returns. Hiding it first takes the old card off the screen at once.
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting a widget's item does not delete
        // the widget, so both need their own clean-up.
        delete item;
    }
    QWidget *body = m_jobsBody->parentWidget();
    if (busy) {
        m_jobsBody->addWidget(outcomesBusyBar(body), 0, Qt::AlignHCenter);
    } else if (!jobs.isEmpty()) {
        for (const CaptureJob &job : jobs)
            m_jobsBody->addWidget(jobCard(job, body));
    } else {
        m_jobsBody->addWidget(emptyPanel(QStringLiteral("checkmark.seal"),
                                         QStringLiteral("No capture job yet for this event."),
                                         QStringLiteral("Create a bounded capture job to begin collecting outcome "
                                                        "signals from external platforms."),
                                         body));
    }
    showRowsNow(m_jobsBody);
}

// Builds one card as a snapshot of the job and the store; its texts and buttons are not updated
// afterwards but replaced by the next rebuild. It appends to m_jobButtons and reads
// m_shownStatusRefusal, so syncJobs has to clear the one and set the other first.
QWidget *OutcomeRecordView::jobCard(const CaptureJob &job, QWidget *parent)
{
    const OutcomesState &s = *m_state;
    QVBoxLayout *box = nullptr;
    QWidget *card = column(parent, 8, &box);
    card->setObjectName(QStringLiteral("captureJobCard"));
    box->setContentsMargins(16, 16, 16, 16);
    setThemedPlate(card, {tone(Name::surfaceRaised), tone(Name::border), 8});

    QHBoxLayout *head = row(6);
    head->addWidget(text(QStringLiteral("CAPTURE JOB"), outcomesTracked(monoFont(8, FontWeight::Bold), 1.0),
                         tone(Name::textMuted), card));
    head->addStretch(1);
    // Only the fill is narrowed to success or grey; the badge's text keeps its own tint.
    if (const std::optional<OutcomeBadge> mode = captureModeBadge(job))
        head->addWidget(badge(*mode, 7, tint(mode->tint == OutcomeTint::success ? OutcomeTint::success
                                                                                  : OutcomeTint::grey)
                                             .atOpacity(0.12),
                              card));
    if (const std::optional<OutcomeBadge> run = captureRunStatusBadge(job))
        head->addWidget(badge(*run, 7, tone(Name::mutedSurface).atOpacity(0.5), card));
    const OutcomeBadge status = captureJobStatusBadge(job.status);
    QLabel *statusBadge = badge(status, 8, tint(status.tint).atOpacity(0.1), card);
    statusBadge->setObjectName(QStringLiteral("captureJobStatus"));
    // Replaces the smaller margins that badge() has just set.
    statusBadge->setContentsMargins(6, 2, 6, 2);
    head->addWidget(statusBadge);
    box->addLayout(head);

    QHBoxLayout *figures = row(24);
    for (const OutcomeFigure &figure : captureJobFigures(job))
        figures->addWidget(figureCell(figure, card));
    figures->addStretch(1);
    box->addLayout(figures);

    // The quality is kept by event, not by job, so each card of this event shows the same scope
    // line. With no entry for the event the line is left out.
    if (const auto quality = s.handleQualityByEvent().constFind(m_summary.event.id);
        quality != s.handleQualityByEvent().constEnd()) {
        const CaptureScopeLine scope = captureScopeLine(*quality);
        QHBoxLayout *line = row(4);
        line->addWidget(text(QStringLiteral("SCOPE"), outcomesTracked(monoFont(8, FontWeight::Bold), 0.5),
                             tone(Name::textMuted), card));
        line->addWidget(text(scope.summary, monoFont(9), tone(Name::textSecondary), card));
        if (scope.duplicates)
            line->addWidget(text(*scope.duplicates, monoFont(8), tone(Name::warning), card));
        if (scope.missing)
            line->addWidget(text(*scope.missing, monoFont(8), tint(OutcomeTint::quaternary), card));
        if (scope.warning)
            line->addWidget(text(scope.warning->text, monoFont(8, FontWeight::Bold), tint(scope.warning->tint), card));
        line->addStretch(1);
        box->addLayout(line);
    }

    if (const QList<OutcomeBadge> terms = captureMatchTerms(job.captureKeywords); !terms.isEmpty()) {
        QHBoxLayout *line = row(8);
        for (const OutcomeBadge &term : terms)
            line->addWidget(text(term.text, monoFont(8, term.tint == OutcomeTint::secondary ? FontWeight::Regular
                                                                                            : FontWeight::Bold),
                                 tint(term.tint), card));
        line->addStretch(1);
        box->addLayout(line);
    }

    // No value means no run rows at all. The fixed label width lines up the figures of the
    // labelled rows; a row without a label starts at the left edge.
    if (const std::optional<QList<CaptureRunRow>> rows = captureRunRows(job)) {
        for (const CaptureRunRow &runRow : *rows) {
            QHBoxLayout *line = row(16);
            if (!runRow.label.isEmpty()) {
                QLabel *label = text(runRow.label, outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), tone(Name::textMuted),
                                     card);
                label->setFixedWidth(56);
                line->addWidget(label);
            }
            for (const OutcomeFigure &cell : runRow.cells)
                line->addWidget(figureCell(cell, card));
            line->addStretch(1);
            box->addLayout(line);
        }
    }
    // Kept outside the check above, so failures are listed even when there are no run rows.
    for (const OutcomeFigure &failure : captureRunFailures(job)) {
        QLabel *line = wrapped(failure.label + QStringLiteral("  ") + failure.value, monoFont(9), tone(Name::danger), card);
        line->setContentsMargins(8, 4, 8, 4);
        setThemedPlate(line, {tone(Name::danger).atOpacity(0.08), std::nullopt, 4});
        box->addWidget(line);
    }

    // Only the card of the job that was run shows the result. An unsuccessful result still gets
    // its panel, in the warning colour; a run that left no result at all is reported above the
    // cards by syncJobs.
    if (s.lastTriggerResult() && s.lastTriggerResultJobId() == job.id) {
        const TriggerCaptureResult &result = *s.lastTriggerResult();
        const DynamicColor panelTint = result.success ? tone(Name::accent) : tone(Name::warning);
        QVBoxLayout *panelBox = nullptr;
        QWidget *panel = column(card, 4, &panelBox);
        panel->setObjectName(QStringLiteral("captureDispatchResult"));
        panel->setProperty("dispatched", result.success);
        panelBox->setContentsMargins(8, 4, 8, 4);
        setThemedPlate(panel, {panelTint.atOpacity(0.08), std::nullopt, 4});
        QLabel *summary = wrapped(result.displaySummary(), monoFont(10, FontWeight::Bold), panelTint, panel);
        panelBox->addWidget(summary);
        for (const CaptureDispatchLine &dispatch : captureDispatchLines(result)) {
            QHBoxLayout *line = row(4);
            if (!dispatch.label.isEmpty()) {
                QLabel *label = text(dispatch.label, outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), tone(Name::textMuted),
                                     panel);
                label->setFixedWidth(56);
                line->addWidget(label);
            }
            QLabel *value = wrapped(dispatch.text, monoFont(9), tint(dispatch.tint), panel);
            // The stretch gives the text the width left beside the label, and it wraps within
            // that.
            line->addWidget(value, 1);
            panelBox->addLayout(line);
        }
        box->addWidget(panel);
    }

    QHBoxLayout *actions = row(16);
    // The click handlers run long after this method has returned. A QPointer turns null if the
    // store is destroyed, which is what they test before using it.
    QPointer<OutcomesState> state = m_state;
    const QUuid eventId = m_summary.event.id;
    const QUuid jobId = job.id;
    // The outer lambda may capture by reference because it is called only within this method. The
    // click handler inside copies what it needs, but of nextStatus it copies just the pointer, so
    // pass string literals.
    const auto statusAction = [&](const char *label, const char *nextStatus, bool primary) {
        DeskButtonChrome *button = primary ? static_cast<DeskButtonChrome *>(new OrvoPrimaryButton(QLatin1String(label), card))
                                           : new OrvoSecondaryButton(QLatin1String(label), card);
        button->setFont(monoFont(9, FontWeight::Bold));
        // One status change at a time: a second press while one is out waits for its answer.
        button->setEnabled(!s.writeBusy(OutcomesWrite::jobStatus));
        button->setObjectName(QStringLiteral("captureJobStatus"));
        // Records the state chosen here, so it can still be read after setEnabled is called on the
        // button again.
        button->setProperty("ownEnabled", button->isEnabled());
        m_jobButtons.append(button);
        // Copied because job is a reference into a list that may be gone by the time of the click.
        const QString fromStatus = job.status;
        connect(button, &QAbstractButton::clicked, this, [this, state, jobId, eventId, nextStatus, fromStatus] {
            // Asked again at the click, since the store may have changed after the card was drawn.
            if (!state || state->writeBusy(OutcomesWrite::jobStatus))
                return;
            // Noted before the write starts, so a sync during the write already knows which job
            // was pressed and from which status.
            m_statusPress = StatusPress{jobId, fromStatus};
            // The write goes to the application's own runner when there is one, and so does not
            // end with this view; m_jobWrite is used only without it.
            runDetached(*state, state->updateJobStatus(jobId, QLatin1String(nextStatus), eventId), m_jobWrite);
        });
        actions->addWidget(button);
    };
    // The buttons allow two moves, "draft" to "active" and "active" to "completed". A job in
    // another status gets neither, and only an active one can be run.
    if (job.status == QStringLiteral("draft"))
        statusAction("[ ACTIVATE ]", "active", true);
    if (job.status == QStringLiteral("active")) {
        auto *run = new OrvoPrimaryButton(s.isRunningCapture() ? QStringLiteral("[ RUNNING... ]")
                                                               : QStringLiteral("[ RUN CAPTURE NOW ]"),
                                          card);
        run->setObjectName(QStringLiteral("runCapture"));
        run->setFont(monoFont(9, FontWeight::Bold));
        // The running flag is not tied to a job, so one run disables this button on each active
        // card. Its bit in the stamp has the cards remade when the run starts and ends, which also
        // changes the label back.
        run->setEnabled(!s.isRunningCapture());
        run->setProperty("ownEnabled", run->isEnabled());
        m_jobButtons.append(run);
        connect(run, &QAbstractButton::clicked, this, [this, state, jobId, eventId] {
            if (state && !state->isRunningCapture())
                runDetached(*state, state->triggerCapture(jobId, eventId), m_run);
        });
        actions->addWidget(run);
        statusAction("[ COMPLETE ]", "completed", false);
    }
    // Depends on the count alone, so a completed job with 3 pending still offers "[ REVIEW 3
    // PENDING ]". The press only switches the subarea and writes nothing, so it needs no busy
    // check.
    if (job.pendingCount >= 1) {
        auto *review = new QToolButton(card);
        review->setAutoRaise(true);
        review->setText(QStringLiteral("[ REVIEW ") + QString::number(job.pendingCount) + QStringLiteral(" PENDING ]"));
        review->setFont(monoFont(9, FontWeight::Bold));
        setThemedInk(review, tone(Name::warning));
        connect(review, &QToolButton::clicked, this, [state] {
            if (state)
                state->setSubarea(OutcomesSubarea::reviewQueue);
        });
        actions->addWidget(review);
    }
    actions->addStretch(1);
    box->addLayout(actions);
    // A refusal stands under the card whose button was pressed, not under the others.
    if (m_statusPress && m_statusPress->jobId == job.id && !m_shownStatusRefusal.isEmpty()) {
        QLabel *refusal = failureLine(card);
        refusal->setObjectName(QStringLiteral("captureJobStatusMessage"));
        refusal->setText(m_shownStatusRefusal);
        // failureLine returns its label hidden, so it has to be shown here.
        refusal->show();
        box->addWidget(refusal);
    }
    return card;
}

} // namespace orvo
