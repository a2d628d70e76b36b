/*
 * Reduces an add-group answer to a single row and words the message for a group saved from an
 * event.
 */
#include "events/records/GuestGroupRecords.h"

namespace orvo {

AddGroupResult AddGroupResult::firstOrNone(const QList<AddGroupResult> &rows)
{
    return rows.isEmpty() ? AddGroupResult{} : rows.first();
}

QString CreateGroupFromEventResult::savedMessage(const QString &groupName) const
{
    const qint64 total = memberCount + legacyCount;
    // One arg call fills the three places together, so a group name that contains "%1" stays as
    // typed. A total of 0 reads "0 contacts".
    return QStringLiteral("Saved %1 %2 to group '%3'. Reuse it from Add Group on any event.")
        .arg(QString::number(total), total == 1 ? QStringLiteral("contact") : QStringLiteral("contacts"), groupName);
}

} // namespace orvo
