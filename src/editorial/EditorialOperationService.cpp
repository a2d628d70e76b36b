#include "editorial/EditorialOperationService.h"

#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace {

bool editorialStatusIsUnclear(int status)
{
    return status >= 500 || status == 408;
}

QString editorialWireId(const QUuid &id)
{
    return lowerUuidText(id);
}

EditorialFailure editorialUnconfirmed()
{
    return EditorialFailure(QString::fromLatin1(EditorialOperationService::kUnconfirmedCode),
                            QStringLiteral("The save could not be confirmed. Your input is preserved. "
                                           "Check the change or retry safely."));
}

} // namespace

EditorialOutcome editorialOutcomeOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return EditorialOutcome::NotSent;
    } catch (const GuardRefusalError &) {
        return EditorialOutcome::NotSent;
    } catch (const PostgrestError &e) {
        return editorialStatusIsUnclear(e.status()) ? EditorialOutcome::Unclear : EditorialOutcome::Refused;
    } catch (const HttpError &e) {
        return editorialStatusIsUnclear(e.status()) ? EditorialOutcome::Unclear : EditorialOutcome::Refused;
    } catch (...) {
        // Transport failures, unreadable answers and anything unknown: the
        // server may have applied the operation.
        return EditorialOutcome::Unclear;
    }
}

EditorialOperationService::EditorialOperationService(EditorialClient &client, EditorialJournal &journal)
    : m_client(client)
    , m_journal(journal)
{
}

QCoro::Task<EditorialReceipt> EditorialOperationService::send(EditorialMutation mutation, QString journalKey,
                                                              CancelToken token)
{
    // Journal first: input that cannot be protected is not sent.
    QCoro::Task<void> journaled = m_journal.write(mutation, journalKey);
    co_await std::move(journaled);

    std::exception_ptr failure;
    try {
        EditorialJSON::Object params;
        params.insert(QStringLiteral("p_operation_id"), EditorialJSON::string(editorialWireId(mutation.id)));
        params.insert(QStringLiteral("p_action"), EditorialJSON::string(mutation.action));
        params.insert(QStringLiteral("p_payload"), EditorialJSON::object(mutation.payload));
        QCoro::Task<QByteArray> call = m_client.rpcData(QString::fromLatin1(kMutateProcedure), params, token);
        const QByteArray body = co_await std::move(call);
        const EditorialReceipt receipt = EditorialReceipt::decode(body);
        QCoro::Task<void> cleared = m_journal.discard(journalKey);
        co_await std::move(cleared);
        co_return receipt;
    } catch (...) {
        failure = std::current_exception();
    }

    if (editorialOutcomeOf(failure) != EditorialOutcome::Unclear)
        std::rethrow_exception(failure);

    // Maybe applied: ask once, with the same id.
    std::optional<EditorialReceipt> applied;
    try {
        QCoro::Task<EditorialOperationStatus> lookup = status(mutation.id, token);
        const EditorialOperationStatus known = co_await std::move(lookup);
        if (known.found && known.receipt && known.receipt->operationId == mutation.id)
            applied = known.receipt;
    } catch (const CancelledError &) {
        throw;
    } catch (...) {
        // The outcome stays unknown; the input stays in the journal.
    }
    if (!applied)
        throw editorialUnconfirmed();
    QCoro::Task<void> cleared = m_journal.discard(journalKey);
    co_await std::move(cleared);
    co_return *applied;
}

QCoro::Task<EditorialOperationStatus> EditorialOperationService::status(QUuid operationId, CancelToken token)
{
    EditorialJSON::Object params;
    params.insert(QStringLiteral("p_operation_id"), EditorialJSON::string(editorialWireId(operationId)));
    QCoro::Task<QByteArray> call = m_client.rpcData(QString::fromLatin1(kOperationProcedure), params, token);
    const QByteArray body = co_await std::move(call);
    co_return EditorialOperationStatus::decode(body);
}

} // namespace orvo
