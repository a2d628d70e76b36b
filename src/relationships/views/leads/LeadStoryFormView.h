#pragma once

#include "design/sheet/SheetHost.h"
#include "relationships/leads/TovelLeadStoryForm.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace orvo {


// "Develop Story" for a lead: the desk's new-Story form prefilled from the
// lead with the store's feedback under it, or, with a relationship service
// too old for it, why it cannot be done and "[ CLOSE ]".
class LeadStoryFormView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    LeadStoryFormView(TovelLeadStoryForm *model, QWidget *parent = nullptr);

    TovelLeadStoryForm *model() const { return m_model; }
    // The desk's form; null while the service is too old.
    QWidget *storyForm() const { return m_form; }
    QAbstractButton *closeButton() const { return m_closeButton; }

    bool holdsInput() const override;
    bool refusesClose() const override;

private:
    void build();

    QPointer<TovelLeadStoryForm> m_model;
    QPointer<QWidget> m_form;
    QAbstractButton *m_closeButton = nullptr;
    QWidget *m_body = nullptr;
    bool m_built = false;
    bool m_builtAvailable = false;
};

} // namespace orvo
