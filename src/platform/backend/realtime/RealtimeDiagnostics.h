#pragma once

#include "platform/diagnostics/Diagnostics.h"

#include <QString>

namespace orvo {

// One diagnostic line under the realtime tag.
inline void realtimeNote(const QString &text)
{
    diagnostic(u"Tovel realtime", text);
}

} // namespace orvo
