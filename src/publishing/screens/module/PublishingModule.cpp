/*
 * Assembles the module's entry from the two stores: how a destination is opened, what is cleared
 * when the module goes inactive and, if desk inputs are given, how the view is made. The callbacks
 * outlive this call, so they hold the stores through QPointer and check them before use.
 */
#include "publishing/PublishingModule.h"

#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/module/PublishingModuleFrame.h"

#include <QPointer>

#include <utility>

namespace orvo {

ModuleEntry publishingModule(PublishingState &publishing, CallSheetState &callSheets,
                             std::function<EditorialDeskInputs()> deskInputs,
                             std::function<QWidget *(PublishingState &, const TenantContext &, QWidget *)>
                                 letterheadSheet)
{
    ModuleEntry entry;
    QPointer<PublishingState> desk(&publishing);
    QPointer<CallSheetState> sheets(&callSheets);
    // A destination without a subpage is ignored here, so the store keeps the sub-area it had.
    entry.applySubpage = [desk](const TovelDestination &destination, std::optional<TovelModule>) {
        if (desk && destination.subpage)
            desk->openDestination(*destination.subpage);
    };
    entry.resetWhenInactive = [desk, sheets] {
        if (desk) {
            // std::exchange empties the selection first and hands back the old id, so the handler
            // finds the new value in the store and gets the previous one as its argument.
            const std::optional<QUuid> credential = std::exchange(desk->selectedCredentialId, std::nullopt);
            desk->selectedCredentialDidChange(credential);
        }
        if (sheets)
            sheets->select(std::nullopt);
    };
    if (deskInputs) {
        entry.makeView = [desk, sheets, deskInputs = std::move(deskInputs),
                          letterheadSheet = std::move(letterheadSheet)](QWidget *parent) -> QWidget * {
            if (!desk || !sheets)
                return nullptr;
            // Read anew for each view. The frame keeps the context and gate source of this moment,
            // while makeDesk asks deskInputs again for each desk it builds, so a desk made after a
            // later switch gets the inputs of that time.
            const EditorialDeskInputs inputs = deskInputs();
            // The frame shows the desk or the Documents page as the store's sub-area says.
            auto makeDesk = [desk, deskInputs](QWidget *deskParent,
                                               PublishingModuleFrame::DeskPassSleep passSleep) -> QWidget * {
                if (!desk)
                    return nullptr;
                EditorialDeskInputs made = deskInputs();
                made.passSleep = std::move(passSleep);
                return new EditorialDeskView(desk->editorialDesk(), std::move(made), deskParent);
            };
            auto *frame = new PublishingModuleFrame(*desk, *sheets, inputs.context, inputs.gateSource,
                                                    std::move(makeDesk), parent);
            // Passed on as a copy, not moved, because makeView can be called again and needs its
            // own maker intact. An empty maker is ignored by the frame.
            frame->setLetterheadSheet(letterheadSheet);
            return frame;
        };
    }
    return entry;
}

} // namespace orvo
