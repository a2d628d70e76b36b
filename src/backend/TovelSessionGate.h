#pragma once

namespace orvo {

// The signed-in session as the application sees it. open is the normal state,
// also when nobody is signed in; recovering keeps the saved session while it
// cannot be confirmed; signInRequired means it is lost; storageUnavailable
// means the saved sign-in could not be read from the keychain.
enum class TovelSessionGate { open, recovering, signInRequired, storageUnavailable };

} // namespace orvo
