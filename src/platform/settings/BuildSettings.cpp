#include "platform/settings/BuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace orvo {

namespace {

std::optional<QString> processVariable(const QString &name)
{
    const QByteArray local = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(local.constData()))
        return std::nullopt;
    return qEnvironmentVariable(local.constData());
}

QHash<QString, QString> readIniFile(const QString &filePath)
{
    QHash<QString, QString> result;
    if (!QFileInfo(filePath).isFile())
        return result;
    const QSettings file(filePath, QSettings::IniFormat);
    for (const QString &key : file.childKeys())
        result.insert(key, file.value(key).toString());
    return result;
}

} // namespace

BuildSettings::BuildSettings()
    : m_file(readIniFile(defaultFilePath()))
{
}

BuildSettings::BuildSettings(const QString &filePath, QHash<QString, QString> environment)
    : m_environment(std::move(environment))
    , m_file(readIniFile(filePath))
{
}

std::optional<QString> BuildSettings::value(const QString &key) const
{
    if (!m_environment) {
        if (std::optional<QString> variable = processVariable(key))
            return variable;
    } else if (const auto found = m_environment->constFind(key); found != m_environment->cend()) {
        return *found;
    }
    const QString fromFile = m_file.value(key);
    if (fromFile.isEmpty() || fromFile.startsWith(QLatin1String("$(")))
        return std::nullopt;
    return fromFile;
}

QString BuildSettings::defaultFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvo-tovel.conf"));
}

} // namespace orvo
