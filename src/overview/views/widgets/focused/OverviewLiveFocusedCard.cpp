/*
 * Joins a LiveFocusedOverview to an OverviewFocusedCard in both directions. The model's changed
 * signal runs follow, which hands the pager a whole new state, while the pager's page, open and
 * retry signals go straight to the model. An open issue goes to the alert instead, and closing the
 * alert clears it in the model. Show and hide events tell the model whether the card is on screen.
 */
#include "overview/views/widgets/focused/OverviewLiveFocusedCard.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "overview/views/widgets/focused/OverviewFocusedCard.h"

#include <QVBoxLayout>

namespace orvo {

OverviewLiveFocusedCard::OverviewLiveFocusedCard(int units, LiveFocusedOverview::Options options, QWidget *parent)
    : OverviewLiveFocusedCard(units, new LiveFocusedOverview(std::move(options)), parent)
{
    // Adopted once the other constructor has run, so this model dies with the widget; a model
    // passed in keeps the owner it has.
    m_model->setParent(this);
}

OverviewLiveFocusedCard::OverviewLiveFocusedCard(int units, LiveFocusedOverview *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("liveFocusedCard"));
    m_pager = new OverviewFocusedCard(units, false, this);
    setFixedHeight(OverviewFocusedCard::heightFor(units));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pager);
    m_alert = new OrvoWindowConfirmation(this, QStringLiteral("Couldn\u2019t open this item"), QString(), QStringLiteral("OK"),
                                         QString());
    // Each way of closing the alert clears the issue; left set, it would make the next follow
    // present the alert again.
    const auto cleared = [this] {
        if (m_model)
            m_model->clearOpenIssue();
    };
    connect(m_alert, &OrvoWindowConfirmation::confirmed, this, cleared);
    connect(m_alert, &OrvoWindowConfirmation::cancelled, this, cleared);
    connect(m_alert, &OrvoWindowConfirmation::dismissed, this, cleared);
    connect(m_model, &LiveFocusedOverview::changed, this, &OverviewLiveFocusedCard::follow);
    connect(m_pager, &OverviewFocusedCard::pageChosen, m_model, &LiveFocusedOverview::setPage);
    connect(m_pager, &OverviewFocusedCard::openRequested, m_model, &LiveFocusedOverview::openSelection);
    connect(m_pager, &OverviewFocusedCard::retryRequested, m_model, &LiveFocusedOverview::restart);
    // The signal reports later changes only, so the first state is pulled here.
    follow();
}

// A model kept elsewhere can outlive this widget, so it is told that the card is gone.
OverviewLiveFocusedCard::~OverviewLiveFocusedCard()
{
    setShowing(false);
}

// Acts on a transition only: a hide event followed by destruction calls setShown(false) once.
void OverviewLiveFocusedCard::setShowing(bool showing)
{
    if (showing == m_showing || !m_model)
        return;
    m_showing = showing;
    m_model->setShown(showing);
}

void OverviewLiveFocusedCard::follow()
{
    if (!m_model)
        return;
    OverviewFocusedCardState state;
    state.entries = m_model->pages();
    state.page = m_model->page();
    state.issue = m_model->issue();
    state.offersRetry = m_model->offersRetry();
    state.canOpen = !m_model->items().isEmpty();
    m_pager->setState(std::move(state));
    const std::optional<QString> issue = m_model->openIssue();
    if (issue && !m_alert->isPresented()) {
        m_alert->setMessage(*issue);
        m_alert->setPresented(true);
    } else if (!issue && m_alert->isPresented()) {
        m_alert->setPresented(false);
    }
}

void OverviewLiveFocusedCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setShowing(true);
}

void OverviewLiveFocusedCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    setShowing(false);
}

} // namespace orvo
