/*
 * Keeps sample stock, requests and loans in memory as JSON records and offers them through the
 * backend's REST service. install() ties one area to a backend, prepares its table of updates and
 * has the procedures registered. The setRead and setWrite wrappers settle the caller's workspace
 * before any handler runs, and handlers reach records through helpers that compare the tenant. A
 * write that yields an answer is remembered under its operation id, so a repeat gets the same
 * answer, and it is announced in the updates table and over realtime. Saving and restoring walk
 * one shared list of the record hashes.
 */
#include "localbackend/samples/SamplesStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/samples/SamplesStandInKit.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <tuple>
#include <vector>

namespace orvo::localbackend {

using namespace procedure_kit;
using namespace samples_standin;

namespace {

constexpr char kKeptAreaName[] = "samples";
// A limit for the whole updates table, not per tenant: one workspace's writes can push out
// another's older rows.
constexpr qsizetype kUpdatesKept = 200;

} // namespace

namespace samples_standin {

// Lower case, so that an id sent in capitals still finds a record keyed in lower case.
QString idParam(const RpcCall &call, const char *key)
{
    return param(call, key).toLower();
}

// The revision is inserted last and replaces any "revision" already in extra.
RpcResult written(qint64 revision, const QJsonObject &extra)
{
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("revision"), revision);
    return RpcResult::value(answer);
}

QJsonObject page(const QList<QJsonObject> &rows, const char *idKey, const QString &after, qint64 limit,
                 bool loaded)
{
    QStringList ids;
    ids.reserve(rows.size());
    for (const QJsonObject &row : rows)
        ids.append(text(row, idKey));
    // The lambda holds rows by reference, which works because the other overload calls it only
    // before returning.
    return page(ids, [&rows](qsizetype i) { return rows.at(i); }, after, limit, loaded);
}

// Pages by id, not by number: after is the last id the caller has seen. With ids a to e, after b
// and limit 2, start is 2, the items are c and d, and next_after is d because 4 is less than 5.
// rowAt is called only for rows on the page, so costly rows can be built on demand.
QJsonObject page(const QStringList &ids, const std::function<QJsonObject(qsizetype)> &rowAt, const QString &after,
                 qint64 limit, bool loaded)
{
    qsizetype start = 0;
    if (!after.isEmpty()) {
        const auto at = std::find_if(ids.begin(), ids.end(), [&](const QString &id) { return sameId(id, after); });
        // An id that is no longer listed starts at the end, so the answer is an empty page with no
        // next_after, not the first page again.
        start = at == ids.end() ? ids.size() : (at - ids.begin()) + 1;
    }
    // A limit of zero or less becomes 1. So a page that starts inside the list holds at least one
    // item, and the index used for next_after below is valid.
    const qint64 size = std::clamp<qint64>(limit, 1, 200);
    QJsonArray items;
    for (qsizetype i = start; i < ids.size() && items.size() < size; ++i)
        items.append(rowAt(i));
    QJsonObject answer{{QStringLiteral("loaded"), loaded},
                       {QStringLiteral("limit"), size},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("next_after"), QJsonValue::Null}};
    if (start + items.size() < ids.size())
        answer.insert(QStringLiteral("next_after"), ids.at(start + items.size() - 1));
    return answer;
}

// Every code except "not_found" is answered as PT409.
RpcResult refusal(const QString &code)
{
    return conflict(code == QLatin1String("not_found") ? QStringLiteral("PT404") : QStringLiteral("PT409"), code);
}

// Without a resolver every call belongs to the demo tenant. With one, claims that lead to no
// workspace give nullopt, which setRead and setWrite turn into a refusal.
std::optional<QString> workspaceOf(const SamplesStandIn &, RestService &rest, const RpcCall &call)
{
    if (!rest.hasWorkspaceResolver())
        return lowerUuid(demo::tenantId());
    const std::optional<QString> workspace = rest.workspaceFor(call.claims);
    return workspace ? std::optional<QString>(workspace->toLower()) : std::nullopt;
}

// An unknown id and a record of another tenant both give null, so a caller cannot tell them apart.
// The pointer leads into the hash itself: changes through it are kept, but it must not be used
// after an insert or removal there.
QJsonObject *own(QHash<QString, QJsonObject> &records, const QString &id, const QString &tenant)
{
    const auto it = records.find(id.toLower());
    if (it == records.end() || !sameId(it->value(QStringLiteral("tenant_id")).toString(), tenant))
        return nullptr;
    return &*it;
}

