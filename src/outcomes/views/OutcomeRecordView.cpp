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

namespace orvo {

namespace {

using palette::Name;

DynamicColor tone(Name name)
{
    return palette::entry(name);
}

DynamicColor tint(OutcomeTint which)
{
    return outcomesTint(which);
}

QLabel *text(const QString &value, const QFont &font, DynamicColor color, QWidget *parent)
{
    QLabel *label = themedLabel(value, font, color, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QLabel *caption(const QString &title, QWidget *parent)
{
    return text(QStringLiteral("// ") + title, outcomesTracked(monoFont(10, FontWeight::Bold), 0.3),
                tone(Name::textSecondary), parent);
}

QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget *column(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    auto *box = new QVBoxLayout(widget);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    *layout = box;
    return widget;
}

QWidget *labelOver(const QString &label, const QFont &labelFont, DynamicColor labelInk, const QString &value,
                   const QFont &valueFont, DynamicColor valueInk, int gap, QWidget *parent)
{
    QVBoxLayout *box = nullptr;
    QWidget *cell = column(parent, gap, &box);
    box->addWidget(text(label, labelFont, labelInk, cell));
    box->addWidget(text(value, valueFont, valueInk, cell));
    return cell;
}

QWidget *tile(const QString &label, qint64 value, DynamicColor valueInk, QWidget *parent)
{
    return labelOver(label, outcomesTracked(monoFont(9), 0.3), tone(Name::textMuted), QString::number(value),
                     interFont(20, FontWeight::Bold), valueInk, 2, parent);
}

QWidget *figureCell(const OutcomeFigure &figure, QWidget *parent)
{
    return labelOver(figure.label, outcomesTracked(monoFont(8), 0.3), tone(Name::textMuted), figure.value,
                     monoFont(11, FontWeight::Bold), tone(Name::textPrimary), 2, parent);
}

QLabel *badge(const OutcomeBadge &badge, qreal size, DynamicColor fill, QWidget *parent)
{
    QLabel *label = text(badge.text, outcomesTracked(monoFont(size, FontWeight::Bold), 0.5), tint(badge.tint), parent);
    label->setContentsMargins(5, 1, 5, 1);
    setThemedPlate(label, {fill, std::nullopt, 3});
    return label;
}

// The record's empty state: a symbol and two texts centred on a muted panel.
QWidget *emptyPanel(const QString &symbol, const QString &line, const QString &hint, QWidget *parent)
{
    QVBoxLayout *box = nullptr;
    QWidget *panel = column(parent, 8, &box);
    box->setContentsMargins(32, 32, 32, 32);
    setThemedPlate(panel, {tone(Name::mutedSurface).atOpacity(0.3), std::nullopt, 8});
    auto *icon = new QLabel(panel);
    setTintedSymbol(icon, symbol, 24, tint(OutcomeTint::quaternary));
    box->addWidget(icon, 0, Qt::AlignHCenter);
    box->addWidget(text(line, interFont(12), tone(Name::textMuted), panel), 0, Qt::AlignHCenter);
    QLabel *small = text(hint, outcomesTracked(monoFont(9), 0.2), tint(OutcomeTint::quaternary), panel);
    small->setWordWrap(true);
    small->setAlignment(Qt::AlignHCenter);
    small->setMaximumWidth(380);
    box->addWidget(small, 0, Qt::AlignHCenter);
    return panel;
}

QLabel *failureLine(QWidget *parent)
{
    QLabel *label = text(QString(), interFont(11), tone(Name::danger), parent);
    label->setWordWrap(true);
    label->hide();
    return label;
}

// A refused or unsettled write's sentence where it happened; nothing for an applied one.
void showOutcome(QLabel *label, const std::optional<WriteOutcome> &outcome)
{
    const bool shown = outcome && !outcome->isApplied();
    label->setVisible(shown);
    label->setText(shown ? outcome->message() : QString());
}

// A store operation that runs to its end whatever becomes of the record.
void runDetached(OutcomesState &state, QCoro::Task<bool> task, TaskSlot &fallback)
{
    auto wrapped = [](QCoro::Task<bool> inner) -> QCoro::Task<void> { co_await std::move(inner); };
    if (AppState *app = state.appState()) {
        app->runDetached(wrapped(std::move(task)));
        return;
    }
    auto shared = std::make_shared<QCoro::Task<bool>>(std::move(task));
    fallback.start([wrapped, shared](CancelToken) { return wrapped(std::move(*shared)); });
}

} // namespace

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
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(this);
    setThemedBackground(page, tone(Name::canvas));
    setThemedBackground(viewport(), tone(Name::canvas));
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(36, 32, 36, 32);
    m_column->setSpacing(0);
    setWidget(page);

    const EventOutcomeSummary &s = m_summary;
    bool first = true;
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

    // Header.
    QVBoxLayout *box = nullptr;
    QWidget *header = section(QString(), &box);
    QHBoxLayout *top = row(4);
    top->addWidget(text(QStringLiteral("// EVENT_OUTCOME_RECORD"), outcomesTracked(monoFont(9), 0.3), tone(Name::textMuted),
                        header));
    top->addStretch(1);
    auto *dot = new QLabel(header);
    dot->setFixedSize(5, 5);
    setThemedPlate(dot, {tone(Name::accent).atOpacity(0.6), std::nullopt, 2.5});
    top->addWidget(dot);
    top->addWidget(text(QStringLiteral("Updated ") + outcomeLoadAgeText(s.loadedAt, QDateTime::currentDateTimeUtc()),
                        outcomesTracked(monoFont(9), 0.2), tint(OutcomeTint::quaternary), header));
    box->addLayout(top);
    QLabel *title = text(s.event.title, outcomesTracked(interFont(22, FontWeight::Black), -0.5), tone(Name::textPrimary), header);
    title->setObjectName(QStringLiteral("outcomeRecordTitle"));
    title->setWordWrap(true);
    box->addWidget(title);
    QHBoxLayout *facts = row(24);
    for (const OutcomeFact &fact : outcomeEventFacts(s.event))
        facts->addWidget(labelOver(fact.label, outcomesTracked(monoFont(8), 0.3), tint(OutcomeTint::quaternary), fact.value,
                                   outcomesTracked(monoFont(11, FontWeight::Bold), 0.2), tone(Name::textSecondary), 1, header));
    facts->addStretch(1);
    box->addLayout(facts);

    const auto tiles = [](QWidget *owner, const QList<QWidget *> &items) {
        QHBoxLayout *layout = row(32);
        for (QWidget *item : items)
            layout->addWidget(item);
        layout->addStretch(1);
        Q_UNUSED(owner);
        return layout;
    };
    const auto rate = [](QWidget *owner, const char *label, qint64 percent, DynamicColor color) {
        QHBoxLayout *layout = row(4);
        layout->addWidget(text(QLatin1String(label), outcomesTracked(monoFont(9), 0.3), tone(Name::textMuted), owner));
        QLabel *value = text(QString::number(percent) + QLatin1Char('%'), monoFont(11, FontWeight::Bold), color, owner);
        value->setObjectName(QString::fromLatin1(label).toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
        layout->addWidget(value);
        layout->addStretch(1);
        return layout;
    };
    const DynamicColor primary = tone(Name::textPrimary);

    QWidget *invitations = section(QStringLiteral("INVITATION SUMMARY"), &box);
    box->addWidget(caption(QStringLiteral("INVITATION SUMMARY"), invitations));
    box->addLayout(tiles(invitations, {tile(QStringLiteral("TOTAL INVITED"), s.totalInvited, primary, invitations),
                                       tile(QStringLiteral("ORVO APP INVITATIONS DELIVERED"), s.orvoInvited, primary,
                                            invitations),
                                       tile(QStringLiteral("LEGACY EMAIL INVITATIONS"), s.legacyEmailInvitesSent,
                                            primary, invitations)}));
    box->addLayout(tiles(invitations,
                         {tile(QStringLiteral("RSVP ACCEPTED"), s.rsvpAccepted, tone(Name::accent), invitations),
                          tile(QStringLiteral("RSVP DECLINED"), s.rsvpDeclined, tone(Name::danger), invitations),
                          tile(QStringLiteral("RSVP PENDING"), s.rsvpPending, tone(Name::warning), invitations)}));
    if (const std::optional<qint64> percent = outcomePercent(s.rsvpAccepted + s.rsvpDeclined, s.totalInvited))
        box->addLayout(rate(invitations, "RESPONSE RATE", *percent, tone(Name::textSecondary)));

    QWidget *attendance = section(QStringLiteral("VERIFIED ATTENDANCE"), &box);
    box->addWidget(caption(QStringLiteral("VERIFIED ATTENDANCE"), attendance));
    QList<QWidget *> attended{tile(QStringLiteral("TOTAL ATTENDED"), s.totalCheckedIn, tone(Name::accent), attendance),
                              tile(QStringLiteral("ORVO MEMBERS"), s.orvoCheckedIn, primary, attendance),
                              tile(QStringLiteral("LEGACY GUESTS"), s.legacyCheckedIn, primary, attendance)};
    if (s.companionCount >= 1)
        attended.append(tile(QStringLiteral("COMPANIONS"), s.companionCount, primary, attendance));
    box->addLayout(tiles(attendance, attended));
    if (const std::optional<qint64> percent = outcomePercent(s.totalCheckedIn, s.totalInvited))
        box->addLayout(rate(attendance, "ATTENDANCE RATE", *percent,
                            outcomeAttendanceStrong(s.totalCheckedIn, s.totalInvited) ? tone(Name::accent)
                                                                                       : tone(Name::textSecondary)));

    QWidget *composition = section(QStringLiteral("GUEST COMPOSITION"), &box);
    box->addWidget(caption(QStringLiteral("GUEST COMPOSITION"), composition));
    QList<QWidget *> guests{tile(QStringLiteral("ORVO MEMBERS"), s.orvoInvited, primary, composition),
                            tile(QStringLiteral("LEGACY CONTACTS"), s.legacyInvited, primary, composition)};
    if (s.vipCount >= 1)
        guests.append(tile(QStringLiteral("VIP"), s.vipCount, tone(Name::warning), composition));
    box->addLayout(tiles(composition, guests));
    if (s.companionCount >= 1)
        box->addWidget(text(outcomeCompanionText(s.companionCount), outcomesTracked(monoFont(10), 0.2), tone(Name::textMuted),
                            composition));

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
    box->addWidget(evidenceBody);

    // Operator summary.
    QWidget *operatorSummary = section(QStringLiteral("OPERATOR SUMMARY"), &box);
    QHBoxLayout *noteHeader = row(8);
    noteHeader->addWidget(caption(QStringLiteral("OPERATOR SUMMARY"), operatorSummary));
    noteHeader->addStretch(1);
    m_noteStatus = text(QString(), monoFont(9, FontWeight::Bold), tone(Name::accent), operatorSummary);
    m_noteStatus->setObjectName(QStringLiteral("reportNoteStatus"));
    m_noteStatus->setWordWrap(true);
    noteHeader->addWidget(m_noteStatus);
    box->addLayout(noteHeader);
    auto *noteBox = new QWidget(operatorSummary);
    auto *noteLayout = new QVBoxLayout(noteBox);
    noteLayout->setContentsMargins(8, 8, 8, 8);
    setThemedPlate(noteBox, {tone(Name::mutedSurface).atOpacity(0.3), std::nullopt, 6});
    m_note = new QPlainTextEdit(noteBox);
    m_note->setObjectName(QStringLiteral("reportNoteEditor"));
    m_note->setFont(interFont(12));
    m_note->setFrameShape(QFrame::NoFrame);
    m_note->setFixedHeight(60);
    m_note->setTabChangesFocus(true);
    // The draft kept for this event wins over the stored note: a reload keeps what was typed.
    const std::optional<QString> kept = m_draft.read ? m_draft.read() : std::nullopt;
    m_note->setPlainText(kept.value_or(s.event.reportNote.value_or(QString())));
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (m_draft.write)
            m_draft.write(m_note->toPlainText());
    });
    noteLayout->addWidget(m_note);
    box->addWidget(noteBox);
    QHBoxLayout *noteFooter = row(8);
    noteFooter->addWidget(text(QStringLiteral("Optional narrative for the client report. Not auto-generated."),
                               outcomesTracked(monoFont(9), 0.2), tint(OutcomeTint::quaternary), operatorSummary));
    noteFooter->addStretch(1);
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
    QLabel *describe = text(QStringLiteral("Assemble a shareable event outcome report from verified attendance, "
                                           "evidence, and audience context."),
                            interFont(12), tone(Name::textMuted), report);
    describe->setWordWrap(true);
    reportRow->addWidget(describe, 1);
    auto *generate = new OrvoPrimaryButton(QStringLiteral("[ GENERATE REPORT ]"), report);
    generate->setObjectName(QStringLiteral("generateReport"));
    connect(generate, &QAbstractButton::clicked, this, [this] {
        if (!m_state || m_state->isLoadingReport())
            return;
        m_state->setReportNote(m_note->toPlainText());
        QPointer<OutcomesState> held = m_state;
        const std::optional<QString> tenant = m_tenantName;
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
            return sheet;
        },
        [this] {
            const bool wasReport = m_sheet && m_sheet->kind == SheetKind::report;
            m_sheet.reset();
            // The preview asked for is over once it closes.
            if (wasReport && m_state)
                m_state->setShowReport(false);
        });

