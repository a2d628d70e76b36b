#pragma once

#include "platform/backend/BackendError.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvo {

// A 2xx answer that says the change was not made: a bare `false`, a record
// whose success is false, or one that carries an error (not null).
struct AnswerRefusal
{
    // The refusal's code: the answer's own "code", else the "code" of its
    // error object; empty when it gave none.
    QString code;
};

// The one reading of a procedure's or function's own "no". Bytes that are no
// JSON object (an array, a number, `true`) say no only when they are `false`.
std::optional<AnswerRefusal> answerRefusal(QByteArrayView body);

// The code a refusing record names: beside its error, else inside its error
// object; empty when none is a non-empty string.
QString refusalCodeOf(const QJsonObject &answer);

// A 2xx answer said the change was not made (answerRefusal): a definite
// refusal, never a lost answer. The code it named, when it named one, says
// why; the description is the console's sentence for a code it does not know.
class ChangeRefusedError : public BackendError
{
public:
    ChangeRefusedError(QString description, QString code);
    const QString &code() const noexcept { return m_code; }

private:
    QString m_code;
};

} // namespace orvo
