#pragma once

#include "platform/net/NetworkError.h"
#include "platform/net/RawHeaders.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <optional>

namespace orvo {

// Base of every failure the backend client raises; callers classify by type.
// description() is the text shown when nothing better is known.
class BackendError : public std::exception
{
public:
    explicit BackendError(QString description);
    const char *what() const noexcept override;
    const QString &description() const noexcept { return m_description; }

private:
    QString m_description;
    QByteArray m_what;
};

// The request never got an HTTP answer: no connection, host not found, TLS
// failure, time-out, a redirect to another origin, a dropped connection.
class TransportError : public BackendError
{
public:
    TransportError(NetworkError code, QString description, bool clockBehind = false);
    NetworkError code() const noexcept { return m_code; }
    // The server's certificate is not valid yet by this machine's clock:
    // the clock is wrong, and trying again will not help.
    bool clockBehind() const noexcept { return m_clockBehind; }

private:
    NetworkError m_code;
    bool m_clockBehind = false;
};

// The request guard refused the request locally; it never reached the network.
class GuardRefusalError : public BackendError
{
public:
    GuardRefusalError(QString domain, int code, QString description);
    const QString &domain() const noexcept { return m_domain; }
    int code() const noexcept { return m_code; }

private:
    QString m_domain;
    int m_code;
};

// A non-2xx answer that no service-specific error describes: the status,
// headers and body bytes as received.
class HttpError : public BackendError
{
public:
    HttpError(int status, RawHeaders headers, QByteArray body);
    int status() const noexcept { return m_status; }
    const RawHeaders &headers() const noexcept { return m_headers; }
    const QByteArray &body() const noexcept { return m_body; }

private:
    int m_status;
    RawHeaders m_headers;
    QByteArray m_body;
};

// The answer grew past the request's limit and was aborted while it arrived.
class ResponseTooLargeError : public BackendError
{
public:
    explicit ResponseTooLargeError(qint64 limit);
    qint64 limit() const noexcept { return m_limit; }

private:
    qint64 m_limit;
};

// The REST service's error body: code, message, details, hint (each may be null).
class PostgrestError : public BackendError
{
public:
    PostgrestError(int status, QString code, QString message, std::optional<QString> details,
                   std::optional<QString> hint);
    int status() const noexcept { return m_status; }
    const QString &code() const noexcept { return m_code; }
    const QString &message() const noexcept { return m_message; }
    const std::optional<QString> &details() const noexcept { return m_details; }
    const std::optional<QString> &hint() const noexcept { return m_hint; }

private:
    int m_status;
    QString m_code;
    QString m_message;
    std::optional<QString> m_details;
    std::optional<QString> m_hint;
};

// An edge function answered with a non-2xx status (its own status and body).
class FunctionsHttpError : public BackendError
{
public:
    FunctionsHttpError(int status, QByteArray body);
    int status() const noexcept { return m_status; }
    const QByteArray &body() const noexcept { return m_body; }

private:
    int m_status;
    QByteArray m_body;
};

// The functions relay failed before the function answered (x-relay-error).
class FunctionsRelayError : public BackendError
{
public:
    FunctionsRelayError(int status, QByteArray body);
    int status() const noexcept { return m_status; }
    const QByteArray &body() const noexcept { return m_body; }

private:
    int m_status;
    QByteArray m_body;
};

// The storage service's error. Its logical status is in the body's
// "statusCode" (the HTTP status is 400 for every logical 4xx).
class StorageError : public BackendError
{
public:
    StorageError(int httpStatus, int statusCode, QString code, QString error, QString message);
    int httpStatus() const noexcept { return m_httpStatus; }
    int statusCode() const noexcept { return m_statusCode; }
    const QString &code() const noexcept { return m_code; }
    const QString &error() const noexcept { return m_error; }
    const QString &message() const noexcept { return m_message; }
    bool isNotFound() const noexcept { return m_statusCode == 404; }

private:
    int m_httpStatus;
    int m_statusCode;
    QString m_code;
    QString m_error;
    QString m_message;
};

// An error answer of the auth service (status, machine code, message).
class AuthApiError : public BackendError
{
public:
    AuthApiError(int status, QString errorCode, QString message);
    int status() const noexcept { return m_status; }
    const QString &errorCode() const noexcept { return m_errorCode; }
    const QString &message() const noexcept { return m_message; }

private:
    int m_status;
    QString m_errorCode;
    QString m_message;
};

// The auth client holds no session (none saved, or it was dropped).
class AuthSessionMissingError : public BackendError
{
public:
    AuthSessionMissingError();
};

} // namespace orvo
