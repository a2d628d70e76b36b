#pragma once

// What the fault matrix reads at the stand-in and on screen, and how it
// faults a request (WriteFaultMatrix.h is the one include).

#include "support/Await.h"
#include "support/StandIn.h"
#include "support/WriteFaultRows.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "backend/TovelSessionPausedError.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/RequestMatch.h"
#include "workspace/WriteOutcome.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace orvo::test {

namespace write_fault_detail {

inline localbackend::HttpResponse postgrestError(int status, const char *code, const char *message)
{
    return localbackend::HttpResponse::json(status, QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                                                                {QStringLiteral("message"), QString::fromLatin1(message)},
                                                                {QStringLiteral("details"), QJsonValue()},
                                                                {QStringLiteral("hint"), QJsonValue()}});
}

inline localbackend::HttpResponse okBody(const QByteArray &body)
{
    localbackend::HttpResponse response;
    response.status = 200;
    response.body = body;
    response.headers.append(localbackend::HttpHeader{"Content-Type", "application/json"});
    return response;
}

// The replies already running on a case's network managers as it starts: an
// earlier test's (a process-wide manager keeps them, as the documents
// renderer's does) are not the case's to wait for or to end.
class RepliesBefore
{
public:
    void note(QNetworkAccessManager *network)
    {
        if (!network)
            return;
        for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
            if (reply->isRunning())
                m_running.emplace_back(reply);
        }
    }

    bool holds(const QNetworkReply *reply) const
    {
        // A reply deleted since is null here, so one made later at its
        // address is not taken for it.
        for (const QPointer<QNetworkReply> &before : m_running) {
            if (before.data() == reply)
                return true;
        }
        return false;
    }

private:
    std::vector<QPointer<QNetworkReply>> m_running;
};

// Ends the console's replies to the write's path as its transfer time-out
// does (Qt aborts the reply when the timer fires); those running before the
// case began are left alone.
inline int timeOutReplies(QNetworkAccessManager *network, const QString &path, bool prefix,
                          const RepliesBefore *before = nullptr)
{
    int ended = 0;
    if (!network)
        return ended;
    for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
        const QString sent = reply->url().path();
        if (reply->isRunning() && !(before && before->holds(reply))
            && (prefix ? localbackend::pathHasPrefix(sent, path) : sent == path)) {
            reply->abort();
            ++ended;
        }
    }
    return ended;
}

// The case's own replies still running on `networks` (each once, one
// deleted meanwhile skipped), as "<path>" lines.
inline QStringList ownRepliesRunning(const std::vector<QPointer<QNetworkAccessManager>> &networks,
                                     const RepliesBefore &before)
{
    QStringList running;
    std::set<QNetworkAccessManager *> seen;
    for (const QPointer<QNetworkAccessManager> &network : networks) {
        if (!network || !seen.insert(network.data()).second)
            continue;
        for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
            if (reply->isRunning() && !before.holds(reply))
                running.append(reply->url().path());
        }
    }
    return running;
}

// Waits for the case's own replies to end; what is still running once
// `within` has passed (empty: all ended).
inline QStringList ownRepliesEnd(const std::vector<QPointer<QNetworkAccessManager>> &networks,
                                 const RepliesBefore &before, std::chrono::milliseconds within)
{
    waitUntil([&] { return ownRepliesRunning(networks, before).isEmpty(); }, within);
    return ownRepliesRunning(networks, before);
}

// A read: a GET, a procedure the guard lets through a read-only workspace, or
// a storage listing or signing, which are POSTs that change nothing.
inline bool isReadRequest(const localbackend::HttpRequest &request)
{
    static const QString rpc = QStringLiteral("/rest/v1/rpc/");
    static const QString storageList = QStringLiteral("/storage/v1/object/list/");
    static const QString storageSign = QStringLiteral("/storage/v1/object/sign/");
    static const QString storageInfo = QStringLiteral("/storage/v1/object/info/");
    if (request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD"))
        return true;
    if (request.method == QLatin1String("POST")
        && (request.path.startsWith(storageList) || request.path.startsWith(storageSign)
            || request.path.startsWith(storageInfo)))
        return true;
    return request.path.startsWith(rpc) && !ReadOnlyGuardURLProtocol::isWriteProcedure(request.path.mid(rpc.size()));
}

inline qsizetype requestsMatching(const StandIn &standIn, const localbackend::RequestMatch &match)
{
    qsizetype count = 0;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (match.matches(request))
            ++count;
    }
    return count;
}

// Sets the request guard's process-wide switches for one fault and puts back
// what they were when it ends.
class GuardSwitch
{
public:
    explicit GuardSwitch(WriteFault fault)
        : m_readOnly(ReadOnlyGuardURLProtocol::workspaceReadOnly())
        , m_session(ReadOnlyGuardURLProtocol::sessionState())
    {
        if (fault == WriteFault::guardReadOnly)
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
        else if (fault == WriteFault::guardPaused)
            ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }
    ~GuardSwitch() { lift(); }
    GuardSwitch(const GuardSwitch &) = delete;
    GuardSwitch &operator=(const GuardSwitch &) = delete;

    void lift()
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(m_readOnly);
        ReadOnlyGuardURLProtocol::setSessionState(m_session);
    }

private:
    bool m_readOnly;
    TovelBackendSessionState m_session;
};

inline QString guardSentence(WriteFault fault)
{
    return fault == WriteFault::guardPaused ? TovelSessionPausedError::errorDescription()
                                            : ReadOnlyGuardURLProtocol::readOnlyRefusal().description;
}

