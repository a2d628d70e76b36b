#pragma once

#include "platform/backend/BackendError.h"

namespace orvo {

// The tenant service's own refusals, each with the text shown to the operator.
class TovelAccessError : public BackendError
{
public:
    enum class Kind {
        noWorkspaceMembership,         // the access resolution answered no row
        moduleAvailabilityUnavailable, // the module read answered other than one row
    };

    explicit TovelAccessError(Kind kind);
    Kind kind() const noexcept { return m_kind; }

    static QString descriptionFor(Kind kind);

private:
    Kind m_kind;
};

} // namespace orvo
