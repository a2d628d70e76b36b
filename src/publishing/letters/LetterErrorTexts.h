#pragma once

#include <QString>

#include <exception>

namespace orvo {

// The sentences the letter flows show for a refusal of the backend. Each
// reads the failure's code and message fields (never its details), lower
// case, for the known codes in a fixed order; the first that holds wins and
// the failure's own description is the fall-back (for a backend's refusal, the
// console's own sentence, never the server's words).
namespace letter_error_texts {

// What a failure says: its code and message joined, and its description.
struct FailureFacts
{
    QString search;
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
