/*
 * Supplies the editorial desk with widgets that draw on the relationship and communications areas:
 * brand and agency libraries, the Leads page, the relationship page, Story pickers and the
 * discussion entry. Registration makes no stores and no modules; it fills slots in the shared
 * offers with factories, which are called later with a desk. Many callbacks hold that desk through
 * a guarded pointer, as widgets and desk can end at different times. The Leads page and the
 * discussion entry follow the desk's changed signal, the former redrawing after a comparison with
 * what it last read.
 */
#include "app/areas/EditorialDeskBridge.h"

#include "communications/screens/CommunicationsRegistration.h"
#include "communications/ContextSignalBus.h"
#include "communications/views/ContextDiscussionButton.h"
#include "communications/views/ContextDiscussionView.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <tuple>
#include <utility>
#include "publishing/desk/EditorialDeskViewState.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/EditorialLeadHeaderActions.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadStoryDestination.h"
#include "relationships/views/leads/TovelStoryOpportunities.h"
#include "relationships/views/leads/EditorialStoryLinkPicker.h"
#include "publishing/forms/views/ContributorStoryLinkView.h"
#include "app/areas/EditorialDeskLeadStories.h"
#include "app/areas/EditorialDeskPageDesk.h"
#include "app/areas/RelationshipPageBridge.h"

#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"

