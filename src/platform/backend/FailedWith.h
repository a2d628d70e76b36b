#pragma once

#include <exception>
#include <optional>

namespace orvo {

// The failure as an E, when it is one (or of a type derived from it); none when
// it is null or of another type. A copy, so it outlives the exception_ptr (a
// rethrown exception may itself be a copy). Kept apart from BackendError.h,
// which nearly every file includes.
template <class E>
std::optional<E> failedWith(const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const E &matched) {
        return matched;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace orvo
