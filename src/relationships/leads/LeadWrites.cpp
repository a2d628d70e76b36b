/*
 * Builds the JSON bodies for edits to a lead or a continuing relationship, and answers whether the
 * store would take such a write now. The edit bodies all start from the same id-and-revision
 * object and add only the fields they change. Nothing here sends or keeps state: the caller passes
 * the body on. Most bodies take the revision from the record itself, while the typed ones take it
 * as an argument.
 */
#include "relationships/leads/LeadWrites.h"

#include "platform/json/UuidText.h"
#include "platform/text/TextLength.h"
#include "relationships/TovelRelationshipState.h"

#include <QRegularExpression>

namespace orvo::lead_writes {

namespace {

EditorialJSON::Object leadWritesRecord(const QUuid &id, qint64 revision)
{
    return {{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(id))},
            {QStringLiteral("revision"), EditorialJSON::number(revision)}};
}

} // namespace

EditorialJSON::Object stage(const TovelOpportunity &opportunity, const QString &stage)
{
    EditorialJSON::Object payload = leadWritesRecord(opportunity.id, opportunity.revision);
    payload.insert(QStringLiteral("stage"), EditorialJSON::string(stage));
    // Sent as an explicit null, since a key left out would not say that the outcome is to be
    // cleared.
    payload.insert(QStringLiteral("outcome"), EditorialJSON::null());
    return payload;
}

EditorialJSON::Object tier(const TovelContinuingRelationship &relationship, const QString &tier)
{
    EditorialJSON::Object payload = leadWritesRecord(relationship.id, relationship.revision);
    payload.insert(QStringLiteral("classification"), EditorialJSON::string(tier));
    return payload;
}

EditorialJSON::Object nextStep(const TovelOpportunity &opportunity, qint64 revision, const QString &text)
{
    // Uses the caller's revision, because `opportunity.revision` may have moved on while the
    // operator was typing.
    EditorialJSON::Object payload = leadWritesRecord(opportunity.id, revision);
    payload.insert(QStringLiteral("next_action"), EditorialJSON::string(text));
    // An absent completion counts as not done, so the field goes out only to reopen a step that
    // was reported done.
    if (opportunity.nextStepCompleted.value_or(false))
        payload.insert(QStringLiteral("next_step_completed"), EditorialJSON::boolean(false));
    return payload;
}

EditorialJSON::Object stepCompleted(const TovelOpportunity &opportunity, bool completed)
{
    EditorialJSON::Object payload = leadWritesRecord(opportunity.id, opportunity.revision);
    payload.insert(QStringLiteral("next_step_completed"), EditorialJSON::boolean(completed));
    return payload;
}

EditorialJSON::Object owner(const TovelOpportunity &opportunity, const QUuid &owner)
{
    EditorialJSON::Object payload = leadWritesRecord(opportunity.id, opportunity.revision);
    payload.insert(QStringLiteral("owner_id"), EditorialJSON::string(lowerUuidText(owner)));
    return payload;
}

QString logTitle(const QString &text)
{
    // Also covers the Unicode line and paragraph separators, so pasted text cannot carry a break
    // into the headline.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    const QStringList pieces = text.split(breaks, Qt::SkipEmptyParts);
    // "Called Ana\r\nSend deck" gives "Called Ana". Text made only of breaks has no pieces and
    // comes back unchanged.
    return pieces.isEmpty() ? text : graphemeLeft(pieces.first(), 160);
}

std::optional<EditorialJSON::Object> logUpdate(const TovelOpportunity &opportunity, qint64 revision, const QString &log)
{
    const QString text = log.trimmed();
    // Emptiness is judged on the trimmed text but length on the raw one: 499 letters and two
    // trailing spaces count as 501 and are refused.
    if (text.isEmpty() || graphemeCount(log) > 500)
        return std::nullopt;
    EditorialJSON::Object payload = leadWritesRecord(opportunity.id, revision);
    payload.insert(QStringLiteral("event_type"), EditorialJSON::string(QStringLiteral("call_pitch")));
    payload.insert(QStringLiteral("title"), EditorialJSON::string(logTitle(text)));
    payload.insert(QStringLiteral("detail"), EditorialJSON::string(text));
    payload.insert(QStringLiteral("set_next_step"), EditorialJSON::boolean(true));
    return payload;
}

bool canPost(const TovelRelationshipState &state, const TovelOpportunity &opportunity, const QString &log)
{
    // Repeats the text limits of logUpdate(), so a log that passes here also gets a body there;
    // keep the two in step.
    return !log.trimmed().isEmpty() && graphemeCount(log) <= 500 && state.canPerform(QStringLiteral("event_add"))
           && !opportunity.archived && state.data() && state.data()->leadControlsVersion.has_value();
}

QString completionUnreportedText()
{
    return QStringLiteral("Step completion is not reported for this lead.");
}

bool allowed(const TovelRelationshipState &state, const QString &action, bool archived)
{
    return !archived && state.canPerform(action);
}

std::optional<QString> refusal(const TovelRelationshipState &state, const QString &action)
{
    return state.actionRefusal(action);
}

} // namespace orvo::lead_writes
