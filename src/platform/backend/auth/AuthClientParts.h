#pragma once

// What the auth client's two source files share; not part of its interface.

#include "platform/backend/BackendHttp.h"
#include "platform/backend/auth/AuthSession.h"

#include <QDateTime>
#include <QStringView>

namespace orvo {

inline constexpr QStringView kAuthArea = u"Auth";

// A session answer read with its tokens registered as secrets first.
AuthSession authSessionFromAnswer(const BackendResponse &response, const QDateTime &receivedAt);

} // namespace orvo