// The check that a caller saw the current state before changing it. No expected revision means
// that the record must not exist yet; expecting 3 while the record is at 4 fails. A number that is
// not whole is compared as -1, and a string never matches.
bool expectedMatches(const QJsonValue &expected, const QJsonObject *record)
{
    if (expected.isNull() || expected.isUndefined())
        return record == nullptr;
    return record && expected.isDouble() && expected.toInteger(-1) == revisionOf(*record);
}

// The handler keeps a reference to rest and the bare name pointer, so both must live as long as
// the registration; a string literal does for the name. The workspace is worked out on each call,
// not at registration.
void setRead(RestService &rest, const std::shared_ptr<SamplesStandIn> &s, const char *name, QStringList required,
             Read read)
{
    setProcedure(rest, s, QLatin1String(name), std::move(required), {},
                 [&rest, read = std::move(read), name](SamplesStandIn &area, const RpcCall &call) {
                     const std::optional<QString> tenant = workspaceOf(area, rest, call);
                     if (!tenant)
                         return refused(QStringLiteral("function ") + QLatin1String(name));
                     // The workspace is the session's; naming another is refused.
                     if (call.params.contains(QStringLiteral("p_tenant")) && !sameId(param(call, "p_tenant"), *tenant))
                         return refused(QStringLiteral("function ") + QLatin1String(name));
                     return read(area, call, *tenant);
                 });
}

// Makes a write repeatable. Once the workspace is settled, p_op is looked up: a known one is
// answered from the record without running the handler, a new one runs it and stores its answer.
// The same lifetimes as in setRead apply to rest and name.
void setWrite(RestService &rest, const std::shared_ptr<SamplesStandIn> &s, const char *name, QStringList required,
              Write write, QStringList optional)
{
    required.append(QStringLiteral("p_op"));
    optional.append(QStringLiteral("p_device_token"));
    setProcedure(rest, s, QLatin1String(name), std::move(required), std::move(optional),
                 [&rest, write = std::move(write), name](SamplesStandIn &area, const RpcCall &call) {
                     const std::optional<QString> tenant = workspaceOf(area, rest, call);
                     if (!tenant)
                         return refused(QStringLiteral("function ") + QLatin1String(name));
                     if (call.params.contains(QStringLiteral("p_tenant")) && !sameId(param(call, "p_tenant"), *tenant))
                         return refused(QStringLiteral("function ") + QLatin1String(name));
                     const QString op = param(call, "p_op").toLower();
                     if (op.isEmpty())
                         return invalid(QStringLiteral("p_op is required"));
                     // Everything but p_op goes into the fingerprint, p_device_token and p_tenant
                     // included, so a repeat has to send them unchanged. QJsonObject keeps its
                     // keys sorted, so the order in which they were sent makes no difference.
                     QJsonObject arguments = call.params;
                     arguments.remove(QStringLiteral("p_op"));
                     const QString fingerprint = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
                     // The tenant is part of the key, so two workspaces may use the same p_op
                     // without meeting each other's answers.
                     const QString key = *tenant + QLatin1Char(':') + op;
                     if (const auto kept = area.operations.constFind(key); kept != area.operations.constEnd()) {
                         // The procedure is compared as well, since two procedures can take equal
                         // arguments. Reusing a p_op for anything else is refused instead of
                         // answered with an unrelated result.
                         if (text(*kept, "procedure") != QLatin1String(name) || text(*kept, "fingerprint") != fingerprint)
                             return refusal(QStringLiteral("operation_fingerprint_mismatch"));
                         return RpcResult::value(kept->value(QStringLiteral("answer")));
                     }
                     RpcResult result = write(area, call, *tenant);
                     // A result without JSON is not remembered, so the same p_op can be tried
                     // again and the handler runs anew. A repeat answered from the record returns
                     // earlier and announces no second update.
                     if (const QJsonValue *answer = result.json()) {
                         area.operations.insert(key, QJsonObject{{QStringLiteral("procedure"), QLatin1String(name)},
                                                                 {QStringLiteral("fingerprint"), fingerprint},
                                                                 {QStringLiteral("answer"), *answer}});
                         // The kind is the procedure's name without its first 12 characters; a
                         // name no longer than that would give an empty kind.
                         area.noteUpdate(*tenant, QLatin1String(name).mid(12));
                     }
                     return result;
                 });
}

} // namespace samples_standin

