#pragma once

// The seeded walk: one store over the stand-in, driven by random steps of
// the operator, a colleague, the network, the session and the keychain, and
// held after every step (and after a final settle with every fault off) to
// seven rules:
//   1 Once          no write reaches the stand-in's state twice
//   2 Shown is true an outcome shown as saved is held field by field; one
//                   shown as not saved is not held; anything else is unclear
//   3 Nothing lost  no record or list loses what the operator did not remove;
//                   a colleague's change is not overwritten unread
//   4 Input kept    what was typed is applied, in its field or protected
//   5 Settles       after the settle the store shows what the stand-in holds,
//                   nothing busy or pending, its controls work
//   6 Says why      a control that cannot act is off with its reason, and a
//                   press of it sends nothing
//   7 Steady        on a screen, the selection, the open editor, the scroll
//                   and the caret survive a refresh, a recovery and a late
//                   answer
//
// How a store joins (see tests/publishing/callsheets/CallSheetWalkTest.cpp):
//  - Write a WalkStore over the area's fixture (reuse its fault-matrix
//    fixture: the same records, the same store):
//    * operatorActions(): every write the store offers, each drawing a value
//      for EVERY field the write sends from WalkValues (texts with "&",
//      markup, emoji, accents, blanks, the limit and one past it, empty
//      where allowed; dates across a year end and a zone change), plus the
//      operator's other moves: the same press twice, a retry, CHECK on an
//      unclear outcome, closing and reopening over a pending change,
//      switching records mid-write. An action is a coroutine; one that is
//      held by a late answer stays in flight while the walk goes on.
//    * colleagueActions(): another operator of the workspace writing the same
//      records straight into the stand-in's state, between steps or inside
//      one: as a write of the operator arrives (before it is made) or once a
//      read is answered (before the write that follows it), so an action
//      must not wait on the console.
//    * requests(): the store's requests by name (writes and reads), which the
//      network faults hit.
//    * controls(): the store's write controls, each with whether it is on and
//      why not, for rule 6 (the walk presses them while the session blocks
//      writes, and sees that nothing was sent).
//    * held(): the "held" check, run after every step: read the stand-in's
//      state through its own API (never raw storage keys), compare what the
//      store shows, report each broken rule through WalkChecks. The walk's
//      ledger (answered writes, the colleague's changes) is there to read.
//    * settle() and settled(): the operator's way back once every fault is
//      off (retry what is pending, reload), and rule 5 after it.
//  - Register a test over it: a value-parameterised case per seed of
//    walkSeeds() (a fixed set in ctest; orvo_walk --seeds N --store NAME runs
//    more), and each fault the walk found as a fixed case replaying its
//    trace (runWalkTrace), beside the walk.
//  - Name it in CMake: orvo_walk_store(<name> <test binary> <gtest filter>)
//    so that orvo_walk can run it long.
//  - Its WalkContext names the open workspace's WorkspaceSession: the
//    session moves go the console's way. A read-only workspace is the
//    operator's membership made read-only at the stand-in, learnt by the
//    console's own standing check of the access (the request guard and the
//    ready context's flag together), each ready phase handed on to the
//    session and its areas' stores as the shell does; "back" makes the
//    membership writable and the console checks again. A store reads the
//    flag where its screens do, never a switch of its own.
//
// A failing seed prints its trace: "seed N: step; step; ...". Each step draws
// from its own generator (the seed and the step's index), so a trace replays
// the same values whatever the steps before it drew.

#include "support/Await.h"
#include "support/StandIn.h"
#include "support/WriteFaultMatrix.h"
#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelSessionGate.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/demo/DemoAreas.h"
#include "platform/async/SleepFor.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "workspace/WorkspaceWrites.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace orvo::test {

// ---------------------------------------------------------------- rules

enum class WalkRule { once = 1, shownIsTrue, nothingLost, inputKept, settles, saysWhy, steady };

inline const char *walkRuleName(WalkRule rule)
{
    switch (rule) {
    case WalkRule::once: return "Once";
    case WalkRule::shownIsTrue: return "Shown is true";
    case WalkRule::nothingLost: return "Nothing lost";
    case WalkRule::inputKept: return "Input kept";
    case WalkRule::settles: return "Settles";
    case WalkRule::saysWhy: return "Says why";
    case WalkRule::steady: return "Steady";
    }
    return "?";
}

// What a check found broken, step by step.
class WalkChecks
{
public:
    struct Failure
    {
        WalkRule rule;
        QString what;
    };

    void expect(WalkRule rule, bool holds, const QString &what)
    {
        if (!holds)
            m_failures.push_back({rule, what});
    }
    void fail(WalkRule rule, const QString &what) { m_failures.push_back({rule, what}); }
    bool empty() const { return m_failures.empty(); }
    const std::vector<Failure> &failures() const { return m_failures; }
    bool broke(WalkRule rule) const
    {
        for (const Failure &f : m_failures) {
            if (f.rule == rule)
                return true;
        }
        return false;
    }

private:
    std::vector<Failure> m_failures;
};

// ---------------------------------------------------------------- values

// A step's own generators: the seed and the step's index, one for which step
// it is and one for its values, so a replayed trace draws what the walk drew.
class WalkRandom
{
public:
    WalkRandom(std::uint64_t seed, std::uint64_t step)
        : m_engine(seed * 0x9E3779B97F4A7C15ull + step * 0xBF58476D1CE4E5B9ull + 1)
    {
    }
    // 0 ≤ n < bound (0 when bound ≤ 0).
    int below(int bound)
    {
        if (bound <= 0)
            return 0;
        return int(std::uniform_int_distribution<int>(0, bound - 1)(m_engine));
    }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T &pick(const std::vector<T> &from)
    {
        return from.at(std::size_t(below(int(from.size()))));
    }

private:
    std::mt19937_64 m_engine;
};

