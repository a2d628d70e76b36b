#pragma once

#include "editorial/EditorialIdentity.h"
#include "representation/RepresentationSectionModel.h"

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace orvo {

class DirectoryState;
class EditorialClient;
struct DirectoryCreationAdapter;

// What a dossier's brand and representation panel is given: the panel is
// the brand library's, the section only makes room for it.
struct RepresentationBrandPanelInputs
{
    bool includesBrands = false;
    bool allowEditing = false;
    EditorialIdentity person;
    std::shared_ptr<EditorialClient> client;
    // The Directory store whose relationship store the panel shares; none:
    // the panel makes its own over `client`.
    QPointer<DirectoryState> directory;
    bool usesSharedRelationships = false;
    RepresentationSectionModel::DirectoryFactory makeDirectory;
    // Opens the link editor; empty when the host never lets the record be
    // changed. While `representativeRefusal` gives a reason it is off.
    std::function<void()> linkRepresentative;
    // Why the link editor may not open now (the record read without the right
    // to change it, not read yet, writes refused); none when it may.
    std::function<std::optional<QString>()> representativeRefusal;
    // Calls `moved` (while `context` lives) whenever that reason may change.
    std::function<void(QObject *context, std::function<void()> moved)> followRepresentative;
    // The Directory's forced organisation read; empty without a store.
    std::function<QCoro::Task<void>()> retryRead;
};

// What the editorial desk's contributor inspector gives the person's
// representation block: the desk's copy of the representation counts when
// it is resolved, and every change made in the block reads the desk again.
struct DeskRepresentationInputs
{
    EditorialIdentity person;
    std::shared_ptr<EditorialClient> client;
    bool allowEditing = false;
    RepresentationSectionModel::DeskEntry deskEntry;
    // Whether the desk's relationship store shows its saved copy; empty
    // without a local mirror.
    std::function<bool()> deskShowingSaved;
    RepresentationSectionModel::DirectoryFactory makeDirectory;
    std::function<QCoro::Task<void>()> changed;
};

// The widgets of other areas the representation screens show, handed in by
// the application's area registrations; an empty one leaves its place empty.
struct RepresentationViewSeams
{
    // The brand library's panel at the head of a dossier.
    std::function<QWidget *(const RepresentationBrandPanelInputs &inputs, QWidget *parent)> brandPanel;
    // The Directory's contact form in creation mode over a store of its own.
    std::function<QWidget *(DirectoryState &directory, DirectoryCreationAdapter adapter, QWidget *parent)> creationForm;
    // A person's Directory record page.
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, QWidget *parent)> personRecord;
};

} // namespace orvo
