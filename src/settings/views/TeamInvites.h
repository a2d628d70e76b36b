#pragma once

#include "appstate/TenantContext.h"
#include "design/sheet/SheetHost.h"
#include "settings/SettingsRecords.h"
#include "settings/SettingsState.h"
#include "workspace/WriteOutcome.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

class AppState;
class OrvoSegmentedControl;

// The note a refused invitation shows for the backend's known codes, read
// from the refusal's code, else its message (in the table's order); none
// for anything else.
std::optional<QString> inviteFailureNote(const WriteOutcome &outcome);

// A store action whose result the page does not read, to run detached.
QCoro::Task<void> settingsAction(QCoro::Task<bool> action);

// The failure text of the last action of that kind, while it is the
// store's action error: a later success, or another page's failure, hides it.
std::optional<QString> settingsActionFailure(const SettingsState &state, SettingsState::WriteKind kind);

// The modules an invitation can grant, in their order, as keys.
const QList<QString> &grantableModuleKeys();

// The invitations table: address, status and the row's actions. `disabled`
// holds the reason the actions are off (empty while they may be pressed).
QWidget *teamInvitesTable(SettingsState &state, AppState *appState, const QList<TeamInvite> &invites, bool busy,
                          const QString &disabledReason, QWidget *parent);

// The invite form shown in the Team page's sheet: name, e-mail, role and an
// operator's modules, bound to the store's invite fields; the message area
// shows the last failure, the NOTE box for the backend's known codes. While
// its invitation is out it refuses to close, so what the send did is shown.
class InviteForm final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    static constexpr int kWidth = 400;

    // `context`: the page's workspace context (none: the ready one).
    InviteForm(SettingsState &state, AppState *appState, std::function<TenantContext()> context = {},
               QWidget *parent = nullptr);

    QLineEdit *nameField() const noexcept { return m_name; }
    QLineEdit *emailField() const noexcept { return m_email; }
    // "Enter a valid e-mail address…" under the field, shown for an address that is none.
    QLabel *emailInvalidLabel() const noexcept { return m_emailInvalid; }
    OrvoSegmentedControl *rolePicker() const noexcept { return m_role; }
    QAbstractButton *sendButton() const noexcept { return m_send; }
    QAbstractButton *cancelButton() const noexcept { return m_cancel; }
    // The toggle of a module key, null when it is not offered.
    QAbstractButton *moduleToggle(const QString &key) const;
    // The NOTE shown, else the plain failure text shown; empty when neither.
    QString noteText() const;
    QString errorText() const;

    void cancel();
    void send();
    bool refusesClose() const override { return m_state && m_state->inviteInProgress(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void sync();
    void rebuildModules();

    QPointer<SettingsState> m_state;
    QPointer<AppState> m_app;
    std::function<TenantContext()> m_context;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_email = nullptr;
    QLabel *m_emailInvalid = nullptr;
    OrvoSegmentedControl *m_role = nullptr;
    QWidget *m_modules = nullptr;
    QVBoxLayout *m_modulesLayout = nullptr;
    QString m_modulesKey;
    QWidget *m_message = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_error = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_send = nullptr;
};

} // namespace orvo
