#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace orvo {

// What a failed backend call was, reduced to the few facts the failure
// classification needs. At most one of the four flags is set; when one is,
// there is no status and no message.
struct TovelRequestFacts
{
    bool cancelled = false;
    bool urlError = false;       // no HTTP answer: no connection, time-out, host not found, TLS, ...
    bool sessionMissing = false; // the auth client holds no session
    bool paused = false;         // the request guard refused the call for the session
    std::optional<int> httpStatus;
    QString message;             // server or error text; empty when there is none
    bool hasSession = false;     // the caller held a signed-in session when the call failed

    // From any thrown error (std::current_exception() in a catch block). A
    // null pointer or a thrown value that is no std::exception gives no facts
    // beyond hasSession.
    static TovelRequestFacts fromError(std::exception_ptr error, bool hasSession);

    bool operator==(const TovelRequestFacts &) const = default;
};

} // namespace orvo
