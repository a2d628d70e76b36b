// The Story-level board changes started from the story sheet: each reads the
// boards concerned again for their current revisions and checks, after the
// reads, that the same operator may still write.
#include "publishing/board/EditorialBoardState.h"

#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"

namespace orvo {

namespace {

// A missing id is sent as an explicit JSON null, so the key stays in the payload for a story
// without an issue.
EditorialJSON boardCheckId(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

// The operator as captured before a read suspends, to be compared with the desk's operator
// afterwards. Without access both ids are empty.
struct BoardCheckOperator
{
    std::optional<QUuid> actor;
    std::optional<QUuid> tenant;
};

BoardCheckOperator boardCheckOperator(const EditorialDeskState &desk)
{
    const std::optional<EditorialAccess> &access = desk.access();
    return {access ? access->actorId : std::nullopt, access ? access->tenantId : std::nullopt};
}

} // namespace

// Gives the fallback for an empty id, an id the workspace does not list, or a desk that is gone or
// has no workspace yet.
QString EditorialBoardState::issueName(const std::optional<QUuid> &issue, const QString &fallback) const
{
    if (!m_desk || !m_desk->workspace() || !issue)
        return fallback;
    for (const EditorialIssue &entry : m_desk->workspace()->issues) {
        if (entry.id == *issue)
            return entry.name;
    }
    return fallback;
}

// Shows the text on the board and on the desk, then reloads the desk so the operator continues
// from current data. The text is taken by value because it is needed again after the reload
// suspends. With the desk gone, only the board's notice is set.
QCoro::Task<void> EditorialBoardState::failedCheck(QString text)
{
    QPointer<EditorialBoardState> self(this);
    publish(m_notice, std::optional<QString>(text));
    QPointer<EditorialDeskState> desk = m_desk;
    if (!desk)
        co_return;
    desk->showNotice(text);
    QCoro::Task<void> loading = desk->load(true, false, false);
    co_await std::move(loading);
    // The reload shows the board afresh, which clears the store's notice:
    // the operator still has to learn that the check failed.
    if (self)
        self->publish(self->m_notice, std::optional<QString>(text));
}

// Builds the decision for moving a story to another issue, or to none when target is empty, and
// sends nothing itself. An empty result means there is nothing to decide: the move was refused,
// was no move at all, or could not be checked. The parameters are values because the coroutine
// outlives the caller's expression.
QCoro::Task<std::optional<EditorialAssignmentDecision>>
EditorialBoardState::prepareReassignment(EditorialStory story, std::optional<QUuid> target)
{
    QPointer<EditorialBoardState> self(this);
    if (!m_desk || !m_desk->canWrite() || story.archived || story.issueId == target)
        co_return std::nullopt;
    const BoardCheckOperator who = boardCheckOperator(*m_desk);
    // Captured before the first read. If it is 5 here and 6 after the reads, the decision is
    // dropped without a notice.
    const qint64 generation = m_generation;

    std::optional<EditorialBoardRecord> current;
    std::optional<EditorialBoardRecord> targetBoard;
    try {
        QCoro::Task<EditorialBoardRecord> first = checkRead(story.issueId);
        current = co_await std::move(first);
        if (self) {
            QCoro::Task<EditorialBoardRecord> second = checkRead(target);
            targetBoard = co_await std::move(second);
        }
    } catch (...) {
        // co_await is not allowed inside a handler, so a failed read only leaves an empty optional
        // and the notice is raised after the block. Clearing current also covers a failure of the
        // second read.
        current.reset();
    }
    // Must come before any member is touched, since the board store may have been destroyed during
    // the reads.
    if (!self)
        co_return std::nullopt;
    if (!current || !targetBoard) {
        QCoro::Task<void> failing = failedCheck(QStringLiteral("The current assignment could not be checked. Try again."));
        co_await std::move(failing);
        co_return std::nullopt;
    }
    if (m_generation != generation || !sameOperator(who.actor, who.tenant) || !m_desk->canWrite())
        co_return std::nullopt;

    EditorialAssignmentDecision decision;
    decision.id = QUuid::createUuid();
    decision.title = story.title;
    decision.source = issueName(story.issueId, QStringLiteral("No Issue"));
    decision.target = issueName(target, QStringLiteral("No Issue"));
    // The slot is filled only when the story holds one on its present board; otherwise
    // decision.slot keeps its default.
    for (const EditorialBoardAssignment &entry : current->assignments) {
        if (entry.id == story.id) {
            if (entry.slotId)
                decision.slot = boardSlotTitle(*entry.slotId, *current);
            break;
        }
    }
    // A move touches two boards, so both revisions go along. With the source at revision 7 and the
    // target at 4, the object carries 7 under the source's key and 4 under the target's. The early
    // return for an equal target ensures these are two different issues.
    decision.payload = {
        {QStringLiteral("story_id"), boardCheckId(story.id)},
        {QStringLiteral("story_revision"), EditorialJSON::number(story.revision)},
        {QStringLiteral("issue_id"), boardCheckId(story.issueId)},
        {QStringLiteral("target_issue_id"), boardCheckId(target)},
        {QStringLiteral("revisions"),
         EditorialJSON::object({{boardRevisionsKey(story.issueId), EditorialJSON::number(current->revision)},
                                {boardRevisionsKey(target), EditorialJSON::number(targetBoard->revision)}})},
    };
    co_return decision;
}

// Flips the story's cover flag, showing the intended value as a preview until the desk's mutation
// has finished.
QCoro::Task<void> EditorialBoardState::toggleCover(EditorialStory story)
{
    QPointer<EditorialBoardState> self(this);
    if (m_desk && m_desk->refuseWhileGuarded())
        co_return;
    // A preview already set means another toggle is under way, so a second one is ignored.
    if (!m_desk || !m_desk->canWrite() || m_coverPreview)
        co_return;
    const BoardCheckOperator who = boardCheckOperator(*m_desk);
    const qint64 generation = m_generation;
    // An unset flag counts as false, so the first toggle asks for true; a story that is the cover
    // asks for false.
    const bool cover = !story.isCover.value_or(false);
    publish(m_coverPreview, std::optional<EditorialCoverPreview>(EditorialCoverPreview{story.id, cover}));

    std::optional<qint64> revision;
    // The loaded board already has the revision when it shows the story's issue, which saves a
    // read. Otherwise the board is read, and a failure leaves revision empty for the branch below.
    if (m_phase == EditorialLoad::loaded && m_data && m_data->issueId == story.issueId) {
        revision = m_data->revision;
    } else {
        try {
            QCoro::Task<EditorialBoardRecord> reading = checkRead(story.issueId);
            const EditorialBoardRecord board = co_await std::move(reading);
            revision = board.revision;
        } catch (...) {
        }
        if (!self)
            co_return;
    }
    if (!revision) {
        QCoro::Task<void> failing = failedCheck(QStringLiteral("The cover intention could not be checked."));
        co_await std::move(failing);
    } else if (m_generation == generation && sameOperator(who.actor, who.tenant) && m_desk->canWrite()) {
        QPointer<EditorialDeskState> desk = m_desk;
        QCoro::Task<bool> sending = desk->mutate(
            QStringLiteral("board_cover"),
            {{QStringLiteral("story_id"), boardCheckId(story.id)},
             {QStringLiteral("story_revision"), EditorialJSON::number(story.revision)},
             {QStringLiteral("issue_id"), boardCheckId(story.issueId)},
             {QStringLiteral("is_cover"), EditorialJSON::boolean(cover)},
             {QStringLiteral("revisions"), boardRevisionsPayload(story.issueId, *revision)}});
        // The result is not looked at, because the preview is dropped whether or not the change
        // went through.
        co_await std::move(sending);
    }
    // When the generation has moved on, m_coverPreview is left alone, as it may by then hold a
    // preview from a later toggle.
    if (self && self->m_generation == generation)
        self->publish(self->m_coverPreview, std::optional<EditorialCoverPreview>());
}

// Builds the decision for giving an output a role on the board of the story's issue. As with a
// reassignment, it only returns the decision and sends nothing.
QCoro::Task<std::optional<EditorialOutputRoleDecision>>
EditorialBoardState::prepareOutputRole(EditorialStory story, EditorialOutput output, QString role)
{
    QPointer<EditorialBoardState> self(this);
    if (m_desk && m_desk->refuseWhileGuarded())
        co_return std::nullopt;
    if (!m_desk || !m_desk->canWrite() || story.archived || output.archived)
        co_return std::nullopt;
    const BoardCheckOperator who = boardCheckOperator(*m_desk);
    std::optional<qint64> revision;
    try {
        QCoro::Task<EditorialBoardRecord> reading = checkRead(story.issueId);
        const EditorialBoardRecord board = co_await std::move(reading);
        revision = board.revision;
    } catch (...) {
    }
    // Both the store and the desk can disappear while the read is suspended, and the code below
    // uses both.
    if (!self || !m_desk)
        co_return std::nullopt;
    if (!revision) {
        QPointer<EditorialDeskState> desk = m_desk;
        desk->showNotice(QStringLiteral("The current output appearance could not be checked. Try again."));
        QCoro::Task<void> loading = desk->load(true, false, false);
        co_await std::move(loading);
        co_return std::nullopt;
    }
    if (!m_desk->canWrite() || !sameOperator(who.actor, who.tenant))
        co_return std::nullopt;

    EditorialOutputRoleDecision decision;
    decision.id = QUuid::createUuid();
    decision.output = output.title;
    // The previous name comes from the output's own destination and the target name from the
    // story's issue, so the two may be equal.
    decision.previous = issueName(output.destinationIssueId, QStringLiteral("Not decided"));
    decision.target = issueName(story.issueId, QStringLiteral("Not decided"));
    decision.role = role;
    // Story, output and board each carry their own revision. The first two come from the values
    // passed in, the board's from the read just made.
    decision.payload = {
        {QStringLiteral("issue_id"), boardCheckId(story.issueId)},
        {QStringLiteral("story_id"), boardCheckId(story.id)},
        {QStringLiteral("story_revision"), EditorialJSON::number(story.revision)},
        {QStringLiteral("output_id"), boardCheckId(output.id)},
        {QStringLiteral("output_revision"), EditorialJSON::number(output.revision)},
        {QStringLiteral("role"), EditorialJSON::string(role)},
        {QStringLiteral("confirmed"), EditorialJSON::boolean(true)},
        {QStringLiteral("revisions"), boardRevisionsPayload(story.issueId, *revision)},
    };
    co_return decision;
}

} // namespace orvo
