#include "publishing/desk/EditorialDeskLifecycle.h"

#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QPointer>

#include <algorithm>

#include <QCoro/QCoroTask>

namespace orvo {

EditorialDeskLifecycle::EditorialDeskLifecycle(EditorialDeskState &desk, QObject *parent)
    : QObject(parent)
    , m_desk(desk)
    , m_sleep([](std::chrono::milliseconds duration, CancelToken token) { return sleepFor(duration, token); })
{
    connect(&m_desk, &EditorialDeskState::gateReopened, this, &EditorialDeskLifecycle::gateReopened);
}

EditorialDeskLifecycle::~EditorialDeskLifecycle()
{
    m_token.cancel();
}

void EditorialDeskLifecycle::show(const TenantContext &context)
{
    const bool sameTenant = m_running && m_context && m_context->tenantId == context.tenantId;
    m_context = context;
    if (sameTenant) {
        m_desk.documentContext = context;
        return;
    }
    m_token.cancel();
    m_token = CancelToken();
    m_running = true;
    QCoro::connect(run(context, m_token), this, [] {});
}

void EditorialDeskLifecycle::hide()
{
    m_token.cancel();
    m_running = false;
}

void EditorialDeskLifecycle::activated()
{
    QCoro::connect(m_desk.refreshIfNeeded(true), &m_desk, [] {});
}

void EditorialDeskLifecycle::gateReopened()
{
    // A write's own read after its receipt follows it; a desk off screen
    // reads when it comes back. A read begun before the gate moved is
    // overtaken by this one, so its answer is dropped.
    if (!m_running || m_desk.writing())
        return;
    ++m_gateReads;
    QCoro::connect(m_desk.refreshIfNeeded(false), &m_desk, [] {});
}

bool EditorialDeskLifecycle::keyboardRefresh(bool sheetOpen)
{
    if (sheetOpen)
        return false;
    QCoro::connect(m_desk.load(true, false, false), &m_desk, [] {});
    return true;
}

QCoro::Task<void> EditorialDeskLifecycle::run(TenantContext context, CancelToken token)
{
    QPointer<EditorialDeskLifecycle> self(this);
    QPointer<EditorialDeskState> desk(&m_desk);
    desk->documentContext = context;
    desk->adoptTenant(context.tenantId);
    co_await desk->refreshIfNeeded(true);
    if (!self || !desk || token.isCancelled())
        co_return;
    if (desk->citiesPhase() != EditorialLoad::loaded)
        co_await desk->loadCities();
    // Each pass awaits its refresh before sleeping again, so refreshes never overlap.
    std::chrono::seconds wait = kRefreshPeriod;
    while (self && desk && !token.isCancelled()) {
        // While the reads fail (an outage), each wait is twice the last.
        wait = desk->readsFailing() ? std::min(wait * 2, kLongestWait) : kRefreshPeriod;
        try {
            co_await m_sleep(wait, token);
        } catch (const CancelledError &) {
            // A cancelled sleep ends the loop at the check below.
        }
        if (!self || !desk || token.isCancelled())
            co_return;
        // A periodic read never starts during a write, nor while the session
        // recovers: the passes go on and read again once the gate is open.
        if (desk->writing() || desk->readsPaused())
            continue;
        ++m_periodicRefreshes;
        co_await desk->refreshIfNeeded(false);
    }
}

} // namespace orvo
