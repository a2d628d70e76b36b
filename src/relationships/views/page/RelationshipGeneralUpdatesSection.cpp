/*
 * Stacks a caption, the update composer, an empty-state line, the history list and the feedback in
 * one column, then keeps them in step with the page. The widgets are made once; rebuild only
 * changes visibility and hands the list new entries, so it can run again after each change.
 */
#include "relationships/views/page/RelationshipGeneralUpdatesSection.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "relationships/views/page/LeadUpdateComposerView.h"
#include "relationships/views/page/RelationshipHistoryList.h"
#include "relationships/views/page/RelationshipPageChrome.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

RelationshipGeneralUpdatesSection::RelationshipGeneralUpdatesSection(RelationshipPageState &page, QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
{
    setObjectName(QStringLiteral("relationshipGeneralUpdates"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        relationshipPageCaption(QStringLiteral("General updates"), this, QStringLiteral("generalUpdatesCaption")));
    m_composer = new LeadUpdateComposerView(page, this);
    column->addWidget(m_composer);
    m_empty = themedLabel(QStringLiteral("No relationship history recorded yet."), interFont(13),
                          kit_colors::textSecondary(), this, QStringLiteral("generalUpdatesEmpty"));
    column->addWidget(m_empty);
    m_list = new RelationshipHistoryList(page, this);
    column->addWidget(m_list);
    m_feedback = new TovelRelationshipFeedback(page.state(), this);
    column->addWidget(m_feedback);
    // Owned by this section as its parent, so it needs no member; it calls back only after a
    // change, hence the direct first rebuild below.
    new RelationshipHistoryRebuild(page, this, [this] { rebuild(); });
    rebuild();
}

void RelationshipGeneralUpdatesSection::rebuild()
{
    if (!m_page)
        return;
    const TovelRelationshipState &store = m_page->state();
    // The access flag is read only once data exists; until then the composer stays hidden.
    m_composer->setVisible(m_page->relationship() && store.data() && store.data()->access.editorialCanRead);
    const QList<TovelRelationshipEvent> entries = m_page->generalUpdateEvents();
    m_empty->setVisible(entries.isEmpty());
    // The empty hash marks no entry as a completed step.
    m_list->setEntries(entries, {});
}

} // namespace orvo
