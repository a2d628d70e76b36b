/*
 * Keeps the state shared by the Samples views, answers what may be edited or left, and runs the
 * live feed's connection. Setters change a field and emit changed(), on which the views ask again.
 * Work in progress matters twice: hasUnsavedWork holds back the live refresh, and holdReason tells
 * the operator why leaving is refused. For that reason the end of a write, a context draft or a
 * decision batch calls scheduleLiveRefresh to answer a waiting signal. The feed is tied to
 * m_liveGeneration, which stopLive renews so that late callbacks and resumed coroutines recognise
 * themselves as outdated.
 */
#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesLiveFeed.h"
#include "samples/transport/SamplesTransport.h"

#include <QPointer>
#include <QSet>

namespace orvo {

SamplesStateFields::SamplesStateFields(std::shared_ptr<SamplesTransport> transport)
    : m_transport(std::move(transport))
{
}

SamplesStateFields::~SamplesStateFields() = default;

SamplesState::SamplesState(std::shared_ptr<SamplesTransport> transport, QObject *parent)
    : WorkspaceStore(parent)
    , SamplesStateFields(std::move(transport))
{
}

SamplesState::~SamplesState()
{
    if (m_liveFeed)
        m_liveFeed->stop();
}

QUuid SamplesState::tenantId() const { return m_transport->tenantId(); }

std::optional<QUuid> SamplesState::actorId() const { return m_transport->actorId(); }

void SamplesState::setArea(SamplesArea area)
{
    m_area = area;
    emit changed();
}

void SamplesState::setModuleEnabled(bool enabled)
{
    m_moduleEnabled = enabled;
    emit changed();
}

void SamplesState::setWorkspaceReadOnly(bool readOnly)
{
    // Only the change from read-only to writable lifts the server's earlier refusal. Setting false
    // again on a writable workspace leaves it in force.
    if (m_workspaceReadOnly && !readOnly)
        m_refusedByServer = false;
    m_workspaceReadOnly = readOnly;
    emit changed();
}

void SamplesState::setBusy(bool busy)
{
    // Counts each start of work, not each call. A live pass that began at epoch 4 finds 5 even if
    // a write started and ended entirely during its reads, and so does not apply what it read.
    if (busy && !m_busy)
        ++m_workEpoch;
    const bool ended = m_busy && !busy;
    // Must be set before scheduleLiveRefresh is called below, which returns while the desk is
    // busy.
    m_busy = busy;
    emit changed();
    // A signal that waited for the desk is answered now.
    if (ended)
        scheduleLiveRefresh();
}

void SamplesState::clearNotice()
{
    m_notice.reset();
    emit changed();
}

void SamplesState::applyFailure(const SamplesFailure &failure, std::optional<SamplesRetry> retry)
{
    // Only the server's refusal locks the desk; the console's own guard
    // follows the workspace's flag.
    if (failure.code() == u"tenant_read_only" && failure.consoleText().isEmpty())
        m_refusedByServer = true;
    // The guard keeps requests back while the session is paused (a lost
    // connection being recovered): that pauses the desk, it does not end it.
    if (failure.code() == u"session_expired" && failure.consoleText().isEmpty())
        m_session = SamplesSession::expired();
    // Every failure replaces the notice, whichever of the locks above it sets. The retry, when
    // given, goes into the notice.
    m_notice = samplesFailureNotice(failure, retry);
    emit changed();
}

bool SamplesState::canEditList(DeskList list) const
{
    // These locks apply to every list; after them, only the list asked about has to be current. A
    // busy desk refuses too, so a second edit cannot start during a write.
    if (!m_moduleEnabled || !m_session.isReady() || m_refusedByServer || m_workspaceReadOnly || m_busy)
        return false;
    switch (list) {
    case DeskList::stock:
        return m_stock.isCurrent();
    case DeskList::requests:
        return m_requests.isCurrent();
    case DeskList::loans:
        break;
    }
    return m_loans.isCurrent();
}

bool SamplesState::canEditRequest() const
{
    // The list's locks and the open request's own progress both have to hold.
    return canEditList(DeskList::requests) && m_progress.isCurrent();
}

bool SamplesState::loansEditable() const
{
    // Loans stay workable with the Samples switch off.
    return m_session.isReady() && !m_refusedByServer && !m_workspaceReadOnly && !m_busy && m_requests.isCurrent()
        && m_loans.isCurrent();
}

// Keys begin with the kind of operation, so a prefix asks whether any write of that kind is still
// unconfirmed. The hash is not ordered by key, so a miss walks every entry.
bool SamplesState::hasOperation(const QString &prefix) const
{
    // Asked on every change by each view; an emptied hash keeps its buckets,
    // and walking to its first entry would visit each one.
    if (m_operations.isEmpty())
        return false;
    for (auto it = m_operations.cbegin(); it != m_operations.cend(); ++it) {
        if (it.key().startsWith(prefix))
            return true;
    }
    return false;
}

QByteArray SamplesState::operationBody(const QString &key, QJsonObject parameters)
{
    // A key that is still pending gives back the saved bytes, and the parameters passed now are
    // ignored. A retry therefore repeats the first request with the same p_op, even if the
    // caller's values have changed since. New values need the old entry gone first, or another
    // key.
    if (const auto saved = m_operations.constFind(key); saved != m_operations.cend())
        return *saved;
    parameters.insert(QStringLiteral("p_op"), lowerUuidText(QUuid::createUuid()));
    QByteArray body = samplesRequestBody(parameters);
    // Saved before the caller gets the body, so the operation already counts as pending when it is
    // sent.
    m_operations.insert(key, body);
    emit changed();
    return body;
}

namespace {

// True as soon as one of the area's prefixes has an unconfirmed write.
bool anyPrefix(const SamplesState &state, SamplesArea area)
{
    for (const QString &prefix : samplesPendingPrefixes(area)) {
        if (state.hasOperation(prefix))
            return true;
    }
    return false;
}

} // namespace

bool SamplesState::inventoryPending() const
{
    return !m_imageFreezes.isEmpty() || m_orderDraft || anyPrefix(*this, SamplesArea::inventory);
}

bool SamplesState::requestsPending() const
{
    return m_contextDraftOpen || m_decisionBatchActive || anyPrefix(*this, SamplesArea::requests);
}

bool SamplesState::loansPending() const { return anyPrefix(*this, SamplesArea::loans); }

// While this is true no live pass starts, and one already reading is not applied. m_busy is not
// part of it, so callers that care test it separately. A decision counts only when its kind is
// "offer".
bool SamplesState::hasUnsavedWork() const
{
    return inventoryPending() || requestsPending() || loansPending() || catalogueEditsDirty() || m_creator
        || m_extraUnit || m_movement || m_accessPlan || m_inventorySheetOpen || m_stagedRequestChoices
        || !m_selectedLoanUnits.isEmpty() || (m_decision && m_decision->kind == u"offer");
}

// The order of the tests decides which text is shown when several hold. With an unconfirmed write
// and staged choices together, the write is named. Work that matches no test, such as an order
// draft or a waiting access plan, gets the last sentence.
std::optional<QString> SamplesState::holdReason() const
{
    if (!holdsWork())
        return std::nullopt;
    // The most pressing first: a write out, then one not confirmed, then
    // what the operator is in the middle of, by area.
    if (m_busy)
        return QStringLiteral("Samples is saving a change. You can leave once it has ended.");
    if (!m_operations.isEmpty())
        return QStringLiteral("A Samples change is not confirmed yet. Retry it, or check it, before leaving Samples.");
    if (m_movement || !m_selectedLoanUnits.isEmpty())
        return QStringLiteral("Units of the open loan are selected for a movement. Send or cancel it, or clear the "
                              "selection, before leaving Samples.");
    if (requestsPending() || m_stagedRequestChoices || (m_decision && m_decision->kind == u"offer"))
        return QStringLiteral("A reply or decision is in progress in Requests. Send or discard it before leaving Samples.");
    if (catalogueEditsDirty() || m_extraUnit || m_creator)
        return QStringLiteral("An inventory item has unsaved changes. Save or discard them before leaving Samples.");
    return QStringLiteral("A Samples sheet is open. Close it before leaving Samples.");
}

void SamplesState::setContextDraftOpen(bool open)
{
    if (m_contextDraftOpen == open)
        return;
    // Changed before scheduleLiveRefresh, which asks hasUnsavedWork and would otherwise still see
    // the draft as open.
    m_contextDraftOpen = open;
    emit changed();
    if (!open)
        scheduleLiveRefresh();
}

void SamplesState::setDecisionBatchActive(bool active)
{
    if (m_decisionBatchActive == active)
        return;
    m_decisionBatchActive = active;
    emit changed();
    if (!active)
        scheduleLiveRefresh();
}

void SamplesState::setStagedRequestChoices(bool staged)
{
    if (m_stagedRequestChoices == staged)
        return;
    m_stagedRequestChoices = staged;
    emit changed();
}

// While work is held, leaving Samples is refused, and so is moving to another of its areas. A
// Samples destination with no subpage, or with the present area as its subpage, passes. Routes
// between other modules are not held back.
bool SamplesState::allowsRoute(const TovelDestination &destination, std::optional<TovelModule> current) const
{
    if (!holdsWork())
        return true;
    if (current == TovelModule::samples && destination.module != TovelModule::samples)
        return false;
    if (destination.module == TovelModule::samples && destination.subpage && *destination.subpage != rawValue(m_area))
        return false;
    return true;
}

void SamplesState::setInventorySheetOpen(bool open)
{
    m_inventorySheetOpen = open;
    emit changed();
}

// --- live feed ---

QCoro::Task<void> SamplesState::startLive()
{
    // A second call while a feed exists does nothing.
    if (!m_session.isReady() || m_liveFeed)
        co_return;
    QPointer<SamplesState> self(this);
    const QUuid generation = m_liveGeneration;
    std::shared_ptr<SamplesTransport> transport = m_transport;
    std::shared_ptr<RealtimeClient> client;
    try {
        client = co_await transport->realtimeClient();
    } catch (...) {
        // The attempt was overtaken by stopLive or the state is gone, so its failure says nothing
        // about the present connection.
        if (!self || self->m_liveGeneration != generation)
            co_return;
        self->m_liveConnected = false;
        self->m_liveFresh = false;
        self->m_liveRecoveryNeeded = true;
        emit self->changed();
        co_return;
    }
    // Everything is tested again after the wait. Two calls can both pass the first test while no
    // feed exists yet; the one that resumes second finds m_liveFeed set and leaves it alone.
    if (!self || self->m_liveGeneration != generation || !self->m_session.isReady() || self->m_liveFeed || !client)
        co_return;
    m_liveFeed = std::make_unique<SamplesLiveFeed>(std::move(client), transport->tenantId());
    m_liveFeed->start(
        [self, generation] {
            if (self && self->m_liveGeneration == generation)
                self->requestLiveRefresh();
        },
        [self, generation](bool live) {
            // The generation is passed on, since handleLiveStatus does the comparison itself.
            if (self)
                self->handleLiveStatus(live, generation);
        });
    emit changed();
}

QCoro::Task<void> SamplesState::reconnectLive()
{
    // stopLive drops a waiting signal, so a reconnect is not begun while the operator has work
    // open.
    if (holdsWork())
        co_return;
    QPointer<SamplesState> self(this);
    stopLive();
    co_await startLive();
    // Asked for in any case, because stopLive cleared the pending signal and startLive may have
    // ended without a feed.
    if (self)
        self->requestLiveRefresh();
}

void SamplesState::stopLive()
{
    // Renewed first, so that anything the old feed or tasks still deliver during the steps below
    // no longer matches.
    m_liveGeneration = QUuid::createUuid();
    m_liveTask.cancel();
    m_liveStatusTask.cancel();
    m_liveRecoveryNeeded = false;
    m_liveRefreshPending = false;
    if (m_liveFeed)
        m_liveFeed->stop();
    m_liveFeed.reset();
    m_liveConnected = false;
    m_liveFresh = false;
    emit changed();
}

void SamplesState::setLiveConnected(bool connected)
{
    m_liveConnected = connected;
    emit changed();
}

// The seconds must come from the same clock as m_uptime, since catchUpLive subtracts them.
void SamplesState::setLastSuccessfulLiveRead(double seconds) { m_lastSuccessfulLiveRead = seconds; }


// --- filter and derived lists ---

void SamplesState::setCollectionFilter(std::optional<QUuid> collection)
{
    m_collectionFilter = collection;
    emit changed();
    completeStockSoon();
}

void SamplesState::setInventorySearch(const QString &search)
{
    m_inventorySearch = search;
    // visibleStock filters through m_filter and never reads m_inventorySearch, so the two have to
    // be set together.
    m_filter.setQuery(search);
    emit changed();
    completeStockSoon();
}

void SamplesState::setInventoryStatus(const QString &status)
{
    m_inventoryStatus = status;
    emit changed();
    completeStockSoon();
}

void SamplesState::setPresentation(SamplesPresentation presentation)
{
    if (m_presentation == presentation)
        return;
    m_presentation = presentation;
    emit changed();
}

QList<SamplesStockUnit> SamplesState::visibleStock() const
{
    QList<SamplesStockUnit> out;
    if (!m_stock.value())
        return out;
    const QList<SamplesStockUnit> &rows = *m_stock.value();
    // These are positions in the full stock list, not rows. They are only good for the list they
    // were computed from.
    const QList<qsizetype> passing = m_filter.passing(rows, m_collectionFilter, m_inventoryStatus);
    // Sized at once: grown row by row, a keystroke over 20,000 units moved them all several times.
    out.reserve(passing.size());
    for (const qsizetype i : passing)
        out.append(rows.at(i));
    return out;
}

namespace {

// Keeps the first row for each id, in list order: ids A, B, A, C give rows 0, 1 and 3. The row
// stands for its collection or brand. Without a list the result is empty.
template <typename Id>
QList<SamplesStockUnit> firstOfEach(const std::optional<QList<SamplesStockUnit>> &rows, Id id)
{
    QList<SamplesStockUnit> out;
    if (!rows)
        return out;
    QSet<QUuid> seen;
    for (const SamplesStockUnit &row : *rows) {
        if (!seen.contains(id(row))) {
            seen.insert(id(row));
            out.append(row);
        }
    }
    return out;
}

} // namespace

QList<SamplesStockUnit> SamplesState::collections() const
{
    // Taken from the whole stock, not from visibleStock, so a chosen filter does not remove the
    // other choices.
    return firstOfEach(m_stock.value(), [](const SamplesStockUnit &row) { return row.collectionId; });
}

QList<SamplesStockUnit> SamplesState::brands() const
{
    return firstOfEach(m_stock.value(), [](const SamplesStockUnit &row) { return row.brandId; });
}

// Gives a copy, or nothing when no loan is selected or the selected one is not in the list.
std::optional<SamplesLoan> SamplesState::selectedLoanRecord() const
{
    if (!m_selectedLoan || !m_loans.value())
        return std::nullopt;
    for (const SamplesLoan &loan : *m_loans.value()) {
        if (loan.loanId == *m_selectedLoan)
            return loan;
    }
    return std::nullopt;
}

void SamplesState::selectLoan(QUuid loan)
{
    // An unconfirmed loan write keeps the present loan selected until it is settled.
    if (m_busy || loansPending())
        return;
    ++m_loanChoices;
    m_selectedLoan = loan;
    // Selected units and the movement belong to the loan shown before, so they are dropped.
    // Choosing the same loan again clears them as well.
    m_selectedLoanUnits.clear();
    m_movement.reset();
    emit changed();
}

void SamplesState::toggleLoanUnit(QUuid unitId)
{
    // Once a movement is sent, its units must stay as they were.
    if (m_busy || !m_selectedLoan || (m_movement && m_movement->sent))
        return;
    // remove() reports whether the unit was there: a selected unit is taken out, any other is put
    // in.
    if (!m_selectedLoanUnits.remove(unitId))
        m_selectedLoanUnits.insert(unitId);
    emit changed();
}

} // namespace orvo
