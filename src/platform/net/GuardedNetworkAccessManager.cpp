/*
 * Puts a guard's verdict in front of the creation of each request. createRequest() gives the guard
 * the URL, the raw headers and the verb; a refusal becomes a RefusedReply that carries it, and
 * anything else goes on to the base manager. Callers handle both kinds of reply alike and ask
 * refusalOf() which one they hold.
 */
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace orvo {

namespace {

// A reply that never touches the network: it fails with the guard's refusal.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request, GuardRefusal refusal,
                 QObject *parent)
        : QNetworkReply(parent)
        , m_refusal(std::move(refusal))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        open(QIODevice::ReadOnly);
        // The parameter was moved from above, so the text must come from the member. Error and
        // finished state are set at once, while the signals follow later.
        setError(QNetworkReply::ContentAccessDenied, m_refusal.description);
        setFinished(true);
        // Reported from the event loop, as real replies are, so callers can
        // connect after creating the request.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit errorOccurred(QNetworkReply::ContentAccessDenied);
                emit finished();
            },
            Qt::QueuedConnection);
    }

    const GuardRefusal &refusal() const { return m_refusal; }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }

private:
    GuardRefusal m_refusal;
};

} // namespace

GuardedNetworkAccessManager::GuardedNetworkAccessManager(QObject *parent)
    : TrustingNetworkAccessManager(parent)
{
}

void GuardedNetworkAccessManager::setGuard(std::shared_ptr<const RequestGuard> guard)
{
    m_guard = std::move(guard);
}

std::optional<GuardRefusal> GuardedNetworkAccessManager::refusalOf(const QNetworkReply *reply)
{
    // The cast tells by the reply's real type; a null or ordinary reply gives nullopt.
    if (const auto *refused = dynamic_cast<const RefusedReply *>(reply))
        return refused->refusal();
    return std::nullopt;
}

QByteArray GuardedNetworkAccessManager::verbOf(Operation op, const QNetworkRequest &request)
{
    switch (op) {
    case HeadOperation:
        return "HEAD";
    case GetOperation:
        return "GET";
    case PutOperation:
        return "PUT";
    case PostOperation:
        return "POST";
    case DeleteOperation:
        return "DELETE";
    case CustomOperation:
        // A custom request without the attribute yields an empty verb, as an unknown operation
        // does.
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    case UnknownOperation:
        break;
    }
    return {};
}

QNetworkReply *GuardedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                          QIODevice *outgoingData)
{
    // With no guard set, requests pass unchecked. The check happens once, at creation, so a later
    // setGuard() leaves replies already made alone.
    if (m_guard) {
        RawHeaders headers;
        for (const QByteArray &name : request.rawHeaderList())
            headers.append({name, request.rawHeader(name)});
        if (auto refusal = m_guard->check(GuardedRequest(request.url(), std::move(headers)), verbOf(op, request)))
            return new RefusedReply(op, request, std::move(*refusal), this);
    }
    return TrustingNetworkAccessManager::createRequest(op, request, outgoingData);
}

} // namespace orvo
