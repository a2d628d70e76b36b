#include "publishing/letters/PublishingLetterWrites.h"

#include "platform/backend/BackendError.h"
#include "editorial/EditorialFailure.h"
#include "publishing/services/PublishingErrors.h"
#include "workspace/WriteOutcome.h"

namespace orvo::publishing_writes {

QCoro::Task<void> keepingFailure(QCoro::Task<void> running, FailureBox box)
{
    std::exception_ptr failure;
    try {
        co_await std::move(running);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    *box = failure;
    rethrowForWriteRules(failure);
}

QCoro::Task<bool> letterIsNow(PublishingService calls, QUuid tenant, QUuid id, LetterNowTest test,
                              LettersSeenGone seenGone)
{
    QCoro::Task<QList<VerifyCredential>> reading = calls.loadCredentials(tenant);
    const QList<VerifyCredential> letters = co_await std::move(reading);
    std::optional<VerifyCredential> found;
    for (const VerifyCredential &letter : letters) {
        if (letter.id == id)
            found = letter;
    }
    // A letter gone since proves only a deletion: a change to it may have
    // been made before a colleague deleted it.
    const bool passes = test(found);
    if (!found && !passes && seenGone && !seenGone->contains(id)) {
        seenGone->insert(id);
        throw WriteCheckCannotTell();
    }
    co_return passes;
}

void rethrowForWriteRules(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PublishingError &error) {
        // A renderer's 5xx or 408 may have been done: it stays unclear.
        if (error.code() >= 500 || error.code() == 408)
            throw;
        throw BackendError(error.description());
    } catch (const LetterSendRefusal &error) {
        if (error.status() >= 500 || error.status() == 408)
            throw;
        throw BackendError(error.message());
    } catch (const EditorialFailure &error) {
        // A Story document's own save of the letter: refused with its
        // sentence unless it says its end is unclear.
        if (error.code() == QLatin1String(kEditorialSaveUnclearCode))
            throw;
        throw BackendError(error.message());
    }
}

} // namespace orvo::publishing_writes
