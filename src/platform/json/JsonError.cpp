/*
 * Joins path and message into the what() text during construction, which relies on m_what being
 * declared after both.
 */
#include "platform/json/JsonError.h"

#include <utility>

namespace orvo {

JsonError::JsonError(QString path, QString message)
    : m_path(std::move(path))
    , m_message(std::move(message))
    , m_what(text().toStdString())
{
}

QString JsonError::text() const
{
    if (m_path.isEmpty())
        return m_message;
    return m_path + QStringLiteral(": ") + m_message;
}

} // namespace orvo
