#pragma once

#include "design/document/DocumentKit.h"
#include "publishing/records/LetterRecords.h"

#include <QString>

namespace orvo {

// One line saying whether and where a letter was sent: "Not sent", or "Sent
// to … [from …] on …".
QString letterDeliveryText(const VerifyCredential &letter);
// The badge of a letter's public state: "VALID", "EXPIRED" or "WITHDRAWN".
QString letterStateText(CredentialPublicState state);
DocumentTone letterStateTone(CredentialPublicState state);
// A short day text, or an em dash when the day gives none.
QString letterDayText(const std::optional<QString> &day);

} // namespace orvo
