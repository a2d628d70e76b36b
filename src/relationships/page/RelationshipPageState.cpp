/*
 * Holds what a relationship page shows and decides whether a way out may proceed at once. Store
 * changes arrive through observeStore(), which compares them with the last seen operator and load
 * phase, clears what must not survive and publishes. Derived answers are looked up in the current
 * workspace on each call, so a listener re-reads them after changed(). navigate(), goBack() and
 * requestDirectory() either act or record a pending leave; keepEditing() then drops that record,
 * while discardEdit() drops the edit and carries the leave out.
 */
#include "relationships/page/RelationshipPageState.h"

#include "relationships/TovelRelationshipState.h"
#include "relationships/page/RelationshipPageRules.h"

#include <algorithm>

namespace orvo {

RelationshipPageState::RelationshipPageState(TovelRelationshipState &state, RelationshipPageDesk *desk,
                                             RelationshipPageEntry entry, Actions actions, QSize viewport,
                                             QObject *parent)
    : QObject(parent), m_state(state), m_desk(desk), m_entry(entry), m_actions(std::move(actions)),
      m_viewport(viewport), m_generalUpdates(entry.kind == RelationshipPageEntry::Kind::brand)
{
    // Seeds the values observeStore() compares with, so a store that is already denied when the
    // page is built does not count as a fresh loss of access. The store is held by reference and
    // must outlive this object; the desk may be null.
    if (state.data())
        m_seenActor = state.data()->access.actorId;
    m_seenPhase = state.phase();
    connect(&state, &TovelRelationshipState::changed, this, &RelationshipPageState::observeStore);
    if (desk)
        connect(desk, &RelationshipPageDesk::changed, this, &RelationshipPageState::changed);
}

RelationshipPageState::~RelationshipPageState() = default;

void RelationshipPageState::publish()
{
    emit changed();
}

void RelationshipPageState::observeStore()
{
    const std::optional<QUuid> actor =
        m_state.data() ? std::optional<QUuid>(m_state.data()->access.actorId) : std::nullopt;
    // Only another operator's id drops what was open: a workspace that goes
    // away for a while (a failed read, a reconnect) and comes back for the
    // same operator keeps it.
    if (actor && m_seenActor && *actor != *m_seenActor)
        clearForOperatorChange();
    if (actor)
        m_seenActor = actor;
    const EditorialLoad phase = m_state.phase();
    // Acts on the step into denied only, so further store changes during the same denial do not
    // clear again.
    if (phase == EditorialLoad::denied && m_seenPhase != EditorialLoad::denied)
        clearForLostAccess();
    m_seenPhase = phase;
    if (m_savingNote || m_editingNote) {
        // Ends the note edit before the publish below, so listeners see the editor closed and the
        // dirty flag down in one update.
        if (m_noteWrite.completed(m_state)) {
            m_editingNote.reset();
            m_dirty = false;
        }
    }
    publish();
}

void RelationshipPageState::clearForOperatorChange()
{
    clearForLostAccess();
    m_dirty = false;
}

// Leaves m_dirty as it is; only a change of operator lowers that too.
void RelationshipPageState::clearForLostAccess()
{
    m_directoryTarget.reset();
    m_draftText.clear();
    m_pendingDirectory.reset();
}

const TovelRelationshipWorkspace *RelationshipPageState::workspace() const
{
    // Null while the store has no data. Callers here fetch the pointer anew on each call instead
    // of keeping it across store changes.
    return m_state.data() ? &*m_state.data() : nullptr;
}

// ---- fields

void RelationshipPageState::setConfirmArchive(bool shown)
{
    // Setting the same value publishes nothing, so a view that writes its value back while
    // rebuilding does not start a changed() loop. The other setters with this check rely on the
    // same rule.
    if (m_confirmArchive == shown)
        return;
    m_confirmArchive = shown;
    publish();
}

void RelationshipPageState::clearDirectoryTarget()
{
    if (!m_directoryTarget)
        return;
    m_directoryTarget.reset();
    publish();
}

void RelationshipPageState::setDirty(bool dirty)
{
    if (m_dirty == dirty)
        return;
    m_dirty = dirty;
    publish();
}

void RelationshipPageState::setShowAdministrative(bool shown)
{
    if (m_showAdministrative == shown)
        return;
    m_showAdministrative = shown;
    publish();
}

void RelationshipPageState::setGeneralUpdates(bool generalUpdates)
{
    if (m_generalUpdates == generalUpdates)
        return;
    m_generalUpdates = generalUpdates;
    publish();
}

void RelationshipPageState::setHistoryIssue(std::optional<QUuid> issue)
{
    if (m_historyIssue == issue)
        return;
    m_historyIssue = issue;
    publish();
}

void RelationshipPageState::setNoteTitle(QString title)
{
    if (m_noteTitle == title)
        return;
    m_noteTitle = std::move(title);
    publish();
}

void RelationshipPageState::setNoteBody(QString body)
{
    if (m_noteBody == body)
        return;
    m_noteBody = std::move(body);
    publish();
}

void RelationshipPageState::cancelNoteDeletion()
{
    m_deletingNote.reset();
    m_confirmNoteDeletion = false;
    publish();
}

void RelationshipPageState::setDraftText(QString text)
{
    if (m_draftText == text)
        return;
    m_draftText = std::move(text);
    publish();
}

void RelationshipPageState::setDiscussionDestination(std::optional<RelationshipPageDiscussion> destination)
{
    if (m_discussion == destination)
        return;
    m_discussion = std::move(destination);
    publish();
}

// ---- derived

std::optional<TovelBrand> RelationshipPageState::brand() const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (!data || m_entry.kind != RelationshipPageEntry::Kind::brand)
        return std::nullopt;
    for (const TovelBrand &brand : data->brands) {
        if (brand.id == m_entry.id)
            return brand;
    }
    return std::nullopt;
}

