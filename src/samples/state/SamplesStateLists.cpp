// The desk's three lists: the stock and request pages, and the loans walk.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/transport/SamplesTransport.h"

#include <QPointer>

namespace orvo {

namespace {

const QString kStockList = QStringLiteral("orvo_sample_list_stock_ordered");
const QString kRequestList = QStringLiteral("orvo_sample_list_tenant_requests");

SamplesPage<SamplesStockUnit> decodePage(std::type_identity<SamplesStockUnit>, QByteArrayView body)
{
    return decodeSamplesStockPage(body);
}

SamplesPage<SamplesRequestSummary> decodePage(std::type_identity<SamplesRequestSummary>, QByteArrayView body)
{
    return decodeSamplesRequestPage(body);
}

QJsonValue uuidOrNull(const std::optional<QUuid> &id)
{
    return id ? QJsonValue(lowerUuidText(*id)) : QJsonValue(QJsonValue::Null);
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

template <typename T>
SamplesLoad<QList<T>> loadOf(QList<T> rows)
{
    return rows.isEmpty() ? SamplesLoad<QList<T>>::empty() : SamplesLoad<QList<T>>::loaded(std::move(rows));
}

// The rows kept after a failed read: stale with them, or failed without.
template <typename T>
SamplesLoad<QList<T>> failedOver(const std::optional<QList<T>> &rows, const QString &code)
{
    return rows ? SamplesLoad<QList<T>>::stale(*rows, code) : SamplesLoad<QList<T>>::failed(code);
}

} // namespace

template <typename Row>
QCoro::Task<SamplesPage<Row>> SamplesState::readPage(QString procedure, std::optional<QUuid> after,
                                                     std::optional<QJsonValue> signature)
{
    QJsonObject parameters{{QStringLiteral("p_tenant"), lowerUuidText(m_transport->tenantId())},
                           {QStringLiteral("p_limit"), kPageLimit},
                           {QStringLiteral("p_after"), uuidOrNull(after)}};
    if (signature)
        parameters.insert(QStringLiteral("p_order_signature"), *signature);
    std::shared_ptr<SamplesTransport> transport = m_transport;
    QCoro::Task<QByteArray> read = transport->rpc(procedure, samplesRequestBody(parameters));
    const QByteArray answer = co_await std::move(read);
    co_return decodePage(std::type_identity<Row>{}, answer);
}

void SamplesState::setStock(StockLoad load, qsizetype keptRows)
{
    m_stock = std::move(load);
    const QList<SamplesStockUnit> none;
    const QList<SamplesStockUnit> &rows = m_stock.value() ? *m_stock.value() : none;
    // What is derived from the rows follows them: an appended page adds its
    // own, a replacing list starts again.
    m_filter.appendRows(rows, keptRows);
    if (keptRows == 0) {
        m_stockPieces.clear();
        m_stockPieceSet.clear();
    }
    for (qsizetype i = std::min(keptRows, rows.size()); i < rows.size(); ++i) {
        const QUuid &piece = rows.at(i).pieceId;
        if (!m_stockPieceSet.contains(piece)) {
            m_stockPieceSet.insert(piece);
            m_stockPieces.append(piece);
        }
    }
    emit changed();
}

QCoro::Task<void> SamplesState::loadStock(bool first, bool report)
{
    // One read per list: a "more" waits for nothing and is simply not asked
    // while a read runs, and never without a cursor (the same page twice).
    if (!first && (m_stockRead.running || !m_stockMore))
        co_return;
    QPointer<SamplesState> self(this);
    const quint64 generation = ++m_stockRead.generation;
    m_stockRead.running = true;
    std::optional<QList<SamplesStockUnit>> start = m_stock.value();
    const std::optional<QUuid> cursor = first ? std::nullopt : m_stockMore;
    const QJsonValue signature = first ? QJsonValue(QJsonValue::Null) : textOrNull(m_stockOrderSignature);
    if (!start)
        setStock(StockLoad::loading(), 0);

    std::optional<SamplesPage<SamplesStockUnit>> page;
    std::optional<SamplesFailure> failure;
    try {
        page = co_await readPage<SamplesStockUnit>(kStockList, cursor, signature);
    } catch (...) {
        failure = samplesFailureOf(std::current_exception());
    }
    // A newer first-page read owns the list now.
    if (!self || m_stockRead.generation != generation)
        co_return;
    m_stockRead.running = false;
    if (failure) {
        if (failure->code() == u"order_changed" && !first) {
            co_await loadStock(true, report);
            co_return;
        }
        setStock(failedOver(start, failure->code()), start ? start->size() : 0);
        if (report)
            applyFailure(*failure, SamplesRetry::stock);
        co_return;
    }
    // A further page of a list marked stale meanwhile (a live pass that
    // failed) stays stale: it says nothing of the pages read before.
    const bool keptStale = !first && m_stock.kind() == StockLoad::Case::stale;
    const QString staleCode = m_stock.failureCode();
    QList<SamplesStockUnit> rows;
    if (!first && start) {
        // The shown rows are the start rows (a newer read would have
        // superseded this one): grown in place, not copied.
        const bool same = m_stock.value() && m_stock.value()->constData() == start->constData();
        rows = same ? *m_stock.takeValue() : *start;
        start.reset();
    }
    const qsizetype kept = rows.size();
    rows += page->items;
    m_stockMore = page->nextAfter;
    m_stockOrderSignature = page->orderSignature;
    // Rows shown before have their entries already: only the page's are new.
    for (const SamplesStockUnit &row : std::as_const(page->items)) {
        if (!m_thumbnails.contains(row.pieceId))
            m_thumbnails.insert(row.pieceId, SamplesImageState::loading());
    }
    // A further page reads only the pieces it brings; a first page reads
    // them all again, so an image changed meanwhile shows.
    const qsizetype piecesBefore = kept == 0 ? 0 : m_stockPieces.size();
    setStock(keptStale ? StockLoad::stale(std::move(rows), staleCode) : loadOf(std::move(rows)), kept);
    letRevealedThrough();
    completeStockSoon();
    co_await loadPieceThumbnails(m_stockPieces.mid(piecesBefore));
}

bool SamplesState::wantsWholeStock() const
{
    if (!m_inventorySearch.trimmed().isEmpty() || m_collectionFilter || m_inventoryStatus != QLatin1String("all"))
        return true;
    if (!m_revealUnit || !m_stock.value())
        return false;
    const QList<SamplesStockUnit> &rows = *m_stock.value();
    return std::none_of(rows.cbegin(), rows.cend(), [&](const SamplesStockUnit &row) { return row.unitId == *m_revealUnit; });
}

// The rest of the stock is read onto a list shown, current or marked stale
// by another read's failure: a new item or a search still finds its rows.
bool SamplesState::stockReadsOn() const
{
    return m_stock.kind() == StockLoad::Case::loaded || m_stock.kind() == StockLoad::Case::stale;
}

void SamplesState::completeStockSoon()
{
    // A read of the list already out ends by asking again.
    if (m_stockCompleting || !m_stockMore || m_stockRead.running || !stockReadsOn() || !wantsWholeStock())
        return;
    // It runs to its end on its own; the desk going ends it at its next page.
    QCoro::Task<void> completing = completeStock();
    (void)completing;
}

QCoro::Task<void> SamplesState::completeStock()
{
    QPointer<SamplesState> self(this);
    m_stockCompleting = true;
    emit changed();
    // Page after page as LOAD MORE reads them, while the list is wanted
    // whole and current, no other read of it runs and each page moves on.
    while (m_stockMore && !m_stockRead.running && stockReadsOn() && wantsWholeStock()) {
        const std::optional<QUuid> cursor = m_stockMore;
        const quint64 generation = m_stockRead.generation;
        QCoro::Task<void> reading = loadStock(false, false);
        co_await std::move(reading);
        if (!self)
            co_return;
        // Its own page landed and the cursor stayed: the server repeats
        // itself. A page superseded by a first page read again goes on
        // from there, whatever cursor that page gave.
        if (m_stockRead.generation == generation + 1 && m_stockMore == cursor)
            break;
    }
    m_stockCompleting = false;
    emit changed();
}

void SamplesState::letRevealedThrough()
{
    if (!m_revealUnit || !m_stock.value())
        return;
    const QList<SamplesStockUnit> &rows = *m_stock.value();
    const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                    [&](const SamplesStockUnit &row) { return row.unitId == *m_revealUnit; });
    if (found == rows.cend())
        return;
    const qsizetype index = found - rows.cbegin();
    // Only what hides it goes: its collection instead of another, every
    // status, and a search that does not find it.
    bool moved = false;
    if (m_collectionFilter && *m_collectionFilter != found->collectionId) {
        m_collectionFilter = found->collectionId;
        moved = true;
    }
    if (!samplesStatusAdmits(m_inventoryStatus, found->custody)) {
        m_inventoryStatus = QStringLiteral("all");
        moved = true;
    }
    if (!m_filter.passes(*found, index, m_collectionFilter, m_inventoryStatus)) {
        m_inventorySearch.clear();
        m_filter.setQuery(m_inventorySearch);
        moved = true;
    }
    if (moved)
        emit changed();
}

QCoro::Task<void> SamplesState::loadRequests(bool first)
{
    if (!first && (m_requestsRead.running || !m_requestsMore))
        co_return;
    QPointer<SamplesState> self(this);
    const quint64 generation = ++m_requestsRead.generation;
    m_requestsRead.running = true;
    const std::optional<QUuid> cursor = first ? std::nullopt : m_requestsMore;
    if (!m_requests.value()) {
        m_requests = RequestsLoad::loading();
        emit changed();
    }

    std::optional<SamplesPage<SamplesRequestSummary>> page;
    std::optional<SamplesFailure> failure;
    try {
        page = co_await readPage<SamplesRequestSummary>(kRequestList, cursor, std::nullopt);
    } catch (...) {
        failure = samplesFailureOf(std::current_exception());
    }
    if (!self || m_requestsRead.generation != generation)
        co_return;
    m_requestsRead.running = false;
    if (failure) {
        // The loans come from the requests: they carry the same failure.
        m_requests = failedOver(m_requests.value(), failure->code());
        m_loans = failedOver(m_loans.value(), failure->code());
        applyFailure(*failure, SamplesRetry::requests);
        co_return;
    }
    QList<SamplesRequestSummary> rows;
    if (!first)
        rows = m_requests.value().value_or(QList<SamplesRequestSummary>{});
    rows += page->items;
    m_requestsMore = page->nextAfter;
    m_requests = loadOf(std::move(rows));
    emit changed();
    co_await loadLoans(true);
}

QCoro::Task<void> SamplesState::loadLoans(bool report)
{
    switch (m_requests.kind()) {
    case RequestsLoad::Case::stale:
        m_loans = failedOver(m_loans.value(), QStringLiteral("requests_stale"));
        emit changed();
        co_return;
    case RequestsLoad::Case::empty:
        m_loans = LoansLoad::empty();
        m_loansPartial = false;
        emit changed();
        co_return;
    case RequestsLoad::Case::failed:
        m_loans = LoansLoad::failed(m_requests.failureCode());
        emit changed();
        co_return;
    case RequestsLoad::Case::idle:
    case RequestsLoad::Case::loading:
        co_return;
    case RequestsLoad::Case::loaded:
        break;
    }
    QPointer<SamplesState> self(this);
    const quint64 walk = ++m_loansWalk;
    const QList<SamplesRequestSummary> requests = *m_requests.value();
    const std::optional<QList<SamplesLoan>> start = m_loans.value();
    std::shared_ptr<SamplesTransport> transport = m_transport;
    QList<SamplesLoan> collected;
    std::optional<SamplesFailure> failure;
    try {
        for (const SamplesRequestSummary &request : requests) {
            const QByteArray progressBody = samplesRequestBody({{QStringLiteral("p_request"),
                                                                 lowerUuidText(request.requestId)}});
            QCoro::Task<QByteArray> progressRead
                = transport->rpc(QStringLiteral("orvo_sample_read_request_progress"), progressBody);
            const QByteArray progressAnswer = co_await std::move(progressRead);
            if (!self)
                co_return;
            const SamplesRequestProgress progress = decodeSamplesRequestProgress(progressAnswer);
            if (!progress.loan)
                continue;
            const QByteArray loanBody = samplesRequestBody({{QStringLiteral("p_loan"),
                                                             lowerUuidText(progress.loan->loanId)}});
            QCoro::Task<QByteArray> loanRead = transport->rpc(QStringLiteral("orvo_sample_read_loan"), loanBody);
            const QByteArray loanAnswer = co_await std::move(loanRead);
            if (!self)
                co_return;
            collected.append(decodeSamplesLoan(loanAnswer));
        }
    } catch (...) {
        failure = samplesFailureOf(std::current_exception());
    }
    // A walk started later owns the loans list.
    if (!self || m_loansWalk != walk)
        co_return;
    if (failure) {
        m_loans = failedOver(start, failure->code());
        emit changed();
        if (report)
            applyFailure(*failure, SamplesRetry::loans);
        co_return;
    }
    m_loansPartial = m_requestsMore.has_value();
    if (m_selectedLoan) {
        const bool listed = std::any_of(collected.cbegin(), collected.cend(),
                                        [&](const SamplesLoan &loan) { return loan.loanId == *m_selectedLoan; });
        if (!listed) {
            m_selectedLoan.reset();
            m_selectedLoanUnits.clear();
        }
    }
    m_loans = loadOf(std::move(collected));
    emit changed();
}

template <typename Row>
QCoro::Task<SamplesPage<Row>> SamplesState::readListPages(QString name, int want)
{
    QPointer<SamplesState> self(this);
    const bool signed_ = name == kStockList;
    bool restartAllowed = true;
    QList<Row> rows;
    std::optional<QUuid> cursor;
    std::optional<QString> signature;
    SamplesPage<Row> last;
    for (;;) {
        if (!self)
            throw SamplesFailure(QStringLiteral("unreachable"), false);
        try {
            const std::optional<QJsonValue> sent
                = signed_ ? std::optional<QJsonValue>(textOrNull(signature)) : std::nullopt;
            last = co_await readPage<Row>(name, cursor, sent);
        } catch (const SamplesFailure &failure) {
            if (failure.code() != u"order_changed" || !restartAllowed)
                throw;
            restartAllowed = false;
            rows.clear();
            cursor.reset();
            signature.reset();
            continue;
        }
        rows += last.items;
        cursor = last.nextAfter;
        signature = last.orderSignature;
        if (!cursor || rows.size() >= std::max(want, kPageLimit))
            break;
    }
    SamplesPage<Row> page;
    page.loaded = true;
    page.limit = kPageLimit;
    page.items = std::move(rows);
    page.nextAfter = cursor;
    page.orderSignature = signature;
    co_return page;
}

template QCoro::Task<SamplesPage<SamplesStockUnit>> SamplesState::readListPages<SamplesStockUnit>(QString, int);
template QCoro::Task<SamplesPage<SamplesRequestSummary>>
SamplesState::readListPages<SamplesRequestSummary>(QString, int);

} // namespace orvo
