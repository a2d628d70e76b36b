#pragma once

#include <cstdlib>
#include <string>

namespace orvo::bench {

// The conditions a figure was measured in, printed beside it: a figure from
// a shared machine means little without its load, and the compiler and the
// display move frame and decode figures by more than most changes do.

// The compiler that built this program, id and version.
inline std::string compilerName()
{
#if defined(__clang__)
    std::string name = "Clang " __clang_version__;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
#elif defined(__GNUC__)
    return "GCC " __VERSION__;
#else
    return "unknown compiler";
#endif
}

inline std::string buildKind()
{
#ifdef NDEBUG
    return "optimised";
#else
    return "not optimised (figures not worth quoting)";
#endif
}

// The Qt platform the widgets paint on: offscreen, or an X server (Xvfb or
// another) by its display name.
inline std::string displayName()
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    const char *display = std::getenv("DISPLAY");
    if (!(platform && *platform) && !(display && *display))
        return "none set (QT_QPA_PLATFORM and DISPLAY unset)";
    // Unset, Qt picks xcb where an X display is given (Xvfb or another).
    std::string name = platform && *platform ? platform : "xcb (QT_QPA_PLATFORM unset)";
    if (name.rfind("offscreen", 0) != 0 && name.rfind("minimal", 0) != 0)
        name += std::string(" on DISPLAY ") + (display && *display ? display : "(unset)");
    return name;
}

// The one-minute load average, or -1 where the system gives none.
inline double oneMinuteLoad()
{
    double loads[] = {-1};
    return getloadavg(loads, 1) == 1 ? loads[0] : -1;
}

} // namespace orvo::bench
