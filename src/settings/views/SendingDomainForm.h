#pragma once

#include "design/sheet/SheetHost.h"
#include "settings/views/ProfileView.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace orvo {

class OrvoRemovalSheet;

// The form that enters or edits the sending domain, the From address and
// the reply-to, bound to the store's edited values. The fields stay
// editable in a read-only workspace; only the save is refused there.
class SendingDomainForm final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    // A typed value not yet saved: the window's close asks before it goes.
    bool holdsInput() const override;
    // Example values nobody can own.
    static constexpr char kExampleDomain[] = "studio.example";
    static constexpr char kExampleSender[] = "events@studio.example";

    SendingDomainForm(ProfileInputs inputs, QWidget *parent = nullptr);

    QLineEdit *domainField() const noexcept { return m_domain; }
    QLineEdit *senderField() const noexcept { return m_sender; }
    QLineEdit *replyToField() const noexcept { return m_replyTo; }
    QLabel *errorLabel() const noexcept { return m_error; }
    QAbstractButton *saveButton() const noexcept { return m_save; }
    QAbstractButton *cancelButton() const noexcept { return m_cancel; }

    void cancel();
    void save();

private:
    void sync();
    QString refusal() const;

    ProfileInputs m_inputs;
    QPointer<SettingsState> m_state;
    QLineEdit *m_domain = nullptr;
    QLineEdit *m_sender = nullptr;
    QLineEdit *m_replyTo = nullptr;
    QLabel *m_error = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_save = nullptr;
};

// The removal question for the sending domain ("[ BACK ]", "[ REMOVE DOMAIN ]"):
// the remove button closes the store's question before the removal starts,
// and is refused in a read-only workspace or a paused session.
OrvoRemovalSheet *sendingDomainRemovalSheet(const ProfileInputs &inputs, QWidget *parent);

} // namespace orvo
