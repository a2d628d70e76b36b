#pragma once

#include "maps/OrvoMapsRecords.h"
#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/BackendHttp.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace orvo {

// Address suggestions and verified addresses over the backend's two maps
// functions. Each address field owns one. Calls go through the backend
// client (its request guard, its bearer, redirects only within the origin),
// so nothing leaves without a signed-in session.
//
// search() is debounced: every call cancels the pending one and raises the
// request generation; a reply whose generation is no longer current is
// dropped. The lookup session token is kept until a place lookup succeeds.
// Failures show nothing: a failed search keeps the previous suggestions, a
// failed lookup answers none.
class OrvoMapsService final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDebounce{300};
    static constexpr std::chrono::seconds kRequestTimeout{60};
    static constexpr int kMinimumQueryLength = 3;
    static constexpr char kAutocompleteFunction[] = "orvo-maps/autocomplete";
    static constexpr char kPlaceDetailsFunction[] = "orvo-maps/place-details";

    // Without a client, the process-wide backend client's.
    explicit OrvoMapsService(std::optional<BackendHttp> client = std::nullopt, QObject *parent = nullptr);
    ~OrvoMapsService() override;

    const QList<OrvoPlacePrediction> &predictions() const noexcept { return m_predictions; }
    bool isSearching() const noexcept { return m_isSearching; }
    const QString &sessionToken() const noexcept { return m_sessionToken; }
    quint64 requestGeneration() const noexcept { return m_requestGeneration; }
    // A search waits out its pause or is in flight.
    bool hasPendingSearch() const noexcept { return m_debounce.isRunning(); }

    // Trims the query; under three characters (as the reader counts them)
    // empties the suggestions at once, else asks after the pause.
    void search(const QString &query, std::optional<QString> country = std::nullopt);
    // The verified address of a suggestion; none on any failure.
    QCoro::Task<std::optional<OrvoVerifiedAddress>> fetchPlaceDetails(QString placeId);

    // What a pick does to the list: the suggestions go and the pending search stops.
    void clearPredictions();
    void cancelPendingSearch();

    // The characters a reader sees (grapheme clusters).
    static qsizetype perceivedLength(const QString &text);

signals:
    // After any change of the suggestions or of isSearching.
    void changed();

private:
    BackendHttp client() const;
    QCoro::Task<void> runSearch(QString query, std::optional<QString> country, quint64 generation, CancelToken token);
    void setSearching(bool searching);

    std::optional<BackendHttp> m_client;
    QList<OrvoPlacePrediction> m_predictions;
    bool m_isSearching = false;
    QString m_sessionToken;
    quint64 m_requestGeneration = 0;
    // Last: a running search ends before the fields it touches go.
    TaskSlot m_debounce;
};

} // namespace orvo