// The row's requests the stand-in's handlers answered with a 2xx since the
// request `after` (a request id): what reached the backend's state. The same
// body sent again (a replay under the same operation key, or the transport's
// own re-send) is one application; anything else is one more.
inline int applicationsSince(const StandIn &standIn, const localbackend::RequestMatch &match, quint64 after)
{
    std::set<quint64> answered2xx;
    for (const localbackend::LocalBackend::HandledAnswer &answer : standIn.backend().handledAnswers()) {
        if (answer.requestId > after && answer.status >= 200 && answer.status < 300)
            answered2xx.insert(answer.requestId);
    }
    std::set<QByteArray> bodies;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (answered2xx.count(request.id) && match.matches(request))
            bodies.insert(request.method.toUtf8() + ' ' + request.path.toUtf8() + ' ' + request.body);
    }
    return int(bodies.size());
}

// A read (one matching `check`, or any) that the stand-in's handlers
// answered with a 2xx (or, for `check`, a 404), received after the request
// `after` and before the request `before` (request ids).
inline bool readAnsweredBetween(const StandIn &standIn, const std::optional<localbackend::RequestMatch> &check,
                                quint64 after, quint64 before)
{
    // A row's own check of one record may be answered "not there" (404):
    // as definite as the record read back.
    std::set<quint64> answered2xx;
    std::set<quint64> answeredAbsent;
    for (const localbackend::LocalBackend::HandledAnswer &answer : standIn.backend().handledAnswers()) {
        if (answer.requestId <= after || answer.requestId >= before)
            continue;
        if (answer.status >= 200 && answer.status < 300)
            answered2xx.insert(answer.requestId);
        else if (answer.status == 404 && check)
            answeredAbsent.insert(answer.requestId);
    }
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (!answered2xx.count(request.id) && !answeredAbsent.count(request.id))
            continue;
        if (check ? check->matches(request) : isReadRequest(request))
            return true;
    }
    return false;
}

// What reached the stand-in after the write's request was refused for good
// (its first request since `after`), each as "<method> <path>": the write
// sent again, or the row's `check`, the read that settles a lost answer,
// past the `rereads` the store makes after any refusal. (Any other read may
// be the screen's own: a reread of what the refusal left, a picture, a poll.)
inline QStringList sentAfterTheRefusal(const StandIn &standIn, const localbackend::RequestMatch &write,
                                       const std::optional<localbackend::RequestMatch> &check, quint64 after,
                                       int rereads = 0)
{
    QStringList sent;
    quint64 refused = 0;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (request.id <= after)
            continue;
        const QString line = request.method + u' ' + request.path;
        if (write.matches(request)) {
            if (refused)
                sent.append(QStringLiteral("the write again: ") + line);
            else
                refused = request.id;
        } else if (refused && check && check->matches(request)) {
            if (rereads > 0)
                --rereads;
            else
                sent.append(QStringLiteral("a check: ") + line);
        }
    }
    return sent;
}

inline quint64 lastRequestId(const StandIn &standIn)
{
    const QList<localbackend::HttpRequest> log = standIn.requests();
    return log.isEmpty() ? 0 : log.last().id;
}

// The answers the handlers gave the row's requests since `after`, as
// "<status> <body>".
inline std::vector<std::pair<int, QByteArray>> answersSince(const StandIn &standIn, const localbackend::RequestMatch &match,
                                                            quint64 after)
{
    std::set<quint64> ours;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (request.id > after && match.matches(request))
            ours.insert(request.id);
    }
    std::vector<std::pair<int, QByteArray>> answers;
    for (const localbackend::LocalBackend::HandledAnswer &answer : standIn.backend().handledAnswers()) {
        if (ours.count(answer.requestId))
            answers.emplace_back(answer.status, answer.body);
    }
    return answers;
}

// An answer with nothing in it to say yes or no by: no body, or a bare null.
inline bool answerCarriesNoVerdict(int status, const QByteArray &body)
{
    const QByteArray trimmed = body.trimmed();
    return status == 204 || trimmed.isEmpty() || trimmed == "null" || trimmed == "\"\"";
}

// The texts the console shows for a write's outcome in every window open
// now (an inline line, a banner, a notice): each visible label's text.
inline QStringList visibleTexts()
{
    QStringList texts;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return texts;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// A visible text saying one of `sentences`, if any.
inline std::optional<QString> shownSomewhere(const QStringList &sentences)
{
    const QStringList texts = visibleTexts();
    for (const QString &sentence : sentences) {
        if (sentence.isEmpty())
            continue;
        for (const QString &text : texts) {
            if (text.contains(sentence))
                return text;
        }
    }
    return std::nullopt;
}

// What the matrix's own refusals carry that the operator must never read:
// the server's text, code or status (the console says its own sentence).
inline std::optional<QString> serverWordsIn(const QString &shown)
{
    static const char *const words[] = {"for the test.", "22023", "XX000", "Gateway time-out.", "Service unavailable."};
    for (const char *word : words) {
        if (shown.contains(QLatin1String(word)))
            return QString::fromLatin1(word);
    }
    return std::nullopt;
}

inline bool finishes(QCoro::Task<void> task)
{
    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(std::move(task), state);
    return waitUntil([state] { return state->done; }, kStandInFinishes);
}

} // namespace write_fault_detail

} // namespace orvo::test
