#pragma once

#include <QString>

#include <exception>

namespace orvo {

// How a failed relationship read or write is taken, decided on the
// backend's error code (and the rule words a procedure raises as its code or
// message), never on the rest of the error's text.
struct RelationshipFailure
{
    enum class Kind {
        accessLost, // 42501, tovel_access_required, editorial_access_required
        changed,    // PT409, 40001, stale_revision: the record moved on
        refused,    // the values were refused (22023, 22007, 22008, 23514, 23502, 23505)
        guarded,    // the console's own request guard refused it before sending
        unclear,    // anything else: the change may have been made
        cancelled,
    };
    Kind kind = Kind::unclear;
    QString code; // the backend's code, when it gave one
    QString text; // the guard's sentence (guarded only)

    static RelationshipFailure of(const std::exception_ptr &failure);
};

bool isRelationshipAccessError(const std::exception_ptr &failure);

} // namespace orvo
