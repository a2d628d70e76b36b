/*
 * Makes the page's history pieces behind functions that answer a plain QWidget, so the workspace
 * view and the sub-page host can place them without including the concrete widgets' headers.
 */
#include "relationships/views/page/RelationshipPageSlots.h"

#include "relationships/views/page/RelationshipEntryDetail.h"
#include "relationships/views/page/RelationshipGeneralUpdatesSection.h"
#include "relationships/views/page/RelationshipHistoryBar.h"
#include "relationships/views/page/RelationshipHistorySection.h"

#include <QWidget>

namespace orvo {

QWidget *makeRelationshipHistoryBarSlot(RelationshipPageState &page, QWidget *parent)
{
    return new RelationshipHistoryBar(page, parent);
}

// The workspace view passes a null parent here and hands the result to a scroll area's inner
// widget, which owns it from then on.
QWidget *makeRelationshipHistorySectionSlot(RelationshipPageState &page, QWidget *parent)
{
    return new RelationshipHistorySection(page, parent);
}

QWidget *makeRelationshipGeneralUpdatesSlot(RelationshipPageState &page, QWidget *parent)
{
    return new RelationshipGeneralUpdatesSection(page, parent);
}

QWidget *makeRelationshipEntryDetailSlot(RelationshipPageState &page, const TovelRelationshipEvent &entry,
                                         QWidget *parent)
{
    return makeRelationshipEntryDetail(page, entry, parent);
}

} // namespace orvo
