#pragma once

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
#include "outcomes/views/OutcomesReviewQueueView.h"
#include "appstate/AppState.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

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

inline const QByteArray kOutcomesNoRow = R"([{"success":false,"message":"Refused for the walk."}])";
inline const QByteArray kOutcomesRunRefused = R"({"success":false,"message":"Refused for the walk."})";
// Where the stand-in keeps what a colleague added, to tell it from the operator's.
inline const QString kOutcomesColleagueMark = QStringLiteral("walk_colleague");
inline const QString kOutcomesFileFolder = QStringLiteral("/storage/v1/object/") + QLatin1String(OutcomesService::kEvidenceBucket);

inline QString outcomesText(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

// The walked store; its parts: OutcomesWalkStore.cpp (the moves, the
// requests, the controls and the rules), OutcomesWalkWrites.cpp (the
// operator's writes: the record's note and rows' menus, the review queue;
// the job create through the store), OutcomesWalkPresses.cpp (the
// record's add sheet and cards) and OutcomesWalkColleague.cpp (the other operator).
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
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput});
    }

    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> operatorMoves();
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override;

    // Every write control of the record, its sheets and the review queue,
    // each on by its screen's own rule (the refusal and its busy flag), off
    // with the screen's sentence; a press calls the store's operation as the
    // screen would, on the first record shown.
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    void settled(const WalkView &view, WalkChecks &checks) override;

    // A lost answer's check meets the colleague's changes too.
    bool drawsUnappliedLoss() const override { return true; }
    // A reload held while a colleague changes the record, a newer one
    // answered first: the held answer must not bring back what it replaced.
    bool drawsNewerReads() const override { return true; }
    // A file's add whose answer was lost, pressed again with another title.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("retry-evidence-file-retitled"), [this](WalkRandom &r) { return retryEvidenceFile(r, true); },
                 [this] {
                     return std::any_of(m_files.cbegin(), m_files.cend(),
                                        [](const FileAdd &add) { return add.retryable && add.lastUnclear; });
                 },
                 false, WalkColleagueRole::change, QStringLiteral("add-evidence-file"), QStringLiteral("evidence-add")}};
    }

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
        // What the operator chose in the sheet, to choose again.
        OutcomesWalkScreen::AddTyping typing;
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
    static std::optional<OutcomesWrite> kindOfControl(const QString &name);

    // The screens' refusal (a sheet's or a page's).
    std::optional<QString> screenRefusal(bool sheet) const;
    QCoro::Task<void> pressWhileBlocked(std::optional<OutcomesWrite> kind, std::function<QCoro::Task<void>()> press);

    static bool isColleagues(const QJsonObject &row) { return row.value(kOutcomesColleagueMark).toBool(); }

    int evidenceTitled(const QString &title) const;

    // The operator's record of that title, when there is exactly one.
    const QJsonObject *evidenceRecordTitled(const QString &title) const;
    localbackend::StorageService &storage() const;
    std::optional<QByteArray> fileData(const QString &path) const;
    int storedCopiesOf(const FileAdd &add) const;
    // The operator's records of the file: by the bytes at its path (each
    // press's are its own), or its title when it has one.
    QList<const QJsonObject *> recordsOf(const FileAdd &add) const;
    static bool sameGuest(const QJsonValue &stored, const std::optional<QUuid> &sent);
    // The record holds every field the add sent, and its path the file's bytes.
    bool fileHeld(const FileAdd &add) const;

    // Runs a job made: each collects its candidates into the queue.
    int runsOnStandIn(const QString &jobId) const;
    int operatorRuns(const QString &jobId) const;

    const QJsonObject *evidenceWithId(const QString &id) const;
    QString drawTitle(WalkRandom &r);

    // Requests the stand-in received (a fault's answer reaches no handler,
    // and the check after it still counts).
    qsizetype sentNow() const { return m_standIn.requests().size(); }

    // A write's end, read from its slot; a press that reached no handler and
    // shows the slot's outcome of before says nothing.
    // The press's own answer says whether it saved; its slot's outcome says
    // how it failed, unless a later press of the kind has written it since.
    void land(Outcome outcome, OutcomesWrite kind, qsizetype answeredBefore, bool saved, int press);
    // A press's end: once its write is no longer busy, its slot says whether it saved.
    QCoro::Task<void> landWhenSent(Outcome outcome, OutcomesWrite kind, qsizetype answeredBefore, int press);
    // A row's menu on the record opened and its item `action` picked.
    bool pickRowAction(WalkRandom &r, const QString &action);
    QCoro::Task<void> reportNote(WalkRandom &r);
    QCoro::Task<void> editEvidence(WalkRandom &r);
    QCoro::Task<void> deleteEvidence(WalkRandom &r);
    QCoro::Task<void> createJob(WalkRandom &r);
    QCoro::Task<void> review(WalkRandom &r);
    // On the queue shown: a row, its note, and its decision pressed.
    QCoro::Task<void> pressReview(WalkRandom &r, OutcomesReviewQueueView &queue);

    // A file of the type, its bytes unique to the press; now and then bytes
    // the type does not take (refused before anything is sent).
    QByteArray drawFileBytes(WalkRandom &r, const QString &type);
    QString drawFileName(WalkRandom &r, const QString &type);
    // [ ADD ] again with the same file and fields, in its sheet or one opened
    // anew over the same choice (other files may have been added meanwhile).
    // `retitled`: its title changed first, a retry after a lost answer with
    // the input changed (the earlier attempt settled first).
    QCoro::Task<void> retryEvidenceFile(WalkRandom &r, bool retitled = false);

    // --- the record's screen ---

    // The screen's buttons of that name, shown now.
    QList<QPointer<QAbstractButton>> screenButtons(const QString &name) const;

    // A file the open panel gives: its bytes written to the walk's folder.
    QString fileOnDisk(const QByteArray &bytes, const QString &name);

    // [ ADD EVIDENCE ], the sheet typed into key by key (a file taken as the
    // open panel gives it, a guest searched for and picked now and then),
    // then [ ADD ] once or twice; of any type, a note, or a type that takes a file.
    enum class AddKind { any, note, file };
    QCoro::Task<void> screenAdd(WalkRandom &r, AddKind kind = AddKind::any);
    struct SheetPress;
    // The sheet opened (when none is) and filled in as typed, then [ ADD ].
    QCoro::Task<void> screenFillAndPressAdd(const OutcomesWalkScreen::AddTyping &typing, SheetPress press, bool twice);
    // A guest of the event as the sheet's picker offers it, or none.
    void drawGuestChoice(WalkRandom &r, OutcomesWalkScreen::AddTyping &typing) const;

    // [ ADD ] on the open sheet (twice: a double click); the press ends as
    // the sheet closes or stops saving.
    QCoro::Task<void> screenPressAdd(bool twice);

    // The sheet's close button and Escape: a sheet still sending stays, and
    // says so; one at rest closes with what was typed (the operator's choice).
    QCoro::Task<void> screenCloseSheet(WalkRandom &r);

    // A card's [ RUN CAPTURE NOW ], the click the operator makes (a second
    // one is a double click).
    QCoro::Task<void> screenRunCapture(WalkRandom &r, bool twice);

    // The card's dispatch panel on the record says the run went (cards made
    // again leave hidden ones until they go), whichever page is in front.
    bool cardSaysDispatched() const;

    // A card's [ ACTIVATE ] or [ COMPLETE ].
    QCoro::Task<void> screenJobStatus(WalkRandom &r);

    // To the review queue (the header's pending button) or the ledger, and
    // back to the event's record.
    QCoro::Task<void> screenAwayAndBack(WalkRandom &r);
    QCoro::Task<void> screenResize(WalkRandom &r);
    QCoro::Task<void> screenScroll(WalkRandom &r);

    // What the screen shows after a step: what the operator left on it, its
    // word on the store's lists, and the faults its presses met.
    void screenHeld(const WalkView &view, WalkChecks &checks);

    // After the settle the screen shows what the stand-in holds.
    void screenSettled(WalkChecks &checks);
    QCoro::Task<void> reload();
    QCoro::Task<void> colleagueRetitle(WalkRandom &r);

    // Another operator's evidence for the event; inside the operator's add,
    // like it in all but one field the add sends.
    QCoro::Task<void> colleagueAddEvidence(WalkRandom &r, bool equal);
    // The event's evidence filled past the read's cap by another hand.
    QCoro::Task<void> colleagueFillEvidence();
    QCoro::Task<void> colleagueDeleteEvidence(WalkRandom &r);

    // Another operator runs an active job (as the capture function does).
    QCoro::Task<void> colleagueRun(WalkRandom &r);

    // Another operator's job for the event; inside the operator's create,
    // over the same window with other words to look for.
    QCoro::Task<void> colleagueCreateJob(WalkRandom &r);
    QCoro::Task<void> colleagueJobStatus(WalkRandom &r);
    QCoro::Task<void> colleagueReview(WalkRandom &r);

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
    bool m_filled = false;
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
    // The review queue is in front, during a review's step.
    bool m_onQueue = false;
    QTemporaryDir m_fileFolder;
};

} // namespace orvo::test
