/*
 * Works out what history rows say: which entry's next step was later completed, what title a row
 * shows and how its date reads. completedNextSteps rebuilds its answer from the before and after
 * snapshots in the entries' changes, which RelationshipApply.cpp also writes. The title and date
 * functions keep no state and fall back to plainer text when a value cannot be read.
 */
#include "relationships/RelationshipHistory.h"
#include "platform/json/UuidText.h"

#include "platform/json/DayDate.h"
#include "platform/json/IsoDateTime.h"

#include <QLocale>
#include <QSet>

namespace orvo {

const QSet<QString> &relationshipUpdateEntryTypes()
{
    static const QSet<QString> types{
        QStringLiteral("call_pitch"), QStringLiteral("team_note"), QStringLiteral("relationship_note"),
        QStringLiteral("external_reply"), QStringLiteral("proposal"), QStringLiteral("published"),
        QStringLiteral("correction"), QStringLiteral("outcome"),
    };
    return types;
}

namespace {

// Gives none for a non-object value, a missing key and a member of another kind alike, so callers
// need one test for free-form changes.
std::optional<EditorialJSON::Object> relationshipHistoryObjectMember(const EditorialJSON &value, const QString &key)
{
    if (value.kind() != EditorialJSON::Kind::Object)
        return std::nullopt;
    const EditorialJSON::Object members = value.toObject();
    const auto it = members.constFind(key);
    if (it == members.constEnd() || it->kind() != EditorialJSON::Kind::Object)
        return std::nullopt;
    return it->toObject();
}

// A missing key is a value of its own: it equals only another missing key.
bool relationshipHistorySameMember(const EditorialJSON::Object &a, const EditorialJSON::Object &b, const QString &key)
{
    const auto left = a.constFind(key);
    const auto right = b.constFind(key);
    const bool leftMissing = left == a.constEnd();
    const bool rightMissing = right == b.constEnd();
    if (leftMissing || rightMissing)
        return leftMissing == rightMissing;
    return *left == *right;
}

} // namespace

QHash<QUuid, QString> completedNextSteps(const QList<TovelRelationshipEvent> &events, const QUuid &relationshipId)
{
    const QString nextActionKey = QStringLiteral("next_action");
    const QString completedKey = QStringLiteral("next_step_completed");
    QHash<QUuid, QString> result;
    QHash<QUuid, QUuid> source; // opportunity -> entry whose text became its next step
    QHash<QUuid, QUuid> credit; // opportunity -> entry credited with its completion

    // Walks from oldest to newest, because a completion can be credited to the entry that set the
    // step only once that entry has been seen.
    for (auto it = events.crbegin(); it != events.crend(); ++it) {
        const TovelRelationshipEvent &entry = *it;
        if (entry.relationshipId != relationshipId || !entry.opportunityId)
            continue;
        const std::optional<EditorialJSON::Object> after =
            relationshipHistoryObjectMember(entry.changes, QStringLiteral("after"));
        if (!after)
            continue;
        const auto nextAction = after->constFind(nextActionKey);
        if (nextAction == after->constEnd() || nextAction->kind() != EditorialJSON::Kind::String)
            continue;
        const QString text = nextAction->toString();
        const QUuid opportunity = *entry.opportunityId;

        // An update entry becomes the step's source when its detail is the step text; one with a
        // noteRevision above 0 counts even if the two differ.
        if (relationshipUpdateEntryTypes().contains(entry.eventType)
            && (entry.detail == text || (entry.noteRevision && *entry.noteRevision > 0))) {
            source.insert(opportunity, entry.id);
            // A newer step ends the old credit but leaves result alone, so reopening the new step
            // does not take back an earlier completion.
            credit.remove(opportunity);
            continue;
        }
        if (entry.eventType != QLatin1String("opportunity_edit"))
            continue;
        const std::optional<EditorialJSON::Object> before =
            relationshipHistoryObjectMember(entry.changes, QStringLiteral("before"));
        if (!before)
            continue;
        // A step reworded by an edit has no update entry behind it, so its completion goes to the
        // edit that marks it done.
        if (!relationshipHistorySameMember(*before, *after, nextActionKey)) {
            source.remove(opportunity);
            credit.remove(opportunity);
        }
        if (relationshipHistorySameMember(*before, *after, completedKey))
            continue;
        const auto completed = after->constFind(completedKey);
        if (completed != after->constEnd() && *completed == EditorialJSON::boolean(true)) {
            // Example: a call_pitch entry A sets "Send deck", then an opportunity_edit turns
            // next_step_completed from false to true, and A is credited with "Send deck". A later
            // edit back to false removes it again.
            const QUuid credited = source.value(opportunity, entry.id);
            result.insert(credited, text);
            credit.insert(opportunity, credited);
        } else if (const auto old = credit.constFind(opportunity); old != credit.constEnd()) {
            result.remove(*old);
            credit.erase(old);
        }
    }
    return result;
}

QString relationshipDisplayTitle(const TovelRelationshipEvent &event,
                                 const std::function<std::optional<QString>(const QUuid &)> &storyTitle)
{
    const QString title = event.historyTitle();
    static const QSet<QString> storyTypes{QStringLiteral("story_link"), QStringLiteral("story_unlink"),
                                          QStringLiteral("develop_story")};
    // An empty std::function would throw when called, so it is tested along with the entry type.
    if (!storyTypes.contains(event.eventType) || !storyTitle)
        return title;
    const std::optional<EditorialJSON::Object> after =
        relationshipHistoryObjectMember(event.changes, QStringLiteral("after"));
    if (!after)
        return title;
    const auto storyId = after->constFind(QStringLiteral("story_id"));
    if (storyId == after->constEnd() || storyId->kind() != EditorialJSON::Kind::String)
        return title;
    const QUuid id = parseUuidText(storyId->toString()).value_or(QUuid());
    if (id.isNull())
        return title;
    if (const std::optional<QString> story = storyTitle(id))
        return title + QStringLiteral(": ") + *story;
    return title;
}

std::optional<QDate> parseRelationshipDay(const QString &text)
{
    // first() must not be asked for more than the text holds, hence the minimum:
    // "2024-03-05T23:30:00-08:00" is cut to "2024-03-05", while a shorter text goes to the parser
    // whole.
    return parseDayDate(QStringView(text).first(std::min<qsizetype>(10, text.size())));
}

QString formatRelationshipDate(const QString &text, const QString &pattern)
{
    const std::optional<QDate> day = parseRelationshipDay(text);
    if (!day)
        return QStringLiteral("Date unavailable");
    return QLocale().toString(*day, pattern).toUpper();
}

QString formatRelationshipMoment(const QString &text, const QString &pattern)
{
    // The operator's own day: the evening of the 5th in Los Angeles is the
    // 5th, though UTC is on the 6th by then.
    if (const std::optional<QDateTime> instant = parseIsoDateTime(text.trimmed()))
        return QLocale().toString(instant->toLocalTime().date(), pattern).toUpper();
    // A text that is no instant goes the day route, which does no zone conversion, so a bare day
    // cannot slip to the one before.
    return formatRelationshipDate(text, pattern);
}

QString relationshipDayText(const QDate &date)
{
    return formatDayDate(date);
}

} // namespace orvo