// Values for the fields a write sends: the kinds that broke writes before.
namespace walk_values {

// Texts a field may be given. `limit` counts characters (0: none); `mayBeEmpty`
// whether an empty value is allowed.
inline QString text(WalkRandom &random, int limit = 0, bool mayBeEmpty = true)
{
    static const QStringList kinds{
        QStringLiteral("Rose & Thorn"),
        QStringLiteral("<b>x</b>"),
        QStringLiteral("Café Éloïse — naïve"),
        QStringLiteral("Shoot 📸 day ✨"),
        QStringLiteral("  padded both sides  "),
        QStringLiteral("Ana \"Lis\" O'Neil"),
        QStringLiteral("Line one\nline two"),
        QStringLiteral("Ödön Zsámbéki"),
        QStringLiteral("日本語のテキスト"),
        QStringLiteral("plain"),
    };
    const int draw = random.below(kinds.size() + (limit > 0 ? 2 : 0) + (mayBeEmpty ? 1 : 0));
    if (draw < kinds.size()) {
        QString value = kinds.at(draw);
        return limit > 0 ? value.left(limit) : value;
    }
    if (limit > 0 && draw == kinds.size())
        return QString(limit, QChar(u'é')); // exactly the limit
    if (limit > 0 && draw == kinds.size() + 1)
        return QString(limit + 1, QChar(u'a')); // one past it
    return QString();
}

// A name-like text that is never blank (a field that must be filled).
inline QString name(WalkRandom &random, int limit = 0)
{
    QString value = text(random, limit, false);
    if (value.trimmed().isEmpty())
        value = QStringLiteral("Named");
    return value;
}

// A day across a year end, a leap day, a zone's change.
inline QDate date(WalkRandom &random)
{
    static const std::vector<QDate> days{QDate(2031, 12, 31), QDate(2032, 1, 1),  QDate(2032, 2, 29),
                                         QDate(2031, 3, 30),  QDate(2031, 10, 26), QDate(2031, 6, 15),
                                         QDate(2031, 3, 9),   QDate(2031, 11, 2)};
    return random.pick(days);
}

inline QTime time(WalkRandom &random)
{
    static const std::vector<QTime> times{QTime(0, 0), QTime(23, 59), QTime(2, 30), QTime(6, 45), QTime(12, 0),
                                          QTime(18, 15)};
    return random.pick(times);
}

// Zones a production moves across.
inline QString zone(WalkRandom &random)
{
    static const QStringList zones{QStringLiteral("Europe/Paris"), QStringLiteral("America/New_York"),
                                   QStringLiteral("Asia/Tokyo"), QStringLiteral("Australia/Sydney"),
                                   QStringLiteral("UTC")};
    return zones.at(random.below(zones.size()));
}

inline QString phone(WalkRandom &random)
{
    static const QStringList phones{QStringLiteral("+33 6 12 00 00 01"), QStringLiteral("+1 (212) 555-0142"),
                                    QStringLiteral("  +44 20 7946 0958  "), QString()};
    return phones.at(random.below(phones.size()));
}

inline QString email(WalkRandom &random)
{
    static const QStringList emails{QStringLiteral("ana@example.test"), QStringLiteral("  mia+set@example.test "),
                                    QStringLiteral("émile@example.test"), QString()};
    return emails.at(random.below(emails.size()));
}

} // namespace walk_values

// ---------------------------------------------------------------- a store

// One move of the operator or the colleague. `available` (empty: always)
// says whether it can be made now; `run` makes it with values drawn from the
// step's generator.
struct WalkAction
{
    QString name;
    std::function<QCoro::Task<void>(WalkRandom &)> run;
    std::function<bool()> available;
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
    };
    struct Colleague
    {
        int step = 0;
        QString what;
    };
    std::vector<Answered> answered;
    std::vector<Colleague> colleague;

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

// What the walk tells a store's checks.
// Runs a store call that may join a read already held back: it returns when
// the call ends, or as soon as an answer is held at the stand-in, so the walk
// goes on while the call waits.
inline QCoro::Task<void> untilDoneOrHeld(StandIn &standIn, QCoro::Task<void> task)
{
    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(std::move(task), state);
    while (!state->done && standIn.suspendedRequests().isEmpty()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
}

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
    // operator makes meanwhile lands before an answer read without it; off
    // by default.
    virtual bool drawsSlowAnswers() const { return false; }
    // Rule 5, after settle() (held() runs too).
    virtual void settled(const WalkView &view, WalkChecks &checks) = 0;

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
    const WalkLedger *m_ledger = nullptr;
    const int *m_step = nullptr;
    const localbackend::HttpRequest *m_insideOf = nullptr;
};

// ---------------------------------------------------------------- records

// The fields a write drew: column (as the stand-in's row names it) and the
// value typed.
using WalkFields = QList<std::pair<QString, QString>>;

// A stored value holds what was typed: as typed, trimmed, or blank for blank.
inline bool walkHoldsText(const QJsonValue &stored, const QString &typed)
{
    const QString text = stored.isString() ? stored.toString() : stored.isNull() || stored.isUndefined() ? QString()
                                                                                                         : stored.toVariant().toString();
    if (typed.trimmed().isEmpty())
        return text.trimmed().isEmpty();
    return text == typed || text == typed.trimmed() || text.startsWith(typed.trimmed() + u':');
}

// What a store's held check needs for rules 2, 3 and 4 over records kept as
// rows on the stand-in: the operator's writes with what they drew and what
// they showed, and the colleague's changes. A store notes each press as it
// starts (begin) and ends (land), each colleague change (colleague), and asks
// check() after every step with a way to find a row. Records are named by a
// kind ("sheet", "crew") and their id, lower case.
class WalkRecordBook
{
public:
    struct Press
    {
        QString kind;
        QString id; // empty: a record made by the press
        QString what;
        int step = 0;
        int typedAt = 0; // the step the input was typed at
        WalkFields fields;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown;
        // What was typed is still in its field (or protected) after an
        // outcome that was not a success.
        bool stillTyped = true;
        // Which answered writes are this press's.
        std::function<bool(const WalkLedger::Answered &)> isItsWrite;
        bool checked = false;
    };
    // Finds the stored row of a record; null when there is none.
    using RowOf = std::function<const QJsonObject *(const QString &kind, const QString &id)>;

    // A press starts: the fields it sends, typed at `typedAt`.
    Press begin(const QString &kind, const QString &id, const QString &what, int step, int typedAt, WalkFields fields,
                const WalkLedger &ledger) const
    {
        Press press;
        press.kind = kind;
        press.id = id.toLower();
        press.what = what;
        press.step = step;
        press.typedAt = typedAt;
        press.fields = std::move(fields);
        press.ledgerFrom = ledger.answered.size();
        return press;
    }

    // The press ended showing `shown` (nothing: a press that did nothing
    // while another ran). A press that made a record names it now.
    void land(Press press, const WalkLedger &ledger)
    {
        press.ledgerTo = ledger.answered.size();
        if (!press.id.isEmpty()) {
            QStringList columns;
            for (const auto &field : press.fields)
                columns.append(field.first);
            m_typed.push_back({press.kind, press.id, columns});
        }
        m_presses.push_back(std::move(press));
    }

    void colleague(int step, const QString &kind, const QString &id, const QString &column, const QString &value)
    {
        for (Change &earlier : m_changes) {
            if (earlier.kind == kind && earlier.id == id.toLower() && earlier.column == column)
                earlier.superseded = true;
        }
        m_changes.push_back({step, kind, id.toLower(), column, value});
    }

