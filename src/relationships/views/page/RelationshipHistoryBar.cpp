/*
 * Shows the page's history choices and passes the operator's picks back to it. The controls write
 * to the page alone; its changed signal then runs sync, which reads title, filter and mode back,
 * so the page stays the one source of truth. The constructor also calls sync once, to fill the bar
 * before any change.
 */
#include "relationships/views/page/RelationshipHistoryBar.h"

#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/page/RelationshipPageState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace orvo {

RelationshipHistoryBar::RelationshipHistoryBar(RelationshipPageState &page, QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
{
    setObjectName(QStringLiteral("relationshipHistoryBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_title = new ElidedLabel({}, interFont(14, FontWeight::Semibold), kit_colors::textPrimary(), Qt::ElideRight, this,
                              QStringLiteral("relationshipHistoryTitle"));
    // One line: a long title gives way to the controls, cut with "…".
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The ignored width hint lets the title shrink; this minimum keeps 40 pixels of it when the
    // filter and the switch need the room.
    m_title->setMinimumWidth(40);
    row->addWidget(m_title, 1);
    m_issues = new OrvoFilterMenu(this);
    m_issues->setObjectName(QStringLiteral("relationshipHistoryIssues"));
    m_issues->setAccessibilityTitle(QStringLiteral("Issue"));
    m_issues->setMaximumLabelWidth(180);
    connect(m_issues, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &data) {
        // A null id stands for all Issues and reaches the page as no filter.
        if (m_page)
            m_page->setHistoryIssue(data.value<QUuid>().isNull() ? std::nullopt : std::optional(data.value<QUuid>()));
    });
    row->addWidget(m_issues);
    m_mode = new OrvoSegmentedControl(this);
    m_mode->setObjectName(QStringLiteral("relationshipHistoryMode"));
    // The item values are the general-updates flag itself, so they pass to and from the page
    // without a mapping.
    m_mode->setItems({{false, QStringLiteral("Opportunity history"), {}}, {true, QStringLiteral("General updates"), {}}});
    connect(m_mode, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
        if (m_page)
            m_page->setGeneralUpdates(value.toBool());
    });
    row->addWidget(m_mode);
    connect(&page, &RelationshipPageState::changed, this, &RelationshipHistoryBar::sync);
    sync();
}

void RelationshipHistoryBar::sync()
{
    if (!m_page)
        return;
    const QString title = m_page->historyBarTitle();
    if (m_title->fullText() != title) {
        m_title->setFullText(title);
        m_title->setToolTip(plainToolTip(title));
    }
    const QList<std::pair<QString, QUuid>> choices = m_page->historyIssueChoices();
    // Hidden when there are no choices, yet still refilled below, then with an empty list.
    m_issues->setVisible(!choices.isEmpty());
    // "All issues" (no id) first, then the opportunity's Issues; refilled only when they differ.
    OrvoFilterMenu::Choices issues;
    for (const auto &[name, id] : choices)
        issues.append({name, QVariant::fromValue(id)});
    m_issues->setChoices(std::move(issues));
    m_issues->setValue(m_page->historyIssueMenuTitle());
    m_mode->setSelection(m_page->generalUpdates());
    // Disabling the bar covers its children too, so the filter and the switch go off together.
    setEnabled(!m_page->editingNote());
}

} // namespace orvo