    connect(&state, &OutcomesState::changed, this, &OutcomeRecordView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { syncWrites(); });
    sync();
}

OutcomeRecordView::~OutcomeRecordView() = default;

void OutcomeRecordView::setImageCache(TovelImageCache *images)
{
    m_images = images;
}

void OutcomeRecordView::syncWrites()
{
    const std::optional<QString> refusal = outcomesWriteRefusal(m_state ? m_state->appState() : nullptr);
    const auto apply = [&](QAbstractButton *button, bool own) { outcomesApplyWriteRefusal(button, own, refusal); };
    apply(m_addEvidence, true);
    apply(m_createJob, true);
    apply(m_saveNote, true);
    for (const QPointer<QAbstractButton> &button : m_jobButtons)
        apply(button, button && button->property("ownEnabled").toBool());
    for (const QPointer<QAction> &action : m_rowActions) {
        if (action)
            action->setEnabled(!refusal);
    }
}

QStringList OutcomeRecordView::sectionCaptions() const
{
    return m_captions;
}

void OutcomeRecordView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (m_loadsStarted || !m_state)
        return;
    // The jobs and their handle quality are read once per record.
    m_loadsStarted = true;
    QPointer<OutcomesState> state = m_state;
    const QUuid eventId = m_summary.event.id;
    m_loads.start([state, eventId](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        co_await state->loadCaptureJobs(eventId);
        if (state)
            co_await state->loadHandleQuality(eventId);
    });
}