    void check(const WalkLedger &ledger, const RowOf &rowOf, WalkChecks &checks)
    {
        // Nothing lost: a colleague's change survives a write that did not read it.
        for (const Change &change : m_changes) {
            if (change.superseded)
                continue;
            const QJsonObject *row = rowOf(change.kind, change.id);
            if (!row || walkHoldsText(row->value(change.column), change.value) || typedByOperator(change))
                continue;
            checks.fail(WalkRule::nothingLost,
                        QStringLiteral("the colleague's %1 %2 \"%3\" was overwritten with \"%4\" by a write that did not read it")
                            .arg(change.kind, change.column, change.value, row->value(change.column).toVariant().toString()));
        }
        for (Press &press : m_presses) {
            if (press.checked)
                continue;
            press.checked = true;
            checkPress(press, ledger, rowOf, checks);
        }
    }

private:
    struct Change
    {
        int step = 0;
        QString kind;
        QString id;
        QString column;
        QString value;
        bool superseded = false;
    };
    struct Typed
    {
        QString kind;
        QString id;
        QStringList columns;
    };

    // The operator's own change of that field wins by right.
    bool typedByOperator(const Change &change) const
    {
        for (const Typed &t : m_typed) {
            if (t.kind == change.kind && t.id == change.id && t.columns.contains(change.column))
                return true;
        }
        return false;
    }

    bool colleagueChangedSince(const QString &kind, const QString &id, const QString &column, int step) const
    {
        for (const Change &c : m_changes) {
            if (c.kind == kind && c.id == id && c.column == column && c.step >= step)
                return true;
        }
        return false;
    }

    // A later press of the operator's own on the record wins the fields it
    // sent by right (it may land before the earlier one is checked).
    bool laterPressSent(const Press &press, const QString &column) const
    {
        for (const Press &later : m_presses) {
            if (later.step <= press.step || later.kind != press.kind || later.id != press.id)
                continue;
            for (const auto &field : later.fields) {
                if (field.first == column)
                    return true;
            }
        }
        return false;
    }

    void checkPress(const Press &press, const WalkLedger &ledger, const RowOf &rowOf, WalkChecks &checks) const
    {
        const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
        bool applied = false;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger.answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger.answered.at(i);
            if (a.status >= 200 && a.status < 300 && press.isItsWrite && press.isItsWrite(a))
                applied = true;
        }
        const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
        if (press.shown.kind == ShownOutcome::Kind::success) {
            const QJsonObject *row = press.id.isEmpty() ? nullptr : rowOf(press.kind, press.id);
            if (!row) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown saved, and the stand-in holds no such record"));
                return;
            }
            for (const auto &[column, value] : press.fields) {
                if (colleagueChangedSince(press.kind, press.id, column, press.typedAt)
                    || laterPressSent(press, column))
                    continue;
                checks.expect(WalkRule::shownIsTrue, walkHoldsText(row->value(column), value),
                              QStringLiteral("%1 shown saved, and the stand-in's %2 is \"%3\", not \"%4\"")
                                  .arg(what, column, row->value(column).toVariant().toString(), value));
            }
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" applied, and shown ") + shown);
        }
        if (press.shown.kind != ShownOutcome::Kind::success && press.shown.kind != ShownOutcome::Kind::nothing)
            checks.expect(WalkRule::inputKept, press.stillTyped,
                          what + QStringLiteral(" not shown saved (") + shown + QStringLiteral("), and what was typed is gone"));
    }

    std::vector<Press> m_presses;
    std::vector<Change> m_changes;
    std::vector<Typed> m_typed;
};

// ---------------------------------------------------------------- the walk

// What the walk drives besides the store.
struct WalkContext
{
    StandIn &standIn;
    AppState &app;
    // The console's network manager: a time-out ends its replies.
    QNetworkAccessManager *network = nullptr;
    InMemoryKeychainStore *keychain = nullptr;
    // The open workspace's session: each ready phase's context reaches it
    // (and its areas' stores) as the shell hands it on.
    WorkspaceSession *session = nullptr;
};

struct WalkTrace
{
    std::uint64_t seed = 0;
    QStringList steps;

    QString text() const { return QStringLiteral("seed %1: %2").arg(seed).arg(steps.join(QStringLiteral("; "))); }
    // Reads text() back.
    static WalkTrace parse(const QString &text)
    {
        WalkTrace trace;
        const qsizetype colon = text.indexOf(u':');
        trace.seed = text.mid(5, colon - 5).trimmed().toULongLong();
        for (const QString &step : text.mid(colon + 1).split(u';', Qt::SkipEmptyParts))
            trace.steps.append(step.trimmed());
        return trace;
    }
};

struct WalkResult
{
    WalkTrace trace;
    // The first step that broke a rule, and what broke (empty when it held).
    int failedStep = -1;
    std::vector<WalkChecks::Failure> failures;
    bool ok() const { return failures.empty(); }
    std::string report() const
    {
        QString out = QStringLiteral("the walk broke at step %1 of\n  %2\n").arg(failedStep).arg(trace.text());
        for (const WalkChecks::Failure &f : failures)
            out += QStringLiteral("  rule %1 (%2): %3\n").arg(int(f.rule)).arg(QLatin1String(walkRuleName(f.rule)), f.what);
        return out.toStdString();
    }
};

// Whether the walk runs: its ctest entries and orvo_walk set ORVO_WALK, so
// the area's own shards leave its cases to them.
inline bool walkRequested() { return std::getenv("ORVO_WALK") != nullptr; }

// ORVO_WALK_VERBOSE prints each step and the writes the stand-in answered in it.
inline bool walkVerbose() { return std::getenv("ORVO_WALK_VERBOSE") != nullptr; }

// How long a step may wait on an answer an earlier step holds back before
// the walk goes on without it.
inline constexpr std::chrono::milliseconds kWalkQuiet{1500};

// How late a slow read's answer comes (well within the client's wait).
inline constexpr std::chrono::milliseconds kWalkSlowAnswer{350};

// Steps a walk takes per seed in ctest.
inline constexpr int kWalkSteps = 24;

// The seeds a store walks: ORVO_WALK_SEEDS (a count) and ORVO_WALK_FIRST_SEED
// from the environment (orvo_walk sets them), else the fixed ones given.
inline std::vector<std::uint64_t> walkSeeds(int fixedCount = 8)
{
    int count = fixedCount;
    std::uint64_t first = 1;
    if (const char *seeds = std::getenv("ORVO_WALK_SEEDS"))
        count = std::max(1, std::atoi(seeds));
    if (const char *from = std::getenv("ORVO_WALK_FIRST_SEED"))
        first = std::strtoull(from, nullptr, 10);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + std::uint64_t(i));
    return out;
}

inline int walkStepsFromEnvironment()
{
    if (const char *steps = std::getenv("ORVO_WALK_STEPS"))
        return std::max(1, std::atoi(steps));
    return kWalkSteps;
}

