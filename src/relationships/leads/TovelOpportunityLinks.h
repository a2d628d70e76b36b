#pragma once

#include "editorial/EditorialJSON.h"
#include "relationships/RelationshipRecords.h"
#include "relationships/leads/LeadOwnWriteSheet.h"
#include "relationships/leads/LeadStoryDesk.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class TovelRelationshipState;

// Linking an existing Story to a lead, or unlinking a linked one: the lead
// is always the store's current copy (found by id), the choice keeps the
// lead's revision of that moment, and the write goes to the store as
// "story_link" or "story_unlink". The sheet finishes only when the store
// completes the operation it sent.
class TovelOpportunityLinks final : public LeadOwnWriteSheet
{
    Q_OBJECT

public:
    struct Selection
    {
        QUuid storyID;
        qint64 revision = 0;
        bool linked = false;
    };

    TovelOpportunityLinks(LeadStoryDesk *desk, TovelRelationshipState &state, TovelOpportunity opportunity,
                          std::function<void()> close, QObject *parent = nullptr);

    LeadStoryDesk *desk() const { return m_desk; }
    const TovelOpportunity &opportunity() const noexcept { return m_opportunity; }

    // The first lead of the store's workspace with this lead's id; null when
    // the store holds none.
    const TovelOpportunity *currentOpportunity() const;
    bool isLinked(const QUuid &story) const;

    const QString &query() const noexcept { return m_query; }
    // Another search text drops the choice.
    void setQuery(const QString &text);
    const std::optional<Selection> &selection() const noexcept { return m_selection; }
    void choose(const LeadLinkStory &story);

    QString caption() const;
    QString action() const;
    bool canSubmit() const;
    EditorialJSON::Object payload(const Selection &selection) const;
    QCoro::Task<void> submit();
    const std::optional<QString> &submittedAction() const noexcept { return m_submitted; }

    // On show: the desk reads Stories only when it never asked for them.
    void loadStories();
    // "Try again": the desk's Stories, then the workspace.
    QCoro::Task<void> retry();

private:
    QPointer<LeadStoryDesk> m_desk;
    TovelOpportunity m_opportunity;
    QString m_query;
    std::optional<Selection> m_selection;
    std::optional<QString> m_submitted;
};

} // namespace orvo
