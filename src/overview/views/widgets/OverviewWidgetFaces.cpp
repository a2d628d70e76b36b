#include "overview/views/widgets/OverviewWidgetFaces.h"

#include "appstate/AppState.h"
#include "appstate/ConnectionMonitor.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryState.h"
#include "discovery/DiscoveryState.h"
#include "events/EventsState.h"
#include "overview/OverviewState.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesOverviewState.h"
#include "samples/SamplesState.h"
#include "overview/views/widgets/OverviewCallSheetWidget.h"
#include "overview/views/widgets/OverviewDirectoryRelationshipWidget.h"
#include "overview/views/widgets/OverviewEventsActivityWidget.h"
#include "overview/views/widgets/OverviewEventsRsvpWidget.h"
#include "overview/views/widgets/OverviewIssueWidget.h"
#include "overview/views/widgets/OverviewLeadWidget.h"
#include "overview/views/widgets/OverviewLorWidget.h"
#include "overview/views/widgets/OverviewSamplesWidget.h"
#include "overview/views/widgets/OverviewNewestMembersWidget.h"
#include "overview/views/widgets/OverviewSeasonCalendarWidget.h"
#include "overview/views/widgets/season/OverviewWorldClocksWidget.h"

namespace orvo {

OverviewWidgetFaceStores overviewWidgetFaceStores(AppState &app, const QList<WorkspaceStore *> &allStores,
                                                  ConnectionMonitor *connection)
{
    OverviewWidgetFaceStores stores;
    stores.app = &app;
    stores.connection = connection;
    for (WorkspaceStore *store : allStores) {
        if (auto *discovery = qobject_cast<DiscoveryState *>(store))
            stores.discovery = discovery;
        else if (auto *events = qobject_cast<EventsState *>(store))
            stores.events = events;
        else if (auto *overview = qobject_cast<OverviewState *>(store))
            stores.overview = overview;
        else if (auto *sheets = qobject_cast<CallSheetState *>(store))
            stores.callSheets = sheets;
        else if (auto *publishing = qobject_cast<PublishingState *>(store))
            stores.publishing = publishing;
        else if (auto *samples = qobject_cast<SamplesState *>(store))
            stores.samples = samples;
        else if (auto *summary = qobject_cast<SamplesOverviewState *>(store))
            stores.samplesOverview = summary;
        else if (auto *directory = qobject_cast<DirectoryState *>(store))
            stores.directory = directory;
        else if (auto *notifications = qobject_cast<NotificationsState *>(store))
            stores.notifications = notifications;
    }
    return stores;
}

void registerOverviewWidgetFaces(OverviewWidgetBodies &bodies, const OverviewWidgetFaceStores &stores)
{
    bodies.add(QStringLiteral("discovery.newest"), [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return new OverviewNewestMembersWidget(inputs.instance.size, inputs.isEditing, stores.app, stores.discovery,
                                               stores.connection, parent);
    });
    bodies.add(QStringLiteral("directory.relationship"),
               [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
                   return new OverviewDirectoryRelationshipWidget(inputs.instance.size, inputs.isEditing, stores.app,
                                                                  stores.notifications, stores.directory,
                                                                  stores.connection, parent);
               });
    bodies.add(QStringLiteral("events.activity"), [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return new OverviewEventsActivityWidget(inputs.instance, inputs.isEditing, stores.app, stores.overview,
                                                stores.events, stores.notifications, stores.connection, parent);
    });
    bodies.add(QStringLiteral("events.rsvp"), [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return new OverviewEventsRsvpWidget(inputs.instance, inputs.isEditing, stores.app, stores.overview,
                                            stores.events, stores.connection, parent);
    });
    bodies.add(QStringLiteral("publishing.callSheet"), [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return new OverviewCallSheetWidget(inputs.instance, inputs.isEditing, stores.app, stores.callSheets,
                                           stores.connection, parent);
    });
    bodies.add(QStringLiteral("publishing.lor"), [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return new OverviewLorWidget(inputs.instance, inputs.isEditing, stores.app, stores.publishing,
                                     stores.connection, parent);
    });
    bodies.add(QStringLiteral("utility.seasonCalendar"), [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return new OverviewSeasonCalendarWidget(inputs.instance, inputs.isEditing, stores.app,
                                                stores.overview ? stores.overview->seasonCalendar() : nullptr, parent);
    });
    bodies.add(QStringLiteral("utility.worldClocks"), [](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return new OverviewWorldClocksWidget(inputs.instance, inputs.isEditing, parent);
    });
    for (const OverviewLeadKind kind : {OverviewLeadKind::brand, OverviewLeadKind::talent}) {
        const QString type = kind == OverviewLeadKind::brand ? QStringLiteral("publishing.brandLeads")
                                                             : QStringLiteral("publishing.talentLeads");
        bodies.add(type, [stores, kind](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
            return new OverviewLeadWidget(kind, inputs.instance.size, inputs.isEditing, stores.app,
                                          stores.publishing, stores.connection, parent);
        });
    }
    for (const bool plan : {true, false}) {
        bodies.add(plan ? QStringLiteral("publishing.editorialPlan") : QStringLiteral("publishing.production"),
                   [stores, plan](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
                       return new OverviewIssueWidget(plan, inputs.instance.size, inputs.isEditing, stores.app,
                                                      stores.publishing, parent);
                   });
    }
    // The three Samples types share one face, told apart by the type id.
    for (const char *type : {"samples.requests", "samples.dispatch", "samples.returns"}) {
        bodies.add(QString::fromLatin1(type), [stores](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
            return new OverviewSamplesWidget(inputs.instance, inputs.isEditing, stores.app, stores.samplesOverview,
                                             stores.samples, parent);
        });
    }
}

} // namespace orvo
