#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace orvo {

class LeadUpdateComposerView;
class RelationshipHistoryList;
class RelationshipPageState;
class TovelRelationshipFeedback;

// The brand page: "GENERAL UPDATES", the composer when the operator may read
// the editorial side and the relationship is known, the relationship's
// general updates (or "No relationship history recorded yet.") and the
// store's feedback. Rebuilt on the turn after the page changes.
class RelationshipGeneralUpdatesSection final : public QWidget
{
    Q_OBJECT

public:
    RelationshipGeneralUpdatesSection(RelationshipPageState &page, QWidget *parent = nullptr);

    LeadUpdateComposerView *composer() const { return m_composer; }
    QLabel *emptyText() const { return m_empty; }
    RelationshipHistoryList *list() const { return m_list; }
    TovelRelationshipFeedback *feedback() const { return m_feedback; }
    void rebuild();

private:
    QPointer<RelationshipPageState> m_page;
    LeadUpdateComposerView *m_composer = nullptr;
    QLabel *m_empty = nullptr;
    RelationshipHistoryList *m_list = nullptr;
    TovelRelationshipFeedback *m_feedback = nullptr;
};

} // namespace orvo
