#pragma once

#include "communications/ContextDestination.h"
#include "communications/views/ContextConversationsPanel.h"
#include "workspace/AreaRegistration.h"

#include <QUuid>

#include <functional>

class QWidget;

namespace orvo {

class AppState;
class RealtimeClient;

// Communications' part of a workspace session: the notifications store (no module yet).
AreaRegistration communicationsRegistration();

// Thread views over `transport` whose input the session's keychain protects,
// all through the session's one draft queue, listening to the operator's
// signals over the session's backend client (not only its 10-second poll).
ConversationThreadMaker sessionThreadMaker(AppState &state, ContextTransport transport);

// The conversations inbox of the signed-in workspace under `anchor`, hidden
// until its store is made visible: reads over the session's backend client,
// its mark-all-read and its conversations' input protected in the session's
// keychain.
ContextConversationsPanel *makeConversationsPanel(AppState &state, QUuid tenant,
                                                  std::function<void(const ContextDestination &)> openSource,
                                                  QWidget *anchor);

} // namespace orvo
