#include "events/records/EventContactSearch.h"

#include "platform/json/UuidText.h"

namespace orvo {

QString EventContactResult::id() const
{
    if (kind == QStringLiteral("member"))
        return QStringLiteral("m-") + (memberId ? uuidText(*memberId) : QString());
    return QStringLiteral("l-") + (contactId ? uuidText(*contactId) : QString());
}

OverviewRsvpCounts OverviewRsvpCounts::firstOrZero(const QList<OverviewRsvpCounts> &rows, const QUuid &eventId)
{
    if (rows.isEmpty())
        return OverviewRsvpCounts{eventId, 0, 0};
    return rows.first();
}

} // namespace orvo
