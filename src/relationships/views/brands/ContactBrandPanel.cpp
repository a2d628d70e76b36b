#include "relationships/views/brands/ContactBrandPanel.h"

#include "directory/DirectoryState.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"

namespace orvo {

QWidget *makeContactBrandPanel(const ContactBrandPanelInputs &inputs, QWidget *parent)
{
    TovelContactBrandAssociations::Inputs panel;
    panel.includesBrands = inputs.includesBrands;
    panel.allowEditing = inputs.allowEditing;
    panel.person = inputs.person;
    panel.client = inputs.client;
    panel.keychain = inputs.keychain;
    panel.linkRepresentative = inputs.linkRepresentative;
    panel.representativeRefusal = inputs.representativeRefusal;
    panel.followRepresentative = inputs.followRepresentative;
    panel.retryRead = inputs.retryRead;
    if (inputs.directory) {
        if (auto *shared = dynamic_cast<RelationshipDirectoryStore *>(inputs.directory->organisations()))
            panel.shared = &shared->store();
    }
    // A host without a Directory store (the desk's inspector) still shares the
    // session's store: a second one over the same keychain item would take
    // another screen's lost edit for its own.
    const bool sessionStore = !panel.shared && inputs.relationships;
    if (sessionStore)
        panel.shared = inputs.relationships.data();
    if (!panel.shared && (!panel.client || !panel.keychain))
        return new QWidget(parent); // nothing to read the links with
    auto *model = new TovelContactBrandAssociations(std::move(panel));
    model->setReadsShared(sessionStore);
    if (!model->usesSharedRelationships()) {
        AppState *state = inputs.directory ? inputs.directory->appState() : nullptr;
        model->store().attach(state ? state : inputs.appState);
    }
    auto *view = new TovelContactBrandAssociationsView(model, inputs.hooks, parent);
    model->setParent(view);
    return view;
}

} // namespace orvo
