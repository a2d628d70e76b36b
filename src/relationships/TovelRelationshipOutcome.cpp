// The relationship store's unclear writes: the outcome checked with the
// service before anything is sent again, an edit kept for the operator, and a
// kept edit applied again over the record's current revision.
#include "relationships/TovelRelationshipState.h"

#include "editorial/EditorialMutation.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"
#include "relationships/RelationshipFailure.h"

#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

QString relationshipOutcomeText(const char *text)
{
    return QString::fromUtf8(text);
}


// The workspace list a preserved edit's record is looked up in.
std::optional<qint64> relationshipCurrentRevision(const TovelRelationshipWorkspace &workspace, const QString &action,
                                                  const EditorialJSON::Object &payload, const QUuid &id)
{
    // Only a string that reads as the agency kind selects the agency lists. A missing kind, or one
    // of another type, falls to the brand lists.
    const auto kindValue = payload.constFind(QStringLiteral("organisation_kind"));
    const bool agency = kindValue != payload.constEnd() && kindValue->kind() == EditorialJSON::Kind::String
                        && TovelOrganisationKind::fromText(kindValue->toString()) == TovelOrganisationKind::agency();
    // Works on every list whose records carry an id and a revision. An empty result means that the
    // record is no longer in the workspace.
    const auto revisionIn = [&](const auto &list) -> std::optional<qint64> {
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto &record) { return record.id == id; });
        if (found == list.end())
            return std::nullopt;
        return found->revision;
    };
    if (action.startsWith(QLatin1String("brand_")))
        return revisionIn(agency ? workspace.agencies : workspace.brands);
    if (action.startsWith(QLatin1String("association_")))
        return revisionIn(agency ? workspace.agencyAssociations : workspace.associations);
    if (action.startsWith(QLatin1String("relationship_")) || action.startsWith(QLatin1String("talent_")))
        return revisionIn(workspace.relationships);
    if (action.startsWith(QLatin1String("representative_")))
        return revisionIn(workspace.representatives);
    if (action.startsWith(QLatin1String("note_"))) {
        // A note's revision is its own; a note that never had one is at 1.
        const auto note = std::find_if(workspace.events.begin(), workspace.events.end(),
                                       [&](const TovelRelationshipEvent &event) { return event.id == id; });
        if (note == workspace.events.end())
            return std::nullopt;
        return note->noteRevision.value_or(1);
    }
    // Any action with none of the prefixes above is looked up among the opportunities.
    return revisionIn(workspace.opportunities);
}

} // namespace

