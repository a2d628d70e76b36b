#include "publishing/records/CallSheetRead.h"

#include "editorial/EditorialWire.h"
#include "platform/json/WireRecord.h"
#include "publishing/records/WireText.h"

#include <QStringList>

namespace orvo {

ORVO_WIRE_DEFINE_CODING(CallSheetRead)
ORVO_WIRE_DEFINE_CODING(CallSheetRecipientRead)
ORVO_WIRE_DEFINE_DECODING(CallSheetCrewCredit)

bool CallSheetRead::isCancelled() const
{
    return status == QLatin1String("cancelled") || publicState == QLatin1String("cancelled");
}

bool CallSheetRead::isPast() const
{
    return !isCancelled() && publicState == QLatin1String("past");
}

QString CallSheetRead::selectList()
{
    return wireColumnList<CallSheetRead>();
}

QString CallSheetRecipientRead::selectList()
{
    return wireColumnList<CallSheetRecipientRead>();
}

} // namespace orvo
