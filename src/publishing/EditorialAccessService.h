#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QCoro/QCoroTask>

namespace orvo {

// The operator's editorial desk access.
struct EditorialAccess
{
    bool canRead = false;
    bool operator==(const EditorialAccess &) const = default;
};

// Reads the operator's editorial desk access. Stateless; cheap to copy.
class EditorialAccessService
{
public:
    static constexpr char kAccessProcedure[] = "orvo_tovel_get_editorial_desk_access";

    explicit EditorialAccessService(BackendHttp supabase);

    // Throws the backend's errors, and JsonError for an answer without "can_read".
    QCoro::Task<EditorialAccess> fetch(CancelToken token) const;

private:
    BackendHttp m_supabase;
};

} // namespace orvo
