#pragma once

// What a failed call-sheet call tells the operator. Decided on the failure's
// flags, status and code (a procedure's refusal word), never on its text.

#include "backend/TovelRequestDisposition.h"

#include <QHash>
#include <QString>

namespace orvo {

struct TovelRequestFacts;

// The call-sheet procedures' refusal codes and the sentence each one shows.
const QHash<QString, QString> &callSheetErrorMessages();

// The console-wide classification with the call-sheet sentences; a refusal
// for want of sign-in ("not_authenticated") counts as an access refusal.
TovelRequestDisposition callSheetFailureDisposition(const TovelRequestFacts &facts);

} // namespace orvo
