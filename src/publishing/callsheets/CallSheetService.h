#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QUuid>

#include <QCoro/QCoroTask>

namespace orvo {

struct CallSheetRead;

// The call-sheet reads of a workspace. Stateless; cheap to copy.
class CallSheetService
{
public:
    // The verified read relation of call sheets.
    static constexpr char kVerifiedReadRelation[] = "orvo_verify_call_sheet_read";

    explicit CallSheetService(BackendHttp supabase);

    // Reads one call sheet of the route's tenant. Throws the backend's errors.
    QCoro::Task<CallSheetRead> fetch(QUuid id, TovelCalendarRoute route, CancelToken token = {}) const;

private:
    BackendHttp m_supabase;
};

} // namespace orvo
