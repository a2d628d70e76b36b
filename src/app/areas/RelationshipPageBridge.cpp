/*
 * Assembles the relationship page for a lead or a brand from pieces of several areas and hands it
 * to hosts as a plain widget. First relationshipPageAreaSeams gathers the session's offered hooks;
 * makeEditorialRelationshipPage then combines them with a desk, two desk adapters and a
 * relationship store. The brand sheet wraps that page and adds a Story sheet over it, and
 * brandRelationshipPageHook packs the sheet into a callback for brand libraries. Offered hooks are
 * tied weakly to the session and the desk is held through guarded pointers, so late callbacks can
 * find either one gone.
 */
#include "app/areas/RelationshipPageBridge.h"

#include "app/areas/BrandPanelBridge.h"
#include "app/areas/EditorialDeskLeadStories.h"
#include "app/areas/EditorialDeskPageDesk.h"
#include "appstate/AppState.h"
#include "design/sheet/SheetHost.h"
#include "directory/DirectoryState.h"
#include "publishing/PublishingRegistration.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/contacts/EditorialContactDetailsFlow.h"
#include "publishing/contacts/views/EditorialContactCard.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/brands/TovelBrandLibrary.h"
// The page header returns its column through a QPointer, which wants the class.
#include "relationships/views/page/RelationshipOpportunityColumn.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSeams.h"
#include "representation/RepresentationSectionModel.h"
#include "representation/views/DirectoryCreateAndLinkSheet.h"

#include <QDialog>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace orvo {

