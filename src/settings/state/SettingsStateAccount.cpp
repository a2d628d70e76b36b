// The Settings store's account page: the operator's own name.
#include "settings/SettingsState.h"
#include "workspace/WorkspaceStoreTasks.h"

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
#include "workspace/WriteUnlessRefused.h"

#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>

namespace orvo {

using namespace settings_state;

// --- operator name ---

QCoro::Task<bool> SettingsState::saveOperatorName()
{
    // The key is built from the trimmed name, so "Desk 4" with or without spaces around it gives
    // operator-name:Desk 4, and a different name gives a different key. The write in
    // saveOperatorNameOnce uses the same text.
    return joined(QStringLiteral("operator-name:") + trimSpacesAndTabs(m_editedOperatorName),
                  [this] { return saveOperatorNameOnce(); });
}

QCoro::Task<bool> SettingsState::saveOperatorNameOnce()
{
    // Taken once, before anything suspends: what is sent, confirmed and adopted stays this name
    // even if the field is edited meanwhile. An empty name ends here with the previous error left
    // in place.
    const QString name = trimSpacesAndTabs(m_editedOperatorName);
    if (name.isEmpty())
        co_return false;
    QPointer<SettingsState> self(this);
    m_operatorNameError.reset();
    AppState *app = appState();
    const TenantService tenant = app ? app->tenant() : TenantService(SupabaseManager::shared().client().http());
    // The raw pointer serves only until the await; the confirm step and the code after the write
    // go through this one, which turns null if the app state is destroyed.
    QPointer<AppState> console = app;
    Write<void> write;
    write.call = [tenant, name](CancelToken) { return tenant.updateOperatorName(name); };
    // A lost answer: the access answer names the operator as the server stores them.
    write.confirm = [console, name](CancelToken) -> QCoro::Task<bool> {
        // Returning false would claim that the name was not saved, which cannot be known without
        // the console, so this throws.
        if (!console)
            throw SettingsServiceError(QStringLiteral("The console closed."));
        QCoro::Task<TovelAccessContext> reading = console->readAccess();
        const TovelAccessContext access = co_await std::move(reading);
        co_return trimSpacesAndTabs(access.operatorName) == name;
    };
    write.key = QStringLiteral("operator-name:") + name;
    write.refusedText = QStringLiteral("Failed to update operator name");
    // Wraps the call set above, so it has to come after that assignment and before the write is
    // moved into runWrite.
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<void>> running = runWrite(writable(WriteKind::operatorName), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    // With the store gone the caller still learns the outcome, but no member is written and no
    // name is adopted.
    if (!self)
        co_return result.outcome.isApplied();
    // The page and the operator chip read the workspace's context.
    if (result.outcome.isApplied() && console)
        console->adoptOperatorName(name);
    // Adopting the name above depends only on the write being applied; the page's own error and
    // edit state also need landed. After a failure the editor stays open with the typed text.
    if (result.landed) {
        m_operatorNameError = failureText(result.outcome);
        if (result.outcome.isApplied())
            m_isEditingOperatorName = false;
        emit changed();
    }
    co_return result.outcome.isApplied();
}

} // namespace orvo
