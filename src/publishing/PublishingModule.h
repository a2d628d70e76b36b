#pragma once

#include "workspace/ModuleRegistry.h"

#include <functional>

namespace orvo {

class CallSheetState;
class PublishingState;
struct EditorialDeskInputs;
struct TenantContext;

// The Publishing module (its desk, documents and call sheets) as the shell's
// registry holds it. With `deskInputs` its view is the Editorial Desk over
// the workspace's desk store, with the inputs as they are when it is made;
// `letterheadSheet` makes the letterhead sheet it presents.
ModuleEntry publishingModule(PublishingState &publishing, CallSheetState &callSheets,
                             std::function<EditorialDeskInputs()> deskInputs = {},
                             std::function<QWidget *(PublishingState &, const TenantContext &, QWidget *)>
                                 letterheadSheet = {});

} // namespace orvo
