#pragma once

#include "platform/async/CancelToken.h"
#include "editorial/EditorialMutation.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>

namespace orvo {

class EditorialClient;
class EditorialJournal;

// How a failed mutate call left the operation.
enum class EditorialOutcome {
    Refused,   // the server answered with a client error: not applied
    Unclear,   // no answer, a time-out, a server error or an unreadable receipt: maybe applied
    NotSent,   // refused locally (request guard) or cancelled before an answer
};

// Classified on the error's type and HTTP status only, never on its text.
EditorialOutcome editorialOutcomeOf(std::exception_ptr error);

// Sends editorial operations with the pending-input journal: the envelope is
// kept in the journal before the mutate procedure is called, and removed once
// the outcome is known to be applied. An unclear outcome asks the operation
// procedure once, with the same id, whether it was applied; a retry sends the
// same envelope again (same id), which the server applies at most once.
class EditorialOperationService
{
public:
    static constexpr char kMutateProcedure[] = "orvo_tovel_mutate_editorial";
    static constexpr char kOperationProcedure[] = "orvo_tovel_get_editorial_operation";
    // The code of the failure of an operation whose outcome stayed unknown.
    static constexpr char kUnconfirmedCode[] = "unconfirmed";

    // Both must outlive the service and its calls.
    EditorialOperationService(EditorialClient &client, EditorialJournal &journal);

    // Journals the envelope under `journalKey`, sends it and answers the
    // receipt, with the journal item removed. Throws:
    // - EditorialFailure "journal" when the input could not be protected
    //   (nothing is sent);
    // - the backend's error as raised for a refusal (the item is kept: the
    //   caller decides whether it recognises the refusal and clears it), and
    //   for a request refused locally or cancelled;
    // - EditorialFailure kUnconfirmedCode when the outcome stayed unknown
    //   after the status check (the item and the input are kept; retrying
    //   the same envelope is safe).
    QCoro::Task<EditorialReceipt> send(EditorialMutation mutation, QString journalKey,
                                       CancelToken token = CancelToken());

    // The server's knowledge of an operation id.
    QCoro::Task<EditorialOperationStatus> status(QUuid operationId, CancelToken token = CancelToken());

private:
    EditorialClient &m_client;
    EditorialJournal &m_journal;
};

} // namespace orvo