// Follows the unit to its piece, collection and brand and flattens the four into one row. A link
// that leads nowhere gives an empty record, so the row is still built.
QJsonObject SamplesStandIn::stockRow(const QJsonObject &unit) const
{
    const QJsonObject piece = pieces.value(text(unit, "piece_id"));
    const QJsonObject collection = collections.value(text(piece, "collection_id"));
    const QJsonObject brand = brands.value(text(collection, "brand_id"));
    return QJsonObject{{QStringLiteral("brand_id"), text(brand, "id")},
                       {QStringLiteral("brand_name"), text(brand, "name")},
                       {QStringLiteral("brand_revision"), revisionOf(brand)},
                       {QStringLiteral("collection_id"), text(collection, "id")},
                       {QStringLiteral("collection_name"), text(collection, "name")},
                       {QStringLiteral("collection_revision"), revisionOf(collection)},
                       {QStringLiteral("order_revision"), nullable(piece.value(QStringLiteral("order_revision")))},
                       {QStringLiteral("exposed"), collection.value(QStringLiteral("exposed")).toBool()},
                       {QStringLiteral("lor_required"), collection.value(QStringLiteral("lor_required")).toBool()},
                       {QStringLiteral("piece_id"), text(piece, "id")},
                       {QStringLiteral("piece_name"), text(piece, "name")},
                       {QStringLiteral("piece_revision"), revisionOf(piece)},
                       {QStringLiteral("description"), nullable(piece.value(QStringLiteral("description")))},
                       {QStringLiteral("unit_id"), text(unit, "id")},
                       {QStringLiteral("unit_revision"), revisionOf(unit)},
                       {QStringLiteral("size"), nullable(unit.value(QStringLiteral("size")))},
                       {QStringLiteral("custody"), text(unit, "custody")},
                       {QStringLiteral("agency_reference"), nullable(unit.value(QStringLiteral("reference")))},
                       {QStringLiteral("image"), nullable(piece.value(QStringLiteral("image")))}};
}

QList<QJsonObject> SamplesStandIn::orderedUnits(const QString &tenant) const
{
    // Each unit's place read once, and no row built: the stock is listed
    // page by page on every refresh, each page ordering the whole stock.
    struct Placed
    {
        QString brand;
        QString collection;
        double place = 0;
        QString unit;
        QJsonObject record;
    };
    std::vector<Placed> placed;
    for (const QJsonObject &unit : units) {
        if (!sameId(text(unit, "tenant_id"), tenant))
            continue;
        const QJsonObject piece = pieces.value(text(unit, "piece_id"));
        const QJsonObject collection = collections.value(text(piece, "collection_id"));
        const QJsonObject brand = brands.value(text(collection, "brand_id"));
        // A piece without an order_index counts as 0 and so comes before those with a positive
        // place.
        const double place = pieces.value(text(piece, "id")).value(QStringLiteral("order_index")).toDouble();
        placed.push_back({text(brand, "name"), text(collection, "name"), place, text(unit, "id"), unit});
    }
    // The hash has no order of its own, so the unit id comes last to settle ties. Without it,
    // units of one piece could change places between calls, and page() would skip or repeat rows.
    // Names compare by character code, capitals first: "Beta" precedes "alpha".
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return std::tie(a.brand, a.collection, a.place, a.unit) < std::tie(b.brand, b.collection, b.place, b.unit);
    });
    QList<QJsonObject> ordered;
    ordered.reserve(qsizetype(placed.size()));
    for (Placed &entry : placed)
        ordered.append(std::move(entry.record));
    return ordered;
}

QList<QJsonObject> SamplesStandIn::orderedStock(const QString &tenant) const
{
    QList<QJsonObject> rows;
    for (const QJsonObject &unit : orderedUnits(tenant))
        rows.append(stockRow(unit));
    return rows;
}

// Builds every row just to read its id. A caller that already holds the ordered rows or ids gets
// the same signature from the overloads below.
QString SamplesStandIn::orderSignature(const QString &tenant) const
{
    return orderSignature(orderedStock(tenant));
}

QString SamplesStandIn::orderSignature(const QList<QJsonObject> &ordered)
{
    QStringList unitIds;
    for (const QJsonObject &row : ordered)
        unitIds.append(text(row, "unit_id"));
    return orderSignature(unitIds);
}

