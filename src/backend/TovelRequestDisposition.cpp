#include "backend/TovelRequestDisposition.h"

#include "backend/TovelRequestFacts.h"

#include <QLatin1String>
#include <QSet>

#include <initializer_list>
#include <utility>

namespace orvo {

namespace {

// Statuses that mean the connection or the service is away for now. 501 is
// not one: the server will not learn the call by retrying.
bool isRetryStatus(int status)
{
    static const QSet<int> statuses{408, 429, 500, 502, 503, 504, 520};
    return statuses.contains(status);
}

bool containsAny(const QString &text, std::initializer_list<QLatin1String> needles)
{
    for (const QLatin1String needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

// The rows are tried in order; the first that applies decides.
TovelRequestDisposition classify(const TovelRequestFacts &facts, const QHash<QString, QString> &messages)
{
    using D = TovelRequestDisposition;
    if (facts.cancelled)
        return D::ignore();
    if (facts.paused)
        return facts.hasSession ? D::retryWhenConnected() : D::signInRequired();
    if (facts.sessionMissing)
        return D::signInRequired();
    if (facts.urlError)
        return D::retryWhenConnected();
    // The status comes before the texts: a 503 saying "permission denied" is
    // still the service being away.
    if (facts.httpStatus && isRetryStatus(*facts.httpStatus))
        return D::retryWhenConnected();

    const QString lowered = facts.message.toLower();
    if (containsAny(lowered, {QLatin1String("session not found"), QLatin1String("session_not_found"),
                              QLatin1String("invalid_token"), QLatin1String("invalid_jwt")}))
        return D::signInRequired();
    if (containsAny(lowered, {QLatin1String("permission denied"), QLatin1String("not_authenticated")})
        || facts.httpStatus == 401 || facts.httpStatus == 403) {
        return facts.hasSession ? D::accessDenied(QStringLiteral("You don't have access to this."))
                                : D::signInRequired();
    }
    if (facts.message.trimmed().isEmpty())
        return D::ignore();
    // The caller's keys match the message as received, case and all.
    for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
        if (facts.message.contains(it.key()))
            return D::show(it.value());
    }
    return D::show(facts.message);
}

} // namespace

TovelRequestDisposition::TovelRequestDisposition(Kind kind, QString text)
    : m_kind(kind)
    , m_text(std::move(text))
{
}

TovelRequestDisposition TovelRequestDisposition::accessDenied(QString text)
{
    return {Kind::accessDenied, std::move(text)};
}

TovelRequestDisposition TovelRequestDisposition::show(QString text)
{
    return {Kind::show, std::move(text)};
}

TovelRequestDisposition TovelRequestDisposition::ignore()
{
    return {Kind::ignore, {}};
}

TovelRequestDisposition TovelRequestDisposition::retryWhenConnected()
{
    return {Kind::retryWhenConnected, {}};
}

TovelRequestDisposition TovelRequestDisposition::signInRequired()
{
    return {Kind::signInRequired, {}};
}

TovelRequestDisposition::TovelRequestDisposition(const TovelRequestFacts &facts,
                                                 const QHash<QString, QString> &messages)
    : TovelRequestDisposition(classify(facts, messages))
{
}

} // namespace orvo
