#pragma once

#include "editorial/EditorialJSON.h"
#include "relationships/RelationshipRecords.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace orvo {

class TovelRelationshipState;

// The Story sheet's block of the leads linked to one Story: each opens the
// lead; "[ + LINK ]" links another lead to the Story through the store.
// Everything shown is read from the store again on each of its changes.
QWidget *makeTovelStoryOpportunities(TovelRelationshipState &relationships, const QUuid &storyId,
                                     std::function<void(const QUuid &)> open, QWidget *parent);

class TovelStoryOpportunities final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kEmptyText[] = "No opportunities linked yet.";
    static constexpr char kFailedText[] = "Opportunities could not be refreshed.";

    TovelStoryOpportunities(TovelRelationshipState &relationships, const QUuid &storyId,
                            std::function<void(const QUuid &)> open, QWidget *parent = nullptr);
    ~TovelStoryOpportunities() override;

    // Every lead holding the Story (archived ones too), and every live lead
    // that does not, both in the workspace's order.
    static QList<TovelOpportunity> linkedLeads(const TovelRelationshipState &state, const QUuid &storyId);
    static QList<TovelOpportunity> linkCandidates(const TovelRelationshipState &state, const QUuid &storyId);
    // "story_link" from the Story's side, at the lead's revision as listed.
    static EditorialJSON::Object linkPayload(const TovelOpportunity &lead, const QUuid &storyId);
    void link(const TovelOpportunity &lead);

    QAbstractButton *linkButton() const { return m_linkButton; }
    QMenu *linkMenu() const { return m_menu; }
    QList<QAbstractButton *> rows() const;
    // The empty or failure line (hidden when neither shows).
    QLabel *statusLine() const { return m_status; }
    QAbstractButton *retryButton() const { return m_retry; }
    bool showsProgress() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void refresh();

    QPointer<TovelRelationshipState> m_state;
    QUuid m_storyId;
    std::function<void(const QUuid &)> m_open;
    QAbstractButton *m_linkButton = nullptr;
    QMenu *m_menu = nullptr;
    QVBoxLayout *m_body = nullptr;
    QList<QAbstractButton *> m_rows;
    QLabel *m_status = nullptr;
    QAbstractButton *m_retry = nullptr;
    QWidget *m_progress = nullptr;
};

} // namespace orvo
