#pragma once

#include "platform/backend/BackendError.h"
#include "platform/net/RequestGuard.h"

#include <QString>

namespace orvo {

// A data call refused because the backend session is not active. It is a
// guard refusal, so it classifies the same whether it is thrown here or comes
// back from the network layer as a GuardRefusalError of its domain.
class TovelSessionPausedError : public GuardRefusalError
{
public:
    static constexpr int kCode = 1;
    static QString errorDomain();      // "ZazaZidor.Session"
    static QString errorDescription(); // "Sign in again to continue."

    // The same refusal as the guard reports it.
    static GuardRefusal refusal();

    TovelSessionPausedError();
};

} // namespace orvo
