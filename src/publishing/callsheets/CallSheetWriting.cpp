#include "publishing/callsheets/CallSheetWriting.h"

#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingLetterWrites.h"

namespace orvo::callsheet_writes {

QCoro::Task<void> keeping(QCoro::Task<void> running, FailureBox box)
{
    return publishing_writes::keepingFailure(std::move(running), std::move(box));
}

std::optional<QString> failureText(CallSheetState &store, const WriteOutcome &outcome,
                                   const std::exception_ptr &failure)
{
    if (outcome.isApplied())
        return std::nullopt;
    if (outcome.isUnsettled())
        return outcome.message();
    if (failure) {
        if (std::optional<QString> guard = guardRefusalText(failure))
            return guard;
        // A refusal with a sentence of its own; anything else (a 5xx the
        // check found not applied, session trouble) says the change was not saved.
        if (std::optional<QString> text = store.shownText(failure))
            return text;
    }
    return outcome.message();
}

} // namespace orvo::callsheet_writes