namespace walk_detail {

inline QString faultToken(WriteFault fault) { return QString::fromLatin1(writeFaultName(fault)); }

inline std::optional<WriteFault> faultFromToken(const QString &token)
{
    for (WriteFault fault : kWriteFaults) {
        if (token == faultToken(fault))
            return fault;
    }
    if (token == faultToken(WriteFault::lostWhileAnotherChanges))
        return WriteFault::lostWhileAnotherChanges;
    return std::nullopt;
}

inline localbackend::HttpResponse postgrestError(int status, const char *code, const char *message)
{
    return write_fault_detail::postgrestError(status, code, message);
}

} // namespace walk_detail

// Runs one walk of a store. Build one per walk (it listens to the stand-in
// while it lives).
class SeededWalk
{
public:
    SeededWalk(WalkContext context, WalkStore &store)
        : m_context(context)
        , m_store(store)
    {
        m_store.m_ledger = &m_ledger;
        m_store.m_step = &m_step;
        QObject::connect(&m_context.standIn.backend(), &localbackend::LocalBackend::requestAnswered, &m_listener,
                         [this](const localbackend::HttpRequest &request, int status) { onAnswered(request, status); });
        QObject::connect(&m_context.standIn.backend(), &localbackend::LocalBackend::requestSuspended, &m_listener,
                         [this](const localbackend::HttpRequest &request) { onSuspended(request); });
        QObject::connect(&m_context.standIn.backend(), &localbackend::LocalBackend::requestReceived, &m_listener,
                         [this](const localbackend::HttpRequest &request) { onReceived(request); });
        // What the root does with every ready phase of the workspace on screen.
        QObject::connect(&m_context.app, &AppState::phaseChanged, &m_listener, [this] { handContextOn(); });
    }
    ~SeededWalk()
    {
        m_context.standIn.clearFaults();
        m_context.standIn.releaseSuspended();
        if (m_membershipReadOnly)
            setMembershipReadOnly(false);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        if (m_context.keychain) {
            m_context.keychain->setWritesRefused(false);
            m_context.keychain->failNextReads(0);
        }
    }
    SeededWalk(const SeededWalk &) = delete;
    SeededWalk &operator=(const SeededWalk &) = delete;

    // A walk of `steps` drawn steps from the seed.
    WalkResult run(std::uint64_t seed, int steps = kWalkSteps)
    {
        m_result.trace.seed = seed;
        m_store.open();
        for (int i = 0; i < steps && m_result.ok(); ++i) {
            WalkRandom chooser(seed, 2 * std::uint64_t(i));
            const QString step = draw(chooser);
            WalkRandom values(seed, 2 * std::uint64_t(i) + 1);
            perform(i, step, values);
        }
        if (m_result.ok())
            finish();
        else
            wind();
        return m_result;
    }

    // Replays a trace: its steps in order, each with the values it drew.
    WalkResult replay(const WalkTrace &trace)
    {
        m_result.trace.seed = trace.seed;
        m_store.open();
        for (int i = 0; i < trace.steps.size() && m_result.ok(); ++i) {
            refresh();
            WalkRandom values(trace.seed, 2 * std::uint64_t(i) + 1);
            perform(i, trace.steps.at(i), values);
        }
        if (m_result.ok())
            finish();
        else
            wind();
        return m_result;
    }

    const WalkLedger &ledger() const { return m_ledger; }

private:
    // After a broken rule: every fault off and every held answer out, so no
    // step is left running past the walk.
    void wind()
    {
        m_context.standIn.clearFaults();
        m_armed.clear();
        m_inside.clear();
        m_readFaults.clear();
        m_context.standIn.releaseSuspended();
        for (const InFlight &flight : m_inFlight) {
            waitUntil(
                [&] {
                    if (!m_context.standIn.suspendedRequests().isEmpty())
                        m_context.standIn.releaseSuspended();
                    timeOutLateReplies();
                    return flight.state->done;
                },
                kStandInFinishes);
        }
        m_inFlight.clear();
        sessionBack();
        waitInFlight();
        QCoreApplication::processEvents();
    }

    struct InFlight
    {
        QString name;
        std::shared_ptr<detail::AwaitState<void>> state;
    };
    struct Inside
    {
        WalkAction action;
        WalkRequest request;
        WalkRandom random;
        bool fired = false;
        std::shared_ptr<detail::AwaitState<void>> state;
    };
    struct Armed
    {
        WriteFault fault;
        WalkRequest request;
        quint64 id = 0;
        bool hit = false;
        // A later fault on the same request took its place before it was met.
        bool replaced = false;
    };

    bool writesBlocked() const
    {
        return ReadOnlyGuardURLProtocol::workspaceReadOnly()
            || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active
            || m_context.app.sessionGate() != TovelSessionGate::open;
    }

    void refresh()
    {
        m_actions = m_store.operatorActions();
        m_colleague = m_store.colleagueActions();
        m_requests = m_store.requests();
    }

    // Draws the next step's name.
    QString draw(WalkRandom &random)
    {
        refresh();
        const int kind = random.below(100);
        if (kind < 52 || (m_colleague.empty() && kind < 64)) {
            std::vector<const WalkAction *> open;
            for (const WalkAction &a : m_actions) {
                if (!a.available || a.available())
                    open.push_back(&a);
            }
            if (!open.empty())
                return QStringLiteral("op:") + open.at(std::size_t(random.below(int(open.size()))))->name;
        }
        if (kind < 64 && !m_colleague.empty()) {
            std::vector<const WalkAction *> open;
            for (const WalkAction &a : m_colleague) {
                if (!a.available || a.available())
                    open.push_back(&a);
            }
            if (!open.empty())
                return QStringLiteral("colleague:") + open.at(std::size_t(random.below(int(open.size()))))->name;
        }
        if (kind < 82 && !m_requests.empty()) {
            // Half the faults go to the store's writes, however many reads it has.
            std::vector<WalkRequest> writes;
            for (const WalkRequest &r : m_requests) {
                if (r.write)
                    writes.push_back(r);
            }
            const WalkRequest &request = !writes.empty() && random.chance(50) ? random.pick(writes) : random.pick(m_requests);
            // The colleague inside the operator's write: while a write is out
            // (before it reaches the state) or between a read and the write
            // that follows it.
            if (random.chance(25)) {
                std::vector<const WalkAction *> open;
                for (const WalkAction &a : m_colleague) {
                    if (!a.available || a.available())
                        open.push_back(&a);
                }
                if (!open.empty())
                    return QStringLiteral("inside:%1@%2").arg(open.at(std::size_t(random.below(int(open.size()))))->name,
                                                              request.name);
            }
            // Late answers and failed reads hit reads; any fault of the
            // matrix hits a write.
            if (!request.write && m_store.drawsSlowAnswers() && random.chance(34))
                return QStringLiteral("net:SlowAnswer@%1").arg(request.name);
            if (!request.write)
                return QStringLiteral("net:%1@%2").arg(random.chance(50) ? QStringLiteral("Late") : QStringLiteral("ReadFails"),
                                                        request.name);
            std::vector<WriteFault> faults;
            for (WriteFault f : kWriteFaults) {
                const bool saysNo = f == WriteFault::saysNo || f == WriteFault::errorWithoutSuccess;
                if (!writeFaultIsGuard(f) && (!saysNo || request.saysNoBody))
                    faults.push_back(f);
            }
            if (m_store.drawsUnappliedLoss())
                faults.push_back(WriteFault::lostWhileAnotherChanges);
            return QStringLiteral("net:%1@%2").arg(walk_detail::faultToken(random.pick(faults)), request.name);
        }
        if (kind < 86)
            return QStringLiteral("net:release");
        if (kind < 95) {
            if (writesBlocked())
                return QStringLiteral("session:back");
            static const QStringList moves{QStringLiteral("session:paused"), QStringLiteral("session:readOnly"),
                                           QStringLiteral("session:recovering"), QStringLiteral("session:signInRequired")};
            return moves.at(random.below(moves.size()));
        }
        if (!m_context.keychain)
            return QStringLiteral("net:release");
        static const QStringList keychain{QStringLiteral("keychain:refusing"), QStringLiteral("keychain:failsOnce"),
                                          QStringLiteral("keychain:unreadable"), QStringLiteral("keychain:ok")};
        QString move = keychain.at(random.below(keychain.size()));
        if (move == QLatin1String("keychain:unreadable") && m_store.keychainServices().isEmpty())
            move = QStringLiteral("keychain:ok");
        return move;
    }

