#pragma once

#include <QString>

class QObject;

namespace orvo {

// One plugin file in a folder, loaded the first time it is asked for (which
// blocks while the library maps). Only the absolute path in that folder is
// tried, never a search path. A plugin that is not there or does not load is
// said once in the log and answers nullptr from then on. GUI thread only;
// plugins are never unloaded.
class PluginFile
{
public:
    explicit PluginFile(QString file) : m_file(std::move(file)) {}

    QObject *load(const QString &folder);
    // Whether the first load was tried: a later one answers at once.
    bool tried() const noexcept { return m_tried; }

private:
    QString m_file;
    bool m_tried = false;
    QObject *m_instance = nullptr;
};

} // namespace orvo
