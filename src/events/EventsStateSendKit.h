#pragma once

#include "events/records/EventText.h"
#include "events/service/PartialSendError.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/FailedWith.h"
#include "platform/diagnostics/Diagnostics.h"
#include "workspace/WriteOutcome.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

// What the store's mail sends share: counted nouns, the invitation states
// they pick by, and how a send that stopped part-way reaches the write helper.
namespace orvo::send_kit {

// "1 email", "0 emails", "2 emails".
inline QString counted(qint64 count, const char *noun)
{
    return countedText(count, QString::fromLatin1(noun));
}

inline bool isPending(const std::optional<QString> &rsvp)
{
    return !rsvp || *rsvp == QLatin1String("pending");
}

inline bool wentOut(const std::optional<QString> &delivery)
{
    return delivery && (*delivery == QLatin1String("sent") || *delivery == QLatin1String("delivered"));
}

inline bool isPartialSend(const std::exception_ptr &failure)
{
    return failedWith<PartialSendError>(failure).has_value();
}

// For the log: a partial send's counts and what stopped it.
inline QString logged(const std::exception_ptr &failure)
{
    if (const auto stopped = failedWith<PartialSendError>(failure))
        return stopped->description() + QStringLiteral(" (") + PartialSendError::describe(stopped->cause())
            + QLatin1Char(')');
    return PartialSendError::describe(failure);
}

// A send that stopped where the answer was lost goes on as the failure that
// stopped it, so the write is checked; any other failure goes on as it is.
[[noreturn]] inline void rethrowForWrite(const std::exception_ptr &failure)
{
    if (const auto stopped = failedWith<PartialSendError>(failure); stopped && !stopped->unclearIds().isEmpty())
        std::rethrow_exception(stopped->cause());
    std::rethrow_exception(failure);
}

// The check of a send no read can tell about (a notice): it cannot tell,
// so a lost answer stays unclear and the write helper never sends the same
// one again.
inline QCoro::Task<bool> noReadTells(CancelToken)
{
    throw std::runtime_error("no read tells whether the notice was sent");
    co_return false;
}

inline QCoro::Task<void> nothingToReload()
{
    co_return;
}

// How a send stopped where its answer was lost goes on: as the unclear
// failure that stopped it, for a write with a check, or as it is.
enum class LostAnswer { checked, asIs };

// Awaits a batched send. When it stops part-way the failure is logged under
// `tag` and `reload` runs (the counts on screen then show who is left)
// before the failure goes on.
template <typename T>
QCoro::Task<T> reloadingWhenStopped(QCoro::Task<T> send, const char16_t *tag, QString logPrefix,
                                    std::function<QCoro::Task<void>()> reload, LostAnswer lost)
{
    std::exception_ptr failure;
    try {
        auto awaited = co_await std::move(send);
        co_return awaited;
    } catch (...) {
        failure = std::current_exception();
    }
    diagnostic(tag, logPrefix + logged(failure));
    if (isPartialSend(failure)) {
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
    }
    if (lost == LostAnswer::checked)
        rethrowForWrite(failure);
    std::rethrow_exception(failure);
}

inline constexpr char kSendUnclearText[] =
    "The e-mails may have gone out, but the answer did not arrive. Sending again checks first and mails nobody twice.";
inline constexpr char kSendNotAllText[] =
    "Not every e-mail went out. Sending again mails only those not yet mailed.";

// A send's outcome as the operator reads it: a lost answer says it is
// checked before a resend, a check that found some unmailed says so.
inline QString sendOutcomeText(const WriteOutcome &outcome, bool checkedSomeLeft)
{
    if (outcome.isUnsettled())
        return QString::fromUtf8(kSendUnclearText);
    if (checkedSomeLeft)
        return QString::fromUtf8(kSendNotAllText);
    return outcome.message();
}

// A send the operator confirmed that did not go through once they had left
// its event: what they would have read there, under the event's title (none
// when it went, or while its check still runs).
inline std::optional<QString> leftEventSendText(const QString &title, const WriteOutcome &outcome, const QString &said)
{
    if (outcome.isApplied() || outcome.kind() == WriteOutcome::Kind::checking)
        return std::nullopt;
    return title.trimmed().isEmpty() ? said : title.trimmed() + QStringLiteral(": ") + said;
}

} // namespace orvo::send_kit
