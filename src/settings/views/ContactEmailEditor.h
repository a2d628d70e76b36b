#pragma once

#include "design/sheet/SheetHost.h"
#include "settings/views/ProfileView.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

// The "PLATFORM MAIL" card's body: the workspace's contact e-mail shown with
// "[ EDIT ]", or its edit form ("[ CANCEL ]", "[ SAVE ]") while the store
// edits it. The form sends the stored e-mail handle back unchanged.
class ContactEmailEditor final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    // A typed value not yet saved: the window's close asks before it goes.
    bool holdsInput() const override;
    ContactEmailEditor(ProfileInputs inputs, QWidget *parent = nullptr);

    bool isEditing() const noexcept { return m_field != nullptr; }
    QLabel *valueLabel() const noexcept { return m_value; }
    QLineEdit *field() const noexcept { return m_field; }
    QLabel *errorLabel() const noexcept { return m_error; }
    QAbstractButton *editButton() const noexcept { return m_edit; }
    QAbstractButton *saveButton() const noexcept { return m_save; }
    QAbstractButton *cancelButton() const noexcept { return m_cancel; }

    void edit();
    void cancel();
    void save();

private:
    void sync();
    void rebuild(bool editing);
    QString refusal() const;

    ProfileInputs m_inputs;
    QPointer<SettingsState> m_state;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_mode = nullptr;
    std::optional<bool> m_shownEditing;
    QLabel *m_value = nullptr;
    QAbstractButton *m_edit = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_save = nullptr;
};

} // namespace orvo
