// The Settings store's devices page: the paired door devices.
#include "settings/SettingsState.h"

#include "appstate/ClientVersion.h"
#include "backend/AuthService.h"
#include "backend/ErrorDescription.h"
#include "backend/OnboardingBrandService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "backend/TovelRequestFacts.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "settings/DnsInstructions.h"
#include "settings/state/SettingsStateHelpers.h"
#include "workspace/WriteOutcome.h"

#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>

namespace orvo {

using namespace settings_state;

// --- devices ---

namespace {

// A device change's check over the list the page reads (its first
// kDeviceLimit devices): `done` answers from the device's row, none when it
// is not listed. A device missing from a full answer may be further down, so
// its absence proves nothing.
std::function<QCoro::Task<bool>(CancelToken)> deviceListShows(SettingsService settings, QString deviceId,
                                                              std::function<bool(const VarrowDevice *)> done)
{
    // The captures live in the closure, not in the coroutine frame, and are used after the await,
    // so the returned function must be kept alive until its task has finished.
    return [settings, deviceId, done](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<QList<VarrowDevice>> reading = settings.listVarrowDevices(SettingsState::kDeviceLimit, std::move(token));
        const QList<VarrowDevice> rows = co_await std::move(reading);
        const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const VarrowDevice &row) { return row.deviceId == deviceId; });
        // One row fewer than the limit means the whole list was seen; the device is then really
        // absent and done is called with null.
        if (found == rows.cend() && rows.size() >= SettingsState::kDeviceLimit)
            throw WriteCheckCannotTell();
        // The pointer leads into the local rows, so done must not keep it beyond the call.
        co_return done(found == rows.cend() ? nullptr : &*found);
    };
}

} // namespace

// Reads the device list and counts, then the pairing token, and checks after the awaits whether
// this load is still the latest before it writes to the store.
QCoro::Task<void> SettingsState::loadVarrowDevices()
{
    QPointer<SettingsState> self(this);
    // Numbers the loads so that a newer one retires an older. If load 4 starts while load 3 is
    // waiting, load 3 finds 4 in m_deviceRequest and leaves without writing results or clearing
    // the loading flag, which load 4 then does.
    const qint64 request = ++m_deviceRequest;
    const std::optional<QUuid> tenant = m_tenantId;
    m_varrowLoading = true;
    m_varrowError.reset();
    emit changed();
    // self is tested first, because the other two comparisons read members of the store.
    const auto current = [&] { return self && m_deviceRequest == request && m_tenantId == tenant; };
    SettingsService settings = service();
    std::exception_ptr failure;
    if (m_canManageSettings) {
        // QCoro tasks start running when created, so making both before awaiting either lets the
        // two reads overlap.
        QCoro::Task<QList<VarrowDevice>> listing = settings.listVarrowDevices(kDeviceLimit, CancelToken());
        QCoro::Task<VarrowDeviceCounts> counting = settings.varrowDeviceCount(CancelToken());
        std::optional<QList<VarrowDevice>> devices;
        std::optional<VarrowDeviceCounts> counts;
        try {
            devices = co_await std::move(listing);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            counts = co_await std::move(counting);
        } catch (...) {
            // The first failure is the one reported; an error from the count is kept only if the
            // list was read.
            if (!failure && current())
                failure = std::current_exception();
        }
        if (!current())
            co_return;
        // A list that arrived is shown even when the count failed. The counts are replaced only
        // when both reads succeeded, so after a failure the earlier counts remain.
        if (devices)
            m_varrowDevices = *devices;
        if (!failure && counts)
            m_varrowCounts = *counts;
    } else {
        // Without the right to manage settings, rows and counts from an earlier load are dropped.
        // The pairing token is still read below.
        m_varrowDevices.clear();
        m_varrowCounts.reset();
    }
    // After a failure above, or with no tenant, the token is not read and m_qrToken keeps its
    // value.
    if (!failure && tenant) {
        try {
            QCoro::Task<std::optional<QString>> reading = settings.fetchPairingToken(*tenant, CancelToken());
            std::optional<QString> token = co_await std::move(reading);
            if (!current())
                co_return;
            m_qrToken = std::move(token);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Needed again because a failed token read arrives here without having been checked in its
    // handler.
    if (!current())
        co_return;
    if (failure)
        m_varrowError = describe(failure);
    m_varrowLoading = false;
    emit changed();
}

// When the answer is lost, the list settles it: a row that is gone or carries a revokedAt counts
// as revoked.
QCoro::Task<bool> SettingsState::revokeVarrowDevice(QString deviceId)
{
    SettingsService settings = service();
    return listAction(WriteKind::deviceAction,
        QStringLiteral("revoke-device:") + deviceId,
        [settings, deviceId](CancelToken token) { return settings.revokeVarrowDevice(deviceId, std::move(token)); },
        deviceListShows(settings, deviceId, [](const VarrowDevice *row) { return !row || row->revokedAt; }),
        false);
}

// Stricter than revoking: a row that is still listed, even a revoked one, means the removal has
// not happened.
QCoro::Task<bool> SettingsState::removeVarrowDevice(QString deviceId)
{
    SettingsService settings = service();
    return listAction(WriteKind::deviceAction,
        QStringLiteral("remove-device:") + deviceId,
        [settings, deviceId](CancelToken token) { return settings.removeVarrowDevice(deviceId, std::move(token)); },
        deviceListShows(settings, deviceId, [](const VarrowDevice *row) { return !row; }),
        false);
}

// Here the row must be present with the new name, so a missing device does not count as renamed.
// The name is part of the key, which keeps renames of one device to two different names apart.
QCoro::Task<bool> SettingsState::renameVarrowDevice(QString deviceId, QString name)
{
    SettingsService settings = service();
    return listAction(WriteKind::deviceAction,
        QStringLiteral("rename-device:") + deviceId + QLatin1Char(':') + name,
        [settings, deviceId, name](CancelToken token) {
            return settings.renameVarrowDevice(deviceId, name, std::move(token));
        },
        deviceListShows(settings, deviceId, [name](const VarrowDevice *row) { return row && row->displayName == name; }),
        true);
}

} // namespace orvo
