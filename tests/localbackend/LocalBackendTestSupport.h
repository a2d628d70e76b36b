#pragma once

#include "localbackend/LocalBackend.h"
#include "localbackend/auth/AuthService.h"
#include "platform/net/TrustedCertificates.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace orvo::localbackend::test {

using namespace std::chrono_literals;

// One limit for the waits here and for the requests' transfer timeout, where setTransferTimeout()
// reads the count as milliseconds.
constexpr auto kFinishes = orvo::test::kStandInFinishes;

// What a QNetworkAccessManager client saw of one request.
struct ClientReply {
    // Stays 0 when no HTTP answer arrived, for example after a failed TLS handshake; error then
    // tells why.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QList<QSslError> sslErrors;

    // HTTP header names ignore case, so "content-type" finds "Content-Type". The first match wins
    // when a header is repeated, and a missing header gives an empty array.
    QByteArray header(QByteArrayView name) const
    {
        for (const auto &h : headers) {
            if (name.compare(h.first, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return {};
    }
};

// Waits for the reply, collects what the client saw and deletes the reply.
inline QCoro::Task<ClientReply> finish(QNetworkReply *reply)
{
    // Shared between the coroutine and the connected lambda, so the list lives as long as either
    // needs it. The errors are only recorded: ignoreSslErrors() is not called, so a bad
    // certificate still fails the request.
    auto sslErrors = std::make_shared<QList<QSslError>>();
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [sslErrors](const QList<QSslError> &errors) { *sslErrors += errors; });
    if (!reply->isFinished())
        co_await reply;
    ClientReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    result.sslErrors = *sslErrors;
    // Everything is copied into the result before this, so callers must not touch the reply after
    // finish() completes.
    reply->deleteLater();
    co_return result;
}

// Sends raw bytes over TLS (trusting the stand-in's CA) and returns all the
// server sent until it closed the connection.
inline QByteArray rawExchange(quint16 port, const QSslConfiguration &trusted, const QByteArray &bytes)
{
    QSslSocket socket;
    socket.setSslConfiguration(trusted);
    QByteArray received;
    QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&received, &socket] { received += socket.readAll(); });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // A failed handshake comes back as readable text in place of server bytes, so a test comparing
    // the answer shows the cause.
    if (!orvo::test::waitUntil([&socket] { return socket.isEncrypted(); }, kFinishes))
        return "(no TLS connection: " + socket.errorString().toUtf8() + ")";
    socket.write(bytes);
    // The outcome is not checked: if the server keeps the connection open, the bytes received
    // until the time limit are returned.
    orvo::test::waitUntil([&socket] { return socket.state() == QAbstractSocket::UnconnectedState; }, kFinishes);
    return received + socket.readAll();
}

// One client of a stand-in: trusts the CA file the stand-in had when the
// client was made (so a restarted stand-in must keep its keys), sends the
// anon key and, when given, a bearer token.
class StandInClient
{
public:
    // Copies the address, key and certificates and keeps no reference to the backend, so the
    // client itself does not depend on that object's lifetime.
    explicit StandInClient(const LocalBackend &backend)
        : m_trusted(TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(backend.caFilePath())))
        , m_base(backend.baseUrl().toString())
        , m_anonKey(backend.anonKey())
    {
    }

    ClientReply call(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                     const QString &bearer = {})
    {
        QNetworkRequest request(QUrl(m_base + pathAndQuery));
        request.setSslConfiguration(m_trusted);
        request.setTransferTimeout(int(kFinishes.count()));
        request.setRawHeader("apikey", m_anonKey.toUtf8());
        // Without a bearer the anon key fills both headers; with one, apikey still carries the
        // anon key and only Authorization changes.
        request.setRawHeader("Authorization", "Bearer " + (bearer.isEmpty() ? m_anonKey : bearer).toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return orvo::test::await(finish(m_network.sendCustomRequest(request, method, body)), kFinishes);
    }

    ClientReply post(const QString &path, const QJsonObject &body, const QString &bearer = {})
    {
        return call("POST", path, QJsonDocument(body).toJson(), bearer);
    }

private:
    QSslConfiguration m_trusted;
    QString m_base;
    QString m_anonKey;
    QNetworkAccessManager m_network;
};

// Signs in over the wire with the mailed code; answers the session object.
inline QJsonObject signInOverTheWire(StandInClient &client, const LocalBackend &backend, const QString &email)
{
    // The order matters: this request makes the backend issue the code that lastCode() reads next.
    const ClientReply sent = client.post("/auth/v1/otp", {{"email", email}});
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. After a
    // failure the steps go on, with an empty token if there was no code, and the result may be an
    // empty object.
    EXPECT_EQ(sent.status, 200) << sent.body.toStdString();
    const std::optional<QString> code = backend.service<AuthService>()->lastCode(email);
    EXPECT_TRUE(code);
    const ClientReply verified = client.post("/auth/v1/verify",
                                             {{"type", "email"}, {"email", email}, {"token", code.value_or(QString())}});
    EXPECT_EQ(verified.status, 200) << verified.body.toStdString();
    return QJsonDocument::fromJson(verified.body).object();
}

// Gives an empty string when the sign-in failed, as the session object then lacks the token.
inline QString accessTokenOverTheWire(StandInClient &client, const LocalBackend &backend, const QString &email)
{
    return signInOverTheWire(client, backend, email).value("access_token").toString();
}

// The stand-in and a client that trusts it through the platform helper
// (never by ignoring errors).
class LocalBackendTest : public ::testing::Test
{
protected:
    // Options for a stand-in of the test's own; none: the shared one.
    virtual std::optional<LocalBackend::Options> options() const { return std::nullopt; }

    // Runs after construction, so the virtual options() reaches the derived fixture's override,
    // which it would not from this class's constructor.
    void SetUp() override
    {
        if (const std::optional<LocalBackend::Options> own = options())
            standIn.emplace(*own);
        else
            standIn.emplace();
        // Points into standIn. A test that replaces standIn must set backend and trusted again.
        backend = &standIn->backend();
        trusted = standIn->trustingConfiguration();
    }

    // Sets neither Authorization nor a content type, unlike StandInClient; a test adds what it
    // needs to the returned request. Pass withApiKey as false to see how a request without the key
    // is answered.
    QNetworkRequest request(const QString &pathAndQuery, bool withApiKey = true) const
    {
        QNetworkRequest request(backend->url(pathAndQuery));
        request.setSslConfiguration(trusted);
        request.setTransferTimeout(int(kFinishes.count()));
        if (withApiKey)
            request.setRawHeader("apikey", backend->anonKey().toUtf8());
        return request;
    }

    // Returns while the request is still running. Hand the reply to finish(), which reads and
    // deletes it.
    QNetworkReply *send(const QByteArray &method, const QNetworkRequest &request, const QByteArray &body = {})
    {
        return network.sendCustomRequest(request, method, body);
    }

    ClientReply call(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {})
    {
        return orvo::test::await(finish(send(method, request(pathAndQuery), body)), kFinishes);
    }

    ClientReply call(const QByteArray &method, const QNetworkRequest &request, const QByteArray &body = {})
    {
        return orvo::test::await(finish(send(method, request, body)), kFinishes);
    }

    std::optional<orvo::test::StandIn> standIn;
    LocalBackend *backend = nullptr;
    QSslConfiguration trusted;
    // Declared after standIn and so destroyed before it: the client side goes away while the
    // server still exists.
    QNetworkAccessManager network;
};

} // namespace orvo::localbackend::test
