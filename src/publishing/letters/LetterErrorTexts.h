#pragma once

#include <QString>

#include <exception>

namespace orvo {

// The sentences the letter flows show for a refusal of the backend, chosen
// by the failure's code alone (a SQLSTATE, the service's own code, or the
// word a plain RAISE names), never by the server's words; without a known
// code the failure's own description stands (for a backend's refusal, the
// console's own sentence for its code).
namespace letter_error_texts {

// What a failure says: its code (empty when none) and its description.
struct FailureFacts
{
    QString code;
    QString description;
};
FailureFacts factsOf(const std::exception_ptr &failure);

// Issuing and amending.
QString issueMessage(const FailureFacts &facts);
// Archiving, restoring and deleting.
QString filingMessage(const FailureFacts &facts);
// Delivering into the member app.
QString activationMessage(const FailureFacts &facts);

inline QString issueMessage(const std::exception_ptr &failure) { return issueMessage(factsOf(failure)); }
inline QString filingMessage(const std::exception_ptr &failure) { return filingMessage(factsOf(failure)); }
inline QString activationMessage(const std::exception_ptr &failure) { return activationMessage(factsOf(failure)); }

// The failure's own description, as the operator reads it.
QString descriptionOf(const std::exception_ptr &failure);

} // namespace letter_error_texts
} // namespace orvo