namespace {

// The representation link editor for a talent's Directory contact: the
// representation area's section model makes the link (its write helper and
// retry), parented to the editor.
QWidget *relationshipPageRepresentativeEditor(const RelationshipPageAreaSeams &area, EditorialDeskState &desk,
                                              const EditorialIdentity &person, std::function<void()> close,
                                              std::function<QCoro::Task<void>()> saved, QWidget *parent)
{
    if (!area.linkEditor)
        return nullptr;
    RepresentationSectionModel::Inputs section;
    section.person = person;
    section.client = desk.client();
    section.allowEditing = true;
    section.directory = area.directory;
    // The model comes first because the persist callbacks below need it, and it has no parent yet.
    // The view takes it over at the end, or it is deleted when no view was made.
    auto *model = new RepresentationSectionModel(std::move(section));
    model->attach(area.gate);
    QPointer<RepresentationSectionModel> held(model);
    RepresentationLinkEditorInputs editor;
    editor.inputs.subjectName = person.name;
    editor.inputs.client = desk.client();
    editor.inputs.initialPerson = std::nullopt;
    editor.inputs.close = std::move(close);
    editor.inputs.saved = std::move(saved);
    // The editor may call this after the model has gone, so a refusal is returned in that case and
    // the editor gets an ordinary outcome to handle.
    editor.inputs.persist = [held](QUuid operation, EditorialJSON::Object details) -> QCoro::Task<WriteOutcome> {
        if (!held)
            co_return WriteOutcome::refused(QStringLiteral("The link could not be saved."));
        auto awaited = co_await held->persistLink(operation, std::move(details), std::nullopt);
        co_return awaited;
    };
    // The argument order changes here: the editor passes the new operation first and the earlier
    // one last, while persistLinkAfter takes the earlier id first. Both are QUuid, so swapping
    // them would still compile.
    editor.inputs.persistAfterUnclear = [held](QUuid operation, EditorialJSON::Object details,
                                               QUuid earlier) -> QCoro::Task<WriteOutcome> {
        if (!held)
            co_return WriteOutcome::refused(QStringLiteral("The link could not be saved."));
        QCoro::Task<WriteOutcome> write = held->persistLinkAfter(earlier, operation, std::move(details), std::nullopt);
        auto awaited = co_await std::move(write);
        co_return awaited;
    };
    QWidget *view = area.linkEditor(editor, parent);
    if (!view) {
        // Nothing else owns the model at this point. The guarded pointer in the callbacks turns
        // null with the delete.
        delete model;
        return nullptr;
    }
    model->setParent(view);
    return view;
}

RelationshipPageSeams relationshipPageSeams(EditorialDeskState &desk, const RelationshipPageAreaSeams &area,
                                            LeadStoryDesk *storyDesk)
{
    RelationshipPageSeams seams;
    // The callbacks below use this in place of the desk reference, since they are stored in the
    // page's seams and may run after the desk has gone.
    QPointer<EditorialDeskState> held(&desk);
    seams.storyDesk = storyDesk;
    seams.makeDirectory = [held](QObject *owner) { return publishingDeskDirectory(held, owner); };
    seams.personRecord = area.personRecord;
    if (area.discussionThread)
        seams.leadDiscussion = [make = area.discussionThread](const QUuid &opportunity, QWidget *parent) {
            return make(DiscussionThreadRequest{QStringLiteral("editorial_lead"), opportunity, std::nullopt,
                                                std::nullopt, false},
                        parent);
        };
    // The contact content needs both the directory and the section hook; with either missing the
    // seam stays empty and the page receives no contact factory.
    if (area.directory && area.representationSection) {
        const QPointer<DirectoryState> directory = area.directory;
        const auto section = area.representationSection;
        seams.contactContent = [directory, section](const EditorialIdentity &person, bool editable, QWidget *parent) {
            // The content widget is made even if the directory has gone, and just its
            // representation part is then null. The bool handed in is ignored and false is passed
            // to the section, whatever editable says.
            EditorialDirectoryContactContent::Representation representation =
                [directory, section](const EditorialIdentity &identity, bool, QWidget *host) -> QWidget * {
                return directory ? section(*directory, identity, false, host) : nullptr;
            };
            return new EditorialDirectoryContactContent(person, editable, representation, parent);
        };
    }
    if (area.linkEditor) {
        // The area's hooks are captured by copy, so the editor can be opened long after this
        // function has returned.
        seams.representativeEditor = [area, held](const EditorialIdentity &person, std::function<void()> close,
                                                  std::function<QCoro::Task<void>()> saved, QWidget *parent) -> QWidget * {
            return held ? relationshipPageRepresentativeEditor(area, *held, person, std::move(close), std::move(saved),
                                                               parent)
                        : nullptr;
        };
    }
    // Taken once, when the seams are built: link forms opened later share ownership of this client
    // without asking the desk again.
    const std::shared_ptr<EditorialClient> client = desk.client();
    seams.associationLinkForm = [client](AssociationLinkFormInputs inputs, QWidget *parent) {
        return brandPanelLinkForm(std::move(inputs), client, parent);
    };
    // The sheet is offered when a creation form exists. The person record is passed along as it
    // is, empty or not.
    if (area.creationForm) {
        RepresentationViewSeams views;
        views.creationForm = area.creationForm;
        views.personRecord = area.personRecord;
        seams.createAndLinkSheet = [held, views](const TenantContext &, DirectoryCreationAdapter adapter,
                                                 QWidget *parent) -> QWidget * {
            // The sheet receives a factory and not a finished directory, so whoever calls it names
            // the owner of the directory it makes.
            RepresentationSectionModel::DirectoryFactory make = [held](QObject *owner) {
                return publishingDeskDirectory(held, owner);
            };
            return new DirectoryCreateAndLinkSheet(std::move(make), std::move(adapter), views, parent);
        };
    }
    // Evaluated at each call, so a change of access takes effect on a page that is already open. A
    // lost desk or a missing access counts as not allowed.
    seams.talentDesk.canManage = [held] { return held && held->access() && held->access()->canManage; };
    seams.talentDesk.directoryCandidates = [held](QString name, QString email, QString instagram) {
        return EditorialContactDetailsFlow::findDirectoryCandidates(held, std::move(name), std::move(email),
                                                                    std::move(instagram));
    };
    return seams;
}

} // namespace

