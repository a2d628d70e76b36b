/*
 * Derives the column lists for sheet and recipient reads from each record's wireFields(), and
 * tells whether a sheet is cancelled or past.
 */
#include "publishing/callsheets/CallSheetRead.h"

#include "editorial/EditorialWire.h"
#include "platform/json/WireRecord.h"

#include <QStringList>

namespace orvo {

ORVO_WIRE_DEFINE_CODING(CallSheetRead)
ORVO_WIRE_DEFINE_CODING(CallSheetRecipientRead)
ORVO_WIRE_DEFINE_DECODING(CallSheetCrewCredit)

namespace {

template <typename Record>
QString callSheetColumnsOf()
{
    // The fold appends keys in wireFields() order, so fields keyed id and status give "id,status".
    QStringList keys;
    std::apply([&keys](const auto &...f) { (keys.append(QString::fromUtf16(f.key)), ...); }, Record::wireFields());
    return keys.join(u',');
}

} // namespace

bool CallSheetRead::isCancelled() const
{
    return status == QLatin1String("cancelled") || publicState == QLatin1String("cancelled");
}

bool CallSheetRead::isPast() const
{
    // Cancelled wins: with status "cancelled" and publicState "past" this is false, and save()
    // picks the current segment.
    return !isCancelled() && publicState == QLatin1String("past");
}

QString CallSheetRead::selectList()
{
    return callSheetColumnsOf<CallSheetRead>();
}

QString CallSheetRecipientRead::selectList()
{
    return callSheetColumnsOf<CallSheetRecipientRead>();
}

} // namespace orvo
