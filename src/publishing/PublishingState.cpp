/*
 * Keeps the current publishing selection (subarea, document kind, opened lead) together with the
 * tenant and its editorial access. The mutators write their fields first and emit changed() last,
 * so a listener finds the whole new state. An access read runs through m_accessLoad and lands in
 * setEditorialAccess, while adoptTenant cancels that read and resets what belonged to the previous
 * tenant.
 */
#include "publishing/PublishingState.h"

#include "platform/diagnostics/Diagnostics.h"

namespace orvo {

PublishingState::PublishingState(std::optional<EditorialAccessService> access,
                                 std::shared_ptr<EditorialClient> deskClient, KeychainStore &keychain, QObject *parent)
    : WorkspaceStore(parent)
    , m_accessService(std::move(access))
    , m_desk(std::move(deskClient), keychain)
{
}

void PublishingState::setSubarea(PublishingSubarea subarea)
{
    m_subarea = subarea;
    emit changed();
}

void PublishingState::setEditorialAccess(std::optional<EditorialAccess> access)
{
    m_editorialAccess = access;
    emit changed();
}

// Adopting the tenant already held returns early, so the selection and a running access read
// survive a repeated call.
void PublishingState::adoptTenant(QUuid tenantId)
{
    if (m_tenant == tenantId)
        return;
    m_tenant = tenantId;
    // An access read of the former tenant no longer applies.
    m_accessLoad.cancel();
    m_editorialAccess.reset();
    explicitPublishingDestination = false;
    m_subarea = PublishingSubarea::documents;
    m_documentKind.reset();
    selectedCredentialId.reset();
    emit changed();
}

void PublishingState::loadEditorialAccess()
{
    if (!m_accessService)
        return;
    const EditorialAccessService service = *m_accessService;
    // The reply may arrive after this store is destroyed, so the callback holds a guarded pointer
    // and the request works on its own copy of the service.
    QPointer<PublishingState> self(this);
    runCall<EditorialAccess>(
        m_accessLoad, [service](CancelToken token) { return service.fetch(std::move(token)); },
        [self](EditorialAccess access) {
            if (self)
                self->setEditorialAccess(access);
        },
        [](const TovelRequestDisposition &) {
            // The desk shows its own unavailable state; nothing else to say here.
            diagnostic(u"Editorial Desk", QStringLiteral("desk access could not be read"));
        });
}

void PublishingState::openDestination(const QString &name)
{
    if (name == QLatin1String("Editorial Desk")) {
        m_subarea = PublishingSubarea::editorialDesk;
    } else if (name == QLatin1String("Documents")) {
        // Plain "Documents" leaves m_documentKind as it was, whereas the two names below also set
        // it.
        m_subarea = PublishingSubarea::documents;
    } else if (name == QLatin1String("LOR")) {
        m_subarea = PublishingSubarea::documents;
        m_documentKind = PublishingDocumentKind::lor;
    } else if (name == QLatin1String("Call Sheets")) {
        m_subarea = PublishingSubarea::documents;
        m_documentKind = PublishingDocumentKind::callSheets;
    } else {
        // An unknown name changes nothing and emits nothing.
        return;
    }
    explicitPublishingDestination = true;
    emit changed();
}

void PublishingState::openLead(QUuid leadId, QString kind, TovelCalendarRoute route)
{
    m_subarea = PublishingSubarea::editorialDesk;
    explicitPublishingDestination = true;
    m_openedLead = OpenedLead{leadId, std::move(kind), route};
    emit changed();
}

// The caller assigns selectedCredentialId first and passes the old value, so setting the same id
// again stays silent.
void PublishingState::selectedCredentialDidChange(std::optional<QUuid> previous)
{
    if (previous != selectedCredentialId)
        emit changed();
}

} // namespace orvo
