#include "relationships/RelationshipFailure.h"

#include "editorial/EditorialFailure.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"

#include <QStringList>

#include <optional>

namespace orvo {

namespace {

using Kind = RelationshipFailure::Kind;

// A rule word is named by the code, or by the whole message (alone or
// before a colon, as a plain RAISE gives it); a word quoted inside a longer
// message names nothing.
bool names(const QString &code, const QString &message, QLatin1String word)
{
    if (code == word)
        return true;
    const QString text = message.trimmed();
    return text == word || (text.startsWith(word) && text.mid(word.size()).startsWith(QLatin1Char(':')));
}

// What the code or the rule words decide, whatever the status. A code of
// the database's own comes first: its message is then only its text.
std::optional<Kind> namedKind(const QString &code, const QString &message)
{
    if (code == QLatin1String("42501"))
        return Kind::accessLost;
    // 40001: the transaction was rolled back for a concurrent change.
    if (code == QLatin1String("PT409") || code == QLatin1String("40001"))
        return Kind::changed;
    static const QStringList refusedCodes{QStringLiteral("22023"), QStringLiteral("22007"), QStringLiteral("22008"),
                                          QStringLiteral("23514"), QStringLiteral("23502"), QStringLiteral("23505")};
    if (refusedCodes.contains(code))
        return Kind::refused;
    if (names(code, message, QLatin1String("tovel_access_required"))
        || names(code, message, QLatin1String("editorial_access_required")))
        return Kind::accessLost;
    if (names(code, message, QLatin1String("stale_revision")))
        return Kind::changed;
    return std::nullopt;
}

// The service away or too slow (a 5xx, a time-out, a throttle): the change
// may have been made.
bool unclearStatus(int status)
{
    return status == 408 || status == 429 || status >= 500;
}

} // namespace

RelationshipFailure RelationshipFailure::ofAnswer(int status, const QString &code, const QString &message)
{
    // The status first: a 503 naming a word is still the service being away.
    // 40001 is the one code a 5xx carries that says the change was undone.
    if (unclearStatus(status) && code != QLatin1String("40001"))
        return {Kind::unclear, code, {}, {}};
    if (const std::optional<Kind> named = namedKind(code, message))
        return {*named, code, {}, {}};
    // The sign-in was refused before the procedure ran; the input waits for
    // the sign-in and its check.
    if (status == 401)
        return {Kind::unclear, code, {}, {}};
    if (status == 403)
        return {Kind::accessLost, code, {}, {}};
    // Any other answer that said no (a 4xx, or a 2xx whose body refused):
    // definite, in the service's own words.
    return {Kind::refused, code, {}, message.trimmed()};
}

RelationshipFailure RelationshipFailure::of(const std::exception_ptr &failure)
{
    // The first type that matches decides.
    if (failedWith<CancelledError>(failure))
        return {Kind::cancelled, {}, {}, {}};
    if (const auto e = failedWith<GuardRefusalError>(failure)) {
        // Refused on this machine (read-only workspace, paused session):
        // nothing reached the backend, so the outcome is certain.
        return {Kind::guarded, {}, e->description(), {}};
    }
    if (const auto e = failedWith<TransportError>(failure)) {
        if (e->code() == NetworkError::OperationCanceledError)
            return {Kind::cancelled, {}, {}, {}};
        return {};
    }
    if (const auto e = failedWith<PostgrestError>(failure))
        return ofAnswer(e->status(), e->code(), e->message());
    // An answer with no error body of the service's shape: its status alone.
    if (const auto e = failedWith<HttpError>(failure))
        return ofAnswer(e->status(), {}, {});
    if (const auto e = failedWith<EditorialFailure>(failure)) {
        // The console's own failures (an unconfirmed answer, the journal)
        // carry no status: only a code of the known kinds is definite.
        return {namedKind(e->code(), e->message()).value_or(Kind::unclear), e->code(), {}, {}};
    }
    return {};
}

bool isRelationshipAccessError(const std::exception_ptr &failure)
{
    return RelationshipFailure::of(failure).kind == RelationshipFailure::Kind::accessLost;
}

} // namespace orvo
