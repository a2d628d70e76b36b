/*
 * Answers requests under /rest/v1 from registered procedures and from tables held in memory.
 * handle() settles the bearer token first, then sends "/rpc/" paths to handleRpc() and all others
 * to readTable() or writeTable(), whose thrown RestFailure it turns into the answer. Reads pass
 * through matchingRows(), which keeps the last filtered and ordered rows of a table; the
 * generation that setTable() hands out tells whether they still hold. Which rows a caller sees
 * follows from the workspace that workspaceOf() derives from the claims, and rowVisibleTo()
 * applies the same comparison to rows of tables kept elsewhere.
 */
#include "localbackend/rest/RestService.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/TableQuery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace orvo::localbackend {

namespace {

const QByteArray kJson = "application/json; charset=utf-8";
const QByteArray kObjectJson = "application/vnd.pgrst.object+json; charset=utf-8";

// No claims, or the role "anon", count as anonymous; other claims count as signed in, even without
// a role. The result picks 403 or 401 for code 42501.
bool isAuthenticated(const std::optional<QJsonObject> &claims)
{
    return claims && claims->value(QStringLiteral("role")).toString() != QLatin1String("anon");
}

HttpResponse rpcResponse(const RpcResult &result, bool authenticated)
{
    // Void and error are ruled out first, since the lines below dereference json() without a test.
    if (result.isVoid())
        return HttpResponse::empty(204);
    if (const RestFailure *failure = result.error())
        return failure->toResponse(authenticated);
    // A set answers at most the hosted cap of rows, whatever the procedure made.
    if (result.json()->isArray() && result.json()->toArray().size() > kRpcAnswerRowCap) {
        // The first rows are kept in the procedure's own order and the status stays 200, so the
        // caller gets no sign of the cut. An array of exactly the cap is passed on whole.
        const QJsonArray all = result.json()->toArray();
        QJsonArray capped;
        for (qsizetype i = 0; i < kRpcAnswerRowCap; ++i)
            capped.append(all.at(i));
        return HttpResponse::json(200, capped);
    }
    return HttpResponse::json(200, *result.json());
}

// Free coroutine with by-value parameters: it may outlive the service. It
// keeps the handler alive, since a lambda coroutine's captures live there.
QCoro::Task<HttpResponse> rpcResponseLater(std::shared_ptr<const RestService::AsyncRpcHandler> handler, RpcCall call,
                                           bool authenticated)
{
    // The call is moved away here, so nothing of it may be read after the wait; that is why
    // `authenticated` comes in as a value of its own.
    const RpcResult result = co_await (*handler)(std::move(call));
    co_return rpcResponse(result, authenticated);
}

// Serves both an unknown name and arguments that do not fit the declaration. For "f" with the keys
// b and a the message names public.f(a, b).
RestFailure missingFunction(const QString &name, QStringList keys)
{
    keys.sort();
    const QString function = QStringLiteral("public.%1").arg(name);
    if (keys.isEmpty()) {
        return RestFailure::withCode(
            QStringLiteral("PGRST202"),
            QStringLiteral("Could not find the function %1 without parameters in the schema cache").arg(function),
            QStringLiteral("Searched for the function %1 without parameters or with a single unnamed json/jsonb "
                           "parameter, but no matches were found in the schema cache.")
                .arg(function));
    }
    const QString list = keys.join(QStringLiteral(", "));
    return RestFailure::withCode(
        QStringLiteral("PGRST202"),
        QStringLiteral("Could not find the function %1(%2) in the schema cache").arg(function, list),
        QStringLiteral("Searched for the function %1 with parameters %2 or with a single unnamed json/jsonb "
                       "parameter, but no matches were found in the schema cache.")
            .arg(function, list));
}

// Compares names, not values. With "a" required and "b" optional, {a} and {a, b} pass, while {b}
// lacks "a" and {a, c} has an undeclared key. No keys at all pass when nothing is required.
bool acceptsParameters(const RestService::Parameters &declared, const QStringList &keys)
{
    for (const QString &required : declared.required) {
        if (!keys.contains(required))
            return false;
    }
    return std::all_of(keys.begin(), keys.end(), [&declared](const QString &key) {
        return declared.required.contains(key) || declared.optional.contains(key);
    });
}

QByteArray rawQueryOf(const HttpRequest &request)
{
    const qsizetype mark = request.target.indexOf('?');
    return mark < 0 ? QByteArray() : request.target.mid(mark + 1);
}

// "0-49", "10-" or "items=0-49"; unset when absent or malformed (ignored then).
std::optional<std::pair<qint64, std::optional<qint64>>> rangeHeader(const HttpRequest &request)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(?:items=)?(\\d+)-(\\d*)\\s*$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(request.header("range")));
    if (!match.hasMatch())
        return std::nullopt;
    // Left unset for "10-", which the caller reads as no upper end. "0-49" gives 0 and 49, both
    // inclusive. A suffix form such as "-5" does not match above and is ignored.
    std::optional<qint64> upper;
    if (!match.captured(2).isEmpty())
        upper = match.captured(2).toLongLong();
    return std::pair{match.captured(1).toLongLong(), upper};
}

