#pragma once

#include "app/launch/LaunchScreen.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace orvo {

class AppState;
class AuthTextField;
class OrvoTransition;
class ZazaZidorLockup;

// Why the sign-in screen is shown: at start, or over an open workspace whose
// session was lost (then it also offers to sign out).
enum class LoginPurpose { firstTime, again };

// Which form the sign-in screen shows.
enum class LoginPhase { email, code };

// Sign-in with an e-mailed access code: the address is checked for an
// organisation, the code is sent, then the typed code is verified and the
// application state completes the sign-in. The screen never leaves by
// itself; the phase or gate change that follows removes it. Nothing typed is
// ever logged, and a failure keeps what was typed.
class LoginView : public LaunchScreen
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 380;
    static constexpr int kMinimumCodeLength = 6;
    static constexpr std::chrono::milliseconds kReceiptDuration{4000};

    explicit LoginView(AppState &state, LoginPurpose purpose = LoginPurpose::firstTime, QWidget *parent = nullptr);
    ~LoginView() override;

    // Operator texts.
    static QString sendFailedText();
    static QString notEligibleText();
    static QString invalidCodeText();
    static QString subtitleText(LoginPurpose purpose);
    // "ORVO TOVEL <version> (<build>)".
    static QString footerText();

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
    bool showsReceipt() const noexcept { return m_showReceipt; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    // Exactly as typed.
    QString email() const;
    QString otpCode() const;

    QLineEdit *emailField() const;
    QLineEdit *codeField() const;
    QAbstractButton *sendButton() const noexcept { return m_send; }
    QAbstractButton *signInButton() const noexcept { return m_signIn; }
    QAbstractButton *resendButton() const noexcept { return m_resend; }
    QAbstractButton *differentAddressButton() const noexcept { return m_differentAddress; }
    // Null for purpose firstTime.
    QAbstractButton *signOutButton() const noexcept { return m_signOut; }
    // The error line under the current form's field (hidden without a message).
    QLabel *errorLabel() const;
    QWidget *receipt() const noexcept { return m_receipt; }
    QLabel *receiptAddressLabel() const noexcept { return m_receiptAddress; }
    QLabel *footerLabel() const noexcept { return m_footer; }

    // Tests shorten the receipt's time on screen.
    void setReceiptDuration(std::chrono::milliseconds duration) { m_receiptDuration = duration; }

signals:
    // After every change of phase, loading flag, message or receipt.
    void stateChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildEmailForm();
    QWidget *buildCodeForm();
    QWidget *buildReceipt();
    QWidget *errorLine(QLabel *&label);

    // The send flow (address form, "Send access code", "Resend code") and
    // the verify flow; each press starts one.
    void startSend();
    void startVerify();
    QCoro::Task<void> runSend();
    QCoro::Task<void> runVerify();
    void useDifferentAddress();

    void setPhase(LoginPhase phase);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    void setShowReceipt(bool show, int durationMs);
    void refresh();
    void focusCurrentField();

    AppState &m_state;
    const LoginPurpose m_purpose;
    LoginPhase m_phase = LoginPhase::email;
    std::optional<QString> m_errorMessage;
    bool m_isLoading = false;
    bool m_showReceipt = false;
    std::chrono::milliseconds m_receiptDuration = kReceiptDuration;

    ZazaZidorLockup *m_lockup = nullptr;
    QWidget *m_emailForm = nullptr;
    QWidget *m_codeForm = nullptr;
    AuthTextField *m_emailField = nullptr;
    AuthTextField *m_codeField = nullptr;
    QWidget *m_emailErrorLine = nullptr;
    QWidget *m_codeErrorLine = nullptr;
    QLabel *m_emailError = nullptr;
    QLabel *m_codeError = nullptr;
    QAbstractButton *m_send = nullptr;
    QAbstractButton *m_signIn = nullptr;
    QAbstractButton *m_resend = nullptr;
    QAbstractButton *m_differentAddress = nullptr;
    QAbstractButton *m_signOut = nullptr;
    QWidget *m_receipt = nullptr;
    QLabel *m_receiptAddress = nullptr;
    QLabel *m_footer = nullptr;
    OrvoTransition *m_receiptOpacity = nullptr;
    OrvoTransition *m_formOpacity = nullptr;
};

} // namespace orvo
