#pragma once

#include "events/records/EventWire.h"
#include "events/service/EventsServiceErrors.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/rest/OffsetPages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <optional>
#include <utility>

// The one way the events service reaches the backend: procedure calls,
// mail-function calls and table reads, and the unwrapping of their answers.
// Every call is a free coroutine taking its client by value, so a service
// may be dropped while its calls are under way.
namespace orvo {

class PostgrestQuery;

// A procedure, function, table or bucket name. It can only be made from a
// text known when compiling, and only from lower-case letters, digits, "_"
// and "-": no outside input ever becomes part of a request path.
class EventsName
{
public:
    template <std::size_t N>
    consteval EventsName(const char (&text)[N]) // NOLINT: implicit on purpose
        : m_text(text)
    {
        if (N < 2 || text[N - 1] != '\0')
            throw "an events name must be a non-empty text";
        for (std::size_t i = 0; i + 1 < N; ++i) {
            const char c = text[i];
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
            if (!allowed)
                throw "an events name holds only a-z, 0-9, '_' and '-'";
        }
    }

    QString toString() const { return QString::fromLatin1(m_text); }
    const char *data() const noexcept { return m_text; }

private:
    const char *m_text;
};

namespace events_call {

// POST /rest/v1/rpc/<name> with the parameters as one JSON object; answers
// the body of a 2xx answer. Throws PostgrestError for the service's error
// body, HttpError for another non-2xx answer, and whatever BackendHttp throws.
QCoro::Task<QByteArray> procedure(BackendHttp http, EventsName name, QJsonObject params, CancelToken token);

// The rows [offset, offset + limit) of a procedure that answers a list, in
// the procedure's own order (PostgREST's limit and offset on the call).
QCoro::Task<QByteArray> procedurePage(BackendHttp http, EventsName name, QJsonObject params, qint64 offset,
                                      qint64 limit, CancelToken token);

// The most rows the backend puts in one answer; longer lists come in pages.
inline constexpr qint64 kAnswerRowCap = 1000;

// The same for procedures whose answer is not read: a 2xx answer completes
// the call unless it says the change was refused (see throwIfChangeRefused).
QCoro::Task<void> procedureIgnoringAnswer(BackendHttp http, EventsName name, QJsonObject params, CancelToken token);

// Throws EventsChangeRefusedError when a change procedure's 2xx answer says
// it did not apply the change: `false`, or an object whose success is false
// or that names an error. Any other answer passes.
void throwIfChangeRefused(const QByteArray &body, EventsName name);
// The same for a procedure named at run time.
void throwIfProcedureRefused(const QByteArray &body, const QString &procedure);
// Whether such an answer says no.
bool saysChangeRefused(const QByteArray &body);

// POST /functions/v1/<name> with the body as one JSON object; answers the
// body of a 2xx reply. Throws FunctionsRelayError, FunctionsHttpError (for
// any non-2xx status, whatever its body says) and whatever BackendHttp throws.
QCoro::Task<QByteArray> function(BackendHttp http, EventsName name, QJsonObject body, CancelToken token);

// A table read of the events area.
PostgrestQuery table(const BackendHttp &http, EventsName name);

// Throws SendBlockedError when a mail reply's code is exactly
// "sender_domain_unverified" (the whole text, same letter case).
void throwIfSenderBlocked(const std::optional<QString> &code, const std::optional<QString> &error);

// --- answers; a body of the wrong shape throws JsonError ---

template <typename Row>
QList<Row> rows(const QByteArray &body)
{
    return event_wire::decodeRows<Row>(QByteArrayView(body));
}

template <typename Row>
std::optional<Row> firstRow(const QByteArray &body)
{
    QList<Row> all = rows<Row>(body);
    if (all.isEmpty())
        return std::nullopt;
    return std::move(all.first());
}

// The first row; an empty answer throws EventsMissingAnswerError(description).
template <typename Row>
Row requiredFirstRow(const QByteArray &body, const QString &description)
{
    std::optional<Row> row = firstRow<Row>(body);
    if (!row)
        throw EventsMissingAnswerError(description);
    return std::move(*row);
}

// One JSON object.
template <typename Record>
Record object(const QByteArray &body)
{
    return event_wire::decodeObject<Record>(event_wire::parseAnswer(QByteArrayView(body)));
}

// One JSON boolean (null or anything else fails).
bool boolean(const QByteArray &body);
// One UUID text, either letter case.
QUuid uuid(const QByteArray &body);

// The rows [offset, offset + limit) of a list procedure, as a JSON array.
QCoro::Task<QJsonArray> procedurePageRows(BackendHttp http, EventsName name, QJsonObject params, qint64 offset,
                                          qint64 limit, CancelToken token);

// Every row of a list procedure, read in pages of the backend's answer cap
// so that a list longer than one answer loses nothing, and a record made or
// removed between two pages neither repeats nor drops a row.
template <typename Row>
QCoro::Task<QList<Row>> allPagedRows(BackendHttp http, EventsName name, QJsonObject params, CancelToken token)
{
    OffsetPageRead page = [http, name, params, token](qint64 offset, qint64 limit) {
        return procedurePageRows(http, name, params, offset, limit, token);
    };
    QCoro::Task<QJsonArray> reading = allRowsByOffset(std::move(page), kAnswerRowCap);
    const QJsonArray all = co_await std::move(reading);
    co_return rows<Row>(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

// Awaits the call and unwraps its body.
template <typename R, typename Unwrap>
QCoro::Task<R> unwrapped(QCoro::Task<QByteArray> call, Unwrap unwrap)
{
    const QByteArray body = co_await std::move(call);
    co_return unwrap(body);
}

// The same for a change procedure: an answer that says no (see
// throwIfChangeRefused) is a refusal, not a body of the wrong shape, whatever
// shape the procedure answers when it applies the change.
template <typename R, typename Unwrap>
QCoro::Task<R> changeUnwrapped(QCoro::Task<QByteArray> call, EventsName name, Unwrap unwrap)
{
    const QByteArray body = co_await std::move(call);
    throwIfChangeRefused(body, name);
    co_return unwrap(body);
}

// Awaits the call and checks its body; `check` throws when it is no success.
template <typename Check>
QCoro::Task<void> checked(QCoro::Task<QByteArray> call, Check check)
{
    const QByteArray body = co_await std::move(call);
    check(body);
}

} // namespace events_call
} // namespace orvo