    void perform(int index, const QString &step, WalkRandom &random)
    {
        const std::size_t answeredBefore = m_ledger.answered.size();
        const qsizetype loggedBefore = m_context.standIn.requests().size();
        performStep(index, step, random);
        if (walkVerbose())
            printStep(QStringLiteral("[%1] %2").arg(index).arg(step), answeredBefore, loggedBefore);
    }

    void printStep(const QString &title, std::size_t answeredBefore, qsizetype loggedBefore) const
    {
        std::cout << "  " << title.toStdString() << '\n';
        const QList<localbackend::HttpRequest> log = m_context.standIn.requests();
        for (qsizetype i = loggedBefore; i < log.size(); ++i)
            std::cout << "      sent " << log.at(i).method.toStdString() << ' ' << log.at(i).path.toStdString() << '\n';
        for (std::size_t i = answeredBefore; i < m_ledger.answered.size(); ++i) {
            const WalkLedger::Answered &a = m_ledger.answered.at(i);
            std::cout << "      answered " << a.status << ' ' << a.path.toStdString() << ' '
                      << QJsonDocument(a.body).toJson(QJsonDocument::Compact).left(walkVerbose() ? 4000 : 300).toStdString() << '\n';
        }
    }

    void performStep(int index, const QString &step, WalkRandom &random)
    {
        m_step = index;
        m_result.trace.steps.append(step);
        const qsizetype colon = step.indexOf(u':');
        const QString kind = step.left(colon);
        const QString what = step.mid(colon + 1);
        if (kind == QLatin1String("op") || kind == QLatin1String("colleague")) {
            const std::vector<WalkAction> &list = kind == QLatin1String("op") ? m_actions : m_colleague;
            const WalkAction *action = nullptr;
            for (const WalkAction &a : list) {
                if (a.name == what)
                    action = &a;
            }
            if (action) {
                if (kind == QLatin1String("colleague"))
                    m_ledger.colleague.push_back({index, what});
                runAction(step, action->run(random));
            }
        } else if (kind == QLatin1String("net")) {
            network(what, random);
        } else if (kind == QLatin1String("inside")) {
            const qsizetype at = what.indexOf(u'@');
            armInside(what.left(at), what.mid(at + 1), random);
        } else if (kind == QLatin1String("session")) {
            session(what);
        } else if (kind == QLatin1String("keychain")) {
            keychain(what);
        }
        check(false);
        if (!m_result.ok() && m_result.failedStep < 0)
            m_result.failedStep = index;
    }

    // Starts an action and waits until it ends, or until an answer it waits
    // for is held back (it stays in flight while the walk goes on).
    void runAction(const QString &name, QCoro::Task<void> task)
    {
        auto state = std::make_shared<detail::AwaitState<void>>();
        const qsizetype heldBefore = m_context.standIn.suspendedRequests().size();
        detail::drive<void>(std::move(task), state);
        // A step that waits for an answer held back, its own or one an
        // earlier step is waiting for too, stays in flight.
        QDeadlineTimer quiet(kWalkQuiet);
        const bool settled = waitUntil(
            [&] {
                if (state->done)
                    return true;
                timeOutLateReplies();
                const qsizetype held = m_context.standIn.suspendedRequests().size();
                return held > heldBefore || (held > 0 && quiet.hasExpired());
            },
            kStandInFinishes);
        if (!settled) {
            m_inFlight.push_back({name, state});
            m_result.failures.push_back({WalkRule::settles, name + QStringLiteral(" never ended")});
            return;
        }
        if (state->error) {
            try {
                std::rethrow_exception(state->error);
            } catch (const std::exception &e) {
                m_result.failures.push_back(
                    {WalkRule::settles, name + QStringLiteral(" threw: ") + QString::fromUtf8(e.what())});
            } catch (...) {
                m_result.failures.push_back({WalkRule::settles, name + QStringLiteral(" threw")});
            }
            return;
        }
        if (!state->done)
            m_inFlight.push_back({name, state});
        // The reads a receipt starts on its own, and faults the step armed.
        QCoreApplication::processEvents();
        endReadFaults();
    }

    // A colleague's action that runs inside the next request of `requestName`:
    // a write's as it arrives, before the stand-in makes it; a read's once it
    // is answered, before the console acts on it. Its values come from the
    // step that armed it.
    void armInside(const QString &actionName, const QString &requestName, const WalkRandom &random)
    {
        const WalkAction *action = nullptr;
        for (const WalkAction &a : m_colleague) {
            if (a.name == actionName)
                action = &a;
        }
        const WalkRequest *request = nullptr;
        for (const WalkRequest &r : m_requests) {
            if (r.name == requestName)
                request = &r;
        }
        if (!action || !request)
            return;
        m_inside.push_back(std::make_shared<Inside>(Inside{*action, *request, random, false, nullptr}));
    }

    void fireInside(const localbackend::HttpRequest &request, bool answered)
    {
        for (const std::shared_ptr<Inside> &inside : m_inside) {
            if (inside->fired || inside->request.write == answered || !inside->request.match.matches(request))
                continue;
            inside->fired = true;
            if (walkVerbose())
                std::cout << "      colleague " << inside->action.name.toStdString() << " inside "
                          << request.path.toStdString() << '\n';
            m_ledger.colleague.push_back({m_step, inside->action.name});
            inside->state = std::make_shared<detail::AwaitState<void>>();
            m_store.m_insideOf = &request;
            detail::drive<void>(inside->action.run(inside->random), inside->state);
            m_store.m_insideOf = nullptr;
            return;
        }
    }

