#include "representation/RepresentationRegistration.h"

#include "directory/DirectoryState.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSeams.h"
#include "representation/views/RepresentationLinkEditorView.h"
#include "representation/views/RepresentationSectionView.h"

#include <QHash>
#include <QVBoxLayout>

namespace orvo {

namespace {

// A fresh, empty Directory store over the same workspace, owned by `owner`.
RepresentationSectionModel::DirectoryFactory representationStoreFactory(QPointer<DirectoryState> directory)
{
    return [directory](QObject *owner) -> QCoro::Task<DirectoryState *> {
        auto *store = new DirectoryState(owner);
        if (directory)
            store->attach(directory->appState());
        return []([[maybe_unused]] DirectoryState *made) -> QCoro::Task<DirectoryState *> { co_return made; }(store);
    };
}

// The sections the store's person pages show, by person and layer. A page
// that builds itself again takes the same section back, with its state and
// the sheet open over it (what was typed there stays).
class RepresentationBlocks final : public QObject
{
public:
    explicit RepresentationBlocks(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("representationBlocks"));
    }
    static RepresentationBlocks &of(DirectoryState &directory)
    {
        auto *found = directory.findChild<RepresentationBlocks *>(QStringLiteral("representationBlocks"),
                                                                  Qt::FindDirectChildrenOnly);
        return found ? *found : *new RepresentationBlocks(&directory);
    }
    QHash<QString, QPointer<QWidget>> blocks;
};

// The section of a Directory person page: the dossier layout, the tenant's
// side (and the member's shared entries when asked), editable where the
// record allows it.
QWidget *representationTenantBlock(DirectoryState &directory, const EditorialIdentity &person,
                                   bool includesMemberShared, QWidget *parent,
                                   const std::shared_ptr<RepresentationViewSeams> &seams)
{
    RepresentationBlocks &blocks = RepresentationBlocks::of(directory);
    const QString key = person.id() + (includesMemberShared ? QStringLiteral("|combined") : QStringLiteral("|tenant"));
    if (QPointer<QWidget> kept = blocks.blocks.value(key)) {
        // The page's earlier build goes; its section moves to the new one.
        kept->setParent(parent);
        kept->show();
        if (auto *view = kept->findChild<RepresentationSectionView *>())
            view->model()->setPerson(person);
        return kept;
    }
    RepresentationSectionModel::Inputs inputs;
    inputs.person = person;
    inputs.client = directory.storedRelationshipClient();
    inputs.layer = includesMemberShared ? RepresentationSectionModel::Layer::combined
                                        : RepresentationSectionModel::Layer::tenant;
    inputs.allowEditing = true;
    inputs.embeddedInDossier = true;
    inputs.includesBrands = true;
    QPointer<DirectoryState> store(&directory);
    if (directory.organisations()) {
        inputs.deskShowingSaved = [store] {
            return store && store->organisations() && store->organisations()->showingSaved();
        };
    }
    inputs.directory = &directory;
    inputs.makeDirectory = representationStoreFactory(store);
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("representationBlock"));
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *model = new RepresentationSectionModel(std::move(inputs), holder);
    layout->addWidget(new RepresentationSectionView(model, holder, *seams));
    blocks.blocks.insert(key, holder);
    return holder;
}

// The member app's side of a linked contact: only what the member shared,
// stacked, read-only.
QWidget *representationMemberShared(DirectoryState &directory, const EditorialIdentity &person, QWidget *parent,
                                    const std::shared_ptr<RepresentationViewSeams> &seams)
{
    RepresentationSectionModel::Inputs inputs;
    inputs.person = person;
    inputs.client = directory.storedRelationshipClient();
    inputs.layer = RepresentationSectionModel::Layer::member;
    inputs.includesBrands = true;
    inputs.directory = &directory;
    inputs.makeDirectory = representationStoreFactory(QPointer<DirectoryState>(&directory));
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("memberSharedRepresentation"));
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *model = new RepresentationSectionModel(std::move(inputs), holder);
    layout->addWidget(new RepresentationSectionView(model, holder, *seams));
    return holder;
}

// The block of the editorial desk's contributor inspector: both sides of the
// person's representation, without brands, over the desk's copy while it is
// resolved.
QWidget *representationDeskBlock(const DeskRepresentationInputs &desk, QWidget *parent,
                                 const std::shared_ptr<RepresentationViewSeams> &seams)
{
    RepresentationSectionModel::Inputs inputs;
    inputs.person = desk.person;
    inputs.client = desk.client;
    inputs.layer = RepresentationSectionModel::Layer::combined;
    inputs.allowEditing = desk.allowEditing;
    inputs.embeddedInDossier = true;
    inputs.includesBrands = false;
    inputs.deskEntry = desk.deskEntry;
    inputs.deskShowingSaved = desk.deskShowingSaved;
    inputs.makeDirectory = desk.makeDirectory;
    inputs.changed = desk.changed;
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("deskRepresentationBlock"));
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *model = new RepresentationSectionModel(std::move(inputs), holder);
    layout->addWidget(new RepresentationSectionView(model, holder, *seams));
    return holder;
}

} // namespace

AreaRegistration representationRegistration()
{
    // Filled once every area has offered; read when a page is built.
    auto seams = std::make_shared<RepresentationViewSeams>();
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &) -> QList<WorkspaceStore *> { return {}; };
    area.offer = [seams](const QList<WorkspaceStore *> &, const AreaSetup &, AreaOffers &offers) {
        offers.tenantRelationships = [seams](DirectoryState &directory, const EditorialIdentity &person,
                                             bool includesMemberShared, QWidget *parent) {
            return representationTenantBlock(directory, person, includesMemberShared, parent, seams);
        };
        offers.deskRepresentation = [seams](const DeskRepresentationInputs &inputs, QWidget *parent) {
            return representationDeskBlock(inputs, parent, seams);
        };
        offers.representationLinkEditor = [](const RepresentationLinkEditorInputs &in, QWidget *parent) -> QWidget * {
            return makeRepresentationLinkEditor(in.inputs, parent);
        };
        offers.memberSharedRepresentation = [seams](DirectoryState &directory, const EditorialIdentity &person,
                                                    QWidget *parent) {
            return representationMemberShared(directory, person, parent, seams);
        };
    };
    area.addModules = [seams](const QList<WorkspaceStore *> &, const AreaSetup &, const AreaOffers &offers,
                              ModuleRegistry &) {
        seams->brandPanel = offers.representationBrandPanel;
        seams->creationForm = offers.directoryCreationForm;
        seams->personRecord = offers.directoryPersonRecord;
    };
    return area;
}

} // namespace orvo
