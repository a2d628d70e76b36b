#pragma once

// What a start-up measurement stands on, shared by tovel_startup_bench and
// its helper for an outside stopwatch (--serve): the stand-in executable
// with its demo, the console's environment (the stand-in's env file, the
// start-up marks, folders of its own) and one sign-in of the demo operator
// through the console's own auth service, so the session lands in the
// keychain item the console reads at start.

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

struct xcb_connection_t;

namespace orvo::bench {

class StartupStage
{
public:
    StartupStage();
    ~StartupStage();
    StartupStage(const StartupStage &) = delete;
    StartupStage &operator=(const StartupStage &) = delete;

    // Starts the stand-in; false (and a line said) when it does not come up.
    bool start(const QString &standInExecutable);
    // The stand-in's own values (host, keys, CA file), as its env file gives them.
    const QHash<QByteArray, QByteArray> &standInValues() const noexcept { return m_values; }
    // The console's environment: this process's, the stand-in's values, the
    // marks on, and configuration, data, cache and runtime folders of its own
    // (the runtime one a tmpfs, as a desktop's /run/user/<uid> is).
    const QProcessEnvironment &consoleEnvironment() const noexcept { return m_environment; }

    // Signs the demo operator in once; false (and a line said) when it failed.
    bool signIn();

    void stop();

private:
    // A connection to the display held for the stage's life, as a desktop's
    // window manager and panel hold theirs: an X server left without clients
    // resets itself (Xvfb under xvfb-run does), and a program that connects
    // during the reset waits it out, some 20 ms added to every start that
    // follows an exit within a few hundred milliseconds.
    xcb_connection_t *m_display = nullptr;
    QTemporaryDir m_folder;
    std::unique_ptr<QTemporaryDir> m_runtime;
    QProcess m_standIn;
    QByteArray m_standInLog;
    QHash<QByteArray, QByteArray> m_values;
    QProcessEnvironment m_environment;
};

} // namespace orvo::bench
