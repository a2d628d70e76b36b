#pragma once

#include <QString>

namespace orvo {

// A send's line under the button that sent it, with what its answer was: the
// view colours it by the kind, never by reading its words.
struct EventSendFeedback
{
    enum class Kind { sent, partlyFailed, refused, unclear };
    QString text;
    Kind kind = Kind::sent;
    bool operator==(const EventSendFeedback &) const = default;
};

} // namespace orvo
