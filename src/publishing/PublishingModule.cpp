#include "publishing/PublishingModule.h"

#include "publishing/CallSheetState.h"
#include "publishing/PublishingState.h"

#include <QPointer>

#include <utility>

namespace orvo {

ModuleEntry publishingModule(PublishingState &publishing, CallSheetState &callSheets)
{
    ModuleEntry entry;
    QPointer<PublishingState> desk(&publishing);
    QPointer<CallSheetState> sheets(&callSheets);
    entry.applySubpage = [desk](const TovelDestination &destination, std::optional<TovelModule>) {
        if (desk && destination.subpage)
            desk->openDestination(*destination.subpage);
    };
    entry.resetWhenInactive = [desk, sheets] {
        if (desk) {
            const std::optional<QUuid> credential = std::exchange(desk->selectedCredentialId, std::nullopt);
            desk->selectedCredentialDidChange(credential);
        }
        if (sheets) {
            const std::optional<QUuid> sheet = std::exchange(sheets->selectedCallSheetId, std::nullopt);
            sheets->selectedCallSheetIdDidSet(sheet);
        }
    };
    return entry;
}

} // namespace orvo
