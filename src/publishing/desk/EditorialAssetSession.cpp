/*
 * Builds the separate network session for asset files. The factory derives the function address,
 * then installs the request guard on a network manager that bypasses the cache and has a cookie
 * jar that stays empty. It leaves ssl and credential unset, so the caller must fill in credential
 * before calling it.
 */
#include "publishing/desk/EditorialAssetSession.h"

#include "backend/ReadOnlyGuardURLProtocol.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>

namespace orvo {

namespace {

// Takes no cookie and offers none.
class EditorialAssetCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Every request goes to the network and nothing it answers is stored.
class EditorialAssetNetwork final : public GuardedNetworkAccessManager
{
public:
    EditorialAssetNetwork()
    {
        setCookieJar(new EditorialAssetCookieJar(this));
        setCache(nullptr);
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        // The incoming request is const, so the attributes are set on a copy. Manual stops cookies
        // from being saved; loading them is not switched off here, but the jar has none to give.
        QNetworkRequest fresh(request);
        fresh.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        fresh.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        fresh.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        return GuardedNetworkAccessManager::createRequest(op, fresh, outgoingData);
    }
};

} // namespace

std::unique_ptr<EditorialAssetSession> makeEditorialAssetSession(const QUrl &backendBase, const QString &anonKey)
{
    auto session = std::make_unique<EditorialAssetSession>();
    QUrl base = backendBase;
    QString path = base.path();
    // Without the slash the last path segment would run into the function path: "/api" becomes
    // "/api/functions/v1/orvo-asset-files", and an empty path becomes
    // "/functions/v1/orvo-asset-files".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    base.setPath(path + QLatin1String(EditorialAssetSession::kFunctionPath));
    session->base = base;
    session->anonKey = anonKey;
    auto network = std::make_unique<EditorialAssetNetwork>();
    network->setGuard(std::make_shared<ReadOnlyGuardURLProtocol>(anonKey));
    session->network = std::move(network);
    return session;
}

} // namespace orvo
