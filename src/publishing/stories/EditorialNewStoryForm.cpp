/*
 * Holds the draft of a new Story, checks it and hands it over as one payload. prepare() fills the
 * draft from the origin and records the starting format and role; the setters then change it and
 * signal only when a value differs. Typing or choosing a format name runs matchFormat(), which
 * decides whether stored requirements, a starter or the content already held applies. create()
 * checks the rules again, builds the payload and gives it either to the lead's own save or to the
 * desk.
 */
#include "publishing/stories/EditorialNewStoryForm.h"

#include "editorial/EditorialText.h"
#include "platform/json/UuidText.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/desk/EditorialBoardHook.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/records/EditorialContentRules.h"
#include "publishing/production/EditorialScopeForm.h"

namespace orvo {

namespace {

const QString kNewStoryUnavailablePerson =
    QStringLiteral("This person's details are unavailable. Refresh Contributors before changing them.");

EditorialJSON newStoryUuid(const QUuid &id)
{
    return EditorialJSON::string(lowerUuidText(id));
}

EditorialJSON newStoryOptionalUuid(const std::optional<QUuid> &id)
{
    return id ? newStoryUuid(*id) : EditorialJSON::null();
}

} // namespace

EditorialNewStoryForm::EditorialNewStoryForm(EditorialDeskState &desk, EditorialNewStoryOrigin origin, QObject *parent)
    : EditorialDraftSheet(desk, parent), m_origin(std::move(origin)), m_formatContent(editorialDefaultContent())
{
}

QString EditorialNewStoryForm::sheetTitle() const
{
    return m_origin.entry || m_origin.lead ? QStringLiteral("Develop Story") : QStringLiteral("New Story");
}

const EditorialIdentity *EditorialNewStoryForm::person() const
{
    if (m_origin.entry)
        return &m_origin.entry->identity;
    // The pointer aims into m_origin, so it must not outlive the form. Null means the Story starts
    // without a person.
    return m_origin.leadTalent ? &*m_origin.leadTalent : nullptr;
}

std::optional<QUuid> EditorialNewStoryForm::defaultOwner() const
{
    // The lead's owner comes first, then the desk's current actor. Without access there is no
    // default, and canCreate() refuses until an owner is set.
    if (m_origin.lead && m_origin.lead->ownerId)
        return m_origin.lead->ownerId;
    const auto &access = m_desk->access();
    return access ? access->actorId : std::nullopt;
}

void EditorialNewStoryForm::prepare()
{
    m_title = m_origin.lead ? m_origin.lead->title : QString();
    m_concept = m_origin.lead ? m_origin.lead->summary : QString();
    m_owner = defaultOwner();
    m_issue = m_origin.initialIssue;
    // The board revision is fixed here, so a slot is later sent with the revision seen at this
    // point and not with a newer one.
    m_originatingRevision.reset();
    if (const auto &board = m_desk->board().data())
        m_originatingRevision = board->json.value(QStringLiteral("revision")).toInteger();

    m_role.clear();
    bool matched = false;
    // A discipline that differs from a catalog label only in case still gives that row's key; the
    // first match ends the search.
    if (m_origin.entry) {
        for (const CallSheetCatalogRole &row : CallSheetCatalogRole::all()) {
            if (row.label.compare(m_origin.entry->discipline, Qt::CaseInsensitive) == 0) {
                m_role = row.key;
                matched = true;
                break;
            }
        }
    }
    // The fallbacks run in order: the role suggested for the person, then "talent" for a lead's
    // talent. Otherwise the role stays empty, and canCreate() refuses an entry until one is
    // picked.
    if (!matched) {
        const std::optional<QString> suggested = person() ? suggestedStoryRole(*person()) : std::nullopt;
        if (suggested)
            m_role = *suggested;
        else if (m_origin.leadTalent)
            m_role = QStringLiteral("talent");
    }
    // Recorded after the prefill, so that a role filled in above does not count as the user's
    // change in changed().
    m_startingFormat = m_format;
    m_startingRole = m_role;
    m_discard = false;
    m_showFormats = false;
    emit stateChanged();
}

QCoro::Task<void> EditorialNewStoryForm::loadStoryData()
{
    if (m_desk->storyData())
        co_return;
    m_desk->storyReadsRequested = true;
    co_await m_desk->reloadIfFilterChanged();
}

void EditorialNewStoryForm::setTitle(const QString &text)
{
    if (m_title == text)
        return;
    m_title = text;
    emit stateChanged();
}

void EditorialNewStoryForm::setConcept(const QString &text)
{
    if (m_concept == text)
        return;
    m_concept = text;
    emit stateChanged();
}

void EditorialNewStoryForm::typeFormat(const QString &text)
{
    if (m_format == text)
        return;
    m_format = text;
    m_showFormats = true;
    // Matching runs before the signal, so listeners read the new name together with its own flags
    // and revision.
    matchFormat();
    emit stateChanged();
}

void EditorialNewStoryForm::chooseFormat(const QString &name)
{
    if (m_format == name)
        return;
    m_format = name;
    matchFormat();
    emit stateChanged();
}

// The stored name is compared untrimmed, any case; the preset only on an
// exact match of the text as typed.
void EditorialNewStoryForm::matchFormat()
{
    const QString trimmed = editorialTrimmed(m_format);
    const EditorialFormat *found = nullptr;
    if (const auto &data = m_desk->storyData()) {
        for (const EditorialFormat &format : data->formats) {
            if (format.name.compare(trimmed, Qt::CaseInsensitive) == 0) {
                found = &format;
                break;
            }
        }
    }
    // The flags and the revision are rewritten on every match, so moving from a stored name to a
    // new one clears the old revision.
    m_existingFormat = found != nullptr;
    m_unassessedFormat = found && !found->content;
    m_formatRevision = found ? std::optional<qint64>(found->revision) : std::nullopt;
    // Stored content wins over a starter of the same name. A stored format without content falls
    // through to the starters, but payload() still sends null for it.
    if (found && found->content) {
        m_formatContent = *found->content;
        return;
    }
    // When no starter matches either, m_formatContent stays as it was, so typing on through a new
    // name keeps the requirements already set.
    for (const auto &[name, content] : editorialFormatStarters()) {
        if (name == m_format) {
            m_formatContent = content;
            return;
        }
    }
}

void EditorialNewStoryForm::setFormatContent(const EditorialContent &content)
{
    if (m_formatContent == content)
        return;
    m_formatContent = content;
    emit stateChanged();
}

void EditorialNewStoryForm::setRole(const QString &key)
{
    if (m_role == key)
        return;
    m_role = key;
    emit stateChanged();
}

void EditorialNewStoryForm::setOwner(const QUuid &id)
{
    if (m_owner == id)
        return;
    m_owner = id;
    emit stateChanged();
}

void EditorialNewStoryForm::setIssue(std::optional<QUuid> id)
{
    if (m_issue == id)
        return;
    // Choosing another issue, or none, also makes payload() leave out an initial slot; going back
    // to the slot's issue brings it in again.
    m_issue = id;
    emit stateChanged();
}

void EditorialNewStoryForm::setFormatsShown(bool shown)
{
    if (m_showFormats == shown)
        return;
    m_showFormats = shown;
    emit stateChanged();
}

QStringList EditorialNewStoryForm::formatSuggestions() const
{
    QStringList names;
    if (const auto &data = m_desk->storyData()) {
        for (const EditorialFormat &format : data->formats)
            names.append(format.name);
    }
    // Starters are tested against this copy, so only stored names can hide them. The test ignores
    // case: a stored "photo essay" would hide a starter called "Photo Essay".
    const QStringList stored = names;
    for (const auto &[name, content] : editorialFormatStarters()) {
        if (!stored.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    // An empty field offers the whole list. Otherwise the text must occur somewhere in the name as
    // typed, spaces included.
    if (m_format.isEmpty())
        return names;
    QStringList kept;
    for (const QString &name : names) {
        if (name.contains(m_format, Qt::CaseInsensitive))
            kept.append(name);
    }
    return kept;
}

QString EditorialNewStoryForm::ownerValue() const
{
    // An owner id that the loaded list does not hold shows the same prompt as no owner, while
    // m_owner stays set and is still sent.
    if (const auto &data = m_desk->storyData(); data && m_owner) {
        for (const EditorialChoice &choice : data->owners) {
            if (choice.id == *m_owner)
                return choice.name;
        }
    }
    return QStringLiteral("Choose owner");
}

QString EditorialNewStoryForm::issueValue() const
{
    if (const auto &workspace = m_desk->workspace(); workspace && m_issue) {
        for (const EditorialIssue &issue : workspace->issues) {
            if (issue.id == *m_issue)
                return issue.name;
        }
    }
    return QStringLiteral("No issue");
}

QString EditorialNewStoryForm::roleValue() const
{
    return storyRoleLabel(m_role);
}

QString EditorialNewStoryForm::requirementsPreview() const
{
    if (m_format.isEmpty() || !m_existingFormat)
        return {};
    if (m_unassessedFormat)
        return QStringLiteral("Requirements not configured yet.");
    // The order matters: without text the answer is "Images" whatever the images flag says, so the
    // next line only has to tell text alone from both.
    if (!m_formatContent.text)
        return QStringLiteral("Images");
    return m_formatContent.images ? QStringLiteral("Text & images") : QStringLiteral("Text");
}

bool EditorialNewStoryForm::canCreate() const
{
    if (!m_desk->canWrite() || !m_origin.canSaveLead)
        return false;
    // An unset callback means no objection and must be tested first, because calling an empty
    // std::function throws.
    if (m_origin.leadSaveAllowed && !m_origin.leadSaveAllowed())
        return false;
    if (editorialTrimmed(m_title).isEmpty() || !m_owner)
        return false;
    // A role is required only when a person comes with the Story; a blank start may leave it
    // empty.
    if ((m_origin.entry || m_origin.leadTalent) && m_role.isEmpty())
        return false;
    // A stored format passes without a content check, even when it has no requirements yet. Only a
    // name that is not stored needs valid content.
    return m_format.isEmpty() || m_existingFormat || editorialContentIsValid(m_formatContent);
}

bool EditorialNewStoryForm::changed() const
{
    // The lead's texts, or empty strings, are the baseline. The default owner is worked out again
    // on each call, while format and role are compared with the values kept by prepare().
    const QString leadTitle = m_origin.lead ? m_origin.lead->title : QString();
    const QString leadSummary = m_origin.lead ? m_origin.lead->summary : QString();
    return m_title != leadTitle || m_concept != leadSummary || m_format != m_startingFormat
           || m_issue != m_origin.initialIssue || m_owner != defaultOwner() || m_role != m_startingRole;
}

bool EditorialNewStoryForm::refusesDismissal() const
{
    // Pending desk work also counts here, although requestClose() lets the sheet close in that
    // state.
    return changed() || m_desk->pending() || m_desk->writing();
}

QString EditorialNewStoryForm::createCaption() const
{
    return m_desk->writing() ? QStringLiteral("[ CREATING\u2026 ]") : QStringLiteral("[ CREATE STORY ]");
}

EditorialJSON::Object EditorialNewStoryForm::payload() const
{
    // A format made of blanks counts as none: it goes out as null, without content or revision.
    // Any other name is sent as typed, untrimmed.
    const bool formatGiven = !editorialTrimmed(m_format).isEmpty();
    EditorialJSON::Object out{
        {QStringLiteral("title"), EditorialJSON::string(m_title)},
        {QStringLiteral("concept"), EditorialJSON::string(m_concept)},
        {QStringLiteral("owner_id"), newStoryOptionalUuid(m_owner)},
        {QStringLiteral("issue_id"), newStoryOptionalUuid(m_issue)},
        {QStringLiteral("format"), formatGiven ? EditorialJSON::string(m_format) : EditorialJSON::null()},
    };
    if (formatGiven) {
        // Null content marks a stored format whose requirements are not configured; a null
        // revision below marks a name that is not stored.
        out.insert(QStringLiteral("format_content"),
                   m_unassessedFormat ? EditorialJSON::null() : editorialContentPayload(m_formatContent));
        out.insert(QStringLiteral("format_revision"),
                   m_formatRevision ? EditorialJSON::number(*m_formatRevision) : EditorialJSON::null());
    }
    // A slot only travels while the Story stays in the slot's Issue.
    if (m_origin.initialSlot && m_issue && m_origin.initialSlot->issueId == *m_issue) {
        out.insert(QStringLiteral("slot_id"), newStoryUuid(m_origin.initialSlot->id));
        // Sends the revision fixed by prepare(), or -1 when the desk had no board then.
        out.insert(QStringLiteral("board_revision"), EditorialJSON::number(m_originatingRevision.value_or(-1)));
    }
    if (const auto &entry = m_origin.entry) {
        out.insert(QStringLiteral("entry_id"), newStoryUuid(entry->id));
        out.insert(QStringLiteral("entry_revision"), EditorialJSON::number(entry->revision));
        // create() refuses an entry without this revision, so the key can be absent only when
        // payload() is called on its own.
        if (entry->identity.referenceRevision)
            out.insert(QStringLiteral("reference_revision"), EditorialJSON::number(*entry->identity.referenceRevision));
        out.insert(QStringLiteral("role_key"), EditorialJSON::string(m_role));
    } else if (m_origin.saveLead && m_origin.leadTalent) {
        // Without an entry, the role is sent only when the lead has a talent and its own save
        // takes the payload.
        out.insert(QStringLiteral("role_key"), EditorialJSON::string(m_role));
    }
    return out;
}

void EditorialNewStoryForm::escape()
{
    if (m_showFormats) {
        setFormatsShown(false);
        return;
    }
    requestClose();
}

QCoro::Task<bool> EditorialNewStoryForm::create()
{
    if (m_desk->refuseWhileGuarded())
        co_return false;
    if (!canCreate() || !m_owner)
        co_return false;
    // Kept apart from canCreate(), so the user gets a notice that names the remedy instead of a
    // silent refusal.
    if (m_origin.entry && !m_origin.entry->identity.referenceRevision) {
        m_desk->showNotice(kNewStoryUnavailablePerson);
        co_return false;
    }
    QPointer<EditorialNewStoryForm> self(this);
    // Built before any await, so edits made while the request runs do not alter what was sent.
    EditorialJSON::Object sent = payload();
    if (m_origin.saveLead) {
        // The lead view sends its own operation and dismisses the sheet.
        co_await m_origin.saveLead(std::move(sent));
        // False here says nothing about the lead's save. No member is touched after the await,
        // since the form may be gone by then.
        co_return false;
    }
    const bool applied = co_await m_desk->mutate(QStringLiteral("story_create"), std::move(sent));
    if (applied && self)
        emit self->closeRequested();
    co_return applied;
}

} // namespace orvo
