#include "app/root/ZazaZidorApp.h"
#include "app/updater/CheckForUpdatesButton.h"
#include "app/updater/TovelSparkle.h"
#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/diagnostics/RedactingMessageHandler.h"
#include "platform/diagnostics/Redaction.h"
#include "platform/ipc/SchemeLink.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/settings/BuildSettings.h"

#include <QApplication>
#include <QNetworkAccessManager>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvo"));
    QApplication::setApplicationName(QStringLiteral("Orvo Tovel"));

    // Qt's own messages can print URLs with keys in them.
    orvo::installRedactingMessageHandler();

    // One console per user: a second launch (the desktop opening a sign-in
    // link) hands its links to the running one and ends. Links carry one-time
    // codes and are never logged.
    const QString scheme = QStringLiteral("zazazidor");
    const QString host = QStringLiteral("auth-callback");
    const QStringList links = orvo::linkArguments(QApplication::arguments(), scheme, host);
    orvo::SingleInstance instance(QStringLiteral("orvo-tovel"));
    switch (instance.claim()) {
    case orvo::SingleInstance::Role::Secondary:
        if (links.isEmpty() || instance.forward(links, 5000))
            return 0;
        orvo::diagnostic(u"Tovel", u"the running console did not take the sign-in link");
        return 1;
    case orvo::SingleInstance::Role::Failed:
        orvo::diagnostic(u"Tovel", u"could not claim the single-instance socket; links from other launches are not received");
        break;
    case orvo::SingleInstance::Role::Primary:
        break;
    }

    const orvo::BuildSettings settings;
    if (const auto key = settings.value(QStringLiteral("SUPABASE_ANON_KEY")))
        orvo::registerSecret(*key);

    // Extra certificate authorities (the local stand-in backend's); an unusable
    // file stops the console here rather than failing every call later.
    if (const auto caFile = settings.value(QStringLiteral("ORVO_TRUSTED_CA_FILE")); caFile && !caFile->isEmpty()) {
        try {
            orvo::TrustedCertificates::trustPemFile(*caFile);
        } catch (const orvo::CaFileError &error) {
            orvo::diagnostic(u"Tovel", error.message());
            return 1;
        }
    }

    // A missing or unusable backend configuration is a deployment fault: say
    // so and stop before any window opens or any call is made.
    try {
        orvo::SupabaseManager::shared();
    } catch (const orvo::ConfigurationError &error) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error.message()));
        return 1;
    }

    // The updater talks to the release feed, not the backend: its own network manager.
    QNetworkAccessManager updaterNetwork;
    orvo::TovelSparkle sparkle(&updaterNetwork);
    orvo::CheckForUpdatesButton checkForUpdates(&sparkle.updater());

    orvo::ZazaZidorApp console(checkForUpdates.action());
    QObject::connect(&instance, &orvo::SingleInstance::messageReceived, &app, [&console, scheme, host](const QString &text) {
        if (const std::optional<QUrl> link = orvo::acceptedLink(text, scheme, host))
            console.openUrl(*link);
    });
    console.showMainWindow();
    for (const QString &link : links) {
        if (const std::optional<QUrl> url = orvo::acceptedLink(link, scheme, host))
            console.openUrl(*url);
    }
    return QApplication::exec();
}
