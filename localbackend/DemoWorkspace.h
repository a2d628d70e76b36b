#pragma once

namespace orvo::localbackend {

class LocalBackend;

// The synthetic workspace of demo mode: registers the answers that let the
// console's main job run against the stand-in on a fresh machine. Each feature
// adds its demo answers here when it is built.
class DemoWorkspace
{
public:
    // Addresses at this domain may sign in; kDemoEmail is the one to use.
    static constexpr const char *kDemoDomain = "orvo-tovel.test";
    static constexpr const char *kDemoEmail = "demo@orvo-tovel.test";

    void install(LocalBackend &backend);
};

} // namespace orvo::localbackend
