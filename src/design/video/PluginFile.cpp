#include "design/video/PluginFile.h"

#include "platform/diagnostics/Diagnostics.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace orvo {

QObject *PluginFile::load(const QString &folder)
{
    if (m_tried)
        return m_instance;
    m_tried = true;
    const QString path = QDir(folder).absoluteFilePath(m_file);
    if (!QFileInfo(path).isFile()) {
        diagnostic(u"Tovel", QStringLiteral("preview plugin %1 is not installed").arg(m_file));
        return nullptr;
    }
    // An absolute file name: the loader searches no other folder.
    QPluginLoader loader(path);
    m_instance = loader.instance();
    if (!m_instance)
        diagnostic(u"Tovel", QStringLiteral("preview plugin %1 did not load: %2").arg(m_file, loader.errorString()));
    return m_instance;
}

} // namespace orvo
