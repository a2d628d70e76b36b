/*
 * Lets the user edit an opportunity through a draft that lives in the model: the view passes edits
 * on and repaints from the model's changes, keeping no copy of the draft.
 */
#pragma once

#include "design/sheet/SheetHost.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/leads/TovelOpportunityEditor.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace orvo {

class OrvoFilterMenu;
class OrvoPrimaryButton;
class TovelOpportunityEditor;

// The opportunity editor's sheet: title, working angle, stage and outcome,
// owners, contact or representative, slot, tie-in and due date, the store's
// feedback and the actions.
class OpportunityEditorView final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    OpportunityEditorView(TovelOpportunityEditor *model, QList<LeadOwnerChoice> owners, QWidget *parent = nullptr);

    TovelOpportunityEditor *model() const { return m_model; }
    bool holdsInput() const override;
    OrvoPrimaryButton *saveButton() const { return m_save; }
    QLineEdit *titleField() const { return m_title; }
    OrvoFilterMenu *contactMenu() const { return m_contact; }

private:
    void sync();

    // Held weakly, since the view does not own the model; it turns null when the model is
    // destroyed.
    QPointer<TovelOpportunityEditor> m_model;
    // Fills the owner menus and turns the draft's owner ids into names.
    QList<LeadOwnerChoice> m_owners;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_summary = nullptr;
    QLineEdit *m_slot = nullptr;
    QLineEdit *m_tieIn = nullptr;
    OrvoFilterMenu *m_stage = nullptr;
    // Visible only while the draft's stage is "closed".
    OrvoFilterMenu *m_outcome = nullptr;
    OrvoFilterMenu *m_owner = nullptr;
    OrvoFilterMenu *m_actionOwner = nullptr;
    OrvoFilterMenu *m_contact = nullptr;
    QCheckBox *m_dueEnabled = nullptr;
    QDateEdit *m_due = nullptr;
    // Stands in for m_due when a due date is set but cannot be read.
    QLabel *m_dueUnreadable = nullptr;
    OrvoPrimaryButton *m_save = nullptr;
};

} // namespace orvo
