/*
 * Builds the leads page's filter row and moves choices between it and the shared navigation. The
 * controls' handlers change navigation fields and call notify(); syncFilters() goes the other way
 * and sets the controls from the navigation and the current workspace. The stage menu joins a
 * fixed set with the stages that leads really use, and keeps that result between syncs because it
 * takes a walk over all leads.
 */
#include "relationships/views/leads/EditorialLeadsView.h"

#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadStages.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>

namespace orvo {

// Creates and connects the controls once. The Issue and Stage menus get no choices here, so
// syncFilters() has to run before they are of use.
QWidget *EditorialLeadsView::makeFilters()
{
    auto *filters = new QWidget(this);
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_kind = new OrvoSegmentedControl(filters);
    m_kind->setObjectName(QStringLiteral("leadsKind"));
    m_kind->setItems({{QStringLiteral("brand"), QStringLiteral("Brands"), {}},
                      {QStringLiteral("talent"), QStringLiteral("Talent"), {}}});
    connect(m_kind, &OrvoSegmentedControl::selectionChanged, this,
            [this](const QVariant &kind) { chooseKind(kind.toString()); });
    row->addWidget(m_kind);
    m_issue = new OrvoFilterMenu(filters);
    m_issue->setObjectName(QStringLiteral("leadsIssue"));
    m_issue->setAccessibilityTitle(QStringLiteral("Issue"));
    // "All Issues" carries a null QVariant, which becomes an empty optional: no Issue filter. The
    // tier and stage menus use an empty string for the same purpose.
    connect(m_issue, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &id) {
        m_navigation.issueId = id.isNull() ? std::nullopt : std::optional<QUuid>(id.toUuid());
        m_navigation.notify();
    });
    row->addWidget(m_issue);
    m_tier = new OrvoFilterMenu(filters);
    m_tier->setObjectName(QStringLiteral("leadsTier"));
    m_tier->setAccessibilityTitle(QStringLiteral("Tier"));
    m_tier->addChoice(QStringLiteral("All Tiers"), QString());
    for (const QString &tier : lead_stages::tiers())
        m_tier->addChoice(tier, tier);
    connect(m_tier, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &tier) {
        m_navigation.tier = tier.toString();
        m_navigation.notify();
    });
    row->addWidget(m_tier);
    m_stage = new OrvoFilterMenu(filters);
    m_stage->setObjectName(QStringLiteral("leadsStage"));
    m_stage->setAccessibilityTitle(QStringLiteral("Stage"));
    connect(m_stage, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &stage) {
        m_navigation.stage = stage.toString();
        m_navigation.notify();
    });
    row->addWidget(m_stage);
    m_archived = new DeskFilterChip(QStringLiteral("Archived"), m_navigation.archived, filters);
    // The click flips the navigation's flag, and the chip's selected look is set from that flag in
    // syncFilters(), so the navigation remains the one source of the state.
    connect(m_archived, &QAbstractButton::clicked, this, [this] {
        m_navigation.archived = !m_navigation.archived;
        m_navigation.notify();
    });
    row->addWidget(m_archived);
    m_inspectorToggle = new DeskFilterChip(QStringLiteral("Inspector"), m_navigation.inspectorVisible, filters);
    m_inspectorToggle->setToolTip(QStringLiteral("Show or hide the inspector"));
    m_inspectorToggle->setAccessibleName(QStringLiteral("Toggle opportunity inspector"));
    connect(m_inspectorToggle, &QAbstractButton::clicked, this, &EditorialLeadsView::toggleInspector);
    row->addWidget(m_inspectorToggle);
    return filters;
}

void EditorialLeadsView::syncFilters()
{
    // Without a workspace the menus offer what needs none (no Issues, the short stage set).
    const TovelRelationshipWorkspace *w = m_state->data() ? &*m_state->data() : nullptr;
    const bool talent = m_navigation.kind == QLatin1String("talent");
    {
        // Showing the kind is no choice of it: that would clear the selection.
        const QSignalBlocker quiet(m_kind);
        m_kind->setSelection(m_navigation.kind);
    }
    m_toolbar->setQuery(m_navigation.query);
    m_toolbar->field()->setPlaceholderText(talent ? QStringLiteral("Search talent…") : QStringLiteral("Search brands…"));
    // Every Issue of the workspace, archived ones too: a lead may sit in one.
    OrvoFilterMenu::Choices issues{{QStringLiteral("All Issues"), QVariant()}};
    QString issueName = QStringLiteral("All Issues");
    // The caption is looked up by id during the same walk that fills the menu, so a renamed Issue
    // shows its current name.
    for (const EditorialIssue &issue : w ? w->issues : QList<EditorialIssue>()) {
        issues.append({issue.name, issue.id});
        if (m_navigation.issueId == issue.id)
            issueName = issue.name;
    }
    m_issue->setChoices(std::move(issues));
    m_issue->setValue(issueName);
    m_issue->setActive(m_navigation.issueId.has_value());
    // Talent has no tier filter. chooseKind() clears the tier when the kind changes, so hiding the
    // menu leaves no unseen filter at work.
    m_tier->setVisible(!talent);
    m_tier->setValue(m_navigation.tier.isEmpty() ? QStringLiteral("All Tiers") : m_navigation.tier);
    m_tier->setActive(!m_navigation.tier.isEmpty());
    OrvoFilterMenu::Choices stages{{QStringLiteral("All Stages"), QString()}};
    // The menu shows a label that depends on the kind but carries the stage key, and the key is
    // what ends up in the navigation.
    for (const QString &key : shownStageOptions())
        stages.append({lead_stages::label(key, talent), key});
    m_stage->setChoices(std::move(stages));
    m_stage->setValue(m_navigation.stage.isEmpty() ? QStringLiteral("All Stages")
                                                   : lead_stages::label(m_navigation.stage, talent));
    m_stage->setActive(!m_navigation.stage.isEmpty());
    m_archived->setSelected(m_navigation.archived);
    m_inspectorToggle->setSelected(m_navigation.inspectorVisible);
    // Depends on m_rows, so the rows must be up to date before this runs. With no rows
    // toggleInspector() would do nothing, hence the disabled chip.
    m_inspectorToggle->setEnabled(!m_rows.isEmpty());
}

