#pragma once

#include "editorial/EditorialLoad.h"
#include "relationships/leads/TovelNewOpportunity.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// A Story of the editorial desk as the relationship page shows it.
struct RelationshipPageStory
{
    QUuid id;
    QString title;
    std::optional<QUuid> issueId;
    QString stageLabel;
    friend bool operator==(const RelationshipPageStory &, const RelationshipPageStory &) = default;
};

// The editorial desk as the relationship page reads it. The desk lives in the
// publishing area; the application hands an implementation in.
class RelationshipPageDesk : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual EditorialLoad storyPhase() const = 0;
    // None before the desk's Story reads answered (the page then takes them as empty).
    virtual std::optional<QList<RelationshipPageStory>> stories() const = 0;
    // The desk's Story owners (id, name), empty without Story data.
    virtual QList<LeadOwnerChoice> owners() const = 0;
    // Asks the desk for its Story reads from now on and awaits its reload
    // when the reads it holds no longer match.
    virtual QCoro::Task<void> readStories() = 0;

signals:
    void changed();
};

} // namespace orvo
