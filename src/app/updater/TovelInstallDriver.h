#pragma once

#include "platform/updater/UpdaterUserDriver.h"

#include <memory>

namespace orvo {

// The console's updater driver: the standard UI, except that an automatic
// install (asked for from the About page) answers "install" by itself and
// skips the check's progress dialog. Any outcome that is not an install on
// its way turns the automatic install off again.
class TovelInstallDriver : public UpdaterUserDriver
{
public:
    explicit TovelInstallDriver(std::unique_ptr<UpdaterUserDriver> standardDriver);

    void showUserInitiatedUpdateCheck(std::function<void()> cancel) override;
    void showUpdateFound(const Release &release, std::function<void(UpdateFoundChoice)> reply) override;
    void showUpdateNotFound() override;
    void showUpdaterError(const QString &message) override;
    void showDownloadStarted(std::function<void()> cancel) override;
    void showDownloadProgress(qint64 expectedLength, qint64 received) override;
    void showReadyToInstall(std::function<void(ReadyToInstallChoice)> reply) override;
    void showInstalling() override;
    void showUpdateInstalled() override;
    void dismissUpdateInstallation() override;

    // Receives every call this driver does not answer itself.
    std::unique_ptr<UpdaterUserDriver> standard;
    bool autoInstall = false;
};

} // namespace orvo
