/*
 * Keeps the board of the desk's selected Issue and works out what the views show: chapters, slots,
 * who holds a slot and which Stories are unassigned. A board comes in through refresh() or
 * applyCachedSnapshot(), and both store it with setData(), which also drops the snapshot kept for
 * data(). Two counters, raised by resets and by new reads, let refresh() discard an answer that
 * comes back too late. Places come from the board's assignments and Stories from the desk's list,
 * joined by Story id.
 */
#include "publishing/board/EditorialBoardState.h"

#include "editorial/EditorialScrollPosition.h"
#include "editorial/EditorialService.h"
#include "platform/async/CancelledError.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"

#include <algorithm>
#include <limits>

namespace orvo {

namespace {

// refresh() recognises its own failure notices by comparing with these two texts, so they must be
// set and tested through the same constants.
const QString kBoardReadFailedText =
    QStringLiteral("The Issue arrangement could not be refreshed. Your pending change is preserved.");
const QString kBoardStoriesFailedText = QStringLiteral("Stories could not be refreshed.");

EditorialJSON boardIdParam(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

} // namespace

QString EditorialBoardState::arrangementChangedNotice()
{
    return QStringLiteral("The arrangement changed. Choose the destination again.");
}

EditorialBoardState::EditorialBoardState(EditorialDeskState &desk, QObject *parent)
    : WorkspaceStore(parent), m_desk(&desk), m_scrollPosition(std::make_unique<EditorialScrollPosition>())
{
    attach(desk.appState());
}

EditorialBoardState::~EditorialBoardState() = default;

void EditorialBoardState::setData(std::optional<EditorialBoardRecord> board)
{
    // Cleared even when the board is unchanged: a board from a read must not pass for one taken
    // from a cached snapshot. applyCachedSnapshot() sets it again afterwards.
    m_appliedFrom.reset();
    if (m_data == board)
        return;
    m_data = std::move(board);
    m_snapshot.reset();
    // The snapshot is built only when data() asks for it. An empty board never counts as stale, so
    // data() can dereference m_data without a test.
    m_snapshotStale = m_data.has_value();
    emit changed();
}

// The reference is to the kept member, whose content changes with the next board or reset; copy it
// to hold it longer.
const std::optional<EditorialBoardSnapshot> &EditorialBoardState::data() const
{
    if (m_snapshotStale) {
        m_snapshot = m_data->toSnapshot();
        m_snapshotStale = false;
    }
    return m_snapshot;
}

void EditorialBoardState::setSelected(std::optional<QUuid> story)
{
    publish(m_selected, std::move(story));
}

void EditorialBoardState::setIncludePaused(bool include)
{
    publish(m_includePaused, include);
}

void EditorialBoardState::dismissDecision()
{
    publish(m_decision, std::optional<EditorialBoardDecision>());
}

void EditorialBoardState::reset()
{
    // Raising the counters makes every refresh() still waiting drop its answer instead of filling
    // the emptied board again.
    ++m_generation;
    ++m_reads;
    m_data.reset();
    m_snapshot.reset();
    m_snapshotStale = false;
    m_appliedFrom.reset();
    m_phase = EditorialLoad::idle;
    m_decision.reset();
    m_notice.reset();
    m_selected.reset();
    m_scrollPosition->setId(std::nullopt);
    m_retainedScroll.clear();
    m_coverPreview.reset();
    emit changed();
}

// Unlike reset(), this keeps the notice and the remembered scroll places, and so lets a return to
// an Issue find its place again.
void EditorialBoardState::clearForIssueChange()
{
    ++m_generation;
    m_coverPreview.reset();
    // Must come before the board and the scroll id are cleared, since they supply the key and the
    // value. A board without an Issue has no key and is not remembered.
    if (m_data && m_data->issueId && m_scrollPosition->id())
        m_retainedScroll.insert(*m_data->issueId, *m_scrollPosition->id());
    m_data.reset();
    m_snapshot.reset();
    m_snapshotStale = false;
    m_appliedFrom.reset();
    m_phase = EditorialLoad::idle;
    m_decision.reset();
    m_selected.reset();
    m_scrollPosition->setId(std::nullopt);
    emit changed();
}

// Does not stop a read already under way, so that read's answer may still replace this board.
void EditorialBoardState::applyCachedSnapshot(const EditorialBoardSnapshot &board)
{
    // Applying the same snapshot twice skips the decoding. After a board from refresh()
    // m_appliedFrom is empty, so the snapshot is decoded again.
    if (!m_data || !m_appliedFrom || *m_appliedFrom != board) {
        try {
            setData(EditorialBoardRecord::fromSnapshot(board));
            // Has to follow setData(), which clears it.
            m_appliedFrom = board;
        } catch (...) {
            // A board that does not read is never shown in part.
            setData(std::nullopt);
            publish(m_phase, EditorialLoad::failed);
            publish(m_notice, std::optional<QString>(kBoardReadFailedText));
            return;
        }
    }
    publish(m_phase, EditorialLoad::loaded);
    publish(m_notice, std::optional<QString>());
}

// Changes no state of its own. Failures of the request and of the decoding reach the caller as
// exceptions, and a desk that is gone counts as a cancellation, not a failed read.
QCoro::Task<EditorialBoardRecord> EditorialBoardState::checkRead(std::optional<QUuid> issue)
{
    if (!m_desk)
        throw CancelledError();
    std::shared_ptr<EditorialClient> client = m_desk->client();
    const EditorialJSON::Object params{{QStringLiteral("p_issue_id"), boardIdParam(issue)}};
    QCoro::Task<QByteArray> reading =
        client->rpcData(QString::fromLatin1(EditorialDeskState::kBoardProcedure), params);
    const QByteArray body = co_await std::move(reading);
    co_return EditorialBoardRecord::decode(body);
}

bool EditorialBoardState::sameOperator(const std::optional<QUuid> &actor, const std::optional<QUuid> &tenant) const
{
    if (!m_desk)
        return false;
    const std::optional<EditorialAccess> &access = m_desk->access();
    // Missing access gives empty ids, which match only if the ids were empty before as well.
    const std::optional<QUuid> nowActor = access ? access->actorId : std::nullopt;
    const std::optional<QUuid> nowTenant = access ? access->tenantId : std::nullopt;
    return nowActor == actor && nowTenant == tenant;
}

QCoro::Task<void> EditorialBoardState::refresh()
{
    QPointer<EditorialBoardState> self(this);
    EditorialDeskState *desk = m_desk.data();
    if (!desk || desk->phase() != EditorialLoad::loaded || !desk->access() || !desk->access()->canRead) {
        reset();
        co_return;
    }
    if (desk->storyPhase() != EditorialLoad::loaded) {
        setData(std::nullopt);
        publish(m_phase, EditorialLoad::failed);
        publish(m_notice, std::optional<QString>(kBoardStoriesFailedText));
        co_return;
    }
    // Issue, operator and counters are noted before the wait, to be compared with the state found
    // after it.
    const std::optional<QUuid> requested = desk->selectedIssue();
    const std::optional<QUuid> actor = desk->access()->actorId;
    const std::optional<QUuid> tenant = desk->access()->tenantId;
    const qint64 generation = m_generation;
    const qint64 ticket = ++m_reads;
    // Re-reading the Issue already on show keeps the loaded phase, so the board does not turn to
    // loading and canWrite() is not switched off by the refresh. Another Issue or an earlier
    // failure does show loading.
    if (!(m_phase == EditorialLoad::loaded && m_data && m_data->issueId == requested))
        publish(m_phase, EditorialLoad::loading);

    std::optional<EditorialBoardRecord> board;
    // The exception is kept instead of handled in the catch block, so that the staleness test
    // below comes first for failures too; a late failure must not wipe a newer board.
    std::exception_ptr failure;
    try {
        QCoro::Task<EditorialBoardRecord> reading = checkRead(requested);
        board = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // self is tested first because the counters are members. Both counters are needed:
    // clearForIssueChange() raises only the generation, a newer refresh() only the read count.
    if (!self || m_generation != generation || m_reads != ticket)
        co_return;
    if (board) {
        // The desk's selection or operator may have changed without raising a counter here; a
        // board asked for under the old ones is not shown.
        if (!m_desk || m_desk->selectedIssue() != requested || !sameOperator(actor, tenant))
            co_return;
        setData(std::move(board));
        publish(m_phase, EditorialLoad::loaded);
        // A good read ends the notice of a failed one; other notices stay.
        if (m_notice == kBoardReadFailedText || m_notice == kBoardStoriesFailedText)
            publish(m_notice, std::optional<QString>());
        // A remembered place is used only when no scroll place is set, so refreshing does not move
        // a view that has one.
        if (!m_scrollPosition->id() && requested) {
            if (const auto kept = m_retainedScroll.constFind(*requested); kept != m_retainedScroll.constEnd())
                m_scrollPosition->setId(*kept);
        }
        co_return;
    }
    // A cancelled read says nothing about the board: one on show stays, and without one the phase
    // goes back to idle.
    if (isEditorialCancellation(failure)) {
        if (!m_data)
            publish(m_phase, EditorialLoad::idle);
        co_return;
    }
    setData(std::nullopt);
    publish(m_phase, EditorialLoad::failed);
    publish(m_notice, std::optional<QString>(kBoardReadFailedText));
}

std::optional<QUuid> EditorialBoardState::shownIssue() const
{
    // Not a conditional expression: GCC's optimiser then warns of an
    // uninitialised id inside the empty optional.
    std::optional<QUuid> issue;
    if (m_data)
        issue = m_data->issueId;
    return issue;
}

// Revisions are sent as an object keyed by Issue id, so a board without an Issue needs a fixed key
// in place of its id.
QString EditorialBoardState::boardRevisionsKey(const std::optional<QUuid> &issue)
{
    return issue ? lowerUuidText(*issue) : QStringLiteral("00000000-0000-0000-0000-000000000000");
}

EditorialJSON EditorialBoardState::boardRevisionsPayload(const std::optional<QUuid> &issue, qint64 revision)
{
    return EditorialJSON::object({{boardRevisionsKey(issue), EditorialJSON::number(revision)}});
}

EditorialJSON::Object EditorialBoardState::boardContextPayload(EditorialJSON::Object payload) const
{
    // Taken from the board on show and not from the desk's selection, so the Issue and the
    // revision sent belong together. Without a board the revision is -1.
    const std::optional<QUuid> issue = shownIssue();
    payload.insert(QStringLiteral("issue_id"), boardIdParam(issue));
    payload.insert(QStringLiteral("revisions"), boardRevisionsPayload(issue, m_data ? m_data->revision : -1));
    return payload;
}

QList<EditorialStory> EditorialBoardState::issueStories() const
{
    QList<EditorialStory> stories;
    if (!m_desk || !m_desk->storyData())
        return stories;
    // Empty both for no board and for a board without an Issue; the Stories that belong to no
    // Issue match then.
    const std::optional<QUuid> issue = shownIssue();
    for (const EditorialStory &story : m_desk->storyData()->stories) {
        if (!story.archived && story.issueId == issue)
            stories.append(story);
    }
    return stories;
}

QList<EditorialStory> EditorialBoardState::boardStories() const
{
    QList<EditorialStory> stories = issueStories();
    if (!m_includePaused)
        stories.removeIf([](const EditorialStory &story) { return story.stage == QLatin1String("paused"); });
    return stories;
}

std::optional<EditorialBoardAssignment> EditorialBoardState::assignment(const QUuid &story) const
{
    if (!m_data)
        return std::nullopt;
    // The first entry for a Story wins. sortByBoardPosition() and unassignedStories() keep to the
    // same rule and must change with it.
    for (const EditorialBoardAssignment &entry : m_data->assignments) {
        if (entry.id == story)
            return entry;
    }
    return std::nullopt;
}

bool EditorialBoardState::precedesOnBoard(const EditorialStory &a, const EditorialStory &b) const
{
    const auto key = [this](const EditorialStory &story) {
        const std::optional<EditorialBoardAssignment> placed = assignment(story.id);
        // A Story without an entry gets the largest position and so sorts last.
        return placed ? placed->position : std::numeric_limits<qint64>::max();
    };
    return key(a) < key(b);
}

void EditorialBoardState::sortByBoardPosition(QList<EditorialStory> &stories) const
{
    // One look-up per Story, not one per comparison.
    QHash<QUuid, qint64> keys;
    if (m_data) {
        // Writes back the value already held, if there is one, so the first entry wins: positions
        // 4 and then 9 for one Story leave 4.
        for (const EditorialBoardAssignment &entry : m_data->assignments)
            keys.insert(entry.id, keys.value(entry.id, entry.position));
    }
    const auto key = [&keys](const EditorialStory &story) {
        return keys.value(story.id, std::numeric_limits<qint64>::max());
    };
    // Stories without an entry share the largest key and keep their order among themselves at the
    // end.
    std::stable_sort(stories.begin(), stories.end(),
                     [&key](const EditorialStory &a, const EditorialStory &b) { return key(a) < key(b); });
}

bool EditorialBoardState::assignmentOccupiesSlot(const EditorialBoardAssignment &assignment, const QUuid &slot)
{
    return assignment.slotId && *assignment.slotId == slot;
}

QList<EditorialBoardChapter> EditorialBoardState::chapters() const
{
    return m_data ? boardVisibleChapters(m_data->chapters) : QList<EditorialBoardChapter>();
}

QList<EditorialBoardSlot> EditorialBoardState::visibleSlots() const
{
    return m_data ? boardVisibleSlots(m_data->slotList) : QList<EditorialBoardSlot>();
}

std::optional<EditorialStory> EditorialBoardState::occupant(const QUuid &slot) const
{
    if (!m_data)
        return std::nullopt;
    // Only the first assignment to the slot is looked at. If its Story is archived, or is not in
    // this Issue's list, the slot has no occupant, even when a second entry names it.
    const auto held = std::find_if(m_data->assignments.begin(), m_data->assignments.end(),
                                   [&slot](const EditorialBoardAssignment &entry) {
                                       return assignmentOccupiesSlot(entry, slot);
                                   });
    if (held == m_data->assignments.end())
        return std::nullopt;
    // Searches issueStories() and not boardStories(), so a paused Story still holds its slot while
    // paused ones are hidden.
    for (const EditorialStory &story : issueStories()) {
        if (story.id == held->id)
            return story;
    }
    return std::nullopt;
}

QList<EditorialStory> EditorialBoardState::unassignedStories() const
{
    QList<EditorialStory> stories = boardStories();
    if (m_data) {
        // Only a slot the board shows places its Story; one archived or gone leaves it unassigned.
        QSet<QUuid> shownSlots;
        for (const EditorialBoardSlot &slot : visibleSlots())
            shownSlots.insert(slot.id);
        QSet<QUuid> placed;
        QSet<QUuid> seen;
        for (const EditorialBoardAssignment &entry : m_data->assignments) {
            // Only a Story's first entry places it: with an archived slot in the first and a shown
            // slot in the second, the Story stays unassigned.
            if (seen.contains(entry.id))
                continue;
            seen.insert(entry.id);
            if (entry.slotId && shownSlots.contains(*entry.slotId))
                placed.insert(entry.id);
        }
        stories.removeIf([&placed](const EditorialStory &story) { return placed.contains(story.id); });
    }
    sortByBoardPosition(stories);
    return stories;
}

// Archived slots are searched too, so a slot the board no longer shows still yields its title.
std::optional<QString> EditorialBoardState::boardSlotTitle(const QUuid &slot, const EditorialBoardRecord &board)
{
    for (const EditorialBoardSlot &entry : board.slotList) {
        if (entry.id == slot)
            return entry.title;
    }
    return std::nullopt;
}

bool EditorialBoardState::canWrite() const
{
    if (!m_desk || !m_desk->canWrite())
        return false;
    const std::optional<EditorialIssue> issue = m_desk->selectedIssueRecord();
    if (!issue || issue->archived)
        return false;
    // The desk's selection can move ahead of the board. Until the new Issue's board is loaded the
    // ids differ and writing stays off, so no change is based on another Issue's arrangement.
    return m_phase == EditorialLoad::loaded && m_data && m_data->issueId == m_desk->selectedIssue();
}

} // namespace orvo
