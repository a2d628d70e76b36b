// The store itself: creation, workspace adoption, the desk access and the
// routing between the module's sub-areas.
#include "publishing/letters/PublishingState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "relationships/LeadSteps.h"
#include "editorial/EditorialScrollPosition.h"

#include <QPointer>

namespace orvo {

PublishingState::PublishingState(std::optional<EditorialAccessService> access,
                                 std::shared_ptr<EditorialClient> deskClient, KeychainStore &keychain, QObject *parent)
    : WorkspaceStore(parent)
    , m_accessService(std::move(access))
    , m_desk(std::move(deskClient), keychain)
{
}

PublishingState::~PublishingState() = default;

const PublishingService &PublishingState::service()
{
    return heldWorkspaceService(m_service, appState());
}

void PublishingState::setSubarea(PublishingSubarea subarea)
{
    m_subarea = subarea;
    emit changed();
}

void PublishingState::setDocumentKind(PublishingDocumentKind kind)
{
    m_documentKind = kind;
    emit changed();
}

void PublishingState::adoptTenant(QUuid tenantId)
{
    if (m_tenant == tenantId)
        return;
    m_tenant = tenantId;
    // An access answer still out for the former workspace no longer applies.
    ++m_accessGeneration;
    m_accessLoad.cancel();
    m_editorialAccess.reset();
    explicitPublishingDestination = false;
    m_subareaLanded = false;
    m_subarea = PublishingSubarea::documents;
    m_letters.hasLoaded = false;
    m_letters.credentials.clear();
    selectCredential(std::nullopt);
    m_composerUnderLetterhead.reset();
    resetDocumentState();
}

void PublishingState::resetDocumentState()
{
    ++m_stationeryGeneration;
    ++m_defaultsEpoch;
    ++m_signaturePreviewEpoch;
    ++m_setupCallSheetGeneration;
    m_setupPreview.pdf.reset();
    m_setupPreview.failed = false;
    m_setupPreview.loading = false;
    const bool saving = m_stationery.saving;
    m_stationery = PublishingStationery{};
    // A write still out keeps its own flag; its answer is dropped by the epoch.
    m_stationery.saving = saving;
    emit changed();
}

void PublishingState::loadEditorialAccess()
{
    ++m_accessGeneration;
    if (!m_accessService)
        return;
    const EditorialAccessService service = *m_accessService;
    const qint64 generation = m_accessGeneration;
    const std::optional<QUuid> tenant = m_tenant;
    QPointer<PublishingState> self(this);
    runCall<EditorialAccess>(
        m_accessLoad, [service](CancelToken token) { return service.fetch(std::move(token)); },
        [self, generation, tenant](EditorialAccess access) {
            if (!self)
                return;
            self->m_accessFailureLogged = false;
            self->applyEditorialAccess(generation, tenant, std::move(access));
        },
        [self, generation, tenant](const TovelRequestDisposition &) {
            if (!self)
                return;
            // The desk shows its own unavailable state; the log says once
            // that the reads fail, not at every try, until one goes through.
            if (!self->m_accessFailureLogged)
                diagnostic(u"Editorial Desk", QStringLiteral("desk access could not be read"));
            self->m_accessFailureLogged = true;
            self->applyEditorialAccess(generation, tenant, std::nullopt);
        });
}

void PublishingState::applyEditorialAccess(qint64 generation, std::optional<QUuid> tenant,
                                           std::optional<EditorialAccess> access)
{
    if (generation != m_accessGeneration || !sameTenant(tenant))
        return;
    if (!access) {
        m_editorialAccess.reset();
        emit changed();
        return;
    }
    if (access->tenantId != tenant)
        return;
    const std::optional<EditorialAccess> &held = m_desk.access();
    if (held && *held != *access) {
        // Another operator, or the right to read gone, ends the typed input
        // with it; changed rights of the same reader keep the desk as it is
        // shown: its own next read takes them.
        const bool lost = held->actorId != access->actorId || held->tenantId != access->tenantId
                          || (held->canRead && !access->canRead);
        if (lost)
            m_desk.reset(true, false);
    }
    m_editorialAccess = std::move(access);
    // The workspace's first answer picks where the module opens, unless a
    // page was asked for. Later answers leave the operator where they are
    // (an unchanged access, a sign-in again), unless the desk they are on
    // can no longer be read.
    if (!m_subareaLanded && !explicitPublishingDestination)
        m_subarea = defaultSubarea();
    m_subareaLanded = true;
    if (m_subarea == PublishingSubarea::editorialDesk && !m_editorialAccess->canRead)
        m_subarea = PublishingSubarea::documents;
    emit changed();
}

PublishingSubarea PublishingState::defaultSubarea() const
{
    return m_editorialAccess && m_editorialAccess->canRead ? PublishingSubarea::editorialDesk
                                                           : PublishingSubarea::documents;
}

void PublishingState::openDestination(const QString &name)
{
    if (const std::optional<PublishingSubarea> subarea = publishingSubareaFromRawValue(name)) {
        m_subarea = *subarea;
    } else if (const std::optional<PublishingDocumentKind> kind = publishingDocumentKindFromRawValue(name)) {
        m_documentKind = *kind;
        m_subarea = PublishingSubarea::documents;
    } else {
        return;
    }
    explicitPublishingDestination = true;
    emit changed();
}

void PublishingState::openLead(QUuid leadId, QString kind, TovelCalendarRoute route)
{
    m_desk.adoptTenant(route.tenant);
    openDestination(QStringLiteral("Editorial Desk"));
    m_desk.showPage(QStringLiteral("Leads"));
    TovelLeadsNavigation &navigation = m_desk.leadsNavigation();
    navigation.reset();
    navigation.kind = kind;
    navigation.selected = leadId;
    navigation.scroll().setId(leadId.toString(QUuid::WithoutBraces).toUpper());
    navigation.notify();
    m_openedLead = OpenedLead{leadId, std::move(kind), route};
    emit changed();
}

} // namespace orvo
