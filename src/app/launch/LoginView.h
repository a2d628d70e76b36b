#pragma once

#include "app/launch/LaunchScreen.h"
#include "app/launch/LoginModel.h"

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace orvo {

class AppState;
class AuthTextField;
class OrvoTransition;
class ZazaZidorLockup;

// The sign-in screen: shows its LoginModel (address form, code form, the
// receipt of a sent code, the error line) and forwards what the operator
// types and presses to it. It holds no workflow of its own.
class LoginView : public LaunchScreen
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 380;

    explicit LoginView(AppState &state, LoginPurpose purpose = LoginPurpose::firstTime, QWidget *parent = nullptr);
    ~LoginView() override;

    // Operator texts.
    static QString subtitleText(LoginPurpose purpose);
    // "ORVO TOVEL <version> (<build>)".
    static QString footerText();

    LoginModel &model() noexcept { return m_model; }
    const LoginModel &model() const noexcept { return m_model; }
    // The model's values, as the screen shows them.
    LoginPurpose purpose() const noexcept { return m_model.purpose(); }
    LoginPhase phase() const noexcept { return m_model.phase(); }
    bool isLoading() const noexcept { return m_model.isLoading(); }
    const std::optional<QString> &errorMessage() const noexcept { return m_model.errorMessage(); }
    // The fields' texts, exactly as typed.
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

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildEmailForm();
    QWidget *buildCodeForm();
    QWidget *buildReceipt();
    QWidget *errorLine(QLabel *&label);

    // Follow the model.
    void showPhase();
    void showLoading();
    void showReceipt();
    void refresh();
    void focusCurrentField();

    LoginModel m_model;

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
