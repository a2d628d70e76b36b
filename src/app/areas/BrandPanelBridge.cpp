/*
 * Builds the brand panel that a representation dossier shows, joining what the host passes at call
 * time with stores and hooks picked up when the areas make their offers. The offer step looks
 * through the session's stores once and keeps what it finds inside the panel factory. Each later
 * call of that factory copies the host's inputs, adds the kept pieces and wires the link form and
 * the record page. The link form can also be used alone and maps the association editor's inputs
 * to those of the representation link editor.
 */
#include "app/areas/BrandPanelBridge.h"

#include "app/areas/RelationshipPageBridge.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "directory/DirectoryState.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/brands/ContactBrandPanel.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSeams.h"
#include "representation/views/RepresentationLinkEditorView.h"

#include <QPointer>

namespace orvo {

QWidget *brandPanelLinkForm(AssociationLinkFormInputs in, const std::shared_ptr<EditorialClient> &client,
                            QWidget *parent)
{
    RepresentationLinkEditorModel::Inputs inputs;
    inputs.subjectName = in.subjectName;
    inputs.client = client;
    // Without an organisation the mode stays unset, which leaves the editor in its person mode.
    // With one, brand maps to brand and every other kind falls to creativeAgency, so a newly added
    // kind would land there too.
    if (in.organisation) {
        inputs.organisation = in.organisation->value() == TovelOrganisationKind::Value::brand
                                  ? RepresentationLinkEditorModel::Organisation::brand
                                  : RepresentationLinkEditorModel::Organisation::creativeAgency;
    }
    inputs.initialPerson = in.initialPerson;
    inputs.canCreate = in.canCreate;
    inputs.canLink = in.canLink;
    inputs.close = in.close;
    inputs.persist = in.persist;
    return makeRepresentationLinkEditor(std::move(inputs), parent);
}

AreaRegistration brandPanelBridgeRegistration()
{
    AreaRegistration area;
    // This area has no store of its own, so the offer below ignores its first argument and
    // searches offers.allStores instead.
    area.makeStores = [](const AreaSetup &) -> QList<WorkspaceStore *> { return {}; };
    area.offer = [](const QList<WorkspaceStore *> &, const AreaSetup &setup, AreaOffers &offers) {
        KeychainStore *keychain = &setup.state.auth().keychain();
        AppState *state = &setup.state;
        // The session's one relationship store, for every panel whatever its host.
        QPointer<TovelRelationshipState> relationships;
        // The loop runs to the end, so a later match would replace an earlier one; with no match
        // the pointer stays null and the panel receives null.
        for (WorkspaceStore *store : offers.allStores) {
            if (auto *found = qobject_cast<TovelRelationshipState *>(store))
                relationships = found;
        }
        // The Directory has offered its record page by now (it comes before this in the list).
        auto record = offers.directoryPersonRecord;
        // A brand's history opens the relationship page over the Publishing store's desk.
        auto relationshipPage =
            brandRelationshipPageHook(publishingDeskAmong(offers.allStores), relationshipPageAreaSeams(setup, offers));
        offers.representationBrandPanel = [keychain, state, record, relationshipPage, relationships](
                                              const RepresentationBrandPanelInputs &in, QWidget *parent) -> QWidget * {
            ContactBrandPanelInputs panel;
            panel.includesBrands = in.includesBrands;
            panel.allowEditing = in.allowEditing;
            panel.person = in.person;
            panel.client = in.client;
            panel.directory = in.directory;
            panel.relationships = relationships;
            panel.keychain = keychain;
            panel.appState = state;
            panel.linkRepresentative = in.linkRepresentative;
            panel.representativeRefusal = in.representativeRefusal;
            panel.followRepresentative = in.followRepresentative;
            panel.retryRead = in.retryRead;
            // Copied out so that the link form's lambda shares ownership of the client and does
            // not refer back to the caller's inputs, which are a reference here.
            const std::shared_ptr<EditorialClient> client = in.client;
            panel.hooks.linkForm = [client](AssociationLinkFormInputs form, QWidget *host) {
                return brandPanelLinkForm(std::move(form), client, host);
            };
            // The record hook needs both a directory and an offered record page, otherwise it
            // stays empty. The directory is checked again at each call because it may be destroyed
            // while the panel is still open.
            if (in.directory && record) {
                QPointer<DirectoryState> directory = in.directory;
                panel.hooks.directoryRecord = [directory, record](const EditorialIdentity &person,
                                                                  std::function<void()>, QWidget *host) -> QWidget * {
                    if (!directory)
                        return nullptr;
                    return record(*directory, person, host);
                };
            }
            panel.hooks.relationshipPage = relationshipPage;
            return makeContactBrandPanel(panel, parent);
        };
    };
    area.addModules = [](const QList<WorkspaceStore *> &, const AreaSetup &, const AreaOffers &, ModuleRegistry &) {};
    return area;
}

} // namespace orvo
