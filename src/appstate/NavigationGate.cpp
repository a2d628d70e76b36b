#include "appstate/NavigationGate.h"

#include "appstate/AppState.h"
#include "appstate/SettingsSubarea.h"
#include "appstate/TenantContext.h"

namespace orvo {

namespace {

// The first sidebar module the answer still opens; settings when none does.
TovelModule fallbackModule(const TovelModuleAvailability &availability)
{
    for (const TovelModule module : sidebarModules()) {
        if (!availability.operatorModules.contains(rawValue(module)))
            continue;
        switch (module) {
        case TovelModule::events:
            if (availability.eventsEffective)
                return module;
            break;
        case TovelModule::samples:
            if (availability.samplesEnabled || availability.samplesCompletionRequired)
                return module;
            break;
        default:
            return module;
        }
    }
    return TovelModule::settings;
}

} // namespace

NavigationGate::NavigationGate(QObject *parent)
    : QObject(parent)
{
}

bool NavigationGate::canOpen(const TovelDestination &destination, const TenantContext *context) const
{
    if (destination.module == TovelModule::settings) {
        if (!destination.subpage)
            return true;
        if (!context)
            return false;
        // "Profile" is the organisation page under its older name.
        const std::optional<SettingsSubarea> page = *destination.subpage == QLatin1String("Profile")
                                                        ? std::optional(SettingsSubarea::organisation)
                                                        : settingsSubareaFromRawValue(*destination.subpage);
        return page && canOpenSettings(*context, *page);
    }
    return m_availability && m_availability->allows(destination);
}

bool NavigationGate::select(const TovelDestination &destination, const TenantContext *context,
                            const WorkspaceHooks *hooks)
{
    if (!canOpen(destination, context))
        return false;
    if (hooks && !hooks->allowsRoute(destination, m_selectedModule))
        return false;
    setSelectedModule(destination.module);
    setPendingDestination(destination);
    return true;
}

void NavigationGate::applyAvailability(const TovelModuleAvailability &availability)
{
    if (m_availability != availability)
        setModuleAvailability(availability);
    if (m_selectedModule && !availability.allows(TovelDestination::moduleOnly(*m_selectedModule))) {
        setSelectedModule(fallbackModule(availability));
        setPendingDestination(std::nullopt);
    }
    setModuleAvailabilityFailed(false);
    ++m_revision;
    emit moduleAvailabilityRevisionChanged();
}

void NavigationGate::clearAvailability(bool failed)
{
    setModuleAvailability(std::nullopt);
    setModuleAvailabilityFailed(failed);
}

void NavigationGate::setSelectedModule(std::optional<TovelModule> module)
{
    m_selectedModule = module;
    emit selectedModuleChanged();
}

void NavigationGate::setPendingDestination(std::optional<TovelDestination> destination)
{
    m_pendingDestination = std::move(destination);
    emit pendingDestinationChanged();
}

void NavigationGate::setModuleAvailability(std::optional<TovelModuleAvailability> availability)
{
    m_availability = std::move(availability);
    emit moduleAvailabilityChanged();
}

void NavigationGate::setModuleAvailabilityFailed(bool failed)
{
    // The standing watch reads again every 30 seconds: only a change is news.
    if (m_failed == failed)
        return;
    m_failed = failed;
    emit moduleAvailabilityFailedChanged();
}

} // namespace orvo
