// The demo workspace is installed area by area. To give a new console area
// its demo answers: write demo/Demo<Area>.cpp with
// `void install<Area>(LocalBackend &backend)` in orvo::localbackend::demo
// (register its procedures, tables, buckets and functions there, refusing
// anonymous callers with signedIn()/notSignedIn() where the hosted procedure
// does), declare it in demo/DemoAreas.h, list the file in
// demo/CMakeLists.txt, and call it from install() below. Fixed facts several
// areas share (tenant id, names, the demo address) live in
// demo/DemoConstants.h.
#include "localbackend/DemoWorkspace.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/storage/StorageService.h"

#include <QString>

namespace orvo::localbackend {

void DemoWorkspace::install(LocalBackend &backend)
{
    // What the areas store for the demo outside a workspace's folder is the demo's.
    if (auto *storage = backend.service<StorageService>())
        storage->setHomeWorkspace(demo::tenantId());
    demo::installSignIn(backend);
    demo::installTenant(backend);
    demo::installSettings(backend);
    demo::installOperatorPortraits(backend);
    demo::installEditorial(backend);
    directory = demo::installDirectory(backend, directoryContacts);
    // A talent saved in the Directory through a relationship is a contact there.
    demo::installRelationships(backend, directory);
    letters = demo::installDocuments(backend);
    // A letter saved through a Story is a letter of the letters service too.
    demo::installStoryDocuments(backend, letters);
    demo::installShoots(backend, letters);
    demo::installReferences(backend);
    demo::installEvents(backend);
    demo::installOutcomes(backend);
    demo::installMaps(backend);
    demo::installCacheSync(backend);
    demo::installSamples(backend);
    demo::installCommunications(backend, directory);
    demo::installOverview(backend, directory);
    demo::installSeasonCalendar(backend);
    demo::installWorkCalendar(backend, letters);
    // After every area, whose installers each claim all callers for the demo.
    demo::installWorkspaceMembership(backend);
    backend.log(QStringLiteral("demo workspace loaded"));
}

} // namespace orvo::localbackend
