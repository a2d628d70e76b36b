#include "backend/OperatorNameUpdateError.h"

namespace orvo {

QString OperatorNameUpdateError::errorDomain()
{
    return QStringLiteral("Orvo");
}

QString OperatorNameUpdateError::defaultDescription()
{
    return QStringLiteral("Failed to update operator name");
}

OperatorNameUpdateError::OperatorNameUpdateError(QString description)
    : BackendError(std::move(description))
{
}

} // namespace orvo
