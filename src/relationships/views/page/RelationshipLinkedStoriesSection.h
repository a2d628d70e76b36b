#pragma once

class QVBoxLayout;
class QWidget;

namespace orvo {

class RelationshipPageState;
struct TovelOpportunity;

// The opportunity's Stories in the left column: the "Editorial plan stories"
// row with the Story menu, one row per linked Story the desk holds (opening
// it through the page's guard), and the status line ("Opening linked
// Stories…", the failure with "Try again", or "Some linked Stories are
// unavailable."). Added to `column` in that order.
void addRelationshipLinkedStories(RelationshipPageState &page, const TovelOpportunity &opportunity,
                                  QVBoxLayout *column, QWidget *parent);

} // namespace orvo
