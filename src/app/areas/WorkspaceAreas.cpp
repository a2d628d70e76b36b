/*
 * Fixes the list of areas that make up a workspace session and picks the session's typed stores
 * out of the mixed list those areas produced. Each workspaceAreas call builds the registrations
 * afresh, and their position in the result matters. findWorkspaceAreaStores needs the stores to
 * exist already; it runs one search per field and gives up at the first that fails.
 */
#include "app/areas/WorkspaceAreas.h"

#include "app/areas/BrandPanelBridge.h"
#include "app/areas/UpdaterBridge.h"
#include "app/areas/EditorialDeskBridge.h"

#include "communications/screens/CommunicationsRegistration.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryRegistration.h"
#include "directory/DirectoryState.h"
#include "discovery/DiscoveryRegistration.h"
#include "discovery/DiscoveryState.h"
#include "events/EventsRegistration.h"
#include "events/EventsState.h"
#include "outcomes/OutcomesRegistration.h"
#include "outcomes/OutcomesState.h"
#include "overview/OverviewRegistration.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/PublishingRegistration.h"
#include "publishing/letters/PublishingState.h"
#include "relationships/RelationshipsRegistration.h"
#include "representation/RepresentationRegistration.h"
#include "samples/SamplesRegistration.h"
#include "samples/SamplesOverviewState.h"
#include "samples/SamplesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/screens/SettingsRegistration.h"
#include "settings/SettingsState.h"

#include <stdexcept>

namespace orvo {

namespace {

// Walks the list in order and returns the first entry that qobject_cast accepts as Store. A
// subclass of Store therefore matches too, and a second store of the same type is passed over
// without notice.
template <typename Store>
Store *workspaceAreaStore(const QList<WorkspaceStore *> &stores)
{
    for (WorkspaceStore *store : stores) {
        if (auto *found = qobject_cast<Store *>(store))
            return found;
    }
    // Reached when the list is empty or holds no match. The meta-object supplies the class name
    // with its namespace, so a lost SamplesState is reported as orvo::SamplesState.
    throw std::logic_error(std::string("no area made the workspace store ") + Store::staticMetaObject.className());
}

} // namespace

QList<AreaRegistration> workspaceAreas()
{
    // The Samples desk first: it carries the read-only flag before anything reads it.
    return {samplesRegistration(),  directoryRegistration(),  discoveryRegistration(),
            eventsRegistration(),   outcomesRegistration(),   settingsRegistration(),
            publishingRegistration(), communicationsRegistration(), relationshipsRegistration(),
            representationRegistration(), brandPanelBridgeRegistration(), editorialDeskBridgeRegistration(),
            updaterBridgeRegistration(), overviewRegistration()};
}

WorkspaceAreaStores findWorkspaceAreaStores(const QList<WorkspaceStore *> &stores)
{
    // A throw from any lookup leaves this function before the return, so a caller gets all eleven
    // pointers set or no result. A field added to the struct stays null until it gets its own
    // lookup here.
    WorkspaceAreaStores found;
    found.samples = workspaceAreaStore<SamplesState>(stores);
    found.samplesOverview = workspaceAreaStore<SamplesOverviewState>(stores);
    found.directory = workspaceAreaStore<DirectoryState>(stores);
    found.discovery = workspaceAreaStore<DiscoveryState>(stores);
    found.events = workspaceAreaStore<EventsState>(stores);
    found.outcomes = workspaceAreaStore<OutcomesState>(stores);
    found.settings = workspaceAreaStore<SettingsState>(stores);
    found.portraits = workspaceAreaStore<OperatorPortraitStore>(stores);
    found.publishing = workspaceAreaStore<PublishingState>(stores);
    found.callSheets = workspaceAreaStore<CallSheetState>(stores);
    found.notifications = workspaceAreaStore<NotificationsState>(stores);
    return found;
}

} // namespace orvo
