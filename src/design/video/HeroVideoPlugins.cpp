#include "design/video/HeroVideoPlugins.h"

#include "design/video/HeroVideoPlugin.h"
#include "platform/paths/PluginFolder.h"


namespace orvo {

HeroVideoPlugins::HeroVideoPlugins(QString folder)
    : m_folder(std::move(folder)), m_heroVideo(QString::fromLatin1(kHeroVideoFile))
{
}

HeroVideoPlugins &HeroVideoPlugins::installed()
{
    static HeroVideoPlugins plugins(installedFolder());
    return plugins;
}

QString HeroVideoPlugins::installedFolder()
{
    return consolePluginFolder();
}

HeroVideoPlugin *HeroVideoPlugins::heroVideo()
{
    return qobject_cast<HeroVideoPlugin *>(m_heroVideo.load(m_folder));
}

} // namespace orvo
