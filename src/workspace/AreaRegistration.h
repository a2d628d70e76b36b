#pragma once

#include "workspace/ModuleRegistry.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>

class QObject;
class QWidget;

namespace orvo {

class AppState;
class DirectoryState;
class RealtimeClient;
class TovelImageCache;
class WorkspaceStore;
struct DirectoryCreationAdapter;
struct EditorialIdentity;
struct RepresentationBrandPanelInputs;
struct TenantContext;

// What a workspace session gives each area while it builds the area's part.
struct AreaSetup
{
    AppState &state;
    // The owner of the area's stores.
    QObject *parent = nullptr;
    // The session's context as it is now (a refreshed one replaces it in place).
    std::function<const TenantContext &()> context;
    // The workspace's image cache, made on first use; null once the session
    // has gone. Throws std::runtime_error when the data folder cannot be used.
    std::function<TovelImageCache *()> images;
    // The realtime client of the session's live channels; null while the
    // backend client cannot be had.
    std::function<RealtimeClient *()> realtime;

    // The image cache, or null also when the data folder cannot be used:
    // views then show initials and placeholders.
    std::function<TovelImageCache *()> imagesOrNone() const
    {
        return [images = images]() -> TovelImageCache * {
            try {
                return images();
            } catch (const std::exception &) {
                return nullptr;
            }
        };
    }
};

// What areas hand to other areas' hosts; each stays empty until the area that
// owns it offers it.
struct AreaOffers
{
    // Every area's stores, for an area that equips another area's store
    // (the relationship store the Directory makes on first use).
    QList<WorkspaceStore *> allStores;
    // A member's page for another area's detail column (the Directory's).
    std::function<QWidget *(const QString &memberId, QWidget *parent)> memberPage;
    // Reads the Directory's groups again (a guest list saved one).
    std::function<QCoro::Task<void>()> refreshDirectoryGroups;
    // Reads Discovery's lists again (a member page sent or withdrew a request).
    std::function<QCoro::Task<void>()> refreshDiscoveryLists;
    // The representation section of a Directory person page (the
    // representation area's).
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, bool includesMemberShared,
                            QWidget *parent)>
        tenantRelationships;
    // The representatives a member shared from the member app, read-only
    // (the linked contact page's member-app source).
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, QWidget *parent)>
        memberSharedRepresentation;
    // The Directory's contact form in creation mode under another flow's
    // adapter, and a person's record page (the Directory's).
    std::function<QWidget *(DirectoryState &directory, DirectoryCreationAdapter adapter, QWidget *parent)>
        directoryCreationForm;
    std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, QWidget *parent)>
        directoryPersonRecord;
    // The brand library's panel at the head of a representation dossier.
    std::function<QWidget *(const RepresentationBrandPanelInputs &inputs, QWidget *parent)> representationBrandPanel;
};

// One area's part of a workspace session, given by the area itself; the
// application lists the areas in one place, so the session includes none of
// their module or view headers.
struct AreaRegistration
{
    // Makes the area's stores as children of setup.parent; the session
    // attaches them to the application state.
    std::function<QList<WorkspaceStore *>(const AreaSetup &setup)> makeStores;
    // What the area offers other areas; runs once every area's stores exist.
    std::function<void(const QList<WorkspaceStore *> &stores, const AreaSetup &setup, AreaOffers &offers)> offer;
    // Adds the area's module entries, taking what the other areas offered.
    std::function<void(const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &offers,
                       ModuleRegistry &modules)>
        addModules;
};

} // namespace orvo
