#include "backend/TovelRequestFacts.h"

#include "backend/TovelSessionPausedError.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"

#include <QByteArray>
#include <QStringDecoder>

namespace orvo {

namespace {

// The body as text, or empty when it is not valid UTF-8 (a partial
// replacement would show the operator garbage).
QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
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
        if (e.domain() == TovelSessionPausedError::errorDomain())
            facts.paused = true;
        else
            facts.message = e.description();
    } catch (const TransportError &) {
        facts.urlError = true;
    } catch (const AuthSessionMissingError &) {
        facts.sessionMissing = true;
    } catch (const HttpError &e) {
        facts.httpStatus = e.status();
        facts.message = strictUtf8(e.body());
    } catch (const FunctionsHttpError &e) {
        facts.httpStatus = e.status();
        facts.message = strictUtf8(e.body());
    } catch (const PostgrestError &e) {
        // The code, details and hint are left to the callers that map codes.
        facts.message = e.message();
    } catch (const BackendError &e) {
        // A relay failure of the functions service and every other client
        // error: only its text.
        facts.message = e.description();
    } catch (const std::exception &e) {
        facts.message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    return facts;
}

} // namespace orvo