bool prefersExactCount(const HttpRequest &request)
{
    // The header can carry several preferences, as in "return=minimal, count=exact". Planned and
    // estimated counts are treated like exact ones, as the total is simply the number of matching
    // rows in memory.
    const QList<QByteArray> prefs = request.header("prefer").split(',');
    return std::any_of(prefs.begin(), prefs.end(), [](const QByteArray &p) {
        const QByteArray pref = p.trimmed();
        return pref == "count=exact" || pref == "count=planned" || pref == "count=estimated";
    });
}

// The hosted service's message for a bearer token that does not verify.
QString refusedTokenMessage(const HttpRequest &request)
{
    // The 7 skips "Bearer ". A token without dots is a single part, so "abc" is answered with "got
    // 1".
    const QList<QByteArray> parts = request.header("authorization").mid(7).trimmed().split('.');
    if (parts.size() != 3)
        return QStringLiteral("Expected 3 parts in JWT; got %1").arg(parts.size());
    // The header is decoded just to choose the message, as the token has already failed to verify.
    // One that cannot be decoded gives an empty object and so the algorithm message.
    const QJsonObject header = QJsonDocument::fromJson(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding)).object();
    if (header.value(QStringLiteral("alg")).toString() != QLatin1String("HS256"))
        return QStringLiteral("Wrong or unsupported encoding algorithm");
    return QStringLiteral("JWT cryptographic operation failed");
}

} // namespace

RpcResult RpcResult::value(QJsonValue value)
{
    RpcResult result;
    result.m_result = std::move(value);
    return result;
}

RpcResult RpcResult::nothing()
{
    RpcResult result;
    result.m_result = std::monostate();
    return result;
}

RpcResult RpcResult::failure(RestFailure failure)
{
    RpcResult result;
    result.m_result = std::move(failure);
    return result;
}

RestService::RestService(QObject *parent)
    : Service(QStringLiteral("/rest/v1"), parent)
{
}

void RestService::setRpc(const QString &name, RpcHandler handler, std::optional<Parameters> parameters)
{
    // Setting a name again replaces both handler and declaration. Without `parameters` the
    // arguments are not checked and handleRpc() passes on whatever was sent.
    m_procedures[name] = Procedure{std::move(handler), std::move(parameters)};
}

void RestService::setRpcAsync(const QString &name, AsyncRpcHandler handler, std::optional<Parameters> parameters)
{
    // The handler is shared rather than held directly, so that a coroutine still running keeps it
    // alive after the name is replaced or removed.
    m_procedures[name] = Procedure{std::make_shared<const AsyncRpcHandler>(std::move(handler)), std::move(parameters)};
}

void RestService::removeRpc(const QString &name)
{
    m_procedures.remove(name);
}

QList<RpcCall> RestService::rpcCalls(const QString &name) const
{
    // An empty name asks for the whole log. Either way the caller gets a copy, which later calls
    // do not change.
    if (name.isEmpty())
        return QList<RpcCall>(m_calls.begin(), m_calls.end());
    QList<RpcCall> calls;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(calls),
                 [&name](const RpcCall &call) { return call.name == name; });
    return calls;
}

