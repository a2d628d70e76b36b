#pragma once

#include "app/launch/LaunchScreen.h"

#include <QCoro/QCoroTask>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace orvo {

class AppState;

// The signed-in operator may not enter any workspace: the reason, a form to
// claim an invitation code in place, and sign-out. A failed claim keeps the
// typed code and shows why.
class NoTovelAccessView : public LaunchScreen
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 380;

    NoTovelAccessView(AppState &state, QString reason, QWidget *parent = nullptr);
    ~NoTovelAccessView() override;

    const QString &reason() const noexcept { return m_reason; }
    QString inviteCode() const;
    bool isClaiming() const noexcept { return m_isClaiming; }
    const std::optional<QString> &claimError() const noexcept { return m_claimError; }
    // A code that is not blank once trimmed, and no claim in flight.
    bool canClaim() const;

    QLineEdit *codeField() const;
    QAbstractButton *claimButton() const noexcept { return m_claim; }
    QAbstractButton *signOutButton() const noexcept { return m_signOut; }
    QLabel *reasonLabel() const noexcept { return m_reasonLabel; }
    QLabel *claimErrorLabel() const noexcept { return m_errorLabel; }

signals:
    // After every change of the claiming flag or the message.
    void stateChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void startClaim();
    QCoro::Task<void> runClaim();
    void setClaiming(bool claiming);
    void setClaimError(std::optional<QString> message);
    void refresh();

    AppState &m_state;
    QString m_reason;
    bool m_isClaiming = false;
    std::optional<QString> m_claimError;

    QLabel *m_reasonLabel = nullptr;
    QWidget *m_codeField = nullptr;
    QLineEdit *m_codeEdit = nullptr;
    QWidget *m_errorLine = nullptr;
    QLabel *m_errorLabel = nullptr;
    QAbstractButton *m_claim = nullptr;
    QAbstractButton *m_signOut = nullptr;
};

} // namespace orvo
