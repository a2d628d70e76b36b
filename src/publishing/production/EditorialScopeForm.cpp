/*
 * Holds the input for a Story's requirements or a format and turns it into one desk operation.
 * load() copies values and revisions from the workspace and keeps a baseline that hasChanges()
 * compares with. canSave() decides whether the input may be sent, action() and payload() build the
 * request, and save() hands it to the desk. load() has to come first, because canSave() and save()
 * both refuse while no revision is held.
 */
#include "publishing/production/EditorialScopeForm.h"

#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/records/EditorialContentRules.h"

namespace orvo {

namespace {

// The pointer leads into the workspace's own list, so it must not outlive that workspace or a
// change to its stories. Null means no workspace or no Story with this id.
const EditorialStory *scopeFormStory(const std::optional<EditorialStoryWorkspace> &workspace, const QUuid &id)
{
    if (!workspace)
        return nullptr;
    for (const EditorialStory &story : workspace->stories) {
        if (story.id == id)
            return &story;
    }
    return nullptr;
}

// Both routes are filled in even when their medium is off: Fashion Editorial has text off and
// still carries "writing".
EditorialContent scopeFormContent(bool text, bool images, const char *textRoute, const char *imageRoute)
{
    return {text, images, QString::fromLatin1(textRoute), QString::fromLatin1(imageRoute)};
}

} // namespace

const QList<std::pair<QString, EditorialContent>> &editorialFormatStarters()
{
    static const QList<std::pair<QString, EditorialContent>> starters{
        {QStringLiteral("Portrait & Interview"), scopeFormContent(true, true, "interview", "shoot")},
        {QStringLiteral("Fashion Editorial"), scopeFormContent(false, true, "writing", "shoot")},
        {QStringLiteral("Essay"), scopeFormContent(true, false, "writing", "shoot")},
        {QStringLiteral("Editorial & Interview"), scopeFormContent(true, true, "interview", "shoot")},
    };
    return starters;
}

EditorialContent editorialDefaultContent()
{
    return scopeFormContent(true, true, "writing", "shoot");
}

EditorialScopeForm::EditorialScopeForm(QUuid storyId, EditorialScopeIntent intent)
    : m_storyId(storyId), m_intent(std::move(intent))
{
}

void EditorialScopeForm::load(const std::optional<EditorialStoryWorkspace> &workspace)
{
    const EditorialStory *story = scopeFormStory(workspace, m_storyId);
    const EditorialFormat *format = nullptr;
    if (story && story->formatId) {
        for (const EditorialFormat &candidate : workspace->formats) {
            // The first match wins. A found Story implies a workspace, so the loop can read its
            // formats without another test.
            if (!format && candidate.id == *story->formatId)
                format = &candidate;
        }
    }
    // The revisions are those seen at load time. payload() sends these, not the ones a later
    // workspace may hold.
    m_revision = story ? std::optional<qint64>(story->revision) : std::nullopt;
    m_formatId = story ? story->formatId : std::nullopt;
    m_formatRevision = format ? std::optional<qint64>(format->revision) : std::nullopt;
    name = format ? format->name : QString();
    reason.clear();
    apply = false;
    if (formatMode()) {
        content = format && format->content ? *format->content : editorialDefaultContent();
        // Clearing both format fields makes payload() send null for them, even if the Story
        // already has a format. Starter "Essay" gives the name "Essay" with text on and images
        // off; an unlisted starter keeps its name but gets the default content.
        if (m_intent.mode == EditorialScopeIntent::Mode::newFormat) {
            m_formatId.reset();
            m_formatRevision.reset();
            name = m_intent.starter.value_or(QString());
            content = editorialDefaultContent();
            for (const auto &[starter, starterContent] : editorialFormatStarters()) {
                if (m_intent.starter && starter == *m_intent.starter)
                    content = starterContent;
            }
            apply = true;
            reason = QStringLiteral("Create this format");
        }
    } else {
        // The Story's own scope wins over its format's content, and the default fills in when
        // neither exists.
        content = story && story->contentScope ? *story->contentScope
            : format && format->content        ? *format->content
                                               : editorialDefaultContent();
    }
    // Taken last, so content and name prefilled from a starter belong to the baseline.
    m_original = content;
    m_originalName = name;
}

bool EditorialScopeForm::hasChanges() const
{
    // apply loads as true only for a new format, so the mode itself supplies its baseline.
    return content != m_original || name != m_originalName || !reason.isEmpty()
        || apply != (m_intent.mode == EditorialScopeIntent::Mode::newFormat);
}

bool EditorialScopeForm::canSave(const std::optional<EditorialStoryWorkspace> &workspace) const
{
    if (!editorialContentIsValid(content))
        return false;
    if (formatMode() && name.trimmed().isEmpty())
        return false;
    if (reason.trimmed().isEmpty() || !m_revision)
        return false;
    // Looked up again in the current workspace, since the Story may have been archived or removed
    // after load().
    const EditorialStory *story = scopeFormStory(workspace, m_storyId);
    return story && !story->archived;
}

EditorialScopeForm::Cancel EditorialScopeForm::cancel(bool writing, bool pending) const
{
    if (writing)
        return Cancel::ignore;
    if (hasChanges() && !pending)
        return Cancel::confirmDiscard;
    return Cancel::close;
}

QString EditorialScopeForm::action() const
{
    return formatMode() ? QStringLiteral("story_format_save") : QStringLiteral("story_scope_override");
}

EditorialJSON::Object EditorialScopeForm::payload() const
{
    EditorialJSON::Object payload{{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(m_storyId))},
                                  {QStringLiteral("revision"), EditorialJSON::number(m_revision.value_or(0))},
                                  {QStringLiteral("content"), editorialContentPayload(content)},
                                  {QStringLiteral("reason"), EditorialJSON::string(reason)}};
    // A Story's own override leaves these four keys out altogether.
    if (formatMode()) {
        payload.insert(QStringLiteral("name"), EditorialJSON::string(name));
        payload.insert(QStringLiteral("format_id"),
                       m_formatId ? EditorialJSON::string(lowerUuidText(*m_formatId)) : EditorialJSON::null());
        payload.insert(QStringLiteral("format_revision"),
                       m_formatRevision ? EditorialJSON::number(*m_formatRevision) : EditorialJSON::null());
        payload.insert(QStringLiteral("apply_to_story"), EditorialJSON::boolean(apply));
    }
    return payload;
}

QCoro::Task<bool> EditorialScopeForm::save(EditorialDeskState &desk) const
{
    if (desk.refuseWhileGuarded())
        co_return false;
    if (!m_revision)
        co_return false;
    // The verb and payload are fixed in locals before the wait, so later edits to the form don't
    // alter this request.
    const QString verb = action();
    const EditorialJSON::Object sent = payload();
    QCoro::Task<bool> mutating = desk.mutate(verb, sent);
    auto awaited = co_await std::move(mutating);
    co_return awaited;
}

} // namespace orvo
