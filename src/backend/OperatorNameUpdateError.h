#pragma once

#include "platform/backend/BackendError.h"

namespace orvo {

// The server refused to change the operator's name; the description is its
// message, or a fixed text when it gave none.
class OperatorNameUpdateError : public BackendError
{
public:
    static constexpr int kCode = -1;
    static QString errorDomain(); // "Orvo"
    static QString defaultDescription(); // "Failed to update operator name"

    explicit OperatorNameUpdateError(QString description);
    QString domain() const { return errorDomain(); }
    int code() const noexcept { return kCode; }
};

} // namespace orvo
