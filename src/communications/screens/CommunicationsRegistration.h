#pragma once

#include "communications/ContextDestination.h"
#include "communications/views/ContextConversationsPanel.h"
#include "workspace/AreaRegistration.h"

#include <QUuid>

#include <functional>
#include <memory>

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

// The conversations inbox's store of the signed-in workspace: reads over the
// session's backend client, its mark-all-read protected in the session's
// keychain.
std::unique_ptr<ContextConversations> makeConversationsInbox(AppState &state, QUuid tenant);

// The inbox's window over `inbox` under `anchor`, hidden until the store is
// made visible: its conversations' input protected in the session's keychain.
ContextConversationsPanel *makeConversationsPanel(AppState &state, ContextConversations &inbox,
                                                  std::function<void(const ContextDestination &)> openSource,
                                                  QWidget *anchor);

} // namespace orvo
