#include "app/root/ConsoleIcon.h"

#include <QDir>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace orvo {

QIcon consoleIcon()
{
    QIcon icon;
    // One folder per size the resources hold (src/app/root/CMakeLists.txt).
    const QDir sizes(QStringLiteral(":/orvo/console-icon"));
    for (const QString &size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        icon.addFile(sizes.filePath(size + QStringLiteral("/apps/orvo-tovel.png")));
    return icon;
}

} // namespace orvo
