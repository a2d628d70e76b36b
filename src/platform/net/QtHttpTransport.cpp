#include "platform/net/QtHttpTransport.h"

#include "platform/net/QtNetworkEntries.h"

#include "platform/async/CancelledError.h"
#include "platform/net/AnswerLength.h"
#include "platform/net/EarlyConnection.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/LowDelay.h"
#include "platform/net/QtNetworkError.h"
#include "platform/net/QtTls.h"
#include "platform/net/ReplyAwait.h"
#include "platform/net/SendOnce.h"

#include <QBuffer>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <optional>
#include <utility>

namespace orvo {

namespace {

constexpr const char *redirectRefusedProperty = "orvo.redirectRefused";
constexpr const char *tooLargeProperty = "orvo.responseTooLarge";
constexpr const char *notYetValidProperty = "orvo.certificateNotYetValid";

int defaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// Failures below HTTP (connection, TLS, time-out, an answer cut off, a
// malformed answer): whatever status line may have arrived, the answer is not
// complete. Qt also reports HTTP statuses as errors (400 as an invalid
// operation, 407 as a proxy error, ...); those are answers.
bool isTransportFailure(QNetworkReply::NetworkError error, int status)
{
    const int code = static_cast<int>(error);
    if (code > 0 && code < 100)
        return true;
    if (code > 100 && code < 200)
        return !(error == QNetworkReply::ProxyAuthenticationRequiredError && status == 407);
    return error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure
        || error == QNetworkReply::ContentReSendError;
}

// Reads alone may be sent again by Qt; everything else changes something.
bool isRepeatable(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
}

TransportFailure networkFailure(NetworkError code, QString description)
{
    TransportFailure failure;
    failure.code = code;
    failure.description = std::move(description);
    return failure;
}

QNetworkRequest qtRequest(const TransportRequest &asked)
{
    QNetworkRequest request(asked.url);
    if (asked.tls)
        request.setSslConfiguration(qtConfiguration(*asked.tls));
    request.setTransferTimeout(static_cast<int>(asked.timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto &[name, value] : asked.headers)
        request.setRawHeader(name, value);
    return request;
}

QCoro::Task<TransportOutcome> perform(QPointer<QNetworkAccessManager> network, TransportRequest asked,
                                      CancelToken token)
{
    token.throwIfCancelled();
    if (!network)
        throw CancelledError();
    // Made while the connection opened early is still shaking hands, a
    // request goes on it once it is open rather than on one of its own; a
    // handshake that hangs holds it no more than a moment, so the request's
    // own time-out still says how long the operator waits.
    if (QNetworkReply *opening = earlyConnectionUnderWay(*network)) {
        co_await ReplyDone(opening, std::chrono::milliseconds(500));
        token.throwIfCancelled();
        if (!network)
            throw CancelledError();
    }

    QNetworkRequest request = qtRequest(asked);
    const QByteArray &method = asked.method;
    const QUrl origin = request.url();
    QNetworkReply *raw = nullptr;
    if (!isRepeatable(method)) {
        // Also without a body: only a body that cannot rewind stops the re-send.
        raw = sendOnce(*network, std::move(request), method, asked.body.value_or(QByteArray()));
    } else if (asked.body) {
        auto *buffer = new QBuffer();
        buffer->setData(*asked.body);
        buffer->open(QIODevice::ReadOnly);
        raw = network->sendCustomRequest(request, method, buffer);
        buffer->setParent(raw);
    } else if (method == "HEAD") {
        // Qt knows a HEAD answer has no body only when it is sent as one;
        // as a custom verb it waits for the bytes its Content-Length names.
        raw = network->head(request);
    } else {
        raw = network->sendCustomRequest(request, method);
    }
    const ReplyOwner owner{raw};

    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, origin](const QUrl &target) {
        if (sameOrigin(origin, target)) {
            emit raw->redirectAllowed();
        } else {
            raw->setProperty(redirectRefusedProperty, true);
            raw->abort();
        }
    });
    // Told by the error's code: the handshake's failure says only that it failed.
    QObject::connect(raw, &QNetworkReply::sslErrors, raw, [raw](const QList<QSslError> &errors) {
        if (std::any_of(errors.cbegin(), errors.cend(),
                        [](const QSslError &e) { return e.error() == QSslError::CertificateNotYetValid; }))
            raw->setProperty(notYetValidProperty, true);
    });
    abortOnCancel(token, raw);
    if (asked.maxResponseBytes) {
        // Checked as the answer arrives: its stated length once the head is
        // in, then what has come so far. Qt throttles its progress signal, so
        // a body that stalls after a first chunk would otherwise be waited for.
        const auto cutOff = [raw] {
            if (raw->property(tooLargeProperty).toBool())
                return;
            raw->setProperty(tooLargeProperty, true);
            // Not from inside the reply's own signal.
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        };
        const qint64 limit = *asked.maxResponseBytes;
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, limit, cutOff] {
            bool known = false;
            const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && length > limit)
                cutOff();
        });
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, limit, cutOff] {
            if (raw->bytesAvailable() > limit)
                cutOff();
        });
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [limit, cutOff](qint64 received, qint64 total) {
            if (received > limit || total > limit)
                cutOff();
        });
    }

    co_await ReplyDone(raw);

    if (token.isCancelled() || !owner.reply)
        throw CancelledError();
    if (auto refusal = GuardedNetworkAccessManager::refusalOf(raw)) {
        TransportFailure refused;
        refused.kind = TransportFailure::Kind::Refused;
        refused.description = refusal->description;
        refused.refusal = std::move(*refusal);
        co_return refused;
    }
    if (raw->property(tooLargeProperty).toBool()) {
        TransportFailure tooLarge;
        tooLarge.kind = TransportFailure::Kind::TooLarge;
        co_return tooLarge;
    }
    if (raw->property(redirectRefusedProperty).toBool())
        co_return networkFailure(NetworkError::ProtocolUnknownError,
                                 QStringLiteral("A redirect to another origin was refused."));

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(raw->error(), status.toInt()) || !status.isValid() || status.toInt() <= 0) {
        // Without a caller's cancellation, an aborted transfer is the time-out.
        if (raw->error() == QNetworkReply::OperationCanceledError || raw->error() == QNetworkReply::TimeoutError)
            co_return networkFailure(NetworkError::TimeoutError, QStringLiteral("The request timed out."));
        // Qt wanted to send a write again after its connection closed unanswered.
        if (raw->error() == QNetworkReply::ContentReSendError)
            co_return networkFailure(NetworkError::RemoteHostClosedError,
                                     QStringLiteral("The connection closed before an answer arrived."));
        if (raw->error() == QNetworkReply::SslHandshakeFailedError && raw->property(notYetValidProperty).toBool()) {
            TransportFailure clock = networkFailure(
                NetworkError::SslHandshakeFailedError,
                QStringLiteral("This computer's clock is wrong: the server's certificate is not valid yet by it. "
                               "Set the date and time right, then try again."));
            clock.clockBehind = true;
            co_return clock;
        }
        co_return networkFailure(networkErrorOf(raw->error()), raw->errorString());
    }

    TransportAnswer answer;
    answer.status = status.toInt();
    answer.headers = raw->rawHeaderPairs();
    answer.body = raw->readAll();
    if (answerCutShort(*raw, method, answer.status, answer.body.size()))
        co_return networkFailure(NetworkError::RemoteHostClosedError,
                                 QStringLiteral("The connection closed before the whole answer arrived."));
    co_return answer;
}

