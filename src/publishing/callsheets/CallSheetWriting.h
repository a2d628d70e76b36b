#pragma once

// What the call-sheet writes share: the call wrapper that keeps a failure for
// the call-sheet sentences, the sentence a write that did not land shows, and
// the read of the crew a write goes over.

#include "publishing/records/CallSheetRead.h"
#include "publishing/services/PublishingService.h"
#include "workspace/WriteOutcome.h"

#include <QList>
#include <QString>
#include <QUuid>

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

// The sentence of a sheet saved without its crew: with a refusal's own
// sentence after it when the crew was refused (the service said why).
QString crewNotSavedText(CallSheetState &store, const std::exception_ptr &failure);

// The sheet's crew as stored now, read just before a write goes over it. A
// crew that cannot be read fails with `unreadText` (a BackendError): the
// crew writes carry every field and name no revision, so writing without the
// read would put back what was never read.
QCoro::Task<QList<CallSheetRecipientRead>> storedCrew(PublishingService calls, QUuid sheetId, QString unreadText);

} // namespace callsheet_writes
} // namespace orvo
