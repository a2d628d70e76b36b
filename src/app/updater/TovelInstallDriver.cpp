/*
 * Passes the updater's calls on to the standard driver, but answers the two install questions
 * itself while autoInstall is set. The flag is good for one run: it holds from the found release
 * through the download, and the ready step or an outcome that ends the run clears it.
 */
#include "app/updater/TovelInstallDriver.h"

#include "platform/updater/ReleaseFeed.h"

#include <utility>

namespace orvo {

TovelInstallDriver::TovelInstallDriver(std::unique_ptr<UpdaterUserDriver> standardDriver)
    : standard(std::move(standardDriver))
{
}

void TovelInstallDriver::showUserInitiatedUpdateCheck(std::function<void()> cancel)
{
    // An automatic install shows no "checking" dialog, so nothing can cancel it.
    if (autoInstall)
        return;
    standard->showUserInitiatedUpdateCheck(std::move(cancel));
}

void TovelInstallDriver::showUpdateFound(const Release &release, std::function<void(UpdateFoundChoice)> reply)
{
    if (autoInstall && !release.informationOnly) {
        // Stays on until the download is ready to install.
        reply(UpdateFoundChoice::Install);
        return;
    }
    // An information-only release ends the automatic run: the operator is asked, and a later ready
    // step asks as well.
    autoInstall = false;
    standard->showUpdateFound(release, std::move(reply));
}

void TovelInstallDriver::showUpdateNotFound()
{
    autoInstall = false;
    standard->showUpdateNotFound();
}

void TovelInstallDriver::showUpdaterError(const QString &message)
{
    autoInstall = false;
    standard->showUpdaterError(message);
}

void TovelInstallDriver::showDownloadStarted(std::function<void()> cancel)
{
    // Shown during an automatic install too, so the operator can still cancel the download.
    standard->showDownloadStarted(std::move(cancel));
}

void TovelInstallDriver::showDownloadProgress(qint64 expectedLength, qint64 received)
{
    standard->showDownloadProgress(expectedLength, received);
}

void TovelInstallDriver::showReadyToInstall(std::function<void(ReadyToInstallChoice)> reply)
{
    if (autoInstall) {
        // Cleared before the reply, which may lead straight into further steps; those must not
        // find the flag still set.
        autoInstall = false;
        reply(ReadyToInstallChoice::Install);
        return;
    }
    standard->showReadyToInstall(std::move(reply));
}

void TovelInstallDriver::showInstalling()
{
    standard->showInstalling();
}

void TovelInstallDriver::showUpdateInstalled()
{
    autoInstall = false;
    standard->showUpdateInstalled();
}

void TovelInstallDriver::dismissUpdateInstallation()
{
    autoInstall = false;
    standard->dismissUpdateInstallation();
}

} // namespace orvo
