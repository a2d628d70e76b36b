#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace orvo {

struct Release;

// The operator's answer to an update that was found.
enum class UpdateFoundChoice {
    Install, // download and install it (information-only: open its page)
    Later,   // end this session; the next check offers it again
    Dismiss, // close it; nothing is remembered either
};

// The operator's answer once a downloaded update has been verified.
enum class ReadyToInstallChoice {
    Install, // hand the package to the system
    Later,   // end this session; the download is discarded
};

// What the updater shows the operator, and how answers come back. Every call
// returns at once: answers and cancellations come back later through the
// callbacks, or at once from inside the call. A callback may be called from
// any later point on the GUI thread; the updater ignores one that arrives
// after its step is over (a second answer, a cancel after the session ended).
//
// A session is one check and whatever follows from it. It ends after update
// not found, an updater error, "Later"/"Dismiss", a cancel, or the hand-over
// to the system; every end is followed by dismissUpdateInstallation().
class UpdaterUserDriver
{
public:
    virtual ~UpdaterUserDriver() = default;

    // A check the operator asked for has started; `cancel` stops it.
    virtual void showUserInitiatedUpdateCheck(std::function<void()> cancel) = 0;
    virtual void showUpdateFound(const Release &release, std::function<void(UpdateFoundChoice)> reply) = 0;
    virtual void showUpdateNotFound() = 0;
    // A failure of the check, the download or the hand-over; plain text.
    virtual void showUpdaterError(const QString &message) = 0;
    // The package is downloading; `cancel` stops it and ends the session.
    virtual void showDownloadStarted(std::function<void()> cancel) = 0;
    // expectedLength is -1 while the server has not said.
    virtual void showDownloadProgress(qint64 expectedLength, qint64 received) = 0;
    // The package downloaded and its signature verified.
    virtual void showReadyToInstall(std::function<void(ReadyToInstallChoice)> reply) = 0;
    // The package is being handed to the system.
    virtual void showInstalling() = 0;
    // The system took the package; its installer carries on from here.
    virtual void showUpdateInstalled() = 0;
    // The session is over: close whatever of it is still open, except the
    // final notices (not found, error, installed).
    virtual void dismissUpdateInstallation() = 0;
};

} // namespace orvo
