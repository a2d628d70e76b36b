#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

namespace orvo {

class AppState;

// Why the sign-in screen is shown: at start, or over an open workspace whose
// session was lost (then it also offers to sign out).
enum class LoginPurpose { firstTime, again };

// Which form the sign-in screen shows.
enum class LoginPhase { email, code };

// The sign-in with an e-mailed access code: the address is checked for an
// organisation, the code is sent, then the typed code is verified and the
// application state completes the sign-in. It never leaves by itself; the
// phase or gate change that follows removes its screen. Nothing typed is
// ever logged, and a failure keeps what was typed.
//
// GUI thread. Each published value has its own change signal; the address
// and the code are kept exactly as typed.
class LoginModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMinimumCodeLength = 6;
    static constexpr std::chrono::milliseconds kReceiptDuration{4000};

    LoginModel(AppState &state, LoginPurpose purpose, QObject *parent = nullptr);
    ~LoginModel() override;

    // Operator texts.
    static QString sendFailedText();
    static QString notEligibleText();
    static QString invalidCodeText();
    // The code may have been taken but its answer was lost.
    static QString unconfirmedText();
    // The server's certificate is not valid yet by this computer's clock.
    static QString clockWrongText();

    // Whether the text contains an address-shaped part anywhere (not
    // trimmed, not lower-cased, not anchored).
    static bool isValidAddress(const QString &text);
    // Characters as the reader sees them (grapheme clusters).
    static qsizetype visibleLength(const QString &text);
    // The address as the receipt shows it: spaces and tabs trimmed from
    // both ends, lower case.
    static QString receiptAddress(const QString &email);

    LoginPurpose purpose() const noexcept { return m_purpose; }
    LoginPhase phase() const noexcept { return m_phase; }
    bool isLoading() const noexcept { return m_isLoading; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    bool showsReceipt() const noexcept { return m_showReceipt; }
    // The address the last successful send went to, as the receipt shows it.
    const QString &sentTo() const noexcept { return m_sentTo; }
    const QString &email() const noexcept { return m_email; }
    const QString &code() const noexcept { return m_code; }

    // Whether a send or a verification would start now.
    bool canSend() const;
    bool canVerify() const;

    void setEmail(const QString &email);
    void setCode(const QString &code);
    // Checks the address and has the code sent ("Send access code" and
    // "Resend code"); nothing while a step runs or without an address.
    void send();
    // Verifies the code and completes the sign-in; nothing while a step
    // runs or below the minimum length.
    void verify();
    // Back to the address form, the address kept and the code cleared.
    void useDifferentAddress();
    // Ends the session; allowed while a step runs.
    void signOut();

    // A form drawn at start, before the keychain has said whether a session
    // is saved, takes typing but starts no step until it has.
    void setAwaitingSavedSession(bool awaiting);
    bool isAwaitingSavedSession() const noexcept { return m_awaitingSavedSession; }

    // Tests shorten the receipt's time on screen.
    void setReceiptDuration(std::chrono::milliseconds duration) { m_receiptDuration = duration; }

signals:
    void phaseChanged();
    void loadingChanged();
    void errorMessageChanged();
    void showsReceiptChanged();
    void sentToChanged();
    void emailChanged();
    void codeChanged();
    void awaitingSavedSessionChanged();

private:
    QCoro::Task<void> runSend();
    QCoro::Task<void> runVerify();

    void setPhase(LoginPhase phase);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    void setShowReceipt(bool show);

    AppState &m_state;
    const LoginPurpose m_purpose;
    LoginPhase m_phase = LoginPhase::email;
    bool m_isLoading = false;
    bool m_awaitingSavedSession = false;
    std::optional<QString> m_errorMessage;
    bool m_showReceipt = false;
    QString m_sentTo;
    QString m_email;
    QString m_code;
    // The address and code of the last verification whose answer was lost:
    // a refusal of the same code again is that attempt having used it.
    std::optional<std::pair<QString, QString>> m_unconfirmed;
    std::chrono::milliseconds m_receiptDuration = kReceiptDuration;
};

} // namespace orvo
