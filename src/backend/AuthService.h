#pragma once

#include "backend/SessionRestoreOutcome.h"
#include "backend/TovelSessionGate.h"
#include "platform/backend/auth/AuthSession.h"
#include "platform/json/WireField.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;
class KeychainStore;
class SupabaseManager;

// The keychain service of the application's own items (the legacy session).
inline constexpr char kAppKeychainService[] = "orvo-tovel";
// The legacy session item, deleted wherever it is still present.
inline constexpr char kLegacySessionAccount[] = "auth.session";

// The procedure that says whether an address may sign in.
inline constexpr char kEligibilityProcedure[] = "orvo_check_email_eligible_for_login";

// The row of the eligibility procedure.
struct EligibilityRow
{
    bool eligible = false;
    static EligibilityRow fromJson(const JsonReader &row);

    template <typename R = EligibilityRow>
    static auto wireFields()
    {
        return std::tuple{wire::field(u"eligible", &R::eligible)};
    }
};

// The eligibility answer: the first row's flag, false for no rows. Throws
// JsonError for an answer of the wrong shape.
bool eligibleFromAnswer(const QJsonValue &answer);

// The operator's text for a keychain that could not be read.
QString keychainFailureText();

// The operator's sign-in on the client side: eligibility, the e-mailed code,
// restore and revalidation of the saved session, auth events, sign-out. It
// keeps the request guard's session state in step with what it knows (active
// when a session is confirmed, none when it is gone or unconfirmed).
//
// GUI thread. Operations that throw pass the backend client's errors on
// unchanged and change nothing.
class AuthService final : public QObject
{
    Q_OBJECT

public:
    // The process's instance over SupabaseManager::shared(); never released.
    static AuthService &shared();

    // The manager (and its keychain) must outlive the service.
    explicit AuthService(SupabaseManager &manager, QObject *parent = nullptr);
    ~AuthService() override;

    // The confirmed (or, while recovering, the saved) session.
    const std::optional<AuthSession> &currentSession() const noexcept { return m_currentSession; }
    // The client manager the service signs in through.
    SupabaseManager &manager() const noexcept { return m_manager; }
    // Why the saved sign-in could not be read; none once it was read again.
    const std::optional<QString> &storageFailure() const noexcept { return m_storageFailure; }

    // The keychain of the operator's protected input (the manager's).
    KeychainStore &keychain() const noexcept { return m_keychain; }

    // AppState copies every new session gate here; only the event policy reads it.
    void setGateForPolicy(TovelSessionGate gate) { m_gateForPolicy = gate; }
    TovelSessionGate gateForPolicy() const noexcept { return m_gateForPolicy; }

    // Installs the callbacks and starts observing auth events; a second call
    // does nothing (the first callbacks stay).
    void observe(std::function<void()> onTerminalLoss, std::function<void()> onRecovered);

    QCoro::Task<bool> isEligibleForLogin(QString email);
    // Has the backend e-mail a code and sign-in link; the link's PKCE
    // verifier is kept by the auth client.
    QCoro::Task<void> sendSignInCode(QString email);
    // On success the operator is signed in.
    QCoro::Task<void> verifySignInCode(QString email, QString code);
    QCoro::Task<void> signIn(QUrl link);

    // Never throw.
    QCoro::Task<SessionRestoreOutcome> restoreSession();
    QCoro::Task<SessionRestoreOutcome> revalidate();
    QCoro::Task<void> signOut();

signals:
    void currentSessionChanged();
    void storageFailureChanged();

private:
    void publishSession(std::optional<AuthSession> session);
    void publishStorageFailure(std::optional<QString> text);
    // Publishes a confirmed session and activates the backend session.
    void confirm(AuthSession session);
    QCoro::Task<void> observeEvents();
    void applyEvent(const AuthStateChange &change);

    SupabaseManager &m_manager;
    KeychainStore &m_keychain;

    std::optional<AuthSession> m_currentSession;
    std::optional<QString> m_storageFailure;
    bool m_observing = false;
    std::function<void()> m_onTerminalLoss;
    std::function<void()> m_onRecovered;
    qint64 m_signOutEpoch = 0;
    qint64 m_handledSignOutEpoch = 0;
    bool m_sawSession = false;
    TovelSessionGate m_gateForPolicy = TovelSessionGate::open;

    // Events that arrive while the initial session is still being read are
    // applied after it, in the order they came.
    bool m_initialPending = false;
    QList<AuthStateChange> m_pendingEvents;
};

} // namespace orvo
