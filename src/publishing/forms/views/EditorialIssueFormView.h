#pragma once

#include "design/sheet/SheetHost.h"

#include <QWidget>

class QLineEdit;

namespace orvo {

class EditorialIssueForm;
class OrvoConfirmation;
class OrvoPrimaryButton;

// The sheet content that creates or renames an Issue: title, name field,
// the pending-change review, "[ CANCEL ]" and "[ SAVE ]", and the "Discard
// this input?" confirmation. Escape cancels, Return saves. The presenter
// closes the sheet on the form's closeRequested().
class EditorialIssueFormView final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    explicit EditorialIssueFormView(EditorialIssueForm *form, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    OrvoPrimaryButton *saveButton() const { return m_save; }
    OrvoConfirmation *confirmation() const { return m_confirmation; }

    // A sheet with input keeps its window open behind "Discard this input?".
    bool holdsInput() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void save();

    EditorialIssueForm *m_form;
    OrvoConfirmation *m_confirmation = nullptr;
    QLineEdit *m_name = nullptr;
    OrvoPrimaryButton *m_save = nullptr;
    bool m_prepared = false;
};

} // namespace orvo
