#pragma once

// What a store gives the seeded walk (SeededWalk.h is the one include): its
// moves, its requests, its write controls, its checks and, when it has one,
// its screen.

#include "support/Await.h"
#include "support/SeededWalkRules.h"
#include "support/StandIn.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RequestMatch.h"
#include "platform/async/SleepFor.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractScrollArea;

class QNetworkAccessManager;
class QWidget;

namespace orvo::test {

// ---------------------------------------------------------------- a store

// What a colleague's action does to the records, for the moves that need a
// kind of change inside the operator's lost answer (SeededWalkCensus.h).
enum class WalkColleagueRole {
    // Any other change.
    change,
    // A record equal in every field to the one the operator's write sends
    // (the one the write's check looks for); the record's author is the
    // colleague, so it is no receipt of the operator's.
    makesEqual,
    // Deletes a record the operator's write names or made.
    deletes,
    // Changes what the write's check reads (a row of the list it reads
    // arriving, another's field moved), not the record itself.
    changesChecked,
    // Fills the list a lost answer's check reads past the service's cap (its
    // cap and one more rows), so that a check reading one page misses rows.
    fillsPastCap,
};

// One move of the operator or the colleague. `available` (empty: always)
// says whether it can be made now; `run` makes it with values drawn from the
// step's generator.
struct WalkAction
{
    QString name;
    std::function<QCoro::Task<void>(WalkRandom &)> run;
    std::function<bool()> available;
    // It reads the store's records again and changes nothing (a reload, a
    // refresh): what the operator is in survives it (rule 7), and a read it
    // starts may be held while another move runs. An operator action named
    // "reload" or "refresh" is one too.
    bool refreshes = false;
    // A colleague's action: what it does (the moves inside a lost answer
    // draw it by this).
    WalkColleagueRole role = WalkColleagueRole::change;
    // A retry with the input changed (changedRetries()): the operator action
    // whose write, its answer lost, makes it available, and that write's
    // request; a seed aiming at the retry loses that answer first.
    // A colleague's action of a role (makesEqual, deletes, changesChecked):
    // the operator action and the write whose lost answer it is meant for;
    // a seed aiming at its move loses that write's answer, then presses it.
    QString losesFirst = {};
    QString losesRequest = {};
};

// A move of the kit a store cannot make, and why (the census of moves reads
// it, SeededWalkCensus.h): `move` is the census's name of one move, never a
// family of them.
struct WalkMoveLeftOut
{
    QString move;
    QString why;
};

// A sheet closed, left or signed out of while its read is out: `opener` (an
// operator action) opens what reads, the stand-in holds the answer of
// `read` (a request's name), and `close` (an operator action, or
// "session:signOut") takes the sheet away before it lands.
struct WalkMidRead
{
    QString opener;
    QString read;
    QString close;
};

// Whether an operator action only reads again.
inline bool walkActionRefreshes(const WalkAction &action)
{
    return action.refreshes || action.name == QLatin1String("reload") || action.name == QLatin1String("refresh");
}

// A keychain item a store gives the walk to put in place of its own: one that
// decodes as a saved copy of the store's but names another record (another
// Story's references, another event's guest).
struct WalkKeychainItem
{
    QString service;
    QString account;
    QByteArray secret;
};

// One of the store's requests, which the network's faults hit.
struct WalkRequest
{
    QString name;
    localbackend::RequestMatch match;
    bool write = true;
    // The write's own "no" (`false`, a record with success false), as in the
    // fault matrix; none: its answer carries no verdict and the walk answers
    // neither "no" nor an error without success for it.
    std::optional<QByteArray> saysNoBody = std::nullopt;
    // The network manager its replies go through when not the console's
    // (the documents' renderer): where a time-out ends them.
    std::function<QNetworkAccessManager *()> network = {};
};

// A write control of the store, for rule 6.
struct WalkControl
{
    QString name;
    // Whether it is on now.
    std::function<bool()> enabled;
    // Why it is off (empty when it gives none).
    std::function<QString()> reason;
    // Presses it as the operator can (a view calls its operation only when
    // on: the store's own refusal is what a press meets). Empty: not pressed.
    std::function<QCoro::Task<void>()> press;
    // The request guard lets it through a read-only workspace (the operator's
    // own inbox, a check of a saved operation): only a paused session stops it.
    bool readOnlyAllows = false;
    // A paused session keeps its change on this computer, sent once the
    // session is back (a layout saved offline): only a read-only workspace stops it.
    bool pausedKeeps = false;
};

// What the walk saw reach the stand-in's state: every write a handler
// answered (whatever a fault then did with the answer), and every change
// the colleague made.
struct WalkLedger
{
    struct Answered
    {
        int step = 0;
        QString path;
        QJsonObject body;
        int status = 0;
        quint64 id = 0; // the stand-in's request id
    };
    // A read the stand-in received, and whether its handler answered it (a
    // read a fault refused never is).
    struct Read
    {
        int step = 0;
        QString path;
        quint64 id = 0;
        bool answered = false;
        int status = 0;
    };
    struct Colleague
    {
        int step = 0;
        QString what;
    };
    std::vector<Answered> answered;
    std::vector<Read> reads;
    std::vector<Colleague> colleague;
    // The requests a fault of the walk met (its answer lost, held or replaced).
    std::vector<quint64> faulted;

