#pragma once

#include "appstate/TenantContext.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// The application's state machine; the main window shows one screen per kind.
// Only the fields of the kind's payload are set; equality compares them all.
struct AppPhase
{
    enum class Kind {
        noTovelAccess,   // text: the reason
        upgradeRequired, // text: minimum version, build: minimum build
        onboarding,      // id: the tenant
        welcomePhoto,    // context, id: the actor (signed-in user)
        ready,           // context
        error,           // text: the message
        launching,
        signingOut,
        recovering,
        unauthenticated,
        authenticating,
        resolvingTenant,
    };

    Kind kind = Kind::launching;
    QString text;
    qint64 build = 0;
    QUuid id;
    std::optional<TenantContext> context;

    static AppPhase noTovelAccess(QString reason) { return {Kind::noTovelAccess, std::move(reason), 0, {}, {}}; }
    static AppPhase upgradeRequired(QString minVersion, qint64 minBuild)
    {
        return {Kind::upgradeRequired, std::move(minVersion), minBuild, {}, {}};
    }
    static AppPhase onboarding(QUuid tenantId) { return {Kind::onboarding, {}, 0, tenantId, {}}; }
    static AppPhase welcomePhoto(TenantContext context, QUuid actor)
    {
        return {Kind::welcomePhoto, {}, 0, actor, std::move(context)};
    }
    static AppPhase ready(TenantContext context) { return {Kind::ready, {}, 0, {}, std::move(context)}; }
    static AppPhase error(QString message) { return {Kind::error, std::move(message), 0, {}, {}}; }
    static AppPhase of(Kind kind) { return {kind, {}, 0, {}, {}}; }

    bool isReady() const noexcept { return kind == Kind::ready; }
    // The open workspace's context while ready, else none.
    const TenantContext *readyContext() const noexcept
    {
        return kind == Kind::ready && context ? &*context : nullptr;
    }

    bool operator==(const AppPhase &) const = default;
};

} // namespace orvo
