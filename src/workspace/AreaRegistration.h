#pragma once

#include "workspace/ModuleRegistry.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace orvo {

class AppState;
class ConnectionMonitor;
class DirectoryState;
class EditorialDeskState;
class EditorialDeskViewState;
class OperatorPortraitSource;
class PublishingState;
class RealtimeClient;
class SettingsUpdater;
class TovelImageCache;
class TovelRelationshipState;
class WorkspaceStore;
struct DeskRepresentationInputs;
struct ContributorStoryPickerInputs;
struct DirectoryCreationAdapter;
struct EditorialDiscussionDestination;
struct EditorialDiscussionEntryRequest;
struct EditorialIdentity;
struct RepresentationBrandPanelInputs;
struct RepresentationLinkEditorInputs;
struct TenantContext;

// What a workspace session gives each area while it builds the area's part.
struct AreaSetup
{
    AppState &state;
    // The owner of the area's stores.
    QObject *parent = nullptr;
    // The session's context as it is now (a refreshed one replaces it in place).
    std::function<const TenantContext &()> context;
    // The workspace's image cache, made on first use; null once the session
    // has gone. Throws std::runtime_error when the data folder cannot be used.
    std::function<TovelImageCache *()> images;
    // The realtime client of the session's live channels; null while the
    // backend client cannot be had.
    std::function<RealtimeClient *()> realtime;

    // The session's own checks, for the area's live work: whether the
    // session is on screen; whether live work may run (on screen, gate open,
    // backend session active, this session's workspace the ready one);
    // whether the backend session is active.
    std::function<bool()> onScreen;
    std::function<bool()> liveWorkAllowed;
    std::function<bool()> sessionActive;
    // Monotonic seconds and wall-clock time, as the session reads them.
    std::function<double()> uptime;
    std::function<QDateTime()> now;
    // The session's connection monitor, for the connection badges; null
    // before the session has made it and once it has gone.
    std::function<ConnectionMonitor *()> connection;

    // The image cache, or null also when the data folder cannot be used:
    // views then show initials and placeholders.
    std::function<TovelImageCache *()> imagesOrNone() const
    {
        return [images = images]() -> TovelImageCache * {
            try {
                return images();
            } catch (const std::exception &) {
                return nullptr;
            }
        };
    }
};

// How a host opens the relationship page: entered by a lead (`opportunity`)
// or by a brand (`brand`), in a window area `viewport` big. `openStory` asks
// the host to show a Story (the page is left first), `close` to end the page;
// `openDirectory` opens a person's record outside the page, unset: the page's
// own Directory sheet.
struct EditorialRelationshipPageRequest
{
    std::optional<QUuid> opportunity;
    std::optional<QUuid> brand;
    QSize viewport;
    std::function<void(const EditorialIdentity &)> openDirectory;
    std::function<void(const QUuid &)> openStory;
    std::function<void()> close;
};

// Which team discussion a host shows: a record's (its subject type and id),
// at a thread and message when given, inside the host's page or in a
// popover.
struct DiscussionThreadRequest
{
    QString subjectType;
    QUuid subjectId;
    std::optional<QUuid> thread;
    std::optional<QUuid> message;
    bool popover = false;
};