// Depends on the ids and their sequence alone: it changes when a unit is added, removed or moved,
// but not when a name changes and the order stays. The first 16 hex digits are 8 of the hash's 20
// bytes; an empty stock has a signature too.
QString SamplesStandIn::orderSignature(const QStringList &unitIds)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &id : unitIds)
        hash.addData(id.toLatin1());
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// Does nothing for an area with no backend. The table and the realtime push are independent, so
// either service may be absent. The row is stored before it is pushed, so a client that reads the
// table on hearing of it finds it there.
void SamplesStandIn::noteUpdate(const QString &tenant, const QString &kind)
{
    if (!backend)
        return;
    auto *rest = backend->service<RestService>();
    auto *realtime = backend->service<RealtimeService>();
    const QJsonObject row{{QStringLiteral("id"), newId()},
                          {QStringLiteral("tenant_id"), tenant},
                          {QStringLiteral("kind"), kind},
                          {QStringLiteral("created_at"), now()}};
    if (rest) {
        QJsonArray rows = rest->tableRows(QString::fromLatin1(kUpdatesTable));
        rows.append(row);
        // New rows go to the end, so the first one is the oldest.
        while (rows.size() > kUpdatesKept)
            rows.removeFirst();
        RestService::TableSpec spec;
        spec.columns = {{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}};
        spec.workspaceColumn = QStringLiteral("tenant_id");
        rest->setTable(QString::fromLatin1(kUpdatesTable), rows, spec);
    }
    if (realtime)
        realtime->pushPostgresChange(QStringLiteral("public"), QString::fromLatin1(kUpdatesTable),
                                     QStringLiteral("INSERT"), row);
}

namespace {

// The one list of what is kept, used for saving with a const Self and for restoring with a mutable
// one, so the two cannot drift apart. A new hash must be added here to survive a restart.
// Operations are included so that a repeated write is still recognised after a restore.
template <typename Self, typename Visit>
void samplesKeptRecords(Self &self, Visit &&visit)
{
    visit("brands", self.brands);
    visit("collections", self.collections);
    visit("pieces", self.pieces);
    visit("units", self.units);
    visit("files", self.files);
    visit("requests", self.requests);
    visit("loans", self.loans);
    visit("operations", self.operations);
}

} // namespace

// The updates table is not part of this state; install() starts it empty.
QJsonObject SamplesStandIn::saveState() const
{
    QJsonObject state = keptLists([this](auto &&visit) { samplesKeptRecords(*this, visit); }, m_keptLists);
    return m_keptLists.settled(std::move(state));
}

void SamplesStandIn::restoreState(const QJsonObject &state)
{
    takeBackLists(state, [this](auto &&visit) { samplesKeptRecords(*this, visit); });
}

namespace {

// One map for the whole process. It holds weak pointers, so being listed here does not keep an
// area alive.
QHash<const LocalBackend *, std::weak_ptr<SamplesStandIn>> &installedDesks()
{
    static QHash<const LocalBackend *, std::weak_ptr<SamplesStandIn>> desks;
    return desks;
}

} // namespace

// Null when nothing was installed on this backend or when its area is already gone.
std::shared_ptr<SamplesStandIn> SamplesStandIn::installedOn(const LocalBackend &backend)
{
    return installedDesks().value(&backend).lock();
}

// The area keeps a plain pointer to the backend, which must therefore outlive any write made
// through it. Installing again on the same backend makes installedOn() return the newer area.
std::shared_ptr<SamplesStandIn> SamplesStandIn::install(LocalBackend &backend)
{
    auto area = std::make_shared<SamplesStandIn>();
    area->backend = &backend;
    // Done before the REST service is looked up, so installedOn() finds the area even on a backend
    // without one. Such an area has no procedures, updates table or files set up.
    installedDesks().insert(&backend, area);
    auto *rest = backend.service<RestService>();
    if (!rest)
        return area;
    keepArea(*rest, area, QString::fromLatin1(kKeptAreaName));
    RestService::TableSpec spec;
    spec.columns = {{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}};
    spec.workspaceColumn = QStringLiteral("tenant_id");
    // Creates the table with no rows, so it exists before the first write. The columns and
    // workspace column must match those in noteUpdate, which passes its own spec each time it
    // replaces the rows.
    rest->setTable(QString::fromLatin1(kUpdatesTable), QJsonArray{}, spec);
    installCatalogue(*rest, area);
    installRequests(*rest, area);
    installLoanProcedures(*rest, area);
    installOverview(*rest, area);
    installFiles(backend, area);
    return area;
}

} // namespace orvo::localbackend
