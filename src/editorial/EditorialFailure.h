#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace orvo {

// The error of the editorial features: a short machine code ("42501",
// "journal") and the sentence shown to the operator.
class EditorialFailure : public std::exception
{
public:
    EditorialFailure(QString code, QString message);

    const QString &code() const noexcept { return m_code; }
    const QString &message() const noexcept { return m_message; }
    // What the operator sees: the message, exactly.
    const QString &description() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace orvo
