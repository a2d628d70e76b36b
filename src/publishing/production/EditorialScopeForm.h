#pragma once

#include "editorial/EditorialJSON.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace orvo {

class EditorialDeskState;

// What the requirements editor is opened for: a Story's own requirements,
// a new format (optionally from a starter) or the Story's format.
struct EditorialScopeIntent
{
    enum class Mode { story, newFormat, editFormat };
    QUuid id = QUuid::createUuid();
    Mode mode = Mode::story;
    std::optional<QString> starter;
};

// The named starting points of a new format.
const QList<std::pair<QString, EditorialContent>> &editorialFormatStarters();
// Text on, images on, writing, a shoot.
EditorialContent editorialDefaultContent();

// The requirements editor's input and rules, without its widgets: loaded
// from the desk's Story workspace, saved as one desk operation
// ("story_scope_override" or "story_format_save").
class EditorialScopeForm
{
public:
    EditorialScopeForm(QUuid storyId, EditorialScopeIntent intent);

    // Fills every field from the workspace as it is now.
    void load(const std::optional<EditorialStoryWorkspace> &workspace);
    bool hasChanges() const;
    bool canSave(const std::optional<EditorialStoryWorkspace> &workspace) const;

    enum class Cancel { ignore, confirmDiscard, close };
    // What cancelling does now: nothing while writing, the discard
    // confirmation for unsaved changes with nothing pending, else close.
    Cancel cancel(bool writing, bool pending) const;

    QString action() const;
    EditorialJSON::Object payload() const;
    // Sends the operation through the desk; true once it is confirmed.
    QCoro::Task<bool> save(EditorialDeskState &desk) const;

    const EditorialScopeIntent &intent() const noexcept { return m_intent; }
    const QUuid &storyId() const noexcept { return m_storyId; }
    bool formatMode() const { return m_intent.mode != EditorialScopeIntent::Mode::story; }

    QString name;
    EditorialContent content = editorialDefaultContent();
    QString reason;
    bool apply = false;

private:
    QUuid m_storyId;
    EditorialScopeIntent m_intent;
    EditorialContent m_original = editorialDefaultContent();
    QString m_originalName;
    std::optional<qint64> m_revision;
    std::optional<qint64> m_formatRevision;
    std::optional<QUuid> m_formatId;
};

} // namespace orvo
