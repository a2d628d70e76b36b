#pragma once

namespace orvo {

// What a restore or revalidation found; AppState applies it.
enum class SessionRestoreOutcome {
    restored,       // a session is confirmed
    signedOut,      // no session; the sign-in screen follows
    recovering,     // a saved session exists but could not be confirmed; it is kept
    storageFailure, // the keychain could not be read; the text is in AuthService::storageFailure()
};

} // namespace orvo
