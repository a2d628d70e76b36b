#pragma once

#include <thread>

namespace orvo {

// Starts loading the system's font configuration (fontconfig's files and its
// caches of the installed fonts, some 5 ms) on a thread of its own, beside
// the application's construction; registerBundledFonts waits for it before
// anything else asks fontconfig. Called once, from the GUI thread, before any
// font is used; without it the configuration loads at the first font.
void beginFontConfigurationLoad();

// Fills Qt's font database (every installed font registered with it, some
// 2 ms) on a thread of its own while the window is built; the first font
// measured or drawn waits for it (the database takes one lock). Made once the
// bundled faces are registered (installConsoleLook), and it waits for the
// thread when it goes, so it must go before the application does.
class FontDatabaseFill
{
public:
    FontDatabaseFill();
    ~FontDatabaseFill();
    FontDatabaseFill(const FontDatabaseFill &) = delete;
    FontDatabaseFill &operator=(const FontDatabaseFill &) = delete;

private:
    std::thread m_thread;
};

} // namespace orvo
