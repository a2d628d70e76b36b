#pragma once

#include "workspace/WorkspaceStore.h"
#include "appstate/TovelCalendarRoute.h"
#include "platform/async/TaskSlot.h"
#include "publishing/EditorialAccessService.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

enum class PublishingSubarea { editorialDesk, documents };
enum class PublishingDocumentKind { lor, callSheets };

// A lead opened from the work calendar.
struct OpenedLead
{
    QUuid id;
    QString kind;
    TovelCalendarRoute route;
    bool operator==(const OpenedLead &) const = default;
};

// The Publishing store as the shell drives it.
class PublishingState final : public WorkspaceStore
{
    Q_OBJECT

public:
    // Without a service (a store in a test), the desk access is never read.
    // The desk calls its procedures with `deskClient` and keeps the
    // operator's protected input in `keychain`, which outlives the store.
    PublishingState(std::optional<EditorialAccessService> access, std::shared_ptr<EditorialClient> deskClient,
                    KeychainStore &keychain, QObject *parent = nullptr);

    EditorialDeskState &editorialDesk() { return m_desk; }
    PublishingSubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(PublishingSubarea subarea);
    bool explicitPublishingDestination = false;
    const std::optional<EditorialAccess> &editorialAccess() const noexcept { return m_editorialAccess; }
    void setEditorialAccess(std::optional<EditorialAccess> access);
    std::optional<QString> sheetMode;
    std::optional<QUuid> selectedCredentialId;
    const std::optional<PublishingDocumentKind> &documentKind() const noexcept { return m_documentKind; }
    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }
    const std::optional<OpenedLead> &openedLead() const noexcept { return m_openedLead; }

    void adoptTenant(QUuid tenantId);
    // Reads the desk access; a newer read or a new tenant aborts the one running.
    void loadEditorialAccess();
    bool isLoadingEditorialAccess() const noexcept { return m_accessLoad.isRunning(); }
    void openDestination(const QString &name);
    void openLead(QUuid leadId, QString kind, TovelCalendarRoute route);
    void selectedCredentialDidChange(std::optional<QUuid> previous);

private:
    std::optional<EditorialAccessService> m_accessService;
    EditorialDeskState m_desk;
    PublishingSubarea m_subarea = PublishingSubarea::documents;
    std::optional<EditorialAccess> m_editorialAccess;
    std::optional<PublishingDocumentKind> m_documentKind;
    std::optional<QUuid> m_tenant;
    std::optional<OpenedLead> m_openedLead;
    // Last: its run is cancelled first when the store goes away.
    TaskSlot m_accessLoad;
};

} // namespace orvo
