#include "app/areas/EditorialDeskBridge.h"

#include "app/shell/ContextSignalBus.h"
#include "publishing/desk/EditorialDeskViewState.h"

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
        offers.editorialDiscussionSources = [](QObject *receiver,
                                               std::function<void(const EditorialDiscussionDestination &)> receive) {
            QObject::connect(&ContextSignalBus::shared(), &ContextSignalBus::contextSource, receiver,
                             [receive](const ContextDestination &source) {
                                 EditorialDiscussionDestination destination;
                                 destination.subjectType = source.subjectType;
                                 destination.subjectId = source.subjectId;
                                 destination.threadId = source.threadId;
                                 destination.actor = source.actor;
                                 destination.tenant = source.tenant;
                                 destination.title = source.title;
                                 if (source.issue && !QUuid(*source.issue).isNull())
                                     destination.issueId = QUuid(*source.issue);
                                 destination.messageId = source.messageId;
                                 receive(destination);
                             });
        };
    };
    area.addModules = [](const QList<WorkspaceStore *> &, const AreaSetup &, const AreaOffers &, ModuleRegistry &) {};
    return area;
}

} // namespace orvo
