/*
 * Builds the message around the keychain's text and keeps that text; the base is initialized
 * first, so the text is copied before it is moved.
 */
#include "platform/backend/auth/AuthStorageError.h"

#include <utility>

namespace orvo {

AuthStorageError::AuthStorageError(QString keychainText)
    : BackendError(QStringLiteral("The saved sign-in could not be used: %1").arg(keychainText))
    , m_keychainText(std::move(keychainText))
{
}

} // namespace orvo
