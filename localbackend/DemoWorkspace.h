#pragma once

#include "localbackend/demo/DemoConstants.h"

namespace orvo::localbackend {

class LocalBackend;

// The synthetic workspace of demo mode: registers the answers that let the
// console's main job run against the stand-in on a fresh machine. Each
// console area has its installer under demo/ (see DemoWorkspace.cpp).
class DemoWorkspace
{
public:
    // Addresses at this domain may sign in; kDemoEmail is the one to use.
    static constexpr const char *kDemoDomain = demo::kDomain;
    static constexpr const char *kDemoEmail = demo::kEmail;

    // People in the demo Directory (members and legacy contacts together).
    int directoryContacts = 300;

    void install(LocalBackend &backend);
};

} // namespace orvo::localbackend
