#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class QNetworkReply;

namespace orvo {

// The body length an answer states for the bytes handed on, when it can be
// held to it: a HEAD answer and a 1xx, 204 or 304 carry no body, and an
// answer Qt decoded (gzip, ...) is exempt, since its stated length counts
// the encoded bytes.
std::optional<qint64> statedBodyLength(const QNetworkReply &reply, const QByteArray &method, int status);

// Qt may end an answer whose connection closed mid-body as complete (the
// close and its last read race): an answer shorter than it stated is cut.
bool answerCutShort(const QNetworkReply &reply, const QByteArray &method, int status, qint64 received);

} // namespace orvo