    // Whether the check after a lost answer could read what it needs: a write
    // answered at `writeIndex` (in `answered`) was followed, among the reads
    // from `readsFrom` on, by reads of a path ending in `readPath`, and the
    // stand-in answered every one of them with success.
    bool readAnsweredAfter(std::size_t writeIndex, const QString &readPath, std::size_t readsFrom) const
    {
        if (writeIndex >= answered.size())
            return false;
        const quint64 after = answered.at(writeIndex).id;
        bool some = false;
        for (std::size_t i = readsFrom; i < reads.size(); ++i) {
            const Read &read = reads.at(i);
            if (read.id <= after || !read.path.endsWith(readPath))
                continue;
            if (!read.answered || read.status < 200 || read.status >= 300)
                return false;
            some = true;
        }
        return some;
    }

    // Answered writes to the path with a success status.
    std::vector<const Answered *> applied(const QString &path) const
    {
        std::vector<const Answered *> found;
        for (const Answered &a : answered) {
            if (a.path == path && a.status >= 200 && a.status < 300)
                found.push_back(&a);
        }
        return found;
    }
};

// Every coroutine the walk starts and may leave suspended (a step, a
// colleague's move inside a request, a first draft, the settle, a store's call
// that goes on while its step moves on), by name: the walk's end waits for
// each (SeededWalk's destructor), since a suspended one resumed after its
// case ended would run on the case's freed store.
struct WalkDriven
{
    QString name;
    std::shared_ptr<detail::AwaitState<void>> state;
};

inline std::vector<WalkDriven> &walkDriven()
{
    static std::vector<WalkDriven> driven;
    return driven;
}

// Starts `task` as one of the walk's own (walkDriven) and returns its state.
inline std::shared_ptr<detail::AwaitState<void>> walkDrive(const QString &name, QCoro::Task<void> task)
{
    std::vector<WalkDriven> &driven = walkDriven();
    driven.erase(std::remove_if(driven.begin(), driven.end(), [](const WalkDriven &d) { return d.state->done; }),
                 driven.end());
    auto state = std::make_shared<detail::AwaitState<void>>();
    driven.push_back({name, state});
    detail::drive<void>(std::move(task), state);
    return state;
}

// Runs a store call that may join a read already held back: it returns when
// the call ends, or as soon as an answer is held at the stand-in, so the walk
// goes on while the call waits.
inline QCoro::Task<void> untilDoneOrHeld(StandIn &standIn, QCoro::Task<void> task)
{
    const std::shared_ptr<detail::AwaitState<void>> state =
        walkDrive(QStringLiteral("a store's call that went on while its step moved on"), std::move(task));
    while (!state->done && standIn.suspendedRequests().isEmpty()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
}

// What the walk tells a store's checks.
struct WalkView
{
    const WalkLedger &ledger;
    int step = 0;
    // A step of the operator is still waiting for an answer held back.
    bool inFlight = false;
    // The session blocks writes now (read-only, paused, recovering, sign-in).
    bool writesBlocked = false;
    // After the final settle.
    bool settled = false;
};

class WalkStore
{
public:
    virtual ~WalkStore() = default;
    // Its name for traces and orvo_walk ("callsheets").
    virtual QString name() const = 0;
    // The records on the stand-in, the store loaded as the operator starts.
    virtual void open() = 0;
    virtual std::vector<WalkAction> operatorActions() = 0;
    virtual std::vector<WalkAction> colleagueActions() { return {}; }
    virtual std::vector<WalkRequest> requests() = 0;
    virtual std::vector<WalkControl> controls() { return {}; }
    // Keychain services the store protects input under (their copies are
    // made unreadable by a keychain step); none: that step is not drawn.
    virtual QStringList keychainServices() const { return {}; }
    // The held check, after every step.
    virtual void held(const WalkView &view, WalkChecks &checks) = 0;
    // The operator's way back once every fault is off.
    virtual QCoro::Task<void> settle() = 0;
    // Work the store runs on its own after the settle (a render and the read
    // after it): the walk waits for it to end before rule 5.
    virtual bool busy() const { return false; }
    // Whether a read the operator's refresh began may still reach the stand-in;
    // a stale read waits for it only while so (a press served from a copy
    // still fresh begins none).
    virtual bool readUnderWay() { return true; }
    // Faults the walk finds that are not fixed yet, as in the other tables:
    // a broken rule whose text contains `text` is reported, not failed, with
    // what goes wrong, until the owner fixes it and removes the entry.
    struct KnownFault
    {
        WalkRule rule;
        QString text;
        const char *description;
    };
    virtual std::vector<KnownFault> knownFaults() const { return {}; }
    // Whether the network may also lose a write's answer before it is made
    // (a gateway's 504, nothing applied), the fault that tries a lost
    // answer's check against the colleague's changes; off by default.
    virtual bool drawsUnappliedLoss() const { return false; }
    // Whether a read may also answer slowly (`net:SlowAnswer@<read>`): made
    // as it arrives, its answer sent kWalkSlowAnswer later, so a change the
    // operator makes meanwhile lands before an answer read without it; on
    // by default (a store that cannot says why, movesLeftOut()).
    virtual bool drawsSlowAnswers() const { return true; }
    // Whether a list read held at the stand-in (`stale:`) may also meet a
    // colleague's change instead of the operator's, and a newer read
    // answered before it lands (`stale:<read>@<change>@<newer read>`): the
    // held answer is the rows as it arrived, older than the newer one's;
    // off by default.
    virtual bool drawsNewerReads() const { return false; }
    // The operator's sends whose end may be unclear as they go, each an
    // operator action and the write request it sends: one step
    // (`unclear:<action>@<fault>@<request>`) loses the answer of the send
    // it presses (made or not: a time-out, a drop, a 5xx; its check unable
    // to read, or not), so a send the stand-in does not hold is never shown
    // sent; none by default.
    virtual std::vector<std::pair<QString, QString>> unclearSends() const { return {}; }
    // Rule 5, after settle() (held() runs too).
    virtual void settled(const WalkView &view, WalkChecks &checks) = 0;

    // ---- a screen (SeededWalkScreen.h is the kit to open and press it)

    // The screen the operator is on now: the module's view in the shell the
    // store's steps press (its sheets are found over its window); null: the
    // store has none. After a refresh, a recovery, a colleague's change and
    // a late answer the walk compares what the operator was in (rule 7: the
    // current and selected rows, the scroll, the focus, the caret, an open
    // sheet's fields); while writes are blocked, every write control shown
    // is off and says why on itself (rule 6); neither while the shell's
    // sign-in screen covers it.
    virtual QWidget *screen() { return nullptr; }
    // What the operator is in that no widget shows the walk (the record a
    // painted view has selected, the record an editor is open on), compared
    // around the same steps as the screen; empty: none.
    virtual QStringList steadyMarks() { return {}; }
    // Whether a scroll area short of its end still follows it by design (a
    // feed that keeps to its latest while the operator is within a few
    // points of it): its move to the new end as content comes is the same
    // place, as one at its very end is. Judged on the place before a step.
    virtual bool followsItsEnd(const QAbstractScrollArea &area) const
    {
        (void)area;
        return false;
    }
    // Whether the step just run landed a write of the operator's own that
    // selected the record it made: a list eases to show that selection by
    // right, so rule 7 reads no list's scroll nor current row across that step.
    virtual bool ownAnswerSelected() const { return false; }
    // Controls whose caption reads as a change but that change nothing (a
    // zoom, a filter's "ADD" of a term): object names or captions.
    virtual QStringList notWriteControls() const { return {}; }
    // Controls the request guard lets through a read-only workspace by its
    // own rule (the operator's own inbox marks): judged only while the
    // session is paused.
    virtual QStringList readOnlyAllowsControls() const { return {}; }

    // ---- more moves (each drawn only when the store gives it)

    // Retries of a write whose answer was lost, each changing the input
    // first (a title, a note, a file) and pressing the retry: available
    // while such a write waits for one. The change makes a new request; the
    // earlier attempt is settled first (the store's checks say how).
    virtual std::vector<WalkAction> changedRetries() { return {}; }
    // An item that decodes as one of the store's saved copies but names
    // another record: put in place of the store's copy by a keychain step.
    virtual std::optional<WalkKeychainItem> foreignItem() { return std::nullopt; }
    // The operator typing a first draft, key by key with the event loop
    // turning between keys (walkTypeSlowly): the console signs out, or the
    // server ends the session, while it is typed. After a sign-out nothing
    // of keychainServices() is left in the keychain, also once the typing
    // has ended; after the session's end and a sign-in again the store's
    // held() finds the draft kept.
    virtual std::optional<WalkAction> firstDraft() { return std::nullopt; }
    // Sheets closed, left or signed out of while their read is out
    // (`closing:<opener>@<read>@<close>`).
    virtual std::vector<WalkMidRead> closesMidRead() { return {}; }

    // ---- the census of moves (SeededWalkCensus.h)

    // The kit's moves the store cannot make, each with why.
    virtual std::vector<WalkMoveLeftOut> movesLeftOut() const { return {}; }
    // Faults of the kit (`net:<fault>`, census names) the store's seeds aim
    // at besides the rare moves, for a fault that fits only few of its
    // writes (a "no" only one of them answers) and so is rarely drawn;
    // "inside:read" aims at the colleague inside one of the store's reads;
    // "cover" at one of the shell's covers with the way back straight after
    // (the screen before it compared with the screen after), for a store
    // whose steps between the two seldom leave the screen as it was.
    virtual QStringList aimsAlso() const { return {}; }

    // ---- the rules on what the screen says (SeededWalkShown.h)

    // The store's own sentences for a refusal the service gave a reason
    // for (its code's, as the area's own table says it), besides the
    // console's common ones.
    virtual QStringList refusalTexts() const { return {}; }
    // Texts on the store's screen that offer a change back as unfinished,
    // pending or needing a check, besides the kit's common words.
    virtual QStringList offersBackTexts() const { return {}; }
    // Whether the store's own move lost the answer of this request (a fault
    // it added itself, not one the walk drew): the stand-in answered it, but
    // the console never had the answer.
    virtual bool lostByItsOwnMove(quint64 requestId) const
    {
        (void)requestId;
        return false;
    }

protected:
    // What reached the stand-in so far: an action notes where its write
    // starts (ledger().answered.size()) to find what it applied.
    const WalkLedger &ledger() const { return *m_ledger; }
    // While a colleague's action runs inside a request of the operator's:
    // that request (its body names the record the colleague should write).
    const localbackend::HttpRequest *insideOf() const { return m_insideOf; }
    // The walk's step now.
    int step() const { return *m_step; }

private:
    friend class SeededWalk;
    friend class SeededWalkCore;
    friend class SeededWalkFaults;
    friend class SeededWalkMoves;
    const WalkLedger *m_ledger = nullptr;
    const int *m_step = nullptr;
    const localbackend::HttpRequest *m_insideOf = nullptr;
};

} // namespace orvo::test
