#pragma once

#include "app/updater/TovelInstallDriver.h"
#include "platform/updater/Updater.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace orvo {

class BuildSettings;

// The console's updater: the install driver, the updater over the release
// feed the build names, and whether an automatic install is under way.
class TovelSparkle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool installing READ installing NOTIFY installingChanged)

public:
    struct Configuration
    {
        QUrl feedUrl;                    // ORVO_UPDATE_FEED_URL
        std::optional<QString> publicKey; // ORVO_UPDATE_PUBLIC_KEY
        QString version;                 // ORVO_VERSION, "unknown" when absent
        qint64 build = 0;                // ORVO_BUILD, 0 when absent or not a decimal number

        static Configuration fromSettings(const BuildSettings &settings);
    };

    // The build's settings, the standard dialogs, the system's opener and
    // its package installer (PackageKit on the system bus). The network is
    // made at the first check.
    explicit TovelSparkle(Updater::NetworkSource network, QObject *parent = nullptr);
    // Everything given, for tests.
    TovelSparkle(Configuration configuration, std::unique_ptr<UpdaterUserDriver> standard,
                 Updater::NetworkSource network, Updater::Opener opener, Updater::Installer installer,
                 QObject *parent = nullptr);
    ~TovelSparkle() override;

    TovelInstallDriver &driver() noexcept { return m_driver; }
    Updater &updater() noexcept { return m_updater; }
    bool started() const noexcept { return m_started; }
    bool installing() const noexcept { return m_installing; }

    // Checks now and installs what it finds without asking. Nothing happens
    // when the updater did not start.
    void requestAutomaticInstall();

signals:
    void installingChanged(bool installing);

private:
    void setInstalling(bool installing);

    TovelInstallDriver m_driver;
    Updater m_updater;
    bool m_started = false;
    bool m_installing = false;
};

} // namespace orvo
