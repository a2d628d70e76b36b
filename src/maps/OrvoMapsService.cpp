#include "maps/OrvoMapsService.h"
#include "platform/text/TextLength.h"

#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/functions/FunctionsClient.h"
#include "platform/json/UuidText.h"

#include <QPointer>
#include <QUuid>

#include <exception>

namespace orvo {

namespace {

// POST /functions/v1/<name> with a JSON object; answers the reply body of a
// 2xx answer and throws for everything else (no session, transport, non-2xx).
QCoro::Task<QByteArray> mapsPost(BackendHttp http, QString name, QJsonObject body, CancelToken token)
{
    const FunctionsClient functions(std::move(http));
    FunctionInvocation invocation = FunctionInvocation::json(body);
    invocation.timeout = OrvoMapsService::kRequestTimeout;
    QCoro::Task<FunctionResponse> pending = functions.invoke(name, std::move(invocation), std::move(token));
    const FunctionResponse response = co_await std::move(pending);
    co_return response.body;
}

QString mapsNewSessionToken()
{
    return uuidText(QUuid::createUuid());
}

} // namespace

OrvoMapsService::OrvoMapsService(std::optional<BackendHttp> client, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_sessionToken(mapsNewSessionToken())
{
}

OrvoMapsService::~OrvoMapsService() = default;

qsizetype OrvoMapsService::perceivedLength(const QString &text)
{
    return graphemeCount(text);
}

BackendHttp OrvoMapsService::client() const
{
    if (m_client)
        return *m_client;
    return SupabaseManager::shared().client().http();
}

void OrvoMapsService::setSearching(bool searching)
{
    if (m_isSearching == searching)
        return;
    m_isSearching = searching;
    emit changed();
}

void OrvoMapsService::search(const QString &query, std::optional<QString> country)
{
    m_debounce.cancel();
    const quint64 generation = ++m_requestGeneration;
    const QString trimmed = query.trimmed();
    if (perceivedLength(trimmed) < kMinimumQueryLength) {
        if (!m_predictions.isEmpty()) {
            m_predictions.clear();
            emit changed();
        }
        return;
    }
    QPointer<OrvoMapsService> self(this);
    m_debounce.start([self, trimmed, country = std::move(country), generation](CancelToken token) {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->runSearch(trimmed, country, generation, std::move(token));
    });
}

QCoro::Task<void> OrvoMapsService::runSearch(QString query, std::optional<QString> country, quint64 generation,
                                             CancelToken token)
{
    QPointer<OrvoMapsService> self(this);
    try {
        QCoro::Task<void> pause = sleepFor(kDebounce, token);
        co_await std::move(pause);
    } catch (...) {
        co_return; // cut short: a newer search took over
    }
    if (!self || token.isCancelled() || self->m_requestGeneration != generation)
        co_return;

    setSearching(true);
    QJsonObject body{{QStringLiteral("query"), query}, {QStringLiteral("sessionToken"), m_sessionToken}};
    if (country)
        body.insert(QStringLiteral("country"), *country);
    std::optional<QList<OrvoPlacePrediction>> found;
    try {
        BackendHttp http = client();
        QCoro::Task<QByteArray> call = mapsPost(std::move(http), QString::fromLatin1(kAutocompleteFunction), body, token);
        const QByteArray reply = co_await std::move(call);
        found = maps_wire::decodeAutocomplete(reply);
    } catch (...) {
        // Any failure keeps the suggestions shown.
    }
    if (!self)
        co_return;
    if (found && m_requestGeneration == generation) {
        m_predictions = std::move(*found);
        m_isSearching = false;
        emit changed();
        co_return;
    }
    setSearching(false);
}

QCoro::Task<std::optional<OrvoVerifiedAddress>> OrvoMapsService::fetchPlaceDetails(QString placeId)
{
    QPointer<OrvoMapsService> self(this);
    const QJsonObject body{{QStringLiteral("place_id"), placeId}, {QStringLiteral("sessionToken"), m_sessionToken}};
    std::optional<OrvoVerifiedAddress> address;
    try {
        BackendHttp http = client();
        QCoro::Task<QByteArray> call =
            mapsPost(std::move(http), QString::fromLatin1(kPlaceDetailsFunction), body, CancelToken());
        const QByteArray reply = co_await std::move(call);
        address = maps_wire::decodePlaceDetails(reply, placeId);
    } catch (...) {
        co_return std::nullopt;
    }
    // The lookup session ends with a successful lookup.
    if (self)
        m_sessionToken = mapsNewSessionToken();
    co_return address;
}

void OrvoMapsService::clearPredictions()
{
    if (m_predictions.isEmpty())
        return;
    m_predictions.clear();
    emit changed();
}

void OrvoMapsService::cancelPendingSearch()
{
    m_debounce.cancel();
}

} // namespace orvo
