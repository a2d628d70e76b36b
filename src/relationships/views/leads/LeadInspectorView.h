#pragma once

#include "relationships/LeadSteps.h"
#include "relationships/leads/LeadInspectorRecords.h"
#include "relationships/leads/LeadRows.h"
#include "relationships/leads/TovelNewOpportunity.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace orvo {

class DeskButtonChrome;
class EditorialRecordFooter;
class EditorialRecordHeading;
class LeadLogInput;
class LeadRepresentationLookup;
class LeadStoryMenu;
class LeadNextStepControl;
class LeadStepFinish;
struct LeadContact;
struct LeadContactList;
class TovelRelationshipState;

using LeadInspectorDrafts = TovelLeadsNavigation::Drafts;

// The right-hand column of the Leads page for one lead: who and what it is,
// its stage, tier and owner menus, its next step (completed with one click,
// set by the update log), the Issues it touches, its contacts, its Stories,
// its latest history and the way into the editor. Every write is a quiet one
// through the store. The typed update lives in the navigation's drafts, by
// lead, so another selection, a redraw or another page keeps it.
class LeadInspectorView final : public QWidget
{
    Q_OBJECT

public:
    struct Context
    {
        QList<LeadOwnerChoice> owners;
        QHash<QUuid, QUuid> storyIssues;
        LeadInspectorDrafts *drafts = nullptr; // the page's
        std::function<void(const LeadRow &)> edit;
        std::function<void()> close; // hides the column
        std::function<void()> full;  // the lead's relationship page; none while the host has none
        std::optional<QString> *contactChoice = nullptr; // the page's, for this lead
        LeadStepFinish *finish = nullptr;                // the page's completion animation
        // The desk's Stories and their load phase, for the lead's linked Stories.
        QList<LeadStoryChoice> stories;
        EditorialLoad storyPhase = EditorialLoad::idle;
        std::function<void(const QUuid &)> openStory; // opens a Story on the desk
        // Story work chosen in the Story menu; none while the host offers none.
        std::function<void(LeadStoryAction, const LeadRow &)> storyAction;
        // "Record an update" for the lead; none while the host offers none.
        std::function<void(const LeadRow &)> recordUpdate;
        // The lead's discussion under the given control; none while the host offers none.
        std::function<QWidget *(const QUuid &opportunity, QWidget *anchor)> discussion;
    };

    LeadInspectorView(TovelRelationshipState &state, LeadRow row, Context context, QWidget *parent = nullptr);

    const LeadRow &row() const noexcept { return m_row; }
    const Context &context() const noexcept { return m_context; }
    // None while the store holds no step for the lead.
    LeadNextStepControl *nextStep() const { return m_nextStep; }
    QLineEdit *logField() const { return m_log; }
    LeadLogInput *logInput() const { return m_logInput; }
    EditorialRecordHeading *heading() const { return m_heading; }
    EditorialRecordFooter *footer() const { return m_footer; }
    DeskButtonChrome *postButton() const { return m_post; }
    LeadRepresentationLookup *lookup() const { return m_lookup; }
    LeadStoryMenu *storyMenu() const { return m_storyMenu; }

private:
    void build();
    QWidget *buildOwnerMenu(QWidget *parent);
    void buildComposer(QWidget *body, QVBoxLayout *column);
    void fillContacts(QVBoxLayout *contacts, QWidget *body);
    // The Story menu, the linked Stories and the recent history.
    void buildPlan(QWidget *body, QVBoxLayout *column);
    void buildHistory(QWidget *body, QVBoxLayout *column);
    void logEdited();
    void post();
    void syncPost();

    QPointer<TovelRelationshipState> m_state;
    LeadRow m_row;
    Context m_context;
    LeadNextStepControl *m_nextStep = nullptr;
    QLineEdit *m_log = nullptr;
    LeadLogInput *m_logInput = nullptr;
    EditorialRecordHeading *m_heading = nullptr;
    EditorialRecordFooter *m_footer = nullptr;
    DeskButtonChrome *m_post = nullptr;
    LeadRepresentationLookup *m_lookup = nullptr;
    LeadStoryMenu *m_storyMenu = nullptr;
    int m_generation = 0;
};

// The contact the column shows: the chosen one while listed, else the
// primary one, else the first.
std::optional<LeadContact> leadSelectedContact(const LeadContactList &list, const std::optional<QString> &choice);


} // namespace orvo
