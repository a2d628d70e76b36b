#include "settings/OperatorPortraitStore.h"

namespace orvo {

void OperatorPortraitStore::bind(std::optional<QUuid> tenant, std::optional<QUuid> actor)
{
    if (tenant == m_tenant && actor == m_actor)
        return;
    ++m_generation;
    m_tenant = tenant;
    m_actor = actor;
    emit changed();
}

QCoro::Task<void> OperatorPortraitStore::refresh()
{
    co_return;
}

} // namespace orvo
