#pragma once

// The Samples desk in the seeded walk (see support/SeededWalk.h), pressed
// through its screens in the console's shell (SamplesWalkScreens): the item
// sheet's edits, images and added units, the collection sheet's renames, the
// create, access and import sheets, the inventory's, the requests' and the loans' searches, the requests'
// decisions, alternative offers and replies, the loans' movements; the same
// press twice, Escape or the window's close mid-send, switching records
// mid-write, leaving and coming back, resizing. A store step stays only for
// what no screen of Samples reaches: a loan opened from the Overview (its
// samples widget, OverviewSamplesWidget, is on no board of the walk's
// workspace and comes only through the Overview's own board editing), the
// desk's own reload (no Samples screen has a refresh: the notice bar's retry
// shows only after a failed read). Another operator changes the same
// records, in a step or inside one; every network fault, the session's
// moves. The desk keeps nothing in the keychain.

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "samples/SamplesAnotherOperator.h"
#include "samples/walk/SamplesWalkScreens.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/import/SamplesCsv.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvo {
class SamplesImport;
}

namespace orvo::test {

// Which part of the desk a walk presses: all of it, or one area's screens
// with the steps that lead there (a focused walk goes deeper in as many steps).
enum class SamplesWalkFocus { all, requests, loans };

namespace samples_walk {

inline const QString kRpc = QStringLiteral("/rest/v1/rpc/");
inline const QString kFilesUpload = QStringLiteral("/functions/v1/orvo-sample-files/upload");

// The ids of records kept in a hash, in one order for every run of a seed.
inline QList<QString> sortedKeys(const QHash<QString, QJsonObject> &records)
{
    QList<QString> keys = records.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A free text as the desk sends it: trimmed, null when nothing is left.
inline QJsonValue sentText(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

// A picked image whose bytes are its own: the serial is drawn into its pixels.
QByteArray pickedImage(const char *format, int serial);
QString sha256(const QByteArray &bytes);
// A cell of the inventory file, quoted as a spreadsheet writes it.
QString csvCell(const QString &text);
// Whether a text is a day of the calendar written YYYY-MM-DD.
bool isCalendarDay(const QString &text);
// The item sheet's field of that kind.
QLineEdit *itemField(const QWidget &sheet, SamplesEditField field);

} // namespace samples_walk

class SamplesWalkStore final : public WalkStore
{
public:
    SamplesWalkStore(SamplesState &desk, StandIn &standIn, const AppState &app, SamplesWalkScreens &screens,
                     SamplesWalkFocus focus = SamplesWalkFocus::all);
    ~SamplesWalkStore() override;

    QString name() const override;
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override;
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override;
    // A write's answer lost before it is made while another operator changes
    // the record: its check must not take their change for the desk's own.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while another operator changes a record, and a newer
    // read answered first: the held answer must not put the older list back.
    bool drawsNewerReads() const override { return true; }
    // The loans' reads are few among their writes: their seeds aim at the
    // colleague inside one, which the draw alone seldom reaches.
    QStringList aimsAlso() const override
    {
        return m_focus == SamplesWalkFocus::loans ? QStringList{QStringLiteral("inside:read")} : QStringList{};
    }
    std::vector<WalkControl> controls() override;
    // Every send of the focus pressed under a lost answer.
    std::vector<std::pair<QString, QString>> unclearSends() const override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    // What one operator write came to, and what it sent.
    struct Outcome
    {
        QString what;
        int step = 0;
        std::size_t ledgerFrom = 0;
        // The stand-in's path of the write, and which record it names (the
        // parameter and its value), to find what it applied.
        QStringList paths;
        ShownOutcome shown;
        // Each field the write sends: whether the stand-in holds it as the
        // desk sends it now, and whether the desk still has it as typed.
        struct Field
        {
            QString name;
            std::function<bool()> held;
            bool kept = true;
        };
        QList<Field> fields;
        // The records it writes (lower-case ids).
        QStringList records;
        // Which of the answered writes on `paths` are this outcome's (none: all).
        std::function<bool(const QJsonObject &body)> mine;
        // The record a write names once per outcome: at most one operation
        // id applied for it until the next outcome on the same record.
        QString onceRecord;
        std::size_t started = 0;
        bool sentNothing = false;
        quint64 lastRequest = 0;
        bool checked = false;
    };
    struct Pick
    {
        int step = 0;
        QString piece;
        QString sha;
        int id = 0;
    };
    struct ColleagueEdit
    {
        int step = 0;
        bool piece = true;
        QString id;
        QString value;
        // How many writes the stand-in had answered when they made it, and
        // whether they made it inside a write of the desk's to that record
        // once the write was made (its answer not yet out).
        std::size_t ledgerAt = 0;
        bool afterMade = false;
    };
    struct ColleagueImage
    {
        int step = 0;
        QString piece;
        QString fileId;
        QString objectKey;
        // The desk held a picked image of that piece then: its upload wins by right.
        bool deskHeld = false;
    };
    struct ColleagueExposure
    {
        int step = 0;
        QString collection;
        bool exposed = false;
        qint64 revision = 0;
    };
    struct Review
    {
        int step = 0;
        QString collection;
        qint64 expected = 0;
    };
    struct ImportTrack
    {
        int step = 0;
        // Which import (each file opens one) and which of its rows.
        int importer = 0;
        int row = 0;
        SamplesCsvRecord record;
        bool newBrand = false;
        bool newCollection = false;
        QString outcome;
        bool checked = false;
    };
    // What the operator last chose to have open on the loans area: the loan
    // of a click or of an open from elsewhere, with the step it was chosen.
    struct LoanChoice
    {
        QUuid loanId;
        int step = 0;
    };

    localbackend::SamplesStandIn &server() const;
    bool draws(SamplesWalkFocus area) const { return m_focus == SamplesWalkFocus::all || m_focus == area; }

    // --- presses of the catalogue's screens (SamplesWalkCatalogue.cpp) ---
    QCoro::Task<void> editUnit(WalkRandom &r, bool twice);
    Outcome::Field fieldOf(const SamplesUnitDetail &shown, SamplesEditField field, const QString &text);
    // fieldOf, also held when another operator changed it once the desk's write was made.
    Outcome::Field madeFieldOf(const SamplesUnitDetail &shown, SamplesEditField field, const QString &text,
                               std::size_t from);
    // Whether another operator changed the record after the desk's write of
    // it (on `procedure`, from `from` on) was made: their value then stands
    // over the desk's receipt.
    bool colleagueChangedAfterMade(bool piece, const QString &id, const QString &procedure, std::size_t from) const;
    QCoro::Task<void> rename(WalkRandom &r, bool brand);
    QCoro::Task<void> pickImage(WalkRandom &r);
    QCoro::Task<void> imageInEdit(WalkRandom &r);
    QCoro::Task<void> pickOn(QByteArray bytes, bool twice);
    QCoro::Task<void> imageAgain();
    QCoro::Task<void> addUnit(WalkRandom &r);
    QCoro::Task<void> addUnitAgain();
    QCoro::Task<void> createItem(WalkRandom &r);
    QCoro::Task<void> createAgain();
    QCoro::Task<void> search(WalkRandom &r);
    // --- the inventory's order (SamplesWalkOrder.cpp) ---
    QCoro::Task<void> moveEarlier(WalkRandom &r);
    // --- the access and import sheets (SamplesWalkSheets.cpp) ---
    QCoro::Task<void> access(WalkRandom &r);
    QCoro::Task<void> accessAgain();
    QCoro::Task<void> runPlan(QList<SamplesExposureReview> plan, bool twice, std::vector<Outcome> outcomes);
    QCoro::Task<void> importFile(WalkRandom &r);
    QCoro::Task<void> importAgain();
    SamplesImport *shownImport() const;
    void noteImportRows();
    // --- requests and loans (SamplesWalkDesk.cpp) ---
    QCoro::Task<void> decide(WalkRandom &r);
    QCoro::Task<void> offer(QUuid requestId, QUuid lineId, WalkRandom &r);
    QString lineDecision(const QUuid &lineId) const;
    QCoro::Task<void> reply(WalkRandom &r);
    QCoro::Task<void> replyAgain();
    int replies(const QUuid &requestId, const QString &text) const;
    QCoro::Task<void> move(WalkRandom &r);
    QCoro::Task<void> moveTwiceInOneTurn(WalkRandom &r);
    // What a movement's review is drawn with: the loan, the unit, the kind
    // (each an index into what is offered then), a note and a hold's kind.
    struct MovementDraw
    {
        int loan = 0;
        int unit = 0;
        int kind = 0;
        QString note;
        QString holdKind;
    };
    MovementDraw drawMovement(WalkRandom &r);
    // The loan's unit ticked and the drawn review opened and filled on
    // screen: whether its send may be pressed.
    QCoro::Task<bool> reviewMovement(MovementDraw draw);
    QCoro::Task<void> moveAgain();
    QCoro::Task<void> openLoanElsewhere(WalkRandom &r);
    QCoro::Task<void> clickLoan(WalkRandom &r);
    // The requests' or the loans' search typed: part of a record's brief or
    // of a loan's piece, nonsense, blanks, or cleared.
    QCoro::Task<void> searchList(WalkRandom &r, SamplesArea area);
    QCoro::Task<void> noticeRetry();
    QCoro::Task<void> closeSheet(WalkRandom &r);

    // --- the walk's shared steps (SamplesWalkStore.cpp) ---
    // What the desk showed as a press's send ended: a press held past its
    // step resumes steps later, when the one notice may be another change's.
    struct PressEnd
    {
        bool ended = false;
        std::optional<SamplesNotice> notice;
        QStringList operations;
        bool creator = false;
        // The inventory's search then: a later step's search may hide what
        // the send revealed.
        QString search;
        // The lines whose decisions the desk confirmed while the press sent:
        // a decision pressed later resets the receipt before this press's
        // settle ends.
        QSet<QUuid> decisionReceipts;
    };
    // Whether the decision of `line` was confirmed by the press that ended so
    // (or, for a press that never saw the desk send, is now).
    bool decisionConfirmed(const PressEnd &end, const QUuid &line) const;
    ShownOutcome noticeShown(const QStringList &keys) const;
    ShownOutcome noticeShown(const QStringList &keys, const PressEnd &end) const;
    // The notice and the open operations as the press ended, or as now.
    std::optional<SamplesNotice> noticeAt(const PressEnd &end) const;
    bool operationAt(const PressEnd &end, const QString &prefix) const;
    bool searchedSince(const PressEnd &end) const;
    QString drawText(WalkRandom &r, bool mayBeEmpty);
    std::optional<QUuid> drawUnit(WalkRandom &r) const;
    // The item sheet of that unit on screen: the sheet of another closed
    // first (its edits discarded, as the operator answers the question).
    QCoro::Task<bool> showUnit(std::optional<QUuid> unitId, bool asTable);
    // The sheet on screen closed through its own close; false when it stays.
    QCoro::Task<bool> leaveSheet();
    // Presses a button once, or twice in a row as a double click lands;
    // then, sometimes, Escape or the window's close while it sends. Waits
    // for the desk to settle.
    QCoro::Task<bool> pressSend(QAbstractButton *button, bool twice, int closeDraw, PressEnd *end = nullptr);
    bool sentSince(const Outcome &outcome) const;
    Outcome begin(QString what, QStringList procedures);
    void startOnce(Outcome &outcome, const QString &record);
    bool colleagueExposedSince(const QString &collection, int since) const;
    bool pieceImageIs(const QString &piece, const QString &sha) const;
    bool resentMadeStepRefused() const;

    // --- checks (SamplesWalkChecks.cpp) ---
    void checkOutcome(const Outcome &outcome, WalkChecks &checks);
    void checkOnce(WalkChecks &checks);
    void checkImports(WalkChecks &checks);
    void checkColleagueAccessAndImages(WalkChecks &checks);
    // What the screens say against what the stand-in holds, controls that
    // cannot act saying why, and what stays put through late answers.
    void checkScreens(const WalkView &view, WalkChecks &checks);
    // Shown is true: a searched list shows only records that hold the text.
    void checkListSearches(WalkChecks &checks);
    bool quiet(const WalkView &view) const;

    // --- the colleague, straight into the stand-in (SamplesWalkColleague.cpp) ---
    bool insideCatalogueWrite() const;
    QCoro::Task<void> colleagueEdit(WalkRandom &r, bool piece);
    QCoro::Task<void> colleagueDecline(WalkRandom &r);
    QCoro::Task<void> colleagueReply(WalkRandom &r);
    QCoro::Task<void> colleagueExpose(WalkRandom &r);
    QCoro::Task<void> colleagueImage(WalkRandom &r);
    QCoro::Task<void> colleagueDispatch(WalkRandom &r);
    // Another desk's delivery onto the stock's first piece: a page of units
    // and one more, so the operator's own rows lie past the first page a
    // check reads.
    QCoro::Task<void> colleagueFillStock();
    bool m_stockFilled = false;
    // Inside the desk's lost write: a record equal to the one it sends (a
    // unit with its fields under another id, a reply of its words), or a
    // change of what its check reads (one more unit in the stock, another
    // reply on the thread, the loan's note).
    QCoro::Task<void> colleagueEqualUnit();
    QCoro::Task<void> colleagueDeliverUnit(WalkRandom &r);
    QCoro::Task<void> colleagueEqualReply(WalkRandom &r);
    QCoro::Task<void> colleagueOtherReply(WalkRandom &r);
    QCoro::Task<void> colleagueNoteLoan(WalkRandom &r);
    // The records the colleague made equal to one of the desk's: no second
    // making of the desk's own.
    QSet<QString> m_colleagueEqual;

    SamplesState &m_desk;
    StandIn &m_standIn;
    const AppState &m_app;
    SamplesWalkScreens &m_screens;
    SamplesWalkFocus m_focus;
    QSet<QString> m_before;
    std::vector<Outcome> m_outcomes;
    std::vector<std::pair<QUuid, QString>> m_replies;
    std::vector<ColleagueEdit> m_colleague;
    QString m_replyText;
    // Every reply pressed on a thread's composer, to tell overlapping presses apart.
    int m_replyPresses = 0;
    int m_serial = 0;
    std::vector<Pick> m_picks;
    int m_pickIds = 0;
    // Records an edit began on, with its step, from its first read on.
    std::vector<std::pair<int, QStringList>> m_begun;
    QStringList m_ownConflicts;
    QStringList m_addedReferences;
    // Each added unit's first step of the operation now pending for it.
    QHash<QString, int> m_addUnitSince;
    std::vector<std::pair<QString, std::size_t>> m_started;
    std::vector<ColleagueImage> m_colleagueImages;
    std::vector<ColleagueExposure> m_colleagueExposures;
    std::vector<Review> m_reviews;
    QTemporaryDir m_files;
    int m_importer = 0;
    std::vector<ImportTrack> m_imports;
    // Faults a press saw on screen, reported at the step's check.
    std::vector<WalkChecks::Failure> m_screenFaults;
    std::optional<LoanChoice> m_loanChoice;
    // Units the colleague moved out on a loan, and pieces or units they renamed.
    QSet<QString> m_colleagueMoved;
    // The items the operator created, by unit, with the step they were recorded.
    QHash<QString, int> m_created;
    // Creates begun, the latest one owning the inventory's mark.
    int m_createsBegun = 0;
    // The files the walk wrote that are no good UTF-8 text, by name.
    QSet<QString> m_brokenFiles;
    // Offers already reported as sent with days that are none.
    QSet<quint64> m_reportedOffers;
};

} // namespace orvo::test