namespace orvo {

namespace {

// The brand library of one organisation kind over the desk's relationship
// store, as a sheet's content; `close` ends the sheet.
QWidget *editorialDeskBrandLibrary(TovelRelationshipState &relationships, TovelOrganisationKind kind,
                                   std::function<void()> close, BrandLibraryHooks hooks, QWidget *parent)
{
    TovelBrandLibrary::Opener opener;
    opener.kind = std::move(kind);
    opener.close = std::move(close);
    // The library starts without a parent because the view that will own it takes it as an
    // argument. The setParent call afterwards ties its lifetime to the view.
    auto *library = new TovelBrandLibrary(relationships, std::move(opener));
    auto *view = new TovelBrandLibraryView(library, std::move(hooks), parent);
    library->setParent(view);
    return view;
}

// The Leads page over the desk: its Stories, their Issues and owners, the
// desk's person search, the brand library and a lead's full relationship
// page for its sheets.
QWidget *editorialDeskLeadsPage(EditorialDeskState &desk, const RelationshipPageAreaSeams &seams, QWidget *parent)
{
    // Without a relationship store there are no leads to show, so the host gets null and has to
    // cope with having no page.
    TovelRelationshipState *relationships = desk.relationships();
    if (!relationships)
        return nullptr;
    QPointer<EditorialDeskState> store(&desk);
    LeadsDeskHooks hooks;
    // Maps Story id to Issue id. Stories without an Issue are left out, so of three Stories with
    // one unassigned the map holds two entries, and a missing key means no Issue. The map is also
    // empty while the desk has no Story data.
    hooks.storyIssues = [store] {
        QHash<QUuid, QUuid> issues;
        if (store && store->storyData()) {
            for (const EditorialStory &story : store->storyData()->stories) {
                if (story.issueId)
                    issues.insert(story.id, *story.issueId);
            }
        }
        return issues;
    };
    hooks.owners = [store] { return editorialDeskOwnerChoices(store); };
    // The list is empty both when the desk has no Story data and when it has no Stories; the load
    // phase from the storyPhase hook is what can tell the two apart.
    hooks.stories = [store] {
        QList<LeadStoryChoice> stories;
        if (store && store->storyData()) {
            for (const EditorialStory &story : store->storyData()->stories)
                stories.append(LeadStoryChoice{story.id, story.title, story.stageLabel()});
        }
        return stories;
    };
    hooks.storyPhase = [store] { return store ? store->storyPhase() : EditorialLoad::idle; };
    // The desk opens the Story in its sheet.
    hooks.openStory = [store](const QUuid &id) {
        if (store)
            store->openStory(id);
    };
    hooks.identities = [&desk]() -> const QList<EditorialIdentity> & { return desk.identities(); };
    // The query is moved into the desk's search and awaited, so the caller's task finishes with
    // the search. If the desk has already gone the task completes at once.
    hooks.searchIdentities = [store](QString query) -> QCoro::Task<void> {
        if (store)
            co_await store->searchIdentities(std::move(query));
    };
    hooks.clearIdentitySearch = [store] {
        if (store)
            store->clearIdentitySearch();
    };
    BrandLibraryHooks libraryHooks;
    libraryHooks.relationshipPage = brandRelationshipPageHook(&desk, seams);
    // The organisation kind is fixed to brand here. The library's hooks are captured by copy and
    // copied again for each dialog, so opening one library does not use them up for the next.
    hooks.brandLibrary = [relationships, libraryHooks](QDialog &dialog, std::function<void()> close) -> QWidget * {
        return editorialDeskBrandLibrary(*relationships, TovelOrganisationKind::brand(), std::move(close), libraryHooks,
                                         &dialog);
    };
    // The hook stays empty when no discussion thread was offered, so the page can see from the
    // hook itself that there is none.
    if (seams.discussionThread)
        hooks.discussion = [make = seams.discussionThread](const QUuid &opportunity, QWidget *anchor) {
            return make(DiscussionThreadRequest{QStringLiteral("editorial_lead"), opportunity, std::nullopt,
                                                std::nullopt, true},
                        anchor);
        };
    // The request is filled at each call since the lead, viewport and callbacks belong to one
    // dialog. No brand is set, so the page enters by opportunity.
    hooks.relationshipPage = [store, seams](const QUuid &opportunity, QSize viewport,
                                            std::function<void(const QUuid &)> openStory, std::function<void()> close,
                                            QDialog &dialog) -> QWidget * {
        if (!store)
            return nullptr;
        EditorialRelationshipPageRequest request;
        request.opportunity = opportunity;
        request.viewport = viewport;
        request.openStory = std::move(openStory);
        request.close = std::move(close);
        return makeEditorialRelationshipPage(*store, request, seams, &dialog);
    };
    // A lead's Story work opens the page's Story sheet over the desk.
    auto storySheets = std::make_shared<QPointer<LeadStorySheets>>();
    // The sheets need the finished page as an argument while the page needs these hooks first, so
    // the hooks share a slot that is filled once both exist. An action arriving while the slot is
    // empty does nothing, and the guarded pointer empties it again when the sheets are destroyed.
    hooks.storyAction = [storySheets](LeadStoryAction action, const LeadRow &row) {
        if (*storySheets)
            (*storySheets)->presentStory(action, row);
    };
    hooks.recordUpdate = [storySheets](const LeadRow &row) {
        if (*storySheets)
            (*storySheets)->presentUpdate(row);
    };
    // These copies have to be taken before hooks is moved into the view; reading them from hooks
    // afterwards would give moved-from functions.
    const auto owners = hooks.owners;
    const auto storyIssues = hooks.storyIssues;
    const auto stories = hooks.stories;
    const auto storyPhase = hooks.storyPhase;
    auto *page = new EditorialLeadsView(*relationships, desk.leadsNavigation(), std::move(hooks), parent);
    *storySheets = new LeadStorySheets(*relationships, new EditorialDeskLeadStories(desk, page), page);
    // The desk's Story reads arrive on their own: the page redraws when what
    // it reads of them (owners, Stories and their Issues, the Stories' load
    // phase) changes, not on every change.
    using DeskSeen = std::tuple<QList<LeadOwnerChoice>, QHash<QUuid, QUuid>, QList<LeadStoryChoice>, EditorialLoad>;
    // The snapshot goes through the same callbacks that the page was given, so the comparison and
    // the drawing cannot rest on different rules for reading the desk.
    const auto read = [owners, storyIssues, stories, storyPhase] {
        return DeskSeen(owners(), storyIssues(), stories(), storyPhase());
    };
    // The first snapshot is taken now, so the first signal is compared with the desk as it was
    // when the page was built. The shared pointer lets the lambda, whose captures are const,
    // replace the snapshot between signals.
    auto seen = std::make_shared<DeskSeen>(read());
    QObject::connect(&desk, &EditorialDeskState::changed, page, [page, read, seen] {
        DeskSeen now = read();
        // For example, moving a Story from one Issue to another alters the second element and
        // leads to a redraw, while a desk change that leaves all four elements equal ends here.
        if (now == *seen)
            return;
        *seen = std::move(now);
        page->deskChanged();
    });
    return page;
}

// The desk's discussion entry for a record: its count and thread over the
// desk's editorial procedures, following the desk's access and its routed
// discussion.
QWidget *makeEditorialDiscussionEntry(AppState &state, EditorialDeskState &desk, EditorialDeskViewState &view,
                                      const EditorialDiscussionEntryRequest &request, QWidget *parent)
{
    // The discussion transport is built on the desk's client, so without one there is no entry to
    // make.
    if (!desk.client())
        return nullptr;
    const ContextTransport transport = editorialContextTransport(desk.client());
    // The button and the thread maker receive the same transport, so the count and the opened
    // thread go through the same desk client.
    auto *entry = new ContextDiscussionButton({request.subjectType, request.subjectId}, request.expandedLabel, transport,
                                              sessionThreadMaker(state, transport), parent);
    // Works out access and route together from the current state and remembers nothing of earlier
    // runs, so it can serve either signal and run in any order.
    const auto follow = [entry, desk = QPointer<EditorialDeskState>(&desk), view = QPointer<EditorialDeskViewState>(&view)] {
        if (!desk || !view)
            return;
        ContextDiscussionButton::Access access;
        if (const std::optional<EditorialAccess> &a = desk->access()) {
            access.actor = a->actorId;
            access.tenant = a->tenantId;
            access.canRead = a->canRead;
            // The desk's own reason wins, and the denied text fills in when it gave none. The
            // reason is set even when canRead is true.
            access.reason = a->reason.value_or(QString::fromLatin1(ContextDiscussionView::kDeniedText));
        } else if (desk->phase() == EditorialLoad::denied) {
            // A refusal is reported as such although no access object is held, which keeps it
            // distinct from a read that failed or is still pending.
            access.reason = QString::fromLatin1(ContextDiscussionView::kDeniedText);
        } else {
            // No access held because the desk's read failed or has not
            // answered yet: nothing says the access is gone.
            access.reason = QString::fromLatin1(desk->phase() == EditorialLoad::failed ? kDeskUnreadText
                                                                                        : kDeskReadingText);
        }
        entry->setAccess(access);
        std::optional<ContextDestination> route;
        // With no destination the route stays empty and is still passed on, so clearing the
        // destination in the view state also clears it on the button. The Issue id turns into text
        // here because the context type carries it as a string.
        if (const std::optional<EditorialDiscussionDestination> &d = view->discussionDestination)
            route = ContextDestination{d->subjectType, d->subjectId, d->threadId, d->actor, d->tenant, d->title,
                                       d->issueId ? std::optional(uuidText(*d->issueId)) : std::nullopt, d->messageId};
        entry->setRoute(route);
    };
    // Both sources are followed because access comes from the desk and the route from the view
    // state. The entry is the context of both connections, so they end when it is destroyed.
    QObject::connect(&desk, &EditorialDeskState::changed, entry, follow);
    QObject::connect(&view, &EditorialDeskViewState::changed, entry, follow);
    if (request.onRouteClosed)
        QObject::connect(entry, &ContextDiscussionButton::routeClosed, entry, request.onRouteClosed);
    // Run once by hand, as neither signal has to fire after creation; without this the entry would
    // keep its initial access and route until something next changed.
    follow();
    return entry;
}

} // namespace

AreaRegistration editorialDeskBridgeRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &) -> QList<WorkspaceStore *> { return {}; };
    area.offer = [](const QList<WorkspaceStore *> &, const AreaSetup &setup, AreaOffers &offers) {
        // Every other area has offered by now (this bridge comes last in the list).
        const RelationshipPageAreaSeams seams = relationshipPageAreaSeams(setup, offers);
        // This is null when no Publishing store is present. Only the agency library's relationship
        // page hook depends on it, and that hook is then empty while the library itself still
        // opens.
        EditorialDeskState *publishingDesk = publishingDeskAmong(offers.allStores);
        offers.editorialAgencyLibrary = [publishingDesk, seams](TovelRelationshipState &relationships,
                                                                std::function<void()> close, QWidget *parent) -> QWidget * {
            BrandLibraryHooks hooks;
            hooks.relationshipPage = brandRelationshipPageHook(publishingDesk, seams);
            return editorialDeskBrandLibrary(relationships, TovelOrganisationKind::agency(), std::move(close),
                                             std::move(hooks), parent);
        };
        // The desk comes from the caller at each call and not from the store search above, so the
        // page works on the desk that hosts it.
        offers.editorialLeadsPage = [seams](EditorialDeskState &desk, QWidget *parent) {
            return editorialDeskLeadsPage(desk, seams, parent);
        };
        offers.editorialRelationshipPage = [seams](EditorialDeskState &desk,
                                                   const EditorialRelationshipPageRequest &request, QWidget *parent) {
            return makeEditorialRelationshipPage(desk, request, seams, parent);
        };
        offers.editorialContributorStoryPicker = [](EditorialDeskState &desk, const ContributorStoryPickerInputs &in,
                                                    QWidget *parent) -> QWidget * {
            auto *stories = new EditorialDeskLeadStories(desk);
            EditorialStoryLinkPicker::Setup pickerSetup;
            pickerSetup.desk = stories;
            pickerSetup.context = in.context;
            pickerSetup.person = in.person;
            pickerSetup.selected = in.selected;
            pickerSetup.ready = in.ready;
            pickerSetup.linked = in.linked;
            // The picker hands over the whole Story while the host wants just its id. The check
            // matters because calling an empty std::function throws.
            pickerSetup.choose = [choose = in.choose](const LeadLinkStory &story) {
                if (choose)
                    choose(story.id);
            };
            // The adapter is held weakly: it goes with the picker, and a retry that starts after
            // that ends without reading.
            pickerSetup.retry = [held = QPointer<EditorialDeskLeadStories>(stories)]() -> QCoro::Task<void> {
                if (held)
                    co_await held->readStories();
            };
            pickerSetup.close = in.close;
            pickerSetup.extra = in.extra;
            pickerSetup.footer = in.footer;
            auto *picker = new EditorialStoryLinkPicker(std::move(pickerSetup), parent);
            // From here the picker owns the Story adapter. Until now nothing did, since the
            // adapter has to exist before the picker it is passed to.
            stories->setParent(picker);
            // Connected when the host gave a handler, since an empty function would throw on the
            // first edit.
            if (in.queryEdited)
                QObject::connect(picker, &EditorialStoryLinkPicker::queryEdited, picker, in.queryEdited);
            return picker;
        };
        offers.editorialStoryOpportunities = [](EditorialDeskState &desk, const QUuid &story,
                                                std::function<void(const QUuid &)> open, QWidget *parent) -> QWidget * {
            TovelRelationshipState *relationships = desk.relationships();
            // A desk without a relationship store yields null here, as it does for the Leads page
            // and the header actions.
            return relationships ? makeTovelStoryOpportunities(*relationships, story, std::move(open), parent) : nullptr;
        };
        offers.editorialLeadHeaderActions = [](EditorialDeskState &desk, QWidget *parent) -> QWidget * {
            TovelRelationshipState *relationships = desk.relationships();
            if (!relationships)
                return nullptr;
            return new EditorialLeadHeaderActions(*relationships, desk.leadsNavigation(), false, parent);
        };
        offers.editorialDiscussionSources = [](QObject *receiver,
                                               std::function<void(const EditorialDiscussionDestination &)> receive) {
            // The bus is shared and can outlive the receiver, so the receiver serves as the
            // connection's context: when it is destroyed the connection ends and receive is no
            // longer called.
            QObject::connect(&ContextSignalBus::shared(), &ContextSignalBus::contextSource, receiver,
                             [receive](const ContextDestination &source) {
                                 EditorialDiscussionDestination destination;
                                 destination.subjectType = source.subjectType;
                                 destination.subjectId = source.subjectId;
                                 destination.threadId = source.threadId;
                                 destination.actor = source.actor;
                                 destination.tenant = source.tenant;
                                 destination.title = source.title;
                                 // Text that is not a UUID, such as abc, parses to a null QUuid,
                                 // so issueId stays empty instead of holding a null id. This
                                 // reverses the uuidText conversion used for the entry's route.
                                 if (source.issue && !QUuid(*source.issue).isNull())
                                     destination.issueId = QUuid(*source.issue);
                                 destination.messageId = source.messageId;
                                 receive(destination);
                             });
        };
        // Captures the state's address and not setup itself, so the factory depends on the state
        // outliving it.
        offers.editorialDiscussionEntry = [state = &setup.state](EditorialDeskState &desk, EditorialDeskViewState &view,
                                                                  const EditorialDiscussionEntryRequest &request,
                                                                  QWidget *parent) -> QWidget * {
            return makeEditorialDiscussionEntry(*state, desk, view, request, parent);
        };
    };
    area.addModules = [](const QList<WorkspaceStore *> &, const AreaSetup &, const AreaOffers &, ModuleRegistry &) {};
    return area;
}

} // namespace orvo
