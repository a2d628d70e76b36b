#include "app/areas/EditorialDeskBridge.h"

#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"

namespace orvo {

AreaRegistration editorialDeskBridgeRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &) -> QList<WorkspaceStore *> { return {}; };
    area.offer = [](const QList<WorkspaceStore *> &, const AreaSetup &, AreaOffers &offers) {
        offers.editorialAgencyLibrary = [](TovelRelationshipState &relationships, std::function<void()> close,
                                           QWidget *parent) -> QWidget * {
            TovelBrandLibrary::Opener opener;
            opener.kind = TovelOrganisationKind::agency();
            opener.close = std::move(close);
            auto *library = new TovelBrandLibrary(relationships, std::move(opener));
            auto *view = new TovelBrandLibraryView(library, {}, parent);
            library->setParent(view);
            return view;
        };
    };
    area.addModules = [](const QList<WorkspaceStore *> &, const AreaSetup &, const AreaOffers &, ModuleRegistry &) {};
    return area;
}

} // namespace orvo
