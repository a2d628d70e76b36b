#pragma once

#include "workspace/ModuleRegistry.h"

#include <functional>

namespace orvo {

class CallSheetState;
class PublishingState;
struct EditorialDeskInputs;

// The Publishing module (its desk, documents and call sheets) as the shell's
// registry holds it. With `deskInputs` its view is the Editorial Desk over
// the workspace's desk store, with the inputs as they are when it is made.
ModuleEntry publishingModule(PublishingState &publishing, CallSheetState &callSheets,
                             std::function<EditorialDeskInputs()> deskInputs = {});

} // namespace orvo
