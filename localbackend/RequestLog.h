#pragma once

#include "localbackend/HttpRequest.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <deque>
#include <utility>

namespace orvo::localbackend {

// How much of the traffic the request log keeps.
struct RequestLogLimits {
    qsizetype maxEntries = 1000;       // older entries go first
    qsizetype bodyPrefixBytes = 16 * 1024; // of each body; HttpRequest::bodySize keeps the full size
};

// Cuts the body to the limits' prefix (a deep copy, so the full body's
// memory is not kept alive by sharing).
void cutLoggedBody(HttpRequest &request, const RequestLogLimits &limits);

// Appends to a service's own log of calls (each with its `request`), bounded
// as the request log is.
template <typename Entry>
void appendBounded(std::deque<Entry> &log, Entry entry, const RequestLogLimits &limits)
{
    cutLoggedBody(entry.request, limits);
    log.push_back(std::move(entry));
    while (qsizetype(log.size()) > std::max<qsizetype>(limits.maxEntries, 0))
        log.pop_front();
}

// The stand-in's bounded request log, oldest first: each body cut to a
// prefix and the oldest entries dropped past the limit, so a long run (the
// demo, many large uploads) stays small while tests still read what recent
// requests carried.
class RequestLog
{
public:
    explicit RequestLog(RequestLogLimits limits = {}) : m_limits(limits) {}

    void append(HttpRequest request);
    // New limits apply from the next entry on; the log is trimmed to the new count now.
    void setLimits(RequestLogLimits limits);
    RequestLogLimits limits() const { return m_limits; }
    void clear() { m_entries.clear(); }

    QList<HttpRequest> entries() const;
    QList<HttpRequest> entries(const QString &path) const;

private:
    RequestLogLimits m_limits;
    std::deque<HttpRequest> m_entries;
};

} // namespace orvo::localbackend