namespace {

// The hooks as offered, alive while the session that owns it is.
class OfferedHooks final : public QObject
{
public:
    // As a child of session this object is deleted with it, which drops its strong reference and
    // makes later lock calls on the hooks fail.
    OfferedHooks(RelationshipPageAreaSeams hooks, QObject *session)
        : QObject(session)
        , held(std::make_shared<const RelationshipPageAreaSeams>(std::move(hooks)))
    {
    }
    // The lasting strong reference to the hooks; the wrappers made by reachWeakly keep weak ones,
    // so copies of the seams do not prolong the hooks' life.
    const std::shared_ptr<const RelationshipPageAreaSeams> held;
};

// The offered hook reached through the holder: empty where none was offered
// (the host keeps its placeholder), nothing made once the session has gone.
template <typename R, typename... Args>
void reachWeakly(RelationshipPageAreaSeams &seams, const std::shared_ptr<const RelationshipPageAreaSeams> &held,
                 std::function<R(Args...)> RelationshipPageAreaSeams::*hook)
{
    // An empty hook has to stay empty: wrapping it would give a callable that looks offered and
    // then throws when called.
    if (!((*held).*hook)) {
        seams.*hook = {};
        return;
    }
    // Replaces the hook with a wrapper of the same signature. The member pointer picks the hook to
    // call in the held copy, so one template serves hooks with different arguments.
    seams.*hook = [weak = std::weak_ptr<const RelationshipPageAreaSeams>(held), hook](Args... args) -> R {
        // The locked pointer is kept for the whole call, so the hook's function object stays alive
        // even if the session ends while it runs.
        const std::shared_ptr<const RelationshipPageAreaSeams> offered = weak.lock();
        return offered ? ((*offered).*hook)(std::forward<Args>(args)...) : R{};
    };
}

} // namespace

RelationshipPageAreaSeams relationshipPageAreaSeams(const AreaSetup &setup, const AreaOffers &offers)
{
    RelationshipPageAreaSeams seams;
    seams.gate = &setup.state;
    // The loop keeps the last match. When no store is a directory the field is left unset, and the
    // page then gets no contact content.
    for (WorkspaceStore *store : offers.allStores) {
        if (auto *directory = qobject_cast<DirectoryState *>(store))
            seams.directory = directory;
    }
    seams.personRecord = offers.directoryPersonRecord;
    seams.creationForm = offers.directoryCreationForm;
    seams.linkEditor = offers.representationLinkEditor;
    seams.representationSection = offers.tenantRelationships;
    seams.discussionThread = offers.discussionThread;
    // With no session object to bind to, the hooks are returned as they were offered, without the
    // weak wrapping.
    if (!setup.parent)
        return seams;
    // The holder has to take its copy before the calls below overwrite seams; a copy made
    // afterwards would hold the wrappers and not the offered hooks.
    const auto *hooks = new OfferedHooks(seams, setup.parent);
    reachWeakly(seams, hooks->held, &RelationshipPageAreaSeams::personRecord);
    reachWeakly(seams, hooks->held, &RelationshipPageAreaSeams::creationForm);
    reachWeakly(seams, hooks->held, &RelationshipPageAreaSeams::linkEditor);
    reachWeakly(seams, hooks->held, &RelationshipPageAreaSeams::representationSection);
    reachWeakly(seams, hooks->held, &RelationshipPageAreaSeams::discussionThread);
    return seams;
}

QWidget *makeEditorialRelationshipPage(EditorialDeskState &desk, const EditorialRelationshipPageRequest &request,
                                       const RelationshipPageAreaSeams &seams, QWidget *parent,
                                       TovelRelationshipState *relationships)
{
    // A store passed in wins over the desk's own, so a brand opened from a library stays on the
    // store that library gave.
    if (!relationships)
        relationships = desk.relationships();
    // The page needs a store and something to open. When both an opportunity and a brand are
    // given, the opportunity is used and the brand is ignored.
    if (!relationships || (!request.opportunity && !request.brand))
        return nullptr;
    // Neither adapter can have the page as its parent yet, as the page takes both through its
    // inputs.
    auto *pageDesk = new EditorialDeskPageDesk(desk);
    auto *storyDesk = new EditorialDeskLeadStories(desk);
    RelationshipPageViewInputs inputs;
    inputs.state = relationships;
    inputs.desk = pageDesk;
    inputs.entry = request.opportunity ? RelationshipPageEntry::opportunity(*request.opportunity)
                                       : RelationshipPageEntry::brand(*request.brand);
    inputs.viewport = request.viewport;
    inputs.openDirectory = request.openDirectory;
    inputs.openStory = request.openStory;
    inputs.close = request.close;
    inputs.gate = seams.gate;
    inputs.seams = relationshipPageSeams(desk, seams, storyDesk);
    QWidget *page = makeRelationshipPageView(std::move(inputs), parent);
    // The desk's two faces go after the page that reads them.
    pageDesk->setParent(page);
    storyDesk->setParent(page);
    return page;
}

