/*
 * Gives the document service its three ways out: procedure calls and paged view reads through
 * PostgrestClient's side, and plain HTTP requests on a separate network manager. The coroutines
 * take their arguments by value, so these stay alive in the coroutine while it is suspended.
 * Failures leave as exceptions, but sendPlain hands back an HTTP answer of whatever status for its
 * caller to judge.
 */
#include "publishing/services/PublishingCalls.h"

#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonError.h"
#include "platform/net/AnswerLength.h"
#include "platform/net/QtNetworkError.h"
#include "platform/net/ReplyAwait.h"
#include "platform/net/SendOnce.h"
#include "platform/net/TrustingNetworkAccessManager.h"
#include "publishing/services/PublishingErrors.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSet>

#include <memory>


namespace orvo::publishing_calls {

QCoro::Task<QJsonValue> procedure(BackendHttp http, QString name, QJsonObject params)
{
    const PostgrestClient rest(std::move(http));
    QCoro::Task<QJsonValue> call = rest.rpc(name, params);
    auto awaited = co_await std::move(call);
    co_return awaited;
}

QCoro::Task<void> procedureIgnoringAnswer(BackendHttp http, QString name, QJsonObject params)
{
    const PostgrestClient rest(std::move(http));
    QCoro::Task<QByteArray> call = rest.rpcBody(name, params);
    const QByteArray body = co_await std::move(call);
    // The call itself succeeded here, so a refusal can only be found by reading the body.
    if (const std::optional<AnswerRefusal> refused = answerRefusal(body))
        throw PublishingChangeRefusedError(refused->code);
}

QCoro::Task<QJsonArray> allRows(PostgrestQuery query)
{
    QCoro::Task<QJsonArray> reading = allRowsInPages(std::move(query), kAnswerRowCap);
    const QJsonArray rows = co_await std::move(reading);
    // Pages are read by offset: a record made between two of them shifts the
    // later ones, and the row at the edge comes back once more. The first of
    // a record's rows is kept; rows without an id are kept as they came.
    QJsonArray once;
    QSet<QString> seen;
    for (const QJsonValue &row : rows) {
        const QJsonValue id = row.toObject().value(QStringLiteral("id"));
        // Only text ids are compared. Rows with ids a, b, b, c come out as a, b, c in their first
        // order, while a numeric id counts as no id.
        if (id.isString()) {
            if (seen.contains(id.toString()))
                continue;
            seen.insert(id.toString());
        }
        once.append(row);
    }
    co_return once;
}

bool booleanAnswer(const QJsonValue &answer)
{
    if (!answer.isBool())
        throw JsonError(QString(), QStringLiteral("expected a Boolean answer"));
    return answer.toBool();
}

QNetworkAccessManager *documentsNetwork()
{
    // Made on the thread of the first call. Qt ties a manager to its thread, so later calls must
    // come from that one too.
    static auto *network = new TrustingNetworkAccessManager();
    return network;
}

QCoro::Task<PlainResponse> sendPlain(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                                     QString failureText, std::optional<PlainLimit> limit)
{
    QNetworkAccessManager *network = documentsNetwork();
    // A request with a body changes something on the other side: never sent twice.
    ReplyOwner owner{body ? sendOnce(*network, request, method, *body)
                          : network->sendCustomRequest(request, method)};
    QNetworkReply *reply = owner.reply;
    // Shared by the progress handler and this coroutine, which reads it once the reply is done.
    const auto tooLarge = std::make_shared<bool>(false);
    if (limit) {
        // Stopped as soon as the size is known to pass the cap, never read whole.
        const qint64 cap = limit->maxBytes;
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, cap, tooLarge](qint64 received, qint64 total) {
                             // Qt gives a total of -1 while the length is unknown. With a cap of
                             // 100, (40, -1) goes on, (40, 250) stops at once and (101, -1) stops
                             // on arrival.
                             if (*tooLarge || (received <= cap && total <= cap))
                                 return;
                             *tooLarge = true;
                             reply->abort();
                         });
    }
    co_await ReplyDone(reply);
    // The raw `reply` is used from here on, so the owner must still hold it after the suspension.
    if (!owner.reply)
        throw TransportError(NetworkError::OperationCanceledError, failureText);
    PlainResponse response;
    // Comes before the status branch, which would otherwise read the aborted reply as an ordinary
    // answer.
    if (*tooLarge) {
        response.isHttp = true;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.tooLarge = true;
        co_return response;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt also reports an error for a status such as 404, so a valid status is taken first and
    // returned with its body instead of thrown.
    if (status.isValid()) {
        response.isHttp = true;
        response.status = status.toInt();
        response.body = reply->readAll();
        if (answerCutShort(*reply, method, response.status, response.body.size()))
            throw TransportError(NetworkError::RemoteHostClosedError, failureText);
        response.location = reply->rawHeader("Location");
        co_return response;
    }
    if (reply->error() != QNetworkReply::NoError)
        throw TransportError(networkErrorOf(reply->error()), failureText);
    co_return response;
}

void logStage(const QString &stage, int status, const QString &code)
{
    // Gives for example "render status=502 code=x", and leaves out the code part when it is empty.
    QString line = stage + QStringLiteral(" status=") + QString::number(status);
    if (!code.isEmpty())
        line += QStringLiteral(" code=") + code;
    diagnostic(u"Orvo LOR", line);
}

} // namespace orvo::publishing_calls
