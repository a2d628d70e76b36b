#include "localbackend/functions/FunctionsService.h"

#include "localbackend/LocalBackend.h"

#include <algorithm>

namespace orvo::localbackend {

namespace {

HttpResponse platformError(int status, const QJsonValue &code, const QString &message, const QByteArray &errorCode)
{
    HttpResponse response = HttpResponse::json(status, QJsonObject{{"code", code}, {"message", message}});
    response.setHeader("sb-error-code", errorCode);
    return response;
}

// Keeps the handler alive while its task runs: a lambda coroutine's captures live there.
QCoro::Task<HttpResponse> answerLater(std::shared_ptr<const FunctionsService::AsyncHandler> handler, FunctionCall call)
{
    QCoro::Task<HttpResponse> answering = (*handler)(std::move(call));
    HttpResponse response = co_await std::move(answering);
    co_return response;
}

} // namespace

FunctionsService::FunctionsService(QObject *parent)
    : Service(QStringLiteral("/functions/v1"), parent)
{
}

void FunctionsService::setFunction(const QString &name, Handler handler, bool verifyJwt)
{
    m_functions.insert(name, Function{std::move(handler), verifyJwt});
}

void FunctionsService::setFunctionAsync(const QString &name, AsyncHandler handler, bool verifyJwt)
{
    m_functions.insert(name, Function{std::make_shared<const AsyncHandler>(std::move(handler)), verifyJwt});
}

void FunctionsService::removeFunction(const QString &name)
{
    m_functions.remove(name);
}

QStringList FunctionsService::functionNames() const
{
    QStringList names = m_functions.keys();
    names.sort();
    return names;
}

QList<FunctionCall> FunctionsService::calls(const QString &name) const
{
    if (name.isEmpty())
        return QList<FunctionCall>(m_calls.begin(), m_calls.end());
    QList<FunctionCall> matching;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(matching),
                 [&name](const FunctionCall &call) { return call.name == name; });
    return matching;
}

HttpResponse FunctionsService::relayError(int status, QByteArray body)
{
    HttpResponse response = HttpResponse::text(status, std::move(body), "application/json");
    response.setHeader("x-relay-error", "true");
    return response;
}

void FunctionsService::handle(const HttpRequest &request, Responder responder)
{
    const QString path = subPath(request).mid(1);
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? path : path.left(slash);
    const auto it = m_functions.constFind(name);
    if (name.isEmpty() || it == m_functions.cend()) {
        responder.respond(platformError(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Requested function was not found"),
                                        "NOT_FOUND"));
        return;
    }

    const JwtSigner::Verified verified = backend()->bearerClaims(request);
    if (it->verifyJwt) {
        const bool anonymous = request.header("authorization") == "Bearer " + backend()->anonKey().toUtf8();
        if (verified.error == QLatin1String("missing")) {
            responder.respond(platformError(401, 401, QStringLiteral("Missing authorization header"),
                                            "UNAUTHORIZED_NO_AUTH_HEADER"));
            return;
        }
        if (!verified.claims && !anonymous) {
            responder.respond(platformError(401, 401, QStringLiteral("Invalid JWT"), "UNAUTHORIZED_INVALID_JWT"));
            return;
        }
    }

    const FunctionCall call{name, slash < 0 ? QString() : path.mid(slash), verified.claims, request};
    appendBounded(m_calls, call, backend()->requestLogLimits());
    // Copied: the handler may replace or remove its own registration.
    const Function function = *it;
    if (const auto *sync = std::get_if<Handler>(&function.handler))
        responder.respond((*sync)(call));
    else
        responder.respondWhenReady(answerLater(std::get<std::shared_ptr<const AsyncHandler>>(function.handler), call));
}

} // namespace orvo::localbackend
