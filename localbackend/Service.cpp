/*
 * Gives each protocol service its defaults: a 404 for every request, the API key asked for, and no
 * state kept. Subclasses override what they need.
 */
#include "localbackend/Service.h"

#include "localbackend/HttpRequest.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/LocalBackend.h"

#include <QJsonObject>

namespace orvo::localbackend {

Service::Service(QString prefix, QObject *parent)
    : QObject(parent)
    , m_prefix(std::move(prefix))
{
}

Service::~Service() = default;

bool Service::needsApiKey(const HttpRequest &) const
{
    return true;
}

void Service::handle(const HttpRequest &, Responder responder)
{
    responder.respond(HttpResponse::json(404, QJsonObject{{"message", QStringLiteral("not implemented")}}));
}

QJsonObject Service::saveState() const
{
    return {};
}

void Service::restoreState(const QJsonObject &, const QString &)
{
}

void Service::rollBack(const QJsonObject &kept, const QString &folder)
{
    // Passes through the virtual call, so a subclass's restoreState() does the work.
    restoreState(kept, folder);
}

LocalBackend *Service::backend() const
{
    return m_backend;
}

QString Service::subPath(const HttpRequest &request) const
{
    // Empty both for a path outside the prefix and for the bare prefix itself.
    return request.path.startsWith(m_prefix) ? request.path.mid(m_prefix.size()) : QString();
}

} // namespace orvo::localbackend
