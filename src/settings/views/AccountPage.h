#pragma once

#include "design/sheet/SheetHost.h"
#include "settings/views/ProfileView.h"

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

class OperatorPhotoEditor;
class SettingsState;

// The account page's creation date: an ISO 8601 instant (with or without
// fractional seconds) as a medium date in `locale` and `zone`; any other
// text unchanged.
QString accountCreatedText(const QString &createdAt, const QLocale &locale = QLocale(),
                           const QTimeZone &zone = QTimeZone::systemTimeZone());

// The signed-in operator in this workspace: their photo (when a portrait
// store is given), name with its editor and role ("YOU"); for a manager also
// the workspace's status, creation date and id ("ACCOUNT REFERENCE"). The
// editor's state is the store's, so it survives leaving the page.
class AccountPage final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    // A typed value not yet saved: the window's close asks before it goes.
    bool holdsInput() const override;
    enum class Part { you, youAndReference };

    AccountPage(ProfileInputs inputs, Part part, QWidget *parent = nullptr);

    OperatorPhotoEditor *photoEditor() const noexcept { return m_photo; }
    QAbstractButton *editButton() const noexcept { return m_edit; }
    QAbstractButton *saveButton() const noexcept { return m_save; }
    QAbstractButton *cancelButton() const noexcept { return m_cancel; }
    QLineEdit *nameField() const noexcept { return m_field; }
    QLabel *errorLabel() const noexcept { return m_error; }
    bool isEditing() const noexcept { return m_shownEditing == true; }

private:
    void sync();
    void rebuildName(bool editing);
    void edit();
    void cancel();
    void save();
    TenantContext context() const;

    ProfileInputs m_inputs;
    Part m_part;
    QPointer<SettingsState> m_state;
    OperatorPhotoEditor *m_photo = nullptr;
    QVBoxLayout *m_nameHost = nullptr;
    QWidget *m_nameMode = nullptr;
    std::optional<bool> m_shownEditing;
    QAbstractButton *m_edit = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_save = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_role = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_createdCell = nullptr;
    QLabel *m_created = nullptr;
    QLabel *m_tenant = nullptr;
};

} // namespace orvo
