#pragma once

// The seeded walk: one store over the stand-in, driven by random steps of
// the operator, a colleague, the network, the session and the keychain, and
// held after every step (and after a final settle with every fault off) to
// ten rules:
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
//                   and the caret survive a refresh, a recovery, a late
//                   answer and one of the shell's covers
//   8 Done stays done  a change the screen showed done is never offered back
//                   as unfinished, pending or needing a check
//   9 A summary says why  one that counts failures says why and what is left
//  10 A refusal says why  it shows the service's reason where it gave one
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
#include "support/SeededWalkCensus.h"
#include "support/SeededWalkCore.h"
#include "support/SeededWalkDraw.h"
#include "support/SeededWalkEnds.h"
#include "support/SeededWalkFaults.h"
#include "support/SeededWalkMoves.h"
#include "support/SeededWalkRecords.h"
#include "support/SeededWalkRules.h"
#include "support/SeededWalkRun.h"
#include "support/SeededWalkSteps.h"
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
class SeededWalk : private SeededWalkSteps
{
public:
    SeededWalk(WalkContext context, WalkStore &store)
        : SeededWalkSteps(context, store)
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
        endEverySuspendedStep();
        m_context.standIn.clearFaults();
        m_context.standIn.releaseSuspended();
        if (m_membershipReadOnly)
            setMembershipReadOnly(false);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        // The guard's session state is the process's: a sign-out or pause
        // this walk left must not meet the next case's screen as it is made.
        ReadOnlyGuardURLProtocol::setSessionState(m_guardSessionBefore);
        resetKeychain();
    }
    SeededWalk(const SeededWalk &) = delete;
    SeededWalk &operator=(const SeededWalk &) = delete;

    // A walk of `steps` drawn steps from the seed, in the store's own way
    // (walkSeedOf): its trace names the seed it drew from.
    WalkResult run(std::uint64_t seed, int steps = kWalkSteps)
    {
        const std::uint64_t walkSeed = walkSeedOf(m_store.name(), seed);
        m_result.trace.seed = walkSeed;
        m_result.store = m_store.name();
        m_result.storeSeed = seed;
        if (walkVerbose())
            std::cout << "  walk seed " << walkSeed << " (" << m_store.name().toStdString() << "'s seed " << seed << ")"
                      << std::endl;
        begin();
        recordForTheCensus();
        m_drawn = true;
        censusWalkStore(m_store.name(), storeFacts(), m_store.movesLeftOut());
        Plan plan = planFor(seed, walkSeed, steps);
        for (int i = 0; i < steps && m_result.ok() && !m_signedOut; ++i) {
            WalkRandom chooser(walkSeed, 2 * std::uint64_t(i));
            const QString step = drawStep(plan, chooser, i, steps);
            WalkRandom values(walkSeed, 2 * std::uint64_t(i) + 1);
            perform(i, step, values);
        }
        end();
        for (const QString &read : std::as_const(m_unnamedReads))
            censusWalkUnnamedRead(m_store.name(), read);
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
    // The guard's session state as the walk found it.
    TovelBackendSessionState m_guardSessionBefore = ReadOnlyGuardURLProtocol::sessionState();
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

    // The case ends only once every coroutine the walk started has: a step
    // given up on ("never ended") resumed later would run on the case's
    // freed store and screen. Its answers are let go and the walk's own
    // requests still out end as the client's time-out would end them; a step
    // waiting on anything else is waited for. One that still waits cannot be
    // taken back (a dropped task keeps its suspended frame), so the binary
    // stops here, naming it, rather than run on freed memory later.
    void endEverySuspendedStep()
    {
        std::vector<WalkDriven> &driven = walkDriven();
        const auto allEnded = [&driven] {
            driven.erase(std::remove_if(driven.begin(), driven.end(), [](const WalkDriven &d) { return d.state->done; }),
                         driven.end());
            return driven.empty();
        };
        if (allEnded())
            return;
        m_context.standIn.clearFaults();
        const std::vector<QPointer<QNetworkAccessManager>> networks = walkNetworks();
        const bool ended = waitUntil(
            [&] {
                if (!m_context.standIn.suspendedRequests().isEmpty())
                    m_context.standIn.releaseSuspended();
                for (const QPointer<QNetworkAccessManager> &network : networks) {
                    if (!network)
                        continue;
                    for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
                        if (reply->isRunning() && !m_repliesBefore.holds(reply))
                            reply->abort();
                    }
                }
                return allEnded();
            },
            kWalkStepsEnd);
        if (ended)
            return;
        QStringList names;
        for (const WalkDriven &d : driven)
            names.append(d.name);
        qFatal("the walk's case ends with %s still waiting: it would resume on the case's freed objects",
               qPrintable(names.join(QStringLiteral(", "))));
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
        endOwnRequests();
    }

    // Every request of the walk's own still out ends (none is released: a
    // held one is let go, as the settle's own were); one that does not fails
    // rule 5, with its path.
    void endOwnRequests()
    {
        const bool ended = waitUntil(
            [&] {
                if (!m_context.standIn.suspendedRequests().isEmpty())
                    m_context.standIn.releaseSuspended();
                timeOutLateReplies();
                return ownRepliesRunning().isEmpty() && (m_signedOut || !m_store.busy());
            },
            m_context.requestsEnd);
        if (!ended)
            failRepliesOut(ownRepliesRunning());
        QCoreApplication::processEvents();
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
        // The rules on what the screen says, as the operator first sees it
        // back: before the settle presses anything.
        judgeShownEnds();
        expectSteadyAcrossTheCover();
        const std::size_t answeredBefore = m_ledger.answered.size();
        const qsizetype loggedBefore = m_context.standIn.requests().size();
        const std::shared_ptr<detail::AwaitState<void>> state = walkDrive(QStringLiteral("the settle"), m_store.settle());
        if (!waitUntil([&] { return state->done; }, kStandInFinishes)) {
            m_result.failures.push_back({WalkRule::settles, QStringLiteral("the settle never ended")});
        } else {
            QCoreApplication::processEvents();
            waitUntil([&] { return !m_store.busy(); }, kStandInFinishes);
            if (walkVerbose())
                printStep(QStringLiteral("settle"), answeredBefore, loggedBefore);
            // Rule 5 is judged once the store's own requests have ended: one
            // still out then fails it, named, and none outlives the walk.
            endOwnRequests();
            check(true);
            judgeShownEnds();
            endOwnRequests();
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
