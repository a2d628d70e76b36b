#pragma once

#include "platform/backend/BackendError.h"

#include <QString>

namespace orvo {

// The keychain item of the session (or of the sign-in link's code verifier)
// could not be read or written: the keychain is locked or unavailable. It is
// not "no session": the saved sign-in may well exist.
class AuthStorageError : public BackendError
{
public:
    explicit AuthStorageError(QString keychainText);
    // The keychain's own diagnostic (never holds the secret).
    const QString &keychainText() const noexcept { return m_keychainText; }

private:
    QString m_keychainText;
};

} // namespace orvo
