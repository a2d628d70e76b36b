#pragma once

#include <QString>

#include <exception>

namespace orvo {

// The operator-facing description of a thrown error: a backend error's own
// text, a JSON error's message, another exception's what().
QString errorDescription(std::exception_ptr error);

} // namespace orvo
