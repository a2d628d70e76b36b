/*
 * Keeps the status names in one table, which is scanned to list the states, to turn a state into
 * text and to turn text back.
 */
#include "events/records/RsvpRecords.h"

namespace orvo {

namespace rsvp_records_detail {

// Row order is the order of allManualRsvpStatuses(); an enumerator without a row gets an empty
// name and cannot be read back.
constexpr struct
{
    ManualRsvpStatus status;
    const char16_t *raw;
} kManualRsvpStatuses[] = {
    {ManualRsvpStatus::pending, u"pending"},
    {ManualRsvpStatus::accepted, u"accepted"},
    {ManualRsvpStatus::declined, u"declined"},
    {ManualRsvpStatus::unavailable, u"unavailable"},
};

} // namespace rsvp_records_detail

using namespace rsvp_records_detail;

QList<ManualRsvpStatus> allManualRsvpStatuses()
{
    QList<ManualRsvpStatus> all;
    for (const auto &entry : kManualRsvpStatuses)
        all.append(entry.status);
    return all;
}

QString manualRsvpStatusRawValue(ManualRsvpStatus status)
{
    for (const auto &entry : kManualRsvpStatuses) {
        if (entry.status == status)
            return QString::fromUtf16(entry.raw);
    }
    return {};
}

std::optional<ManualRsvpStatus> manualRsvpStatusFromRaw(QStringView raw)
{
    for (const auto &entry : kManualRsvpStatuses) {
        if (raw == QStringView(entry.raw))
            return entry.status;
    }
    // Case counts: "Accepted" ends here.
    return std::nullopt;
}

} // namespace orvo
