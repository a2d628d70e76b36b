#pragma once

#include <QString>

#include <exception>
#include <string>

namespace orvo {

// A decoding failure. `path` names where it happened ("events[3].venue.city",
// empty for the document itself); `message` says what was wrong ("missing key",
// "expected a string, got a number").
class JsonError : public std::exception
{
public:
    JsonError(QString path, QString message);

    const QString &path() const noexcept { return m_path; }
    const QString &message() const noexcept { return m_message; }

    // "<path>: <message>", or the message alone at the document level.
    QString text() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_path;
    QString m_message;
    std::string m_what;
};

} // namespace orvo
