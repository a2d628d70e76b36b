#pragma once

#include <QString>
#include <QUrl>

namespace orvo {

// What a sign-in link returning to the console carries, read the way the auth
// service writes it: the query and the fragment are both form-encoded pairs;
// a query value wins over a fragment value and empty values count as absent.
struct AuthCallbackLink
{
    QString authCode;

    // Throws AuthLinkError: ErrorInLink when the link carries error,
    // error_code or error_description; TokensInLink when it carries an
    // access or refresh token (implicit flow, refused); MissingCode when it
    // has no "code". The error checks come first, so an error link is
    // reported as such whatever else it holds.
    static AuthCallbackLink parse(const QUrl &link);
};

} // namespace orvo
