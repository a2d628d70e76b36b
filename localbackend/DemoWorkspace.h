#pragma once

#include "localbackend/demo/DemoConstants.h"

#include <memory>

namespace orvo::localbackend {

class DirectoryStandIn;
class DocumentsStandIn;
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

    // The letters service install() set up: a Story's documents installed
    // over the demo link their letters to it.
    std::shared_ptr<DocumentsStandIn> letters;
    // The Directory install() set up: the relationships' talent saves make
    // its contacts.
    std::shared_ptr<DirectoryStandIn> directory;
};

} // namespace orvo::localbackend
