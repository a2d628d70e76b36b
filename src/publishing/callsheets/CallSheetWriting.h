#pragma once

// What the call-sheet writes share: the call wrapper that keeps a failure for
// the call-sheet sentences, and the sentence a write that did not land shows.

#include "workspace/WriteOutcome.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace orvo {

class CallSheetState;

namespace callsheet_writes {

using FailureBox = std::shared_ptr<std::exception_ptr>;

// Awaits `running`, keeping its failure in `box` before the write rules judge it.
QCoro::Task<void> keeping(QCoro::Task<void> running, FailureBox box);

// The text of a write that was not applied: the guard's own sentence, the
// call-sheet sentence of a refusal, or the outcome's own (unclear, checking).
// None for session trouble, which the store hands on instead.
std::optional<QString> failureText(CallSheetState &store, const WriteOutcome &outcome,
                                   const std::exception_ptr &failure);

} // namespace callsheet_writes
} // namespace orvo
