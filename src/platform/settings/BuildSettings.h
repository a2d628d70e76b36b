#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace orvo {

// Values fixed when the console was built (backend host, anonymous key,
// version), each overridable by an environment variable of the same name:
// the environment first, then the INI file written beside the binary at build
// time (keys under [General]). A variable that exists is used as it is, even
// when empty; a file value counts only when it is not empty and is not an
// unexpanded "$(...)" build-setting reference.
class BuildSettings
{
public:
    // The process environment (a variable read when its value is asked for)
    // and defaultFilePath().
    BuildSettings();
    // Explicit sources, for tests.
    BuildSettings(const QString &filePath, QHash<QString, QString> environment);

    std::optional<QString> value(const QString &key) const;

    // <application dir>/orvo-tovel.conf
    static QString defaultFilePath();

private:
    // None: the process's own. Copying it whole for the few names a caller
    // asks took most of a start's five settings objects.
    std::optional<QHash<QString, QString>> m_environment;
    QHash<QString, QString> m_file;
};

} // namespace orvo
