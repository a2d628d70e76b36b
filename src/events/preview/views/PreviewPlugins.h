#pragma once

#include "design/video/HeroVideoPlugins.h"
#include "design/video/PluginFile.h"

#include <QString>

#include <memory>

namespace orvo {

class HeroVideoPlugin;
class InvitationMailWebPlugin;

// The preview's plugins: the mail web view (the web engine) and the hero
// video player (the media framework, through the design library's loader),
// loaded the first time a pane needs them, so that a start maps neither
// engine. Plugins come from one folder only, fixed when the loader is made;
// the console's is its plugin folder (consolePluginFolder), never a path from
// the environment or the command line. A plugin that is not there or does not
// load is said once in the log and answers nullptr from then on. GUI thread
// only; plugins are never unloaded.
class PreviewPlugins
{
public:
    static constexpr char kMailWebFile[] = "orvo-mail-web.so";

    explicit PreviewPlugins(QString folder);
    ~PreviewPlugins();
    PreviewPlugins(const PreviewPlugins &) = delete;
    PreviewPlugins &operator=(const PreviewPlugins &) = delete;

    // The console's loader, over installedFolder(); its video half is
    // HeroVideoPlugins::installed(), which the Overview shares.
    static PreviewPlugins &installed();
    // consolePluginFolder().
    static QString installedFolder();

    const QString &folder() const noexcept { return m_folder; }

    // The plugin's interface, loading it on the first call (which blocks
    // while the library maps); nullptr when it is not available.
    InvitationMailWebPlugin *mailWeb();
    HeroVideoPlugin *heroVideo() { return m_video->heroVideo(); }
    // Whether the first call was made: a later one answers at once.
    bool mailWebTried() const noexcept { return m_mailWeb.tried(); }
    bool heroVideoTried() const noexcept { return m_video->heroVideoTried(); }

private:
    PreviewPlugins(QString folder, HeroVideoPlugins &video);

    QString m_folder;
    PluginFile m_mailWeb;
    std::unique_ptr<HeroVideoPlugins> m_ownVideo;
    HeroVideoPlugins *m_video = nullptr;
};

} // namespace orvo
