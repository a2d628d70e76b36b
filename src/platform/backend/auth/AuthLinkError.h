#pragma once

#include "platform/backend/BackendError.h"

#include <QString>

namespace orvo {

// A sign-in link that cannot complete a sign-in.
class AuthLinkError : public BackendError
{
public:
    enum class Reason {
        // The link carries the auth service's error (error, error_code,
        // error_description), e.g. an expired or already used link.
        ErrorInLink,
        // The link carries tokens (implicit flow). Refused: any program can
        // open a link of our scheme, so such a link could sign the console
        // into someone else's account.
        TokensInLink,
        // Neither an error nor an auth code.
        MissingCode,
        // No code verifier is kept for the link: it was not requested from
        // this client (or a later request replaced it).
        NoCodeVerifier,
    };

    AuthLinkError(Reason reason, QString description, QString error = {}, QString errorCode = {});

    Reason reason() const noexcept { return m_reason; }
    // For ErrorInLink: the OAuth error word ("access_denied") and the auth
    // service's code ("otp_expired"); either may be empty.
    const QString &error() const noexcept { return m_error; }
    const QString &errorCode() const noexcept { return m_errorCode; }

private:
    Reason m_reason;
    QString m_error;
    QString m_errorCode;
};

} // namespace orvo
