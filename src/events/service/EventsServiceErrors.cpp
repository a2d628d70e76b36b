/*
 * Builds the failures the events service throws, each a BackendError whose description is the text
 * to show. That text is either a fixed sentence from here or the words of a reply, taken only
 * where the reply really has some. The reply's own fields are moved into members after the
 * description has been chosen from them.
 */
#include "events/service/EventsServiceErrors.h"

namespace orvo {

EventsServiceError::EventsServiceError(QString description)
    : BackendError(std::move(description))
{
}

EventsMissingAnswerError::EventsMissingAnswerError(QString description)
    : BackendError(std::move(description))
{
}

QString SendBlockedError::defaultMessage()
{
    return QStringLiteral("Sending is blocked: no verified sending domain. Set up and verify your sending domain in "
                          "Settings \u2192 Sending & domains.");
}

// Only an absent error falls back to the default; an error that is present but empty is kept as
// the message.
SendBlockedError::SendBlockedError(std::optional<QString> error)
    : BackendError(error ? std::move(*error) : defaultMessage())
{
}

namespace {

// A link no longer active or without an address will not be sent by trying
// again: the function's own reason says what to do instead.
QString mailNotSentText(const std::optional<QString> &error, const std::optional<QString> &code)
{
    // An absent code equals neither string, so a reply without a code gets the general sentence.
    const bool saysWhy = code == QStringLiteral("share_inactive") || code == QStringLiteral("no_recipient");
    if (saysWhy && error && !error->trimmed().isEmpty())
        return *error;
    return QStringLiteral("The e-mail could not be sent. Please try again.");
}

} // namespace

// The base is built first and only reads error and code, so both are still whole when the members
// take them over.
EventMailNotSentError::EventMailNotSentError(QString function, std::optional<QString> error,
                                             std::optional<QString> code)
    : BackendError(mailNotSentText(error, code))
    , m_function(std::move(function))
    , m_error(std::move(error))
    , m_code(std::move(code))
{
}

EventsChangeRefusedError::EventsChangeRefusedError(QString procedure)
    : BackendError(QStringLiteral("The change was not saved. Please try again."))
    , m_procedure(std::move(procedure))
{
}

EventsChangeRefusedError::EventsChangeRefusedError(QString procedure, QString reason)
    : BackendError(std::move(reason))
    , m_procedure(std::move(procedure))
{
}

} // namespace orvo
