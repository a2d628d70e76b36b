/*
 * Keeps one `PluginFile` for the whole process and reaches it only under one mutex, so threads
 * load and query it in turn.
 */
#include "design/document/PdfPlugins.h"

#include "design/document/PdfPlugin.h"
#include "design/video/PluginFile.h"
#include "platform/paths/PluginFolder.h"

#include <QMutex>
#include <QMutexLocker>

namespace orvo::pdf_plugin {

namespace {

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

PluginFile &file()
{
    static PluginFile plugin{QString::fromLatin1(kFile)};
    return plugin;
}

} // namespace

PdfPlugin *installed()
{
    const QMutexLocker locker(&lock());
    // A loaded object without the `PdfPlugin` interface also gives nullptr.
    return qobject_cast<PdfPlugin *>(
        file().load(consolePluginFolder()));
}

bool tried()
{
    const QMutexLocker locker(&lock());
    return file().tried();
}

} // namespace orvo::pdf_plugin
