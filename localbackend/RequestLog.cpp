#include "localbackend/RequestLog.h"

#include <algorithm>
#include <utility>

namespace orvo::localbackend {

void RequestLog::append(HttpRequest request)
{
    if (request.body.size() > m_limits.bodyPrefixBytes) {
        // A deep copy of the prefix, so the full body's memory is not kept alive by sharing.
        request.body = QByteArray(request.body.constData(), std::max<qsizetype>(m_limits.bodyPrefixBytes, 0));
    }
    m_entries.push_back(std::move(request));
    while (qsizetype(m_entries.size()) > std::max<qsizetype>(m_limits.maxEntries, 0))
        m_entries.pop_front();
}

void RequestLog::setLimits(RequestLogLimits limits)
{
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
