/*
 * Answers two editorial procedures from one in-memory ledger: a mutate call that applies an
 * operation at most once, and a lookup that reports the receipt kept for an operation id. Both
 * handlers share the ledger through a shared_ptr, and the installer's caller holds the same one to
 * steer the next mutate answer. A mutate request is checked for sign-in and parameters, then takes
 * the pending plan, and only then can reach apply, which records the operation and its receipt.
 * The demo's own install path registers the editorial desk, not this ledger.
 */
#include "localbackend/demo/DemoEditorial.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SleepFor.h"
#include "platform/json/UuidText.h"

#include <QJsonValue>

namespace orvo::localbackend::demo {

namespace {

const QString kDemoMutateEditorial = QStringLiteral("orvo_tovel_mutate_editorial");
const QString kDemoEditorialOperation = QStringLiteral("orvo_tovel_get_editorial_operation");

QString demoEditorialLowerId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

std::optional<QUuid> demoEditorialOperationId(const RpcCall &call)
{
    // An absent parameter or one of another JSON type ends here, so it gets the same 22P02 answer
    // as text that does not parse.
    const QJsonValue value = call.params.value(QStringLiteral("p_operation_id"));
    if (!value.isString())
        return std::nullopt;
    return parseUuidText(value.toString());
}

RpcResult demoEditorialBadId()
{
    return RpcResult::failure(RestFailure::withCode(QStringLiteral("22P02"), QStringLiteral("invalid operation id")));
}

// The ledger and the call are taken by value because the coroutine frame has to own them across
// the delay below; references could dangle once the caller returns.
QCoro::Task<RpcResult> demoEditorialMutate(std::shared_ptr<EditorialOperationLedger> ledger, RpcCall call)
{
    if (!signedIn(call))
        co_return notSignedIn(kDemoMutateEditorial);
    const std::optional<QUuid> id = demoEditorialOperationId(call);
    if (!id)
        co_return demoEditorialBadId();
    const QJsonValue action = call.params.value(QStringLiteral("p_action"));
    const QJsonValue payload = call.params.value(QStringLiteral("p_payload"));
    if (!action.isString() || !payload.isObject()) {
        co_return RpcResult::failure(
            RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("invalid operation")));
    }

    // Taken after the checks, so a malformed or signed-out request leaves the pending plan for the
    // next valid call.
    const EditorialOperationLedger::Plan plan = ledger->takePlan();
    switch (plan.kind) {
    case EditorialOperationLedger::Plan::Kind::Refuse:
        co_return RpcResult::failure(RestFailure::withCode(plan.code, plan.message));
    case EditorialOperationLedger::Plan::Kind::LoseAnswer: {
        // Applied before the failure is built: a retry with the same id then gets this first
        // receipt, and the lookup already reports it as found.
        ledger->apply(*id, action.toString(), payload.toObject());
        RestFailure lost = RestFailure::withCode(QStringLiteral("PGRST003"), QStringLiteral("gateway time-out"));
        lost.status = 504;
        co_return RpcResult::failure(lost);
    }
    case EditorialOperationLedger::Plan::Kind::Delay: {
        // The plan is already used up here, so a second call arriving during the wait does not
        // wait as well; this operation has no receipt until the wait ends.
        QCoro::Task<void> wait = sleepFor(plan.wait, CancelToken());
        co_await std::move(wait);
        break;
    }
    case EditorialOperationLedger::Plan::Kind::Answer:
        break;
    }
    co_return RpcResult::value(ledger->apply(*id, action.toString(), payload.toObject()));
}

} // namespace

void EditorialOperationLedger::refuseNext(QString code, QString message)
{
    m_next = Plan{Plan::Kind::Refuse, std::move(code), std::move(message), {}};
}

void EditorialOperationLedger::loseNextAnswer()
{
    m_next = Plan{Plan::Kind::LoseAnswer, {}, {}, {}};
}

void EditorialOperationLedger::delayNext(std::chrono::milliseconds wait)
{
    m_next = Plan{Plan::Kind::Delay, {}, {}, wait};
}

EditorialOperationLedger::Plan EditorialOperationLedger::takePlan()
{
    // At most one plan is pending, since each setter overwrites m_next; without one the default
    // Plan means a plain answer.
    const Plan plan = m_next.value_or(Plan{});
    m_next.reset();
    return plan;
}

int EditorialOperationLedger::applications(const QUuid &operationId) const
{
    int count = 0;
    for (const Applied &applied : m_applied)
        count += applied.operationId == operationId ? 1 : 0;
    return count;
}

std::optional<QJsonObject> EditorialOperationLedger::receiptOf(const QUuid &operationId) const
{
    const auto it = m_byId.constFind(operationId);
    if (it == m_byId.cend())
        return std::nullopt;
    return m_applied.at(*it).receipt;
}

QJsonObject EditorialOperationLedger::apply(const QUuid &operationId, const QString &action,
                                            const QJsonObject &payload)
{
    // Only the id is compared: a repeat with another action or payload still gets the first
    // receipt, and the revision stays put.
    if (const std::optional<QJsonObject> known = receiptOf(operationId))
        return *known;
    // The entity the payload names, else a new one.
    const std::optional<QUuid> named = parseUuidText(payload.value(QStringLiteral("entity_id")).toString());
    const QUuid entity = named.value_or(QUuid::createUuid());
    // The revision counts applied operations over the whole ledger, not per entity: the first
    // receipt says 1, the next 2 even for another entity.
    QJsonObject receipt{
        {QStringLiteral("operation_id"), demoEditorialLowerId(operationId)},
        {QStringLiteral("entity_id"), demoEditorialLowerId(entity)},
        {QStringLiteral("revision"), ++m_revision},
    };
    // The size before the append is the index the new row gets, 0 for the first one; indexes stay
    // valid because rows are only appended.
    m_byId.insert(operationId, m_applied.size());
    m_applied.append(Applied{operationId, action, payload, receipt});
    return receipt;
}

std::shared_ptr<EditorialOperationLedger> installEditorialOperations(LocalBackend &backend)
{
    auto ledger = std::make_shared<EditorialOperationLedger>();
    auto *rest = backend.service<RestService>();
    if (!rest)
        return ledger;
    rest->setRpcAsync(
        kDemoMutateEditorial,
        [ledger](RpcCall call) { return demoEditorialMutate(ledger, std::move(call)); },
        RestService::Parameters{{QStringLiteral("p_operation_id"), QStringLiteral("p_action"),
                                 QStringLiteral("p_payload")},
                                {}});
    rest->setRpc(
        kDemoEditorialOperation,
        [ledger](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(kDemoEditorialOperation);
            const std::optional<QUuid> id = demoEditorialOperationId(call);
            if (!id)
                return demoEditorialBadId();
            const std::optional<QJsonObject> receipt = ledger->receiptOf(*id);
            return RpcResult::value(QJsonObject{
                {QStringLiteral("found"), receipt.has_value()},
                {QStringLiteral("receipt"), receipt ? QJsonValue(*receipt) : QJsonValue(QJsonValue::Null)},
            });
        },
        RestService::Parameters{{QStringLiteral("p_operation_id")}, {}});
    return ledger;
}

void installEditorial(LocalBackend &backend)
{
    // The demo's desk answers its operations itself, so its reads show them.
    installEditorialDesk(backend);
}

} // namespace orvo::localbackend::demo
