// What one desk load carries from its start to its end (the load and its
// closing step live in two files).
#pragma once

#include "publishing/desk/EditorialDeskState.h"

namespace orvo {

struct EditorialDeskState::LoadContext
{
    qint64 epoch = 0;
    qint64 readNumber = 0;
    EditorialLoad startPhase = EditorialLoad::idle;
    bool skipWorkspace = false;
    QString scope;
    QString procedure; // the read under way, for the diagnostic line
};

} // namespace orvo
