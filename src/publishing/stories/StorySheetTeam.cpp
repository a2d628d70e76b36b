// The Story sheet's people, outputs and history: candidate decisions and the
// booking hand-off, output archive, restore and appearance, and the
// Story's own history entries.
#include "publishing/stories/StorySheetState.h"

#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "relationships/RelationshipHistory.h"

#include <QStringList>

namespace orvo {

namespace {

// Ids go out in lower case whichever way they were received, the same form storyHistory compares
// against.
EditorialJSON storyTeamId(const QUuid &id)
{
    return EditorialJSON::string(lowerUuidText(id));
}

// A payload member that is a string holding a UUID, in either case.
std::optional<QUuid> storyTeamPayloadId(const EditorialJSON::Object &payload, const QString &key)
{
    // The kind is checked before the text is read, so an absent key or a number, null or object
    // under it yields none, as a caller would get for no id at all.
    const auto found = payload.constFind(key);
    if (found == payload.cend() || found->kind() != EditorialJSON::Kind::String)
        return std::nullopt;
    return parseUuidText(QStringView(found->toString()));
}

} // namespace

// --- team ---

QString EditorialStorySheet::considerationLabel(const QString &value)
{
    // This one value gets its own wording; any other is title-cased word by word, so "not ASKED"
    // becomes "Not Asked". Splitting keeps empty parts, so doubled spaces survive the join and an
    // empty value stays empty.
    if (value == QLatin1String("confirmed"))
        return QStringLiteral("Availability confirmed");
    QStringList words = value.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

std::optional<QString> EditorialStorySheet::alternativesText() const
{
    qsizetype count = 0;
    // Each test adds 0 or 1. With four visible candidates, one selected and one removed, the count
    // is 2 and the text is "2 alternatives".
    for (const EditorialCandidate &candidate : visibleCandidates())
        count += !candidate.selected && !candidate.removed;
    if (count == 0)
        return std::nullopt;
    return count == 1 ? QStringLiteral("1 alternative") : QString::number(count) + QStringLiteral(" alternatives");
}

// The desk holds at most one booking review, and it may concern another Story. The candidate is
// returned only when the payload names this sheet's Story.
std::optional<QUuid> EditorialStorySheet::heldReviewCandidate() const
{
    const std::optional<EditorialMutation> &review = m_desk.bookingReview();
    if (!review)
        return std::nullopt;
    // A missing or malformed story_id gives none, which never equals m_id, so such a review is
    // treated as not ours.
    if (storyTeamPayloadId(review->payload, QStringLiteral("story_id")) != m_id)
        return std::nullopt;
    return storyTeamPayloadId(review->payload, QStringLiteral("candidate_id"));
}

void EditorialStorySheet::openContactDetails(QUuid candidate)
{
    // publishIntent announces the change without comparing old and new, so asking again for the
    // same person still emits changed().
    if (isIdle())
        publishIntent(m_contactIntent, EditorialBookingIntent{candidate});
}

void EditorialStorySheet::addCandidate()
{
    if (isIdle())
        publishIntent(m_candidateIntent, StoryCandidateIntent{});
}

// Idleness is asked once, before the page switch, so a busy sheet neither leaves the Overview nor
// opens the picker.
void EditorialStorySheet::addCandidateFromOverview()
{
    if (!isIdle())
        return;
    setTab(QStringLiteral("Team"));
    publishIntent(m_candidateIntent, StoryCandidateIntent{});
}

void EditorialStorySheet::showTeam()
{
    if (!isIdle())
        return;
    setTab(QStringLiteral("Team"));
    setPanel(std::nullopt);
}

void EditorialStorySheet::openOpportunity(QUuid opportunity)
{
    if (isIdle())
        publishIntent(m_openedOpportunity, opportunity);
}

// Opens the booking form directly, without asking the desk to hold anything. reviewBooking is the
// path that first has to obtain the hold.
void EditorialStorySheet::continueBookingReview(QUuid candidate)
{
    if (isIdle())
        publishIntent(m_bookingIntent, EditorialBookingIntent{candidate});
}

// The candidate is taken by value because the coroutine outlives the call: a reference into the
// desk's data could dangle once it suspends.
QCoro::Task<void> EditorialStorySheet::reviewBooking(EditorialCandidate candidate)
{
    if (!isIdle())
        co_return;
    QPointer<EditorialStorySheet> self(this);
    // Copied before the candidate is moved into the desk call, since the form needs the id
    // afterwards.
    const QUuid id = candidate.id;
    QCoro::Task<bool> holding = m_desk.holdBookingReview(std::move(candidate), std::nullopt, std::nullopt, std::nullopt);
    const bool held = co_await std::move(holding);
    // The sheet can be destroyed during the wait, so self is tested before any member is touched.
    // When the desk did not take the hold, no form opens.
    if (self && held)
        publishIntent(m_bookingIntent, EditorialBookingIntent{id});
}

// The idle check and the revisions are left to sendCandidateChange, as in the other candidate
// actions below. Only the changed member is supplied here.
QCoro::Task<void> EditorialStorySheet::changeCandidateRole(EditorialCandidate candidate, QString roleKey)
{
    QCoro::Task<void> sending = sendCandidateChange(
        std::move(candidate), {{QStringLiteral("role_key"), EditorialJSON::string(roleKey)}},
        QStringLiteral("candidate_edit"));
    co_await std::move(sending);
}

QCoro::Task<void> EditorialStorySheet::changeConsideration(EditorialCandidate candidate, QString value)
{
    QCoro::Task<void> sending = sendCandidateChange(
        std::move(candidate), {{QStringLiteral("consideration"), EditorialJSON::string(value)}},
        QStringLiteral("candidate_edit"));
    co_await std::move(sending);
}

QCoro::Task<void> EditorialStorySheet::toggleCandidateSelection(EditorialCandidate candidate)
{
    // Worked out before the move below. The payload carries the wanted end state, not a "toggle"
    // command.
    const bool selected = !candidate.selected;
    QCoro::Task<void> sending = sendCandidateChange(
        std::move(candidate), {{QStringLiteral("selected"), EditorialJSON::boolean(selected)}},
        QStringLiteral("candidate_edit"));
    co_await std::move(sending);
}

QCoro::Task<void> EditorialStorySheet::toggleCandidateRemoval(EditorialCandidate candidate)
{
    // Removal and restoring are separate operations, not an edited field, so the extra members
    // stay empty and the action name alone carries the decision.
    const QString action = candidate.removed ? QStringLiteral("candidate_restore") : QStringLiteral("candidate_remove");
    QCoro::Task<void> sending = sendCandidateChange(std::move(candidate), {}, action);
    co_await std::move(sending);
}

QCoro::Task<void> EditorialStorySheet::sendCandidateChange(EditorialCandidate candidate, EditorialJSON::Object extra,
                                                          QString action)
{
    // The Story is read afresh, so its revision is the desk's current one, while the candidate's
    // revisions are those of the copy the caller passed in.
    const std::optional<EditorialStory> story = currentStory();
    if (!story || !isIdle())
        co_return;
    // Without this revision the payload could not be completed, so the operator gets a notice and
    // nothing is sent. A busy sheet, tested earlier, is refused silently.
    if (!candidate.identity.referenceRevision) {
        m_desk.showNotice(QStringLiteral("This person's details are unavailable. Refresh Contributors before changing them."));
        co_return;
    }
    EditorialJSON::Object payload{
        {QStringLiteral("story_id"), storyTeamId(story->id)},
        {QStringLiteral("story_revision"), EditorialJSON::number(story->revision)},
        {QStringLiteral("id"), storyTeamId(candidate.id)},
        {QStringLiteral("revision"), EditorialJSON::number(candidate.revision)},
        {QStringLiteral("reference_revision"), EditorialJSON::number(*candidate.identity.referenceRevision)},
    };
    // insert replaces an existing key, which is what lets an extra entry win. Selecting a person
    // adds one member to the five above; a removal sends just those five.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        payload.insert(it.key(), it.value());
    QCoro::Task<bool> mutating = m_desk.mutate(std::move(action), std::move(payload));
    co_await std::move(mutating);
}

// --- outputs ---

QList<EditorialOutput> EditorialStorySheet::storyOutputs() const
{
    QList<EditorialOutput> outputs;
    if (!storyData())
        return outputs;
    // Archived outputs are kept in the list, so a caller that wants only live ones must filter
    // them itself.
    for (const EditorialOutput &output : storyData()->outputs) {
        if (output.storyId == m_id)
            outputs.append(output);
    }
    return outputs;
}

QString EditorialStorySheet::outputDetail(const EditorialOutput &output) const
{
    QStringList parts;
    if (!output.purpose.isEmpty())
        parts.append(output.purpose);
    // The Issue is looked up by id. If it is not in the workspace or has no name, the detail is
    // just the purpose, and with neither part the text is empty. With both it reads like "Portrait
    // · Spring".
    if (m_desk.workspace() && output.destinationIssueId) {
        for (const EditorialIssue &issue : m_desk.workspace()->issues) {
            if (issue.id == *output.destinationIssueId && !issue.name.isEmpty()) {
                parts.append(issue.name);
                break;
            }
        }
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString EditorialStorySheet::outputRoleLabel(const std::optional<QString> &role)
{
    // An absent role equals neither text, so it falls through to the prompt, as does any value not
    // known here.
    if (role == QLatin1String("primary"))
        return QStringLiteral("Primary magazine appearance");
    if (role == QLatin1String("additional"))
        return QStringLiteral("Additional output");
    return QStringLiteral("Choose appearance");
}

void EditorialStorySheet::addOutput()
{
    if (isIdle())
        publishIntent(m_outputIntent, StoryOutputIntent{});
}

void EditorialStorySheet::editOutput(const EditorialOutput &output)
{
    // The output is copied into the intent, and a new request id is made so that reopening the
    // same output counts as a separate request.
    if (isIdle())
        publishIntent(m_outputIntent, StoryOutputIntent{QUuid::createUuid(), output});
}

QCoro::Task<void> EditorialStorySheet::archiveOrRestoreOutput(EditorialStory story, EditorialOutput output)
{
    // The button stays enabled through a candidate write or cover preview; the click is held.
    if (!isIdle())
        co_return;
    // Both revisions come from the copies passed in, so they describe what the caller had when
    // acting, unlike sendCandidateChange, which reads the Story again.
    EditorialJSON::Object payload{
        {QStringLiteral("story_id"), storyTeamId(story.id)},
        {QStringLiteral("story_revision"), EditorialJSON::number(story.revision)},
        {QStringLiteral("id"), storyTeamId(output.id)},
        {QStringLiteral("revision"), EditorialJSON::number(output.revision)},
    };
    QCoro::Task<bool> mutating = m_desk.mutate(
        output.archived ? QStringLiteral("output_restore") : QStringLiteral("output_archive"), std::move(payload));
    co_await std::move(mutating);
}

QCoro::Task<void> EditorialStorySheet::chooseOutputRole(EditorialStory story, EditorialOutput output, QString role)
{
    EditorialBoardState *boardState = board();
    // Without a board store no decision can be prepared, so the choice has no effect.
    if (!isIdle() || !boardState)
        co_return;
    QPointer<EditorialStorySheet> self(this);
    // Kept aside because story is moved into the call below, and the id is needed after the wait.
    const QUuid storyId = story.id;
    QCoro::Task<std::optional<EditorialOutputRoleDecision>> preparing =
        boardState->prepareOutputRole(std::move(story), std::move(output), std::move(role));
    std::optional<EditorialOutputRoleDecision> decision = co_await std::move(preparing);
    // The order matters: m_desk is a member, so self must be tested first. The decision is also
    // dropped if the desk has since opened another Story or none, or if nothing was prepared.
    if (!self || m_desk.openedStory() != storyId || !decision)
        co_return;
    // The prepared decision is only published as an intent; this method sends no operation itself.
    publishIntent(m_outputRoleIntent, std::move(*decision));
}

// --- history ---

QList<EditorialStoryHistory> EditorialStorySheet::storyHistory(const std::optional<EditorialStoryWorkspace> &data,
                                                               const QUuid &story)
{
    QList<EditorialStoryHistory> entries;
    if (!data)
        return entries;
    const QString storyText = lowerUuidText(story);
    for (const EditorialStoryHistory &entry : data->history) {
        // An entry about the Story itself matches by object id. One about a person or an output
        // has another object id and is recognised by the story_id in its detail.
        bool belongs = entry.objectId == story;
        if (!belongs && entry.detail.kind() == EditorialJSON::Kind::Object) {
            const EditorialJSON::Object *members = entry.detail.objectMembers();
            const auto found = members->constFind(QStringLiteral("story_id"));
            // The detail's text is lower-cased first, so an id written in upper case still
            // matches.
            belongs = found != members->cend() && found->kind() == EditorialJSON::Kind::String
                      && found->toString().toLower() == storyText;
        }
        if (belongs)
            entries.append(entry);
    }
    return entries;
}

QString EditorialStorySheet::historyDay(const QString &createdAt)
{
    // The pattern gives a day without a leading zero and no time of day. Text that cannot be read
    // as a date is left to the shared formatter, whose result is returned as it is.
    return formatRelationshipMoment(createdAt, QStringLiteral("d MMM yyyy"));
}

} // namespace orvo
