/*
 * Keeps received requests in a deque, oldest in front, applying both limits as each one comes in.
 * Readers get a new list, so later trimming does not change what they hold.
 */
#include "localbackend/RequestLog.h"

#include <algorithm>
#include <utility>

namespace orvo::localbackend {

void cutLoggedBody(HttpRequest &request, const RequestLogLimits &limits)
{
    // A negative limit counts as zero here: with bodyPrefixBytes at -1, a 10-byte body becomes
    // empty.
    if (request.body.size() > limits.bodyPrefixBytes)
        request.body = QByteArray(request.body.constData(), std::max<qsizetype>(limits.bodyPrefixBytes, 0));
}

void RequestLog::append(HttpRequest request)
{
    cutLoggedBody(request, m_limits);
    m_entries.push_back(std::move(request));
    while (qsizetype(m_entries.size()) > std::max<qsizetype>(m_limits.maxEntries, 0))
        m_entries.pop_front();
}

void RequestLog::setLimits(RequestLogLimits limits)
{
    // Bodies already stored keep the length they were cut to.
    m_limits = limits;
    while (qsizetype(m_entries.size()) > std::max<qsizetype>(m_limits.maxEntries, 0))
        m_entries.pop_front();
}

QList<HttpRequest> RequestLog::entries() const
{
    return QList<HttpRequest>(m_entries.begin(), m_entries.end());
}

QList<HttpRequest> RequestLog::entries(const QString &path) const
{
    QList<HttpRequest> matching;
    for (const HttpRequest &r : m_entries) {
        if (r.path == path)
            matching.append(r);
    }
    return matching;
}

} // namespace orvo::localbackend
