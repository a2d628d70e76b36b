#pragma once

#include "platform/backend/BackendError.h"

#include <QString>

#include <optional>

namespace orvo {

// The events service's own failure of domain "EventsService", code 0: an
// update that answered no saved event.
class EventsServiceError : public BackendError
{
public:
    explicit EventsServiceError(QString description);
    static QString domain() { return QStringLiteral("EventsService"); }
    static constexpr int code() noexcept { return 0; }
};

// A procedure whose answer must hold a row answered none (domain "Orvo",
// code -1); the description names the missing answer, e.g. "No result from
// set RSVP".
class EventsMissingAnswerError : public BackendError
{
public:
    explicit EventsMissingAnswerError(QString description);
    static QString domain() { return QStringLiteral("Orvo"); }
    static constexpr int code() noexcept { return -1; }
};

// A mail function refused the send because the workspace has no verified
// sending domain. The message is the reply's error text when it has one.
class SendBlockedError : public BackendError
{
public:
    static QString defaultMessage();
    explicit SendBlockedError(std::optional<QString> error = std::nullopt);
    const QString &message() const noexcept { return description(); }
};

// A mail function answered that it did not send (success false). Carried as
// a failure so that nobody reports the mail as sent; the reply's own texts
// are kept for whoever wants to show them (as plain text).
class EventMailNotSentError : public BackendError
{
public:
    EventMailNotSentError(QString function, std::optional<QString> error, std::optional<QString> code);
    const QString &function() const noexcept { return m_function; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    const std::optional<QString> &serverCode() const noexcept { return m_code; }

private:
    QString m_function;
    std::optional<QString> m_error;
    std::optional<QString> m_code;
};

// A change procedure answered that it did not apply the change (false, or a
// row whose success is false).
class EventsChangeRefusedError : public BackendError
{
public:
    explicit EventsChangeRefusedError(QString procedure);
    // The answer's own reason, shown as the refusal's text.
    EventsChangeRefusedError(QString procedure, QString reason);
    const QString &procedure() const noexcept { return m_procedure; }

private:
    QString m_procedure;
};

} // namespace orvo
