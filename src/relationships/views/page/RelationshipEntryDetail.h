#pragma once

class QWidget;

namespace orvo {

class RelationshipPageState;
struct TovelRelationshipEvent;

// The event sub-page's content for one history entry, top to bottom: when
// and by whom it was logged, its title, its Issues, its text (selectable),
// whose statement it records, the update it corrects and those correcting
// it, the Stories it names, and one row per opportunity field it changed.
// Every link opens through the page's navigation.
QWidget *makeRelationshipEntryDetail(RelationshipPageState &page, const TovelRelationshipEvent &entry, QWidget *parent);

} // namespace orvo
