/*
 * Finds the settings files that apply to a binary's folder, merges them over built-in defaults and
 * answers lookups by key. The order of the file list is the order of strength: files are laid down
 * weakest first, and a later value replaces an earlier one. That merge happens once, at
 * construction, so a file edited afterwards is not seen by an existing object. Environment
 * variables stay outside the merge and are consulted first at each lookup.
 */
#include "platform/settings/BuildSettings.h"

#include "platform/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace orvo {

namespace {

constexpr char kFileName[] = "orvo-tovel.conf";

std::optional<QString> processVariable(const QString &name)
{
    // An unset variable gives nullopt and a set but empty one gives an empty string; value()
    // relies on the difference.
    const QByteArray local = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(local.constData()))
        return std::nullopt;
    return qEnvironmentVariable(local.constData());
}

bool counts(const QString &value)
{
    return !value.isEmpty() && !value.startsWith(QLatin1String("$("));
}

// Lays the values of `source` that count over `into`.
void layOver(QHash<QString, QString> &into, const QHash<QString, QString> &source)
{
    // Laying an empty host and version "2" over host "a" gives host "a" and version "2": a value
    // that does not count never erases one below it.
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (counts(it.value()))
            into.insert(it.key(), it.value());
    }
}

void layFileOver(QHash<QString, QString> &into, const QString &filePath)
{
    if (!QFileInfo(filePath).isFile())
        return;
    const QSettings file(filePath, QSettings::IniFormat);
    QHash<QString, QString> values;
    // childKeys() lists top-level keys only, which for an INI file are those under [General];
    // other sections are ignored. A value containing a comma needs quotes in the file, as
    // QSettings otherwise reads it as a list, whose toString() is empty.
    for (const QString &key : file.childKeys())
        values.insert(key, file.value(key).toString());
    layOver(into, values);
}

QHash<QString, QString> merged(const QStringList &filePaths, const QHash<QString, QString> &defaults)
{
    QHash<QString, QString> result;
    // Defaults pass the same filter as files, so an empty default leaves its key absent.
    layOver(result, defaults);
    for (const QString &path : filePaths)
        layFileOver(result, path);
    return result;
}

} // namespace

BuildSettings::BuildSettings()
    : m_file(merged(defaultFilePaths(), builtInDefaults()))
{
}

BuildSettings::BuildSettings(const QString &filePath, QHash<QString, QString> environment)
    : m_environment(std::move(environment))
    , m_file(merged({filePath}, {}))
{
}

BuildSettings::BuildSettings(const QStringList &filePaths, QHash<QString, QString> environment,
                             const QHash<QString, QString> &defaults)
    : m_environment(std::move(environment))
    , m_file(merged(filePaths, defaults))
{
}

std::optional<QString> BuildSettings::value(const QString &key) const
{
    // A map given at construction replaces the process environment completely: even an empty map
    // keeps real variables from being read.
    if (!m_environment) {
        if (std::optional<QString> variable = processVariable(key))
            return variable;
    } else if (const auto found = m_environment->constFind(key); found != m_environment->cend()) {
        return *found;
    }
    const auto found = m_file.constFind(key);
    if (found == m_file.cend())
        return std::nullopt;
    return *found;
}

QStringList BuildSettings::defaultFilePaths()
{
    return filePathsFor(QCoreApplication::applicationDirPath());
}

QStringList BuildSettings::filePathsFor(const QString &binaryFolder)
{
    const QString name = QString::fromLatin1(kFileName);
    QStringList files;
    const auto add = [&files](const QString &path) {
        // A folder named twice counts where it is strongest.
        const QString clean = QDir::cleanPath(path);
        // Removing before appending moves a repeated path to its later, stronger place: A, B and
        // then A again gives B, A.
        files.removeAll(clean);
        if (QFileInfo(clean).isFile())
            files.append(clean);
    };
    const QString beside = QDir(binaryFolder).filePath(name);
    // A relative folder is none (the base directory rules), never one in the
    // working folder: the user's is then ~/.config.
    const QString named = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString user = QDir::isAbsolutePath(named) ? named : QDir::homePath() + QStringLiteral("/.config");
    if (QFileInfo(beside).isFile()) {
        // A build run in place: its own file stands for the system's, so an
        // installed copy's settings never reach it.
        add(beside);
    } else {
        add(QDir(installationConfigFolder(binaryFolder)).filePath(name));
        // Listed strongest first.
        QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        // The standard locations include the user's own folder. It is taken out here because its
        // file is added last, above the system's.
        system.removeAll(named);
        system.removeAll(user);
        // Walked backwards, since a later file wins: folders /a, /b are added as /b, /a, so /a
        // overrides /b.
        for (auto it = system.crbegin(); it != system.crend(); ++it) {
            if (QDir::isAbsolutePath(*it))
                add(QDir(*it).filePath(name));
        }
    }
    if (!user.isEmpty())
        add(QDir(user).filePath(name));
    return files;
}

QString BuildSettings::installationConfigFolder(const QString &binaryFolder)
{
    // The install rule's own (packaging/CMakeLists.txt): the prefix is found
    // from the binary, so a tree installed under any prefix finds its file.
    const QString sysconf = QString::fromLatin1(install_layout::kSysconfFolder);
    if (QDir::isAbsolutePath(sysconf))
        return QDir::cleanPath(sysconf + QStringLiteral("/xdg"));
    // cleanPath() folds any ".." so that the comparison with /usr works. With a prefix folder of
    // ".." and a sysconf folder of "etc", /opt/x/bin gives /opt/x and then /opt/x/etc/xdg.
    const QString prefix = QDir::cleanPath(binaryFolder + u'/' + QString::fromLatin1(install_layout::kPrefixFolder));
    if (prefix == QLatin1String("/usr"))
        return QStringLiteral("/etc/xdg");
    return QDir::cleanPath(prefix + u'/' + sysconf + QStringLiteral("/xdg"));
}

QString BuildSettings::besideBinaryFilePath()
{
    // Only builds the path; the file need not exist.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kFileName));
}

QHash<QString, QString> BuildSettings::builtInDefaults()
{
    QHash<QString, QString> defaults;
    for (const install_layout::Setting &setting : install_layout::kBuiltInSettings)
        defaults.insert(QString::fromLatin1(setting.key), QString::fromUtf8(setting.value));
    return defaults;
}

} // namespace orvo
