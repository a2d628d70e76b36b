#include "workspace/WriteOutcome.h"

#include "backend/BackendFailureText.h"
#include "backend/TovelRequestFacts.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/JsonError.h"

#include <QJsonObject>

namespace orvo {

namespace write_outcome_detail {

// A status after which the backend may have applied the write: it timed the
// request out or failed while (or after) running it.
bool statusLeavesWriteUnclear(int status)
{
    return status == 408 || status >= 500;
}

std::optional<QString> codeOrNone(const QString &code)
{
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

// A backend's refusal: its code as the facts read it, and the operator's
// sentence (the known code's, else kNotSavedText), never the server's text,
// code or status.
WriteOutcome refusedOrUnclear(int status, const std::exception_ptr &failure)
{
    if (statusLeavesWriteUnclear(status))
        return WriteOutcome::unclear();
    const TovelRequestFacts facts = TovelRequestFacts::fromError(failure, true);
    return WriteOutcome::refused(
        backend_failure_text::forFacts(facts, {}, QString::fromUtf8(WriteOutcome::kNotSavedText)),
        codeOrNone(facts.code));
}


} // namespace write_outcome_detail

using namespace write_outcome_detail;

WriteOutcome::WriteOutcome(Kind kind, QString message, std::optional<QString> code)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_code(std::move(code))
{
}

bool WriteOutcome::names(QLatin1String word) const
{
    if (m_kind != Kind::refused)
        return false;
    // (A plain RAISE's code is its whole message, detail and all.)
    const auto isWord = [word](const QString &said) {
        const QString text = said.trimmed();
        return text == word || (text.startsWith(word) && text.mid(word.size()).startsWith(QLatin1Char(':')));
    };
    return (m_code && isWord(*m_code)) || isWord(m_message);
}

WriteOutcome WriteOutcome::applied()
{
    return {Kind::applied, {}, std::nullopt};
}

WriteOutcome WriteOutcome::refused(QString message, std::optional<QString> code)
{
    if (message.isEmpty())
        message = QString::fromUtf8(kNotSavedText);
    return {Kind::refused, std::move(message), std::move(code)};
}

WriteOutcome WriteOutcome::checking()
{
    return {Kind::checking, QString::fromUtf8(kCheckingText), std::nullopt};
}

WriteOutcome WriteOutcome::unclear()
{
    return {Kind::unclear, QString::fromUtf8(kUnclearText), std::nullopt};
}

WriteOutcome WriteOutcome::ofFailure(const std::exception_ptr &failure)
{
    if (!failure)
        return unclear();
    // The first matching clause decides: the protocol errors before the
    // BackendError they all derive from.
    try {
        std::rethrow_exception(failure);
    } catch (const CancelledError &) {
        return unclear();
    } catch (const TransportError &) {
        return unclear();
    } catch (const FunctionsRelayError &) {
        return unclear();
    } catch (const GuardRefusalError &e) {
        return refused(e.description());
    } catch (const AuthSessionMissingError &) {
        return refused(QString::fromUtf8(backend_failure_text::kSignInAgain));
    } catch (const PostgrestError &e) {
        return refusedOrUnclear(e.status(), failure);
    } catch (const HttpError &e) {
        return refusedOrUnclear(e.status(), failure);
    } catch (const FunctionsHttpError &e) {
        return refusedOrUnclear(e.status(), failure);
    } catch (const AuthApiError &e) {
        return refusedOrUnclear(e.status(), failure);
    } catch (const StorageError &e) {
        if (statusLeavesWriteUnclear(e.httpStatus()))
            return unclear();
        return refusedOrUnclear(e.statusCode(), failure);
    } catch (const ChangeRefusedError &e) {
        // The answer's own no: its known code's sentence, else the service's.
        const TovelRequestFacts facts = TovelRequestFacts::fromError(failure, true);
        return refused(backend_failure_text::forFacts(facts), codeOrNone(e.code()));
    } catch (const BackendError &e) {
        // A service's own typed error: its text is written for the operator.
        return refused(e.description());
    } catch (const JsonError &) {
        return unclear();
    } catch (...) {
        return unclear();
    }
}

std::optional<QString> guardRefusalText(const std::exception_ptr &failure)
{
    if (const auto refused = failedWith<GuardRefusalError>(failure))
        return refused->description();
    return std::nullopt;
}

namespace write_answer_detail {

std::optional<WriteOutcome> refusalInJson(const QJsonValue &answer, const QString &refusedText)
{
    if (answer.isBool())
        return answer.toBool() ? std::nullopt : std::optional<WriteOutcome>(WriteOutcome::refused(refusedText));
    if (!answer.isObject())
        return std::nullopt;
    const QJsonObject object = answer.toObject();
    const QJsonValue success = object.value(QStringLiteral("success"));
    const QJsonValue message = object.value(QStringLiteral("message"));
    const QJsonValue error = object.value(QStringLiteral("error"));
    // The code beside the answer, else the one inside its error object.
    QJsonValue code = object.value(QStringLiteral("code"));
    if (!code.isString() && error.isObject())
        code = error.toObject().value(QStringLiteral("code"));
    const std::optional<QString> codeText = code.isString() ? textOf(code.toString()) : std::nullopt;
    // An answer with no text of its own says why by its code's sentence.
    const auto refused = [&](const QString &text) {
        if (!text.isEmpty())
            return WriteOutcome::refused(text, codeText);
        const std::optional<QString> known = codeText ? backend_failure_text::forCode(*codeText) : std::nullopt;
        return WriteOutcome::refused(known.value_or(refusedText), codeText);
    };
    if (success.isUndefined()) {
        if (error.isUndefined() || error.isNull())
            return std::nullopt;
        // An error and no success: its text when it is one. An error object's
        // own words are server text, never shown; its code is kept.
        return refused(message.isString() ? message.toString() : error.isString() ? error.toString() : QString());
    }
    if (success.isBool() && success.toBool())
        return std::nullopt;
    // success false, null or of another type: never counted as applied.
    return refused(message.isString() ? message.toString() : QString());
}

} // namespace write_answer_detail

WriteSlot::~WriteSlot()
{
    m_token.cancel();
}

void WriteSlot::reset()
{
    ++m_epoch;
    m_busyRun = 0;
    m_outcome.reset();
}

} // namespace orvo
