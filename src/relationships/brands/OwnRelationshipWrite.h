#pragma once

#include "editorial/EditorialJSON.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QObject;

namespace orvo {

class TovelRelationshipState;
struct TovelRelationshipReceipt;

// The write a form started, followed through the store: the operation id
// perform() gave it, and the new id "[ APPLY MY INPUT ]" gives the same
// preserved input. A form finishes only on a completion of its own operation,
// never on another view's write of the same action.
class OwnRelationshipWrite
{
public:
    explicit OwnRelationshipWrite(QString action) : m_action(std::move(action)) {}

    const QString &action() const noexcept { return m_action; }
    void setAction(QString action) { m_action = std::move(action); }
    bool attempted() const noexcept { return m_attempted; }

    // Right before perform() is called, and right after: the id it sent
    // under, if it sent (a perform refused at once leaves the last id).
    void starting(const TovelRelationshipState &state);
    void started(const TovelRelationshipState &state);
    // perform() answered: an operation not named by now was never sent.
    void answered() { m_naming = false; }
    // The whole send: perform() of the payload as this write, `notify` once
    // it is handed over and once perform() answered. The write belongs to
    // `owner`; nothing is touched once the owner is gone.
    QCoro::Task<void> perform(TovelRelationshipState &state, EditorialJSON::Object payload, QObject *owner,
                              std::function<void()> notify);
    // The write is a preserved operation sent again under its own id.
    void adopt(const QUuid &operation) { m_operation = operation; }
    // On every change of the store: follows a preserved input sent again
    // under a new id. Answers the receipt when the store completed this
    // form's own operation (once per completion).
    std::optional<TovelRelationshipReceipt> completed(const TovelRelationshipState &state);

private:
    QString m_action;
    bool m_attempted = false;
    std::optional<QUuid> m_operation;
    std::optional<QUuid> m_seenCompletion;
    std::optional<QUuid> m_lastPending;
    std::optional<QUuid> m_before;
    bool m_naming = false;
};

} // namespace orvo
