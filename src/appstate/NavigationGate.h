#pragma once

#include "backend/TovelModule.h"
#include "backend/TovelModuleAvailability.h"

#include <QObject>

#include <optional>

namespace orvo {

struct TenantContext;
class WorkspaceHooks;

// The navigation side of the application state: the selected module, the
// destination waiting to be applied and the module availability that gates
// both. GUI thread; every write emits its signal.
class NavigationGate final : public QObject
{
    Q_OBJECT

public:
    explicit NavigationGate(QObject *parent = nullptr);

    std::optional<TovelModule> selectedModule() const noexcept { return m_selectedModule; }
    const std::optional<TovelDestination> &pendingDestination() const noexcept { return m_pendingDestination; }
    const std::optional<TovelModuleAvailability> &moduleAvailability() const noexcept { return m_availability; }
    bool moduleAvailabilityFailed() const noexcept { return m_failed; }
    qint64 moduleAvailabilityRevision() const noexcept { return m_revision; }

    // Whether the destination may be opened in the ready workspace `context`
    // (none while no workspace is ready).
    bool canOpen(const TovelDestination &destination, const TenantContext *context) const;
    // Selects the destination's module and leaves the destination pending,
    // unless it may not be opened or the workspace's hooks veto it.
    // Whether it opened: false when the destination may not be opened or a
    // module vetoed the route.
    bool select(const TovelDestination &destination, const TenantContext *context, const WorkspaceHooks *hooks);
    // Takes a loaded availability: an unchanged answer redraws nothing, a
    // selection it no longer allows falls back to the first module it does.
    void applyAvailability(const TovelModuleAvailability &availability);
    // Forgets the availability (a failed load marks it failed).
    void clearAvailability(bool failed);

    void setSelectedModule(std::optional<TovelModule> module);
    void setPendingDestination(std::optional<TovelDestination> destination);
    void setModuleAvailability(std::optional<TovelModuleAvailability> availability);
    void setModuleAvailabilityFailed(bool failed);

signals:
    void selectedModuleChanged();
    void pendingDestinationChanged();
    void moduleAvailabilityChanged();
    void moduleAvailabilityFailedChanged();
    void moduleAvailabilityRevisionChanged();

private:
    std::optional<TovelModule> m_selectedModule = TovelModule::overview;
    std::optional<TovelDestination> m_pendingDestination;
    std::optional<TovelModuleAvailability> m_availability;
    bool m_failed = false;
    qint64 m_revision = 0;
};

} // namespace orvo
