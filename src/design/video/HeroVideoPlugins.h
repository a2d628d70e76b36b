#pragma once

#include "design/video/PluginFile.h"

#include <QString>

namespace orvo {

class HeroVideoPlugin;

// The hero video player (the media framework) as a plugin, loaded the first
// time a view needs it, so that a start never maps the framework. The plugin
// comes from one folder only, fixed when the loader is made; the console's is
// its plugin folder (consolePluginFolder), never a path from the environment
// or the command line. The invitation previews and the Overview's koi film share
// the console's loader. GUI thread only.
class HeroVideoPlugins
{
public:
    static constexpr char kHeroVideoFile[] = "orvo-hero-video.so";

    explicit HeroVideoPlugins(QString folder);

    // The console's loader, over installedFolder().
    static HeroVideoPlugins &installed();
    // consolePluginFolder().
    static QString installedFolder();

    const QString &folder() const noexcept { return m_folder; }

    // The plugin's interface, loading it on the first call; nullptr when it
    // is not available.
    HeroVideoPlugin *heroVideo();
    bool heroVideoTried() const noexcept { return m_heroVideo.tried(); }

private:
    QString m_folder;
    PluginFile m_heroVideo;
};

} // namespace orvo
