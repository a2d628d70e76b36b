#pragma once

#include "backend/TovelSessionGate.h"
#include "platform/backend/auth/AuthSession.h"

#include <QtGlobal>

namespace orvo {

// What one auth event means for the application.
struct AuthEventDecision
{
    bool terminalLoss = false; // the sign-in was lost without the application's doing
    bool recovered = false;    // a session came back while recovering
    bool confirm = false;      // a present session may make the backend session active

    friend bool operator==(const AuthEventDecision &, const AuthEventDecision &) = default;
};

// The facts an event is judged on, as they stand after the event's session
// (if any) was noted.
struct AuthEventFacts
{
    AuthEvent event = AuthEvent::InitialSession;
    bool carriesSession = false;
    TovelSessionGate gate = TovelSessionGate::open;
    bool sawSession = false;        // a session was seen since the last sign-out event
    qint64 signOutEpoch = 0;        // sign-outs the application started
    qint64 handledSignOutEpoch = 0; // signOutEpoch when the last sign-out event was handled
};

// A sign-out or deleted user the application did not start, or a start
// without a session after one had been seen, is a terminal loss; a refresh
// while recovering is a recovery; a session that comes back while sign-in is
// required or the keychain is unreadable is only published.
AuthEventDecision decideAuthEvent(const AuthEventFacts &facts);

bool isSignOutEvent(AuthEvent event);

} // namespace orvo
