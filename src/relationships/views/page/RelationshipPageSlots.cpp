#include "relationships/views/page/RelationshipPageSlots.h"

#include "relationships/RelationshipRecords.h"

#include <QWidget>

namespace orvo {

namespace {

QWidget *relationshipPageSlotPlaceholder(const char *objectName, QWidget *parent)
{
    auto *slot = new QWidget(parent);
    slot->setObjectName(QString::fromLatin1(objectName));
    return slot;
}

} // namespace

// The history column's widgets join these slots with their own branch.
QWidget *makeRelationshipHistoryBarSlot(RelationshipPageState &, QWidget *parent)
{
    return relationshipPageSlotPlaceholder("relationshipHistoryBar", parent);
}

QWidget *makeRelationshipHistorySectionSlot(RelationshipPageState &, QWidget *parent)
{
    return relationshipPageSlotPlaceholder("relationshipHistorySection", parent);
}

QWidget *makeRelationshipGeneralUpdatesSlot(RelationshipPageState &, QWidget *parent)
{
    return relationshipPageSlotPlaceholder("relationshipGeneralUpdates", parent);
}

QWidget *makeRelationshipEntryDetailSlot(RelationshipPageState &, const TovelRelationshipEvent &, QWidget *parent)
{
    return relationshipPageSlotPlaceholder("relationshipEntryDetail", parent);
}

} // namespace orvo
