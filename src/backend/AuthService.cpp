/*
 * Signs the operator in and out through the auth client and keeps three things in step: the
 * published session, the published storage failure and the request guard's session state. Sign-in,
 * restore and revalidation turn the client's answers into that state, while observe feeds the
 * client's own events through the event policy to the two callbacks. The sign-out epochs link both
 * paths, so that an event can be told apart as the application's own or a loss. Coroutines check
 * that the service still exists after an await before they use its members again.
 */
#include "backend/AuthService.h"

#include "backend/AuthEventPolicy.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/backend/auth/AuthStorageError.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"
#include "platform/keychain/KeychainStore.h"

#include <QJsonObject>
#include <QPointer>

#include <exception>
#include <utility>

namespace orvo {

namespace {

// Kept out of co_await expressions (GCC 12 mis-compiles string literals
// inside them).
const QString kEligibility = QString::fromLatin1(kEligibilityProcedure);
const QString kEmailParameter = QStringLiteral("p_email");

void setBackendSession(TovelBackendSessionState state)
{
    ReadOnlyGuardURLProtocol::setSessionState(state);
}

QString legacyService()
{
    return QString::fromLatin1(kAppKeychainService);
}

QString legacyAccount()
{
    return QString::fromLatin1(kLegacySessionAccount);
}

// The keychain's answer as present / missing / failed (with the operator's text).
struct KeychainProbe
{
    enum class Kind { present, missing, failed };
    Kind kind = Kind::missing;
    QString failureText;
};

KeychainProbe probeOf(const KeychainResult &result)
{
    if (result.isSuccess())
        return {KeychainProbe::Kind::present, {}};
    if (result.isNotFound())
        return {KeychainProbe::Kind::missing, {}};
    // An answer that is neither success nor not-found counts as failed, so an unreadable keychain
    // is not taken for a missing sign-in.
    return {KeychainProbe::Kind::failed, keychainFailureText()};
}

// Deleting answers only missing (gone now) or failed.
KeychainProbe deletionOf(const KeychainResult &result)
{
    // Success and not-found both end as missing, since either way no item is left.
    if (result.isUnavailable())
        return {KeychainProbe::Kind::failed, keychainFailureText()};
    return {KeychainProbe::Kind::missing, {}};
}

// What restore and revalidation tell apart about the client's attempt to
// confirm the saved session.
enum class ConfirmFailure { none, cancelled, missing, storage, other };

struct ConfirmAttempt
{
    ConfirmFailure failure = ConfirmFailure::none;
    std::optional<AuthSession> session;
};

// Turns the client's exceptions into a value. C++ does not allow co_await inside a catch handler,
// and restoreSession and revalidate have to await savedSession after some failures. The general
// handler stands last so that the specific ones are tried first.
QCoro::Task<ConfirmAttempt> confirmWith(AuthClient *auth)
{
    ConfirmAttempt attempt;
    try {
        attempt.session = co_await auth->session();
    } catch (const CancelledError &) {
        attempt.failure = ConfirmFailure::cancelled;
    } catch (const AuthSessionMissingError &) {
        attempt.failure = ConfirmFailure::missing;
    } catch (const AuthStorageError &) {
        attempt.failure = ConfirmFailure::storage;
    } catch (const std::exception &) {
        attempt.failure = ConfirmFailure::other;
    }
    co_return attempt;
}

} // namespace

ORVO_WIRE_DEFINE_DECODING(EligibilityRow)

bool eligibleFromAnswer(const QJsonValue &answer)
{
    const QList<EligibilityRow> rows =
        JsonNode(answer, QString()).toList([](const JsonReader &row) { return EligibilityRow::fromJson(row); });
    // The empty test comes first because first() needs at least one element.
    return !rows.isEmpty() && rows.first().eligible;
}

QString keychainFailureText()
{
    return QStringLiteral("The saved sign-in could not be read because the keychain is unavailable.");
}

AuthService &AuthService::shared()
{
    static AuthService *instance = new AuthService(SupabaseManager::shared());
    return *instance;
}

AuthService::AuthService(SupabaseManager &manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_keychain(manager.keychain())
{
}

AuthService::~AuthService() = default;

void AuthService::publishSession(std::optional<AuthSession> session)
{
    // Stored before the signal, so a slot that reads currentSession() sees the new value. The
    // signal goes out even when the value is unchanged.
    m_currentSession = std::move(session);
    emit currentSessionChanged();
}

void AuthService::publishStorageFailure(std::optional<QString> text)
{
    m_storageFailure = std::move(text);
    emit storageFailureChanged();
}

void AuthService::confirm(AuthSession session)
{
    // Slots of currentSessionChanged run before the guard is set to active, so they must not count
    // on an active backend session yet.
    publishSession(std::move(session));
    m_sawSession = true;
    setBackendSession(TovelBackendSessionState::active);
}

QCoro::Task<bool> AuthService::isEligibleForLogin(QString email)
{
    const PostgrestClient &rest = m_manager.client().rest();
    QJsonObject params;
    params.insert(kEmailParameter, email);
    const QJsonValue answer = co_await rest.rpc(kEligibility, params);
    co_return eligibleFromAnswer(answer);
}

QCoro::Task<void> AuthService::sendSignInCode(QString email)
{
    AuthClient &auth = m_manager.client().auth();
    co_await auth.requestOtp(std::move(email));
}

QCoro::Task<void> AuthService::verifySignInCode(QString email, QString code)
{
    // The service may be destroyed while the coroutine is suspended. The pointer then turns null,
    // and the checks after each await end the coroutine before it touches a member.
    QPointer<AuthService> self(this);
    AuthClient &auth = m_manager.client().auth();
    co_await auth.verifyOtp(std::move(email), std::move(code));
    if (!self)
        co_return;
    // The session is read from the client once the code is accepted. Nothing is published until
    // this succeeds, so an error from either await leaves the service's state as it was.
    AuthSession session = co_await auth.session();
    if (!self)
        co_return;
    confirm(std::move(session));
}

QCoro::Task<void> AuthService::signIn(QUrl link)
{
    QPointer<AuthService> self(this);
    AuthClient &auth = m_manager.client().auth();
    AuthSession session = co_await auth.sessionFromLink(std::move(link));
    if (!self)
        co_return;
    confirm(std::move(session));
}

QCoro::Task<SessionRestoreOutcome> AuthService::restoreSession()
{
    QPointer<AuthService> self(this);
    const AuthStorageLocation location = authStorageLocation(m_manager.baseURL());
    AuthClient &auth = m_manager.client().auth();

    // The legacy item is another record, never read: its removal runs beside
    // the probe, and both are answered before either answer is used. The
    // probe's answer is the client's first read too (one read, not two).
    const quint64 epoch = auth.storeEpoch();
    // QCoro tasks start running when called, so both keychain requests are under way before the
    // first co_await below.
    QCoro::Task<KeychainResult> removing = m_keychain.remove(legacyService(), legacyAccount());
    QCoro::Task<KeychainResult> reading = m_keychain.read(location.service, location.account);
    const KeychainResult legacyRemoval = co_await std::move(removing);
    const KeychainResult read = co_await std::move(reading);
    if (!self)
        co_return SessionRestoreOutcome::signedOut;
    // Judged before the saved item: if the legacy item could not be deleted, restore stops here
    // even when the saved session was read successfully.
    const KeychainProbe legacy = deletionOf(legacyRemoval);
    if (legacy.kind == KeychainProbe::Kind::failed) {
        publishStorageFailure(legacy.failureText);
        setBackendSession(TovelBackendSessionState::none);
        co_return SessionRestoreOutcome::storageFailure;
    }

    const KeychainProbe saved = probeOf(read);
    switch (saved.kind) {
    // The published session is left alone here, unlike in the missing case, because an unreadable
    // keychain does not show that the sign-in is gone.
    case KeychainProbe::Kind::failed:
        publishStorageFailure(saved.failureText);
        setBackendSession(TovelBackendSessionState::none);
        co_return SessionRestoreOutcome::storageFailure;
    case KeychainProbe::Kind::missing:
        publishStorageFailure(std::nullopt);
        publishSession(std::nullopt);
        setBackendSession(TovelBackendSessionState::none);
        co_return SessionRestoreOutcome::signedOut;
    case KeychainProbe::Kind::present:
        publishStorageFailure(std::nullopt);
        break;
    }
    // The probe's answer is handed over only if the client stores its session under the same
    // service and account; otherwise it would be given another record's content.
    if (auth.options().storage.service == location.service && auth.options().storage.account == location.account)
        auth.adoptStoredItem(read, epoch);

    ConfirmAttempt attempt = co_await confirmWith(&auth);
    if (!self)
        co_return SessionRestoreOutcome::signedOut;

    switch (attempt.failure) {
    case ConfirmFailure::none:
        confirm(std::move(*attempt.session));
        co_return SessionRestoreOutcome::restored;
    // Cancellation proves nothing about the session, so neither the published session nor the
    // guard's state is changed.
    case ConfirmFailure::cancelled:
        co_return SessionRestoreOutcome::signedOut;
    case ConfirmFailure::missing:
        publishSession(std::nullopt);
        setBackendSession(TovelBackendSessionState::none);
        co_return SessionRestoreOutcome::signedOut;
    case ConfirmFailure::storage:
        // The keychain failed between the probe and the client's own read.
        publishStorageFailure(keychainFailureText());
        setBackendSession(TovelBackendSessionState::none);
        co_return SessionRestoreOutcome::storageFailure;
    // Leaves the switch for the fallback below, which decides between recovering and signed out.
    case ConfirmFailure::other:
        break;
    }

    // Not confirmed (the backend could not be reached or refused): keep the
    // saved session and wait to recover it.
    std::optional<AuthSession> kept;
    try {
        kept = co_await auth.savedSession();
    } catch (const std::exception &) {
        // A failed read counts as no saved session, so the outcome becomes signedOut rather than
        // an exception.
        kept.reset();
    }
    if (!self)
        co_return SessionRestoreOutcome::signedOut;
    // The guard stays at none even when a kept session is published: the operator's session is
    // known, but the backend has not confirmed it.
    setBackendSession(TovelBackendSessionState::none);
    if (kept) {
        publishSession(std::move(kept));
        // Marks the kept session as seen, so that a later sign-out event can count as a terminal
        // loss.
        m_sawSession = true;
        co_return SessionRestoreOutcome::recovering;
    }
    publishSession(std::nullopt);
    co_return SessionRestoreOutcome::signedOut;
}

// Confirms the session again without probing the keychain first. Unlike restoreSession it
// publishes no storage failure of its own and treats a storage error like an unreachable backend:
// the session may still be recovered.
QCoro::Task<SessionRestoreOutcome> AuthService::revalidate()
{
    QPointer<AuthService> self(this);
    AuthClient &auth = m_manager.client().auth();

    ConfirmAttempt attempt = co_await confirmWith(&auth);
    if (!self)
        co_return SessionRestoreOutcome::signedOut;

    switch (attempt.failure) {
    case ConfirmFailure::none:
        confirm(std::move(*attempt.session));
        // Confirming the session shows that the sign-in is usable again, so an earlier storage
        // failure is withdrawn.
        publishStorageFailure(std::nullopt);
        co_return SessionRestoreOutcome::restored;
    case ConfirmFailure::cancelled:
        // Reports what was already known: recovering while a session is published, otherwise
        // signed out. The guard's state is untouched.
        co_return m_currentSession ? SessionRestoreOutcome::recovering : SessionRestoreOutcome::signedOut;
    case ConfirmFailure::missing:
        publishSession(std::nullopt);
        setBackendSession(TovelBackendSessionState::none);
        co_return SessionRestoreOutcome::signedOut;
    case ConfirmFailure::storage:
    case ConfirmFailure::other:
        break;
    }

    setBackendSession(TovelBackendSessionState::none);
    bool saved = false;
    try {
        const std::optional<AuthSession> session = co_await auth.savedSession();
        saved = session.has_value();
    } catch (const std::exception &) {
        saved = false;
    }
    if (!self)
        co_return SessionRestoreOutcome::signedOut;
    // A session still held in memory is enough: with saved false and m_currentSession set, the
    // outcome is recovering. The published session is not replaced by the saved one.
    co_return (saved || m_currentSession) ? SessionRestoreOutcome::recovering : SessionRestoreOutcome::signedOut;
}

QCoro::Task<void> AuthService::signOut()
{
    QPointer<AuthService> self(this);
    AuthClient &auth = m_manager.client().auth();
    // Raised before anything is awaited, so the sign-out event that follows
    // is known as our own.
    ++m_signOutEpoch;
    // Set before the request to the client, so the guard no longer counts the session as active
    // while the sign-out is still pending.
    setBackendSession(TovelBackendSessionState::none);
    try {
        co_await auth.signOut();
    } catch (const std::exception &) {
        // The local session is cleared all the same.
    }
    if (!self)
        co_return;
    // The client announces a sign-out only when it held a session; with none
    // held no event comes, so ours counts as handled here, or a later loss
    // would pass for this sign-out's event.
    m_handledSignOutEpoch = m_signOutEpoch;
    publishSession(std::nullopt);
    // Runs last and its answer is not used, so a keychain failure does not hold back the published
    // sign-out.
    co_await m_keychain.remove(legacyService(), legacyAccount());
}

void AuthService::observe(std::function<void()> onTerminalLoss, std::function<void()> onRecovered)
{
    if (m_observing)
        return;
    m_observing = true;
    m_onTerminalLoss = std::move(onTerminalLoss);
    m_onRecovered = std::move(onRecovered);
    // Set before connecting, so that an event arriving before the initial session is queued. The
    // connection in turn precedes observeEvents, so events emitted while the initial session is
    // read are not missed.
    m_initialPending = true;
    connect(&m_manager.client().auth(), &AuthClient::authStateChanged, this, [this](const AuthStateChange &change) {
        if (m_initialPending)
            m_pendingEvents.append(change);
        else
            applyEvent(change);
    });
    observeEvents();
}

QCoro::Task<void> AuthService::observeEvents()
{
    QPointer<AuthService> self(this);
    AuthStateChange initial;
    try {
        initial = co_await m_manager.client().auth().initialSession();
    } catch (const std::exception &) {
        co_return; // the client is going away
    }
    if (!self)
        co_return;
    // Cleared before the initial event is applied; from here on the connected handler applies new
    // events directly instead of queueing them.
    m_initialPending = false;
    applyEvent(initial);
    // The pointer is tested on each round because applying an event runs callbacks and slots,
    // which may destroy the service.
    while (self && !m_pendingEvents.isEmpty())
        applyEvent(m_pendingEvents.takeFirst());
}

// Applies one event in a fixed order: note its session, collect the facts, update the sign-out
// bookkeeping, ask the policy, set the guard's state, then call at most one callback.
void AuthService::applyEvent(const AuthStateChange &change)
{
    if (change.session) {
        publishSession(change.session);
        m_sawSession = true;
    }
    AuthEventFacts facts;
    facts.event = change.event;
    facts.carriesSession = change.session.has_value();
    facts.gate = m_gateForPolicy;
    facts.signOutEpoch = m_signOutEpoch;
    // Copied before the sign-out branch below raises the member. With signOutEpoch 1 and handled
    // 0, the policy sees 0 and recognises the application's own sign-out; taken afterwards it
    // would see 1 and report a loss.
    facts.handledSignOutEpoch = m_handledSignOutEpoch;

    const bool signOutEvent = isSignOutEvent(change.event);
    if (signOutEvent) {
        m_handledSignOutEpoch = m_signOutEpoch;
        publishSession(std::nullopt);
    }
    // Read after the event's own session was noted but before a sign-out event resets the flag,
    // since the policy needs to know whether there was a session to lose.
    facts.sawSession = m_sawSession;
    const AuthEventDecision decision = decideAuthEvent(facts);

    if (signOutEvent) {
        setBackendSession(TovelBackendSessionState::none);
        // Reset on every sign-out event, so a second one without a new session in between is not
        // reported as another loss.
        m_sawSession = false;
    } else if (decision.confirm && m_currentSession) {
        setBackendSession(TovelBackendSessionState::active);
    }

    // Callbacks come last, when the session, the guard's state and the epochs are already settled,
    // so they can read the service or start a new operation on it.
    if (decision.terminalLoss) {
        if (m_onTerminalLoss)
            m_onTerminalLoss();
    } else if (decision.recovered) {
        if (m_onRecovered)
            m_onRecovered();
    }
}

} // namespace orvo