QWidget *makeBrandRelationshipSheet(EditorialDeskState &desk, TovelRelationshipState &relationships, const QUuid &brand,
                                    QSize viewport, std::function<void()> close, const RelationshipPageAreaSeams &seams,
                                    QWidget *parent)
{
    auto *sheet = new QWidget(parent);
    sheet->setObjectName(QStringLiteral("brandRelationshipSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The Story the page opened, shown in a sheet over the page.
    auto story = std::make_shared<std::optional<QUuid>>();
    QPointer<EditorialDeskState> held(&desk);
    // The page's openStory needs the Story host, but the host is built after the page, so the
    // callbacks share this slot and it is filled last. Until then a Story id is stored without a
    // sheet opening.
    auto storyHost = std::make_shared<QPointer<SheetHost>>();
    EditorialRelationshipPageRequest request;
    request.brand = brand;
    request.viewport = viewport;
    request.close = std::move(close);
    request.openStory = [story, storyHost](const QUuid &id) {
        *story = id;
        // The id is stored before the host is asked, because the content callback reads it to
        // build the dialog; in the other order it could find no Story and return null.
        if (*storyHost)
            (*storyHost)->setRequested(true);
    };
    QWidget *page = makeEditorialRelationshipPage(desk, request, seams, sheet, &relationships);
    if (!page) {
        // Deleting the frame also removes its layout, so nothing is left under parent when there
        // is no page to show.
        delete sheet;
        return nullptr;
    }
    layout->addWidget(page);
    // Passed to the Story view as its way to close: it forgets the id and then withdraws the
    // request. The dismissed callback given to the host does just the first half.
    const auto clearStory = [story, storyHost] {
        story->reset();
        if (*storyHost)
            (*storyHost)->setRequested(false);
    };
    // Reads the shared id when it runs and not when it is created, so the one host can show a
    // different Story each time.
    SheetHost::Content content = [held, story, clearStory, viewport, gate = seams.gate](QDialog &dialog) -> QWidget * {
        if (!held || !*story)
            return nullptr;
        StorySheetItemParts parts;
        parts.gate = gate;
        return makeStorySheetView(*held, **story, clearStory, viewport, &dialog, std::move(parts));
    };
    const auto dismissed = [story] { story->reset(); };
    auto *storySheet = new SheetHost(sheet, seams.gate, std::move(content), dismissed);
    storySheet->setObjectName(QStringLiteral("brandRelationshipStorySheet"));
    *storyHost = storySheet;
    // The size is capped at 1180 by 820 and shrinks with smaller viewports: a viewport of 1400 by
    // 760 gives a sheet of 1180 by 760.
    sheet->setFixedSize(std::min(viewport.width(), 1180), std::min(viewport.height(), 820));
    return sheet;
}

std::function<QWidget *(TovelRelationshipState &state, const TovelBrand &brand, QSize viewport,
                        std::function<void()> close, QWidget *parent)>
brandRelationshipPageHook(EditorialDeskState *desk, const RelationshipPageAreaSeams &seams)
{
    // Without a desk the result is an empty function, which a holder can test for. A desk lost
    // later shows up differently, as null from the call.
    if (!desk)
        return {};
    QPointer<EditorialDeskState> held(desk);
    return [held, seams](TovelRelationshipState &state, const TovelBrand &brand, QSize viewport,
                         std::function<void()> close, QWidget *parent) -> QWidget * {
        return held ? makeBrandRelationshipSheet(*held, state, brand.id, viewport, std::move(close), seams, parent)
                    : nullptr;
    };
}

// Returns the desk of the first Publishing store, or null when there is none. The pointer owns
// nothing, and brandRelationshipPageHook puts it in a guarded pointer before keeping it.
EditorialDeskState *publishingDeskAmong(const QList<WorkspaceStore *> &stores)
{
    for (WorkspaceStore *store : stores) {
        if (auto *publishing = qobject_cast<PublishingState *>(store))
            return &publishing->editorialDesk();
    }
    return nullptr;
}

} // namespace orvo
