#pragma once

#include "outcomes/OutcomeRecords.h"
#include "platform/async/TaskSlot.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>

#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace orvo {

class OutcomesEvidenceList;
class OutcomesState;
class SheetHost;
class TovelImageCache;

// The outcome record of one event: the header and three summary panels, the
// captured outcomes with one card per capture job, the evidence list, the
// operator summary and the client report entry, in one scrolling column.
// A newer summary of the same event updates it in place (`setSummary`), so
// an open sheet, its typing and its answer stay; everything else it shows
// comes from the store, and every action is a store operation.
//
// One sheet at a time, behind the session gate: an evidence item's edit
// sheet or its removal confirmation. The note draft lives with the caller (per event), so a reload
// of the record keeps what was typed.
class OutcomeRecordView : public QScrollArea
{
    Q_OBJECT

public:
    struct NoteDraft
    {
        std::function<std::optional<QString>()> read;
        std::function<void(const QString &)> write;
    };

    OutcomeRecordView(OutcomesState &state, EventOutcomeSummary summary, std::optional<QString> tenantName,
                      NoteDraft draft, QWidget *parent = nullptr);
    ~OutcomeRecordView() override;

    const EventOutcomeSummary &summary() const { return m_summary; }
    // A newer read of the same event's summary: the header and the summary
    // panels are made again; the sheet, the note as typed and the scroll stay.
    void setSummary(EventOutcomeSummary summary);
    // Where the client report downloads its capture thumbnails; none shows placeholders.
    void setImageCache(TovelImageCache *images);
    // The one sheet of the record: the add evidence sheet, an item's edit
    // sheet, its removal confirmation, the create capture job sheet or the
    // client report's preview (shown while the store's report is this event's
    // and asked for).
    enum class SheetKind { add, edit, remove, createJob, report };
    struct Sheet
    {
        SheetKind kind;
        EvidenceItem item;
    };
    const std::optional<Sheet> &sheet() const { return m_sheet; }
    SheetHost *sheetHost() const { return m_sheetHost; }
    // "[ ADD EVIDENCE ]" and "[ CREATE CAPTURE JOB ]" (no item), the row
    // menu's "Edit" and "Remove"; another sheet open is replaced.
    void openSheet(SheetKind kind, const EvidenceItem &item = {});
    QAbstractButton *addEvidenceButton() const { return m_addEvidence; }
    QAbstractButton *createJobButton() const { return m_createJob; }
    // "[ SEED TEST ]", shown while the seed-test setting is on.
    QAbstractButton *seedTestButton() const { return m_seedTest; }

    QPlainTextEdit *noteEditor() const { return m_note; }
    QAbstractButton *saveNoteButton() const { return m_saveNote; }
    QLabel *noteStatus() const { return m_noteStatus; }
    QAbstractButton *generateButton() const { return m_generate; }
    QLabel *reportFigures() const { return m_reportFigures; }
    QWidget *jobsSection() const { return m_jobs; }
    QWidget *evidenceSection() const { return m_evidence; }
    // The evidence rows, one painted row per item.
    OutcomesEvidenceList *evidenceList() const { return m_evidenceList; }
    // Where a refused or unclear capture run and evidence removal say so (a
    // status change's refusal is on its job's card, "captureJobStatusMessage").
    QLabel *jobsMessage() const { return m_jobsMessage; }
    QLabel *evidenceMessage() const { return m_evidenceMessage; }
    // The captions of the sections, top to bottom.
    QStringList sectionCaptions() const;

signals:
    // The sheet went (closed by the operator, by its own end or replaced).
    void sheetClosed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    // The header and the summary panels from `m_summary`, in place of the
    // ones shown; their captions.
    QStringList buildFigures();
    void loadJobs();
    void syncJobs();
    void syncEvidence();
    void syncReport();
    QWidget *jobCard(const CaptureJob &job, QWidget *parent);
    // The list's rows, presses and keys wired to the record's sheets.
    void buildEvidenceList(QWidget *parent);
    void downloadEvidence(const QString &path);
    void saveNote();
    void removeConfirmed();
    // Every control that writes is off, saying why, while the workspace is
    // read-only or the session paused.
    void syncWrites();

    QPointer<OutcomesState> m_state;
    EventOutcomeSummary m_summary;
    std::optional<QString> m_tenantName;
    NoteDraft m_draft;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_figuresPlace = nullptr;
    QWidget *m_figures = nullptr;
    QWidget *m_jobs = nullptr;
    QVBoxLayout *m_jobsBody = nullptr;
    QLabel *m_jobsMessage = nullptr;
    QWidget *m_evidence = nullptr;
    QVBoxLayout *m_evidenceBody = nullptr;
    OutcomesEvidenceList *m_evidenceList = nullptr;
    // The busy bar or the empty panel in the list's place, and which.
    QPointer<QWidget> m_evidencePlaceholder;
    int m_evidencePlaceholderKind = 0;
    QLabel *m_evidenceCounts = nullptr;
    QLabel *m_evidenceMessage = nullptr;
    QAbstractButton *m_addEvidence = nullptr;
    QAbstractButton *m_createJob = nullptr;
    QAbstractButton *m_seedTest = nullptr;
    // The job cards' write controls as last built.
    QList<QPointer<QAbstractButton>> m_jobButtons;
    // The removal's confirmation while it is open.
    QPointer<QAbstractButton> m_confirmRemove;
    QPlainTextEdit *m_note = nullptr;
    QAbstractButton *m_saveNote = nullptr;
    QLabel *m_noteStatus = nullptr;
    QAbstractButton *m_generate = nullptr;
    QLabel *m_reportFigures = nullptr;
    void closeSheet();
    void keepOperatorsScroll();

    std::optional<Sheet> m_sheet;
    SheetHost *m_sheetHost = nullptr;
    QPointer<TovelImageCache> m_images;
    QStringList m_captions;
    bool m_loadsStarted = false;
    // The scroll the operator chose, kept through the page's height changes.
    int m_ownScroll = 0;
    int m_shownMaximum = 0;
    bool m_keepingScroll = false;
    // This record's last status press: its refusal sits on that job's card
    // until the job's status is no longer the one pressed from, a run starts
    // or another status is pressed.
    struct StatusPress
    {
        QUuid jobId;
        QString fromStatus;
    };
    std::optional<StatusPress> m_statusPress;
    bool m_sawRunning = false;
    QString m_shownStatusRefusal;
    // What the job and evidence sections were last built from.
    QList<CaptureJob> m_shownJobs;
    QList<EvidenceItem> m_shownEvidence;
    int m_shownJobsState = -1;
    int m_shownEvidenceState = -1;
    // The event's jobs and evidence were read at least once: a reload of an
    // empty list keeps its empty panel instead of the busy bar.
    bool m_jobsRead = false;
    bool m_evidenceRead = false;
    bool m_jobsReading = false;
    bool m_evidenceReading = false;
    TaskSlot m_loads;
    TaskSlot m_noteSave;
    TaskSlot m_jobWrite;
    TaskSlot m_run;
    TaskSlot m_seedRun;
    TaskSlot m_remove;
    TaskSlot m_report;
};

} // namespace orvo
