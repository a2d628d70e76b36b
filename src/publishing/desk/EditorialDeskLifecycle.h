#pragma once

#include "appstate/TenantContext.h"
#include "platform/async/CancelToken.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace orvo {

class EditorialDeskState;

// What keeps the desk store in step while the desk screen is shown: one task
// per tenant that adopts the tenant, refreshes the desk, reads the city list
// once and then re-reads the desk every 5 seconds, skipping a pass while the
// store writes or its reads are paused (the session gate closed), and backing
// off while its reads fail (each wait twice the last, up to a minute, until a
// read succeeds); a refresh
// when the application becomes active, one when the gate opens again and the
// keyboard's full re-read. A
// change of tenant cancels the running task (its sleep ends at once, so the
// old tenant is never read again) and starts one for the new tenant. GUI
// thread.
class EditorialDeskLifecycle final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kRefreshPeriod{5};
    static constexpr std::chrono::seconds kLongestWait{60};
    // Sleeps for the time on a monotonic clock; ends early (throwing or not)
    // once the token is cancelled.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds duration, CancelToken token)>;

    explicit EditorialDeskLifecycle(EditorialDeskState &desk, QObject *parent = nullptr);
    ~EditorialDeskLifecycle() override;

    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }

    // The desk came on screen, or the tenant context changed while it is
    // shown: a new tenant id restarts the desk task, another context of the
    // same tenant only becomes the store's document context.
    void show(const TenantContext &context);
    // The desk left the screen: the desk task ends.
    void hide();
    bool isRunning() const noexcept { return m_running; }
    // How many passes of the loop have refreshed the desk (the first
    // refresh on coming on screen not counted).
    int periodicRefreshes() const noexcept { return m_periodicRefreshes; }

    // How many reads the gate's return started (see gateReopened).
    int gateReads() const noexcept { return m_gateReads; }

    // The application became active: a refresh that a current desk may skip.
    void activated();
    // Ctrl+R: a full re-read that keeps the content on screen, unless a desk
    // sheet is open; answers whether the key press was taken.
    bool keyboardRefresh(bool sheetOpen);

private:
    QCoro::Task<void> run(TenantContext context, CancelToken token);
    // The session or the workspace lets the desk read or write again: the
    // desk is read at once (its access first), not on the next pass.
    void gateReopened();

    EditorialDeskState &m_desk;
    Sleep m_sleep;
    std::optional<TenantContext> m_context;
    CancelToken m_token;
    bool m_running = false;
    int m_periodicRefreshes = 0;
    int m_gateReads = 0;
};

} // namespace orvo
