#include "backend/TovelRequestFacts.h"

#include "backend/TovelSessionPausedError.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace orvo {

namespace {

// The body as text, or empty when it is not valid UTF-8 (a partial
// replacement would be garbage even in a log).
QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

// A function's own code: the "code" (or "error_code") text of its JSON body,
// else the platform's x-sb-error-code header.
QString codeOfBody(const QByteArray &body, const RawHeaders &headers = {})
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        for (const char *key : {"code", "error_code"}) {
            const QJsonValue value = object.value(QLatin1String(key));
            if (value.isString() && !value.toString().isEmpty())
                return value.toString();
        }
    }
    for (const auto &[name, value] : headers) {
        if (name.compare("x-sb-error-code", Qt::CaseInsensitive) == 0
            || name.compare("sb-error-code", Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    }
    return {};
}

// A plain RAISE (P0001) carries the procedure's refusal word as its message:
// that word is the code. Exact; nothing is searched for.
QString postgrestCode(const PostgrestError &error)
{
    if (error.code() == QLatin1String("P0001") && !error.message().isEmpty())
        return error.message();
    return error.code();
}

void setAnswer(TovelRequestFacts &facts, int status, QString code, QString message)
{
    facts.origin = TovelRequestFacts::Origin::answer;
    facts.httpStatus = status;
    facts.code = std::move(code);
    facts.message = std::move(message);
}

} // namespace

TovelRequestFacts TovelRequestFacts::fromError(std::exception_ptr error, bool hasSession)
{
    TovelRequestFacts facts;
    facts.hasSession = hasSession;
    if (!error)
        return facts;

    // The catch clauses keep the order of the classification: the first
    // matching type decides.
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        facts.cancelled = true;
    } catch (const GuardRefusalError &e) {
        // TovelSessionPausedError is one of these; after the network layer
        // the paused refusal arrives as a plain GuardRefusalError of its domain.
        if (e.domain() == TovelSessionPausedError::errorDomain()) {
            facts.paused = true;
        } else {
            facts.origin = Origin::console;
            facts.message = e.description();
        }
    } catch (const TransportError &) {
        facts.urlError = true;
    } catch (const AuthSessionMissingError &) {
        facts.sessionMissing = true;
    } catch (const HttpError &e) {
        setAnswer(facts, e.status(), codeOfBody(e.body(), e.headers()), strictUtf8(e.body()));
    } catch (const FunctionsHttpError &e) {
        setAnswer(facts, e.status(), codeOfBody(e.body()), strictUtf8(e.body()));
    } catch (const FunctionsRelayError &e) {
        setAnswer(facts, e.status(), {}, e.description());
    } catch (const PostgrestError &e) {
        setAnswer(facts, e.status(), postgrestCode(e), e.message());
    } catch (const AuthApiError &e) {
        setAnswer(facts, e.status(), e.errorCode(), e.message());
    } catch (const StorageError &e) {
        // Storage answers 400 for every logical 4xx; its body says which.
        const bool logical = e.httpStatus() < 500 && e.statusCode() >= 100 && e.statusCode() <= 599;
        setAnswer(facts, logical ? e.statusCode() : e.httpStatus(), e.code(), e.message());
    } catch (const ChangeRefusedError &e) {
        // A 2xx answer's own no: its code says why, the console's sentence
        // stands for a code nobody knows.
        facts.origin = Origin::console;
        facts.httpStatus = 200;
        facts.code = e.code();
        facts.message = e.description();
    } catch (const BackendError &e) {
        // A service's own typed error: its text is written for the operator.
        facts.origin = Origin::console;
        facts.message = e.description();
    } catch (const JsonError &e) {
        facts.origin = Origin::unreadable;
        facts.message = e.text();
    } catch (const std::exception &e) {
        facts.origin = Origin::other;
        facts.message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    return facts;
}

} // namespace orvo