std::optional<TovelContinuingRelationship> RelationshipPageState::relationship() const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (!data)
        return std::nullopt;
    std::function<bool(const TovelContinuingRelationship &)> wanted;
    if (m_entry.kind == RelationshipPageEntry::Kind::brand) {
        const QUuid brandId = m_entry.id;
        // A brand entry finds its relationship by kind and brand id together. An opportunity entry
        // goes through its opportunity's relationshipId instead, so it yields none once that
        // opportunity is gone from the workspace.
        wanted = [brandId](const TovelContinuingRelationship &r) {
            return r.kind == QLatin1String("brand") && r.brandId == brandId;
        };
    } else {
        const auto opportunity = std::find_if(data->opportunities.cbegin(), data->opportunities.cend(),
                                              [this](const TovelOpportunity &o) { return o.id == m_entry.id; });
        if (opportunity == data->opportunities.cend())
            return std::nullopt;
        const QUuid relationshipId = opportunity->relationshipId;
        wanted = [relationshipId](const TovelContinuingRelationship &r) { return r.id == relationshipId; };
    }
    const auto found = std::find_if(data->relationships.cbegin(), data->relationships.cend(), wanted);
    if (found == data->relationships.cend())
        return std::nullopt;
    return *found;
}

std::optional<TovelOpportunity> RelationshipPageState::opportunity() const
{
    const TovelRelationshipWorkspace *data = workspace();
    const std::optional<TovelContinuingRelationship> rel = relationship();
    if (!data || !rel)
        return std::nullopt;
    // An explicitly chosen opportunity wins over the entry, but only while it belongs to this
    // relationship. If it no longer matches, the answer is none, not a silent switch to another
    // opportunity.
    if (m_currentOpportunity) {
        for (const TovelOpportunity &o : data->opportunities) {
            if (o.id == *m_currentOpportunity && o.relationshipId == rel->id)
                return o;
        }
        return std::nullopt;
    }
    if (m_entry.kind == RelationshipPageEntry::Kind::opportunity) {
        for (const TovelOpportunity &o : data->opportunities) {
            if (o.id == m_entry.id)
                return o;
        }
        return std::nullopt;
    }
    // Reached only for a brand entry with no choice made, where the page rules pick the default.
    return defaultRelationshipOpportunity(relationshipOpportunities(*data, rel->id));
}

std::optional<EditorialIdentity> RelationshipPageState::directoryIdentity() const
{
    if (!m_directoryTarget)
        return std::nullopt;
    return m_directoryTarget->identity(m_state.data());
}

bool RelationshipPageState::isSubPagePresented() const
{
    return m_page.kind != TovelRelationshipPage::Kind::history;
}

bool RelationshipPageState::hasPendingLeave() const
{
    return m_pendingClose || m_pendingPage || m_pendingBack || m_pendingDirectory;
}

bool RelationshipPageState::storeBlocks() const
{
    // Only a send in flight holds the page: a preserved edit (this page's or
    // another screen's) stays in the store and its journal whatever the page does.
    return m_state.writing() && !m_state.quiet();
}

bool RelationshipPageState::blocksDismissal() const
{
    // Counts an update draft, which goBack() does not: moving between sub-pages keeps the draft,
    // whereas dismissing the page would lose it.
    return m_dirty || hasUpdateDraft() || storeBlocks();
}

// ---- navigation

void RelationshipPageState::holdLeave(std::optional<TovelRelationshipPage> target, bool closing)
{
    m_pendingPage = std::move(target);
    m_pendingClose = closing;
    publish();
}

