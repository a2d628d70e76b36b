#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// Where a conversation leads: the record it belongs to and the message to show.
struct ContextDestination
{
    QString subjectType;
    QUuid subjectId;
    std::optional<QUuid> threadId;
    std::optional<QUuid> actor;
    std::optional<QUuid> tenant;
    QString title;
    std::optional<QString> issue;
    std::optional<QUuid> messageId;

    bool operator==(const ContextDestination &) const = default;
};

} // namespace orvo

Q_DECLARE_METATYPE(orvo::ContextDestination)
