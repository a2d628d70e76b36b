/*
 * Edits one output of a Story, or plans a new one when no output is given. prepare() fills the
 * draft from the form's own copy of the output, the setters change it, and changed() compares it
 * with that same copy. save() finds the Story in the desk's current data, sends an edit or an add,
 * and asks to close once the desk reports success.
 */
#include "publishing/stories/EditorialOutputForm.h"

#include "editorial/EditorialText.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QPointer>

namespace orvo {

EditorialOutputForm::EditorialOutputForm(EditorialDeskState &desk, QUuid storyId, std::optional<EditorialOutput> output,
                                         QObject *parent)
    : EditorialDraftSheet(desk, parent), m_storyId(storyId), m_output(std::move(output))
{
}

bool EditorialOutputForm::editsPrimary() const
{
    return m_output && m_output->appearanceRole == QStringLiteral("primary");
}

QString EditorialOutputForm::heading() const
{
    return m_output ? QStringLiteral("Edit output") : QStringLiteral("Plan an output");
}

// An empty result covers three cases: no issue chosen, no workspace yet, or an id the workspace
// does not list. The two callers each put their own wording in its place.
std::optional<QString> EditorialOutputForm::destinationName() const
{
    const auto &workspace = m_desk->workspace();
    if (!workspace || !m_issue)
        return std::nullopt;
    for (const EditorialIssue &issue : workspace->issues) {
        if (issue.id == *m_issue)
            return issue.name;
    }
    return std::nullopt;
}

QString EditorialOutputForm::destinationLine() const
{
    return QStringLiteral("Primary magazine appearance \u00b7 ")
           + destinationName().value_or(QStringLiteral("Issue not decided"));
}

QString EditorialOutputForm::menuValue() const
{
    return destinationName().value_or(QStringLiteral("Destination not decided"));
}

void EditorialOutputForm::prepare()
{
    m_title = m_output ? m_output->title : QString();
    m_purpose = m_output ? m_output->purpose : QString();
    m_issue = m_output ? m_output->destinationIssueId : std::nullopt;
    m_discard = false;
    emit stateChanged();
}

void EditorialOutputForm::setTitle(const QString &text)
{
    if (m_title == text)
        return;
    m_title = text;
    emit stateChanged();
}

void EditorialOutputForm::setPurpose(const QString &text)
{
    if (m_purpose == text)
        return;
    m_purpose = text;
    emit stateChanged();
}

void EditorialOutputForm::setIssue(std::optional<QUuid> id)
{
    if (m_issue == id)
        return;
    m_issue = id;
    emit stateChanged();
}

bool EditorialOutputForm::changed() const
{
    // A new output starts from nothing, so picking a destination alone already counts as a change.
    if (!m_output)
        return !m_title.isEmpty() || !m_purpose.isEmpty() || m_issue;
    return m_title != m_output->title || m_purpose != m_output->purpose || m_issue != m_output->destinationIssueId;
}

bool EditorialOutputForm::canSave() const
{
    // A title of blanks is refused, while purpose and destination may stay empty.
    return m_desk->canWrite() && !editorialTrimmed(m_title).isEmpty();
}

bool EditorialOutputForm::refusesDismissal() const
{
    return changed() || m_desk->pending() || m_desk->writing();
}

QCoro::Task<bool> EditorialOutputForm::save()
{
    if (m_desk->refuseWhileGuarded())
        co_return false;
    if (!canSave())
        co_return false;
    const auto &data = m_desk->storyData();
    if (!data)
        co_return false;
    // The Story is looked up at save time, so its revision is the one the desk holds now. A Story
    // that is no longer listed ends the save with nothing sent.
    const EditorialStory *story = nullptr;
    for (const EditorialStory &candidate : data->stories) {
        if (candidate.id == m_storyId) {
            story = &candidate;
            break;
        }
    }
    if (!story)
        co_return false;
    // The pointer leads into the desk's data, which may change during the await, so the values are
    // copied out first.
    EditorialJSON::Object payload{
        {QStringLiteral("story_id"), EditorialJSON::string(lowerUuidText(story->id))},
        {QStringLiteral("story_revision"), EditorialJSON::number(story->revision)},
        {QStringLiteral("title"), EditorialJSON::string(m_title)},
        {QStringLiteral("purpose"), EditorialJSON::string(m_purpose)},
        {QStringLiteral("destination_issue_id"),
         m_issue ? EditorialJSON::string(lowerUuidText(*m_issue)) : EditorialJSON::null()},
    };
    // Only an existing output sends its id and revision, in step with the action name chosen
    // below. This revision is the one the form was opened with.
    if (m_output) {
        payload.insert(QStringLiteral("id"), EditorialJSON::string(lowerUuidText(m_output->id)));
        payload.insert(QStringLiteral("revision"), EditorialJSON::number(m_output->revision));
    }
    // The form may be destroyed during the await, so its members are not read afterwards and the
    // close signal goes through this pointer.
    QPointer<EditorialOutputForm> self(this);
    const bool applied =
        co_await m_desk->mutate(m_output ? QStringLiteral("output_edit") : QStringLiteral("output_add"), std::move(payload));
    if (applied && self)
        emit self->closeRequested();
    co_return applied;
}

} // namespace orvo
