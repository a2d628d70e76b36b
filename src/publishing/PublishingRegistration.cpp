#include "publishing/PublishingRegistration.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/TovelSessionGate.h"
#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionPausedError.h"
#include "cache/CacheContainerProvider.h"
#include "directory/DirectoryState.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialJournalErase.h"
#include "editorial/EditorialService.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/PublishingModule.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialAssetSession.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/keychain/KeychainStore.h"
#include "relationships/TovelRelationshipState.h"
#include "representation/RepresentationSeams.h"
#include "workspace/WorkspaceWrites.h"

#include "directory/representation/PersonRepresentation.h"
#include "editorial/EditorialReader.h"
#include "platform/json/JsonError.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace orvo {

namespace {

// Which availability the editorial access was last read for.
struct PublishingAccessRun
{
    std::optional<bool> allowed;
    qint64 key = 0;
};

// The signed-in user and a fresh access token, only while the session is
// active; the token is the user's, never the public key. A session the
// console paused is refused as its request guard refuses, not as lost access.
QCoro::Task<EditorialAssetCredential> publishingAssetCredential(QPointer<AppState> state)
{
    if (!state || !state->auth().currentSession())
        throw AuthSessionMissingError();
    if (ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
        throw TovelSessionPausedError();
    const QUuid actor = state->auth().currentSession()->user.id;
    BackendHttp::BearerProvider bearer = state->auth().manager().client().auth().bearerProvider();
    QCoro::Task<QString> token = bearer();
    QString value = co_await std::move(token);
    if (!state || value == state->tenant().supabase().anonKey())
        value.clear();
    co_return EditorialAssetCredential{actor, value};
}

// The workspaces whose desk held the signed-in operator's protected input in
// this session. A lost sign-in drops the desk's access and scope while the
// input stays in the keychain, so a sign-out from the sign-in screen finds
// it here; another operator's input is theirs to keep, so a new operator
// starts the list again.
struct HeldEditorialInput
{
    std::optional<QUuid> actor;
    QList<QUuid> tenants;

    void note(const EditorialDeskState &desk)
    {
        const std::optional<EditorialAccess> &access = desk.access();
        if (!access || !access->tenantId || !access->actorId)
            return;
        if (actor != access->actorId) {
            actor = access->actorId;
            tenants.clear();
        }
        if (!tenants.contains(*access->tenantId))
            tenants.append(*access->tenantId);
    }
};

// Sign-out: every item of the operator's desk input in those workspaces, the
// Stories' shoot changes, documents and creative references' changes and the
// relationships' edit among them, whether a Story is open or not. One keychain call at a time, each only while the application state
// (and with it the keychain) is still there: the erase runs on detached.
QCoro::Task<void> eraseHeldEditorialInput(QPointer<AppState> state, QUuid actor, QList<QUuid> tenants)
{
    // A journal made anew for each call, only while the application state
    // (and with it the keychain) is still there.
    auto held = std::make_shared<std::unique_ptr<EditorialJournal>>();
    const EditorialJournalAt journal = [state, held]() -> EditorialJournal * {
        if (!state)
            return nullptr;
        *held = std::make_unique<EditorialJournal>(state->auth().keychain());
        return held->get();
    };
    for (const QUuid &tenant : tenants) {
        // The relationships' edit too: a lost sign-in reset its store's
        // scope, so the store's own discard finds nothing to take.
        QStringList keys{EditorialJournal::key(tenant, actor), EditorialJournal::bookingReviewKey(tenant, actor),
                         EditorialJournal::picksKey(tenant, actor), EditorialJournal::relationshipsKey(tenant, actor)};
        for (const QString &index : {EditorialJournal::shootsIndexKey(tenant, actor),
                                     EditorialJournal::documentsIndexKey(tenant, actor),
                                     EditorialJournal::assetsIndexKey(tenant, actor)}) {
            QCoro::Task<QStringList> listing = editorialKeysListedIn(journal, index, std::move(keys), 3);
            keys = co_await std::move(listing);
        }
        QCoro::Task<void> discarding = discardEditorialKeys(journal, std::move(keys));
        co_await std::move(discarding);
        if (!state)
            co_return;
    }
}

void runPublishingAccessTask(PublishingState &publishing, const AppState &state, const TenantContext &context,
                             PublishingAccessRun &run)
{
    const bool allowed = state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing));
    const qint64 revision = state.moduleAvailabilityRevision();
    // Keyed by the availability revision while Publishing may be opened, by nothing otherwise.
    const qint64 key = allowed ? revision + 1 : 0;
    if (run.allowed && key == run.key)
        return;
    run.allowed = allowed;
    run.key = key;
    if (allowed) {
        publishing.adoptTenant(context.tenantId);
        publishing.loadEditorialAccess();
        return;
    }
    // A failed or missing availability is no loss of access: the protected
    // input stays until a loaded record really refuses Publishing.
    publishing.editorialDesk().reset(state.moduleAvailability().has_value(), false);
}