// What areas hand to other areas' hosts; each stays empty until the area that
// owns it offers it.
struct AreaOffers
{
    // Every area's stores, for an area that equips another area's store
    // (the relationship store the Directory makes on first use).
    QList<WorkspaceStore *> allStores;
    // The operators' profile photos every area's portraits read (the
    // settings area's portrait store); null: portraits show initials.
    OperatorPortraitSource *operatorPortraits = nullptr;
    // A record's team discussion for another area's page (the communications
    // area's); none made: the host keeps its placeholder. A popover is shown
    // at once under `parent`, its anchor, and closes itself.
    std::function<QWidget *(const DiscussionThreadRequest &request, QWidget *parent)> discussionThread;
    // A member's page for another area's detail column (the Directory's).
    std::function<QWidget *(const QString &memberId, QWidget *parent)> memberPage;
    // Reads the Directory's groups again (a guest list saved one).
    std::function<QCoro::Task<void>()> refreshDirectoryGroups;
    // Reads Discovery's lists again (a member page sent or withdrew a request).
    std::function<QCoro::Task<void>()> refreshDiscoveryLists;
    // The representation section of a Directory person page (the
    // representation area's).
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, bool includesMemberShared,
                            QWidget *parent)>
        tenantRelationships;
    // The representatives a member shared from the member app, read-only
    // (the linked contact page's member-app source).
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, QWidget *parent)>
        memberSharedRepresentation;
    // The Directory's contact form in creation mode under another flow's
    // adapter, and a person's record page (the Directory's).
    std::function<QWidget *(DirectoryState &directory, DirectoryCreationAdapter adapter, QWidget *parent)>
        directoryCreationForm;
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, QWidget *parent)>
        directoryPersonRecord;
    // The brand library's panel at the head of a representation dossier.
    std::function<QWidget *(const RepresentationBrandPanelInputs &inputs, QWidget *parent)> representationBrandPanel;
    // The representation link editor over the given inputs, for sheets of
    // other areas (a Story candidate's representative; the representation area's).
    std::function<QWidget *(const RepresentationLinkEditorInputs &inputs, QWidget *parent)> representationLinkEditor;
    // A contributor's representation block in the editorial desk's inspector
    // (the representation area's).
    std::function<QWidget *(const DeskRepresentationInputs &inputs, QWidget *parent)> deskRepresentation;
    // A Story's leads for its sheet: each opens with `open` (the relationship
    // area's); none made: the sheet says they are unavailable.
    std::function<QWidget *(EditorialDeskState &desk, const QUuid &story, std::function<void(const QUuid &)> open,
                            QWidget *parent)>
        editorialStoryOpportunities;
    // The Story search and choice of the desk's "Link Story" sheet for a
    // contributor (the relationship area's Story link picker).
    std::function<QWidget *(EditorialDeskState &desk, const ContributorStoryPickerInputs &inputs, QWidget *parent)>
        editorialContributorStoryPicker;
    // The editorial desk's Leads page (the relationship area's).
    std::function<QWidget *(EditorialDeskState &desk, QWidget *parent)> editorialLeadsPage;
    std::function<QWidget *(EditorialDeskState &desk, QWidget *parent)> editorialLeadHeaderActions;
    // The relationship page over the desk and its relationship store (the
    // relationship area's); none made: the host keeps its placeholder.
    std::function<QWidget *(EditorialDeskState &desk, const EditorialRelationshipPageRequest &request,
                            QWidget *parent)>
        editorialRelationshipPage;
    // The agency library over a relationship store, for the editorial
    // desk's sheet (the brand library's); `close` ends the sheet.
    std::function<QWidget *(TovelRelationshipState &relationships, std::function<void()> close, QWidget *parent)>
        editorialAgencyLibrary;
    // Hands every conversation source the shell asks to open to `receive`
    // for as long as `receiver` lives (the editorial desk routes them).
    std::function<void(QObject *receiver, std::function<void(const EditorialDiscussionDestination &)> receive)>
        editorialDiscussionSources;
    // A record's team discussion entry for the editorial desk's screens (the
    // application's, over the communications area's button).
    std::function<QWidget *(EditorialDeskState &desk, EditorialDeskViewState &view,
                            const EditorialDiscussionEntryRequest &request, QWidget *parent)>
        editorialDiscussionEntry;
    // The letterhead sheet over a letter store, for the letters' hosts: the
    // document defaults editor of the settings area under its own header.
    std::function<QWidget *(PublishingState &letters, const TenantContext &context, QWidget *parent)> letterheadSheet;
    // The console's updater for Settings' About page (the application's).
    SettingsUpdater *settingsUpdater = nullptr;
};

// Why an area's live work may start: the session checked that live work is
// allowed, as it came on screen or as the gate opened.
enum class AreaLiveStart { appeared, gateOpened };

// Why it stops: the session left the screen or its workspace stopped being
// the ready one; or the gate closed (sign-in required, storage unavailable),
// which also ends the area's transient state; or the session recovers a lost
// connection, which only pauses: access, selections and sheets stay as they
// are for the gate to open onto.
enum class AreaLiveStop { left, gateClosed, recovering };

// How an area's live work follows the session. The session calls each hook
// an area sets at one moment, in the areas' order, under the conditions it
// checked; every hook may be left empty.
struct AreaLifecycle
{
    // The session came on screen with the gate open: the tenant's read cache
    // is open. Before any live work starts.
    std::function<void()> workspaceOpened;
    // The session came on screen (after its workspace task).
    std::function<void()> appeared;
    std::function<void(AreaLiveStart why)> startLive;
    std::function<void(AreaLiveStop why)> stopLive;
    // The session left the screen (after live work stopped).
    std::function<void()> disappeared;
    // While on screen: the session gate changed (before live work starts or
    // stops for it); module availability or the phase changed; another module
    // was selected; the signed-in workspace identity changed.
    std::function<void()> gateChanged;
    std::function<void()> availabilityChanged;
    std::function<void()> moduleChanged;
    std::function<void()> identityChanged;
    // The session took a refreshed context (on screen or not).
    std::function<void(bool readOnlyChanged)> contextChanged;
    // Whether the area's live work runs.
    std::function<bool()> hasLiveWork;
    // The application became active again, the gate open and the backend
    // session active.
    std::function<QCoro::Task<void>()> activated;
    // The workspace refresh of the cache sync; `force` reads again what is
    // still fresh.
    std::function<QCoro::Task<void>(bool force)> refresh;
};

// One area's part of a workspace session, given by the area itself; the
// application lists the areas in one place, so the session includes none of
// their headers: it starts and stops their live work through their lifecycle
// hooks.
struct AreaRegistration
{
    // Makes the area's stores as children of setup.parent; the session
    // attaches them to the application state.
    std::function<QList<WorkspaceStore *>(const AreaSetup &setup)> makeStores;
    // What the area offers other areas; runs once every area's stores exist.
    std::function<void(const QList<WorkspaceStore *> &stores, const AreaSetup &setup, AreaOffers &offers)> offer;
    // Adds the area's module entries, taking what the other areas offered.
    std::function<void(const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &offers,
                       ModuleRegistry &modules)>
        addModules;
    // How the area's live work follows the session; runs once the modules are
    // added. The hooks may keep the stores and what the setup gives.
    std::function<AreaLifecycle(const QList<WorkspaceStore *> &stores, const AreaSetup &setup)> lifecycle;
};

} // namespace orvo
