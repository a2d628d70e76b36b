#include "representation/RepresentationRegistration.h"

#include "directory/DirectoryState.h"
#include "representation/RepresentationSeams.h"
#include "representation/views/RepresentationSectionView.h"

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

// The section of a Directory person page: the dossier layout, the tenant's
// side (and the member's shared entries when asked), editable where the
// record allows it.
QWidget *representationTenantBlock(DirectoryState &directory, const EditorialIdentity &person,
                                   bool includesMemberShared, QWidget *parent,
                                   const std::shared_ptr<RepresentationViewSeams> &seams)
{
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
