#include "events/preview/web/InvitationPreviewScheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace orvo {

void registerInvitationPreviewScheme()
{
    QWebEngineUrlScheme scheme(kInvitationPreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so an https-only policy page may show it; nothing else: no
    // access to local files, no fetches from pages.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

std::optional<InvitationPreviewSchemeAnswer> InvitationPreviewSchemeHandler::answer(
    const QUrl &url, const std::optional<InvitationLocalHero> &hero)
{
    if (!url.isValid() || url.scheme() != QLatin1String(kInvitationPreviewScheme)
        || url.host() != QLatin1String("hero"))
        return std::nullopt;
    const QString path = url.path();
    if (!(path.isEmpty() || path == QLatin1String("/")) || url.hasQuery() || url.hasFragment()
        || !url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    if (!hero)
        return std::nullopt;
    static const QStringList allowed{QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
                                     QStringLiteral("image/gif"), QStringLiteral("image/webp")};
    if (!allowed.contains(hero->mime))
        return std::nullopt;
    if (hero->data.isEmpty() || hero->data.size() > kMaxHeroBytes)
        return std::nullopt;
    return InvitationPreviewSchemeAnswer{hero->mime, hero->data};
}

void InvitationPreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // Answered at once on the GUI thread, from the hero of the latest update.
    if (job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    std::optional<InvitationPreviewSchemeAnswer> served = answer(job->requestUrl(), m_hero);
    if (!served) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto *buffer = new QBuffer(job);
    buffer->setData(served->data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(served->mime.toLatin1(), buffer);
}

} // namespace orvo
