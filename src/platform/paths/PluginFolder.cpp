#include "platform/paths/PluginFolder.h"

#include "platform/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvo {

QString consolePluginFolder()
{
    const QDir binary(QCoreApplication::applicationDirPath());
    const QString beside = binary.absoluteFilePath(QStringLiteral("plugins"));
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = QDir::cleanPath(binary.absoluteFilePath(QString::fromLatin1(install_layout::kPluginFolder)));
    return QFileInfo(installed).isDir() ? installed : beside;
}

} // namespace orvo