// Asks for the recorded outcome of the pending operation by its id and does not send the change
// again. A committed answer leads to a fresh read and moves the queue on. Any other answer, once
// the workspace is read, leaves the edit pending and marks it reviewed, which opens keepCurrent()
// and, in a conflict, applyPreservedInput(). With nothing pending it joins the running read after
// a receipt, or starts a refresh.
QCoro::Task<void> TovelRelationshipState::checkOutcome()
{
    if (m_writing)
        co_return;
    QPointer<TovelRelationshipState> self(this);
    if (!m_pending) {
        if (hasReceiptRead()) {
            QCoro::Task<bool> joined = waitForReceiptRead();
            co_await std::move(joined);
        } else {
            QCoro::Task<bool> reading = refresh();
            co_await std::move(reading);
        }
        co_return;
    }
    // A copy, because m_pending can change during the waits below. Its id later tells whether the
    // answer still concerns the pending edit.
    const EditorialMutation examined = *m_pending;
    const qint64 epoch = m_epoch;
    m_writing = true;
    emit changed();

    std::optional<TovelRelationshipOperation> answer;
    // The exception is carried out of the handler, because a handler may not contain co_await and
    // the steps that follow need to wait.
    std::exception_ptr failure;
    try {
        // The coroutine holds its own reference, so the client lives through the call even if the
        // store does not.
        std::shared_ptr<EditorialClient> client = m_client;
        const EditorialJSON::Object params{
            {QStringLiteral("p_operation_id"), EditorialJSON::string(uuidText(examined.id).toLower())}};
        QCoro::Task<QByteArray> call = client->rpcData(QString::fromLatin1(kOperationProcedure), params, m_generation);
        const QByteArray body = co_await std::move(call);
        answer = TovelRelationshipOperation::readAnswer(body);
    } catch (...) {
        failure = std::current_exception();
    }
    // The store may be gone or reset after any wait. reset() has already cleared m_writing, so
    // nothing needs undoing for the old epoch.
    if (!self || self->m_epoch != epoch)
        co_return;
    const QString notChecked = relationshipOutcomeText("The change could not be checked. Your input is preserved.");
    // Whatever the call or the parsing threw ends here. The pending edit is untouched, and the
    // operator can check it again.
    if (!answer) {
        self->m_notice = notChecked;
        if (isRelationshipAccessError(failure))
            self->clearWorkspaceForLostAccess();
        self->m_writing = false;
        emit self->changed();
        co_return;
    }
    // A committed state without a receipt does not count as applied, since the steps below need
    // the receipt's operation id.
    const bool applied = answer->state == QLatin1String("committed") && answer->response.has_value();
    if (applied) {
        // Set before the read, so that keepCurrent() is open for this edit even when the read
        // fails.
        self->m_saved = true;
        self->m_lastReceipt = answer->response;
    }
    emit self->changed();
    QCoro::Task<bool> reading = self->readAfterReceipt();
    const bool read = co_await std::move(reading);
    if (!self || self->m_epoch != epoch)
        co_return;
    // The answer settles the edit only if the records were read again and the same operation is
    // still pending.
    if (read && self->m_pending && self->m_pending->id == examined.id && self->m_phase == EditorialLoad::loaded) {
        if (applied) {
            self->m_notice = relationshipOutcomeText("Saved. The latest details are shown.");
            if (self->m_scope) {
                std::exception_ptr advanceFailure;
                try {
                    QCoro::Task<void> advancing = self->advanceQueue(false, true);
                    co_await std::move(advancing);
                } catch (...) {
                    advanceFailure = std::current_exception();
                }
                if (!self || self->m_epoch != epoch)
                    co_return;
                // The flags below stay as they are when the queue could not move on, so m_saved
                // still records that the receipt came.
                if (advanceFailure) {
                    self->m_notice = notChecked;
                    if (isRelationshipAccessError(advanceFailure))
                        self->clearWorkspaceForLostAccess();
                    self->m_writing = false;
                    emit self->changed();
                    co_return;
                }
            }
            // These flags described the edit just finished and must not carry over to one that
            // moved up in the queue.
            self->m_conflict = false;
            self->m_reviewed = false;
            self->m_saved = false;
            self->m_completedAction = examined.action;
            self->m_completedOperation = answer->response->operationId;
        } else {
            // Nothing committed was found. In a conflict the operator now chooses between the two
            // versions; otherwise sendPending() can send the same operation under the same id.
            self->m_reviewed = true;
            self->m_notice =
                self->m_conflict
                    ? relationshipOutcomeText("Latest version loaded. Keep it, or deliberately apply your preserved input.")
                    : relationshipOutcomeText("No committed change was found. You can retry the same change safely.");
        }
    } else if (applied && self->m_pending && self->m_pending->id == examined.id) {
        // The receipt is proof enough that the change was saved, so a failed read does not leave
        // the edit unsettled.
        QCoro::Task<void> completing = self->completeWithoutReadBack(examined.action, answer->response->operationId);
        co_await std::move(completing);
        if (!self || self->m_epoch != epoch)
            co_return;
    }
    // Also reached when nothing was applied and the read failed: the edit stays pending and
    // m_reviewed is not raised.
    self->m_writing = false;
    emit self->changed();
}