// Replaces the whole table. Typed cells are converted once here, so that reads work on finished
// values. The declared columns come first, followed by keys found in the rows, in the order they
// are met.
void RestService::setTable(const QString &name, const QJsonArray &rows, const TableSpec &spec)
{
    Table table;
    // The typed columns as a list: every row of the table goes through them.
    QList<const Column *> typed;
    for (const Column &column : spec.columns) {
        table.columns.append(column.name);
        // Json columns get no entry in `types`, so typedRow() later leaves their cells as they are
        // too. The pointers kept in `typed` point into spec.columns, which must not change during
        // this call.
        if (column.type != ColumnType::Json) {
            table.types.insert(column.name, column.type);
            typed.append(&column);
        }
    }
    table.workspaceColumn = spec.workspaceColumn;
    for (const QJsonValue &value : rows) {
        // A value that is not an object becomes an empty row rather than being skipped, so row
        // counts still match the input.
        QJsonObject row = value.toObject();
        for (const Column *column : std::as_const(typed)) {
            if (const auto cell = row.find(column->name); cell != row.end())
                *cell = typedCell(*cell, column->type);
        }
        table.rows.append(row);
        for (const QString &key : row.keys()) {
            if (!table.columns.contains(key))
                table.columns.append(key);
        }
    }
    // The counter is shared by all tables and never set back here, so a table set again under the
    // same name gets a new number and rows kept by matchingRows() for the old one no longer match.
    table.generation = ++m_tableGeneration;
    m_tables.insert(name, table);
}

void RestService::setTable(const QString &name, const QJsonArray &rows, const QStringList &columns)
{
    // This overload stores the rows as given: no column types, so nothing is converted, and no
    // workspace column, so each caller sees all rows and writes are refused as unsupported.
    Table table{columns, {}, std::nullopt, rows};
    for (const QJsonValue &row : rows) {
        for (const QString &key : row.toObject().keys()) {
            if (!table.columns.contains(key))
                table.columns.append(key);
        }
    }
    table.generation = ++m_tableGeneration;
    m_tables.insert(name, table);
}

void RestService::removeTable(const QString &name)
{
    m_tables.remove(name);
    // The kept read holds its own list of rows and their encoded text, which would otherwise stay
    // in memory after the table is gone.
    m_orderedReads.remove(name);
}

QJsonArray RestService::tableRows(const QString &name) const
{
    // An unknown table gives an empty array, the same as a table without rows.
    return m_tables.value(name).rows;
}

QStringList RestService::rpcNames() const
{
    QStringList names = m_procedures.keys();
    // Sorted because a QHash returns its keys in no fixed order.
    names.sort();
    return names;
}

std::optional<RestService::Parameters> RestService::rpcParameters(const QString &name) const
{
    const auto it = m_procedures.constFind(name);
    // Unset means either that the name is unknown or that it was registered without a declaration;
    // rpcNames() tells the two apart.
    return it == m_procedures.cend() ? std::nullopt : it->parameters;
}

QStringList RestService::tableNames() const
{
    QStringList names = m_tables.keys();
    names.sort();
    return names;
}

bool RestService::hasRowSecurity(const QString &name) const
{
    const auto it = m_tables.constFind(name);
    return it != m_tables.cend() && it->workspaceColumn.has_value();
}

std::optional<QString> RestService::workspaceColumn(const QString &name) const
{
    const auto it = m_tables.constFind(name);
    return it != m_tables.cend() ? it->workspaceColumn : std::nullopt;
}

