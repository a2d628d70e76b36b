#pragma once

#include <QList>
#include <QString>
#include <QPointer>

namespace orvo {

class AppState;
class CallSheetState;
class ConnectionMonitor;
class DirectoryState;
class DiscoveryState;
class EventsState;
class NotificationsState;
class OverviewState;
class OverviewWidgetBodies;
class PublishingState;
class SamplesOverviewState;
class SamplesState;
class WorkspaceStore;
struct OverviewMiniaturePicture;

// What the widget faces read: the application state and the other areas'
// stores, held weakly (a session taken down leaves the faces with nothing).
struct OverviewWidgetFaceStores
{
    QPointer<AppState> app;
    QPointer<OverviewState> overview;
    QPointer<DiscoveryState> discovery;
    QPointer<DirectoryState> directory;
    QPointer<NotificationsState> notifications;
    QPointer<EventsState> events;
    QPointer<CallSheetState> callSheets;
    QPointer<PublishingState> publishing;
    QPointer<SamplesState> samples;
    QPointer<SamplesOverviewState> samplesOverview;
    // The heading's connection badge; none shows no badge.
    QPointer<ConnectionMonitor> connection;
};

// The faces' stores found among every area's stores, with the session's
// connection monitor when it has one.
OverviewWidgetFaceStores overviewWidgetFaceStores(AppState &app, const QList<WorkspaceStore *> &allStores,
                                                  ConnectionMonitor *connection = nullptr);

// Registers each widget face with the bodies' registry under its catalogue
// type id; the other types keep the placeholder. A face is registered once,
// with its body and its add sheet picture together.
void registerOverviewWidgetFaces(OverviewWidgetBodies &bodies, const OverviewWidgetFaceStores &stores);

// The add sheet's picture of a type, from the same registration; null for a
// type without a face.
const OverviewMiniaturePicture *overviewWidgetMiniatureOf(const QString &typeID);

} // namespace orvo
