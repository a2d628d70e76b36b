#pragma once

#include "directory/DirectoryErrors.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The one way the Directory and legacy contact services call a procedure and
// unwrap its answer. Answers stay bytes until the caller decodes them, so
// that large answers can take a faster reader.
namespace orvo::directory_rpc {

// Lower-case letters, digits, "_" and "-" only: nothing else goes into a path.
bool isSafeName(const QString &name);

// POST /rest/v1/rpc/<name> with the parameters; answers the body of a 2xx
// answer. Throws UnsafeNameError before sending for a name outside the safe
// set, and the backend client's errors (PostgrestError, HttpError, ...).
QCoro::Task<QByteArray> call(BackendHttp http, QString name, QJsonObject params, CancelToken token);
// The same with the arguments already written as a JSON object's bytes.
QCoro::Task<QByteArray> callEncoded(BackendHttp http, QString name, QByteArray encodedParams, CancelToken token);

// The whole answer as an array of records; one bad row fails it all.
template <typename Row>
QList<Row> allRows(const QByteArray &body)
{
    return JsonNode(parseJson(body), QString()).toList([](const JsonReader &row) { return Row::fromJson(row); });
}

template <typename Row>
std::optional<Row> firstRowOptional(const QByteArray &body)
{
    QList<Row> rows = allRows<Row>(body);
    if (rows.isEmpty())
        return std::nullopt;
    return std::move(rows.first());
}

template <typename Row>
Row firstRowRequired(const QByteArray &body)
{
    std::optional<Row> row = firstRowOptional<Row>(body);
    if (!row)
        throw DirectoryError();
    return std::move(*row);
}

// The answer as one JSON boolean, or the success of a record that carries one.
bool boolean(const QByteArray &body);
// The answer as one JSON string.
QString text(const QByteArray &body);

// A procedure's own "no": false, a record whose success is false, or one
// that carries an error. A write answered so was refused, not lost: throws
// DirectoryWriteRefusedError for the procedure with the code the answer named.
void refuseIfSaysNo(const QByteArray &body, const QString &procedure);

} // namespace orvo::directory_rpc
