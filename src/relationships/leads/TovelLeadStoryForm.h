#pragma once

#include "editorial/EditorialJSON.h"
#include "relationships/RelationshipRecords.h"
#include "relationships/leads/LeadOwnWriteSheet.h"
#include "relationships/leads/LeadInspectorRecords.h"
#include "relationships/leads/LeadStoryDesk.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class TovelRelationshipState;

// A lead's Story action from its text: "develop" or "link", exactly.
std::optional<LeadStoryAction> leadStoryActionFromKey(const QString &key);

// Developing a Story from a lead: the desk's new-Story form, prefilled from
// the lead, whose Story fields go with the lead's id and revision to the
// store as "develop_story". The revision is the lead's when the sheet was
// first shown. It finishes only when the store completes its own operation,
// then asks the desk to read its Stories again.
class TovelLeadStoryForm final : public LeadOwnWriteSheet
{
    Q_OBJECT

public:
    TovelLeadStoryForm(LeadStoryDesk *desk, TovelRelationshipState &state, TovelOpportunity opportunity,
                       TovelContinuingRelationship relationship, std::function<void()> close,
                       QObject *parent = nullptr);

    static QString updateServiceText();

    LeadStoryDesk *desk() const { return m_desk; }
    // First showing only: the lead as it is then.
    void prepare();
    const TovelOpportunity &currentLead() const { return m_opened ? *m_opened : m_opportunity; }

    // A relationship service with lead-controls version 2 or later.
    bool developAvailable() const;
    // The lead's Issues that are not archived, in the workspace's order.
    QList<EditorialIssue> linkedIssues() const;
    std::optional<QUuid> initialIssue() const;
    std::optional<EditorialIdentity> leadTalent() const;
    // The lead as published now is not archived, and the store allows "develop_story".
    bool canSaveLead() const;
    // The Story fields with the lead's "id" and "revision" set over them.
    EditorialJSON::Object developPayload(EditorialJSON::Object fields) const;
    QCoro::Task<void> developStory(EditorialJSON::Object fields);
    // The form's leave: ignored while the store writes.
    void guardedClose();
    bool refusesDismissal() const;
    // What the desk's form is opened with.
    LeadNewStoryRequest request();

private:
    void ownWriteCompleted() override;

    QPointer<LeadStoryDesk> m_desk;
    TovelOpportunity m_opportunity;
    TovelContinuingRelationship m_relationship;
    std::optional<TovelOpportunity> m_opened;
};

} // namespace orvo
