#pragma once

#include "relationships/page/RelationshipPageDesk.h"

#include <QPointer>

#include <tuple>

namespace orvo {

class EditorialDeskState;

// The people who may own editorial work and leads, in the desk's order;
// none without the desk's Story data.
QList<LeadOwnerChoice> editorialDeskOwnerChoices(const EditorialDeskState *desk);
// Asks the desk for its Story reads from now on and awaits its reload.
QCoro::Task<void> editorialDeskReadStories(QPointer<EditorialDeskState> desk);

// The editorial desk as the relationship page reads it: its Stories with
// their Issues and stage labels, its Story owners and its Story reads. It
// tells the page of a change only when one of those answers moved, not on
// every change of the desk.
class EditorialDeskPageDesk final : public RelationshipPageDesk
{
    Q_OBJECT

public:
    explicit EditorialDeskPageDesk(EditorialDeskState &desk, QObject *parent = nullptr);

    EditorialLoad storyPhase() const override;
    std::optional<QList<RelationshipPageStory>> stories() const override;
    QList<LeadOwnerChoice> owners() const override;
    QCoro::Task<void> readStories() override;

private:
    using Seen = std::tuple<EditorialLoad, std::optional<QList<RelationshipPageStory>>, QList<LeadOwnerChoice>>;
    Seen read() const;

    QPointer<EditorialDeskState> m_desk;
    Seen m_seen;
};

} // namespace orvo
