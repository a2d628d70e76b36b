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
// How a store joins (tests/support/README.md says it at more length; see
// tests/publishing/callsheets/CallSheetWalkTest.cpp):
//  - Write a WalkStore over the area's fixture (reuse its fault-matrix
//    fixture: the same records, the same store):
//    * operatorActions(): every write the store offers, each drawing a value
//      for EVERY field the write sends from walk_values (texts with "&",
//      markup, emoji, accents, blanks, the limit and one past it, empty
//      where allowed; dates across a year end and a zone change), plus the
//      operator's other moves: the same press twice, a retry, CHECK on an
//      unclear outcome, closing and reopening over a pending change,
//      switching records mid-write, and a reload (`refreshes`). An action is
//      a coroutine; one that is held by a late answer stays in flight while
//      the walk goes on.
//    * colleagueActions(): another operator of the workspace writing the same
//      records straight into the stand-in's state (editing, cancelling,
//      deleting, taking a seat, reading, marking, renaming), between steps
//      or inside one: as a write of the operator arrives (before it is
//      made), once a read is answered (before the write that follows it), or
//      while the answer of either is held at the stand-in; so an action must
//      not wait on the console.
//    * requests(): the store's requests by name (writes and reads), which the
//      network faults hit.
//    * controls(): the store's write controls, each with whether it is on and
//      why not, for rule 6 (the walk presses them while the session blocks
//      writes, and sees that nothing was sent).
//    * screen(): the module's view the operator steps press, put on with
//      SeededWalkScreen.h (its sheets are found over its window): the walk
//      compares it around refreshes, recoveries, colleagues' changes and late
//      answers (rule 7) and reads its write controls while writes are
//      blocked (rule 6); held() reads it for rule 2 (expectScreenShows).
//    * changedRetries(), foreignItem(), firstDraft(): the moves that need
//      the store (a retry with the input changed, a saved copy naming
//      another record, a first draft typed as the session ends).
//    * held(): the "held" check, run after every step: read the stand-in's
//      state through its own API (never raw storage keys), compare what the
//      store and its screen show, report each broken rule through
//      WalkChecks. The walk's ledger (answered writes, the colleague's
//      changes) is there to read.
//    * settle() and settled(): the operator's way back once every fault is
//      off (retry what is pending, reload), and rule 5 after it.
//  - Register a test over it: a value-parameterised case per seed of
//    walkSeeds() (ctest's count is set in one place, tests/support/
//    CMakeLists.txt; orvo_walk --seeds N --store NAME runs more), and each
//    fault the walk found as a fixed case replaying its trace
//    (runWalkTrace), beside the walk.
//  - Name it in CMake: orvo_walk_store(<name> <test binary> <gtest filter>)
//    so that orvo_walk can run it long.
//  - Its WalkContext names the open workspace's WorkspaceSession: the
//    session moves go the console's way. A read-only workspace is the
//    operator's membership made read-only at the stand-in, learnt by the
//    console's own standing check of the access (the request guard and the
//    ready context's flag together), each ready phase handed on to the
//    session and its areas' stores as the shell does; "back" makes the
//    membership writable and the console checks again. A store reads the
//    flag where its screens do, never a switch of its own. The server
//    ending the session revokes it at the stand-in; "back" signs in again
//    with a mailed code. Signing out ends the walk.
//
// A failing seed prints its trace: "seed N: step; step; ...". Each step draws
// from its own generator (the seed and the step's index), so a trace replays
// the same values whatever the steps before it drew.

#include "support/Census.h"
#include "support/SeededWalkCore.h"
#include "support/SeededWalkFaults.h"
#include "support/SeededWalkMoves.h"
#include "support/SeededWalkRecords.h"
#include "support/SeededWalkRules.h"
#include "support/SeededWalkRun.h"
#include "support/SeededWalkStore.h"
// What a store's walk has always found here.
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

// Runs one walk of a store. Build one per walk (it listens to the stand-in
// while it lives).
class SeededWalk : private SeededWalkMoves
{
public:
    SeededWalk(WalkContext context, WalkStore &store)
        : SeededWalkMoves(context, store)
    {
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
        resetKeychain();
    }
    SeededWalk(const SeededWalk &) = delete;
    SeededWalk &operator=(const SeededWalk &) = delete;