// Gives up the pending edit in favour of the records as they are. It needs m_reviewed or m_saved,
// so an edit whose outcome is still open is not dropped here.
void TovelRelationshipState::keepCurrent()
{
    if (m_writing || (!m_reviewed && !m_saved) || !m_scope)
        return;
    const qint64 epoch = m_epoch;
    m_notice.reset();
    // Blocks other writes while the journal is rewritten.
    m_writing = true;
    emit changed();
    // The task is not awaited. It runs on by itself and checks the store and the epoch before it
    // touches anything.
    clearKept(epoch);
}

// Takes the pending edit out of the queue and its journal. On failure m_reviewed and m_saved keep
// their values, so keepCurrent() can be called again.
QCoro::Task<void> TovelRelationshipState::clearKept(qint64 epoch)
{
    QPointer<TovelRelationshipState> self(this);
    bool cleared = true;
    try {
        QCoro::Task<void> advancing = advanceQueue(false, false);
        co_await std::move(advancing);
    } catch (...) {
        cleared = false;
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    self->m_writing = false;
    if (!cleared) {
        self->m_notice = relationshipOutcomeText("The preserved edit could not be cleared. Try again.");
    } else {
        // A queued edit that moved up starts as an unreviewed conflict, so applyPreservedInput()
        // stays shut until checkOutcome() has run for it. With an empty queue all three flags end
        // false.
        self->m_conflict = self->m_pending.has_value();
        self->m_reviewed = false;
        self->m_saved = false;
    }
    emit self->changed();
}

// Makes a new operation from the preserved payload with only the revision replaced, protects it,
// then sends it. An edit written against revision 4 of a record now at 6 goes out with revision 6
// and its other fields unchanged.
QCoro::Task<void> TovelRelationshipState::applyPreservedInput()
{
    if (m_writing || !m_reviewed || !m_conflict || !m_pending || !m_data || !m_scope)
        co_return;
    const auto idValue = m_pending->payload.constFind(QStringLiteral("id"));
    if (idValue == m_pending->payload.constEnd() || idValue->kind() != EditorialJSON::Kind::String)
        co_return;
    // Text that is not a UUID becomes the null id, so the next check stops both cases.
    const QUuid id = parseUuidText(idValue->toString()).value_or(QUuid());
    if (id.isNull())
        co_return;
    const std::optional<qint64> revision = relationshipCurrentRevision(*m_data, m_pending->action, m_pending->payload, id);
    if (!revision) {
        m_notice = relationshipOutcomeText("This record is no longer available. Keep the current version.");
        emit changed();
        co_return;
    }
    EditorialJSON::Object payload = m_pending->payload;
    payload.insert(QStringLiteral("revision"), EditorialJSON::number(*revision));
    EditorialMutation operation =
        EditorialMutation::create(m_pending->tenantId, m_pending->actorId, m_pending->action, payload);
    // The new operation takes the place of the old one at the head, and the queued edits keep
    // their order behind it.
    QList<EditorialMutation> list{operation};
    list.append(m_following);

    QPointer<TovelRelationshipState> self(this);
    const qint64 epoch = m_epoch;
    const QString scope = *m_scope;
    m_writing = true;
    emit changed();
    // The journal is written before m_pending changes. If that fails, the old edit is still
    // pending, in conflict and reviewed, so the operator can try again.
    QCoro::Task<bool> saving = protectInJournal(list, scope);
    const bool protectedInput = co_await std::move(saving);
    if (!self || self->m_epoch != epoch)
        co_return;
    self->m_writing = false;
    if (!protectedInput) {
        // Stays until the operator acts: the text it speaks of is still in its field.
        self->m_notice = relationshipOutcomeText("Your input could not be protected. Try again.");
        self->m_noticeHeld = true;
        emit self->changed();
        co_return;
    }
    self->m_pending = operation;
    self->m_conflict = false;
    self->m_reviewed = false;
    QCoro::Task<bool> sending = self->sendPending();
    co_await std::move(sending);
}

} // namespace orvo
