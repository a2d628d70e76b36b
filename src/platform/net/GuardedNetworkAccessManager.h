#pragma once

#include "platform/net/RequestGuard.h"
#include "platform/net/TrustingNetworkAccessManager.h"

#include <memory>

namespace orvo {

// The network access manager of the backend client: every request passes the
// installed guard first. A refused request never reaches the network; it
// finishes (asynchronously, like any reply) with the refusal, which
// refusalOf() reads back.
class GuardedNetworkAccessManager : public TrustingNetworkAccessManager
{
    Q_OBJECT
public:
    explicit GuardedNetworkAccessManager(QObject *parent = nullptr);

    void setGuard(std::shared_ptr<const RequestGuard> guard);
    std::shared_ptr<const RequestGuard> guard() const { return m_guard; }

    // The refusal carried by a reply this manager refused, if it was one.
    static std::optional<GuardRefusal> refusalOf(const QNetworkReply *reply);

    // The HTTP verb Qt will send for an operation.
    static QByteArray verbOf(Operation op, const QNetworkRequest &request);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    std::shared_ptr<const RequestGuard> m_guard;
};

} // namespace orvo
