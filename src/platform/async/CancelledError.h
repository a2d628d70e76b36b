#pragma once

#include <exception>

namespace orvo {

// Thrown wherever a cancelled operation stops. Callers treat it as "ignore":
// it is never shown to the operator.
class CancelledError : public std::exception
{
public:
    const char *what() const noexcept override { return "operation cancelled"; }
};

} // namespace orvo