// The module a person's record opens in: the Directory for a contact or a
// member kept there, Discovery otherwise.
TovelModule publishingIdentityModule(const EditorialIdentity &identity)
{
    return identity.contactId || identity.inDirectory.value_or(false) ? TovelModule::directory : TovelModule::discovery;
}

// The desk's copy of a contributor's representation as the block reads it;
// a copy that does not read counts as not resolved, so the block reads the
// person's record itself.
RepresentationSectionModel::DeskEntry publishingDeskRepresentationEntry(const EditorialEntry &entry)
{
    RepresentationSectionModel::DeskEntry desk;
    desk.representationResolved = entry.representationResolved;
    if (entry.representation) {
        try {
            desk.representation = PersonRepresentation::read(EditorialReader(entry.representation->toJson()));
        } catch (const JsonError &) {
            desk.representationResolved = false;
        }
    }
    return desk;
}

// The inspector's representation block over the desk: its changes read the
// whole desk again, keeping what is shown.
std::function<QWidget *(const EditorialEntry &, bool, QWidget *)>
publishingDeskRepresentation(EditorialDeskState &desk,
                             std::function<QWidget *(const DeskRepresentationInputs &, QWidget *)> offer)
{
    if (!offer)
        return {};
    QPointer<EditorialDeskState> store(&desk);
    return [store, offer = std::move(offer)](const EditorialEntry &entry, bool editable, QWidget *parent) -> QWidget * {
        if (!store)
            return nullptr;
        DeskRepresentationInputs inputs;
        inputs.person = entry.identity;
        inputs.client = store->client();
        inputs.allowEditing = editable;
        inputs.deskEntry = publishingDeskRepresentationEntry(entry);
        if (store->localStore) {
            inputs.deskShowingSaved = [store] {
                TovelRelationshipState *relationships = store ? store->relationships() : nullptr;
                return relationships && relationships->showingSaved();
            };
        }
        inputs.makeDirectory = [store](QObject *owner) { return publishingDeskDirectory(store, owner); };
        inputs.changed = [store]() -> QCoro::Task<void> {
            if (store)
                QCoro::connect(store->load(true, false, false), store.data(), [] {});
            co_return;
        };
        return offer(inputs, parent);
    };
}

EditorialDeskInputs publishingDeskInputs(AppState &state, const TenantContext &context, DirectoryState *directory,
                                         const AreaOffers &offers)
{
    EditorialDeskInputs inputs;
    inputs.context = context;
    inputs.sessionGate = [&state] { return state.sessionGate(); };
    inputs.gateSource = &state;
    inputs.directory = directory;
    inputs.permitsIdentityDestination = [&state](const EditorialIdentity &identity) {
        return state.canOpen(TovelDestination::moduleOnly(publishingIdentityModule(identity)));
    };
    QPointer<DirectoryState> book(directory);
    inputs.openIdentity = [&state, book](const EditorialIdentity &identity) {
        const TovelModule module = publishingIdentityModule(identity);
        if (!state.canOpen(TovelDestination::moduleOnly(module)))
            return;
        if (module == TovelModule::directory && book) {
            DirectorySelection selection;
            if (identity.contactId) {
                selection.kind = DirectorySelection::Kind::legacyContact;
                selection.legacyContactId = uuidText(*identity.contactId).toUpper();
            } else if (identity.memberId) {
                selection.kind = DirectorySelection::Kind::member;
                selection.memberId = uuidText(*identity.memberId);
            } else {
                return;
            }
            book->setSelection(selection);
            book->setInspectorPresented(true);
        }
        state.selectModule(TovelDestination::moduleOnly(module));
    };
    inputs.portraits = offers.operatorPortraits;
    inputs.makeAgencyLibrary = offers.editorialAgencyLibrary;
    inputs.subscribeDiscussionSources = offers.editorialDiscussionSources;
    inputs.makeDiscussionEntry = offers.editorialDiscussionEntry;
    inputs.makeLeadsPage = offers.editorialLeadsPage;
    inputs.makeRepresentativeEditor = offers.representationLinkEditor;
    inputs.makeLetterheadSheet = offers.letterheadSheet;
    inputs.makeStoryOpportunities = offers.editorialStoryOpportunities;
    inputs.makeRelationshipPage = offers.editorialRelationshipPage;
    inputs.makeContributorStoryPicker = offers.editorialContributorStoryPicker;
    inputs.makeLeadHeaderActions = offers.editorialLeadHeaderActions;
    if (offers.directoryCreationForm)
        inputs.makeDirectoryForm = offers.directoryCreationForm;
    return inputs;
}

} // namespace

