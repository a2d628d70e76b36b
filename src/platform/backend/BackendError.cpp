/*
 * Constructs the backend client's exceptions. Each constructor passes a description to
 * BackendError, which also keeps it as UTF-8 for what(), while details such as status, code or
 * body stay in the derived type for handlers that catch it.
 */
#include "platform/backend/BackendError.h"

#include <utility>

namespace orvo {

// m_what is encoded from the member, since the parameter has already been moved from; this relies
// on m_description being declared first.
BackendError::BackendError(QString description)
    : m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

const char *BackendError::what() const noexcept
{
    // The pointer is into m_what, so it is valid only while this error object lives.
    return m_what.constData();
}

TransportError::TransportError(NetworkError code, QString description, bool clockBehind)
    : BackendError(std::move(description))
    , m_code(code)
    , m_clockBehind(clockBehind)
{
}

GuardRefusalError::GuardRefusalError(QString domain, int code, QString description)
    : BackendError(std::move(description))
    , m_domain(std::move(domain))
    , m_code(code)
{
}

ResponseTooLargeError::ResponseTooLargeError(qint64 limit)
    : BackendError(QStringLiteral("The answer was larger than %1 bytes.").arg(limit))
    , m_limit(limit)
{
}

// The description names only the status; what the server said has to be read from body().
HttpError::HttpError(int status, RawHeaders headers, QByteArray body)
    : BackendError(QStringLiteral("HTTP status %1").arg(status))
    , m_status(status)
    , m_headers(std::move(headers))
    , m_body(std::move(body))
{
}

// The base is initialised first and takes a copy of message; moving it there would leave m_message
// empty.
PostgrestError::PostgrestError(int status, QString code, QString message, std::optional<QString> details,
                               std::optional<QString> hint)
    : BackendError(message)
    , m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_hint(std::move(hint))
{
}

FunctionsHttpError::FunctionsHttpError(int status, QByteArray body)
    : BackendError(QStringLiteral("Edge function returned a non-2xx status code: %1").arg(status))
    , m_status(status)
    , m_body(std::move(body))
{
}

FunctionsRelayError::FunctionsRelayError(int status, QByteArray body)
    : BackendError(QStringLiteral("Relay error communicating with the edge function"))
    , m_status(status)
    , m_body(std::move(body))
{
}

// The two numbers may differ: with an HTTP status of 400 and a statusCode of 404, isNotFound() is
// true, because it looks only at the second.
StorageError::StorageError(int httpStatus, int statusCode, QString code, QString error, QString message)
    : BackendError(message)
    , m_httpStatus(httpStatus)
    , m_statusCode(statusCode)
    , m_code(std::move(code))
    , m_error(std::move(error))
    , m_message(std::move(message))
{
}

AuthApiError::AuthApiError(int status, QString errorCode, QString message)
    : BackendError(message)
    , m_status(status)
    , m_errorCode(std::move(errorCode))
    , m_message(std::move(message))
{
}

AuthSessionMissingError::AuthSessionMissingError()
    : BackendError(QStringLiteral("Auth session missing."))
{
}

} // namespace orvo
