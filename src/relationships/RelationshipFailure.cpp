#include "relationships/RelationshipFailure.h"

#include "editorial/EditorialFailure.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"

namespace orvo {

namespace {

bool relationshipFailureNames(const QString &code, const QString &message, QLatin1String word)
{
    return code == word || message.contains(word);
}

RelationshipFailure relationshipFailureFromCode(const QString &code, const QString &message)
{
    using Kind = RelationshipFailure::Kind;
    if (code == QLatin1String("42501") || relationshipFailureNames(code, message, QLatin1String("tovel_access_required"))
        || relationshipFailureNames(code, message, QLatin1String("editorial_access_required")))
        return {Kind::accessLost, code, {}};
    if (code == QLatin1String("PT409") || code == QLatin1String("40001")
        || relationshipFailureNames(code, message, QLatin1String("stale_revision")))
        return {Kind::changed, code, {}};
    static const QStringList refusedCodes{QStringLiteral("22023"), QStringLiteral("22007"), QStringLiteral("22008"),
                                          QStringLiteral("23514"), QStringLiteral("23502"), QStringLiteral("23505")};
    if (refusedCodes.contains(code))
        return {Kind::refused, code, {}};
    return {Kind::unclear, code, {}};
}

} // namespace

RelationshipFailure RelationshipFailure::of(const std::exception_ptr &failure)
{
    // The first type that matches decides.
    if (failedWith<CancelledError>(failure))
        return {Kind::cancelled, {}, {}};
    if (const auto e = failedWith<GuardRefusalError>(failure)) {
        // Refused on this machine (read-only workspace, paused session):
        // nothing reached the backend, so the outcome is certain.
        return {Kind::guarded, {}, e->description()};
    }
    if (const auto e = failedWith<TransportError>(failure)) {
        if (e->code() == NetworkError::OperationCanceledError)
            return {Kind::cancelled, {}, {}};
        return {};
    }
    if (const auto e = failedWith<PostgrestError>(failure)) {
        RelationshipFailure reason = relationshipFailureFromCode(e->code(), e->message());
        // An answer that said no, with no code of the known kinds: refused all the same.
        if (reason.kind == RelationshipFailure::Kind::unclear && e->status() == 200)
            reason.kind = RelationshipFailure::Kind::refused;
        return reason;
    }
    if (const auto e = failedWith<EditorialFailure>(failure))
        return relationshipFailureFromCode(e->code(), e->message());
    return {};
}

bool isRelationshipAccessError(const std::exception_ptr &failure)
{
    return RelationshipFailure::of(failure).kind == RelationshipFailure::Kind::accessLost;
}

} // namespace orvo
