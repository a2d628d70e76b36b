/*
 * Edits one name and sends it to the desk as a creation or a rename, depending on whether an Issue
 * was given. prepare() resets the name, setName() changes it, and requestClose() or save() ends
 * the form through closeRequested(). Whether there is something to discard is derived by comparing
 * with the starting name, so typing the old name back counts as unchanged.
 */
#include "publishing/forms/EditorialIssueForm.h"

#include "editorial/EditorialText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "platform/json/UuidText.h"

namespace orvo {

EditorialIssueForm::EditorialIssueForm(EditorialDeskState &desk, std::optional<EditorialIssue> issue, QObject *parent)
    : QObject(parent), m_desk(&desk), m_issue(std::move(issue))
{
    connect(&desk, &EditorialDeskState::changed, this, &EditorialIssueForm::stateChanged);
}

QString EditorialIssueForm::title() const
{
    return m_issue ? QStringLiteral("Rename Issue") : QStringLiteral("Create Issue");
}

QString EditorialIssueForm::startingName() const
{
    return m_issue ? m_issue->name : QString();
}

void EditorialIssueForm::prepare()
{
    m_name = startingName();
    m_discard = false;
    emit stateChanged();
}

void EditorialIssueForm::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit stateChanged();
}

bool EditorialIssueForm::changed() const
{
    return m_name != startingName();
}

bool EditorialIssueForm::savable() const
{
    // Trimming serves the test only: three spaces cannot be saved, while a name with a space at
    // its end can and keeps it.
    return m_desk->canWrite() && !editorialTrimmed(m_name).isEmpty();
}

bool EditorialIssueForm::refusesDismissal() const
{
    return changed() || m_desk->writing();
}

void EditorialIssueForm::requestClose()
{
    // With a pending write the question is skipped, and the form closes unless the desk is still
    // writing.
    if (changed() && !m_desk->pending()) {
        m_discard = true;
        emit stateChanged();
        return;
    }
    if (m_desk->writing())
        return;
    emit closeRequested();
}

void EditorialIssueForm::keepEditing()
{
    m_discard = false;
    emit stateChanged();
}

QCoro::Task<bool> EditorialIssueForm::save()
{
    if (m_desk->refuseWhileGuarded())
        co_return false;
    if (!savable())
        co_return false;
    QPointer<EditorialIssueForm> self(this);
    EditorialJSON::Object payload{{QStringLiteral("name"), EditorialJSON::string(m_name)}};
    // A rename names its target by id and carries the revision of the Issue as the form received
    // it; a creation has neither.
    if (m_issue) {
        payload.insert(QStringLiteral("id"), EditorialJSON::string(lowerUuidText(m_issue->id)));
        payload.insert(QStringLiteral("revision"), EditorialJSON::number(m_issue->revision));
    }
    const QString action = m_issue ? QStringLiteral("rename_issue") : QStringLiteral("create_issue");
    const bool applied = co_await m_desk->mutate(action, std::move(payload));
    // The form may be destroyed during the wait, so only self and the local result are used from
    // here on.
    if (applied && self)
        emit self->closeRequested();
    co_return applied;
}

} // namespace orvo
