#pragma once

// What the letter writes share: the call wrappers that keep the failure for
// the letter texts and hand the write rules a failure they can judge.

#include "publishing/records/LetterRecords.h"
#include "publishing/services/PublishingService.h"

#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace orvo::publishing_writes {

// Where a write's call leaves its failure, for the sentence it shows.
using FailureBox = std::shared_ptr<std::exception_ptr>;

// Awaits `running`, keeping its failure in `box`. The documents service's
// own refusals (a bearer it could not resolve, a refused send) are typed
// errors of the service: they reach the write rules as a refusal with their
// sentence, never as an unclear end.
QCoro::Task<void> keepingFailure(QCoro::Task<void> running, FailureBox box);

template <typename T>
QCoro::Task<T> keepingFailure(QCoro::Task<T> running, FailureBox box);

// Whether the letter (none when it is gone) now passes `test` on the
// backend: the check of a letter write whose answer was lost. With
// `seenGone`, a letter gone that fails `test` cannot tell the first time
// (WriteCheckCannotTell: the change may have been made before a colleague
// deleted it); found gone again, before a press sends it anew, it is not
// made: nothing more can be learnt, and sent again it cannot apply (the
// service says why). Without, a letter gone is not made (a build, done
// again with no harm).
using LetterNowTest = std::function<bool(const std::optional<VerifyCredential> &)>;
using LettersSeenGone = std::shared_ptr<QSet<QUuid>>;
QCoro::Task<bool> letterIsNow(PublishingService calls, QUuid tenant, QUuid id, LetterNowTest test,
                              LettersSeenGone seenGone = nullptr);

// Rethrows the failure as the write rules should see it.
[[noreturn]] void rethrowForWriteRules(const std::exception_ptr &failure);

template <typename T>
QCoro::Task<T> keepingFailure(QCoro::Task<T> running, FailureBox box)
{
    std::exception_ptr failure;
    try {
        T answer = co_await std::move(running);
        co_return answer;
    } catch (...) {
        failure = std::current_exception();
    }
    *box = failure;
    rethrowForWriteRules(failure);
}

} // namespace orvo::publishing_writes
