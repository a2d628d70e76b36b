#pragma once

#include "publishing/callsheets/views/composer/team/CallSheetTeamLook.h"

#include <QWidget>

class QCheckBox;

namespace orvo {

class AddressAutocompleteField;
class CallSheetDietaryEditor;
class KeepInDirectoryToggle;
class LORLabeledField;
struct OrvoVerifiedAddress;

// The fold-out part of a team card: a custom role's department, saving a
// person typed by hand to the Directory, e-mail (editing it unlinks the
// person), phone, on set, the call location, dietary needs, a note.
class CallSheetTeamDetails final : public QWidget
{
    Q_OBJECT
public:
    CallSheetTeamDetails(CallSheetState &state, QUuid rowId, callsheetteam::Edited edited, QWidget *parent = nullptr);

    void sync();
    void applyCallLocation(const OrvoVerifiedAddress &place);

    QLabel *departmentLabel() const { return m_departmentLabel; }
    QWidget *departmentHeader() const { return m_department; }
    KeepInDirectoryToggle *saveContact() const { return m_saveContact; }
    LORLabeledField *emailField() const { return m_email; }
    LORLabeledField *phoneField() const { return m_phone; }
    QCheckBox *onSetBox() const { return m_onSet; }
    AddressAutocompleteField *callLocation() const { return m_callLocation; }
    CallSheetDietaryEditor *dietary() const { return m_dietary; }
    LORLabeledField *noteField() const { return m_note; }

private:
    CallSheetState &m_state;
    QUuid m_rowId;
    callsheetteam::Edited m_edited;
    QString m_locationCity;
    QWidget *m_department = nullptr;
    QLabel *m_departmentLabel = nullptr;
    KeepInDirectoryToggle *m_saveContact = nullptr;
    LORLabeledField *m_email = nullptr;
    LORLabeledField *m_phone = nullptr;
    QCheckBox *m_onSet = nullptr;
    AddressAutocompleteField *m_callLocation = nullptr;
    CallSheetDietaryEditor *m_dietary = nullptr;
    LORLabeledField *m_note = nullptr;
};

} // namespace orvo
