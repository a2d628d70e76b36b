#pragma once

#include "workspace/AreaRegistration.h"

#include <QList>

namespace orvo {

class CallSheetState;
class DirectoryState;
class DiscoveryState;
class EventsState;
class NotificationsState;
class OperatorPortraitStore;
class OutcomesState;
class PublishingState;
class SamplesOverviewState;
class SamplesState;
class SettingsState;

// Every area of a workspace session, in the order their stores are made. The
// one place that knows each area's registration.
QList<AreaRegistration> workspaceAreas();

// The stores the session runs live work on and lends to its views.
struct WorkspaceAreaStores
{
    SamplesState *samples = nullptr;
    SamplesOverviewState *samplesOverview = nullptr;
    DirectoryState *directory = nullptr;
    DiscoveryState *discovery = nullptr;
    EventsState *events = nullptr;
    OutcomesState *outcomes = nullptr;
    SettingsState *settings = nullptr;
    OperatorPortraitStore *portraits = nullptr;
    PublishingState *publishing = nullptr;
    CallSheetState *callSheets = nullptr;
    NotificationsState *notifications = nullptr;
};

// Finds each of them among the stores the areas made; throws
// std::logic_error when one is missing.
WorkspaceAreaStores findWorkspaceAreaStores(const QList<WorkspaceStore *> &stores);

} // namespace orvo
