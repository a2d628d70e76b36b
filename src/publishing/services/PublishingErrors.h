#pragma once

#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendError.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace orvo {

// A failure the publishing service raises itself: the domain "Orvo", a code
// (-1, or the renderer's HTTP status) and the sentence shown unchanged. A
// refusal of the renderer keeps the code its answer named (`serviceCode`).
class PublishingError : public std::exception
{
public:
    static constexpr char kDomain[] = "Orvo";

    explicit PublishingError(QString description, int code = -1, QString serviceCode = {});

    int code() const noexcept { return m_code; }
    const QString &serviceCode() const noexcept { return m_serviceCode; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    int m_code;
    QString m_serviceCode;
    QByteArray m_what;
};

// The code of an editorial failure whose save may have been made (its answer
// was lost): every other code of a save is a refusal.
inline constexpr char kEditorialSaveUnclearCode[] = "unclear";

// A procedure answered that it did not make the change (`false`, success
// false, an error): a definite refusal, its code's sentence when the answer
// named a known one, else the console's own.
class PublishingChangeRefusedError : public ChangeRefusedError
{
public:
    explicit PublishingChangeRefusedError(QString code = {});
};

// The stationery or document-service read answered no row.
class StationeryReadError : public PublishingError
{
public:
    StationeryReadError();
};

// The contact dietary read answered nothing usable.
class CallSheetDietaryReadError : public PublishingError
{
public:
    CallSheetDietaryReadError();
};

// A write of a call sheet's team sync whose answer was lost (no answer, a
// time-out, a 5xx): it may have been made. Told apart from a read of the sync
// that failed, after which nothing more was sent.
class CallSheetCrewAnswerLost : public std::exception
{
public:
    explicit CallSheetCrewAnswerLost(std::exception_ptr cause) : m_cause(std::move(cause)) {}

    const std::exception_ptr &cause() const noexcept { return m_cause; }
    const char *what() const noexcept override { return "a crew write's answer was lost"; }

private:
    std::exception_ptr m_cause;
};

// Whether a team sync's failure is a crew write whose answer was lost.
bool isCallSheetCrewAnswerLost(const std::exception_ptr &failure);

// The signature's record refused after its upload replaced the file at the
// path, and the picture there before could not be put back: whether the new
// picture is in effect is the record's to say (it may name that path
// already), so the write's check decides. The refusal is what is shown when
// the check finds the change not made.
class SignatureLeftUnrestored : public std::exception
{
public:
    explicit SignatureLeftUnrestored(std::exception_ptr refusal) : m_refusal(std::move(refusal)) {}

    const std::exception_ptr &refusal() const noexcept { return m_refusal; }
    const char *what() const noexcept override { return "the picture a refused signature replaced stays"; }

private:
    std::exception_ptr m_refusal;
};

// The mail function refused a letter: its code (when it gave one), the
// status of the answer that carried the refusal (200 for a 2xx without
// success) and the operator's sentence.
class LetterSendRefusal : public std::exception
{
public:
    LetterSendRefusal(std::optional<QString> code, int status, QString message);

    const std::optional<QString> &code() const noexcept { return m_code; }
    int status() const noexcept { return m_status; }
    const QString &message() const noexcept { return m_message; }
    const QString &description() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    std::optional<QString> m_code;
    int m_status;
    QString m_message;
    QByteArray m_what;
};

} // namespace orvo
