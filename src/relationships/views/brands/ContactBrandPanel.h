#pragma once

#include "relationships/views/brands/TovelBrandLibraryView.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orvo {

class AppState;
class DirectoryState;
class EditorialClient;
class KeychainStore;
class TovelRelationshipState;

// What a person record hands the "Brand & representation" panel: the record's
// own choices, the Directory store whose relationship store the panel shares
// (none: the session's one relationship store; without that either, a store
// of the panel's own over `client`), and the host's representative flow and
// forced read.
struct ContactBrandPanelInputs
{
    bool includesBrands = true;
    bool allowEditing = false;
    EditorialIdentity person;
    std::shared_ptr<EditorialClient> client;
    QPointer<DirectoryState> directory;
    QPointer<TovelRelationshipState> relationships;
    // The workspace a store of the panel's own answers to (its write
    // refusal, its failures) when no Directory store brings one.
    AppState *appState = nullptr;
    KeychainStore *keychain = nullptr;
    std::function<void()> linkRepresentative;
    std::function<QCoro::Task<void>()> retryRead;
    // Why the representative may not be linked now, and what reports its moves.
    std::function<std::optional<QString>()> representativeRefusal;
    std::function<void(QObject *context, std::function<void()> moved)> followRepresentative;
    BrandLibraryHooks hooks;
};

// The panel as another area's page embeds it (through the area offers): the
// panel's model lives with the widget.
QWidget *makeContactBrandPanel(const ContactBrandPanelInputs &inputs, QWidget *parent);

} // namespace orvo
