#pragma once

// The one way the documents service reaches the backend and the renderer:
// procedure calls, paged view reads, and requests on the documents' own
// network manager. Free coroutines taking their client by value.

#include "platform/backend/BackendHttp.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/json/WireRecord.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QNetworkRequest>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

namespace orvo::publishing_calls {

// The most rows one answer of the backend carries.
inline constexpr qint64 kAnswerRowCap = 1000;

QCoro::Task<QJsonValue> procedure(BackendHttp http, QString name, QJsonObject params);
// A successful answer completes the call, unless it says the change was
// refused (answerRefusal): then it throws PublishingChangeRefusedError with
// the code it named.
QCoro::Task<void> procedureIgnoringAnswer(BackendHttp http, QString name, QJsonObject params);

// Every row of a view read, in pages of the answer cap, each record once
// (by its "id") when one is made between two pages; the query must name an
// order that is stable (ending with a unique column).
QCoro::Task<QJsonArray> allRows(PostgrestQuery query);

// One JSON Boolean answer.
bool booleanAnswer(const QJsonValue &answer);

// The documents' own network manager: unguarded, made once, never released.
QNetworkAccessManager *documentsNetwork();

struct PlainResponse
{
    bool isHttp = false;
    int status = 0;
    QByteArray body;
    QByteArray location;
    bool tooLarge = false;
};

// One request on the documents' network manager; a transport failure throws
// TransportError with `failureText` (never the address, which may be signed),
// and so does an answer shorter than the length it stated (a cut connection).
// With `maxBytes`, a body announced or arriving longer than that is aborted
// and answered with `tooLarge` set and no body.
struct PlainLimit
{
    qint64 maxBytes = 0;
};
QCoro::Task<PlainResponse> sendPlain(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                                     QString failureText, std::optional<PlainLimit> limit = std::nullopt);

// "[Orvo LOR] <stage> ..." with code and status only.
void logStage(const QString &stage, int status, const QString &code = {});

template <typename Record>
QList<Record> decodeAll(const QJsonValue &answer)
{
    return wire::decodeRows<Record>(answer);
}

} // namespace orvo::publishing_calls
