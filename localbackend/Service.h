#pragma once

#include "localbackend/Responder.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace orvo::localbackend {

class LocalBackend;
struct HttpRequest;

// One protocol of the hosted backend under its path prefix ("/auth/v1",
// "/rest/v1", "/realtime/v1", "/storage/v1", "/functions/v1"). The backend
// passes it every request under the prefix that got through the faults and
// the API-key gate and that no test route answered. Subclass it for each
// protocol and install it with LocalBackend::setService(); this base answers
// everything with 404 "not implemented".
class Service : public QObject
{
    Q_OBJECT

public:
    explicit Service(QString prefix, QObject *parent = nullptr);
    ~Service() override;

    const QString &prefix() const { return m_prefix; }

    // Whether the gateway asks this request for the anonymous key (true for all
    // here; open routes of a protocol may say otherwise).
    virtual bool needsApiKey(const HttpRequest &request) const;
    // Answers through the responder, now or later. A WebSocket upgrade under
    // the prefix arrives here too (request.webSocketUpgrade); accept it with
    // responder.acceptWebSocket().
    virtual void handle(const HttpRequest &request, Responder responder);

    // What survives a restart of a stand-in that keeps its state
    // (LocalBackend::Options::stateDir): the service's data as JSON, and
    // taking it back at start, before anything is installed. `folder` is a
    // private folder of the service's own for what does not belong in JSON
    // (stored objects); it is also given, with an empty state, to a fresh
    // service after a reset. By default nothing is kept. saveState() runs
    // after every answered write and its result is compared with what was
    // last written: hand out the containers the service keeps (shared, they
    // compare at once) rather than copies built anew.
    virtual QJsonObject saveState() const;
    virtual void restoreState(const QJsonObject &state, const QString &folder);
    // Puts the service back to `kept`, what it last kept, when what changed
    // since could not be kept (the disk is full): the writes are answered as
    // refused, so none of their changes may stay. A service that keeps
    // anything replaces all it keeps; this default only restores.
    virtual void rollBack(const QJsonObject &kept, const QString &folder);

protected:
    // The backend this service is installed on (null before).
    LocalBackend *backend() const;
    // The request path after the prefix, e.g. "/rpc/list_events" under "/rest/v1".
    QString subPath(const HttpRequest &request) const;

private:
    friend class LocalBackend;

    QString m_prefix;
    QPointer<LocalBackend> m_backend;
};

} // namespace orvo::localbackend
