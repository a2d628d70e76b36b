/*
 * Wires a Story picker to the links model and adds the footer that submits the choice. The picker
 * gets its answers through callbacks that ask the model when called, so sync() only has to tell it
 * to look again. Stories are loaded on the first show, not on construction. While the store
 * writes, both footer buttons and the close lock follow refusesClose().
 */
#include "relationships/views/leads/OpportunityLinksView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelOpportunityLinks.h"
#include "relationships/views/leads/EditorialStoryLinkPicker.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

OpportunityLinksView::OpportunityLinksView(TovelOpportunityLinks *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("opportunityLinks"));
    setThemedBackground(this, kc::ground());
    const auto close = [this] {
        if (QWidget *dialog = window())
            dialog->close();
    };
    // Starts without a parent and reaches the picker through setup.footer. It has to be complete
    // before the picker is built, as setup is moved away there.
    m_footer = new QWidget;
    const SheetButtonRow actions =
        sheetButtonBar(m_footer, SheetButtonsPlacement::trailing, QStringLiteral("linksCancel"));
    actions.row->setContentsMargins(24, 12, 24, 12);
    m_cancel = actions.cancel;
    connect(m_cancel, &QAbstractButton::clicked, this, close);
    m_save = new OrvoPrimaryButton(QStringLiteral("[ LINK ]"), m_footer);
    m_save->setObjectName(QStringLiteral("linksSave"));
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->submit();
    });
    actions.row->addWidget(m_save);

    EditorialStoryLinkPicker::Setup setup;
    setup.desk = m_model->desk();
    setup.context = QStringLiteral("Leads");
    setup.subtitle = m_model->opportunity().title;
    // Callbacks may run after the model is gone, so each checks it first and answers with nothing
    // chosen, not ready or not linked.
    setup.selected = [this]() -> std::optional<QUuid> {
        return m_model && m_model->selection() ? std::optional<QUuid>(m_model->selection()->storyID) : std::nullopt;
    };
    setup.ready = [this] { return m_model && m_model->currentOpportunity() != nullptr; };
    setup.linked = [this](const QUuid &story) { return m_model && m_model->isLinked(story); };
    setup.choose = [this](const LeadLinkStory &story) {
        if (m_model)
            m_model->choose(story);
    };
    // Held on its own and weakly, so a retry started after the model is gone ends without doing
    // anything.
    QPointer<TovelOpportunityLinks> links(m_model);
    setup.retry = [links]() -> QCoro::Task<void> {
        if (links)
            co_await links->retry();
    };
    setup.close = close;
    if (TovelRelationshipState *state = m_model->state())
        setup.extra = new TovelRelationshipFeedback(*state, this);
    setup.footer = m_footer;
    m_picker = new EditorialStoryLinkPicker(std::move(setup), this);
    connect(m_picker, &EditorialStoryLinkPicker::queryEdited, m_model, &TovelOpportunityLinks::setQuery);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_picker);

    connect(m_model, &TovelOpportunityLinks::changed, this, &OpportunityLinksView::sync);
    // Comes last because sync() uses the picker and both buttons.
    sync();
}

// With no model or no store, closing is not refused.
bool OpportunityLinksView::refusesClose() const
{
    return m_model && m_model->state() && m_model->state()->writing();
}

// A widget can be shown many times, but the Stories are asked for once. The flag is set before the
// call, so a show arriving during it does not load again.
void OpportunityLinksView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded || !m_model)
        return;
    m_loaded = true;
    m_model->loadStories();
}

void OpportunityLinksView::sync()
{
    if (!m_model)
        return;
    m_picker->sync();
    // The caption changes with the chosen Story, replacing the text given at construction.
    m_save->setText(m_model->caption());
    const bool linking = refusesClose();
    // Off while the console or the operator's right refuses it, saying why on itself.
    const TovelRelationshipState *state = m_model->state();
    // Asked for on each pass, because linking and unlinking can be different actions with
    // different rights.
    const QString action = m_model->action();
    setWriteControlState(*m_save, !linking && m_model->canSubmit(),
                         state && !state->canPerform(action) ? state->actionRefusal(action) : std::nullopt);
    holdSheetOpenWhileSending({m_cancel}, linking);
}

} // namespace orvo
