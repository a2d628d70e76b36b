/*
 * Builds the content of a lead's two sheets on demand. A present call stores the row and then asks
 * its SheetHost to show; the host's builder reads the stored row to make a model and its view. The
 * close callback given to the model, and the last callback given to the host, empty that row
 * again.
 */
#include "relationships/views/leads/LeadStoryDestination.h"

#include "design/sheet/SheetHost.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelLeadStoryForm.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/leads/TovelOpportunityLinks.h"
#include "relationships/views/leads/LeadStoryFormView.h"
#include "relationships/views/leads/OperationalEventEditorView.h"
#include "relationships/views/leads/OpportunityLinksView.h"

#include <QDialog>

namespace orvo {

QWidget *makeLeadStoryDestination(LeadStoryAction action, LeadStoryDesk *desk, TovelRelationshipState &state,
                                  const TovelOpportunity &opportunity, const TovelContinuingRelationship &relationship,
                                  std::function<void()> close, QWidget *parent)
{
    if (action == LeadStoryAction::link) {
        auto *model = new TovelOpportunityLinks(desk, state, opportunity, std::move(close));
        auto *view = new OpportunityLinksView(model, parent);
        // The view needs the model when it is made, so the model comes first and is then handed to
        // the view, which deletes it along with itself.
        model->setParent(view);
        return view;
    }
    auto *model = new TovelLeadStoryForm(desk, state, opportunity, relationship, std::move(close));
    auto *view = new LeadStoryFormView(model, parent);
    model->setParent(view);
    return view;
}

LeadStorySheets::LeadStorySheets(TovelRelationshipState &state, LeadStoryDesk *desk, QWidget *host)
    : QObject(host)
    , m_state(&state)
    , m_desk(desk)
{
    m_story = new SheetHost(
        host, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            // m_state is a QPointer and reads null once the state object is gone; with that or no
            // stored row there is nothing to build from.
            if (!m_state || !m_storyFor)
                return nullptr;
            // These names refer into m_storyFor and end with its reset, so the close callback
            // captures only this.
            const auto &[action, row] = *m_storyFor;
            return makeLeadStoryDestination(action, m_desk, *m_state, row.o, row.rel,
                                            [this] {
                                                m_storyFor.reset();
                                                m_story->setRequested(false);
                                            },
                                            &dialog);
        },
        [this] { m_storyFor.reset(); });
    m_update = new SheetHost(
        host, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            if (!m_state || !m_updateFor)
                return nullptr;
            auto *model = new TovelOperationalEventEditor(
                *m_state, m_updateFor->o, m_updateFor->rel, [this](bool dirty) { m_updateDirty = dirty; },
                [this] {
                    m_updateFor.reset();
                    m_update->setRequested(false);
                });
            auto *view = new OperationalEventEditorView(model, &dialog);
            model->setParent(view);
            return view;
        },
        [this] { m_updateFor.reset(); });
}

void LeadStorySheets::presentStory(LeadStoryAction action, const LeadRow &row)
{
    // Stored before the request, because the builder returns null without it.
    m_storyFor = std::pair{action, row};
    m_story->setRequested(true);
}

void LeadStorySheets::presentUpdate(const LeadRow &row)
{
    m_updateFor = row;
    // The flag of an earlier editor must not carry over to the one about to open.
    m_updateDirty = false;
    m_update->setRequested(true);
}

} // namespace orvo
