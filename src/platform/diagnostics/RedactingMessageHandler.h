#pragma once

namespace orvo {

// Installs a Qt message handler that passes every qDebug/qInfo/qWarning/
// qCritical/qFatal message through redactSecrets() and then on to the handler
// that was installed before it (Qt's default one at start-up). Qt's own
// messages can print URLs with keys in the query. Installing it again while it
// is the current handler changes nothing.
void installRedactingMessageHandler();

} // namespace orvo
