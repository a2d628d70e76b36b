#pragma once

#include "platform/backend/BackendError.h"

#include <QStringView>

namespace orvo {

struct BackendResponse;

// The error of a non-2xx auth answer, in either body shape:
//  - with our request header X-Supabase-Api-Version: 2024-01-01 the server
//    echoes the header and answers {"code":"<error_code>","message":…};
//  - without it, {"code":<status>,"error_code":…,"msg":…}.
// The code is read from "code" only when the header was echoed, else from
// "error_code", else from the x-sb-error-code header. The text is the first
// of msg, message, error_description, error. A body that is not a JSON
// object still gives an AuthApiError (with the header's code, if any).
AuthApiError authApiErrorFrom(const BackendResponse &response);

// The codes after which the session can never work again, so the client
// drops it: the session is gone or expired, or the refresh token is unknown
// or already used.
bool isSessionEndingCode(QStringView errorCode);

} // namespace orvo
