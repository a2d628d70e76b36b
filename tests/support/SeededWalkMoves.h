#pragma once

// The session's and the keychain's moves in the seeded walk, and rule 6 while
// writes are blocked (SeededWalk.h is the one include).

#include "design/kit/WriteControl.h"
#include "support/SeededWalkFaults.h"
#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelSessionGate.h"
#include "localbackend/demo/DemoAreas.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "workspace/WorkspaceWrites.h"

#include "support/WriteControls.h"
#include "backend/AuthService.h"
#include "backend/SessionRestoreOutcome.h"
#include "localbackend/Fault.h"
#include "localbackend/auth/AuthService.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orvo::test {

// How long a stale read's press may take to send its read.
inline constexpr std::chrono::milliseconds kWalkStaleReadArrives{500};
// How long each keychain call waits while the sign-out meets a write of it.
inline constexpr std::chrono::milliseconds kWalkKeychainWriteOut{120};

class SeededWalkMoves : protected SeededWalkFaults
{
protected:
    using SeededWalkFaults::SeededWalkFaults;

    // The session's moves. Those that block writes note first which of the
    // screen's controls worked (rule 6 then judges those the block turned off).
    void session(const QString &what, WalkRandom &random)
    {
        if (what != QLatin1String("back") && what != QLatin1String("blip"))
            noteWorkingControls();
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
        } else if (what == QLatin1String("blip")) {
            // Lost and found again while the operator is in a window.
            runAction(QStringLiteral("session:blip"), m_context.app.handle(TovelRequestDisposition::retryWhenConnected()));
            sessionBack();
        } else if (what == QLatin1String("ended")) {
            whileADraftIsTyped(QStringLiteral("session:ended"), random, [this] { endSessionAtTheServer(); });
        } else if (what == QLatin1String("storage")) {
            // The saved sign-in could not be read: the shell's storage panel
            // covers the workspace, which stays under it.
            runAction(QStringLiteral("session:storage"),
                      m_context.app.applyRestoreOutcome(SessionRestoreOutcome::storageFailure, true));
        } else if (what == QLatin1String("signOut")) {
            whileADraftIsTyped(QStringLiteral("session:signOut"), random, [this] { signOut(); });
            return;
        } else if (what == QLatin1String("signOut/keychainWrite")) {
            // A keychain slow to answer: the sign-out begins while a write of
            // the draft's protected copy is still out.
            if (m_context.keychain)
                m_context.keychain->setDelay(kWalkKeychainWriteOut);
            whileADraftIsTyped(QStringLiteral("session:signOut"), random, [this] {
                if (m_context.keychain)
                    waitUntil([&] { return m_context.keychain->callsWaiting() > 0; }, std::chrono::seconds(2));
                signOut();
            });
            return;
        }
        QCoreApplication::processEvents();
        if (writesBlocked())
            checkControlsRefuse();
    }

    // The store's first draft typed (when it gives one) while `move` runs.
    void whileADraftIsTyped(const QString &name, WalkRandom &random, const std::function<void()> &move)
    {
        const std::optional<WalkAction> draft = m_store.firstDraft();
        auto typing = std::make_shared<detail::AwaitState<void>>();
        if (draft) {
            // The operator's own typing under the cover: what the screen
            // held before it is no longer what they come back to.
            m_draftUnderCover = true;
            typing = walkDrive(name + QStringLiteral(": the first draft"), draft->run(random));
            // A few keys are in before the move begins.
            pauseFor(std::chrono::milliseconds(15));
        } else {
            typing->done = true;
        }
        move();
        if (!waitUntil([&] { return typing->done; }, kStandInFinishes)) {
            m_inFlight.push_back({name + QStringLiteral(": the first draft"), typing});
            m_result.failures.push_back({WalkRule::settles, name + QStringLiteral(": the first draft never ended")});
        }
        QCoreApplication::processEvents();
    }

    // The server ends the session; the console finds out as it does, from
    // its next answer (its standing check of the access), and takes its
    // terminal-loss path; the operator signs in again on the way back.
    void endSessionAtTheServer()
    {
        const std::optional<AuthSession> &signedIn = m_context.app.auth().currentSession();
        if (!signedIn)
            return;
        m_endedFor = signedIn->user.email;
        m_context.standIn.auth().revokeSessions(*m_endedFor);
        learnAccess(QStringLiteral("session:ended"));
        if (m_context.app.sessionGate() != TovelSessionGate::signInRequired)
            runAction(QStringLiteral("session:ended"), m_context.app.handleTerminalLoss());
    }

    // The operator signs out: nothing of the store's saved input outlives it,
    // also once the draft typed meanwhile has ended. The walk ends there.
    void signOut()
    {
        // As the root does: the sign-out's first phase takes the shell off
        // screen, and with it the workspace's session (its areas erase the
        // operator's protected input then).
        const QMetaObject::Connection leaving =
            QObject::connect(&m_context.app, &AppState::phaseChanged, &m_listener, [this] {
                if (m_context.session && m_context.app.phase().kind == AppPhase::Kind::signingOut)
                    m_context.session->disappear();
            });
        runAction(QStringLiteral("session:signOut"), m_context.app.signOut());
        QObject::disconnect(leaving);
        waitInFlight();
        m_signedOut = true;
    }

    void checkNothingSavedOutlivesTheSignOut()
    {
        if (!m_context.keychain)
            return;
        landReplies();
        const QStringList services = m_store.keychainServices();
        const auto holdsSome = [&] {
            for (const auto &[key, value] : m_context.keychain->items()) {
                if (services.contains(key.first))
                    return true;
            }
            return false;
        };
        // A write of the session still out on a slow keychain lands first
        // (the erasure waits behind it), so nothing held is no end yet.
        waitUntil([&] { return m_context.keychain->callsWaiting() == 0; }, kStandInFinishes);
        // The erasure runs on after the sign-out, one slow keychain call
        // after another; it is given time to end.
        waitUntil([&] { return !holdsSome(); }, std::chrono::seconds(5));
        // Its last calls (reading the index again, removing it) may still be
        // out on a slow keychain: none of them outlives the case's keychain.
        waitUntil([&] { return m_context.keychain->callsWaiting() == 0; }, kStandInFinishes);
        // A keychain that refuses every write refuses the removals too: what
        // it holds, the console cannot take out.
        if (m_context.keychain->writesRefused())
            return;
        WalkChecks checks;
        for (const auto &[key, value] : m_context.keychain->items()) {
            if (services.contains(key.first))
                checks.fail(WalkRule::inputKept,
                            QStringLiteral("after the sign-out the keychain still holds saved input (%1, %2): it outlived "
                                           "the sign-out")
                                .arg(key.first, key.second));
        }
        report(checks);
    }

    // Signs in again as the operator whose session the server ended, with
    // the code the stand-in mailed.
    // A sign-in that fails (the keychain refusing to keep the session) leaves
    // the console waiting for the next one, as the sign-in screen does.
    static QCoro::Task<void> signInWithCode(AuthService *auth, StandIn *standIn, QString email,
                                            std::shared_ptr<bool> signedIn)
    {
        try {
            QCoro::Task<void> sending = auth->sendSignInCode(email);
            co_await std::move(sending);
            const QString code = standIn->auth().lastCode(email).value_or(QString());
            QCoro::Task<void> verifying = auth->verifySignInCode(email, code);
            co_await std::move(verifying);
            *signedIn = true;
        } catch (const std::exception &) {
        }
    }

    void sessionBack()
    {
        m_workingBefore.reset();
        // The reads a receipt's fault fails end before the connection comes back.
        endReadFaults();
        if (m_membershipReadOnly)
            setMembershipReadOnly(false);
        // The connection back opens the guard to a console holding a session
        // only: one nobody is signed in to refuses data calls, as its own
        // access reading leaves the guard.
        ReadOnlyGuardURLProtocol::setSessionState(m_context.app.hasSignedInSession() ? TovelBackendSessionState::active
                                                                                    : TovelBackendSessionState::none);
        // A session move meets held-back answers as any step does: one that
        // waits for such an answer stays in flight (the sign-in reads the
        // workspace's row too).
        auto signedIn = std::make_shared<bool>(!m_endedFor);
        if (m_context.app.sessionGate() == TovelSessionGate::signInRequired && m_endedFor)
            runAction(QStringLiteral("session:back"),
                      signInWithCode(&m_context.app.auth(), &m_context.standIn, *m_endedFor, signedIn));
        if (m_context.app.sessionGate() == TovelSessionGate::signInRequired && *signedIn)
            runAction(QStringLiteral("session:back"), m_context.app.completeSignIn());
        if (m_context.app.sessionGate() != TovelSessionGate::signInRequired)
            m_endedFor.reset();
        // A sign-in that did not go through leaves the guard as the console
        // left it at the loss: nothing goes out while the gate is shut.
        if (m_context.app.sessionGate() == TovelSessionGate::signInRequired)
            ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        if (m_context.app.sessionGate() == TovelSessionGate::recovering)
            runAction(QStringLiteral("session:back"), m_context.app.handleRecovered());
        // The storage panel's [ RETRY ]: the saved sign-in reads again.
        if (m_context.app.sessionGate() == TovelSessionGate::storageUnavailable)
            runAction(QStringLiteral("session:back"), m_context.app.activate());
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
        const std::shared_ptr<detail::AwaitState<void>> state =
            walkDrive(name + QStringLiteral(": the access check"), m_context.app.checkStandingAccess());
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
        if (!session || !app.phase().isReady() || app.readyIdentity() != session->identity())
            return;
        const WalkShellHandOn &shell = walkShellHandOn();
        if (!shell || !shell(*session, *app.phase().readyContext()))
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
            const std::shared_ptr<detail::AwaitState<void>> state = walkDrive(control.name, control.press());
            waitUntil([&] { return state->done || m_context.standIn.suspendedRequests().size() > heldBefore; },
                      kStandInFinishes);
            if (!state->done)
                m_inFlight.push_back({control.name, state});
            if (countWrites() != writesBefore)
                m_result.failures.push_back({WalkRule::saysWhy, control.name + QStringLiteral(" sent a write while blocked")});
        }
        checkScreenControlsRefuse(readOnly);
    }

    // The screen's working controls before a block.
    void noteWorkingControls()
    {
        QWidget *screen = screenInReach();
        if (!screen || writesBlocked())
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_workingBefore = read_only_detail::workingControls(*screen->window());
    }

    // Rule 6 on the screen: every write control shown (those whose caption
    // starts a change, and those the block turned off) is off and says why
    // on itself, its sheets' too.
    void checkScreenControlsRefuse(bool readOnly)
    {
        QWidget *screen = screenInReach();
        if (!screen)
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QWidget &root = *screen->window();
        const WriteBlock block = readOnly ? WriteBlock::readOnlyWorkspace : WriteBlock::sessionPaused;
        const QStringList notWrites = m_store.notWriteControls();
        const QStringList allowed = readOnly ? m_store.readOnlyAllowsControls() : QStringList();
        const QList<QAbstractButton *> shown = read_only_detail::shownButtons(root);
        const QStringList keys = read_only_detail::controlKeys(root, shown);
        WalkChecks checks;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QAbstractButton &button = *shown.at(i);
            const QString caption = writeControlCaption(button);
            if (notWrites.contains(button.objectName()) || notWrites.contains(caption)
                || allowed.contains(button.objectName()) || allowed.contains(caption))
                continue;
            const bool offByTheBlock = m_workingBefore && !button.isEnabled() && m_workingBefore->contains(keys.at(i));
            if (!offByTheBlock && !captionStartsAChange(caption))
                continue;
            // A control that starts no change, off for a reason of its own
            // that it says on itself (a page waiting for the operator's
            // unresolved change), tells the truth.
            if (offByTheBlock && !captionStartsAChange(caption) && writeControlRefused(button)
                && !shownToolTip(button).trimmed().isEmpty())
                continue;
            const QString what = QStringLiteral("the screen's \"%1\" (%2)").arg(caption, button.objectName());
            if (button.isEnabled()) {
                checks.fail(WalkRule::saysWhy, what + QStringLiteral(" is on while writes are blocked"));
                continue;
            }
            checks.expect(WalkRule::saysWhy, controlSaysWriteBlock(button, block),
                          what + QStringLiteral(" is off without saying why on itself (tooltip: \"") + shownToolTip(button)
                              + QStringLiteral("\")"));
        }
        report(checks);
    }

    void keychain(const QString &what, WalkRandom &random)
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
        } else if (what == QLatin1String("slow")) {
            // A Secret Service slow to answer: every call waits 30 to 300 ms.
            store->setDelay(std::chrono::milliseconds(30 + random.below(271)));
        } else if (what.startsWith(QLatin1String("failsAfterReceipt/"))) {
            m_keychainAfterReceipt = what.section(u'/', 1);
        } else if (what == QLatin1String("foreign")) {
            // A saved copy that decodes, of another record.
            if (const std::optional<WalkKeychainItem> item = m_store.foreignItem())
                store->setItem(item->service, item->account, item->secret);
        } else if (what == QLatin1String("ok")) {
            resetKeychain();
        }
    }

    void resetKeychain()
    {
        InMemoryKeychainStore *store = m_context.keychain;
        m_keychainAfterReceipt.clear();
        if (!store)
            return;
        store->setWritesRefused(false);
        store->failNextReads(0);
        store->failNextWrites(0);
        store->failNextRemovals(0);
        store->setDelay(std::chrono::milliseconds(0));
    }

    // A list read that began before the operator's change and answers after
    // it: the read (a refresh) is held at the stand-in, answered from the
    // rows as it arrived, the operator's move runs (or a colleague's change,
    // "colleague:<name>"), a newer read may be answered meanwhile, then the
    // held answer lands; what the operator did, and what the newer read
    // showed, stays on screen (rule 7) and in the store (its held check).
    void staleRead(const QString &what, WalkRandom &random)
    {
        const QStringList parts = what.split(u'@');
        const QString readName = parts.value(0);
        const QString changeName = parts.value(1);
        const QString newerName = parts.value(2);
        const WalkAction *read = named(m_actions, readName);
        if (!read || !staleChange(changeName))
            return;
        if (read->available && !read->available())
            return;
        std::vector<quint64> holds;
        for (const WalkRequest &r : m_requests) {
            if (!r.write)
                holds.push_back(m_context.standIn.addFault(r.match, localbackend::Fault::holdAnswer()));
        }
        const qsizetype heldBefore = m_context.standIn.suspendedRequests().size();
        runAction(QStringLiteral("stale:") + readName, read->run(random));
        // A press that does not wait for its read: the read reaches the stand-in
        // first (none goes out while the backend session is not active, nor
        // once the store's screen says the press began none).
        waitUntil(
            [&] {
                return m_context.standIn.suspendedRequests().size() > heldBefore
                    || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active
                    || !m_store.readUnderWay();
            },
            kWalkStaleReadArrives);
        // Only the read's own requests wait; the move's go through.
        for (quint64 id : holds)
            m_context.standIn.removeFault(id);
        // The read may have changed what the move can do now (a record it
        // lists gone): a move that cannot be made is not.
        refresh();
        const WalkAction *change = staleChange(changeName);
        if (change && (!change->available || change->available())) {
            if (changeName.startsWith(QLatin1String("colleague:")))
                m_ledger.colleague.push_back({m_step, change->name});
            runAction(QStringLiteral("stale:") + changeName, change->run(random));
        }
        if (!newerName.isEmpty()) {
            refresh();
            const WalkAction *newer = named(m_actions, newerName);
            if (newer && (!newer->available || newer->available()))
                runAction(QStringLiteral("stale:") + newerName, newer->run(random));
            // The newer read lands before the held one.
            settleUnheldReplies();
        }
        const WalkSteadySnapshot before = steadySnapshot();
        releaseHeld();
        // The release also lets through answers held since earlier steps (a
        // late check of the operator's own write among them): a note that
        // did not go may come back to the composer it left empty.
        expectSteady(before, QStringLiteral("the answer of a %1 begun before %2").arg(readName, changeName),
                     heldBefore > 0);
    }

    const WalkAction *staleChange(const QString &name) const
    {
        static const QString colleague = QStringLiteral("colleague:");
        return name.startsWith(colleague) ? named(m_colleague, name.mid(colleague.size())) : named(m_actions, name);
    }
};

} // namespace orvo::test
