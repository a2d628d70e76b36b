#include "backend/TovelSessionPausedError.h"

namespace orvo {

QString TovelSessionPausedError::errorDomain()
{
    return QStringLiteral("ZazaZidor.Session");
}

QString TovelSessionPausedError::errorDescription()
{
    return QStringLiteral("Sign in again to continue.");
}

GuardRefusal TovelSessionPausedError::refusal()
{
    return GuardRefusal{errorDomain(), kCode, errorDescription()};
}

TovelSessionPausedError::TovelSessionPausedError()
    : GuardRefusalError(errorDomain(), kCode, errorDescription())
{
}

} // namespace orvo
