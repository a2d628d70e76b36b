#pragma once

#include "relationships/LeadSteps.h"
#include "relationships/leads/LeadRows.h"
#include "relationships/leads/TovelNewOpportunity.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace orvo {

class DeskButtonChrome;
class LeadRepresentationLookup;
class TovelRelationshipState;

using LeadInspectorDrafts = TovelLeadsNavigation::Drafts;

// The right-hand column of the Leads page for one lead: who and what it is,
// its stage, tier and owner menus, its next step (done, undone, rewritten),
// the Issues it touches, its contacts and the way into the editor. Every
// write is a quiet one through the store. The typed next step lives in the
// navigation's drafts, by lead, so another selection, a redraw or another
// page keeps it.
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
    };

    LeadInspectorView(TovelRelationshipState &state, LeadRow row, Context context, QWidget *parent = nullptr);

    const LeadRow &row() const noexcept { return m_row; }
    QLineEdit *stepField() const { return m_step; }
    QPlainTextEdit *logField() const { return m_log; }
    DeskButtonChrome *postButton() const { return m_post; }
    LeadRepresentationLookup *lookup() const { return m_lookup; }

private:
    void build();
    void commitStep();
    void logEdited();
    void post();
    void syncPost();

    QPointer<TovelRelationshipState> m_state;
    LeadRow m_row;
    Context m_context;
    QLineEdit *m_step = nullptr;
    QPlainTextEdit *m_log = nullptr;
    DeskButtonChrome *m_post = nullptr;
    LeadRepresentationLookup *m_lookup = nullptr;
    int m_generation = 0;
};

// A menu item's text shows "&" as typed.
QString leadMenuText(QString text);

} // namespace orvo