void RelationshipPageState::navigate(std::optional<TovelRelationshipPage> target, bool closing)
{
    const bool story = target && target->kind == TovelRelationshipPage::Kind::story;
    // The draft holds only a close or a move to a Story. With draft "Hi", no dirty edit and no
    // blocking send, going to the update page proceeds, but closing is held with m_pendingClose
    // set.
    if (m_dirty || ((closing || story) && hasUpdateDraft()) || storeBlocks()) {
        holdLeave(std::move(target), closing);
        return;
    }
    if (closing) {
        if (m_actions.close) {
            // Called through a local copy because the callback may destroy this object, and
            // m_actions with it; no member is touched afterwards.
            const std::function<void()> close = m_actions.close;
            close();
        }
        return;
    }
    // Going to the page already shown must not add it to the trail, or goBack() would appear to do
    // nothing.
    if (!target || *target == m_page)
        return;
    if (story) {
        if (m_actions.openStory) {
            const std::function<void(const QUuid &)> open = m_actions.openStory;
            open(target->id);
        }
        return;
    }
    // Story pages have returned by now, so they never enter the trail. From history to an event
    // and then update, the trail is history, event, and goBack() takes them off in reverse.
    m_trail.append(m_page);
    m_page = *target;
    publish();
}

void RelationshipPageState::goBack()
{
    if (m_dirty || storeBlocks()) {
        m_pendingBack = true;
        publish();
        return;
    }
    // An empty trail falls back to history, so going back cannot run past the base page.
    m_page = m_trail.isEmpty() ? TovelRelationshipPage::history() : m_trail.takeLast();
    publish();
}

void RelationshipPageState::requestDirectory(const EditorialIdentity &person)
{
    // Holds only when a caller supplies openDirectory, since that path closes the page. Without it
    // the page's own sheet opens on top and the edit stays.
    if ((hasUpdateDraft() || m_dirty) && m_actions.openDirectory) {
        m_pendingDirectory = person;
        publish();
        return;
    }
    presentDirectory(person);
}

void RelationshipPageState::presentDirectory(const EditorialIdentity &person)
{
    if (m_actions.openDirectory) {
        // Closing may end the page: keep what is needed on the stack.
        const std::function<void(const EditorialIdentity &)> open = m_actions.openDirectory;
        const std::function<void()> close = m_actions.close;
        const EditorialIdentity copy = person;
        if (close)
            close();
        open(copy);
        return;
    }
    m_directoryTarget = TovelDirectoryTarget{person.contactId, person.memberId};
    publish();
}

void RelationshipPageState::handleExitCommand()
{
    // An open directory identity takes precedence: the exit command then neither closes the page
    // nor goes back.
    if (directoryIdentity())
        return;
    if (m_page.kind == TovelRelationshipPage::Kind::history)
        navigate(std::nullopt, true);
    else
        goBack();
}

// ---- the unfinished-edit notice

void RelationshipPageState::keepEditing()
{
    m_pendingPage.reset();
    m_pendingClose = false;
    m_pendingBack = false;
    m_pendingDirectory.reset();
    publish();
}

bool RelationshipPageState::discardEditEnabled() const
{
    return !storeBlocks();
}

void RelationshipPageState::discardEdit()
{
    // While a send blocks, nothing is dropped and the held leave stays pending.
    if (storeBlocks())
        return;
    // Must be lowered before the leave is run again below, or navigate() and goBack() would hold
    // it once more.
    m_dirty = false;
    m_editingOpportunity = false;
    m_editingNote.reset();
    const bool toStory = m_pendingPage && m_pendingPage->kind == TovelRelationshipPage::Kind::story;
    // Clears the draft only for leaves that a draft can hold. Discarding to go back or to another
    // sub-page keeps the text.
    if (m_pendingClose || m_pendingDirectory || toStory) {
        m_draftText.clear();
    }
    if (m_pendingDirectory) {
        // Copied out before the reset destroys the held value, and the reset comes first because
        // presentDirectory() may end the page.
        const EditorialIdentity person = *m_pendingDirectory;
        m_pendingDirectory.reset();
        publish();
        presentDirectory(person);
        return;
    }
    // The held leave is copied and cleared before it runs, so listeners see the notice gone, and a
    // leave that gets blocked again is recorded afresh.
    const std::optional<TovelRelationshipPage> page = m_pendingPage;
    const bool closing = m_pendingClose;
    const bool back = m_pendingBack;
    m_pendingPage.reset();
    m_pendingClose = false;
    m_pendingBack = false;
    publish();
    if (back)
        goBack();
    else
        navigate(page, closing);
}

} // namespace orvo
