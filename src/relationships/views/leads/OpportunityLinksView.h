#pragma once

#include "design/sheet/SheetHost.h"
#include "relationships/leads/TovelOpportunityLinks.h"

#include <QPointer>
#include <QWidget>

namespace orvo {

class EditorialStoryLinkPicker;
class OrvoPrimaryButton;
class OrvoSecondaryButton;

// The lead's Story links: the Story link picker over the desk's Stories,
// the store's feedback, and "[ LINK ]" or "[ UNLINK ]" for the chosen Story.
// It cannot be dismissed while the store writes.
class OpportunityLinksView final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    OpportunityLinksView(TovelOpportunityLinks *model, QWidget *parent = nullptr);

    TovelOpportunityLinks *model() const { return m_model; }
    EditorialStoryLinkPicker *picker() const { return m_picker; }
    OrvoPrimaryButton *saveButton() const { return m_save; }
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    bool refusesClose() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    QPointer<TovelOpportunityLinks> m_model;
    EditorialStoryLinkPicker *m_picker = nullptr;
    QWidget *m_footer = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    OrvoPrimaryButton *m_save = nullptr;
    bool m_loaded = false;
};

} // namespace orvo
