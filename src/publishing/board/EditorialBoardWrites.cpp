// The board's arrangement writes and its drag text and drop.
#include "publishing/board/EditorialBoardState.h"

#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QRegularExpression>

#include <algorithm>

namespace orvo {

namespace {

// The wire form is lower case, unlike the drag text, which uses uuidText(); the two are not
// interchangeable.
EditorialJSON boardWriteId(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

} // namespace

void EditorialBoardState::startWrite(QCoro::Task<void> task)
{
    // Neither awaited nor kept: the write re-checks the gate before it sends.
    QCoro::connect(std::move(task), this, [] {});
}

// The single way out for the writes in this file. The guard is asked first, then the write check,
// and the payload is stamped from the board shown at this moment, before the first suspension.
// False covers a local refusal as well as an unconfirmed operation.
QCoro::Task<bool> EditorialBoardState::send(QString action, EditorialJSON::Object payload)
{
    if (m_desk && m_desk->refuseWhileGuarded())
        co_return false;
    if (!canWrite() || !m_desk)
        co_return false;
    QPointer<EditorialDeskState> desk = m_desk;
    QCoro::Task<bool> mutating = desk->mutate(std::move(action), boardContextPayload(std::move(payload)));
    auto awaited = co_await std::move(mutating);
    co_return awaited;
}

QCoro::Task<bool> EditorialBoardState::sendBoardChange(QString action, EditorialJSON::Object payload)
{
    QCoro::Task<bool> sending = send(std::move(action), std::move(payload));
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

// Sorts a wish to place a Story into three outcomes: nothing, a published decision when the slot
// is held, or an immediate place() when it is free. The refusals here are silent.
QCoro::Task<void> EditorialBoardState::requestPlacement(EditorialStory story, EditorialBoardSlot slot)
{
    if (m_desk && m_desk->refuseWhileGuarded())
        co_return;
    if (!canWrite() || !m_data)
        co_return;
    // A Story of another issue is not placed from here; that change goes through
    // prepareReassignment().
    if (story.issueId != m_data->issueId)
        co_return;
    const QList<EditorialBoardSlot> visible = visibleSlots();
    if (std::none_of(visible.begin(), visible.end(), [&slot](const EditorialBoardSlot &s) { return s.id == slot.id; }))
        co_return;
    EditorialBoardDecision decision;
    // The revision is kept with the decision because the operator may answer much later; place()
    // compares it with the board shown then.
    decision.revision = m_data->revision;
    decision.occupant = occupant(slot.id);
    if (const std::optional<EditorialBoardAssignment> placed = assignment(story.id); placed && placed->slotId) {
        const auto source = std::find_if(visible.begin(), visible.end(),
                                         [&placed](const EditorialBoardSlot &s) { return s.id == *placed->slotId; });
        // A Story coming from a slot that is not visible gets no source, just as one from
        // Unassigned.
        if (source != visible.end())
            decision.source = *source;
    }
    // Putting a Story into the slot it already holds would change nothing, so neither a question
    // nor a write follows.
    if (decision.occupant && decision.occupant->id == story.id)
        co_return;
    // The new id makes every request unequal to the one before, so publish() announces it even for
    // the same Story and slot.
    decision.id = QUuid::createUuid();
    decision.story = std::move(story);
    decision.slot = std::move(slot);
    if (decision.occupant) {
        publish(m_decision, std::optional<EditorialBoardDecision>(std::move(decision)));
        co_return;
    }
    QCoro::Task<bool> placing = place(std::move(decision), QStringLiteral("place"), false);
    co_await std::move(placing);
}

QCoro::Task<bool> EditorialBoardState::place(EditorialBoardDecision decision, QString mode, bool allowMismatch)
{
    // The state may be destroyed while the operation is awaited, so members are reached through
    // this pointer afterwards.
    QPointer<EditorialBoardState> self(this);
    // The guard's refusal is no change of the arrangement: the decision stays.
    if (m_desk && m_desk->refuseWhileGuarded())
        co_return false;
    // A decision made at revision 7 goes ahead while the board shows 7. Once a re-read brings 8,
    // the occupant it names may be out of date, so it is withdrawn with a notice and nothing is
    // sent.
    if (!canWrite() || !m_data || m_data->revision != decision.revision) {
        publish(m_decision, std::optional<EditorialBoardDecision>());
        publish(m_notice, std::optional<QString>(arrangementChangedNotice()));
        co_return false;
    }
    EditorialJSON::Object payload{
        {QStringLiteral("story_id"), boardWriteId(decision.story.id)},
        {QStringLiteral("story_revision"), EditorialJSON::number(decision.story.revision)},
        {QStringLiteral("slot_id"), boardWriteId(decision.slot.id)},
        {QStringLiteral("mode"), EditorialJSON::string(std::move(mode))},
        {QStringLiteral("allow_mismatch"), EditorialJSON::boolean(allowMismatch)},
    };
    // The key is present just when the decision names an occupant, and it carries the revision the
    // operator saw.
    if (decision.occupant)
        payload.insert(QStringLiteral("occupant_revision"), EditorialJSON::number(decision.occupant->revision));
    QCoro::Task<bool> sending = send(QStringLiteral("board_place"), std::move(payload));
    const bool confirmed = co_await std::move(sending);
    // An unconfirmed placement leaves the decision published, so the operator can answer it again.
    if (confirmed && self)
        self->publish(self->m_decision, std::optional<EditorialBoardDecision>());
    co_return confirmed;
}

QCoro::Task<void> EditorialBoardState::unassign(EditorialStory story)
{
    QCoro::Task<bool> sending = send(QStringLiteral("board_unassign"),
                                     {{QStringLiteral("story_id"), boardWriteId(story.id)},
                                      {QStringLiteral("story_revision"), EditorialJSON::number(story.revision)}});
    co_await std::move(sending);
}

QCoro::Task<void> EditorialBoardState::reorder(QString kind, QList<QUuid> ids, std::optional<QUuid> chapter)
{
    // The array keeps the caller's order, which is the new arrangement itself.
    EditorialJSON::Array list;
    list.reserve(ids.size());
    for (const QUuid &id : ids)
        list.append(boardWriteId(id));
    QCoro::Task<bool> sending = send(QStringLiteral("board_reorder"),
                                     {{QStringLiteral("kind"), EditorialJSON::string(std::move(kind))},
                                      {QStringLiteral("ids"), EditorialJSON::array(std::move(list))},
                                      {QStringLiteral("chapter_id"), boardWriteId(chapter)}});
    co_await std::move(sending);
}

// A null chapter means the slot stands outside chapters, and a null "before_id" names no slot to
// go in front of.
QCoro::Task<void> EditorialBoardState::moveSlot(QUuid slot, std::optional<QUuid> chapter, std::optional<QUuid> before)
{
    QCoro::Task<bool> sending = send(QStringLiteral("board_move_slot"),
                                     {{QStringLiteral("id"), boardWriteId(slot)},
                                      {QStringLiteral("chapter_id"), boardWriteId(chapter)},
                                      {QStringLiteral("before_id"), boardWriteId(before)}});
    co_await std::move(sending);
}

QCoro::Task<void> EditorialBoardState::undo()
{
    // Needed before the payload is built, because the operation id is read from the record ahead
    // of the checks in send().
    if (!m_data || !m_data->undo)
        co_return;
    QCoro::Task<bool> sending = send(QStringLiteral("board_undo"),
                                     {{QStringLiteral("undo_operation_id"), boardWriteId(m_data->undo->operationId)}});
    co_await std::move(sending);
}

QString EditorialBoardDragText::write(const QUuid &tenant, const QUuid &actor, const QUuid &issue, qint64 revision,
                                      const QString &kind, const QUuid &item)
{
    // The order is prefix, tenant, actor, issue, revision, kind, item; read() relies on these
    // positions. A Story dragged at revision 12 gives "orvo-board:T:A:I:12:story:S", with ids in
    // place of the capitals.
    return QStringList{QString::fromLatin1(EditorialBoardState::kDragPrefix), uuidText(tenant), uuidText(actor),
                       uuidText(issue), QString::number(revision), kind, uuidText(item)}
        .join(QLatin1Char(':'));
}

std::optional<EditorialBoardDragText> EditorialBoardDragText::read(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Empty pieces are dropped before the count, so a text with an empty kind has six and is
    // refused.
    if (pieces.size() != 7 || pieces.at(0) != QLatin1String(EditorialBoardState::kDragPrefix))
        return std::nullopt;
    // One optional sign, then digits only (toLongLong alone would also take spaces).
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!decimal.match(pieces.at(4)).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 revision = pieces.at(4).toLongLong(&ok, 10);
    // The pattern does not limit length: 9223372036854775808 matches it but is one above the
    // largest qint64, so the conversion fails here.
    if (!ok)
        return std::nullopt;
    const std::optional<QUuid> item = parseUuidText(pieces.at(6));
    if (!item)
        return std::nullopt;
    // The kind and the first three ids are passed on as text; acceptDrop() compares them with the
    // present desk and board.
    return EditorialBoardDragText{pieces.at(1), pieces.at(2), pieces.at(3), revision, pieces.at(5), *item};
}

std::optional<QString> EditorialBoardState::dragPayload(const QString &kind, const QUuid &item) const
{
    if (!canWrite() || !m_desk)
        return std::nullopt;
    const std::optional<EditorialAccess> &access = m_desk->access();
    // All parts of the context must be known, since acceptDrop() matches each of them.
    if (!access || !access->tenantId || !access->actorId || !m_data || !m_data->issueId)
        return std::nullopt;
    return EditorialBoardDragText::write(*access->tenantId, *access->actorId, *m_data->issueId, m_data->revision, kind,
                                         item);
}

bool EditorialBoardState::acceptDrop(const QString &text, const std::optional<EditorialBoardSlot> &target,
                                     const std::optional<QUuid> &chapter, bool toUnassigned)
{
    if (!canWrite())
        return false;
    const std::optional<EditorialBoardDragText> drag = EditorialBoardDragText::read(text);
    if (!drag || !m_desk)
        return false;
    const std::optional<EditorialAccess> &access = m_desk->access();
    // Compared as text, so an id in another letter case does not match.
    if (!access || !access->tenantId || drag->tenant != uuidText(*access->tenantId))
        return false;
    if (!access->actorId || drag->actor != uuidText(*access->actorId))
        return false;
    // A drag begun at revision 12 and dropped after a re-read to 13 is refused, because positions
    // may have changed under the pointer.
    if (!m_data || !m_data->issueId || drag->issue != uuidText(*m_data->issueId) || drag->revision != m_data->revision)
        return false;

    if (drag->kind == QLatin1String("story")) {
        // The Story is taken from the present board, so the write carries its present revision and
        // not anything from the drag text.
        const QList<EditorialStory> stories = boardStories();
        const auto story = std::find_if(stories.begin(), stories.end(),
                                        [&drag](const EditorialStory &s) { return s.id == drag->item; });
        if (story == stories.end())
            return false;
        // The Unassigned area is considered before any target slot; a Story that has no slot is
        // refused there.
        if (toUnassigned) {
            const std::optional<EditorialBoardAssignment> placed = assignment(story->id);
            if (!placed || !placed->slotId)
                return false;
            startWrite(unassign(*story));
            return true;
        }
        if (!target)
            return false;
        // The result says that the request was started. For a held slot it ends in a decision for
        // the operator.
        startWrite(requestPlacement(*story, *target));
        return true;
    }
    if (drag->kind == QLatin1String("slot")) {
        const QList<EditorialBoardSlot> visible = visibleSlots();
        if (std::none_of(visible.begin(), visible.end(), [&drag](const EditorialBoardSlot &s) { return s.id == drag->item; }))
            return false;
        if (target && target->id == drag->item)
            return false;
        std::optional<QUuid> into = chapter;
        // With a target slot, its own chapter decides and the `chapter` argument is ignored.
        if (target) {
            // A slot whose chapter is archived or missing stands without chapter.
            into.reset();
            const QList<EditorialBoardChapter> shown = chapters();
            if (target->chapterId && std::any_of(shown.begin(), shown.end(), [&target](const EditorialBoardChapter &c) {
                    return c.id == *target->chapterId;
                }))
                into = target->chapterId;
        }
        // Dropping slot A on slot B of a shown chapter C sends A, C and "before" B. Dropping A on
        // the chapter's free area sends A and C with a null "before".
        startWrite(moveSlot(drag->item, into, target ? std::optional<QUuid>(target->id) : std::nullopt));
        return true;
    }
    // A kind other than "story" or "slot" is refused.
    return false;
}

} // namespace orvo
