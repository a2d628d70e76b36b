#pragma once

#include "appstate/TenantContext.h"
#include "design/sheet/SheetHost.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace orvo {

class AddressAutocompleteField;
class AppState;
class CallSheetState;
class DeskButtonChrome;
class KeepInDirectoryToggle;
class LORLabeledField;
class OrvoSecondaryButton;
struct OrvoVerifiedAddress;

// The crew sheet: a person put on an open slot of a stored sheet, or a crew
// row changed. Every field edits the store's crew draft; the Directory search
// while a name is typed, the save and its failure are the store's. While
// editing, what the change does not send (the name, the e-mail, the
// department) is locked, so nothing typed is dropped.
class CallSheetCrewSheet final : public QWidget, public SheetLock
{
    Q_OBJECT
public:
    CallSheetCrewSheet(bool editing, CallSheetState &state, TenantContext context, AppState *app,
                       QWidget *parent = nullptr);
    // While its change is out the sheet stays: closing it would not stop the change.
    bool refusesClose() const override;

    bool isEditing() const { return m_editing; }
    QString titleText() const;
    QString roleText() const;
    LORLabeledField *field(const QString &label) const;
    QComboBox *departmentPicker() const { return m_department; }
    QCheckBox *onSetToggle() const { return m_onSet; }
    KeepInDirectoryToggle *keepToggle() const { return m_keep; }
    AddressAutocompleteField *addressField() const { return m_address; }
    bool showsCustomRole() const;
    bool showsSearching() const;
    // The offered contacts' names, in order, and the button that picks one.
    QStringList matchNames() const;
    QList<QAbstractButton *> matchButtons() const { return m_matchButtons; }
    OrvoSecondaryButton *useTypedNameButton() const { return m_useTyped; }
    QString errorText() const;
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    DeskButtonChrome *confirmButton() const { return m_confirm; }
    // The answers to a lost add's matching row, shown only while it waits.
    OrvoSecondaryButton *keepMatchingButton() const { return m_keepMatching; }
    OrvoSecondaryButton *addAnotherButton() const { return m_addAnother; }
    // A suggestion chosen in the address field.
    void addressPicked(const OrvoVerifiedAddress &address);

private:
    void refresh();
    void showMatches();

    bool m_editing;
    CallSheetState &m_state;
    TenantContext m_context;
    QPointer<AppState> m_app;
    QLabel *m_title = nullptr;
    QLabel *m_role = nullptr;
    QWidget *m_customRole = nullptr;
    QComboBox *m_department = nullptr;
    QList<LORLabeledField *> m_fields;
    QLabel *m_searching = nullptr;
    QWidget *m_matches = nullptr;
    QVBoxLayout *m_matchColumn = nullptr;
    QList<QAbstractButton *> m_matchButtons;
    QList<QUuid> m_shownMatches;
    OrvoSecondaryButton *m_useTyped = nullptr;
    KeepInDirectoryToggle *m_keep = nullptr;
    QCheckBox *m_onSet = nullptr;
    AddressAutocompleteField *m_address = nullptr;
    QLabel *m_error = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    DeskButtonChrome *m_confirm = nullptr;
    OrvoSecondaryButton *m_keepMatching = nullptr;
    OrvoSecondaryButton *m_addAnother = nullptr;
};

} // namespace orvo
