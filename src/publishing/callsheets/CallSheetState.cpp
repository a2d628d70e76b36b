#include "publishing/callsheets/CallSheetState.h"

namespace orvo {

QCoro::Task<void> CallSheetState::reload()
{
    co_return;
}

void CallSheetState::clearTransientState()
{
    sheetMode.reset();
    emit changed();
}

void CallSheetState::setTenant(QUuid tenantId)
{
    if (m_tenant == tenantId)
        return;
    m_tenant = tenantId;
    sheets.clear();
    selectedCallSheetId.reset();
    emit changed();
}

void CallSheetState::selectedCallSheetIdDidSet(std::optional<QUuid> previous)
{
    if (previous != selectedCallSheetId)
        emit changed();
}

} // namespace orvo
