/*
 * Offers two buttons that set a flag in the shared navigation object and then call notify(), so
 * that its listeners act on it. The opportunity button also follows the store: sync() runs once at
 * construction and again on every changed signal to match what the store permits.
 */
#include "relationships/views/leads/EditorialLeadHeaderActions.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"

#include <QHBoxLayout>

namespace orvo {

EditorialLeadHeaderActions::EditorialLeadHeaderActions(TovelRelationshipState &state, TovelLeadsNavigation &navigation,
                                                       bool icons, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("leadHeaderActions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_brands = new OrvoSecondaryButton(icons ? QString() : QStringLiteral("[ MANAGE BRANDS ]"), this);
    m_add = new OrvoPrimaryButton(icons ? QString() : QStringLiteral("[ + OPPORTUNITY ]"), this);
    if (icons) {
        m_brands->setIcon(symbolIcon(QStringLiteral("building.2")));
        m_add->setIcon(symbolIcon(QStringLiteral("plus")));
    }
    // In icon mode the buttons have no text, so the accessible name and the tooltip are what tells
    // them apart.
    for (const auto &[button, name] : {std::pair{m_brands, QStringLiteral("Manage brands")},
                                       std::pair{m_add, QStringLiteral("Add opportunity")}}) {
        button->setAccessibleName(name);
        button->setToolTip(name);
        row->addWidget(button);
    }
    // The navigation is captured by reference, so it must outlive these buttons.
    connect(m_brands, &QAbstractButton::clicked, this, [&navigation] {
        navigation.library = true;
        navigation.notify();
    });
    connect(m_add, &QAbstractButton::clicked, this, [&navigation] {
        navigation.creating = true;
        navigation.notify();
    });
    connect(&state, &TovelRelationshipState::changed, this, &EditorialLeadHeaderActions::sync);
    sync();
}

void EditorialLeadHeaderActions::sync()
{
    m_add->setEnabled(m_state && m_state->canPerform(QStringLiteral("opportunity_create")));
    // A refusal takes the tooltip's place, and the plain wording returns once there is none. If
    // the store is gone, the button is off with the plain wording.
    const std::optional<QString> refused = m_state ? m_state->actionRefusal(QStringLiteral("opportunity_create")) : std::nullopt;
    m_add->setToolTip(refused.value_or(QStringLiteral("Add opportunity")));
}

} // namespace orvo
