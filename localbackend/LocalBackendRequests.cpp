// How the stand-in answers a request: the routes and faults tests set, the
// requests they hold back, and the dispatch through the gateway's key check
// to a route or a service.
#include "localbackend/LocalBackend.h"

#include "localbackend/ResponderState.h"
#include "localbackend/Service.h"

#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

namespace orvo::localbackend {

namespace {

// The hosted gateway's refusals, byte for byte.
const QByteArray kNoApiKeyBody =
    R"({"message":"No API key found in request","hint":"No `apikey` request header or url param was found."})";
const QByteArray kInvalidApiKeyBody =
    R"({"message":"Invalid API key","hint":"Double check your Supabase `anon` or `service_role` API key."})";
const QByteArray kNoRouteBody = R"({"message":"no Route matched with those values"})";

// These bodies go out as ready text: a QJsonObject sorts its keys, so building them that way would
// put "hint" before "message".
HttpResponse jsonBody(int status, const QByteArray &body)
{
    return HttpResponse::text(status, body, "application/json; charset=utf-8");
}

} // namespace

// Routes and faults draw ids from one counter, so an id names one or the other. It is raised
// before use, so 0 is not handed out.
quint64 LocalBackend::route(RequestMatch match, Handler handler)
{
    m_routes.push_back(Route{++m_nextId, std::move(match), std::move(handler)});
    return m_routes.back().id;
}

quint64 LocalBackend::answer(RequestMatch match, HttpResponse response)
{
    return route(std::move(match), [response](const HttpRequest &, Responder responder) { responder.respond(response); });
}

quint64 LocalBackend::answerAsync(RequestMatch match, AsyncHandler handler)
{
    // The handler takes the request by value because its coroutine may resume after this lambda
    // has returned.
    return route(std::move(match), [handler](const HttpRequest &request, Responder responder) {
        responder.respondWhenReady(handler(request));
    });
}

quint64 LocalBackend::onWebSocket(const QString &path, WebSocketHandler handler)
{
    // The upgrade is an ordinary exact GET route, so faults and the key check come before it. A
    // plain GET on the path, or an upgrade that is not accepted, gets the 400.
    return route(RequestMatch::exact(QStringLiteral("GET"), path), [handler](const HttpRequest &request, Responder responder) {
        if (!request.webSocketUpgrade || !responder.acceptWebSocket(handler))
            responder.respond(HttpResponse::json(400, QJsonObject{{"message", QStringLiteral("expected a WebSocket upgrade")}}));
    });
}

void LocalBackend::removeRoute(quint64 id)
{
    std::erase_if(m_routes, [id](const Route &r) { return r.id == id; });
}

void LocalBackend::clearRoutes()
{
    m_routes.clear();
}

QList<HttpRequest> LocalBackend::requests(const QString &path) const
{
    return m_requests.entries(path);
}

quint64 LocalBackend::addFault(RequestMatch match, Fault fault)
{
    m_faults.push_back(FaultEntry{++m_nextId, std::move(match), std::move(fault)});
    return m_faults.back().id;
}

void LocalBackend::removeFault(quint64 id)
{
    std::erase_if(m_faults, [id](const FaultEntry &f) { return f.id == id; });
}

void LocalBackend::clearFaults()
{
    m_faults.clear();
}

QList<HttpRequest> LocalBackend::suspendedRequests() const
{
    QList<HttpRequest> held;
    for (const Held &h : m_held)
        held.append(h.request);
    return held;
}

void LocalBackend::releaseSuspended()
{
    // The list is emptied first because release() can run handlers, which may hold further
    // requests or call back in here. Whatever is held meanwhile stays for the next call.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held)
        release(h);
}

void LocalBackend::releaseSuspended(quint64 requestId)
{
    const auto it = std::find_if(m_held.begin(), m_held.end(), [requestId](const Held &h) { return h.request.id == requestId; });
    if (it == m_held.end())
        return;
    // Copied out and erased before release(), since a handler run from there may change m_held and
    // invalidate the iterator. An unknown id does nothing.
    const Held held = *it;
    m_held.erase(it);
    release(held);
}

void LocalBackend::release(const Held &held)
{
    // A held answer means the handler has already run, so it is only delivered; dispatching again
    // would apply the request twice. A suspended request has no answer yet and gets its first
    // dispatch, without being matched against the faults again.
    if (held.answer)
        held.responder.deliver(*held.answer);
    else
        dispatch(held.request, held.responder);
}

void LocalBackend::holdAnswer(const Responder &responder, const HttpResponse &answer)
{
    // Joins the same list as suspended requests, told apart by the answer being set. It is
    // appended before the signal so that a directly connected slot can release it at once.
    m_held.append(Held{responder.request(), responder, answer});
    emit requestSuspended(responder.request());
}

void LocalBackend::onRequest(HttpConnection *connection, HttpRequest request, quint64 exchange)
{
    // Numbered before it is logged or held, so the id a test reads in the log is the one
    // releaseSuspended() looks for.
    request.id = ++m_nextRequestId;
    Responder responder;
    responder.d = std::make_shared<Responder::State>();
    responder.d->request = request;
    responder.d->connection = connection;
    responder.d->exchange = exchange;
    responder.d->backend = this;

    // Logged before any fault is taken, so a dropped or suspended request still shows up. A slot
    // directly connected to requestReceived() can even add a fault that hits this very request.
    m_requests.append(request);
    emit requestReceived(request);

    const std::optional<Fault> fault = takeFault(request);
    if (!fault) {
        dispatch(request, responder);
    } else if (fault->wait.count() > 0) {
        // The fault was counted as used on arrival and travels as a copy, so removing it during
        // the wait does not stop it. A reset() meanwhile changes the generation, and the request
        // is then left alone.
        QTimer::singleShot(fault->wait, this, [this, request, responder, f = *fault, generation = m_generation] {
            if (generation == m_generation)
                applyFault(request, responder, f);
        });
    } else {
        applyFault(request, responder, *fault);
    }
}

// Picks the earliest added fault that matches. A positive count is used up one per request, a
// negative one never runs out, and 0 matches nothing. With a count of 2 followed by another
// matching fault, the third request gets the second fault.
std::optional<Fault> LocalBackend::takeFault(const HttpRequest &request)
{
    const auto it = std::find_if(m_faults.begin(), m_faults.end(), [&request](const FaultEntry &f) {
        return f.fault.count != 0 && f.match.matches(request);
    });
    if (it == m_faults.end())
        return std::nullopt;
    // Copied because the erase below destroys the entry.
    const Fault fault = it->fault;
    if (it->fault.count > 0 && --it->fault.count == 0)
        m_faults.erase(it);
    return fault;
}

// Respond and Drop end the exchange before the gateway, so neither the key nor a route is looked
// at. The Apply cases and HoldAnswer set their marks on the responder's state before dispatch(),
// because a handler may answer before dispatch() returns.
void LocalBackend::applyFault(const HttpRequest &request, const Responder &responder, const Fault &fault)
{
    switch (fault.action) {
    case Fault::Action::PassThrough:
        dispatch(request, responder);
        break;
    case Fault::Action::Respond:
        responder.respond(fault.response);
        break;
    case Fault::Action::Drop:
        responder.drop();
        break;
    case Fault::Action::Suspend:
        m_held.append(Held{request, responder, std::nullopt});
        emit requestSuspended(request);
        break;
    case Fault::Action::HoldAnswer:
        responder.d->holdAnswer = true;
        dispatch(request, responder);
        break;
    case Fault::Action::ApplyThenDrop:
        responder.d->dropAnswer = true;
        dispatch(request, responder);
        break;
    case Fault::Action::ApplyThenAnswerLate:
        responder.d->answerDelay = fault.answerDelay;
        dispatch(request, responder);
        break;
    case Fault::Action::ApplyThenRespond:
        responder.d->answerInstead = fault.response;
        dispatch(request, responder);
        break;
    case Fault::Action::ApplyThenStall:
    case Fault::Action::ApplyThenCut:
        responder.d->stallAfter = fault.stallAfterBytes;
        // Both cases let the same number of bytes through; this flag alone separates a cut from a
        // stall.
        responder.d->closeAfterStall = fault.action == Fault::Action::ApplyThenCut;
        dispatch(request, responder);
        break;
    }
}

void LocalBackend::dispatch(const HttpRequest &request, const Responder &responder)
{
    const Route *route = findRoute(request);
    // A matching test route hides the service on that path. The 404 comes before the key check, so
    // an unknown path without a key gets 404, not 401.
    Service *service = route ? nullptr : findService(request.path);
    if (!route && !service) {
        responder.respond(jsonBody(404, kNoRouteBody));
        return;
    }
    // Test routes always need the key, while a service decides for each request.
    if (route || service->needsApiKey(request)) {
        if (std::optional<HttpResponse> refusal = checkApiKey(request)) {
            responder.respond(*refusal);
            return;
        }
    }

    // A handler may change the routes, so it runs from a copy. Exceptions must
    // not unwind into Qt's event loop.
    const Handler handler = route ? route->handler : Handler();
    // Set only past the gateway, so its 404 and 401 leave the mark unset, and before the call,
    // since the handler may answer at once.
    if (responder.d)
        responder.d->handled = true;
    try {
        if (handler)
            handler(request, responder);
        else
            service->handle(request, responder);
    } catch (const std::exception &e) {
        responder.respond(HttpResponse::json(500, QJsonObject{{"message", QString::fromUtf8(e.what())}}));
    } catch (...) {
        responder.respond(HttpResponse::json(500, QJsonObject{{"message", QStringLiteral("handler failed")}}));
    }
}

void LocalBackend::noteHandled(const HttpRequest &request, const HttpResponse &response)
{
    const RequestLogLimits limits = m_requests.limits();
    // Copies just the prefix, so a large body is not kept alive: with a limit of 4, a 10-byte body
    // leaves 4 bytes.
    HandledAnswer answer{request.id, response.status,
                         QByteArray(response.body.constData(), std::min(response.body.size(), limits.bodyPrefixBytes))};
    m_handled.push_back(std::move(answer));
    // A loop, as the limit may have been lowered since the last answer. A negative limit counts as
    // 0 and keeps nothing.
    while (qsizetype(m_handled.size()) > std::max<qsizetype>(limits.maxEntries, 0))
        m_handled.pop_front();
}

const LocalBackend::Route *LocalBackend::findRoute(const HttpRequest &request) const
{
    const Route *best = nullptr;
    // Walks from newest to oldest. An exact match wins at once, even over a newer prefix already
    // found; among prefixes "/rest/v1" beats "/rest", and the strict comparison leaves equal
    // lengths to the newer. The pointer holds only until m_routes changes.
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        if (!it->match.matches(request))
            continue;
        if (!it->match.isPrefix)
            return &*it;
        if (!best || it->match.path.size() > best->match.path.size())
            best = &*it;
    }
    return best;
}

Service *LocalBackend::findService(const QString &path) const
{
    // Unlike routes, lengths are not compared: if prefixes nest, the first in m_services wins.
    for (const auto &s : m_services) {
        if (pathHasPrefix(path, s->prefix()))
            return s.get();
    }
    return nullptr;
}

// Returns the refusal, or nullopt to let the request through. The query item counts only when the
// header is absent or empty, so a wrong header is refused even beside a right query key.
std::optional<HttpResponse> LocalBackend::checkApiKey(const HttpRequest &request) const
{
    // The header first, then the query item (which WebSocket clients use).
    QByteArray key = request.header("apikey");
    if (key.isEmpty())
        key = request.queryItem(QStringLiteral("apikey")).toUtf8();
    if (key.isEmpty())
        return jsonBody(401, kNoApiKeyBody);
    if (key != m_anonKey.toUtf8())
        return jsonBody(401, kInvalidApiKeyBody);
    return std::nullopt;
}

} // namespace orvo::localbackend
