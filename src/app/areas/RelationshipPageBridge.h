#pragma once

#include "workspace/AreaRegistration.h"

#include <QPointer>

class QWidget;

namespace orvo {

class AppState;
class DirectoryState;
class EditorialDeskState;
class TovelRelationshipState;
struct TovelBrand;

// What the relationship page embeds from the other areas, taken from their
// offers once every area has offered.
struct RelationshipPageAreaSeams
{
    AppState *gate = nullptr;
    // The workspace's Directory store: the talent contact's representation.
    QPointer<DirectoryState> directory;
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, QWidget *parent)> personRecord;
    std::function<QWidget *(DirectoryState &directory, DirectoryCreationAdapter adapter, QWidget *parent)> creationForm;
    std::function<QWidget *(const RepresentationLinkEditorInputs &inputs, QWidget *parent)> linkEditor;
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, bool includesMemberShared,
                            QWidget *parent)>
        representationSection;
    std::function<QWidget *(const DiscussionThreadRequest &request, QWidget *parent)> discussionThread;
};
// The other areas' hooks in them reach the offers through a holder the
// session (`setup.parent`) owns: those areas' offers hold these seams in turn
// (the representation section's brand panel opens a relationship page), and
// copies holding one another would outlive the session.
RelationshipPageAreaSeams relationshipPageAreaSeams(const AreaSetup &setup, const AreaOffers &offers);

// The relationship page over the desk and a relationship store (none: the
// desk's own) for one of its hosts; none while there is no store.
QWidget *makeEditorialRelationshipPage(EditorialDeskState &desk, const EditorialRelationshipPageRequest &request,
                                       const RelationshipPageAreaSeams &seams, QWidget *parent,
                                       TovelRelationshipState *relationships = nullptr);

// The brand relationship sheet over a brand library's store: the brand's
// page with a Story sheet over it for a Story the page opens, framed at most
// 1180 by 820 inside `viewport`.
QWidget *makeBrandRelationshipSheet(EditorialDeskState &desk, TovelRelationshipState &relationships, const QUuid &brand,
                                    QSize viewport, std::function<void()> close, const RelationshipPageAreaSeams &seams,
                                    QWidget *parent);

// The brand libraries' relationship page for the desk the Publishing store
// holds among `stores`; none without one (the library keeps its placeholder).
std::function<QWidget *(TovelRelationshipState &state, const TovelBrand &brand, QSize viewport,
                        std::function<void()> close, QWidget *parent)>
brandRelationshipPageHook(EditorialDeskState *desk, const RelationshipPageAreaSeams &seams);
EditorialDeskState *publishingDeskAmong(const QList<WorkspaceStore *> &stores);

} // namespace orvo
