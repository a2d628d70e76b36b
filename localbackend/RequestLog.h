#pragma once

#include "localbackend/HttpRequest.h"

#include <QList>
#include <QString>

#include <deque>

namespace orvo::localbackend {

// How much of the traffic the request log keeps.
struct RequestLogLimits {
    qsizetype maxEntries = 1000;       // older entries go first
    qsizetype bodyPrefixBytes = 16 * 1024; // of each body; HttpRequest::bodySize keeps the full size
};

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
