/*
 * Builds the failure with a UTF-8 copy of its message, so that what() can return a pointer that
 * lasts as long as the object.
 */
#include "editorial/EditorialFailure.h"

namespace orvo {

EditorialFailure::EditorialFailure(QString code, QString message)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

} // namespace orvo
