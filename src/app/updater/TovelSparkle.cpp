/*
 * Joins the build's settings, the install driver and the updater, and tracks whether an automatic
 * install is under way. The updater holds a pointer to the driver member, which is declared before
 * it and so is built first and destroyed last. A request turns the installing flag on, and the end
 * of the updater's session turns it off.
 */
#include "app/updater/TovelSparkle.h"

#include "platform/settings/BuildSettings.h"
#include "app/updater/StandardUserDriver.h"
#include "platform/updater/PackageInstall.h"

#include <QDBusConnection>
#include <QPointer>

#include <utility>

namespace orvo {

TovelSparkle::Configuration TovelSparkle::Configuration::fromSettings(const BuildSettings &settings)
{
    Configuration configuration;
    // Strict parsing leaves a malformed address as an invalid URL instead of repairing it. A
    // missing setting leaves the URL empty.
    if (const auto feed = settings.value(QStringLiteral("ORVO_UPDATE_FEED_URL")))
        configuration.feedUrl = QUrl(feed->trimmed(), QUrl::StrictMode);
    configuration.publicKey = settings.value(QStringLiteral("ORVO_UPDATE_PUBLIC_KEY"));
    configuration.version = settings.value(QStringLiteral("ORVO_VERSION")).value_or(QStringLiteral("unknown"));
    if (const auto build = settings.value(QStringLiteral("ORVO_BUILD"))) {
        bool ok = false;
        const qint64 number = build->toLongLong(&ok, 10);
        // "42" gives 42, while "42b" or a number beyond 64 bits gives 0.
        configuration.build = ok ? number : 0;
    }
    return configuration;
}

TovelSparkle::TovelSparkle(Updater::NetworkSource network, QObject *parent)
    : TovelSparkle(Configuration::fromSettings(BuildSettings()), std::make_unique<StandardUserDriver>(),
                   std::move(network), &StandardUserDriver::openWithSystem,
                   [](QString packagePath) {
                       // The system bus is asked for when an install runs, not at construction.
                       return installWithPackageKit(std::move(packagePath), QDBusConnection::systemBus());
                   },
                   parent)
{
}

TovelSparkle::TovelSparkle(Configuration configuration, std::unique_ptr<UpdaterUserDriver> standard,
                           Updater::NetworkSource network, Updater::Opener opener, Updater::Installer installer,
                           QObject *parent)
    : QObject(parent)
    , m_driver(std::move(standard))
    , m_updater(&m_driver, std::move(configuration.feedUrl), std::move(configuration.publicKey),
                std::move(configuration.version), configuration.build, std::move(network))
{
    // Both are set before start(), so they are in place for whatever starting sets off.
    m_updater.setOpener(std::move(opener));
    m_updater.setInstaller(std::move(installer));
    // A build without a usable feed simply has no updates.
    m_started = m_updater.start();

    if (!m_updater.sessionInProgress())
        setInstalling(false);
    connect(&m_updater, &Updater::sessionInProgressChanged, this, [this](bool inProgress) {
        if (!inProgress)
            setInstalling(false);
    });
}

TovelSparkle::~TovelSparkle() = default;

void TovelSparkle::requestAutomaticInstall()
{
    if (!m_started)
        return;
    // Set before the check, so the driver's first call already finds it and skips the checking
    // dialog.
    m_driver.autoInstall = true;
    // Also before the check: if the session ended within that call, the switch to false has to
    // come after this one, or the flag would stay on.
    setInstalling(true);
    m_updater.checkForUpdates();
}

void TovelSparkle::setInstalling(bool installing)
{
    if (m_installing == installing)
        return;
    m_installing = installing;
    emit installingChanged(installing);
}

} // namespace orvo
