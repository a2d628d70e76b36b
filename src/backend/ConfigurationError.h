#pragma once

#include <QString>

#include <stdexcept>

namespace orvo {

// The backend configuration is missing or unusable: a deployment fault. The
// program prints message() and stops before any window or backend call.
class ConfigurationError : public std::runtime_error
{
public:
    explicit ConfigurationError(const QString &message);
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace orvo
