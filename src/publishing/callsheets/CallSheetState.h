#pragma once

#include "workspace/WorkspaceStore.h"
#include "backend/TovelRequestDisposition.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetRules.h" // CallSheetsSegment

#include <QList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <tuple>

namespace orvo {

// The call-sheet store as the shell drives it.
class CallSheetState final : public WorkspaceStore
{
    Q_OBJECT

public:
    using WorkspaceStore::WorkspaceStore;

    QList<CallSheetRead> sheets;
    CallSheetsSegment segment = CallSheetsSegment::current;
    std::optional<QUuid> selectedCallSheetId;
    std::optional<QString> sheetMode;
    std::function<void(TovelRequestDisposition)> onSessionTrouble;
    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }

    QCoro::Task<void> reload();
    void clearTransientState();
    void setTenant(QUuid tenantId);
    void selectedCallSheetIdDidSet(std::optional<QUuid> previous);

private:
    std::optional<QUuid> m_tenant;
};

} // namespace orvo