QCoro::Task<DirectoryState *> publishingDeskDirectory(QPointer<EditorialDeskState> desk, QObject *owner)
{
    if (!desk || !desk->makeDirectory)
        co_return nullptr;
    std::unique_ptr<DirectoryState> made = co_await desk->makeDirectory();
    if (!made)
        co_return nullptr;
    made->setParent(owner);
    co_return made.release();
}

AreaRegistration publishingRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        AppState *state = &setup.state;
        auto *publishing = new PublishingState(EditorialAccessService(setup.state.tenant().supabase()),
                                               std::make_shared<EditorialService>(state->tenant().supabase()),
                                               state->auth().keychain(), setup.parent);
        EditorialDeskState &desk = publishing->editorialDesk();
        desk.attach(state);
        // The mirror lives in the open read cache, only when it is this tenant's.
        desk.localStore = [state](const QUuid &tenant) -> CacheStore * {
            CacheContainerProvider &cache = state->cache();
            return cache.tenantId() == tenant ? cache.store() : nullptr;
        };
        // The signed-in operator is the desk's actor. A session that is only
        // paused (its backend state not active while it recovers) still is:
        // it says nothing about the desk, whose receipts and input stay.
        desk.admitsActor = [state](const QUuid &, const QUuid &actor) {
            const std::optional<AuthSession> &session = state->auth().currentSession();
            return ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::welcomePhotoOnly && session
                   && session->user.id == actor;
        };
        // Exactly what the request guard would refuse, so a control that may
        // press is never refused on the way out.
        desk.writeGuard = [state, context = setup.context]() -> std::optional<EditorialDeskState::WriteGuard> {
            if (context().isReadOnly)
                return EditorialDeskState::WriteGuard::readOnly;
            const std::optional<WorkspaceWriteRefusal> refusal = workspaceWriteRefusal(state);
            if (!refusal)
                return std::nullopt;
            return *refusal == WorkspaceWriteRefusal::readOnly ? EditorialDeskState::WriteGuard::readOnly
                                                               : EditorialDeskState::WriteGuard::paused;
        };
        QObject::connect(state, &AppState::sessionGateChanged, &desk, [&desk] { desk.guardChanged(); });
        QObject::connect(state, &AppState::phaseChanged, &desk, [&desk] { desk.guardChanged(); });
        QObject::connect(&state->auth(), &AuthService::currentSessionChanged, &desk, [&desk] { desk.guardChanged(); });
        desk.makeAssetService = [state]() {
            const BackendHttp &backend = state->tenant().supabase();
            std::unique_ptr<EditorialAssetSession> session =
                makeEditorialAssetSession(backend.baseUrl(), backend.anonKey());
            session->ssl = backend.sslConfiguration();
            session->credential = [state]() { return publishingAssetCredential(state); };
            return session;
        };
        desk.setRelationshipMaker([state]() {
            return std::make_unique<TovelRelationshipState>(
                std::make_shared<EditorialService>(state->tenant().supabase()), state->auth().keychain());
        });
        desk.setBoardMaker([&desk]() { return std::make_unique<EditorialBoardState>(desk); });
        auto *callSheets = new CallSheetState(setup.parent);
        // Session trouble a call-sheet failure reveals is the application's to handle.
        callSheets->onSessionTrouble = [state = QPointer<AppState>(state)](TovelRequestDisposition disposition) {
            if (state)
                state->runDetached(state->handle(disposition));
        };
        return {publishing, callSheets};
    };
    area.offer = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, AreaOffers &offers) {
        // The session's one relationship store, shared with the Directory.
        EditorialDeskState &desk = static_cast<PublishingState *>(stores.at(0))->editorialDesk();
        for (WorkspaceStore *store : offers.allStores) {
            if (auto *relationships = qobject_cast<TovelRelationshipState *>(store))
                desk.setSharedRelationships(relationships);
        }
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &offers,
                         ModuleRegistry &modules) {
        DirectoryState *directory = nullptr;
        for (WorkspaceStore *store : offers.allStores) {
            if ((directory = qobject_cast<DirectoryState *>(store)))
                break;
        }
        AppState *state = &setup.state;
        EditorialDeskState *desk = &static_cast<PublishingState *>(stores.at(0))->editorialDesk();
        QPointer<PublishingState> letters(static_cast<PublishingState *>(stores.at(0)));
        auto deskInputs = [state, context = setup.context, directory, offers, desk, letters,
                           images = setup.imagesOrNone()] {
            EditorialDeskInputs inputs = publishingDeskInputs(*state, context(), directory, offers);
            inputs.openLetter = [state, letters, context](QUuid letter) {
                const TovelDestination destination = TovelDestination::subpageOf(TovelModule::publishing,
                                                                                  QStringLiteral("LOR"));
                if (!letters || !state->canOpen(destination))
                    return;
                if (WorkspaceHooks *hooks = state->workspaceHooks();
                    hooks && !hooks->allowsRoute(destination, state->selectedModule()))
                    return;
                if (state->selectModule(destination))
                    state->runDetached(letters->showLetter(context(), letter));
            };
            inputs.images = images();
            inputs.currentContext = [context] { return context(); };
            inputs.representationSection = publishingDeskRepresentation(*desk, offers.deskRepresentation);
            return inputs;
        };
        modules.add(TovelModule::publishing, publishingModule(*static_cast<PublishingState *>(stores.at(0)),
                                                              *static_cast<CallSheetState *>(stores.at(1)),
                                                              std::move(deskInputs), offers.letterheadSheet));
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup) {
        auto *publishing = static_cast<PublishingState *>(stores.at(0));
        auto *callSheets = static_cast<CallSheetState *>(stores.at(1));
        AppState *state = &setup.state;
        const auto canOpen = [state] { return state->canOpen(TovelDestination::moduleOnly(TovelModule::publishing)); };
        auto held = std::make_shared<HeldEditorialInput>();
        QObject::connect(&publishing->editorialDesk(), &EditorialDeskState::changed, publishing,
                         [held, desk = &publishing->editorialDesk()] { held->note(*desk); });
        AreaLifecycle live;
        live.workspaceOpened = [publishing, context = setup.context] { publishing->adoptTenant(context().tenantId); };
        const auto accessTask = [publishing, state, context = setup.context,
                                 run = std::make_shared<PublishingAccessRun>()] {
            runPublishingAccessTask(*publishing, *state, context(), *run);
        };
        live.appeared = accessTask;
        live.availabilityChanged = accessTask;
        live.startLive = [callSheets, canOpen](AreaLiveStart why) {
            if (why == AreaLiveStart::gateOpened && canOpen())
                callSheets->reload();
        };
        live.stopLive = [publishing, callSheets](AreaLiveStop why) {
            // A recovering session keeps the desk and its sheets as they are;
            // its reads wait for the gate (EditorialDeskState::readsPaused).
            // Call sheets offer nothing new until a reload answers again.
            if (why == AreaLiveStop::recovering)
                callSheets->suspendForRecovery();
            if (why != AreaLiveStop::gateClosed)
                return;
            // The operator's protected input survives a lost sign-in: it goes
            // only with a sign-out or a real loss of access. The call sheets'
            // composer and sheets wait, hidden, for the same operator.
            publishing->editorialDesk().reset(false, false);
            callSheets->suspendForSignIn();
        };
        // A refreshed context may have made the workspace read-only, or writable again.
        live.contextChanged = [publishing](bool) { publishing->editorialDesk().guardChanged(); };
        live.disappeared = [publishing, callSheets, state, held] {
            // Signing out ends the operator's unsaved editorial input with the session.
            const AppPhase::Kind phase = state->phase().kind;
            if (phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated) {
                held->note(publishing->editorialDesk());
                publishing->editorialDesk().reset(true, false);
                callSheets->clearTransientState();
                if (held->actor)
                    state->runDetached(eraseHeldEditorialInput(QPointer<AppState>(state), *held->actor, held->tenants));
                *held = {};
            }
        };
        live.refresh = [publishing = QPointer<PublishingState>(publishing), state, canOpen](bool) -> QCoro::Task<void> {
            if (!publishing)
                return []() -> QCoro::Task<void> { co_return; }();
            const bool onDesk = state->selectedModule() == TovelModule::publishing
                                && publishing->subarea() == PublishingSubarea::editorialDesk;
            EditorialDeskState &desk = publishing->editorialDesk();
            if (onDesk || desk.phase() != EditorialLoad::loaded || desk.writing() || !canOpen())
                return []() -> QCoro::Task<void> { co_return; }();
            return desk.refreshIfNeeded(true);
        };
        return live;
    };
    return area;
}

} // namespace orvo
