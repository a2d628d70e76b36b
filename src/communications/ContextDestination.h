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

// Where to open inside a discussion: a thread, and a message in it when given.
struct ContextPointer
{
    QUuid thread;
    std::optional<QUuid> message;

    bool operator==(const ContextPointer &) const = default;
};

} // namespace orvo

Q_DECLARE_METATYPE(orvo::ContextDestination)
Q_DECLARE_METATYPE(orvo::ContextPointer)
