// The desk session: its opening, the installation check, the renewal and
// the notice's retry.

#include "samples/SamplesState.h"

#include "samples/SamplesDeskCall.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesTransport.h"

#include <QPointer>

namespace orvo {

// Verifies the session before any list is read, moving from signing in to ready, expired or
// failed. A failure stops here and offers the session retry, which goes through renewSession
// instead of repeating this check.
QCoro::Task<void> SamplesState::openSession()
{
    QPointer<SamplesState> self(this);
    m_session = SamplesSession::signingIn();
    emit changed();
    std::shared_ptr<SamplesTransport> transport = m_transport;
    std::optional<SamplesFailure> failure;
    try {
        co_await transport->verifySession();
    } catch (...) {
        failure = samplesFailureOf(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        // Only the code "session_expired" counts as expired; any other, such as "unreachable",
        // marks the session failed and keeps its code.
        m_session = failure->code() == u"session_expired" ? SamplesSession::expired()
                                                          : SamplesSession::failed(failure->code());
        applyFailure(*failure, SamplesRetry::session);
        co_return;
    }
    m_session = SamplesSession::ready();
    emit changed();
    co_await readDeskLists();
}

// Stock comes first because its result doubles as the installation check, and nothing else is read
// when that check fails. With the module off, both are skipped. The live connection starts last,
// after the requests have been read.
QCoro::Task<void> SamplesState::readDeskLists()
{
    QPointer<SamplesState> self(this);
    if (m_moduleEnabled) {
        co_await loadStock(true, true);
        if (!self || !stockIsInstalled())
            co_return;
    }
    co_await loadRequests(true);
    if (!self)
        co_return;
    co_await startLive();
}

// More than a query: on the one code that means not installed, it also fails the session and
// raises the notice. Any other stock failure returns true, so with stock "unreachable" the
// requests are still read.
bool SamplesState::stockIsInstalled()
{
    const QString notInstalled = QStringLiteral("samples_not_installed");
    if (m_stock.kind() != StockLoad::Case::failed || m_stock.failureCode() != notInstalled)
        return true;
    m_session = SamplesSession::failed(notInstalled);
    applyFailure(SamplesFailure(notInstalled, false), SamplesRetry::session);
    return false;
}

QCoro::Task<void> SamplesState::renewSession()
{
    QPointer<SamplesState> self(this);
    std::shared_ptr<SamplesTransport> transport = m_transport;
    std::optional<SamplesFailure> failure;
    try {
        co_await transport->refreshSession();
    } catch (...) {
        failure = samplesFailureOf(std::current_exception());
    }
    if (!self)
        co_return;
    // Unlike openSession, every refresh failure leaves the session expired, whatever its code; the
    // code itself reaches the operator through the notice.
    if (failure) {
        m_session = SamplesSession::expired();
        applyFailure(*failure, SamplesRetry::session);
        co_return;
    }
    // A new session may write again what the old one was refused.
    m_session = SamplesSession::ready();
    m_refusedByServer = false;
    m_notice.reset();
    emit changed();
    co_await readDeskLists();
}

// A unit that is not the one shown is simply selected. For the shown unit, detail and image are
// both read again, and the notice goes only when both succeed.
QCoro::Task<void> SamplesState::retryDetail(QUuid unitId)
{
    if (m_busy)
        co_return;
    const std::optional<SamplesUnitDetail> &shown = m_detail.value();
    if (!shown || shown->unitId != unitId) {
        co_await selectUnit(unitId);
        co_return;
    }
    // The shown unit is read through the merge, so what is typed stays.
    QPointer<SamplesState> self(this);
    const bool current = co_await reloadSelectedDetail();
    if (!self || !current || m_selectedUnit != unitId)
        co_return;
    co_await readDetailImage(m_detail.value()->pieceId, m_detailEpoch);
    // The retry kind is checked so that a notice raised for something else during the reads is
    // left standing.
    if (!self || !m_detail.isCurrent() || m_detailImage.kind == SamplesImageState::Case::failed || !m_notice
        || m_notice->retry != SamplesRetry::detail)
        co_return;
    m_notice.reset();
    emit changed();
}

void SamplesState::clearListNoticeIfCurrent()
{
    // A list's notice goes once every list it stood for reads current.
    if (!m_notice || (m_notice->retry != SamplesRetry::stock && m_notice->retry != SamplesRetry::loans))
        return;
    // Stock and loans must both be current, whichever of them raised the notice: a successful
    // loans retry keeps it while stock is stale. The detail counts only while a unit is selected.
    if (!m_loans.isCurrent() || !m_stock.isCurrent() || (m_selectedUnit && !m_detail.isCurrent()))
        return;
    m_notice.reset();
    emit changed();
}

// Maps a notice's retry kind to the method that repeats the work. Most cases leave the busy and
// permission checks to that method.
QCoro::Task<void> SamplesState::retry(SamplesRetry kind)
{
    QPointer<SamplesState> self(this);
    switch (kind) {
    case SamplesRetry::session:
        co_await renewSession();
        co_return;
    case SamplesRetry::stock:
        if (m_busy || !m_session.isReady())
            co_return;
        // Stock is read before the selected detail, and the notice is judged last, since it
        // depends on the state both reads leave behind.
        co_await loadStock(true, true);
        if (self)
            co_await reloadSelectedDetail();
        if (self)
            clearListNoticeIfCurrent();
        co_return;
    case SamplesRetry::requests:
        co_await loadRequests(true);
        co_return;
    case SamplesRetry::loans:
        co_await loadLoans(true);
        if (self)
            clearListNoticeIfCurrent();
        co_return;
    case SamplesRetry::detail:
        if (m_selectedUnit)
            co_await retryDetail(*m_selectedUnit);
        co_return;
    case SamplesRetry::save:
        co_await saveCatalogueChanges();
        co_return;
    case SamplesRetry::create:
        co_await createCatalogueItem();
        co_return;
    case SamplesRetry::image:
        co_await uploadCatalogueImage();
        co_return;
    case SamplesRetry::exposure:
        // The access plan that waits for its retry.
        if (m_accessPlan)
            co_await applyAccessPlan(std::nullopt);
        co_return;
    case SamplesRetry::extraUnit:
        co_await addExtraUnit();
        co_return;
    case SamplesRetry::brand:
        co_await saveBrand();
        co_return;
    case SamplesRetry::collection:
        co_await saveCollection();
        co_return;
    case SamplesRetry::share:
        // This reopening clears any staged decision along with the chosen unit.
        if (m_selectedRequest && !m_busy)
            co_await readRequest(*m_selectedRequest, true, true);
        co_return;
    case SamplesRetry::movement:
        co_await sendMovement();
        co_return;
    case SamplesRetry::inventoryOrder:
        co_await sendInventoryOrder();
        co_return;
    case SamplesRetry::decision:
        // A decision that failed inside a batch is retried as a single one, with the full reload
        // afterwards; the rest of the batch is not resumed.
        co_await sendDecision(false);
        co_return;
    default:
        // The other retries come with the writes they repeat.
        co_return;
    }
}

} // namespace orvo