// Returns the stage choices from the cache while its inputs are the same. Without a workspace the
// cache is dropped, which also lets go of the lists it shared with the old one.
QStringList EditorialLeadsView::shownStageOptions()
{
    const TovelRelationshipWorkspace *w = m_state->data() ? &*m_state->data() : nullptr;
    if (!w) {
        m_stageOptions.reset();
        return stageOptions(nullptr, m_navigation.kind);
    }
    // Comparing list contents would cost as much as the walk it saves. The cache holds implicitly
    // shared copies, so isSharedWith() only compares storage: changing one lead through the
    // store's list detaches it and the options are read anew, while a change to the Issues alone
    // keeps them. Holding the copies also keeps the old storage from being freed and reused, which
    // could fake a match.
    if (!m_stageOptions || !m_stageOptions->opportunities.isSharedWith(w->opportunities)
        || !m_stageOptions->relationships.isSharedWith(w->relationships)
        || m_stageOptions->version != w->leadControlsVersion || m_stageOptions->kind != m_navigation.kind)
        m_stageOptions = StageOptionsRead{w->opportunities, w->relationships, w->leadControlsVersion, m_navigation.kind,
                                          stageOptions(w, m_navigation.kind)};
    return m_stageOptions->options;
}

// The fixed choices come first in their own order, then the extra stages sorted. With choices A
// and B and leads of this kind in D, B, C and D, the result is A, B, C, D.
QStringList EditorialLeadsView::stageOptions(const TovelRelationshipWorkspace *workspace, const QString &kind)
{
    const bool talent = kind == QLatin1String("talent");
    QStringList options = lead_stages::menuChoices(workspace ? workspace->leadControlsVersion : std::nullopt, talent);
    if (!workspace)
        return options;
    // Then the stages the kind's leads use beyond those (archived leads too), in plain order.
    QSet<QUuid> ofKind;
    for (const TovelContinuingRelationship &relationship : workspace->relationships)
        if (relationship.kind == kind)
            ofKind.insert(relationship.id);
    // Thousands of leads use a handful of stages: each stage text is looked
    // up once in a set, not compared with every option of the menu.
    QSet<QString> seen(options.cbegin(), options.cend());
    QStringList extra;
    for (const TovelOpportunity &o : workspace->opportunities) {
        // A lead of the other kind is skipped without marking its stage as seen, so a later lead
        // of the right kind can still add that stage.
        if (seen.contains(o.stage) || !ofKind.contains(o.relationshipId))
            continue;
        seen.insert(o.stage);
        extra.append(o.stage);
    }
    // Sorting makes the menu independent of the order in which the workspace lists its leads.
    std::sort(extra.begin(), extra.end());
    return options + extra;
}

// Stage and tier are cleared because the kinds differ in both, and sorting returns to the name
// because the talent list has no tier sort. The Issue, the search text, the archived flag and the
// sort direction stay as they are.
void EditorialLeadsView::chooseKind(const QString &kind)
{
    // The same kind again clears too: another list starts from its whole self.
    m_navigation.kind = kind;
    m_navigation.selected.reset();
    m_navigation.stage.clear();
    m_navigation.tier.clear();
    m_order.sort = QStringLiteral("name");
    m_navigation.notify();
}

// Flips the inspector only if the selected lead is among the rows. If it is not, say because a
// filter hid it, the first row is selected and the inspector is shown, even if the flag was
// already on. With no rows nothing changes and nobody is notified.
void EditorialLeadsView::toggleInspector()
{
    if (selectedLeadRow(m_rows, m_navigation.selected)) {
        m_navigation.inspectorVisible = !m_navigation.inspectorVisible;
    } else if (!m_rows.isEmpty()) {
        m_navigation.selected = m_rows.first().id();
        m_navigation.inspectorVisible = true;
    } else {
        return;
    }
    m_navigation.notify();
}

} // namespace orvo
