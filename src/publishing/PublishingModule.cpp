/*
 * Builds the registry entry for Publishing from callbacks that hold QPointers to the two state
 * objects. A QPointer turns null when its object is destroyed, so each callback checks it before
 * use and does nothing, or makes no view, once the object is gone.
 */
#include "publishing/PublishingModule.h"

#include "publishing/CallSheetState.h"
#include "publishing/PublishingState.h"
#include "publishing/desk/views/EditorialDeskView.h"

#include <QPointer>

#include <utility>

namespace orvo {

ModuleEntry publishingModule(PublishingState &publishing, CallSheetState &callSheets,
                             std::function<EditorialDeskInputs()> deskInputs)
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
            // The exchange clears the selection before the handler runs, so the handler sees the
            // new state and receives the old id as its argument.
            const std::optional<QUuid> credential = std::exchange(desk->selectedCredentialId, std::nullopt);
            desk->selectedCredentialDidChange(credential);
        }
        if (sheets) {
            const std::optional<QUuid> sheet = std::exchange(sheets->selectedCallSheetId, std::nullopt);
            sheets->selectedCallSheetIdDidSet(sheet);
        }
    };
    if (deskInputs) {
        entry.makeView = [desk, deskInputs = std::move(deskInputs)](QWidget *parent) -> QWidget * {
            if (!desk)
                return nullptr;
            return new EditorialDeskView(desk->editorialDesk(), deskInputs(), parent);
        };
    }
    return entry;
}

} // namespace orvo
