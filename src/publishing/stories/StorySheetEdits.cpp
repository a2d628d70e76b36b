// The Story sheet's head and facts: inline title and concept edits, the
// format and its defaults, owner, cover, Issue and the lifecycle writes.
#include "publishing/stories/StorySheetState.h"

#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QTimer>

namespace orvo {

namespace {

const QString kStorySheetNoIssue = QStringLiteral("No issue yet");

EditorialJSON storySheetId(const QUuid &id)
{
    return EditorialJSON::string(lowerUuidText(id));
}

EditorialJSON::Object storySheetStoryPayload(const EditorialStory &story)
{
    return {{QStringLiteral("id"), storySheetId(story.id)},
            {QStringLiteral("revision"), EditorialJSON::number(story.revision)}};
}

// The result points into the list passed in, so it holds only while that list lives unchanged. No
// id and an id the list lacks both give null.
const EditorialFormat *storySheetFormat(const QList<EditorialFormat> &formats, const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    for (const EditorialFormat &format : formats) {
        if (format.id == *id)
            return &format;
    }
    return nullptr;
}

// "story_scope_set" for the Story at its revision: the format (none clears
// it) at the revision the list gives it.
EditorialJSON::Object storySheetScopePayload(const EditorialStory &story, const std::optional<QUuid> &format,
                                             const EditorialFormat *listed)
{
    // The payload carries two revisions: the Story's and the format's. A Story at revision 7 given
    // a format listed at revision 3 sends revision 7 and format_revision 3. Clearing the format
    // sends null for both format fields, and a format missing from the list keeps its id but gets
    // a null revision.
    EditorialJSON::Object payload = storySheetStoryPayload(story);
    payload.insert(QStringLiteral("format_id"), format ? storySheetId(*format) : EditorialJSON::null());
    payload.insert(QStringLiteral("format_revision"),
                   listed ? EditorialJSON::number(listed->revision) : EditorialJSON::null());
    payload.insert(QStringLiteral("reason"), EditorialJSON::string(format ? QStringLiteral("Use this format\u2019s current defaults")
                                                                          : QStringLiteral("Clear the Story format")));
    return payload;
}

} // namespace

// --- inline edits ---

void EditorialStorySheet::beginEdit(const QString &field, const QString &value)
{
    // One edit at a time: isIdle() is false while m_editing is set, so a second field cannot
    // replace text still being typed.
    if (!isIdle())
        return;
    m_editing = field;
    m_text = value;
    m_original = value;
    const std::optional<EditorialStory> story = currentStory();
    // The revision is pinned when the edit starts. If it opens at revision 7 and the desk moves to
    // 8 while the user types, commitEdit() still names 7, the revision the text was based on.
    m_editRevision = story ? std::optional<qint64>(story->revision) : std::nullopt;
    m_fieldFocus = true;
    emit changed();
}

void EditorialStorySheet::setText(const QString &text)
{
    publish(m_text, text);
}

// Only the title must hold more than spaces; another field may be saved empty.
bool EditorialStorySheet::canFinishEdit() const
{
    if (!canEdit())
        return false;
    return m_editing != QLatin1String("title") || !m_text.trimmed().isEmpty();
}

QCoro::Task<void> EditorialStorySheet::commitEdit()
{
    if (!m_editing)
        co_return;
    // Copied because m_editing can be cleared or name another field by the time the write below
    // has finished.
    const QString field = *m_editing;
    // A title of spaces is no title: the edit stays open, whatever sent it.
    if (field == QLatin1String("title") && m_text.trimmed().isEmpty())
        co_return;
    // Refused before anything is sent: the edit stays open with its text.
    if (m_desk.refuseWhileGuarded())
        co_return;
    const std::optional<EditorialStory> story = currentStory();
    if (!story || !canEdit())
        co_return;
    // The text goes out as typed; trimming serves only the check for a blank title. The Story's
    // present revision is used only when none was pinned.
    EditorialJSON::Object payload{
        {QStringLiteral("id"), storySheetId(story->id)},
        {QStringLiteral("revision"), EditorialJSON::number(m_editRevision.value_or(story->revision))},
        {field, EditorialJSON::string(m_text)},
    };
    QPointer<EditorialStorySheet> self(this);
    QCoro::Task<bool> mutating = m_desk.mutate(QStringLiteral("story_edit"), std::move(payload));
    const bool saved = co_await std::move(mutating);
    // The order matters: self comes first because no member may be read once the sheet is gone. A
    // failed write leaves the edit open with its text, and an edit of another field begun
    // meanwhile is not closed by this answer.
    if (!self || !saved || m_editing != field)
        co_return;
    m_editing.reset();
    emit changed();
}

void EditorialStorySheet::setFieldFocus(bool focused)
{
    if (m_fieldFocus == focused)
        return;
    m_fieldFocus = focused;
    emit changed();
    // Only a changed title saves itself when it loses the focus. Other fields stay open until
    // commitEdit() is called for them.
    if (focused || m_editing != QLatin1String("title") || !hasUnsavedEdit())
        return;
    // Checked on the next turn: a click on "[ CANCEL EDIT ]" or Escape takes
    // the focus first and must win.
    QTimer::singleShot(0, this, [this] {
        // All four conditions are read afresh, since in the meantime the focus may have returned,
        // the edit may have ended, or the discard question may have come up.
        if (!m_fieldFocus && m_editing == QLatin1String("title") && hasUnsavedEdit() && !m_discard)
            QCoro::connect(commitEdit(), this, [] {});
    });
}

void EditorialStorySheet::clearEditing()
{
    if (!m_editing)
        return;
    m_editing.reset();
    emit changed();
}

QString EditorialStorySheet::issueLine() const
{
    const std::optional<EditorialStory> story = currentStory();
    return (story ? issueText(*story) : kStorySheetNoIssue).toUpper();
}

// --- format and requirements ---

QList<StorySheetFormatChoice> EditorialStorySheet::formatChoices() const
{
    using Kind = StorySheetFormatChoice::Kind;
    // The order here is the menu's order: no format, the formats of the story data, a divider, the
    // starters still unused, then the custom and defaults entries.
    QList<StorySheetFormatChoice> choices{{Kind::clear, QStringLiteral("Format not selected"), {}, {}}};
    const QList<EditorialFormat> formats = storyData() ? storyData()->formats : QList<EditorialFormat>();
    for (const EditorialFormat &format : formats)
        choices.append({Kind::format, format.name, format.id, {}});
    choices.append({Kind::divider, {}, {}, {}});
    for (const auto &starter : editorialFormatStarters()) {
        const QString &name = starter.first;
        // Case is ignored, so a format called "feature" would hide a starter called "Feature" and
        // the menu would not offer the same name twice.
        const bool taken = std::any_of(formats.cbegin(), formats.cend(), [&](const EditorialFormat &format) {
            return format.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            choices.append({Kind::starter, QStringLiteral("New ") + name + QChar(0x2026), {}, name});
    }
    choices.append({Kind::custom, QStringLiteral("New custom format\u2026"), {}, {}});
    const std::optional<EditorialStory> story = currentStory();
    // Without a format on the Story there are no defaults to edit, so the entry is left out rather
    // than disabled.
    if (story && story->formatId)
        choices.append({Kind::editDefaults, QStringLiteral("Edit format defaults\u2026"), {}, {}});
    return choices;
}

bool EditorialStorySheet::formatControlsEnabled() const
{
    return canEdit() && !m_editing;
}

// Only the clear and format choices write to the desk. The starter, custom and defaults choices
// merely publish an intent with a new id, so picking the same entry twice gives two distinct
// intents.
QCoro::Task<void> EditorialStorySheet::chooseFormat(StorySheetFormatChoice choice)
{
    using Kind = StorySheetFormatChoice::Kind;
    setChoosingFormat(false);
    switch (choice.kind) {
    case Kind::clear:
    case Kind::format: {
        QCoro::Task<void> setting = setFormat(choice.kind == Kind::format ? choice.format : std::nullopt);
        co_await std::move(setting);
        break;
    }
    case Kind::starter:
        publishIntent(m_scopeIntent, EditorialScopeIntent{QUuid::createUuid(), EditorialScopeIntent::Mode::newFormat,
                                                          choice.starter});
        break;
    case Kind::custom:
        publishIntent(m_scopeIntent,
                      EditorialScopeIntent{QUuid::createUuid(), EditorialScopeIntent::Mode::newFormat, std::nullopt});
        break;
    case Kind::editDefaults:
        publishIntent(m_scopeIntent,
                      EditorialScopeIntent{QUuid::createUuid(), EditorialScopeIntent::Mode::editFormat, std::nullopt});
        break;
    case Kind::divider:
        break;
    }
}

QCoro::Task<void> EditorialStorySheet::setFormat(std::optional<QUuid> format)
{
    const std::optional<EditorialStory> story = currentStory();
    if (!story || !isIdle())
        co_return;
    // storyData() can be dereferenced here because currentStory() has just found a Story in it.
    EditorialJSON::Object payload =
        storySheetScopePayload(*story, format, storySheetFormat(storyData()->formats, format));
    QCoro::Task<bool> mutating = m_desk.mutate(QStringLiteral("story_scope_set"), std::move(payload));
    // The answer is not used and no member is read after the wait, so this needs no guard against
    // the sheet going away.
    co_await std::move(mutating);
}

// Applies the Story's format again at the revision a fresh read gives it. If the Story was saved
// with format revision 3 and the read lists 5, the write names 5.
QCoro::Task<void> EditorialStorySheet::adoptFormatDefaults()
{
    const std::optional<EditorialStory> story = currentStory();
    if (!story || !story->formatId || !isIdle())
        co_return;
    // The defaults are the format's as they are now: read again, and when
    // the Story has lost its format meanwhile nothing is sent (re-applying
    // "no format" would clear it).
    QPointer<EditorialStorySheet> self(this);
    std::optional<EditorialStoryWorkspace> fresh;
    try {
        QCoro::Task<EditorialStoryWorkspace> reading = m_desk.readStories();
        fresh = co_await std::move(reading);
    } catch (...) {
        // m_desk is reached through this object, so even the notice needs the sheet to be alive.
        // Nothing is sent when the read fails.
        if (self)
            m_desk.showNotice(QStringLiteral("The format defaults could not be checked. Try again."));
        co_return;
    }
    if (!self)
        co_return;
    // Stays empty when the fresh read lacks this Story or shows it without a format. The lookup
    // below then gives null and the method stops before the write.
    std::optional<QUuid> format;
    for (const EditorialStory &row : fresh->stories) {
        if (row.id == m_id)
            format = row.formatId;
    }
    const EditorialFormat *listed = storySheetFormat(fresh->formats, format);
    // Checked a second time because an edit, an intent or another write may have begun during the
    // read. The payload takes the Story's revision from this row and the format's from the fresh
    // read.
    const std::optional<EditorialStory> current = currentStory();
    if (!listed || !current || !isIdle())
        co_return;
    EditorialJSON::Object payload = storySheetScopePayload(*current, listed->id, listed);
    QCoro::Task<bool> mutating = m_desk.mutate(QStringLiteral("story_scope_set"), std::move(payload));
    co_await std::move(mutating);
}

void EditorialStorySheet::openRequirements()
{
    if (isIdle())
        publishIntent(m_scopeIntent, EditorialScopeIntent{});
}

// Compares what the Story saved with what its format offers now. A format that is unknown or has
// no content gives no notice, and a Story without a scope is told that requirements are available.
// With a scope, format revision 2 on the Story against 3 in the list gives the newer defaults
// text, as does a Story that has no format revision; equal revisions give none.
std::optional<QString> EditorialStorySheet::formatDefaultsNotice() const
{
    const std::optional<EditorialStory> story = currentStory();
    if (!story)
        return std::nullopt;
    const EditorialFormat *format = storySheetFormat(storyData()->formats, story->formatId);
    if (!format || !format->content)
        return std::nullopt;
    if (!story->contentScope)
        return QStringLiteral("Format requirements are available.");
    if (story->formatRevision && *story->formatRevision == format->revision)
        return std::nullopt;
    return QStringLiteral("Your format has newer defaults. This Story keeps its saved requirements.");
}

// Only raises the question; answerAdoptDefaults() takes the reply and starts the write.
void EditorialStorySheet::askFormatDefaults()
{
    if (isIdle())
        publish(m_adoptDefaults, true);
}

// --- facts ---

QString EditorialStorySheet::ownerText(const EditorialStory &story)
{
    return story.ownerEligible ? story.ownerName : story.ownerName + QStringLiteral(" \u00b7 Unavailable");
}

QString EditorialStorySheet::issueText(const EditorialStory &story) const
{
    if (!m_desk.workspace() || !story.issueId)
        return kStorySheetNoIssue;
    // Archived Issues are searched too, although issueChoices() leaves them out, so a Story in an
    // archived Issue still shows its name. An id that matches no Issue reads as no Issue.
    for (const EditorialIssue &issue : m_desk.workspace()->issues) {
        if (issue.id == *story.issueId)
            return issue.name;
    }
    return kStorySheetNoIssue;
}

QList<EditorialChoice> EditorialStorySheet::ownerChoices() const
{
    return storyData() ? storyData()->owners : QList<EditorialChoice>();
}

QList<EditorialChoice> EditorialStorySheet::issueChoices() const
{
    // The null id in the first row stands for having no Issue.
    QList<EditorialChoice> choices{{QUuid(), kStorySheetNoIssue}};
    if (m_desk.workspace()) {
        for (const EditorialIssue &issue : m_desk.workspace()->issues) {
            if (!issue.archived)
                choices.append({issue.id, issue.name});
        }
    }
    return choices;
}

QCoro::Task<void> EditorialStorySheet::chooseOwner(QUuid owner)
{
    QCoro::Task<void> sending = sendStoryEdit({{QStringLiteral("owner_id"), storySheetId(owner)}});
    co_await std::move(sending);
}

// Shared path for edits of single facts: the caller gives only the changed fields, and the id and
// revision come from the Story as the desk has it at this moment. Outside the idle state the edit
// is dropped, not queued.
QCoro::Task<void> EditorialStorySheet::sendStoryEdit(EditorialJSON::Object fields)
{
    const std::optional<EditorialStory> story = currentStory();
    if (!story || !isIdle())
        co_return;
    EditorialJSON::Object payload = storySheetStoryPayload(*story);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        payload.insert(it.key(), it.value());
    QCoro::Task<bool> mutating = m_desk.mutate(QStringLiteral("story_edit"), std::move(payload));
    co_await std::move(mutating);
}

// The Story is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could dangle once the caller moves on.
QCoro::Task<void> EditorialStorySheet::toggleCoverIntention(EditorialStory story)
{
    EditorialBoardState *boardState = board();
    if (!isIdle() || !boardState)
        co_return;
    QCoro::Task<void> toggling = boardState->toggleCover(std::move(story));
    co_await std::move(toggling);
}

QCoro::Task<void> EditorialStorySheet::requestReassignment(EditorialStory story, std::optional<QUuid> target)
{
    EditorialBoardState *boardState = board();
    if (!isIdle() || !boardState)
        co_return;
    QPointer<EditorialStorySheet> self(this);
    // Read before the Story is moved into the call below, as the id is needed again after the
    // wait.
    const QUuid storyId = story.id;
    QCoro::Task<std::optional<EditorialAssignmentDecision>> preparing =
        boardState->prepareReassignment(std::move(story), target);
    std::optional<EditorialAssignmentDecision> decision = co_await std::move(preparing);
    // A decision for a Story the desk no longer shows is dropped.
    if (!self || m_desk.openedStory() != storyId)
        co_return;
    // The decision may be empty, which leaves no intent open. A set one makes isIdle() false until
    // it is cleared.
    m_assignmentIntent = std::move(decision);
    emit changed();
}

// --- commission and lifecycle ---

QList<StorySheetStatusChoice> EditorialStorySheet::storyStatusChoices(const EditorialStory &story) const
{
    using Kind = StorySheetStatusChoice::Kind;
    const bool edits = canEdit();
    const bool paused = story.stage == QLatin1String("paused");
    QList<StorySheetStatusChoice> choices;
    // A commissioned Story can only be reversed. Otherwise the commission entry appears when
    // commissioning is reported as available, and an absent value counts as not available. A
    // paused Story still lists the entry, but disabled.
    if (story.commission && story.commission->state == QLatin1String("commissioned"))
        choices.append({Kind::reverse, QStringLiteral("Reverse commission\u2026"), edits});
    else if (story.commissioningAvailable.value_or(false))
        choices.append({Kind::commission,
                        story.commission ? QStringLiteral("Recommission Story\u2026") : QStringLiteral("Commission Story\u2026"),
                        edits && !paused});
    choices.append({Kind::pause, paused ? QStringLiteral("Resume Story") : QStringLiteral("Pause Story"), edits});
    // Uses the desk's write permission instead of canEdit(), which is false for an archived Story
    // and would leave Restore disabled.
    choices.append({Kind::archive, story.archived ? QStringLiteral("Restore Story") : QStringLiteral("Archive Story"),
                    m_desk.canWrite()});
    return choices;
}

// Leaves out the archived check for the same reason: the menu has to open on an archived Story to
// offer Restore.
bool EditorialStorySheet::statusMenuEnabled() const
{
    return m_desk.canWrite() && !m_editing && !m_desk.pending() && !m_desk.writing();
}

// Reverse and commission open a review and write nothing here. Pause and archive each toggle, and
// the direction follows the Story passed in: a paused one gives "story_resume", another gives
// "story_pause".
QCoro::Task<void> EditorialStorySheet::chooseStatus(StorySheetStatusChoice::Kind kind, EditorialStory story)
{
    using Kind = StorySheetStatusChoice::Kind;
    QString action;
    switch (kind) {
    case Kind::reverse:
    case Kind::commission:
        openCommissionReview(story, kind == Kind::reverse);
        co_return;
    case Kind::pause:
        action = story.stage == QLatin1String("paused") ? QStringLiteral("story_resume") : QStringLiteral("story_pause");
        break;
    case Kind::archive:
        action = story.archived ? QStringLiteral("story_restore") : QStringLiteral("story_archive");
        break;
    }
    QCoro::Task<void> running = runLifecycleAction(action);
    co_await std::move(running);
}

void EditorialStorySheet::openCommissionReview(const EditorialStory &story, bool reverse)
{
    if (isIdle())
        publishIntent(m_commissionIntent, EditorialCommissionIntent{QUuid::createUuid(), story, reverse});
}

// Reads the Story again, so the write names the desk's present revision and not that of the row
// the menu was built from.
QCoro::Task<void> EditorialStorySheet::runLifecycleAction(QString action)
{
    const std::optional<EditorialStory> story = currentStory();
    if (!story || !isIdle())
        co_return;
    QCoro::Task<bool> mutating = m_desk.mutate(std::move(action), storySheetStoryPayload(*story));
    co_await std::move(mutating);
}

// An unknown Story, an absent value and false all lead to the second message; only a definite true
// asks for a commission.
QString EditorialStorySheet::dormantMessage() const
{
    const std::optional<EditorialStory> story = currentStory();
    if (story && story->commissioningAvailable.value_or(false))
        return QStringLiteral("Commission this Story first.");
    return QStringLiteral("Commission status unavailable. Refresh this Story.");
}

// Covers shoots on a Story that is not commissioned, so that showsNextStepRow() does not hide
// them.
bool EditorialStorySheet::showsShootDetails() const
{
    const std::optional<EditorialStory> story = currentStory();
    return !isCommissioned() && story && story->shoots && !story->shoots->isEmpty();
}

// Stricter than isCommissioned(): commissioning must also be reported as available.
bool EditorialStorySheet::showsReviewTeam() const
{
    const std::optional<EditorialStory> story = currentStory();
    return story && story->commissioningAvailable.value_or(false) && story->commission
           && story->commission->state == QLatin1String("commissioned");
}

bool EditorialStorySheet::showsNextStepRow() const
{
    return isCommissioned() || showsShootDetails();
}

void EditorialStorySheet::toggleShootPanel()
{
    if (isIdle())
        setPanel(m_panel == QLatin1String("Shoot") ? std::nullopt : std::optional<QString>(QStringLiteral("Shoot")));
}

// The group's id serves as the panel's name. followDesk() relies on this when it looks for the
// open panel among the production groups.
void EditorialStorySheet::toggleProgressPanel(const QString &group)
{
    if (isIdle())
        setPanel(m_panel == group ? std::nullopt : std::optional<QString>(group));
}

} // namespace orvo
