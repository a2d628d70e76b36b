#pragma once

namespace orvo {

// Starts loading the system's font configuration (fontconfig's files and its
// caches of the installed fonts, some 5 ms) on a thread of its own, beside
// the application's construction; registerBundledFonts waits for it before
// anything else asks fontconfig. Called once, from the GUI thread, before any
// font is used; without it the configuration loads at the first font.
void beginFontConfigurationLoad();

} // namespace orvo