    void network(const QString &what, const WalkRandom &random)
    {
        if (what == QLatin1String("release")) {
            releaseHeld();
            return;
        }
        const qsizetype at = what.indexOf(u'@');
        const QString faultName = what.left(at);
        const QString requestName = what.mid(at + 1);
        const WalkRequest *request = nullptr;
        for (const WalkRequest &r : m_requests) {
            if (r.name == requestName)
                request = &r;
        }
        if (!request)
            return;
        using localbackend::Fault;
        // One fault waits on a request at a time (a new one replaces it), so
        // the walk knows which one the next request meets.
        for (Armed &earlier : m_armed) {
            if (!earlier.hit && earlier.request.name == request->name) {
                m_context.standIn.removeFault(earlier.id);
                earlier.hit = true;
                earlier.replaced = true;
            }
        }
        Armed armed{WriteFault::serverErrorNotApplied, *request};
        if (faultName == QLatin1String("Late")) {
            armed.id = m_context.standIn.addFault(request->match, Fault::suspend());
            m_armed.push_back(armed);
            return;
        }
        if (faultName == QLatin1String("SlowAnswer")) {
            armed.id = m_context.standIn.addFault(request->match, Fault::applyThenAnswerAfter(kWalkSlowAnswer));
            m_armed.push_back(armed);
            return;
        }
        if (faultName == QLatin1String("ReadFails")) {
            armed.id = m_context.standIn.addFault(
                request->match, Fault::respond(walk_detail::postgrestError(500, "XX000", "Failed for the walk.")));
            m_armed.push_back(armed);
            return;
        }
        const std::optional<WriteFault> fault = walk_detail::faultFromToken(faultName);
        if (!fault)
            return;
        armed.fault = *fault;
        switch (*fault) {
        case WriteFault::refusedWithCode:
            armed.id = m_context.standIn.addFault(
                request->match, Fault::respond(walk_detail::postgrestError(400, "22023", "Refused for the walk.")));
            break;
        case WriteFault::saysNo:
            if (!request->saysNoBody)
                return;
            armed.id = m_context.standIn.addFault(request->match, Fault::respond(write_fault_detail::okBody(*request->saysNoBody)));
            break;
        case WriteFault::errorWithoutSuccess:
            if (!request->saysNoBody)
                return;
            armed.id = m_context.standIn.addFault(
                request->match,
                Fault::respond(write_fault_detail::okBody(R"({"error":{"code":"refused","message":"Refused for the walk."}})")));
            break;
        case WriteFault::serverErrorNotApplied:
            armed.id = m_context.standIn.addFault(
                request->match, Fault::respond(walk_detail::postgrestError(500, "XX000", "Failed for the walk.")));
            break;
        case WriteFault::appliedThenDropped:
            armed.id = m_context.standIn.addFault(request->match, Fault::applyThenDrop());
            break;
        case WriteFault::appliedThenTimedOut:
            armed.id = m_context.standIn.addFault(request->match, Fault::applyThenAnswerAfter(std::chrono::minutes(10)));
            break;
        case WriteFault::appliedThen504:
            armed.id = m_context.standIn.addFault(
                request->match, Fault::applyThenRespond(walk_detail::postgrestError(504, "", "Gateway time-out.")));
            break;
        case WriteFault::gateRecovering:
        case WriteFault::appliedThenReadFails:
            armed.id = m_context.standIn.addFault(request->match, Fault::suspend());
            break;
        case WriteFault::appliedThenCheckFails:
            // Made, its answer lost; the reads of its check fail (from its arrival, onReceived).
            armed.id = m_context.standIn.addFault(
                request->match, Fault::applyThenRespond(walk_detail::postgrestError(504, "", "Gateway time-out.")));
            break;
        case WriteFault::lostThenCheckFails:
            armed.id = m_context.standIn.addFault(
                request->match, Fault::respond(walk_detail::postgrestError(504, "", "Gateway time-out.")));
            break;
        case WriteFault::lostWhileAnotherChanges: {
            // Lost before it is made, while the colleague changes the records
            // (the colleague's action the step draws runs as it arrives).
            armed.id = m_context.standIn.addFault(
                request->match, Fault::respond(walk_detail::postgrestError(504, "", "Gateway time-out.")));
            WalkRandom colleagueValues = random;
            if (!m_colleague.empty())
                armInside(colleagueValues.pick(m_colleague).name, request->name, colleagueValues);
            break;
        }
        default:
            return;
        }
        m_armed.push_back(armed);
    }

    void onReceived(const localbackend::HttpRequest &request)
    {
        fireInside(request, false);
        for (Armed &armed : m_armed) {
            if (!armed.hit && !armed.replaced && armed.request.match.matches(request)) {
                armed.hit = true;
                if (armed.fault == WriteFault::appliedThenTimedOut)
                    m_timeOuts.push_back(armed.request);
                if (armed.fault == WriteFault::appliedThenCheckFails || armed.fault == WriteFault::lostThenCheckFails) {
                    // Every read until the step ends fails: the check after the lost answer cannot tell.
                    localbackend::RequestMatch reads = localbackend::RequestMatch::any();
                    reads.where = write_fault_detail::isReadRequest;
                    m_readFaults.push_back(m_context.standIn.addFault(
                        reads, localbackend::Fault::respond(walk_detail::postgrestError(500, "XX000", "Failed for the walk."))
                                   .persistent()));
                }
                break;
            }
        }
    }

    // A held request of a fault that acts while the call is out: the gate
    // goes to recovering, or the reads after it fail; then it goes on.
    void onSuspended(const localbackend::HttpRequest &request)
    {
        // The fault that held it: the latest one armed on its request.
        for (auto it = m_armed.rbegin(); it != m_armed.rend(); ++it) {
            const Armed &armed = *it;
            if (armed.replaced || !armed.request.match.matches(request))
                continue;
            if (armed.fault == WriteFault::gateRecovering) {
                QTimer::singleShot(0, &m_listener, [this, id = request.id] {
                    // As the console pauses (the gate and the guard together).
                    m_context.app.setSessionGate(TovelSessionGate::recovering);
                    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
                    m_context.standIn.releaseSuspended(id);
                });
                return;
            }
            if (armed.fault == WriteFault::appliedThenReadFails) {
                QTimer::singleShot(0, &m_listener, [this, id = request.id] {
                    localbackend::RequestMatch reads = localbackend::RequestMatch::any();
                    reads.where = write_fault_detail::isReadRequest;
                    m_readFaults.push_back(m_context.standIn.addFault(
                        reads, localbackend::Fault::respond(walk_detail::postgrestError(500, "XX000", "Failed for the walk."))
                                   .persistent()));
                    m_context.standIn.releaseSuspended(id);
                });
                return;
            }
            return;
        }
    }