    // A walk of `steps` drawn steps from the seed.
    WalkResult run(std::uint64_t seed, int steps = kWalkSteps)
    {
        m_result.trace.seed = seed;
        begin();
        recordForTheCensus();
        for (int i = 0; i < steps && m_result.ok() && !m_signedOut; ++i) {
            WalkRandom chooser(seed, 2 * std::uint64_t(i));
            const QString step = draw(chooser, i == steps - 1);
            WalkRandom values(seed, 2 * std::uint64_t(i) + 1);
            perform(i, step, values);
        }
        end();
        return m_result;
    }

    // Replays a trace: its steps in order, each with the values it drew.
    WalkResult replay(const WalkTrace &trace)
    {
        m_result.trace.seed = trace.seed;
        begin();
        recordForTheCensus();
        for (int i = 0; i < trace.steps.size() && m_result.ok() && !m_signedOut; ++i) {
            refresh();
            WalkRandom values(trace.seed, 2 * std::uint64_t(i) + 1);
            perform(i, trace.steps.at(i), values);
        }
        end();
        return m_result;
    }

    const WalkLedger &ledger() const { return m_ledger; }

private:
    // What runs on the console's manager before the walk opens its store is
    // not the walk's; nor what runs on a request's own manager before that.
    void begin()
    {
        noteRepliesBefore(m_context.network);
        m_store.open();
        refresh();
        walkNetworks();
    }

    // The store's requests, and whether it walks a screen.
    void recordForTheCensus()
    {
        const QString screen = m_store.screen() ? QStringLiteral("screen") : QStringLiteral("no screen");
        for (const WalkRequest &request : m_store.requests())
            censusRecord(QStringLiteral("walk-request"), censusRequest(request.match)
                                                             << m_store.name()
                                                             << (request.write ? QStringLiteral("write") : QStringLiteral("read"))
                                                             << screen);
    }

