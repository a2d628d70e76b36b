#pragma once

#include "app/launch/LaunchTestSupport.h"
#include "app/launch/LoginModel.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace orvo::test {

// The sign-in over a signed-out state and the stand-in's demo answers.
class SignInTest : public LaunchScreenTest
{
protected:
    static constexpr char kEligibility[] = "orvo_check_email_eligible_for_login";
    static QString otpPath() { return QStringLiteral("/auth/v1/otp"); }
    static QString verifyPath() { return QStringLiteral("/auth/v1/verify"); }

    // A state that shows the sign-in and starts nothing by itself.
    AppState &signedOutState()
    {
        AppState &s = quietState();
        AppStateTestAccess::setPhase(s, AppPhase::of(AppPhase::Kind::unauthenticated));
        return s;
    }

    QString mailedCode() { return standInAuth->lastCode(email()).value_or(QString()); }
    // A code the stand-in did not send.
    QString wrongCode()
    {
        return mailedCode() == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    }

    static localbackend::RequestMatch otpMatch()
    {
        return localbackend::RequestMatch::exact(QStringLiteral("POST"), otpPath());
    }
};

} // namespace orvo::test