void RestService::handle(const HttpRequest &request, Responder responder)
{
    const JwtSigner::Verified verified = backend()->bearerClaims(request);
    // Expiry is answered before the general refusal below, so the client gets PGRST303 and can
    // tell an old token from a bad one.
    if (verified.expired) {
        responder.respond(RestFailure::withCode(QStringLiteral("PGRST303"), QStringLiteral("JWT expired"))
                              .toResponse(false));
        return;
    }
    // Only no bearer or the anonymous key itself stand for the anonymous
    // role; any other token that does not verify (garbage, another signer,
    // "alg": "none") is refused, as the hosted service does.
    const bool anonymousBearer = request.header("authorization") == "Bearer " + backend()->anonKey().toUtf8();
    // A bearer equal to the anonymous key gets through even when it yields no claims; the request
    // then runs with `claims` unset, just as without a bearer.
    if (!verified.claims && verified.error != QLatin1String("missing") && !anonymousBearer) {
        responder.respond(
            RestFailure::withCode(QStringLiteral("PGRST301"), refusedTokenMessage(request)).toResponse(false));
        return;
    }
    const std::optional<QJsonObject> claims = verified.claims;
    const bool authenticated = isAuthenticated(claims);
    const QString path = subPath(request);
    const bool read = request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD");

    if (path.startsWith(QLatin1String("/rpc/"))) {
        if (!read && request.method != QLatin1String("POST")) {
            RestFailure refusal = RestFailure::withCode(
                QStringLiteral("PGRST101"), QStringLiteral("Only GET, HEAD and POST are allowed for functions"));
            responder.respond(refusal.toResponse(authenticated));
            return;
        }
        // The 5 drops "/rpc/", so "/rpc/list_items" calls "list_items". Procedures are served
        // outside the try below: they report errors through RpcResult, and a RestFailure they
        // throw is not caught here.
        handleRpc(path.mid(5), request, responder, claims);
        return;
    }

    // Drops the leading slash. An empty path gives an empty name, which readTable() answers with
    // PGRST205.
    const QString table = path.mid(1);
    try {
        // The response is built completely before it is handed over, so a throw from either
        // function leaves nothing half sent and the catch can still answer.
        responder.respond(read ? readTable(table, request, claims) : writeTable(table, request));
    } catch (const RestFailure &failure) {
        responder.respond(failure.toResponse(authenticated));
    }
}

