#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"
#include "publishing/records/EditorialDeskRecords.h"

#include <QCoro/QCoroTask>

namespace orvo {

// Reads the operator's editorial desk access. Stateless; cheap to copy.
class EditorialAccessService
{
public:
    static constexpr char kAccessProcedure[] = "orvo_tovel_get_editorial_desk_access";

    explicit EditorialAccessService(BackendHttp supabase);

    // Throws the backend's errors, and JsonError for an answer that is no
    // EditorialAccess (one object, or a list whose first row is one).
    QCoro::Task<EditorialAccess> fetch(CancelToken token) const;

private:
    BackendHttp m_supabase;
};

} // namespace orvo
