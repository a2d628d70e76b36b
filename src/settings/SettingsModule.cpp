/*
 * Builds the registry entry through which the shell opens a settings page by its text id; the
 * entry's callback does nothing but set the subarea on SettingsState.
 */
#include "settings/SettingsModule.h"

#include "settings/SettingsState.h"

#include <QPointer>

namespace orvo {

ModuleEntry settingsModule(SettingsState &store)
{
    ModuleEntry entry;
    // The QPointer turns null once the store is destroyed, so a late call does nothing.
    entry.applySubpage = [weak = QPointer<SettingsState>(&store)](const TovelDestination &destination,
                                                                 std::optional<TovelModule>) {
        if (!weak || !destination.subpage)
            return;
        const QString &id = *destination.subpage;
        // "Profile" is the organisation page under its older name.
        const std::optional<SettingsSubarea> page = id == QLatin1String("Profile")
                                                        ? std::optional(SettingsSubarea::organisation)
                                                        : settingsSubareaFromRawValue(id);
        // An id that names no page leaves the current subarea as it is.
        if (page)
            weak->setSubarea(*page);
    };
    return entry;
}

} // namespace orvo
