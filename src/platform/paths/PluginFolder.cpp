#include "platform/paths/PluginFolder.h"

#include "platform/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvo {

QString consolePluginFolder()
{
    return consolePluginFolderFor(QCoreApplication::applicationDirPath());
}

QString consolePluginFolderFor(const QString &binaryFolder)
{
    const QDir binary(binaryFolder);
    const QString beside = binary.absoluteFilePath(QStringLiteral("plugins"));
    if (QFileInfo(beside).isDir())
        return beside;
    // Without a folder beside it, the binary is installed: what is missing
    // is missing from the installed folder, which the diagnostics name.
    return QDir::cleanPath(binary.absoluteFilePath(QString::fromLatin1(install_layout::kPluginFolder)));
}

} // namespace orvo
