#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

namespace orvo::localbackend {

class LocalBackend;

namespace demo {

// The editorial operations the stand-in has applied, answered generically:
// orvo_tovel_mutate_editorial(p_operation_id, p_action, p_payload) applies an
// operation once and answers its receipt; a repeated operation id answers the
// first receipt and applies nothing. orvo_tovel_get_editorial_operation
// (p_operation_id) answers {"found", "receipt"}. Tests tell it how to answer
// the next mutate call.
class EditorialOperationLedger
{
public:
    struct Applied {
        QUuid operationId;
        QString action;
        QJsonObject payload;
        QJsonObject receipt;
    };

    // The next mutate call is refused with this PostgREST code and message
    // (the status follows from the code); nothing is applied.
    void refuseNext(QString code, QString message);
    // The next mutate call is applied and its answer replaced by a gateway
    // time-out (504, PGRST003).
    void loseNextAnswer();
    // The next mutate call waits this long, then is applied and answered
    // (a client with a shorter time-out has given up by then).
    void delayNext(std::chrono::milliseconds wait);

    // Every operation applied, in order; each id at most once.
    const QList<Applied> &applied() const { return m_applied; }
    // How many times the operation was applied (0 or 1).
    int applications(const QUuid &operationId) const;
    std::optional<QJsonObject> receiptOf(const QUuid &operationId) const;

    // Applies the operation unless its id is known; answers its receipt.
    QJsonObject apply(const QUuid &operationId, const QString &action, const QJsonObject &payload);

    struct Plan {
        enum class Kind { Answer, Refuse, LoseAnswer, Delay } kind = Kind::Answer;
        QString code;
        QString message;
        std::chrono::milliseconds wait{0};
    };
    // The plan for the next mutate call (then back to answering).
    Plan takePlan();

private:
    QList<Applied> m_applied;
    QHash<QUuid, qsizetype> m_byId;
    std::optional<Plan> m_next;
    qint64 m_revision = 0;
};

// Registers both procedures on the backend's REST service; the ledger lives
// as long as the registrations. Tests keep the answer to steer and inspect it.
std::shared_ptr<EditorialOperationLedger> installEditorialOperations(LocalBackend &backend);

} // namespace demo
} // namespace orvo::localbackend
