#pragma once

#include "localbackend/Service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace orvo::localbackend {

// One call of an edge function as the platform passes it on.
struct FunctionCall {
    QString name;
    QString subPath; // after the name, e.g. "/autocomplete"; empty for none
    // The verified claims of the caller's user token; unset for the anonymous key.
    std::optional<QJsonObject> claims;
    HttpRequest request;
};

// The stand-in's /functions/v1: handlers registered per function name by
// tests and the demo workspace answer status, headers and body. By default a
// function checks the bearer as the platform does (missing → 401, a token
// that does not verify or has expired → 401; the anonymous key passes). An
// unknown function answers 404 like the platform.
class FunctionsService : public Service
{
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const FunctionCall &call)>;
    // Answers later; the handler (and what it captured) stays alive until its
    // task has finished.
    using AsyncHandler = std::function<QCoro::Task<HttpResponse>(FunctionCall call)>;

    explicit FunctionsService(QObject *parent = nullptr);

    void setFunction(const QString &name, Handler handler, bool verifyJwt = true);
    void setFunctionAsync(const QString &name, AsyncHandler handler, bool verifyJwt = true);
    void removeFunction(const QString &name);
    // Every function, sorted.
    QStringList functionNames() const;
    // Calls that reached a function, oldest first; all when name is empty.
    QList<FunctionCall> calls(const QString &name = {}) const;

    // What the platform answers when its relay fails before the function
    // does: the x-relay-error header with the given status.
    static HttpResponse relayError(int status = 502, QByteArray body = R"({"message":"relay error"})");

    void handle(const HttpRequest &request, Responder responder) override;

private:
    struct Function {
        std::variant<Handler, std::shared_ptr<const AsyncHandler>> handler;
        bool verifyJwt = true;
    };

    QHash<QString, Function> m_functions;
    std::deque<FunctionCall> m_calls; // bounded as the request log is
};

} // namespace orvo::localbackend
