/*
 * Replays one editorial mutation on the workspace held in memory, so its records and history show
 * the change without a fresh read. The payload's id picks a relationship or an opportunity, and
 * its revision must equal the stored one, except for a note on a known relationship, which just
 * adds a history entry. Opportunity changes gather on a copy while the stored record still holds
 * the old values, so the history entry can carry both sides. The copy replaces the record last,
 * with its revision one higher.
 */
#include "relationships/RelationshipRecords.h"
#include "platform/json/UuidText.h"

#include "relationships/RelationshipHistory.h"

#include "editorial/EditorialMutation.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace orvo {

namespace {

// A member of another kind is treated like an absent key, so a null where a text is expected
// leaves the record's field alone instead of clearing it.
std::optional<EditorialJSON> relationshipApplyValue(const EditorialJSON::Object &payload, const char *key,
                                                    EditorialJSON::Kind kind)
{
    const auto it = payload.constFind(QLatin1String(key));
    if (it == payload.constEnd() || it->kind() != kind)
        return std::nullopt;
    return *it;
}

std::optional<QString> relationshipApplyString(const EditorialJSON::Object &payload, const char *key)
{
    const auto value = relationshipApplyValue(payload, key, EditorialJSON::Kind::String);
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

bool relationshipApplyLineBreak(char32_t c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString relationshipApplyNow()
{
    return formatIsoDateTime(QDateTime::currentDateTimeUtc(), IsoFraction::None);
}

TovelRelationshipEvent relationshipApplyEntry(const EditorialMutation &operation, const QString &actorName)
{
    TovelRelationshipEvent entry;
    // The entry shares the mutation's id, which ties the history row to the change that made it.
    entry.id = operation.id;
    entry.actorName = actorName;
    // An empty object until a step change fills it: completedNextSteps finds no after member in it
    // and passes the entry over.
    entry.changes = EditorialJSON::object({});
    entry.createdAt = relationshipApplyNow();
    return entry;
}

} // namespace

QString relationshipNoteTitle(const QString &detail)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, detail);
    qsizetype start = 0;
    int count = 0;
    while (count < 160) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0 || next <= start)
            break;
        // A CR LF pair is one grapheme, so testing its first code point catches both. For "Call
        // back\r\nTuesday" the loop stops with start at 9 and the title is "Call back".
        const char32_t first = QStringView(detail).sliced(start, next - start).toUcs4().value(0);
        if (relationshipApplyLineBreak(first))
            break;
        start = next;
        ++count;
    }
    // start counts UTF-16 units, so 160 graphemes of emoji can give a title well over 160 units
    // long.
    return detail.left(start);
}

void TovelRelationshipWorkspace::apply(const EditorialMutation &operation)
{
    const EditorialJSON::Object &payload = operation.payload;
    const std::optional<QString> idText = relationshipApplyString(payload, "id");
    if (payload.isEmpty() || !idText)
        return;
    const QUuid id = parseUuidText(*idText).value_or(QUuid());
    if (id.isNull())
        return;

    if (operation.action == QLatin1String("relationship_note")) {
        const auto relationship = std::find_if(relationships.begin(), relationships.end(),
                                               [&](const TovelContinuingRelationship &r) { return r.id == id; });
        const std::optional<QString> detail = relationshipApplyString(payload, "detail");
        if (relationship != relationships.end() && detail) {
            TovelRelationshipEvent note = relationshipApplyEntry(operation, access.actorName);
            note.relationshipId = id;
            note.brandId = relationship->brandId;
            note.eventType = operation.action;
            note.title = relationshipNoteTitle(*detail);
            note.detail = *detail;
            // Newest first is the order completedNextSteps relies on, so entries go in at the
            // front.
            events.prepend(note);
            return;
        }
    }

    const auto revisionValue = relationshipApplyValue(payload, "revision", EditorialJSON::Kind::Number);
    if (!revisionValue)
        return;
    const qint64 revision = revisionValue->toNumber();

    if (operation.action == QLatin1String("relationship_edit")) {
        const auto relationship = std::find_if(relationships.begin(), relationships.end(),
                                               [&](const TovelContinuingRelationship &r) { return r.id == id; });
        const std::optional<QString> classification = relationshipApplyString(payload, "classification");
        // A stale edit is dropped silently: one made against revision 4 does nothing once the
        // record is at 5.
        if (relationship == relationships.end() || relationship->revision != revision || !classification)
            return;
        relationship->classification = *classification;
        relationship->revision += 1;
        return;
    }

    const auto stored = std::find_if(opportunities.begin(), opportunities.end(),
                                     [&](const TovelOpportunity &o) { return o.id == id; });
    if (stored == opportunities.end() || stored->revision != revision)
        return;
    TovelOpportunity copy = *stored;

    if (const auto stage = relationshipApplyString(payload, "stage"))
        copy.stage = *stage;
    // A text that holds no usable UUID clears the owner; without the key the owner stays.
    if (const auto owner = relationshipApplyString(payload, "owner_id")) {
        const std::optional<QUuid> ownerId = parseUuidText(*owner);
        copy.ownerId = ownerId && !ownerId->isNull() ? ownerId : std::nullopt;
    }
    // New wording is a new step, so it starts open; sending the same wording again keeps the
    // completed mark.
    if (const auto nextAction = relationshipApplyString(payload, "next_action"); nextAction && *nextAction != copy.nextAction) {
        copy.nextAction = *nextAction;
        if (copy.nextStepCompleted)
            copy.nextStepCompleted = false;
    }
    // Read after next_action so that an explicit flag wins: new wording sent with
    // next_step_completed true ends up completed.
    if (const auto completed = relationshipApplyValue(payload, "next_step_completed", EditorialJSON::Kind::Bool))
        copy.nextStepCompleted = completed->toBool();

    bool makeEntry = false;
    bool recordsChange = false;
    if (operation.action == QLatin1String("event_add")) {
        makeEntry = true;
        const auto setNextStep = relationshipApplyValue(payload, "set_next_step", EditorialJSON::Kind::Bool);
        if (setNextStep && setNextStep->toBool()) {
            // The flag alone marks the entry as a step change; the step's text moves only when
            // detail is present.
            recordsChange = true;
            if (const auto detail = relationshipApplyString(payload, "detail")) {
                copy.nextAction = *detail;
                copy.nextStepCompleted = false;
            }
        }
    } else if (payload.contains(QStringLiteral("next_step_completed")) || payload.contains(QStringLiteral("next_action"))) {
        makeEntry = true;
        recordsChange = true;
    }

    if (makeEntry) {
        TovelRelationshipEvent entry = relationshipApplyEntry(operation, access.actorName);
        entry.relationshipId = copy.relationshipId;
        entry.opportunityId = copy.id;
        entry.eventType = relationshipApplyString(payload, "event_type").value_or(operation.action);
        entry.title = relationshipApplyString(payload, "title").value_or(QString());
        entry.detail = relationshipApplyString(payload, "detail").value_or(QString());
        entry.contextIssues = copy.issueIds;
        entry.contextStories = copy.storyIds;
        if (recordsChange)
            entry.changes = EditorialJSON::object({{QStringLiteral("before"), stored->nextStepSnapshot()},
                                                   {QStringLiteral("after"), copy.nextStepSnapshot()}});
        events.prepend(entry);
    }

    // Even a logged update moves the revision, so the next mutation on this opportunity must carry
    // the new number: after one applied at 4, the next needs 5.
    copy.revision += 1;
    *stored = copy;
}

} // namespace orvo
