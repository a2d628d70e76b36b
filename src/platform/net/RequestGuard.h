#pragma once

#include "platform/net/RawHeaders.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvo {

// Why a request was refused before it reached the network.
struct GuardRefusal
{
    QString domain;
    int code = 0;
    QString description;
};

// What a guard is shown of a request: its address and headers.
class GuardedRequest
{
public:
    explicit GuardedRequest(QUrl url, RawHeaders headers = {})
        : m_url(std::move(url))
        , m_headers(std::move(headers))
    {
    }

    const QUrl &url() const noexcept { return m_url; }
    // Names compare case-insensitively, as HTTP's do.
    bool hasRawHeader(const QByteArray &name) const { return find(name) != nullptr; }
    // The first value, or empty.
    QByteArray rawHeader(const QByteArray &name) const
    {
        const QByteArray *value = find(name);
        return value ? *value : QByteArray();
    }
    // Replaces a header of that name, else adds it.
    void setRawHeader(const QByteArray &name, const QByteArray &value)
    {
        for (auto &[key, existing] : m_headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                existing = value;
                return;
            }
        }
        m_headers.append({name, value});
    }

private:
    const QByteArray *find(const QByteArray &name) const
    {
        for (const auto &[key, value] : m_headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return &value;
        }
        return nullptr;
    }

    QUrl m_url;
    RawHeaders m_headers;
};

// Looks at every request of a guarded client (HTTP and the websocket upgrade)
// before it is sent. check() may run on any thread and must not block.
class RequestGuard
{
public:
    virtual ~RequestGuard() = default;
    // verb is the HTTP method as sent ("GET", "POST", ...).
    virtual std::optional<GuardRefusal> check(const GuardedRequest &request, const QByteArray &verb) const = 0;
};

} // namespace orvo
