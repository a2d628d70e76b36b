/*
 * Keeps the state of one open Story sheet: its page and panel, the inline edit, the open intents
 * and the link to the document store. appear() restores the remembered page, applies the desk's
 * entry request and binds the store; leave() undoes the binding. In between, desk changes arrive
 * at followDesk(), which binds again when the access or Story context differs and closes panels
 * that no longer apply. isIdle() and canEdit() gate what the user may start, and requestClose()
 * asks about unsaved text and pending shoots or files before it calls the close callback.
 */
#include "publishing/stories/StorySheetState.h"

#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/story-documents/StoryDocumentShoots.h"
#include "publishing/story-documents/StoryDocumentState.h"

#include <algorithm>

namespace orvo {

namespace {

// The desk's entry action text: the kind, then ":" and an id for a
// candidate or a shoot.
std::optional<ProductionActionTarget> storySheetEntryTarget(const QString &text)
{
    // Text such as "shoot:" followed by an id splits at the first colon. A shoot needs an id that
    // parses, otherwise there is no target; a team is accepted without one.
    const QString kind = text.section(QLatin1Char(':'), 0, 0);
    const QString rest = text.section(QLatin1Char(':'), 1);
    const std::optional<QUuid> id = rest.isEmpty() ? std::nullopt : parseUuidText(QStringView(rest));
    if (kind == QLatin1String("team"))
        return ProductionActionTarget::team(id);
    if (kind == QLatin1String("shoot") && id)
        return ProductionActionTarget::shoot(*id);
    if (kind == QLatin1String("format"))
        return ProductionActionTarget::format();
    if (kind == QLatin1String("requirements"))
        return ProductionActionTarget::requirements();
    if (kind == QLatin1String("commitment"))
        return ProductionActionTarget::commitment();
    return std::nullopt;
}

std::optional<QString> storySheetScopeText(const std::optional<EditorialStory> &story)
{
    if (!story || !story->contentScope)
        return std::nullopt;
    // The scope is turned into JSON text so that followDesk() can tell by plain comparison whether
    // the requirements changed.
    return QString::fromUtf8(EditorialJSON::toJson(EditorialJSON::fromJsonObject(story->contentScope->toJson())));
}

} // namespace

EditorialStorySheet::EditorialStorySheet(EditorialDeskState &desk, QUuid id, std::function<void()> close,
                                         QSize viewport, QObject *parent)
    : QObject(parent), m_desk(desk), m_id(id), m_close(std::move(close)), m_viewport(viewport)
{
    // Only the interval is set here. restartBinding() starts the timer and leave() stops it.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, [this] { QCoro::connect(refreshStores(), this, [] {}); });
    connect(&desk, &EditorialDeskState::changed, this, &EditorialStorySheet::followDesk);
    // Starting values for followDesk(), so the first desk change is measured against the present
    // state and not against empty defaults.
    m_wasCommissioned = isCommissioned();
    m_lastScopeText = storySheetScopeText(currentStory());
}

EditorialStorySheet::~EditorialStorySheet()
{
    // Unbound quietly: whoever watched the sheet may be going too.
    if (m_documents) {
        // Disconnected before the detach, so a change it causes is not passed on through a sheet
        // being destroyed. The task is tied to the documents object because this one is about to
        // end.
        disconnect(m_documents, nullptr, this, nullptr);
        QCoro::connect(m_documents->detach(), m_documents, [] {});
    }
}

// Leaves 48 pixels in each direction up to a fixed maximum: a viewport of 1440 by 900 gives 1160
// by 840, and one of 1024 by 700 gives 976 by 652.
QSize EditorialStorySheet::sheetSize(QSize viewport)
{
    return {std::min(viewport.width() - 48, 1160), std::min(viewport.height() - 48, 840)};
}

void EditorialStorySheet::setViewport(QSize viewport)
{
    publish(m_viewport, viewport);
}

EditorialBoardState *EditorialStorySheet::board() const
{
    // Gives null when the desk's board is of another type, so callers have to check the result.
    return dynamic_cast<EditorialBoardState *>(&m_desk.board());
}

void EditorialStorySheet::setDocuments(StoryDocumentState *documents, StoryDocumentShoots *shoots)
{
    // The former stores are disconnected first, otherwise their signals would still reach this
    // sheet. The destroyed handlers clear the pointers because the sheet does not own either
    // store.
    if (m_documents)
        disconnect(m_documents, nullptr, this, nullptr);
    m_documents = documents;
    if (m_documentShoots)
        disconnect(m_documentShoots, nullptr, this, nullptr);
    m_documentShoots = shoots;
    if (shoots)
        connect(shoots, &QObject::destroyed, this, [this] { m_documentShoots = nullptr; });
    if (documents) {
        connect(documents, &StoryDocumentState::changed, this, &EditorialStorySheet::changed);
        connect(documents, &QObject::destroyed, this, [this] { m_documents = nullptr; });
    }
    emit changed();
}

bool EditorialStorySheet::documentsVisible() const
{
    return m_documents && m_documents->visible();
}

bool EditorialStorySheet::documentsBusy() const
{
    return m_documents && m_documents->busy();
}

bool EditorialStorySheet::documentsBusyOrPending() const
{
    // A visible document counts even when it is at rest, so canEdit() is false while one is open
    // over the sheet.
    return m_documents && (m_documents->visible() || m_documents->busy() || m_documents->holdsInput());
}

bool EditorialStorySheet::documentsShowRestoredInput() const
{
    return m_documents && m_documents->showsRestoredInput();
}

bool EditorialStorySheet::documentsUnsettled() const
{
    return m_documents && (m_documents->busy() || (m_documents->editor() && m_documents->editor()->operation));
}

const std::optional<EditorialStoryWorkspace> &EditorialStorySheet::storyData() const
{
    return m_desk.storyData();
}

// --- derived values ---

std::optional<EditorialStory> EditorialStorySheet::currentStory() const
{
    // The Story is returned as a copy, so callers can keep it across a desk reload. Without story
    // data, or without this id in it, there is none.
    if (!storyData())
        return std::nullopt;
    for (const EditorialStory &story : storyData()->stories) {
        if (story.id == m_id)
            return story;
    }
    return std::nullopt;
}

std::optional<StorySheetAssetContext> EditorialStorySheet::assetContext() const
{
    const std::optional<EditorialAccess> &access = m_desk.access();
    // Both loads must be finished and the access must name an actor and a tenant; a partial
    // context is not given out.
    if (m_desk.phase() != EditorialLoad::loaded || m_desk.storyPhase() != EditorialLoad::loaded || !currentStory()
        || !access || !access->canRead || !access->actorId || !access->tenantId)
        return std::nullopt;
    return StorySheetAssetContext{*access->actorId, *access->tenantId, m_id};
}

QString EditorialStorySheet::bindingKey() const
{
    const std::optional<StorySheetAssetContext> context = assetContext();
    // Without a context the key is one fixed text, so repeated desk changes in that state do not
    // bind again and again. With one, a new access revision alone changes the key and leads to a
    // new binding.
    if (!context)
        return QStringLiteral("unavailable");
    const QString revision = m_desk.access() ? m_desk.access()->accessRevision : QString();
    return QStringList{uuidText(context->actorId), uuidText(context->tenantId), uuidText(context->storyId), revision}
        .join(QLatin1Char(':'));
}

bool EditorialStorySheet::storyWritable() const
{
    const std::optional<EditorialStory> story = currentStory();
    return m_desk.canWrite() && story && !story->archived;
}

bool EditorialStorySheet::hasUnsavedEdit() const
{
    // Compares with the starting text, so typing something and then restoring it leaves nothing
    // unsaved.
    return m_editing && m_text != m_original;
}

bool EditorialStorySheet::coverPreviewIsThisStory() const
{
    const EditorialBoardState *boardState = board();
    return boardState && boardState->coverPreview() && boardState->coverPreview()->story == m_id;
}

std::optional<bool> EditorialStorySheet::shownIsCover(const EditorialStory &story) const
{
    // While a cover change for this Story is under way, the value being set is shown instead of
    // the one in the story data.
    if (coverPreviewIsThisStory())
        return board()->coverPreview()->value;
    return story.isCover;
}

std::optional<QUuid> EditorialStorySheet::candidateInFlight() const
{
    return m_desk.candidateBeingWritten(m_id);
}

bool EditorialStorySheet::canEdit() const
{
    if (!m_desk.canWrite()) {
        // A candidate or cover write of this Story keeps the controls as they are.
        if (!candidateInFlight() && !coverPreviewIsThisStory())
            return false;
        const std::optional<EditorialAccess> &access = m_desk.access();
        // The desk as a whole cannot write at this point, so the conditions that still matter are
        // checked one by one: both loads finished, write access given and no guard in force.
        if (m_desk.phase() != EditorialLoad::loaded || m_desk.storyPhase() != EditorialLoad::loaded || !access
            || !access->canWrite || m_desk.guardRefusal())
            return false;
    }
    const std::optional<EditorialStory> story = currentStory();
    if (!story || story->archived)
        return false;
    // Pending files, shoots or document input close the controls even though the Story itself
    // could be written.
    return !m_files.busyOrPending() && !m_shoots.busyOrPending() && !documentsBusyOrPending();
}

bool EditorialStorySheet::showsCandidate(const EditorialCandidate &candidate) const
{
    return candidate.storyId == m_id && (!candidate.removed || m_showRemoved);
}

QList<EditorialCandidate> EditorialStorySheet::visibleCandidates() const
{
    if (!storyData())
        return {};
    QList<EditorialCandidate> shown;
    for (const EditorialCandidate &candidate : storyData()->candidates) {
        if (showsCandidate(candidate))
            shown.append(candidate);
    }
    return orderedStoryCandidates(shown);
}

bool EditorialStorySheet::isCommissioned() const
{
    const std::optional<EditorialStory> story = currentStory();
    return story && story->commission && story->commission->state == QLatin1String("commissioned");
}

std::optional<EditorialProductionProjection> EditorialStorySheet::productionProjection() const
{
    const std::optional<EditorialStory> story = currentStory();
    if (!story)
        return std::nullopt;
    // currentStory() found a row, so storyData() has a value to point to.
    return makeProductionProjection(*story, &*storyData());
}

// Answers whether anything is open or under way that a new action would collide with; whether the
// user may write is left to canEdit(). An open edit, one of the listed intents, a desk write or a
// pending change is enough to say no.
bool EditorialStorySheet::isIdle() const
{
    if (m_editing)
        return false;
    if (m_candidateIntent || m_outputIntent || m_assignmentIntent || m_outputRoleIntent || m_scopeIntent)
        return false;
    if (m_desk.writing() || m_desk.pending())
        return false;
    // Any cover preview: the board's cover write goes out after its check, so nothing may start beside it.
    if (const EditorialBoardState *boardState = board(); boardState && boardState->coverPreview())
        return false;
    if (m_files.busyOrPending() || m_shoots.busyOrPending())
        return false;
    return !documentsVisible() && !documentsBusy();
}

// --- showing and leaving ---

void EditorialStorySheet::appear()
{
    m_shown = true;
    const QString restoredTab = m_desk.storyTabs.value(m_id, QStringLiteral("Overview"));
    m_tab = restoredTab;
    std::optional<QString> restoredPanel;
    // A remembered panel comes back only for a commissioned Story.
    if (isCommissioned() && m_desk.storyPanels.contains(m_id))
        restoredPanel = m_desk.storyPanels.value(m_id);
    m_panel = restoredPanel;
    const std::optional<ProductionActionTarget> action =
        m_desk.storyEntryAction ? storySheetEntryTarget(*m_desk.storyEntryAction) : std::nullopt;
    // The entry action is consumed only when it was understood and the Story is in the desk's
    // data; otherwise it stays on the desk and the entry group decides the panel.
    if (action && currentStory()) {
        m_desk.storyEntryAction.reset();
        applyEntryAction(*action);
        m_desk.storyEntryGroup.reset();
    } else {
        if (m_desk.storyEntryGroup)
            m_panel = isCommissioned() ? m_desk.storyEntryGroup : std::nullopt;
        QTimer::singleShot(0, this, [this] { setCloseFocused(true); });
        m_desk.storyEntryGroup.reset();
    }
    // Tab and panel were assigned directly, without setTab() and setPanel(), so that one changed
    // signal covers them both. What differs from the remembered values is therefore stored here.
    if (m_tab != restoredTab)
        storeTab();
    if (m_panel != restoredPanel)
        storePanel();
    // Taken again because the desk may have moved on since the constructor ran.
    m_wasCommissioned = isCommissioned();
    m_lastScopeText = storySheetScopeText(currentStory());
    emit changed();
    restartBinding();
}

void EditorialStorySheet::applyEntryAction(const ProductionActionTarget &target)
{
    // Starts from a plain Overview, so a remembered tab or panel cannot hide the place the action
    // points to. The cases below then open what they need, and those that lead to a change do so
    // only if canEdit() allows it.
    m_tab = QStringLiteral("Overview");
    m_panel.reset();
    m_pendingScroll = target;
    const std::optional<EditorialStory> story = currentStory();
    switch (target.kind) {
    case ProductionActionTarget::Kind::team:
        m_tab = QStringLiteral("Team");
        break;
    case ProductionActionTarget::Kind::shoot:
        m_panel = QStringLiteral("Shoot");
        break;
    case ProductionActionTarget::Kind::format:
        m_choosingFormat = canEdit();
        break;
    case ProductionActionTarget::Kind::requirements:
        if (canEdit() && story && story->formatId)
            m_scopeIntent = EditorialScopeIntent{};
        break;
    case ProductionActionTarget::Kind::commitment:
        if (canEdit() && story && story->stage != QLatin1String("paused"))
            m_commissionIntent = EditorialCommissionIntent{QUuid::createUuid(), *story, false};
        break;
    }
}

void EditorialStorySheet::leave()
{
    m_shown = false;
    // Makes a bindStores() that is still waiting find another number and stop before its refresh.
    ++m_binding;
    m_refresh.stop();
    m_boundKey.clear();
    setFiles({});
    setShoots({});
    if (m_documents)
        QCoro::connect(m_documents->detach(), m_documents, [] {});
}

void EditorialStorySheet::restartBinding()
{
    if (!m_shown)
        return;
    // Stored before binding, so followDesk() does not start a second binding for the same context.
    m_boundKey = bindingKey();
    ++m_binding;
    m_refresh.start();
    QCoro::connect(bindStores(), this, [] {});
}

QCoro::Task<void> EditorialStorySheet::bindStores()
{
    QPointer<EditorialStorySheet> self(this);
    // Remembers which binding this run belongs to. If it starts as 4 and a restart raises
    // m_binding to 5 during the wait, this run ends and leaves the refresh to the newer one.
    const qint64 binding = m_binding;
    QPointer<StoryDocumentState> documents = m_documents;
    if (!documents)
        co_return;
    const std::optional<StorySheetAssetContext> context = assetContext();
    // Without an asset context bind() is still called, but with neither tenant nor actor.
    const std::optional<QUuid> tenant =
        context && m_desk.documentContext ? std::optional<QUuid>(m_desk.documentContext->tenantId) : std::nullopt;
    const std::optional<QUuid> actor = context ? std::optional<QUuid>(context->actorId) : std::nullopt;
    QCoro::Task<void> bound = documents->bind(tenant, actor, m_id);
    co_await std::move(bound);
    if (!self || !documents || binding != m_binding)
        co_return;
    QCoro::Task<void> reading = documents->refresh();
    co_await std::move(reading);
}

QCoro::Task<void> EditorialStorySheet::refreshStores()
{
    // The reference collection and the shoots refresh themselves once they
    // are here; a busy store is skipped for this pass only.
    QPointer<StoryDocumentState> documents = m_documents;
    // Open pages and held input are skipped as well as busy stores; the timer brings the next
    // attempt.
    if (!documents || documentsBusyOrPending())
        co_return;
    QCoro::Task<void> reading = documents->refresh();
    co_await std::move(reading);
}

void EditorialStorySheet::followDesk()
{
    ++m_deskChanges;
    if (m_shown && bindingKey() != m_boundKey)
        restartBinding();
    const bool commissioned = isCommissioned();
    // Acts only on the step from commissioned to not commissioned, so a panel on a Story that
    // never was commissioned is left alone.
    if (m_wasCommissioned && !commissioned && m_panel)
        setPanel(std::nullopt);
    m_wasCommissioned = commissioned;
    const std::optional<QString> scope = storySheetScopeText(currentStory());
    // New requirements can drop a production group. The open panel stays if a group of the new
    // projection carries its id and closes otherwise.
    if (scope != m_lastScopeText && m_panel) {
        const std::optional<EditorialProductionProjection> projection = productionProjection();
        const bool named = projection && std::any_of(projection->groups.cbegin(), projection->groups.cend(),
                                                     [&](const EditorialProductionGroup &g) { return g.id == *m_panel; });
        if (!named)
            setPanel(std::nullopt);
    }
    m_lastScopeText = scope;
    emit changed();
}

// --- pages ---

void EditorialStorySheet::storeTab()
{
    m_desk.storyTabs.insert(m_id, m_tab);
}

void EditorialStorySheet::storePanel()
{
    // A closed panel removes its entry instead of storing an empty one, since appear() asks
    // whether an entry exists.
    if (m_panel)
        m_desk.storyPanels.insert(m_id, *m_panel);
    else
        m_desk.storyPanels.remove(m_id);
}

void EditorialStorySheet::setTab(const QString &page)
{
    if (m_tab == page)
        return;
    m_tab = page;
    storeTab();
    emit changed();
}

void EditorialStorySheet::setPanel(std::optional<QString> panel)
{
    if (m_panel == panel)
        return;
    // Stored before the signal, so listeners find the desk's memory and the sheet in agreement.
    m_panel = std::move(panel);
    storePanel();
    emit changed();
}

void EditorialStorySheet::showPage(const QString &page)
{
    if (!isIdle())
        return;
    setTab(page);
    setPanel(std::nullopt);
}

void EditorialStorySheet::handleExit()
{
    // A document or an opportunity page covers the sheet: Escape is theirs.
    if (documentsVisible() || m_openedOpportunity)
        return;
    // One Escape undoes one layer: first the commission hint, then the edit, and only then the
    // sheet itself.
    if (m_commissionHint) {
        setCommissionHint(std::nullopt);
        return;
    }
    if (m_editing) {
        cancelEdit();
        return;
    }
    requestClose();
}

// --- closing ---

void EditorialStorySheet::requestClose()
{
    // An open intent or running work makes the request end silently; nothing is remembered for
    // later.
    if (m_candidateIntent || m_outputIntent || m_assignmentIntent || m_outputRoleIntent || m_scopeIntent)
        return;
    if (m_desk.writing() || m_files.busy || m_shoots.busy || m_shoots.formOpen)
        return;
    if (hasUnsavedEdit()) {
        // Records that the question came from closing, so answerDiscard() knows to carry on with
        // it. cancelEdit() sets it to false and only the edit ends.
        m_discardClose = true;
        m_discard = true;
        emit changed();
        return;
    }
    if (m_shoots.pending) {
        publish(m_closeWithPendingShoot, true);
        return;
    }
    if (m_files.pending) {
        publish(m_closeWithPendingFile, true);
        return;
    }
    if (m_close)
        m_close();
}

void EditorialStorySheet::cancelEdit()
{
    // While a write is out or a change is pending, its text must stay available, so the edit
    // cannot be cancelled.
    if (m_desk.pending() || m_desk.writing())
        return;
    if (hasUnsavedEdit()) {
        m_discardClose = false;
        m_discard = true;
        emit changed();
        return;
    }
    clearEditing();
}

bool EditorialStorySheet::blocksDismissal() const
{
    return hasUnsavedEdit() || m_desk.pending() || m_desk.writing() || m_files.busyOrPending()
           || m_shoots.busyOrPending() || documentsBusyOrPending();
}

void EditorialStorySheet::answerDiscard(bool discardEdit)
{
    m_discard = false;
    // Keeping the edit puts the focus back in the field with the text untouched.
    if (!discardEdit) {
        m_fieldFocus = true;
        emit changed();
        return;
    }
    // Must come before requestClose() below, which would otherwise still see unsaved text and
    // raise the same question again.
    m_editing.reset();
    emit changed();
    // Asked on closing: the whole close request runs again.
    if (m_discardClose)
        requestClose();
}

void EditorialStorySheet::answerPendingShoot(bool keepAndClose)
{
    // The question is taken down first and m_close is called last, so nothing here reads the sheet
    // after the callback has run.
    publish(m_closeWithPendingShoot, false);
    if (keepAndClose && m_close)
        m_close();
}

void EditorialStorySheet::answerPendingFile(bool keepAndClose)
{
    publish(m_closeWithPendingFile, false);
    if (keepAndClose && m_close)
        m_close();
}

QCoro::Task<void> EditorialStorySheet::answerAdoptDefaults(bool useDefaults)
{
    // Cleared for either answer, before the format is read again. adoptFormatDefaults() checks for
    // itself whether the sheet is idle.
    publish(m_adoptDefaults, false);
    if (!useDefaults)
        co_return;
    QCoro::Task<void> adopting = adoptFormatDefaults();
    co_await std::move(adopting);
}

} // namespace orvo