    void onAnswered(const localbackend::HttpRequest &request, int status)
    {
        fireInside(request, true);
        if (walkVerbose() && (status < 200 || status >= 300))
            std::cout << "      answered " << status << ' ' << request.path.toStdString() << '\n';
        if (!requestWritesSomething(request))
            return;
        m_ledger.answered.push_back(
            {m_step, request.path, QJsonDocument::fromJson(request.body).object(), status});
    }

    static bool requestWritesSomething(const localbackend::HttpRequest &request)
    {
        if (request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD")
            || request.method == QLatin1String("OPTIONS") || request.webSocketUpgrade)
            return false;
        if (request.path.startsWith(QLatin1String("/auth/")))
            return false;
        return !write_fault_detail::isReadRequest(request);
    }

    // The client's time-out for an answer the stand-in sends ten minutes late.
    void timeOutLateReplies()
    {
        if (m_timeOuts.empty() || !m_context.network)
            return;
        std::vector<WalkRequest> left;
        for (const WalkRequest &request : m_timeOuts) {
            if (write_fault_detail::timeOutReplies(m_context.network, request.match.path, request.match.isPrefix) == 0)
                left.push_back(request);
        }
        m_timeOuts = left;
    }

    void endReadFaults()
    {
        for (quint64 id : m_readFaults)
            m_context.standIn.removeFault(id);
        m_readFaults.clear();
    }

    void releaseHeld()
    {
        m_context.standIn.releaseSuspended();
        waitInFlight();
    }

