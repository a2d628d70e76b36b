#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvo {

// One frame of the channels protocol in its 1.0.0 form, a JSON object
// {"topic","event","payload","ref","join_ref"}. A null ref or join_ref is
// absent on the wire (or JSON null).
struct PhoenixMessage
{
    QString topic;
    QString event;
    QJsonObject payload;
    QString ref;
    QString joinRef;

    // Null when the text is not such an object (topic and event must be
    // strings; refs may be strings, numbers or null).
    static std::optional<PhoenixMessage> decode(QByteArrayView text);
    QByteArray encode() const;
};

} // namespace orvo
