/*
 * Works out how many body bytes an answer promised and compares that with how many arrived.
 */
#include "platform/net/AnswerLength.h"

#include <QNetworkReply>

namespace orvo {

std::optional<qint64> statedBodyLength(const QNetworkReply &reply, const QByteArray &method, int status)
{
    if (method == "HEAD" || status == 204 || status == 304 || (status >= 100 && status < 200))
        return std::nullopt;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return std::nullopt;
    if (!reply.hasRawHeader("Content-Length"))
        return std::nullopt;
    bool ok = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    // Text that is not a number, overflows or is negative counts as no stated length.
    return ok && length >= 0 ? std::optional<qint64>(length) : std::nullopt;
}

bool answerCutShort(const QNetworkReply &reply, const QByteArray &method, int status, qint64 received)
{
    const std::optional<qint64> stated = statedBodyLength(reply, method, status);
    // With 1000 stated, 600 received is cut short; 1000 or more is not, nor is an answer that
    // states no length.
    return stated && received < *stated;
}

} // namespace orvo
