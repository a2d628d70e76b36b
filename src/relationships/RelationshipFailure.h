#pragma once

#include <QString>

#include <exception>

namespace orvo {

// How a failed relationship read or write is taken, decided on the
// backend's error code, the rule words a procedure raises as its code or as
// its whole message, and the HTTP status; never on the rest of the text.
struct RelationshipFailure
{
    enum class Kind {
        accessLost, // 42501, 403, tovel_access_required, editorial_access_required
        changed,    // PT409, 40001, stale_revision: the record moved on
        refused,    // any other definite no: the value codes, a 4xx, an answer that said no
        guarded,    // the console's own request guard refused it before sending
        unclear,    // a 5xx, a time-out, a throttle, a dropped answer: the change may have been made
        cancelled,
    };
    Kind kind = Kind::unclear;
    QString code;   // the backend's code, when it gave one
    QString text;   // the guard's sentence (guarded only)
    QString reason; // the service's own words for a refusal of no known code (refused only)

    static RelationshipFailure of(const std::exception_ptr &failure);
    // A REST answer that failed: its status, code and message.
    static RelationshipFailure ofAnswer(int status, const QString &code, const QString &message);
};

bool isRelationshipAccessError(const std::exception_ptr &failure);

} // namespace orvo
