#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo {

// The console's settings (backend host, anonymous key, version, update
// feed), from four sources, each later one winning over those before it:
//   1. the built-in defaults, fixed when the console was built (no key among
//      them);
//   2. the system's file: the orvo-tovel.conf beside the binary when there is
//      one (a build run in place), else orvo-tovel.conf in the installation's
//      own configuration folder (<prefix>/etc/xdg; /etc/xdg for /usr) and in each of the
//      system's configuration folders ($XDG_CONFIG_DIRS, /etc/xdg by default;
//      the first named wins);
//   3. the user's file, $XDG_CONFIG_HOME/orvo-tovel.conf (~/.config);
//   4. an environment variable of the same name.
// Files are INI files with their keys under [General]. A variable that
// exists is used as it is, even when empty; a file or default value counts
// only when it is not empty and is not an unexpanded "$(...)" build-setting
// reference, so an empty line leaves the source below it in force.
class BuildSettings
{
public:
    // The process environment (a variable read when its value is asked for),
    // defaultFilePaths() and builtInDefaults().
    BuildSettings();
    // Explicit sources, for tests: one file, no defaults.
    BuildSettings(const QString &filePath, QHash<QString, QString> environment);
    // Explicit sources, for tests: files from the weakest to the strongest,
    // over `defaults`.
    BuildSettings(const QStringList &filePaths, QHash<QString, QString> environment,
                  const QHash<QString, QString> &defaults);

    std::optional<QString> value(const QString &key) const;

    // The files the default settings read, weakest first (those that exist):
    // filePathsFor() the running binary's folder.
    static QStringList defaultFilePaths();
    static QStringList filePathsFor(const QString &binaryFolder);
    // The installation's own configuration folder for a binary installed in
    // `binaryFolder`: <sysconfdir>/xdg of its prefix, /etc/xdg for /usr.
    static QString installationConfigFolder(const QString &binaryFolder);
    // <application dir>/orvo-tovel.conf, which the build writes.
    static QString besideBinaryFilePath();
    static QHash<QString, QString> builtInDefaults();

private:
    // None: the process's own. Copying it whole for the few names a caller
    // asks took most of a start's five settings objects.
    std::optional<QHash<QString, QString>> m_environment;
    QHash<QString, QString> m_file;
};

} // namespace orvo
