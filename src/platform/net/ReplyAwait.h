#pragma once

#include "platform/async/CancelToken.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace orvo {

// co_await ReplyDone(reply): resumes once the reply has finished or has been
// destroyed (its manager went away with it), always from the event loop rather
// than inside the reply's signal or destructor; given `atMost`, also once that
// has passed (the reply then goes on without the waiter).
class ReplyDone
{
public:
    explicit ReplyDone(QNetworkReply *reply, std::optional<std::chrono::milliseconds> atMost = std::nullopt)
        : m_reply(reply)
        , m_atMost(atMost)
    {
    }

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto resumed = std::make_shared<bool>(false);
        auto resume = [handle, resumed] {
            if (std::exchange(*resumed, true))
                return;
            QTimer::singleShot(0, [handle] { handle.resume(); });
        };
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, resume);
        QObject::connect(m_reply, &QObject::destroyed, resume);
        if (m_atMost)
            QTimer::singleShot(*m_atMost, m_reply, resume);
    }

    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
    std::optional<std::chrono::milliseconds> m_atMost;
};

// Aborts the reply when the token is cancelled (at once if it already is);
// the registration goes away with the reply, its context, so the pointer is
// never used after the reply is gone.
inline void abortOnCancel(const CancelToken &token, QNetworkReply *reply)
{
    token.onCancel(reply, [reply] {
        if (!reply->isFinished())
            reply->abort();
    });
}

// Deletes the reply (later) unless its manager already did.
struct ReplyOwner
{
    QPointer<QNetworkReply> reply;
    ~ReplyOwner()
    {
        if (reply)
            reply->deleteLater();
    }
};

} // namespace orvo
