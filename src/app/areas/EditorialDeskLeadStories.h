#pragma once

#include "relationships/leads/LeadStoryDesk.h"

#include <QPointer>

namespace orvo {

class EditorialDeskState;

// The editorial desk as the lead sheets see it: its Stories with their
// Issues' names, its Story reads, and its new-Story form opened for a lead.
class EditorialDeskLeadStories final : public LeadStoryDesk
{
    Q_OBJECT

public:
    explicit EditorialDeskLeadStories(EditorialDeskState &desk, QObject *parent = nullptr);

    EditorialLoad storyPhase() const override;
    std::optional<QList<LeadLinkStory>> stories() const override;
    QCoro::Task<void> readStories() override;
    QWidget *newStoryForm(LeadNewStoryRequest request, QWidget *parent) override;

private:
    QPointer<EditorialDeskState> m_desk;
};

} // namespace orvo
