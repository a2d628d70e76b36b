/*
 * Turns the result of a call-sheet write into the sentence the user reads and into the state's
 * flags. A write's exception is kept in a shared box, and writeApplied hands it, with the outcome,
 * to failureText, which picks the most specific text. The crew read stands apart and replaces any
 * failure with the caller's sentence.
 */
#include "publishing/callsheets/CallSheetWriting.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "publishing/callsheets/CallSheetState.h"
#include "platform/backend/BackendError.h"
#include "publishing/letters/PublishingLetterWrites.h"

#include <QPointer>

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
    // Tested before the failure, so a write whose result is unknown is not described as refused.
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

QString crewNotSavedText(CallSheetState &store, const std::exception_ptr &failure)
{
    const QString base = QString::fromLatin1(CallSheetState::kCrewNotSavedText);
    const WriteOutcome outcome = WriteOutcome::ofFailure(failure);
    // Only a refusal adds its reason; for other kinds the base sentence stands alone.
    if (outcome.kind() != WriteOutcome::Kind::refused)
        return base;
    const std::optional<QString> reason = failureText(store, outcome, failure);
    return reason && !reason->trimmed().isEmpty() ? base + u' ' + *reason : base;
}

QCoro::Task<QList<CallSheetRecipientRead>> storedCrew(PublishingService calls, QUuid sheetId, QString unreadText)
{
    // Stays unset when the read fails, which keeps a failed read apart from a crew that is really
    // empty.
    std::optional<QList<CallSheetRecipientRead>> rows;
    try {
        QCoro::Task<QList<CallSheetRecipientRead>> reading = calls.loadCallSheetRecipients(sheetId);
        QList<CallSheetRecipientRead> read = co_await std::move(reading);
        rows.emplace(std::move(read));
    } catch (...) {
    }
    if (!rows)
        throw BackendError(unreadText);
    co_return std::move(*rows);
}

} // namespace orvo::callsheet_writes

namespace orvo {

// `failure` must be the box the write fills, and not null, as it is dereferenced on failure. On
// success `busy` stays set and changed() is not emitted: the caller finishes both.
QCoro::Task<bool> CallSheetState::writeApplied(WriteSlot &slot, Write<void> write,
                                               std::shared_ptr<std::exception_ptr> failure,
                                               std::optional<QString> CallSheetState::*message,
                                               bool CallSheetState::*busy, std::function<bool()> here,
                                               std::function<void(const QString &)> elsewhere)
{
    // The state can be destroyed while the write is awaited; after that no member may be touched.
    QPointer<CallSheetState> self(this);
    QCoro::Task<WriteResult<void>> running = runWrite(slot, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return false;
    if (result.outcome.isApplied())
        co_return true;
    // What was typed and the open sheet stay for another try.
    std::optional<QString> text = callsheet_writes::failureText(*this, result.outcome, *failure);
    // Without `here` the message is always stored, and an empty text clears the old one. When
    // `here` says no, the text goes to `elsewhere`, if both exist.
    if (!here || here())
        this->*message = std::move(text);
    else if (elsewhere && text)
        elsewhere(*text);
    // Cleared before the signal, so listeners already read the write as finished.
    this->*busy = false;
    emit changed();
    co_return false;
}

} // namespace orvo
