#include "app/MainWindow.h"
#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/diagnostics/RedactingMessageHandler.h"
#include "platform/diagnostics/Redaction.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/settings/BuildSettings.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvo"));
    QApplication::setApplicationName(QStringLiteral("Orvo Tovel"));

    // Qt's own messages can print URLs with keys in them.
    orvo::installRedactingMessageHandler();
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

    orvo::MainWindow window;
    window.show();
    return QApplication::exec();
}
