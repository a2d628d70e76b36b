#include "representation/views/RepresentationBrandPanelInputs.h"

#include "appstate/AppState.h"
#include "directory/DirectoryState.h"

namespace orvo {

RepresentationBrandPanelInputs representationBrandPanelInputs(QPointer<RepresentationSectionModel> section)
{
    RepresentationBrandPanelInputs panel;
    if (!section)
        return panel;
    const auto &in = section->inputs();
    panel.includesBrands = in.includesBrands;
    panel.allowEditing = in.allowEditing;
    panel.person = in.person;
    panel.client = in.client;
    panel.directory = in.directory;
    panel.usesSharedRelationships = static_cast<bool>(in.deskShowingSaved);
    panel.makeDirectory = in.makeDirectory;
    // A host that never lets the record be changed offers no representative
    // link; otherwise the link is off, saying why, until the record read
    // gives the operator the right to change it.
    if (in.allowEditing) {
        panel.linkRepresentative = [section] {
            if (section && !section->linkEditorRefusal())
                section->openLinkEditor();
        };
        panel.representativeRefusal = [section]() -> std::optional<QString> {
            if (!section)
                return QString::fromLatin1(RepresentationSectionModel::kNotReadYetText);
            return section->linkEditorRefusal();
        };
        panel.followRepresentative = [section](QObject *context, std::function<void()> moved) {
            if (!section)
                return;
            QObject::connect(section, &WorkspaceStore::changed, context, moved);
            // The gate moves the write refusal without the record changing.
            if (AppState *gate = section->appState()) {
                QObject::connect(gate, &AppState::sessionGateChanged, context, moved);
                QObject::connect(gate, &AppState::phaseChanged, context, moved);
            }
        };
    }
    if (in.directory) {
        panel.retryRead = [directory = in.directory]() -> QCoro::Task<void> {
            if (!directory)
                return []() -> QCoro::Task<void> { co_return; }();
            return directory->loadOrganisations(true);
        };
    }
    return panel;
}

} // namespace orvo