class QtHttpTransport final : public HttpTransport
{
public:
    explicit QtHttpTransport(QNetworkAccessManager *network)
        : m_network(network)
    {
        if (network)
            sendWithoutDelay(*network);
    }

    QCoro::Task<TransportOutcome> send(TransportRequest request, CancelToken token) const override
    {
        return perform(m_network, std::move(request), std::move(token));
    }

    std::shared_ptr<const RequestGuard> guard() const override
    {
        const auto *guarded = qobject_cast<const GuardedNetworkAccessManager *>(m_network.data());
        return guarded ? guarded->guard() : nullptr;
    }

    void openConnectionEarly(const QUrl &base, const std::optional<TlsConfiguration> &tls,
                             std::function<void()> encrypted) const override
    {
        if (!m_network)
            return;
        if (encrypted) {
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = QObject::connect(m_network, &QNetworkAccessManager::encrypted, m_network,
                                     [once, encrypted = std::move(encrypted)] {
                                         const std::function<void()> call = encrypted;
                                         QObject::disconnect(*once);
                                         call();
                                     });
        }
        orvo::openConnectionEarly(*m_network, base, tls);
    }

private:
    QPointer<QNetworkAccessManager> m_network;
};

} // namespace

std::shared_ptr<HttpTransport> qtHttpTransport(QNetworkAccessManager *network)
{
    return std::make_shared<QtHttpTransport>(network);
}

std::shared_ptr<HttpTransport> qtGuardedTransport(std::shared_ptr<const RequestGuard> guard, QObject *parent,
                                                  GuardedNetworkAccessManager **network)
{
    auto *made = new GuardedNetworkAccessManager(parent);
    made->setGuard(std::move(guard));
    if (network)
        *network = made;
    return qtHttpTransport(made);
}

} // namespace orvo
