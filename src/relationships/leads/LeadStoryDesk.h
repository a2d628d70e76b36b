#pragma once

#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"
#include "editorial/EditorialLoad.h"
#include "relationships/RelationshipRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace orvo {

class TovelRelationshipState;

// A Story of the editorial desk as the Story link sheets list it: the Issue's
// name is the desk's, empty when the desk does not hold the Issue.
struct LeadLinkStory
{
    QUuid id;
    QString title;
    bool archived = false;
    QString issueName;
    friend bool operator==(const LeadLinkStory &, const LeadLinkStory &) = default;
};

// What the desk's new-Story form is opened with for a lead: it prefills from
// the lead, hands its Story fields to `saveLead` instead of creating the Story
// itself, and asks `canSaveLead` each time it decides whether it may save.
struct LeadNewStoryRequest
{
    TovelRelationshipState *state = nullptr; // the form redraws when it publishes
    TovelOpportunity lead;
    std::optional<EditorialIdentity> leadTalent;
    std::optional<QUuid> initialIssue;
    std::function<QCoro::Task<void>(EditorialJSON::Object)> saveLead;
    std::function<bool()> canSaveLead;
    std::function<void()> close;
};

// The editorial desk as the lead sheets use it: its Stories and their load
// phase, asking it to read Stories, and its new-Story form. The desk lives in
// another area; the application hands it over.
class LeadStoryDesk : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual EditorialLoad storyPhase() const = 0;
    // Present once the desk read its Stories (archived ones included), in the desk's order.
    virtual std::optional<QList<LeadLinkStory>> stories() const = 0;
    // Asks for the Stories from now on and reads them when the desk's read
    // filter changed.
    virtual QCoro::Task<void> readStories() = 0;
    // The desk's new-Story form for a lead; null when the desk cannot make one.
    virtual QWidget *newStoryForm(LeadNewStoryRequest request, QWidget *parent) = 0;

signals:
    void changed();
};

} // namespace orvo
