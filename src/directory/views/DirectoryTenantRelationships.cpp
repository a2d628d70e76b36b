#include "directory/views/DirectoryTenantRelationships.h"

#include "directory/DirectoryState.h"

#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

class TenantRelationshipsServices final : public QObject
{
public:
    explicit TenantRelationshipsServices(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("tenantRelationshipsServices"));
    }
    DirectoryTenantRelationshipsFactory factory;
    DirectoryMemberSharedFactory memberShared;
};

TenantRelationshipsServices *tenantRelationshipsServices(DirectoryState &store, bool make)
{
    auto *found = store.findChild<TenantRelationshipsServices *>(QStringLiteral("tenantRelationshipsServices"),
                                                                 Qt::FindDirectChildrenOnly);
    if (!found && make)
        found = new TenantRelationshipsServices(&store);
    return found;
}

} // namespace

void setDirectoryTenantRelationshipsFactory(DirectoryState &store, DirectoryTenantRelationshipsFactory factory)
{
    tenantRelationshipsServices(store, true)->factory = std::move(factory);
}

void setDirectoryMemberSharedFactory(DirectoryState &store, DirectoryMemberSharedFactory factory)
{
    tenantRelationshipsServices(store, true)->memberShared = std::move(factory);
}

QWidget *directoryMemberSharedRepresentation(DirectoryState &store, const EditorialIdentity &person, QWidget *parent)
{
    TenantRelationshipsServices *services = tenantRelationshipsServices(store, false);
    return services && services->memberShared ? services->memberShared(store, person, parent) : nullptr;
}

DirectoryTenantRelationships::DirectoryTenantRelationships(DirectoryState &state, EditorialIdentity person,
                                                           bool includesMemberShared, QWidget *keeper,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_keeper(keeper)
{
    setObjectName(QStringLiteral("tenantRelationships"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (TenantRelationshipsServices *services = tenantRelationshipsServices(state, false);
        services && services->factory) {
        m_section = services->factory(state, person, includesMemberShared, this);
        if (m_section)
            column->addWidget(m_section);
    }
    // A new generation: the organisations are read again (the store skips a
    // recent check and joins a read already running). Queued: the store
    // announces it in the middle of its own resets, where it must not be
    // read again.
    connect(
        &state, &DirectoryState::representationGenerationChanged, this,
        [this] {
            if (m_shown)
                loadOrganisations();
        },
        Qt::QueuedConnection);
}

void DirectoryTenantRelationships::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    loadOrganisations();
}

void DirectoryTenantRelationships::keepSectionsOf(QWidget *content)
{
    if (!content)
        return;
    for (DirectoryTenantRelationships *block : content->findChildren<DirectoryTenantRelationships *>()) {
        if (block->m_section && block->m_keeper && block->m_section->parentWidget() == block) {
            block->m_section->hide();
            block->m_section->setParent(block->m_keeper);
        }
    }
}

void DirectoryTenantRelationships::loadOrganisations()
{
    if (m_state)
        QCoro::connect(m_state->loadOrganisations(false), this, [] {});
}

} // namespace orvo