void OutcomeRecordView::openSheet(SheetKind kind, const EvidenceItem &item)
{
    // Another sheet (or the other sheet of the same item) is a new one.
    if (m_sheet && (m_sheet->kind != kind || m_sheet->item.id != item.id))
        m_sheetHost->setRequested(false);
    m_sheet = Sheet{kind, item};
    m_sheetHost->setRequested(true);
}

void OutcomeRecordView::closeSheet()
{
    const bool report = m_sheet && m_sheet->kind == SheetKind::report;
    m_sheet.reset();
    m_sheetHost->setRequested(false);
    if (report && m_state)
        m_state->setShowReport(false);
}

void OutcomeRecordView::removeConfirmed()
{
    if (!m_sheet || m_sheet->kind != SheetKind::remove || !m_state)
        return;
    const EvidenceItem item = m_sheet->item;
    closeSheet();
    const std::optional<QString> path =
        item.storagePath && !item.storagePath->isEmpty() ? item.storagePath : std::nullopt;
    runDetached(*m_state, m_state->deleteEvidence(item.id, path, m_summary.event.id), m_remove);
}

void OutcomeRecordView::saveNote()
{
    if (!m_state)
        return;
    m_state->setReportNote(m_note->toPlainText());
    m_noteStatus->clear();
    QPointer<OutcomesState> state = m_state;
    QPointer<OutcomeRecordView> self(this);
    const QUuid eventId = m_summary.event.id;
    m_noteSave.start([state, self, eventId](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        const bool saved = co_await state->saveReportNote(eventId);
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
        QTimer::singleShot(1500, self, [self] {
            if (self && self->m_noteStatus->text() == QStringLiteral("SAVED"))
                self->m_noteStatus->clear();
        });
    });
}

