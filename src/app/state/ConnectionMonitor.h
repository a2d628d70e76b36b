#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace orvo {

// Whether the realtime connection is alive; raw values are the lower-case names.
enum class ConnectionStatus { connecting, live, reconnecting, offline, error };

QString rawValue(ConnectionStatus status);
std::optional<ConnectionStatus> connectionStatusFromRawValue(const QString &text);

// Follows the realtime connection of the open workspace. GUI thread; one per process.
class ConnectionMonitor final : public QObject
{
    Q_OBJECT

public:
    static ConnectionMonitor &shared();

    ConnectionStatus status() const noexcept { return m_status; }

    // Ends its work and reports offline.
    void stop();

signals:
    void statusChanged();

private:
    ConnectionMonitor() = default;
    void publish(ConnectionStatus status);

    ConnectionStatus m_status = ConnectionStatus::connecting;
    bool m_wasConnected = false;
};

} // namespace orvo
