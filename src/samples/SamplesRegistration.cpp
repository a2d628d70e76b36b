#include "samples/SamplesRegistration.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "backend/TenantService.h"
#include "backend/TovelSessionGate.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesModule.h"
#include "samples/SamplesOverviewState.h"
#include "samples/SamplesState.h"
#include "samples/transport/SamplesShippingTransport.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace orvo {

namespace {

// The Samples feed follows the selected module, the gate and the desk's
// availability; it is set up again only when one of them changed.
struct SamplesLiveWork
{
    QPointer<SamplesState> samples;
    AppState *state = nullptr;
    AreaSetup setup;
    QString key;

    QString activationKey() const
    {
        const bool open = state->sessionGate() == TovelSessionGate::open && setup.sessionActive();
        const auto &availability = state->moduleAvailability();
        auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
        return QStringList{state->selectedModule() == TovelModule::samples ? QStringLiteral("samples")
                                                                            : QStringLiteral("other"),
                           open ? QStringLiteral("open") : QStringLiteral("closed"),
                           uuidText(setup.context().tenantId),
                           flag(state->canOpen(TovelDestination::moduleOnly(TovelModule::samples))),
                           flag(availability && availability->samplesEnabled),
                           flag(availability && availability->samplesCompletionRequired)}
            .join(QLatin1Char('|'));
    }
};

QCoro::Task<void> activateSamples(std::shared_ptr<SamplesLiveWork> work)
{
    const QString key = work->activationKey();
    if (!work->setup.onScreen() || key == work->key || !work->samples)
        co_return;
    work->key = key;
    SamplesState *samples = work->samples;
    AppState *state = work->state;
    const auto &availability = state->moduleAvailability();
    samples->setWorkspaceReadOnly(work->setup.context().isReadOnly);
    samples->setModuleEnabled(availability && availability->samplesEnabled);
    if (!work->setup.liveWorkAllowed() || !state->canOpen(TovelDestination::moduleOnly(TovelModule::samples))) {
        samples->stopLive();
        co_return;
    }
    if (state->selectedModule() != TovelModule::samples)
        co_return;
    if (!samples->moduleEnabled())
        samples->setArea(SamplesArea::loans);
    if (!samples->hasSession()) {
        co_await samples->openSession();
        if (!work->samples || work->key != key)
            co_return;
    }
    co_await work->samples->ensureLive();
}

// Back from the background: the feed again, read anew when it is down or old.
QCoro::Task<void> samplesBecameActive(std::shared_ptr<SamplesLiveWork> work)
{
    if (!work->samples || !work->state->canOpen(TovelDestination::moduleOnly(TovelModule::samples)))
        co_return;
    co_await work->samples->ensureLive();
    if (work->samples)
        work->samples->catchUpLive();
}

} // namespace

AreaRegistration samplesRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        // The desk carries the read-only flag before anything reads it.
        auto transport = std::make_shared<SamplesShippingTransport>(setup.context().tenantId,
                                                                    setup.state.auth().manager().client());
        auto *samples = new SamplesState(std::move(transport), setup.parent);
        samples->setWorkspaceReadOnly(setup.context().isReadOnly);
        samples->setUptime(setup.uptime);
        // The Overview's summary, with a feed of its own on the session's client.
        auto *overview = new SamplesOverviewState(
            SamplesOverviewState::readThrough(setup.state.tenant().supabase()),
            [realtime = setup.realtime]() -> std::shared_ptr<RealtimeClient> {
                RealtimeClient *client = realtime();
                return client ? std::shared_ptr<RealtimeClient>(client, [](RealtimeClient *) {}) : nullptr;
            },
            setup.parent);
        return {samples, overview};
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &,
                         ModuleRegistry &modules) {
        modules.add(TovelModule::samples, samplesModule(*static_cast<SamplesState *>(stores.at(0)), setup.state));
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup) {
        auto *samples = static_cast<SamplesState *>(stores.at(0));
        auto work = std::make_shared<SamplesLiveWork>(SamplesLiveWork{samples, &setup.state, setup, {}});
        const auto activate = [work] { activateSamples(work); };
        AreaLifecycle live;
        live.appeared = [work, activate] {
            work->samples->setWorkspaceReadOnly(work->setup.context().isReadOnly);
            activate();
        };
        live.gateChanged = activate;
        live.availabilityChanged = activate;
        live.moduleChanged = activate;
        live.contextChanged = [samples, context = setup.context](bool readOnlyChanged) {
            if (readOnlyChanged)
                samples->setWorkspaceReadOnly(context().isReadOnly);
        };
        live.stopLive = [samples](AreaLiveStop) { samples->stopLive(); };
        live.hasLiveWork = [samples] { return samples->liveOpen(); };
        live.activated = [work] { return samplesBecameActive(work); };
        return live;
    };
    return area;
}

} // namespace orvo