void OutcomeRecordView::sync()
{
    if (!m_state)
        return;
    syncJobs();
    syncEvidence();
    syncReport();
    syncWrites();
}

void OutcomeRecordView::syncJobs()
{
    const OutcomesState &s = *m_state;
    const QUuid eventId = m_summary.event.id;
    const bool ours = s.captureJobsEventId() == eventId;
    const QList<CaptureJob> jobs = ours ? s.captureJobs() : QList<CaptureJob>();
    // What the cards depend on besides the jobs, folded into one stamp.
    // A reload keeps the cards it had on screen; the bar shows only while there is nothing yet.
    const bool busy = s.isLoadingJobs() && jobs.isEmpty();
    const int state = (busy ? 1 : 0) | (s.isRunningCapture() ? 2 : 0)
        | (s.lastTriggerResult() ? 4 : 0) | (s.handleQualityByEvent().contains(eventId) ? 8 : 0) | (s.writeBusy(OutcomesWrite::jobStatus) ? 16 : 0);
    // A status change or a run that did not go through says so above the cards.
    const std::optional<WriteOutcome> &status = s.writeOutcome(OutcomesWrite::jobStatus);
    if (status && !status->isApplied())
        showOutcome(m_jobsMessage, status);
    else if (s.lastTriggerResultJobId() && !s.lastTriggerResult())
        showOutcome(m_jobsMessage, s.captureRunOutcome(*s.lastTriggerResultJobId()));
    else
        showOutcome(m_jobsMessage, std::nullopt);
    if (jobs == m_shownJobs && state == m_shownJobsState)
        return;
    m_shownJobs = jobs;
    m_shownJobsState = state;
    m_jobButtons.clear();
    while (QLayoutItem *item = m_jobsBody->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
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
}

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
    statusBadge->setContentsMargins(6, 2, 6, 2);
    head->addWidget(statusBadge);
    box->addLayout(head);

    QHBoxLayout *figures = row(24);
    for (const OutcomeFigure &figure : captureJobFigures(job))
        figures->addWidget(figureCell(figure, card));
    figures->addStretch(1);
    box->addLayout(figures);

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
    for (const OutcomeFigure &failure : captureRunFailures(job)) {
        QLabel *line = text(failure.label + QStringLiteral("  ") + failure.value, monoFont(9), tone(Name::danger), card);
        line->setWordWrap(true);
        line->setContentsMargins(8, 4, 8, 4);
        setThemedPlate(line, {tone(Name::danger).atOpacity(0.08), std::nullopt, 4});
        box->addWidget(line);
    }

    if (s.lastTriggerResult() && s.lastTriggerResultJobId() == job.id) {
        const TriggerCaptureResult &result = *s.lastTriggerResult();
        const DynamicColor panelTint = result.success ? tone(Name::accent) : tone(Name::warning);
        QVBoxLayout *panelBox = nullptr;
        QWidget *panel = column(card, 4, &panelBox);
        panel->setObjectName(QStringLiteral("captureDispatchResult"));
        panel->setProperty("dispatched", result.success);
        panelBox->setContentsMargins(8, 4, 8, 4);
        setThemedPlate(panel, {panelTint.atOpacity(0.08), std::nullopt, 4});
        QLabel *summary = text(result.displaySummary(), monoFont(10, FontWeight::Bold), panelTint, panel);
        summary->setWordWrap(true);
        panelBox->addWidget(summary);
        for (const CaptureDispatchLine &dispatch : captureDispatchLines(result)) {
            QHBoxLayout *line = row(4);
            if (!dispatch.label.isEmpty()) {
                QLabel *label = text(dispatch.label, outcomesTracked(monoFont(8, FontWeight::Bold), 0.5), tone(Name::textMuted),
                                     panel);
                label->setFixedWidth(56);
                line->addWidget(label);
            }
            QLabel *value = text(dispatch.text, monoFont(9), tint(dispatch.tint), panel);
            value->setWordWrap(true);
            line->addWidget(value, 1);
            panelBox->addLayout(line);
        }
        box->addWidget(panel);
    }

    QHBoxLayout *actions = row(16);
    QPointer<OutcomesState> state = m_state;
    const QUuid eventId = m_summary.event.id;
    const QUuid jobId = job.id;
    const auto statusAction = [&](const char *label, const char *nextStatus, bool primary) {
        DeskButtonChrome *button = primary ? static_cast<DeskButtonChrome *>(new OrvoPrimaryButton(QLatin1String(label), card))
                                           : new OrvoSecondaryButton(QLatin1String(label), card);
        button->setFont(monoFont(9, FontWeight::Bold));
        // One status change at a time: a second press while one is out waits for its answer.
        button->setEnabled(!s.writeBusy(OutcomesWrite::jobStatus));
        button->setObjectName(QStringLiteral("captureJobStatus"));
        button->setProperty("ownEnabled", button->isEnabled());
        m_jobButtons.append(button);
        connect(button, &QAbstractButton::clicked, this, [this, state, jobId, eventId, nextStatus] {
            if (state && !state->writeBusy(OutcomesWrite::jobStatus))
                runDetached(*state, state->updateJobStatus(jobId, QLatin1String(nextStatus), eventId), m_jobWrite);
        });
        actions->addWidget(button);
    };
    if (job.status == QStringLiteral("draft"))
        statusAction("[ ACTIVATE ]", "active", true);
    if (job.status == QStringLiteral("active")) {
        auto *run = new OrvoPrimaryButton(s.isRunningCapture() ? QStringLiteral("[ RUNNING... ]")
                                                               : QStringLiteral("[ RUN CAPTURE NOW ]"),
                                          card);
        run->setObjectName(QStringLiteral("runCapture"));
        run->setFont(monoFont(9, FontWeight::Bold));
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
    return card;
}

void OutcomeRecordView::syncEvidence()
{
    const OutcomesState &s = *m_state;
    const bool ours = s.evidenceEventId() == m_summary.event.id;
    const QList<EvidenceItem> items = ours ? s.evidenceItems() : QList<EvidenceItem>();
    showOutcome(m_evidenceMessage, s.writeOutcome(OutcomesWrite::evidenceDelete));
    m_evidenceCounts->setVisible(!items.isEmpty());
    if (!items.isEmpty()) {
        QString counts = evidenceCountText(items.size());
        if (const qint64 linked = s.guestLinkedEvidenceCount(); linked >= 1)
            counts += QStringLiteral("   ") + evidenceGuestLinkedText(linked);
        m_evidenceCounts->setText(counts);
    }
    // A reload keeps the rows it had on screen; the bar shows only while there is nothing yet.
    const bool busy = s.isLoadingEvidence() && items.isEmpty();
    const int state = busy ? 1 : 0;
    if (items == m_shownEvidence && state == m_shownEvidenceState)
        return;
    m_shownEvidence = items;
    m_rowActions.clear();
    m_shownEvidenceState = state;
    while (QLayoutItem *item = m_evidenceBody->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget *body = m_evidenceBody->parentWidget();
    if (busy) {
        auto *holder = new QWidget(body);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(outcomesBusyBar(holder), 0, Qt::AlignHCenter);
        m_evidenceBody->addWidget(holder);
    } else if (!items.isEmpty()) {
        for (const EvidenceItem &item : items)
            m_evidenceBody->addWidget(evidenceRow(item, body));
    } else {
        m_evidenceBody->addWidget(emptyPanel(
            QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("No evidence items attached to this event yet."),
            QStringLiteral("Add screenshots, links, notes, or documents to build the event outcome record."), body));
    }
}

QWidget *OutcomeRecordView::evidenceRow(const EvidenceItem &item, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("evidenceRow"));
    setThemedPlate(line, {tone(Name::mutedSurface).atOpacity(0.3), std::nullopt, 0});
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    auto *icon = new QLabel(line);
    setTintedSymbol(icon, item.symbolName(), 13, tone(Name::textSecondary));
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    QVBoxLayout *textBox = nullptr;
    QWidget *texts = column(line, 2, &textBox);
    QHBoxLayout *first = row(4);
    first->addWidget(text(item.typeLabel(), outcomesTracked(monoFont(8, FontWeight::Bold), 0.3), tone(Name::textMuted), texts));
    if (item.title && !item.title->isEmpty()) {
        QLabel *title = text(*item.title, interFont(12, FontWeight::Medium), tone(Name::textPrimary), texts);
        title->setObjectName(QStringLiteral("evidenceTitle"));
        first->addWidget(title, 1);
    }
    first->addStretch(0);
    textBox->addLayout(first);
    QHBoxLayout *second = row(4);
    if (item.note && !item.note->isEmpty())
        second->addWidget(text(*item.note, interFont(11), tone(Name::textSecondary), texts));
    if (item.guestName) {
        auto *person = new QLabel(texts);
        setTintedSymbol(person, QStringLiteral("person.fill"), 8, tone(Name::textMuted));
        second->addWidget(person);
        second->addWidget(text(*item.guestName, outcomesTracked(monoFont(9), 0.2), tone(Name::textMuted), texts));
    }
    second->addStretch(1);
    textBox->addLayout(second);
    layout->addWidget(texts, 1);

    QPointer<OutcomesState> state = m_state;
    if (item.evidenceType == QStringLiteral("link")) {
        // Only web addresses open: a stored text never starts another program.
        if (const std::optional<QUrl> link = outcomeWebLink(item.sourceUrl)) {
            const QUrl url = *link;
            auto *open = new QToolButton(line);
            open->setAutoRaise(true);
            open->setIcon(tintedSymbolIcon(QStringLiteral("arrow.up.right.square"), tone(Name::textSecondary)));
            open->setToolTip(plainToolTip(url.host()));
            connect(open, &QToolButton::clicked, open, [url] { QDesktopServices::openUrl(url); });
            layout->addWidget(open);
        }
    }
    if (item.storagePath && !item.storagePath->isEmpty()) {
        auto *download = new QToolButton(line);
        download->setObjectName(QStringLiteral("evidenceDownload"));
        download->setAutoRaise(true);
        download->setIcon(tintedSymbolIcon(QStringLiteral("arrow.down.circle"), tone(Name::textSecondary)));
        const QString path = *item.storagePath;
        connect(download, &QToolButton::clicked, this, [this, state, path] {
            if (!state)
                return;
            QPointer<OutcomeRecordView> self(this);
            const OutcomesService service = state->service();
            m_loads.start([service, path, self](CancelToken token) -> QCoro::Task<void> {
                const QUrl url = co_await service.signedEvidenceFileURL(path, token);
                if (self && outcomeWebLink(url.toString()))
                    QDesktopServices::openUrl(url);
            });
        });
        layout->addWidget(download);
    }
    auto *menuButton = new QToolButton(line);
    menuButton->setObjectName(QStringLiteral("evidenceMenu"));
    menuButton->setAutoRaise(true);
    menuButton->setIcon(tintedSymbolIcon(QStringLiteral("ellipsis"), tone(Name::textMuted)));
    menuButton->setFixedSize(20, 20);
    auto *menu = new QMenu(menuButton);
    QAction *edit = menu->addAction(QStringLiteral("Edit"));
    connect(edit, &QAction::triggered, this, [this, item] { openSheet(SheetKind::edit, item); });
    QAction *remove = menu->addAction(QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("evidenceRemove"));
    edit->setObjectName(QStringLiteral("evidenceEdit"));
    m_rowActions.append(edit);
    m_rowActions.append(remove);
    connect(remove, &QAction::triggered, this, [this, item] { openSheet(SheetKind::remove, item); });
    connect(menuButton, &QToolButton::clicked, menu,
            [menu, menuButton] { menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height()))); });
    layout->addWidget(menuButton);
    const std::optional<QDateTime> created = parseIsoDateTime(item.createdAt);
    QLabel *date = text(created ? QLocale().toString(created->toLocalTime(), QStringLiteral("d MMM")) : QString(),
                        outcomesTracked(monoFont(8), 0.2), tint(OutcomeTint::quaternary), line);
    date->setFixedWidth(60);
    date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(date);
    return line;
}

void OutcomeRecordView::syncReport()
{
    const OutcomesState &s = *m_state;
    m_generate->setEnabled(!s.isLoadingReport());
    m_generate->setText(s.isLoadingReport() ? QStringLiteral("ASSEMBLING\u2026") : QStringLiteral("[ GENERATE REPORT ]"));
    const bool ours = s.evidenceEventId() == m_summary.event.id;
    QStringList figures{QStringLiteral("EVIDENCE ") + QString::number(ours ? s.evidenceItems().size() : 0),
                        QStringLiteral("GUEST-LINKED ") + QString::number(ours ? s.guestLinkedEvidenceCount() : 0)};
    // The audience of the last report counts only when it was this event's.
    if (s.reportData() && s.reportData()->summary.event.id == m_summary.event.id && !s.audienceContext().isEmpty())
        figures.append(QStringLiteral("AUDIENCE CONTEXT ") + QString::number(s.audienceContext().size()));
    m_reportFigures->setText(figures.join(QStringLiteral("    ")));
    const bool assembled = s.showReport() && s.reportData() && s.reportData()->summary.event.id == m_summary.event.id;
    if (assembled && !m_sheet)
        openSheet(SheetKind::report);
}

} // namespace orvo
