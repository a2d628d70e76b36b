#pragma once

// The network's faults in the seeded walk, and the colleague acting inside a
// request of the operator's (SeededWalk.h is the one include).

#include "support/SeededWalkCore.h"
#include "support/SeededWalkShown.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RequestMatch.h"

#include <QJsonDocument>
#include <QTimer>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

namespace orvo::test {

// How long the stand-in holds an answer while the colleague acts inside it:
// well under the console's time-out.
inline constexpr std::chrono::milliseconds kWalkHeldAnswer{250};

class SeededWalkFaults : protected SeededWalkCore
{
protected:
    using SeededWalkCore::SeededWalkCore;

    // One fault waits on a request at a time (a new one replaces it), so the
    // walk knows which one the next request meets.
    void replaceArmed(const WalkRequest &request)
    {
        for (Armed &earlier : m_armed) {
            if (!earlier.hit && earlier.request.name == request.name) {
                m_context.standIn.removeFault(earlier.id);
                earlier.hit = true;
                earlier.replaced = true;
            }
        }
    }

    // One of the store's writes.
    bool isStoreWrite(const localbackend::HttpRequest &request) const
    {
        for (const WalkRequest &r : m_requests) {
            if (r.write && r.match.matches(request))
                return true;
        }
        return false;
    }

    // A colleague's action that runs inside the next request of `requestName`:
    // a write's as it arrives, before the stand-in makes it; a read's once it
    // is answered, before the console acts on it. `whileHeld`: once the
    // request is made or answered and its answer is held at the stand-in a
    // while (the colleague acts between the operator's request and its
    // answer). Its values come from the step that armed it.
    void armInside(const QString &actionName, const QString &requestName, const WalkRandom &random,
                   bool whileHeld = false)
    {
        const WalkAction *action = named(m_colleague, actionName);
        const WalkRequest *request = nullptr;
        for (const WalkRequest &r : m_requests) {
            if (r.name == requestName)
                request = &r;
        }
        if (!action || !request)
            return;
        if (whileHeld) {
            // It takes the place of a fault still waiting on the request, as
            // any fault does, so the walk knows which one the request meets.
            replaceArmed(*request);
            Armed armed{WriteFault::serverErrorNotApplied, *request};
            armed.holdsAnswer = true;
            armed.id = m_context.standIn.addFault(request->match, localbackend::Fault::applyThenAnswerAfter(kWalkHeldAnswer));
            m_armed.push_back(armed);
        }
        m_inside.push_back(std::make_shared<Inside>(Inside{*action, *request, random, false, nullptr, whileHeld}));
    }

    void fireInside(const localbackend::HttpRequest &request, bool answered)
    {
        for (const std::shared_ptr<Inside> &inside : m_inside) {
            const bool itsMoment = inside->whileHeld ? answered : inside->request.write != answered;
            if (inside->fired || !itsMoment || !inside->request.match.matches(request))
                continue;
            inside->fired = true;
            if (walkVerbose())
                std::cout << "      colleague " << inside->action.name.toStdString()
                          << (inside->whileHeld ? " while the answer is held, " : " inside ") << request.path.toStdString()
                          << '\n';
            m_ledger.colleague.push_back({m_step, inside->action.name});
            m_store.m_insideOf = &request;
            inside->state = walkDrive(QStringLiteral("colleague:") + inside->action.name, inside->action.run(inside->random));
            m_store.m_insideOf = nullptr;
            return;
        }
    }

    // `colleague`: the colleague's action a lost answer meets (one drawn
    // when empty), before the write is made (LostWhileAnotherChanges) or
    // once it is, before its 504 (AppliedThen504).
    void network(const QString &what, const WalkRandom &random, const QString &colleague = QString())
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
        replaceArmed(*request);
        Armed armed{WriteFault::serverErrorNotApplied, *request};
        if (faultName == QLatin1String("Late")) {
            // A read is answered as it arrives, its answer late; a write waits whole.
            armed.id = m_context.standIn.addFault(request->match, request->write ? Fault::suspend() : Fault::holdAnswer());
            armed.delays = true;
            m_armed.push_back(armed);
            return;
        }
        if (faultName == QLatin1String("SlowAnswer")) {
            armed.id = m_context.standIn.addFault(request->match, Fault::applyThenAnswerAfter(kWalkSlowAnswer));
            armed.delays = true;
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
            // The colleague acts once the write is made, before its lost answer.
            if (const WalkAction *action = named(m_colleague, colleague))
                m_inside.push_back(std::make_shared<Inside>(Inside{*action, *request, random, false, nullptr, true}));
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
            if (named(m_colleague, colleague))
                armInside(colleague, request->name, colleagueValues);
            else if (!m_colleague.empty())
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
        if (write_fault_detail::isReadRequest(request))
            m_ledger.reads.push_back({m_step, request.path, request.id, false, 0});
        fireInside(request, false);
        for (Armed &armed : m_armed) {
            if (!armed.hit && !armed.replaced && armed.request.match.matches(request)) {
                armed.hit = true;
                m_ledger.faulted.push_back(request.id);
                QWidget *screen = m_store.screen();
                m_met.push_back({request.id, armed.fault, armed.delays || armed.holdsAnswer, armed.request.name, m_step,
                                 armed.request.write, screen ? walkOperatorsWindow(*screen) : nullptr});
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
        if (!m_keychainAfterReceipt.isEmpty() && m_context.keychain && status >= 200 && status < 300
            && isStoreWrite(request)) {
            // The keychain fails once on what the receipt makes the store do
            // next (drop the protected copy, write the next one, read one).
            if (m_keychainAfterReceipt == QLatin1String("read"))
                m_context.keychain->failNextReads(1);
            else if (m_keychainAfterReceipt == QLatin1String("write"))
                m_context.keychain->failNextWrites(1);
            else
                m_context.keychain->failNextRemovals(1);
            m_keychainAfterReceipt.clear();
        }
        if (walkVerbose() && (status < 200 || status >= 300))
            std::cout << "      answered " << status << ' ' << request.path.toStdString() << '\n';
        for (auto read = m_ledger.reads.rbegin(); read != m_ledger.reads.rend(); ++read) {
            if (read->id == request.id) {
                read->answered = true;
                read->status = status;
                break;
            }
        }
        if (!requestWritesSomething(request))
            return;
        m_ledger.answered.push_back(
            {m_step, request.path, QJsonDocument::fromJson(request.body).object(), status, request.id});
    }
};

} // namespace orvo::test
