#pragma once

// The session's and the keychain's moves in the seeded walk, and rule 6 while
// writes are blocked (SeededWalk.h is the one include).

#include "support/SeededWalkFaults.h"
#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelSessionGate.h"
#include "localbackend/demo/DemoAreas.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "workspace/WorkspaceWrites.h"

#include <QByteArray>
#include <QCoreApplication>

#include <map>
#include <memory>

namespace orvo::test {

class SeededWalkMoves : protected SeededWalkFaults
{
protected:
    using SeededWalkFaults::SeededWalkFaults;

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
};

} // namespace orvo::test
