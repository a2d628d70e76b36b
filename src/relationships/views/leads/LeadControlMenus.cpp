/*
 * Builds two popup menus that write one value of a lead or of its relationship straight to the
 * store. Each menu keeps the id of its record and a guarded pointer to the state, not the record
 * itself. A chosen action looks that id up again, asks the static enabled() and then submits an
 * edit built by lead_writes. A record that has left the store by then ends the action without a
 * write.
 */
#include "relationships/views/leads/LeadControlMenus.h"

#include "design/kit/ActionText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/leads/LeadWrites.h"

namespace orvo {

LeadStageMenu::LeadStageMenu(TovelRelationshipState &state, const TovelOpportunity &opportunity, bool talent,
                             QWidget *parent)
    : QMenu(parent)
    , m_state(&state)
    , m_lead(opportunity.id)
{
    setObjectName(QStringLiteral("leadRowStageMenu"));
    setAccessibleName(QStringLiteral("Opportunity stage"));
    // Without loaded data the version is empty and menuChoices() works from that. The actions are
    // made once, here, so a later version reaches a newly built menu, not an open one.
    const std::optional<qint64> version = state.data() ? state.data()->leadControlsVersion : std::nullopt;
    for (const QString &key : lead_stages::menuChoices(version, talent)) {
        addAction(plainActionText(lead_stages::label(key, talent)), this, [this, key] {
            if (!m_state || !m_state->data())
                return;
            // The lead as the store shows it now: a read while the menu was open moved its revision.
            for (const TovelOpportunity &o : m_state->data()->opportunities)
                if (o.id == m_lead) {
                    // Asked again at the moment of choice, since the right or the archived flag
                    // may have changed while the menu stood open.
                    if (enabled(*m_state, o))
                        m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::stage(o, key));
                    return;
                }
        });
    }
}

bool LeadStageMenu::enabled(const TovelRelationshipState &state, const TovelOpportunity &opportunity)
{
    return lead_writes::allowed(state, QStringLiteral("opportunity_edit"), opportunity.archived);
}

LeadTierMenu::LeadTierMenu(TovelRelationshipState &state, const TovelContinuingRelationship &relationship,
                           QWidget *parent)
    : QMenu(parent)
    , m_state(&state)
    , m_relationship(relationship.id)
{
    setObjectName(QStringLiteral("leadRowTierMenu"));
    setAccessibleName(QStringLiteral("Brand tier"));
    for (const QString &tier : lead_stages::tiers()) {
        addAction(tier, this, [this, tier] {
            if (!m_state || !m_state->data())
                return;
            for (const TovelContinuingRelationship &r : m_state->data()->relationships)
                if (r.id == m_relationship) {
                    // The caller's own veto has no part at this point, hence false; the
                    // relationship's archived flag and the store still decide.
                    if (enabled(*m_state, r, false))
                        m_state->submit(QStringLiteral("relationship_edit"), lead_writes::tier(r, tier));
                    return;
                }
        });
    }
}

bool LeadTierMenu::enabled(const TovelRelationshipState &state, const TovelContinuingRelationship &relationship,
                           bool disabled)
{
    // The archived flag is settled here, so allowed() is given false in its place.
    return !disabled && !relationship.archived
           && lead_writes::allowed(state, QStringLiteral("relationship_edit"), false);
}

} // namespace orvo
