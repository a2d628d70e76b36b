/*
 * Builds the publishing failures with their fixed sentences. PublishingError and LetterSendRefusal
 * keep their text a second time as UTF-8, so the pointer from what() lasts as long as the
 * exception.
 */
#include "publishing/services/PublishingErrors.h"

#include "platform/backend/FailedWith.h"

#include <utility>

namespace orvo {

// m_what is made from the member because the parameter has been moved from by then; m_description
// must therefore stay declared before m_what.
PublishingError::PublishingError(QString description, int code, QString serviceCode)
    : m_description(std::move(description))
    , m_code(code)
    , m_serviceCode(std::move(serviceCode))
    , m_what(m_description.toUtf8())
{
}

PublishingChangeRefusedError::PublishingChangeRefusedError(QString code)
    : ChangeRefusedError(QStringLiteral("The change was not saved. Please try again."), std::move(code))
{
}

StationeryReadError::StationeryReadError()
    : PublishingError(QStringLiteral("Document defaults could not be read."))
{
}

CallSheetDietaryReadError::CallSheetDietaryReadError()
    : PublishingError(QStringLiteral("The dietary record could not be read."))
{
}

LetterSendRefusal::LetterSendRefusal(std::optional<QString> code, int status, QString message)
    : m_code(std::move(code))
    , m_status(status)
    , m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

bool isCallSheetCrewAnswerLost(const std::exception_ptr &failure)
{
    return failedWith<CallSheetCrewAnswerLost>(failure).has_value();
}

} // namespace orvo