void RestService::handleRpc(const QString &name, const HttpRequest &request, const Responder &responder,
                            std::optional<QJsonObject> claims)
{
    const bool authenticated = isAuthenticated(claims);
    const auto it = m_procedures.constFind(name);
    // Checked before the body is read, so a refused caller hears of the permission and not of
    // wrong arguments. The call is logged without arguments, and as there are no claims 42501
    // becomes 401.
    if (it != m_procedures.cend() && it->parameters && it->parameters->signedInOnly && !claims) {
        logCall(RpcCall{name, {}, claims, request, true});
        responder.respond(
            RestFailure::withCode(QStringLiteral("42501"), QStringLiteral("permission denied for function ") + name)
                .toResponse(authenticated));
        return;
    }
    QJsonObject params;
    if (request.method == QLatin1String("POST")) {
        // A blank body is a call without arguments. An array, a bare value or broken JSON is
        // refused with PGRST102.
        if (!request.body.trimmed().isEmpty()) {
            const QJsonValue body = request.jsonBody();
            if (!body.isObject()) {
                responder.respond(RestFailure::withCode(QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"))
                                      .toResponse(authenticated));
                return;
            }
            params = body.toObject();
        }
    } else {
        // Arguments from the query arrive as text: "?n=5" passes the string "5", not a number.
        // When a key is repeated, the last value wins.
        for (const auto &[key, value] : table_query::decodeQueryString(rawQueryOf(request)))
            params.insert(key, value);
    }

    // Calls that end here are not logged. A procedure without a declaration skips the argument
    // check.
    if (it == m_procedures.cend() || (it->parameters && !acceptsParameters(*it->parameters, params.keys()))) {
        responder.respond(missingFunction(name, params.keys()).toResponse(authenticated));
        return;
    }

    const RpcCall call{name, params, claims, request};
    // Logged before the handler runs, so the log also has calls that fail or have not finished.
    logCall(call);
    // Copied: the handler may replace or remove its own registration.
    const Procedure procedure = *it;
    if (const auto *sync = std::get_if<RpcHandler>(&procedure.handler)) {
        responder.respond(rpcResponse((*sync)(call), authenticated));
    } else {
        // The coroutine takes its own share of the handler and its own copy of the call, because
        // `procedure` and `call` are gone once this function returns.
        responder.respondWhenReady(
            rpcResponseLater(std::get<std::shared_ptr<const AsyncRpcHandler>>(procedure.handler), call, authenticated));
    }
}

void RestService::logCall(RpcCall call)
{
    // The parsed arguments take many times the body's size: past the
    // prefix the log keeps, the log keeps none of them.
    const RequestLogLimits limits = backend()->requestLogLimits();
    // A body of exactly the limit keeps its arguments. paramsCut tells a shortened entry from a
    // call that had none. `call` is this function's own copy, so the handler still gets all
    // arguments.
    if (call.request.body.size() > limits.bodyPrefixBytes) {
        call.params = QJsonObject();
        call.paramsCut = true;
    }
    appendBounded(m_calls, std::move(call), limits);
}

std::optional<QString> RestService::workspaceOf(const std::optional<QJsonObject> &claims) const
{
    // Anonymous callers and a service without m_workspaceOf have no workspace; a null UUID from it
    // counts as none as well.
    if (!isAuthenticated(claims) || !m_workspaceOf)
        return std::nullopt;
    const std::optional<QUuid> workspace = m_workspaceOf(*claims);
    if (!workspace || workspace->isNull())
        return std::nullopt;
    // QUuid writes lower-case text with hyphens here, the form that inWorkspace() compares cells
    // with.
    return workspace->toString(QUuid::WithoutBraces);
}

bool RestService::inWorkspace(const Table &table, const QJsonObject &row, const std::optional<QString> &workspace)
{
    if (!table.workspaceColumn)
        return true;
    const QJsonValue cell = row.value(*table.workspaceColumn);
    // In a table with a workspace column, a caller without a workspace sees nothing, and a row
    // whose cell is missing, null or not text is hidden from everyone.
    if (!workspace || !cell.isString())
        return false;
    const QString text = cell.toString();
    // The plain comparison comes first and spares canonicalUuid() for cells already in the right
    // form.
    return text == *workspace || canonicalUuid(text) == *workspace;
}

QJsonArray RestService::visibleRows(const Table &table, const std::optional<QJsonObject> &claims) const
{
    if (!table.workspaceColumn)
        return table.rows;
    // Worked out once for all rows. Without a workspace the result is an empty list, not an error.
    const std::optional<QString> workspace = workspaceOf(claims);
    QJsonArray visible;
    for (const QJsonValue &row : table.rows) {
        if (inWorkspace(table, row.toObject(), workspace))
            visible.append(row);
    }
    return visible;
}

QJsonObject RestService::typedRow(const QString &table, const QJsonObject &row) const
{
    const auto it = m_tables.constFind(table);
    if (it == m_tables.cend())
        return row;
    QJsonObject typed = row;
    for (auto type = it->types.cbegin(); type != it->types.cend(); ++type) {
        // Just the cells present are converted; a column missing from the row is not added. A row
        // of an unknown table comes back unchanged.
        if (typed.contains(type.key()))
            typed.insert(type.key(), typedCell(typed.value(type.key()), type.value()));
    }
    return typed;
}

QSet<QString> RestService::uuidColumns(const QString &table) const
{
    QSet<QString> uuids;
    const auto it = m_tables.constFind(table);
    if (it == m_tables.cend())
        return uuids;
    for (auto type = it->types.cbegin(); type != it->types.cend(); ++type) {
        if (type.value() == ColumnType::Uuid)
            uuids.insert(type.key());
    }
    return uuids;
}

bool RestService::rowVisibleTo(const QString &table, const QJsonObject &row,
                               const std::optional<QJsonObject> &claims) const
{
    const auto it = m_tables.constFind(table);
    // A table held here is judged by its own workspace column, and a table without one shows all
    // its rows.
    if (it != m_tables.cend())
        return inWorkspace(*it, row, workspaceOf(claims));
    // A table kept elsewhere still names its rows' workspace in "tenant_id",
    // as every workspace table here does.
    static const Table kWorkspaceTable{{}, {}, QStringLiteral("tenant_id"), {}, 0};
    // A row without "tenant_id" is visible, and so is any row while m_workspaceOf is unset. That
    // differs from a workspace table held here, whose rows are hidden in that case.
    return !m_workspaceOf || !row.contains(QLatin1String("tenant_id")) || inWorkspace(kWorkspaceTable, row, workspaceOf(claims));
}

HttpResponse RestService::writeTable(const QString &name, const HttpRequest &request) const
{
    // No path through this function changes a table: each throws or reports a write that touched
    // no rows. Tables without a workspace column refuse all writes with PGRST117.
    const auto it = m_tables.constFind(name);
    if (it == m_tables.cend() || !it->workspaceColumn) {
        throw RestFailure::withCode(QStringLiteral("PGRST117"),
                                    QStringLiteral("Unsupported HTTP method: %1").arg(request.method));
    }
    // Row-level security without a write policy: a new row never passes the
    // check; an update or delete sees no row, so changes nothing.
    if (request.method == QLatin1String("POST") || request.method == QLatin1String("PUT")) {
        throw RestFailure::withCode(QStringLiteral("42501"),
                                    QStringLiteral("new row violates row-level security policy for table \"%1\"")
                                        .arg(name));
    }
    if (request.method != QLatin1String("PATCH") && request.method != QLatin1String("DELETE")) {
        throw RestFailure::withCode(QStringLiteral("PGRST117"),
                                    QStringLiteral("Unsupported HTTP method: %1").arg(request.method));
    }
    // The filters must still parse.
    table_query::parseTableRead(table_query::decodeQueryString(rawQueryOf(request)));
    if (request.header("prefer").contains("return=representation")) {
        HttpResponse response = HttpResponse::json(200, QJsonArray());
        response.setHeader("Content-Type", kJson);
        response.setHeader("Content-Range", "*/*");
        return response;
    }
    HttpResponse response = HttpResponse::empty(204);
    response.setHeader("Content-Range", "*/*");
    return response;
}

// Keeps one result per table, so another filter, order or workspace replaces the last. The
// reference points into m_orderedReads and must not be held beyond the current read, as a later
// insert or removeTable() can end it.
const RestService::OrderedRead &RestService::matchingRows(const QString &name, const Table &table,
                                             const table_query::TableRead &read, const table_query::Columns &columns,
                                             const QList<QPair<QString, QString>> &params,
                                             const std::optional<QJsonObject> &claims) const
{
    // The page and the select list shape the answer, not which rows match.
    QList<QPair<QString, QString>> shape;
    // Paging from "order=name&limit=50" to "order=name&limit=50&offset=50" leaves the same shape
    // and reuses the rows. The comparison minds order, so the same filters written in another
    // order are worked out again.
    for (const auto &param : params) {
        if (param.first != QLatin1String("limit") && param.first != QLatin1String("offset")
            && param.first != QLatin1String("select"))
            shape.append(param);
    }
    // Stays unset for a table without a workspace column, which lets all callers share one kept
    // result. Otherwise it is part of the match, so rows kept for one workspace are never answered
    // to another.
    const std::optional<QString> workspace = table.workspaceColumn ? workspaceOf(claims) : std::nullopt;
    if (const auto kept = m_orderedReads.find(name); kept != m_orderedReads.end()
        && kept->generation == table.generation && kept->shape == shape && kept->workspace == workspace)
        return *kept;
    // Hidden rows are dropped before filtering, so the total that readTable() reports counts
    // visible rows alone.
    QList<QJsonObject> rows = table_query::filterAndOrder(read, name, columns, visibleRows(table, claims));
    // Taken before `rows` is moved from below. It gives `encoded` one empty slot per row, at the
    // same index.
    const qsizetype count = rows.size();
    return *m_orderedReads.insert(name, OrderedRead{table.generation, shape, workspace, std::move(rows),
                                                    QList<QByteArray>(count)});
}

HttpResponse RestService::readTable(const QString &name, const HttpRequest &request,
                                    const std::optional<QJsonObject> &claims) const
{
    const QList<QPair<QString, QString>> params = table_query::decodeQueryString(rawQueryOf(request));
    // Parsed before the table is looked up, so a query that does not parse is reported even when
    // the table is unknown.
    const table_query::TableRead read = table_query::parseTableRead(params);
    const auto it = m_tables.constFind(name);
    if (name.isEmpty() || it == m_tables.cend()) {
        throw RestFailure::withCode(QStringLiteral("PGRST205"),
                                    QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(name));
    }
    const Table &table = *it;
    const table_query::Columns columns{table.columns, uuidColumns(name)};
    const table_query::Projection projection(read, name, columns);
    const OrderedRead &matched = matchingRows(name, table, read, columns, params, claims);
    const QList<QJsonObject> &rows = matched.rows;
    const qint64 total = rows.size();

    // The page: the Range header intersected with offset/limit, capped.
    constexpr qint64 kOpen = std::numeric_limits<qint64>::max();
    qint64 lower = read.offset;
    // Both ends are inclusive: offset 10 with limit 5 gives 10 to 14. Limit 0 puts `upper` below
    // `lower`, so the page is empty.
    qint64 upper = read.limit ? read.offset + *read.limit - 1 : kOpen;
    if (const auto header = rangeHeader(request)) {
        // Range positions count from the first matching row, not from the offset: offset 10 and
        // limit 5 with "0-12" leave 10 to 12.
        lower = std::max(lower, header->first);
        upper = std::min(upper, header->second.value_or(kOpen));
    }
    // Applied last, so it also bounds a read without limit or range. With a cap of 100 and `lower`
    // 10, `upper` is at most 109.
    upper = std::min(upper, lower + m_maxRows - 1);
    // The answer is written row by row: a row answered whole keeps its text
    // for the next read of it while the table stays the same.
    QJsonArray page;
    // `body` and `page` grow together: `body` is the answer for a list, while `page` gives the row
    // count and the single object.
    QByteArray body = "[";
    for (qint64 i = lower; i <= upper && i < total; ++i) {
        const QJsonObject &row = rows.at(i);
        const bool whole = projection.keepsWhole(row);
        const QJsonObject shaped = whole ? row : projection.apply(row);
        page.append(shaped);
        if (i > lower)
            body += ',';
        if (!whole) {
            body += QJsonDocument(shaped).toJson(QJsonDocument::Compact);
            continue;
        }
        // The slot shares its index with the row in `rows`. Empty means not written yet, which is
        // unambiguous because even an empty object is written as "{}". Projected rows have left
        // the loop body above, since their text depends on the select list.
        QByteArray &text = matched.encoded[i];
        if (text.isEmpty())
            text = QJsonDocument(row).toJson(QJsonDocument::Compact);
        body += text;
    }
    body += ']';

    const bool exact = prefersExactCount(request);
    const QString totalText = exact ? QString::number(total) : QStringLiteral("*");
    const qint64 last = lower + page.size() - 1;
    const QString contentRange = (exact && total == 0) || page.isEmpty()
        ? QStringLiteral("*/%1").arg(totalText)
        : QStringLiteral("%1-%2/%3").arg(lower).arg(last).arg(totalText);

    // Starting exactly at the end is allowed: with 5 rows, position 5 gives an empty page and 6
    // gives 416. Without a requested count, any start past the end is just an empty page.
    if (exact && lower > total) {
        RestFailure failure = RestFailure::withCode(
            QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"),
            QStringLiteral("An offset of %1 was requested, but there are only %2 rows.").arg(lower).arg(total));
        failure.headers.append({"Content-Range", contentRange.toLatin1()});
        throw failure;
    }

    const bool single = request.header("accept").contains("application/vnd.pgrst.object+json");
    // This counts the rows of the page, not all matches, so limit=1 lets a filter with many
    // matches pass. No row and two rows both end in PGRST116, status 406.
    if (single && page.size() != 1) {
        RestFailure failure = RestFailure::withCode(QStringLiteral("PGRST116"),
                                                    QStringLiteral("Cannot coerce the result to a single JSON object"),
                                                    QStringLiteral("The result contains %1 rows").arg(page.size()));
        throw failure;
    }

    // 206 tells a caller who asked for a count that the page is not everything. Without that
    // request the status is 200, even when the cap shortened the page.
    const int status = exact && page.size() < total ? 206 : 200;
    HttpResponse response = single ? HttpResponse::json(status, page.first()) : HttpResponse::text(status, body, kJson);
    // Set for both forms, so that a single object is labelled with the object media type the
    // client asked for.
    response.setHeader("Content-Type", single ? kObjectJson : kJson);
    response.setHeader("Content-Range", contentRange.toLatin1());
    return response;
}

} // namespace orvo::localbackend
