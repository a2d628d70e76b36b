#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace orvo {

class LeadUpdateComposerView;
class RelationshipHistoryList;
class RelationshipPageState;
class TovelRelationshipFeedback;

// The history column under its bar: the composer for the general updates,
// the entries, "Record a sourced update or correction…" for an opportunity's
// own history, and the store's feedback. Rebuilt from the page on the turn
// after it changes, however often it changed meanwhile.
class RelationshipHistorySection final : public QWidget
{
    Q_OBJECT

public:
    RelationshipHistorySection(RelationshipPageState &page, QWidget *parent = nullptr);

    // Null until the general updates first show.
    LeadUpdateComposerView *composer() const { return m_composer; }
    RelationshipHistoryList *list() const { return m_list; }
    QPushButton *recordUpdateButton() const { return m_record; }
    TovelRelationshipFeedback *feedback() const { return m_feedback; }
    // Rebuilds now instead of on the next turn.
    void rebuild();

private:
    QPointer<RelationshipPageState> m_page;
    LeadUpdateComposerView *m_composer = nullptr;
    RelationshipHistoryList *m_list = nullptr;
    QPushButton *m_record = nullptr;
    TovelRelationshipFeedback *m_feedback = nullptr;
};

} // namespace orvo
