#include "events/preview/views/PreviewPlugins.h"

#include "events/preview/interfaces/PreviewPluginInterfaces.h"

namespace orvo {

PreviewPlugins::PreviewPlugins(QString folder)
    : m_folder(std::move(folder))
    , m_mailWeb(QString::fromLatin1(kMailWebFile))
    , m_ownVideo(std::make_unique<HeroVideoPlugins>(m_folder))
    , m_video(m_ownVideo.get())
{
}

PreviewPlugins::PreviewPlugins(QString folder, HeroVideoPlugins &video)
    : m_folder(std::move(folder)), m_mailWeb(QString::fromLatin1(kMailWebFile)), m_video(&video)
{
}

PreviewPlugins::~PreviewPlugins() = default;

PreviewPlugins &PreviewPlugins::installed()
{
    static PreviewPlugins plugins(installedFolder(), HeroVideoPlugins::installed());
    return plugins;
}

QString PreviewPlugins::installedFolder()
{
    return HeroVideoPlugins::installedFolder();
}

InvitationMailWebPlugin *PreviewPlugins::mailWeb()
{
    return qobject_cast<InvitationMailWebPlugin *>(m_mailWeb.load(m_folder));
}

} // namespace orvo
