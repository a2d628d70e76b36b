#include "backend/TovelAccessError.h"

namespace orvo {

TovelAccessError::TovelAccessError(Kind kind)
    : BackendError(descriptionFor(kind))
    , m_kind(kind)
{
}

QString TovelAccessError::descriptionFor(Kind kind)
{
    switch (kind) {
    case Kind::noWorkspaceMembership:
        // Typographic apostrophe, as the no-access screen shows it.
        return QStringLiteral("You\u2019re signed in. Use the invitation from your email to join your workspace.");
    case Kind::moduleAvailabilityUnavailable:
        return QStringLiteral("Your workspace modules could not be loaded.");
    }
    return {};
}

} // namespace orvo
