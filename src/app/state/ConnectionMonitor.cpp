/*
 * Converts connection statuses to and from their text, and keeps the process-wide monitor that
 * announces its status by signal.
 */
#include "app/state/ConnectionMonitor.h"

#include <array>

namespace orvo {

namespace {

// Indexed by the enum's value, so the order must match ConnectionStatus: live is 1 and gives
// "live".
constexpr std::array<const char *, 5> kRawValues{"connecting", "live", "reconnecting", "offline", "error"};

} // namespace

QString rawValue(ConnectionStatus status)
{
    return QString::fromLatin1(kRawValues[static_cast<std::size_t>(status)]);
}

std::optional<ConnectionStatus> connectionStatusFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kRawValues.size(); ++i) {
        if (text == QLatin1String(kRawValues[i]))
            return static_cast<ConnectionStatus>(i);
    }
    return std::nullopt;
}

ConnectionMonitor &ConnectionMonitor::shared()
{
    // Created on the first call and never deleted, so no destructor runs during process exit.
    static ConnectionMonitor *monitor = new ConnectionMonitor;
    return *monitor;
}

void ConnectionMonitor::stop()
{
    publish(ConnectionStatus::offline);
    m_wasConnected = false;
}

void ConnectionMonitor::publish(ConnectionStatus status)
{
    // Stored before the signal, so a slot that calls status() reads the new value.
    m_status = status;
    emit statusChanged();
}

} // namespace orvo