    void landReplies()
    {
        QNetworkAccessManager *network = m_context.network;
        if (!network)
            return;
        waitUntil(
            [&] {
                if (!m_context.standIn.suspendedRequests().isEmpty())
                    m_context.standIn.releaseSuspended();
                timeOutLateReplies();
                const QList<QNetworkReply *> replies = network->findChildren<QNetworkReply *>();
                return std::none_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *reply) { return reply->isRunning(); });
            },
            kStandInFinishes);
        QCoreApplication::processEvents();
    }

    void waitInFlight()
    {
        for (const InFlight &flight : m_inFlight) {
            const bool ended = waitUntil(
                [&] {
                    if (!m_context.standIn.suspendedRequests().isEmpty())
                        m_context.standIn.releaseSuspended();
                    timeOutLateReplies();
                    return flight.state->done;
                },
                kStandInFinishes);
            if (!ended)
                m_result.failures.push_back({WalkRule::settles, flight.name + QStringLiteral(" never ended after its answer")});
        }
        m_inFlight.clear();
        QCoreApplication::processEvents();
        endReadFaults();
    }

    void session(const QString &what)
    {
        if (what == QLatin1String("back")) {
            sessionBack();
        } else if (what == QLatin1String("paused")) {
            // As the console pauses when an answer is lost (the gate and the guard).
            m_context.app.setSessionGate(TovelSessionGate::recovering);
            ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        } else if (what == QLatin1String("readOnly")) {
            // The operator's membership turns read-only at the stand-in; the
            // console learns it from its standing check of the access.
            if (setMembershipReadOnly(true))
                learnAccess(QStringLiteral("session:readOnly"));
        } else if (what == QLatin1String("recovering")) {
            runAction(QStringLiteral("session:recovering"), m_context.app.handle(TovelRequestDisposition::retryWhenConnected()));
        } else if (what == QLatin1String("signInRequired")) {
            runAction(QStringLiteral("session:signInRequired"), m_context.app.handleTerminalLoss());
        }
        QCoreApplication::processEvents();
        if (writesBlocked())
            checkControlsRefuse();
    }

    void sessionBack()
    {
        // The reads a receipt's fault fails end before the connection comes back.
        endReadFaults();
        if (m_membershipReadOnly)
            setMembershipReadOnly(false);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        // A session move meets held-back answers as any step does: one that
        // waits for such an answer stays in flight (the sign-in reads the
        // workspace's row too).
        if (m_context.app.sessionGate() == TovelSessionGate::signInRequired)
            runAction(QStringLiteral("session:back"), m_context.app.completeSignIn());
        if (m_context.app.sessionGate() == TovelSessionGate::recovering)
            runAction(QStringLiteral("session:back"), m_context.app.handleRecovered());
        // A recovery reads the access again; otherwise the standing check does.
        const TenantContext *ready = m_context.app.phase().readyContext();
        if (ReadOnlyGuardURLProtocol::workspaceReadOnly() || (ready && ready->isReadOnly))
            learnAccess(QStringLiteral("session:back"));
        QCoreApplication::processEvents();
    }

    // The operator's membership of the open workspace at the stand-in.
    bool setMembershipReadOnly(bool readOnly)
    {
        const TenantContext *ready = m_context.app.phase().readyContext();
        const std::optional<AuthSession> &signedIn = m_context.app.auth().currentSession();
        if (!ready || !signedIn) {
            if (readOnly)
                m_result.failures.push_back({WalkRule::settles, QStringLiteral("no open workspace to make read-only")});
            return false;
        }
        localbackend::demo::setOperatorReadOnly(m_context.standIn.rest(), ready->tenantId, signedIn->user.id, readOnly);
        m_membershipReadOnly = readOnly;
        return true;
    }

    // A pass of the console's standing check: the access answer sets the
    // request guard and the ready context together. It waits on no answer
    // the walk holds back.
    void learnAccess(const QString &name)
    {
        auto state = std::make_shared<detail::AwaitState<void>>();
        detail::drive<void>(m_context.app.checkStandingAccess(), state);
        const bool ended = waitUntil(
            [&] {
                timeOutLateReplies();
                return state->done;
            },
            kStandInFinishes);
        if (!ended) {
            m_inFlight.push_back({name, state});
            m_result.failures.push_back({WalkRule::settles, name + QStringLiteral(": the access check never ended")});
        }
        QCoreApplication::processEvents();
    }

    void handContextOn()
    {
        WorkspaceSession *session = m_context.session;
        const AppState &app = m_context.app;
        if (session && app.phase().isReady() && app.readyIdentity() == session->identity())
            session->setContext(*app.phase().readyContext());
    }

    // Rule 6: while writes are blocked, every control is off and says why,
    // and a press of it sends nothing.
    void checkControlsRefuse()
    {
        settleUnheldReplies();
        // An answer that landed meanwhile may have ended the block (a session
        // confirmed again): the controls are judged as the block now is.
        if (!writesBlocked())
            return;
        const bool paused = workspaceSessionPaused(&m_context.app);
        const bool readOnly = workspaceWriteRefusal(&m_context.app) == WorkspaceWriteRefusal::readOnly;
        for (const WalkControl &control : m_store.controls()) {
            if ((control.readOnlyAllows && !paused) || (control.pausedKeeps && !readOnly))
                continue;
            if (control.enabled && control.enabled()) {
                m_result.failures.push_back({WalkRule::saysWhy, control.name + QStringLiteral(" is on while writes are blocked")});
                continue;
            }
            if (control.reason && control.reason().trimmed().isEmpty())
                m_result.failures.push_back({WalkRule::saysWhy, control.name + QStringLiteral(" is off without a reason")});
            if (!control.press)
                continue;
            const qsizetype writesBefore = countWrites();
            const qsizetype heldBefore = m_context.standIn.suspendedRequests().size();
            auto state = std::make_shared<detail::AwaitState<void>>();
            detail::drive<void>(control.press(), state);
            waitUntil([&] { return state->done || m_context.standIn.suspendedRequests().size() > heldBefore; },
                      kStandInFinishes);
            if (!state->done)
                m_inFlight.push_back({control.name, state});
            if (countWrites() != writesBefore)
                m_result.failures.push_back({WalkRule::saysWhy, control.name + QStringLiteral(" sent a write while blocked")});
        }
    }

    // A write an earlier step made before the block may still be on its way;
    // it lands first so that a press is charged only with what it sends.
    // Answers held at the stand-in stay held: their steps go on later.
    void settleUnheldReplies()
    {
        QNetworkAccessManager *network = m_context.network;
        if (!network)
            return;
        waitUntil(
            [&] {
                timeOutLateReplies();
                const QList<QNetworkReply *> replies = network->findChildren<QNetworkReply *>();
                const auto running = std::count_if(replies.cbegin(), replies.cend(),
                                                   [](const QNetworkReply *reply) { return reply->isRunning(); });
                return running <= m_context.standIn.suspendedRequests().size();
            },
            kStandInFinishes);
        QCoreApplication::processEvents();
    }

    qsizetype countWrites() const
    {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : m_context.standIn.requests()) {
            for (const WalkRequest &r : m_requests) {
                if (r.write && r.match.matches(request))
                    ++count;
            }
        }
        return count;
    }

    void keychain(const QString &what)
    {
        InMemoryKeychainStore *store = m_context.keychain;
        if (!store)
            return;
        if (what == QLatin1String("refusing")) {
            store->setWritesRefused(true);
        } else if (what == QLatin1String("failsOnce")) {
            store->failNextReads(1);
        } else if (what == QLatin1String("unreadable")) {
            const QStringList services = m_store.keychainServices();
            const std::map<InMemoryKeychainStore::Key, QByteArray> items = store->items();
            for (const auto &[key, value] : items) {
                if (services.contains(key.first))
                    store->setItem(key.first, key.second, QByteArray("\x01not a saved copy", 17));
            }
        } else if (what == QLatin1String("ok")) {
            store->setWritesRefused(false);
            store->failNextReads(0);
        }
    }

    void check(bool settled)
    {
        WalkChecks checks;
        const WalkView view{m_ledger, m_step, !m_inFlight.empty(), writesBlocked(), settled};
        m_store.held(view, checks);
        if (settled)
            m_store.settled(view, checks);
        const std::vector<WalkStore::KnownFault> known = m_store.knownFaults();
        for (const WalkChecks::Failure &f : checks.failures()) {
            const auto isKnown = [&f](const WalkStore::KnownFault &k) { return k.rule == f.rule && f.what.contains(k.text); };
            const auto found = std::find_if(known.begin(), known.end(), isKnown);
            if (found == known.end()) {
                m_result.failures.push_back(f);
            } else if (!m_reportedKnown.contains(found->text)) {
                m_reportedKnown.insert(found->text);
                std::cout << "[ KNOWN    ] " << m_store.name().toStdString() << ": " << found->description << '\n';
            }
        }
    }

    // Every fault off, every held answer out, the session back; then the
    // operator's way back, and every rule once more.
    void finish()
    {
        m_step = int(m_result.trace.steps.size());
        m_context.standIn.clearFaults();
        m_armed.clear();
        m_inside.clear();
        m_readFaults.clear();
        releaseHeld();
        // Every answer still out lands before the session comes back: a read
        // that fails only now (a 5xx pauses the session) would pause it
        // again under the operator's way back.
        landReplies();
        sessionBack();
        if (m_context.keychain) {
            m_context.keychain->setWritesRefused(false);
            m_context.keychain->failNextReads(0);
        }
        waitInFlight();
        const std::size_t answeredBefore = m_ledger.answered.size();
        const qsizetype loggedBefore = m_context.standIn.requests().size();
        auto state = std::make_shared<detail::AwaitState<void>>();
        detail::drive<void>(m_store.settle(), state);
        if (!waitUntil([&] { return state->done; }, kStandInFinishes)) {
            m_result.failures.push_back({WalkRule::settles, QStringLiteral("the settle never ended")});
        } else {
            QCoreApplication::processEvents();
            waitUntil([&] { return !m_store.busy(); }, kStandInFinishes);
            if (walkVerbose())
                printStep(QStringLiteral("settle"), answeredBefore, loggedBefore);
            check(true);
        }
        if (!m_result.ok() && m_result.failedStep < 0)
            m_result.failedStep = m_step;
    }

    WalkContext m_context;
    WalkStore &m_store;
    QObject m_listener;
    WalkLedger m_ledger;
    WalkResult m_result;
    int m_step = 0;
    std::vector<WalkAction> m_actions;
    std::vector<WalkAction> m_colleague;
    std::vector<WalkRequest> m_requests;
    std::vector<InFlight> m_inFlight;
    std::vector<Armed> m_armed;
    std::vector<WalkRequest> m_timeOuts;
    std::vector<quint64> m_readFaults;
    std::vector<std::shared_ptr<Inside>> m_inside;
    QSet<QString> m_reportedKnown;
    bool m_membershipReadOnly = false;
};

// A walk of one seed as a test: fails with the trace.
// ORVO_WALK_TRACE replays that trace instead (one seed's case is enough).
inline void runWalkSeed(WalkContext context, WalkStore &store, std::uint64_t seed)
{
    SeededWalk walk(context, store);
    if (const char *trace = std::getenv("ORVO_WALK_TRACE")) {
        const WalkResult replayed = walk.replay(WalkTrace::parse(QString::fromUtf8(trace)));
        EXPECT_TRUE(replayed.ok()) << replayed.report();
        return;
    }
    const WalkResult result = walk.run(seed, walkStepsFromEnvironment());
    EXPECT_TRUE(result.ok()) << result.report();
}

// A fixed case: the trace of a fault the walk found, replayed.
inline void runWalkTrace(WalkContext context, WalkStore &store, const QString &trace)
{
    SeededWalk walk(context, store);
    const WalkResult result = walk.replay(WalkTrace::parse(trace));
    EXPECT_TRUE(result.ok()) << result.report();
}

} // namespace orvo::test