    void end()
    {
        if (m_signedOut) {
            // Signed out: nothing is settled, and nothing saved is left.
            wind();
            checkNothingSavedOutlivesTheSignOut();
            if (!m_result.ok() && m_result.failedStep < 0)
                m_result.failedStep = m_step;
        } else if (m_result.ok()) {
            finish();
        } else {
            wind();
        }
    }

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
        if (!m_signedOut)
            sessionBack();
        waitInFlight();
        QCoreApplication::processEvents();
    }

    // The operator's refresh actions, and those that change something.
    std::pair<std::vector<const WalkAction *>, std::vector<const WalkAction *>> refreshesAndChanges() const
    {
        std::pair<std::vector<const WalkAction *>, std::vector<const WalkAction *>> split;
        for (const WalkAction *a : availableOf(m_actions))
            (walkActionRefreshes(*a) ? split.first : split.second).push_back(a);
        return split;
    }

    // Draws the next step's name; `last`: the walk's last step. A move the
    // store's walk leaves out (SeededWalkKnown.h) is drawn again, at most a
    // few times, then given up for a release of held answers.
    QString draw(WalkRandom &random, bool last = false)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QString step = drawOnce(random, last);
            if (!leftOut(step))
                return step;
        }
        return QStringLiteral("net:release");
    }

    bool leftOut(const QString &step) const
    {
        for (const LeftOutWalkMove &entry : leftOutWalkMoves()) {
            if (m_store.name() == QLatin1String(entry.store) && step.startsWith(QLatin1String(entry.move))) {
                if (!m_reportedLeftOut.contains(QLatin1String(entry.move))) {
                    m_reportedLeftOut.insert(QLatin1String(entry.move));
                    std::cout << "[ LEFT OUT ] " << entry.store << ": " << entry.move << ": " << entry.why << '\n';
                }
                return true;
            }
        }
        return false;
    }

    QString drawOnce(WalkRandom &random, bool last)
    {
        refresh();
        const int kind = random.below(100);
        if (kind < 52 || (m_colleague.empty() && kind < 64)) {
            // A send whose end is unclear, pressed at once.
            const std::vector<std::pair<QString, QString>> sends = m_store.unclearSends();
            if (!sends.empty() && random.chance(15)) {
                std::vector<std::pair<QString, QString>> open;
                for (const auto &send : sends) {
                    const WalkAction *action = named(m_actions, send.first);
                    if (action && (!action->available || action->available()))
                        open.push_back(send);
                }
                // Not made and unknowable the most: the end no check can settle.
                static const WriteFault unclear[] = {WriteFault::lostThenCheckFails, WriteFault::lostThenCheckFails,
                                                     WriteFault::appliedThenCheckFails, WriteFault::appliedThenTimedOut,
                                                     WriteFault::appliedThenDropped,  WriteFault::appliedThen504,
                                                     WriteFault::serverErrorNotApplied};
                if (!open.empty()) {
                    const std::pair<QString, QString> send = random.pick(open);
                    return QStringLiteral("unclear:%1@%2@%3")
                        .arg(send.first, walk_detail::faultToken(unclear[random.below(int(std::size(unclear)))]), send.second);
                }
            }
            // A retry with the input changed, while a write waits for one.
            const std::vector<const WalkAction *> changed = availableOf(m_changed);
            if (!changed.empty() && random.chance(30))
                return QStringLiteral("changed:") + changed.at(std::size_t(random.below(int(changed.size()))))->name;
            // A list read that began before the operator's change and answers after it.
            const auto [refreshes, changes] = refreshesAndChanges();
            // (More often where a newer read may land first: its faults need the three together.)
            if (!refreshes.empty() && !changes.empty() && random.chance(m_store.drawsNewerReads() ? 20 : 8)) {
                const QString read = refreshes.at(std::size_t(random.below(int(refreshes.size()))))->name;
                QString change = changes.at(std::size_t(random.below(int(changes.size()))))->name;
                if (!m_store.drawsNewerReads())
                    return QStringLiteral("stale:%1@%2").arg(read, change);
                // The change meanwhile may be a colleague's; a newer read may land first.
                const std::vector<const WalkAction *> colleague = availableOf(m_colleague);
                if (!colleague.empty() && random.chance(40))
                    change = QStringLiteral("colleague:") + colleague.at(std::size_t(random.below(int(colleague.size()))))->name;
                if (!random.chance(70))
                    return QStringLiteral("stale:%1@%2").arg(read, change);
                return QStringLiteral("stale:%1@%2@%3")
                    .arg(read, change, refreshes.at(std::size_t(random.below(int(refreshes.size()))))->name);
            }
            const std::vector<const WalkAction *> open = availableOf(m_actions);
            if (!open.empty())
                return QStringLiteral("op:") + open.at(std::size_t(random.below(int(open.size()))))->name;
        }
        if (kind < 64 && !m_colleague.empty()) {
            const std::vector<const WalkAction *> open = availableOf(m_colleague);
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
            // The colleague inside the operator's request: as a write arrives
            // (before it is made), once a read is answered (before the write
            // that follows it), or while its answer is held at the stand-in.
            if (random.chance(25)) {
                const std::vector<const WalkAction *> open = availableOf(m_colleague);
                if (!open.empty())
                    return QStringLiteral("%1:%2@%3")
                        .arg(random.chance(40) ? QStringLiteral("held") : QStringLiteral("inside"),
                             open.at(std::size_t(random.below(int(open.size()))))->name, request.name);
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
            // The operator signs out as the walk's last step, a first draft
            // being typed.
            const bool keeps = !m_store.keychainServices().isEmpty() || m_store.firstDraft().has_value();
            if (last && keeps && random.chance(30))
                return QStringLiteral("session:signOut");
            if (writesBlocked())
                return QStringLiteral("session:back");
            static const QStringList moves{QStringLiteral("session:paused"),   QStringLiteral("session:readOnly"),
                                           QStringLiteral("session:recovering"), QStringLiteral("session:signInRequired"),
                                           QStringLiteral("session:blip"),     QStringLiteral("session:ended")};
            return moves.at(random.below(moves.size()));
        }
        if (!m_context.keychain)
            return QStringLiteral("net:release");
        static const QStringList keychain{
            QStringLiteral("keychain:refusing"),
            QStringLiteral("keychain:failsOnce"),
            QStringLiteral("keychain:unreadable"),
            QStringLiteral("keychain:ok"),
            QStringLiteral("keychain:slow"),
            QStringLiteral("keychain:failsAfterReceipt/read"),
            QStringLiteral("keychain:failsAfterReceipt/write"),
            QStringLiteral("keychain:failsAfterReceipt/remove"),
            QStringLiteral("keychain:foreign"),
        };
        QString move = keychain.at(random.below(keychain.size()));
        if (move == QLatin1String("keychain:unreadable") && m_store.keychainServices().isEmpty())
            move = QStringLiteral("keychain:ok");
        if (move == QLatin1String("keychain:foreign") && !m_store.foreignItem())
            move = QStringLiteral("keychain:slow");
        return move;
    }

    void perform(int index, const QString &step, WalkRandom &random)
    {
        const std::size_t answeredBefore = m_ledger.answered.size();
        const qsizetype loggedBefore = m_context.standIn.requests().size();
        if (walkVerbose())
            std::cout << "  starting " << index << ": " << step.toStdString() << std::endl;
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
        // A step that dies next leaves these lines for the runner to read.
        std::cout << std::flush;
    }

    // Whether what the operator is in must survive the step (rule 7): a
    // refresh, a colleague's change, a recovery, a late answer; and whether
    // the step may land the answer of the operator's own write.
    std::pair<bool, bool> steadyAcross(const QString &kind, const QString &what) const
    {
        if (kind == QLatin1String("op")) {
            const WalkAction *action = named(m_actions, what);
            return {action && walkActionRefreshes(*action), false};
        }
        if (kind == QLatin1String("colleague"))
            return {true, false};
        if (kind == QLatin1String("session") && (what == QLatin1String("back") || what == QLatin1String("blip")))
            return {true, true};
        if (kind == QLatin1String("net") && what == QLatin1String("release"))
            return {true, true};
        return {false, false};
    }

    void performStep(int index, const QString &step, WalkRandom &random)
    {
        m_step = index;
        m_result.trace.steps.append(step);
        const qsizetype colon = step.indexOf(u':');
        const QString kind = step.left(colon);
        const QString what = step.mid(colon + 1);
        const auto [steady, ownAnswers] = steadyAcross(kind, what);
        const WalkSteadySnapshot before = steady ? steadySnapshot() : WalkSteadySnapshot();
        if (kind == QLatin1String("op") || kind == QLatin1String("colleague") || kind == QLatin1String("changed")) {
            const std::vector<WalkAction> &list = kind == QLatin1String("op")          ? m_actions
                                                  : kind == QLatin1String("colleague") ? m_colleague
                                                                                       : m_changed;
            if (const WalkAction *action = named(list, what)) {
                if (kind == QLatin1String("colleague"))
                    m_ledger.colleague.push_back({index, what});
                runAction(step, action->run(random));
            }
        } else if (kind == QLatin1String("net")) {
            network(what, random);
        } else if (kind == QLatin1String("inside") || kind == QLatin1String("held")) {
            const qsizetype at = what.indexOf(u'@');
            armInside(what.left(at), what.mid(at + 1), random, kind == QLatin1String("held"));
        } else if (kind == QLatin1String("stale")) {
            staleRead(what, random);
        } else if (kind == QLatin1String("unclear")) {
            const QStringList parts = what.split(u'@');
            network(parts.value(1) + u'@' + parts.value(2), random);
            if (const WalkAction *action = named(m_actions, parts.value(0)); action && (!action->available || action->available()))
                runAction(step, action->run(random));
        } else if (kind == QLatin1String("session")) {
            session(what, random);
        } else if (kind == QLatin1String("keychain")) {
            keychain(what, random);
        }
        if (steady)
            expectSteady(before, step, ownAnswers);
        else
            noteScrollPlaces();
        if (!m_signedOut)
            check(false);
        if (!m_result.ok() && m_result.failedStep < 0)
            m_result.failedStep = index;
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
        // A step in flight whose read waits for the session (paused, signed
        // out, recovering) cannot end before it is back: it is waited for,
        // and judged, once it is.
        m_context.standIn.releaseSuspended();
        if (ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active
            && m_context.app.sessionGate() == TovelSessionGate::open)
            waitInFlight();
        // Every answer still out lands before the session comes back: a read
        // that fails only now (a 5xx pauses the session) would pause it
        // again under the operator's way back.
        landReplies();
        resetKeychain();
        sessionBack();
        waitInFlight();
        // A call made while the keychain was slow still answers late: what
        // waits on it (a journal's read, a protected edit) ends before the
        // settle, and nothing outlives the case's keychain.
        if (m_context.keychain)
            waitUntil([&] { return m_context.keychain->callsWaiting() == 0; }, kStandInFinishes);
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
