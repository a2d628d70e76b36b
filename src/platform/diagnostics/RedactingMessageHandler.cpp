#include "platform/diagnostics/RedactingMessageHandler.h"

#include "platform/diagnostics/Redaction.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>

namespace orvo {

namespace {

std::atomic<QtMessageHandler> g_next{nullptr};

void redactingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString redacted = redactSecrets(message);
    if (const QtMessageHandler next = g_next.load(std::memory_order_acquire)) {
        next(type, context, redacted);
        return;
    }
    // Only between installing and recording the previous handler.
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, redacted).toLocal8Bit().constData());
}

} // namespace

void installRedactingMessageHandler()
{
    const QtMessageHandler previous = qInstallMessageHandler(redactingHandler);
    if (previous != redactingHandler)
        g_next.store(previous, std::memory_order_release);
}

} // namespace orvo
