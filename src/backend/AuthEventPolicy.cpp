/*
 * Decides what an auth event means from the facts passed in, without touching any state. The
 * caller gathers the facts, then acts on the returned flags; an event that meets no condition
 * leaves them all false.
 */
#include "backend/AuthEventPolicy.h"

namespace orvo {

bool isSignOutEvent(AuthEvent event)
{
    return event == AuthEvent::SignedOut || event == AuthEvent::UserDeleted;
}

AuthEventDecision decideAuthEvent(const AuthEventFacts &facts)
{
    AuthEventDecision decision;
    switch (facts.event) {
    case AuthEvent::InitialSession:
        if (facts.carriesSession)
            decision.confirm = facts.gate != TovelSessionGate::storageUnavailable;
        else
            decision.terminalLoss = facts.sawSession;
        break;
    case AuthEvent::SignedIn:
        // Whether a session is really held is not tested here; the caller does that before
        // activating the backend.
        decision.confirm = facts.gate != TovelSessionGate::storageUnavailable;
        break;
    case AuthEvent::TokenRefreshed:
        decision.recovered = facts.gate == TovelSessionGate::recovering;
        decision.confirm = facts.gate == TovelSessionGate::open || facts.gate == TovelSessionGate::recovering;
        break;
    // With signOutEpoch 1 and handledSignOutEpoch 0, 0 >= 1 fails and no loss is reported; at 1
    // and 1 it is one, if a session was seen.
    case AuthEvent::SignedOut:
    case AuthEvent::UserDeleted:
        // A sign-out the application started raised signOutEpoch above the
        // handled one; its own event is therefore not a loss.
        decision.terminalLoss = facts.sawSession && facts.handledSignOutEpoch >= facts.signOutEpoch;
        break;
    case AuthEvent::UserUpdated:
        decision.confirm = facts.gate == TovelSessionGate::open;
        break;
    }
    return decision;
}

} // namespace orvo
