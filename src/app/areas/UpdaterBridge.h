#pragma once

#include "settings/SettingsUpdater.h"
#include "workspace/AreaRegistration.h"

#include <functional>

namespace orvo {

// The console's updater as Settings reads it. The updater is the
// application's, above the areas: the application connects it here once it
// started, and every workspace's About page drives it through this.
class UpdaterBridge final : public SettingsUpdater
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<bool()> started;
        std::function<bool()> installing;
        std::function<void()> install;
        QUrl downloadPage;
    };

    static UpdaterBridge &shared();

    void connectUpdater(Hooks hooks);
    // The updater's install state moved.
    void notifyChanged() { emit changed(); }

    bool started() const override { return m_hooks.started && m_hooks.started(); }
    bool installing() const override { return m_hooks.installing && m_hooks.installing(); }
    void installUpdate() override;
    QUrl downloadPage() const override { return m_hooks.downloadPage; }

private:
    Hooks m_hooks;
};

// Offers the bridge to the Settings area.
AreaRegistration updaterBridgeRegistration();

} // namespace orvo
