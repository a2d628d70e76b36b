#pragma once

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "publishing/services/PublishingService.h"

#include <QUrl>

namespace orvo::test {

// The access token of the manager's session, as the console sends it to the renderer.
inline QCoro::Task<QString> standInRenderingToken(SupabaseManager *manager)
{
    QCoro::Task<AuthSession> reading = manager->client().auth().session();
    const AuthSession session = co_await std::move(reading);
    co_return session.accessToken;
}

// The workspace's Publishing service with its renderer at `rendererBase`
// (the stand-in serves one under /api/verify/), the session's token sent to it.
inline PublishingService standInRenderingService(AppState &appState, SupabaseManager *manager, const QUrl &rendererBase)
{
    PublishingSettings settings;
    settings.rendererBase = rendererBase;
    return PublishingService(PublishingService::Connection{
        appState.tenant().supabase(), [manager] { return standInRenderingToken(manager); }, settings});
}

} // namespace orvo::test
