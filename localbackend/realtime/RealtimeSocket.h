#pragma once

// What the realtime service's parts share (only they include it): a socket
// as the service keeps it and the wire's fixed texts.

#include "localbackend/realtime/RealtimeService.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWebSocket>

#include <algorithm>

namespace orvo::localbackend {

namespace realtime_wire {

inline const QString kVersion1 = QStringLiteral("1.0.0");
inline const QString kVersion2 = QStringLiteral("2.0.0");
inline const QString kTopicPrefix = QStringLiteral("realtime:");

} // namespace realtime_wire

struct RealtimeService::Socket
{
    int id = 0;
    QPointer<QWebSocket> webSocket;
    QString vsn;
    bool open = true;
    bool cutOff = false; // it stopped reading; being closed
    QList<Joined> channels;

    Joined *channel(const QString &topic)
    {
        const auto it = std::find_if(channels.begin(), channels.end(), [&topic](const Joined &j) { return j.topic == topic; });
        return it == channels.end() ? nullptr : &*it;
    }
};

} // namespace orvo::localbackend
