#pragma once

// The seeded walk's engine room: what a walk holds while it runs, how a step
// runs and waits, and the check after it (SeededWalk.h is the one include).

#include "support/Await.h"
#include "support/SeededWalkKnown.h"
#include "support/SeededWalkRun.h"
#include "support/SeededWalkSteady.h"
#include "support/SeededWalkStore.h"
#include "support/StandIn.h"
#include "support/WriteFaultMatrix.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "backend/TovelSessionGate.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/LocalBackend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace orvo::test {

// Whether one of the shell's covers is over the window `widget` is in, the
// sign-in screen or the storage-unavailable panel: the page under it is out
// of sight and reach, so nothing pressed there can come now.
inline bool walkShellCovered(const QWidget &widget)
{
    // A sheet's dialog hangs off the shell's window: the cover is the shell's.
    const QWidget *shell = widget.window();
    while (shell->parentWidget())
        shell = shell->parentWidget()->window();
    for (const QString &name : {QStringLiteral("signInAgain"), QStringLiteral("storageUnavailable")}) {
        const QWidget *cover = shell->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        if (cover && cover->isVisible())
            return true;
    }
    return false;
}

// What every part of a walk shares; SeededWalk is the one to build.
class SeededWalkCore
{
protected:
    SeededWalkCore(WalkContext context, WalkStore &store)
        : m_context(context)
        , m_store(store)
    {
        m_store.m_ledger = &m_ledger;
        m_store.m_step = &m_step;
    }
    SeededWalkCore(const SeededWalkCore &) = delete;
    SeededWalkCore &operator=(const SeededWalkCore &) = delete;
    ~SeededWalkCore() = default;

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
        // While the request's answer is held at the stand-in (a write made,
        // a read answered, the answer not yet sent), not as it arrives.
        bool whileHeld = false;
    };

    struct Armed
    {
        WriteFault fault;
        WalkRequest request;
        quint64 id = 0;
        bool hit = false;
        // A later fault on the same request took its place before it was met.
        bool replaced = false;
        // It holds the answer a while, for a colleague acting inside it.
        bool holdsAnswer = false;
        // It only delays the answer (a late or slow one): nothing is lost.
        bool delays = false;
    };

    // A fault a request met: which, and whether it only delayed the answer.
    struct Met
    {
        quint64 id = 0;
        WriteFault fault = WriteFault::serverErrorNotApplied;
        bool delays = false;
        QString request;
        int step = 0;
        bool write = false;
        // The window the operator was on as it went out: its refusal is
        // read there while it stays up.
        QPointer<QWidget> pressedOn;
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
        m_changed = m_store.changedRetries();
    }

    static const WalkAction *named(const std::vector<WalkAction> &actions, const QString &name)
    {
        for (const WalkAction &a : actions) {
            if (a.name == name)
                return &a;
        }
        return nullptr;
    }

    static std::vector<const WalkAction *> availableOf(const std::vector<WalkAction> &actions)
    {
        std::vector<const WalkAction *> open;
        for (const WalkAction &a : actions) {
            if (!a.available || a.available())
                open.push_back(&a);
        }
        return open;
    }

    // The store's screen while the operator can reach it: none while one of
    // the shell's covers is over its window, the sign-in screen or the
    // storage-unavailable panel. The operator is in that cover then (its
    // send is the way back, not a write, and the page under it is out of
    // sight and reach); rules 6 and 7 read the page again once it goes.
    QWidget *screenInReach()
    {
        QWidget *screen = m_store.screen();
        return screen && !walkShellCovered(*screen) ? screen : nullptr;
    }

    // Rule 7: what the operator is in on the store's screen now, with where
    // the operator left its scroll areas.
    WalkSteadySnapshot steadySnapshot()
    {
        WalkSteadySnapshot shot =
            WalkSteadySnapshot::of(screenInReach(), m_store.steadyMarks(), false,
                                   [this](const QAbstractScrollArea &area) { return m_store.followsItsEnd(area); });
        m_scrollPlaces.note(shot);
        shot.left = m_scrollPlaces.places;
        return shot;
    }

    // ... and only where the scroll areas stand, as a step that is no rule 7
    // step ends (the operator's own step may move them).
    void noteScrollPlaces() { m_scrollPlaces.note(WalkSteadySnapshot::of(screenInReach(), {}, true)); }

    // ... and what moved since `before`, `when` naming the step. The focus a
    // sheet shown again or a cover gone gives back lands once its window is
    // active and its control on again (SheetGateFocus, CoverFocusReturn: they
    // retry on the monotonic clock, up to kWalkFocusReturns): it is waited
    // for, not judged on the turn the step ended.
    void expectSteady(const WalkSteadySnapshot &before, const QString &when, bool ownAnswers)
    {
        waitUntil(
            [&] {
                return !before.focusTakenIn(WalkSteadySnapshot::of(screenInReach(), m_store.steadyMarks()), ownAnswers);
            },
            kWalkFocusReturns);
        WalkChecks checks;
        before.compare(steadySnapshot(), when, checks, ownAnswers, m_store.ownAnswerSelected(),
                       ownAnswers ? madeTexts() : QStringList());
        report(checks);
    }

    // Every text a write the stand-in took in carried.
    QStringList madeTexts() const
    {
        QStringList texts;
        const std::function<void(const QJsonValue &)> collect = [&](const QJsonValue &value) {
            if (value.isString())
                texts.append(value.toString());
            else if (value.isObject())
                for (const QJsonValue &field : value.toObject())
                    collect(field);
            else if (value.isArray())
                for (const QJsonValue &item : value.toArray())
                    collect(item);
        };
        for (const WalkLedger::Answered &a : m_ledger.answered)
            if (a.status >= 200 && a.status < 300)
                collect(a.body);
        return texts;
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

    // Starts an action and waits until it ends, or until an answer it waits
    // for is held back (it stays in flight while the walk goes on).
    void runAction(const QString &name, QCoro::Task<void> task)
    {
        const qsizetype heldBefore = m_context.standIn.suspendedRequests().size();
        const std::shared_ptr<detail::AwaitState<void>> state = walkDrive(name, std::move(task));
        // A step that waits for an answer held back, its own or one an
        // earlier step is waiting for too, stays in flight: once its time is
        // out, or once nothing but held answers has run for a while.
        QDeadlineTimer quiet(kWalkQuiet);
        QDeadlineTimer still(kWalkHeldStill);
        const bool settled = waitUntil(
            [&] {
                if (state->done)
                    return true;
                timeOutLateReplies();
                const qsizetype held = m_context.standIn.suspendedRequests().size();
                if (held > heldBefore)
                    return true;
                // A keychain call waiting out its delay is the step's own
                // work, not a held answer: it ends by itself.
                if (held == 0 || !unheldRepliesRunning().isEmpty() || keychainCallsWaiting())
                    still.setRemainingTime(kWalkHeldStill);
                return held > 0 && (quiet.hasExpired() || still.hasExpired());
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

    bool keychainCallsWaiting() const { return m_context.keychain && m_context.keychain->callsWaiting() > 0; }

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
        if (m_timeOuts.empty())
            return;
        std::vector<WalkRequest> left;
        for (const WalkRequest &request : m_timeOuts) {
            QNetworkAccessManager *network = request.network ? request.network() : m_context.network;
            noteRepliesBefore(network);
            if (!network
                || write_fault_detail::timeOutReplies(network, request.match.path, request.match.isPrefix, &m_repliesBefore) == 0)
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

    // The managers the walk's requests go out on: the console's, and any a
    // store's request names (the documents' renderer's lives for the whole
    // process, and may hold replies of earlier tests).
    std::vector<QPointer<QNetworkAccessManager>> walkNetworks()
    {
        std::vector<QPointer<QNetworkAccessManager>> networks{m_context.network};
        for (const WalkRequest &request : m_requests) {
            if (request.network)
                networks.emplace_back(request.network());
        }
        for (const QPointer<QNetworkAccessManager> &network : networks)
            noteRepliesBefore(network);
        return networks;
    }

    // What was running on a manager when the walk first looked at it is not
    // the walk's: it neither waits for it nor times it out.
    void noteRepliesBefore(QNetworkAccessManager *network)
    {
        if (!network || std::any_of(m_networksNoted.cbegin(), m_networksNoted.cend(),
                                    [network](const QPointer<QNetworkAccessManager> &n) { return n == network; }))
            return;
        m_networksNoted.emplace_back(network);
        m_repliesBefore.note(network);
    }

    // The walk's own replies still running, as their paths.
    QStringList ownRepliesRunning() { return write_fault_detail::ownRepliesRunning(walkNetworks(), m_repliesBefore); }

    // Every answer the walk still waits for lands (held ones released); one
    // that never does fails the step, named, rather than the step being
    // judged while it is out.
    void landReplies()
    {
        const bool ended = waitUntil(
            [&] {
                if (!m_context.standIn.suspendedRequests().isEmpty())
                    m_context.standIn.releaseSuspended();
                timeOutLateReplies();
                return ownRepliesRunning().isEmpty();
            },
            m_context.requestsEnd);
        if (!ended)
            failRepliesOut(ownRepliesRunning());
        QCoreApplication::processEvents();
    }

    void failRepliesOut(const QStringList &running)
    {
        if (running.isEmpty())
            return;
        m_result.failures.push_back(
            {WalkRule::settles, QStringLiteral("the walk's own requests did not end within %1 ms: %2")
                                    .arg(m_context.requestsEnd.count())
                                    .arg(running.join(QStringLiteral(", ")))});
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

    // The walk's own replies running but one per answer the stand-in holds.
    QStringList unheldRepliesRunning()
    {
        QStringList running = ownRepliesRunning();
        const QList<localbackend::HttpRequest> held = m_context.standIn.suspendedRequests();
        if (running.size() <= held.size())
            return QStringList();
        for (const localbackend::HttpRequest &request : held) {
            if (!running.removeOne(request.path))
                running.removeFirst();
        }
        return running;
    }

    // A write an earlier step made before the block may still be on its way;
    // it lands first so that a press is charged only with what it sends.
    // Answers held at the stand-in stay held: their steps go on later.
    void settleUnheldReplies()
    {
        const bool ended = waitUntil(
            [&] {
                timeOutLateReplies();
                return unheldRepliesRunning().isEmpty();
            },
            m_context.requestsEnd);
        if (!ended)
            failRepliesOut(unheldRepliesRunning());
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

    void check(bool settled)
    {
        WalkChecks checks;
        const WalkView view{m_ledger, m_step, !m_inFlight.empty(), writesBlocked(), settled};
        m_store.held(view, checks);
        if (settled)
            m_store.settled(view, checks);
        report(checks);
    }

    // A check's failures join the walk's, but those the store knows of,
    // each said once.
    void report(const WalkChecks &checks)
    {
        std::vector<WalkStore::KnownFault> known = m_store.knownFaults();
        for (const KnownWalkFault &entry : knownWalkFaults()) {
            if (m_store.name() == QLatin1String(entry.store))
                known.push_back({entry.rule, QString::fromUtf8(entry.text), entry.description});
        }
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
    std::vector<Met> m_met;
    std::vector<WalkRequest> m_timeOuts;
    std::vector<quint64> m_readFaults;
    std::vector<std::shared_ptr<Inside>> m_inside;
    QSet<QString> m_reportedKnown;
    mutable QSet<QString> m_reportedLeftOut;
    bool m_membershipReadOnly = false;
    WalkScrollPlaces m_scrollPlaces;
    std::vector<WalkAction> m_changed;
    // The walk ended with the operator signing out: nothing is settled after.
    bool m_signedOut = false;
    // A first draft was typed as the session ended (SeededWalkMoves.h).
    bool m_draftUnderCover = false;
    // The server ended the session: coming back signs in again with a code,
    // as this e-mail address.
    std::optional<QString> m_endedFor;
    // The keychain call to fail once after the next receipt of a write
    // ("read", "write", "remove"); empty: none.
    QString m_keychainAfterReceipt;
    // The screen's controls that worked before writes were blocked.
    std::optional<QSet<QString>> m_workingBefore;
    // The replies running on the walk's managers as it first looked at them.
    write_fault_detail::RepliesBefore m_repliesBefore;
    std::vector<QPointer<QNetworkAccessManager>> m_networksNoted;
};

} // namespace orvo::test
