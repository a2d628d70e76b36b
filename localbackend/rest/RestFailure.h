#pragma once

#include "localbackend/HttpRequest.h"
#include "localbackend/HttpResponse.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvo::localbackend {

// An error of the REST service, answered as its body
// {"code","details","hint","message"}. Without an explicit status the status
// follows from the code as the hosted service maps SQLSTATEs and its own codes.
struct RestFailure {
    QString code;
    QString message;
    QJsonValue details = QJsonValue::Null; // text or JSON
    QJsonValue hint = QJsonValue::Null;
    std::optional<int> status;
    QList<HttpHeader> headers;

    // A plain RAISE EXCEPTION (P0001).
    static RestFailure raise(QString message);
    static RestFailure withCode(QString code, QString message, QJsonValue details = QJsonValue::Null,
                                QJsonValue hint = QJsonValue::Null);

    // `authenticated`: the caller's role was a signed-in user (42501 is 403
    // then and 401 for the anonymous role).
    int statusFor(bool authenticated) const;
    HttpResponse toResponse(bool authenticated) const;
};

// The status the hosted service answers for an error code.
int restStatusForCode(const QString &code, bool authenticated);

} // namespace orvo::localbackend
