/*
 * Links one shortlist entry to a Story in a chosen role. The entry is a snapshot from
 * construction, while the Story and role are set through choose, setRole and chooseInitialRole.
 * canLink checks these against what the desk holds now, payload turns them into the request, and
 * link sends it as "candidate_add" and calls the close callback once it is applied. The stories
 * must be loaded first, which requestStories starts.
 */
#include "publishing/forms/ContributorStoryLink.h"

#include "platform/json/UuidText.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/desk/EditorialDeskState.h"

#include <algorithm>

namespace orvo {

ContributorStoryLink::ContributorStoryLink(EditorialDeskState &desk, EditorialEntry entry, std::function<void()> close,
                                           QObject *parent)
    : QObject(parent)
    , m_desk(&desk)
    , m_entry(std::move(entry))
    , m_close(std::move(close))
{
    // Desk changes are passed on as this object's own, since the answer of canLink depends on the
    // desk's current data.
    connect(&desk, &EditorialDeskState::changed, this, &ContributorStoryLink::changed);
}

void ContributorStoryLink::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // A new search drops the chosen Story, so link cannot send one picked under the earlier query.
    // Setting the same text again keeps it.
    m_selection.reset();
    emit changed();
}

void ContributorStoryLink::choose(const EditorialStory &story)
{
    m_selection = story;
    emit changed();
}

void ContributorStoryLink::setRole(const QString &role)
{
    m_role = role;
    emit changed();
}

// A catalog label equal to the entry's discipline, ignoring case, comes before the role suggested
// from the identity. With neither, the role is empty and canLink refuses.
void ContributorStoryLink::chooseInitialRole()
{
    const QList<CallSheetCatalogRole> &roles = CallSheetCatalogRole::all();
    const auto named = std::find_if(roles.begin(), roles.end(), [&](const CallSheetCatalogRole &row) {
        return row.label.compare(m_entry.discipline, Qt::CaseInsensitive) == 0;
    });
    if (named != roles.end())
        m_role = named->key;
    else
        m_role = suggestedStoryRole(m_entry.identity).value_or(QString());
    emit changed();
}

QCoro::Task<void> ContributorStoryLink::requestStories()
{
    QPointer<EditorialDeskState> desk = m_desk;
    // Loaded stories are not read again. Nothing of this object is touched after the wait below,
    // so it may be deleted meanwhile.
    if (!desk || desk->storyPhase() == EditorialLoad::loaded)
        co_return;
    desk->storyReadsRequested = true;
    QCoro::Task<void> reading = desk->reloadIfFilterChanged();
    co_await std::move(reading);
}

std::optional<EditorialEntry> ContributorStoryLink::currentEntry() const
{
    if (!m_desk || !m_desk->workspace())
        return std::nullopt;
    for (const EditorialEntry &entry : m_desk->workspace()->entries)
        if (entry.id == m_entry.id)
            return entry;
    return std::nullopt;
}

// Matches by person and role, not by entry: the same person may be linked to one Story again under
// another role, and a removed candidate does not count.
bool ContributorStoryLink::holdsPerson(const QUuid &storyId) const
{
    if (!m_desk || !m_desk->storyData() || !m_entry.referenceId)
        return false;
    const QList<EditorialCandidate> &candidates = m_desk->storyData()->candidates;
    return std::any_of(candidates.begin(), candidates.end(), [&](const EditorialCandidate &candidate) {
        return candidate.storyId == storyId && !candidate.removed && candidate.referenceId == *m_entry.referenceId
               && candidate.roleKey == m_role;
    });
}

bool ContributorStoryLink::detailsAvailable() const
{
    return m_entry.referenceId && m_entry.identity.referenceRevision;
}

bool ContributorStoryLink::canLink() const
{
    if (!m_selection || !m_desk || !detailsAvailable())
        return false;
    const std::optional<EditorialEntry> current = currentEntry();
    // The entry must be unchanged since the snapshot. If it was taken at revision 4 and the desk
    // now holds 5, linking is refused.
    if (!current || current->archived || current->identity.state != QLatin1String("available")
        || current->referenceId != m_entry.referenceId || current->revision != m_entry.revision)
        return false;
    // The workspace can be read without a check here, because currentEntry returned an entry from
    // it.
    const QList<EditorialIssue> &issues = m_desk->workspace()->issues;
    const auto issue = std::find_if(issues.begin(), issues.end(),
                                    [&](const EditorialIssue &listed) { return listed.id == m_entry.issueId; });
    if (issue == issues.end() || issue->archived)
        return false;
    if (!m_desk->storyData())
        return false;
    const QList<EditorialStory> &stories = m_desk->storyData()->stories;
    const auto story = std::find_if(stories.begin(), stories.end(),
                                    [&](const EditorialStory &held) { return held.id == m_selection->id; });
    // The chosen Story may have vanished or been archived since it was picked, so the desk's own
    // copy decides.
    if (story == stories.end() || story->archived)
        return false;
    return m_desk->canWrite() && m_desk->storyPhase() == EditorialLoad::loaded && !m_role.isEmpty()
           && !holdsPerson(m_selection->id);
}

std::optional<EditorialJSON::Object> ContributorStoryLink::payload() const
{
    if (!m_selection || !m_entry.referenceId || !m_entry.identity.referenceRevision)
        return std::nullopt;
    // The Story as chosen, the entry as the sheet opened with it.
    return EditorialJSON::Object{
        {QStringLiteral("story_id"), EditorialJSON::string(lowerUuidText(m_selection->id))},
        {QStringLiteral("story_revision"), EditorialJSON::number(m_selection->revision)},
        {QStringLiteral("entry_id"), EditorialJSON::string(lowerUuidText(m_entry.id))},
        {QStringLiteral("entry_revision"), EditorialJSON::number(m_entry.revision)},
        {QStringLiteral("reference_id"), EditorialJSON::string(lowerUuidText(*m_entry.referenceId))},
        {QStringLiteral("reference_revision"), EditorialJSON::number(*m_entry.identity.referenceRevision)},
        {QStringLiteral("role_key"), EditorialJSON::string(m_role)}};
}

QCoro::Task<bool> ContributorStoryLink::link()
{
    if (m_desk->refuseWhileGuarded())
        co_return false;
    // The payload is built before the wait, so later changes to the selection or role do not alter
    // what is sent.
    const std::optional<EditorialJSON::Object> sent = canLink() ? payload() : std::nullopt;
    if (!sent)
        co_return false;
    // This object may be deleted while the write runs; after the wait it is reached only through
    // this pointer.
    QPointer<ContributorStoryLink> self(this);
    QPointer<EditorialDeskState> desk = m_desk;
    QCoro::Task<bool> writing = desk->mutate(QStringLiteral("candidate_add"), *sent);
    const bool applied = co_await std::move(writing);
    if (!self || !applied)
        co_return false;
    // Closing follows only an applied write, so a failed one leaves the selection and role in
    // place for another try.
    if (self->m_close)
        self->m_close();
    co_return true;
}

} // namespace orvo
