#include "backend/ConfigurationError.h"

namespace orvo {

ConfigurationError::ConfigurationError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

} // namespace orvo
