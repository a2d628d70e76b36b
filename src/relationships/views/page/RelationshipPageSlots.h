#pragma once

class QWidget;

namespace orvo {

class RelationshipPageState;
struct TovelRelationshipEvent;

// Where the page's history pieces go: the right column's bar and section,
// the brand page's general updates and a history entry's detail. Each maker
// answers the piece for the page.
QWidget *makeRelationshipHistoryBarSlot(RelationshipPageState &page, QWidget *parent);
QWidget *makeRelationshipHistorySectionSlot(RelationshipPageState &page, QWidget *parent);
QWidget *makeRelationshipGeneralUpdatesSlot(RelationshipPageState &page, QWidget *parent);
QWidget *makeRelationshipEntryDetailSlot(RelationshipPageState &page, const TovelRelationshipEvent &entry,
                                         QWidget *parent);

} // namespace orvo
