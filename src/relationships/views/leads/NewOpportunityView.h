#pragma once

#include "design/sheet/SheetHost.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace orvo {

class OrvoFilterMenu;
class OrvoPrimaryButton;
class OrvoSegmentedControl;
class OrvoWindowConfirmation;
class TovelNewOpportunity;

// The new-opportunity sheet over its form: kind, subject with suggestions,
// working angle, first next step, Issue, tier or slot, stage, owner, the
// primary contact or representative, the store's feedback and the actions.
class NewOpportunityView final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    explicit NewOpportunityView(TovelNewOpportunity *model, QWidget *parent = nullptr);
    ~NewOpportunityView() override;

    TovelNewOpportunity *model() const { return m_model; }
    bool holdsInput() const override;
    QLineEdit *subjectField() const { return m_subject; }
    QListWidget *suggestionList() const { return m_suggestions; }
    OrvoPrimaryButton *createButton() const { return m_create; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    // Hands the content's height to the model and takes the sheet's height back.
    void measure();
    // The suggestions lie over the rows below the subject field, under it.
    void placeSuggestions();

    QPointer<TovelNewOpportunity> m_model;
    QWidget *m_content = nullptr;
    OrvoSegmentedControl *m_kind = nullptr;
    QLabel *m_subjectCaption = nullptr;
    QLineEdit *m_subject = nullptr;
    QListWidget *m_suggestions = nullptr;
    QLabel *m_block = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_step = nullptr;
    OrvoFilterMenu *m_issue = nullptr;
    OrvoFilterMenu *m_tier = nullptr;
    OrvoFilterMenu *m_slot = nullptr;
    OrvoFilterMenu *m_stage = nullptr;
    OrvoFilterMenu *m_owner = nullptr;
    OrvoFilterMenu *m_contact = nullptr;
    QLabel *m_note = nullptr;
    OrvoPrimaryButton *m_create = nullptr;
    OrvoWindowConfirmation *m_discard = nullptr;
};

} // namespace orvo
