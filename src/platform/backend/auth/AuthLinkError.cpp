/*
 * Hands the description to BackendError and keeps the reason and the link's two error strings
 * beside it.
 */
#include "platform/backend/auth/AuthLinkError.h"

#include <utility>

namespace orvo {

AuthLinkError::AuthLinkError(Reason reason, QString description, QString error, QString errorCode)
    : BackendError(std::move(description))
    , m_reason(reason)
    , m_error(std::move(error))
    , m_errorCode(std::move(errorCode))
{
}

} // namespace orvo
