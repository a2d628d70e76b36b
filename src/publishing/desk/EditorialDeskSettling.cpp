// Settling a pending desk change (one operation check per operator action),
// the conflict review, the follow-up of a confirmed change, shortlist
// removal and its undo, candidates and the booking review hold.
#include "publishing/desk/EditorialDeskState.h"

#include "editorial/EditorialFailure.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"

#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

// Settles a desk change whose outcome is unknown and follows up one that is confirmed.
// checkPending and keepCurrentVersion both go through askOperation, which asks for the operation's
// status, runs afterSave on a receipt and reloads the desk before either of them drops the pending
// input. A conflict takes another path: reviewLatest loads the newest records and sets the flags
// that applyMyChanges requires, and that method sends the same input with fresh revisions.
// Removal, undo and candidate additions go out through mutate, while a booking review is held
// under its own journal key beside the pending change.
const QStringList kDeskDecisionActions{
    QStringLiteral("story_commission"),         QStringLiteral("story_reverse_commission"),
    QStringLiteral("candidate_book"),           QStringLiteral("candidate_release"),
    QStringLiteral("candidate_save_directory"), QStringLiteral("candidate_link_directory"),
    QStringLiteral("candidate_representative_add"),
};

// Decides by prefix whether an action also depends on the story data. "candidate_book" does;
// "archive_entry" and the "board_" actions do not.
bool settlingIsStoryAction(const QString &action)
{
    return action.startsWith(QLatin1String("story_")) || action.startsWith(QLatin1String("candidate_"))
           || action.startsWith(QLatin1String("output_"));
}

// A missing key and a value that is not a string both give an empty result, so callers need only
// one test before using the id.
std::optional<QUuid> settlingPayloadId(const EditorialJSON::Object &payload, const QString &key)
{
    const auto value = payload.constFind(key);
    if (value == payload.constEnd() || value->kind() != EditorialJSON::Kind::String)
        return std::nullopt;
    return parseUuidText(value->toString());
}

EditorialJSON settlingLowerId(const QUuid &id)
{
    return EditorialJSON::string(uuidText(id).toLower());
}

// The record, or null: the lists share their data with the kept answers, so a
// non-const end() would detach and never match an iterator into the old data.
template <typename List>
const typename List::value_type *settlingFind(const List &list, const QUuid &id)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const auto &record) { return record.id == id; });
    return found == list.cend() ? nullptr : &*found;
}

} // namespace

// Tells whether the reload brought in what the action could have changed. For "add_entry" the main
// phase is enough; for "candidate_add" the stories must have loaded too, otherwise the outcome
// would be reported over old story data.
bool EditorialDeskState::refreshedFor(const QString &action) const
{
    return m_phase == EditorialLoad::loaded && (!settlingIsStoryAction(action) || m_storyPhase == EditorialLoad::loaded);
}

// Returns a status only when the question was answered and the desk is still in the same epoch
// after the follow-up and reload. An empty result means the outcome is still unknown, and callers
// must then keep the pending input. The mutation is taken by value, so it stays the one asked
// about even if m_pending changes during the waits.
QCoro::Task<std::optional<EditorialOperationStatus>>
EditorialDeskState::askOperation(EditorialMutation asked, qint64 epoch, const char *failedText)
{
    QPointer<EditorialDeskState> self(this);
    // The failure is kept and looked at after the check below, so an error from an earlier epoch
    // neither denies access nor sets a notice.
    std::exception_ptr failure;
    EditorialOperationStatus status;
    try {
        QCoro::Task<QByteArray> asking =
            call(QString::fromLatin1(kOperationProcedure),
                 {{QStringLiteral("p_operation_id"), EditorialJSON::string(uuidText(asked.id).toLower())}});
        const QByteArray body = co_await std::move(asking);
        status = EditorialOperationStatus::decode(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_epoch != epoch)
        co_return std::nullopt;
    if (failure) {
        // Lost access goes to denyAccess; for other failures the caller's own text is shown, since
        // the two callers leave the operator with different next steps.
        if (self->isAccessLoss(failure))
            self->denyAccess();
        else
            self->setNotice(QString::fromUtf8(failedText));
        co_return std::nullopt;
    }
    // What the answer confirmed is followed up, then the desk shows the latest.
    if (status.receipt) {
        // Runs before the reload because afterSave may change the selected Issue, story or entry,
        // and the load that follows should work from the new selection.
        QCoro::Task<void> following = self->afterSave(*status.receipt, asked);
        co_await std::move(following);
        if (!self || self->m_epoch != epoch)
            co_return std::nullopt;
    }
    QCoro::Task<void> loading = self->load(false, false, false);
    co_await std::move(loading);
    if (!self || self->m_epoch != epoch)
        co_return std::nullopt;
    co_return status;
}

QCoro::Task<void> EditorialDeskState::checkOperation()
{
    QCoro::Task<std::optional<bool>> checking = checkPending();
    co_await std::move(checking);
}

// Three outcomes: true when the change is confirmed and its input dropped, false when the server
// does not hold it, and empty when nothing could be settled. In the empty case reached through a
// failed question or an incomplete refresh, the pending change stays.
QCoro::Task<std::optional<bool>> EditorialDeskState::checkPending()
{
    // Never while a send of the same operation is still out.
    if (!m_pending || m_writing)
        co_return std::nullopt;
    QPointer<EditorialDeskState> self(this);
    // A copy, because m_pending can be replaced or cleared during the wait and its id is compared
    // afterwards.
    const EditorialMutation asked = *m_pending;
    const qint64 epoch = m_epoch;
    QCoro::Task<std::optional<EditorialOperationStatus>> asking =
        askOperation(asked, epoch, "The change could not be checked. Your input is still preserved.");
    const std::optional<EditorialOperationStatus> status = co_await std::move(asking);
    if (!self || !status)
        co_return std::nullopt;
    // Answered once its change had ended (another check of it found it, and a
    // newer change may be pending now): it tells nothing of what is pending.
    if (!self->m_pending || self->m_pending->id != asked.id)
        co_return std::nullopt;
    if (!status->found) {
        // The server does not hold it: sending it again is safe.
        if (self->m_unclearId == asked.id)
            self->m_unclearId.reset();
        // If the reload failed, the notice is left as it stands, but the answer is still false.
        if (self->m_phase == EditorialLoad::loaded)
            self->setNotice(QStringLiteral("This change has not been saved. Your input is ready to retry."));
        co_return false;
    }
    // The change was found, but the desk cannot yet show it. The input is kept until a later check
    // finds everything refreshed.
    if (!self->refreshedFor(asked.action) || !self->boardReadyAfterWrite(asked.action) || !self->m_scope)
        co_return std::nullopt;
    // Comes before dropPendingInput, while the change it belongs to is still pending.
    self->revealAddedEntry(asked);
    QCoro::Task<void> dropping = self->dropPendingInput();
    co_await std::move(dropping);
    if (!self || self->m_epoch != epoch)
        co_return std::nullopt;
    self->m_saved = false;
    self->setNotice(QStringLiteral("Your change is saved."));
    co_return true;
}

// Ends a conflict in favour of what the server holds. The operation is asked about first, because
// the change may have been saved after all; the input is dropped only once that answer and the
// refreshed desk are both there.
QCoro::Task<void> EditorialDeskState::keepCurrentVersion()
{
    if (!m_pending || m_writing || m_keepChecking || !m_scope)
        co_return;
    QPointer<EditorialDeskState> self(this);
    const EditorialMutation asked = *m_pending;
    const qint64 epoch = m_epoch;
    // Copied before the wait, so the journal entry discarded later is the one that belonged to
    // this change.
    const QString scope = *m_scope;
    // Apply waits for the answer: otherwise a change it sends could be
    // reported as not saved.
    m_keepChecking = true;
    emit changed();
    QCoro::Task<std::optional<EditorialOperationStatus>> asking =
        askOperation(asked, epoch, "The save is still uncertain. Check it again before discarding your input.");
    const std::optional<EditorialOperationStatus> status = co_await std::move(asking);
    if (!self)
        co_return;
    // Cleared before the status is looked at, since askOperation also returns nothing when the
    // epoch moved. Left set, it would keep blocking both this method and applyMyChanges.
    self->m_keepChecking = false;
    // Without an answer and a full refresh, the pending change and the conflict flags stay as they
    // were, so the operator can try again.
    if (!status || !self->refreshedFor(asked.action) || !self->boardReadyAfterWrite(asked.action)) {
        emit self->changed();
        co_return;
    }
    self->m_endedInput.insert(asked.id);
    self->m_pending.reset();
    QCoro::Task<void> discarding = self->m_journal.discard(scope);
    co_await std::move(discarding);
    if (!self || self->m_epoch != epoch)
        co_return;
    self->m_conflict = false;
    self->m_conflictReviewed = false;
    self->m_saved = false;
    // Found means the save went through earlier and the desk now shows it; not found means the
    // input is gone without having been saved.
    self->setNotice(status->found ? QStringLiteral("Your saved change is shown.")
                                  : QStringLiteral("The current version is kept. Your change was not saved."));
    emit self->changed();
}

// Loads the newest records for comparison without sending anything. Only after a complete refresh
// does it set the two flags that let applyMyChanges go on, so changes cannot be applied over a
// version the desk failed to load.
QCoro::Task<void> EditorialDeskState::reviewLatest()
{
    QPointer<EditorialDeskState> self(this);
    if (m_pending && m_pending->action == QLatin1String("restore_entry")) {
        const EditorialJSON::Object &payload = m_pending->payload;
        // The entry of an unfinished restore may still be archived, so archived entries are
        // included and its Issue and entry selected; otherwise the record under review could be
        // absent from the list.
        m_filters.includeArchived = true;
        if (const std::optional<QUuid> issue = settlingPayloadId(payload, QStringLiteral("issue_id")))
            m_selectedIssue = issue;
        else if (m_removal)
            m_selectedIssue = m_removal->issueId;
        m_selectedEntry = settlingPayloadId(payload, QStringLiteral("id"));
        emit changed();
    }
    QCoro::Task<void> loading = load(false, false, false);
    co_await std::move(loading);
    // The pending change is tested again because it may have been settled during the load, which
    // leaves nothing to review.
    if (!self || self->m_phase != EditorialLoad::loaded || !self->m_pending || !self->refreshedFor(self->m_pending->action))
        co_return;
    self->m_conflict = true;
    self->m_conflictReviewed = true;
    self->setNotice(QStringLiteral("Latest version loaded. Review it before choosing Apply my changes."));
    emit self->changed();
}

bool EditorialDeskState::pendingIsDecision() const
{
    return m_pending && kDeskDecisionActions.contains(m_pending->action);
}

// Sends the operator's input again on top of the latest version. Only revision values in the
// payload are renewed; the other fields go out as entered. If the input was made against revision
// 3 and the loaded record is at 5, the payload now says 5.
QCoro::Task<void> EditorialDeskState::applyMyChanges()
{
    if (m_keepChecking || !m_conflict || !m_conflictReviewed || !m_pending || !m_scope || m_phase != EditorialLoad::loaded
        || m_usingSavedCopy || !m_access || !m_access->canWrite)
        co_return;
    // A board move depends on the arrangement it was made in, so a newer revision number alone
    // would not make its destination right.
    if (m_pending->action.startsWith(QLatin1String("board_"))) {
        setNotice(QStringLiteral("The arrangement changed. Keep the current version and choose the destination again."));
        co_return;
    }
    // Decisions such as booking or commissioning are not rebased: they rest on what the operator
    // saw when deciding, so the review has to be opened again.
    if (pendingIsDecision()) {
        setNotice(QStringLiteral("Keep the current version and reopen this review. Its route and revisions will be checked again."));
        co_return;
    }
    EditorialJSON::Object payload = m_pending->payload;
    const auto unavailable = [this] {
        setNotice(QStringLiteral("This person's details are unavailable. Keep the current version."));
    };
    const std::optional<QUuid> id = settlingPayloadId(payload, QStringLiteral("id"));
    bool found = false;
    // The payload does not say which kind of record its id names, so the lists are searched in
    // turn: stories, candidates, outputs, then entries and Issues. The first match supplies the
    // revision.
    if (id && m_storyData) {
        if (const auto *story = settlingFind(m_storyData->stories, *id)) {
            payload.insert(QStringLiteral("revision"), EditorialJSON::number(story->revision));
            found = true;
        } else if (const auto *candidate = settlingFind(m_storyData->candidates, *id)) {
            // A candidate always needs the revision of the person behind it. When that is missing,
            // the change is refused before anything is replaced.
            if (!candidate->identity.referenceRevision) {
                unavailable();
                co_return;
            }
            payload.insert(QStringLiteral("revision"), EditorialJSON::number(candidate->revision));
            payload.insert(QStringLiteral("reference_revision"), EditorialJSON::number(*candidate->identity.referenceRevision));
            found = true;
        } else if (const auto *output = settlingFind(m_storyData->outputs, *id)) {
            payload.insert(QStringLiteral("revision"), EditorialJSON::number(output->revision));
            found = true;
        }
    }
    if (id && !found && m_workspace) {
        if (const auto *entry = settlingFind(m_workspace->entries, *id)) {
            payload.insert(QStringLiteral("revision"), EditorialJSON::number(entry->revision));
            // Unlike for candidates, the person's revision is renewed only if the input carried
            // one, so an entry change that never depended on it gains no new condition.
            if (payload.contains(QStringLiteral("reference_revision"))) {
                if (!entry->identity.referenceRevision) {
                    unavailable();
                    co_return;
                }
                payload.insert(QStringLiteral("reference_revision"), EditorialJSON::number(*entry->identity.referenceRevision));
            }
            found = true;
        } else if (const auto *issue = settlingFind(m_workspace->issues, *id)) {
            payload.insert(QStringLiteral("revision"), EditorialJSON::number(issue->revision));
            found = true;
        }
    }
    // An id that is missing, unreadable or no longer in the loaded lists ends here, and the
    // pending input stays as it was.
    if (!found) {
        setNotice(QStringLiteral("This record is no longer available. Keep the current version."));
        co_return;
    }
    // Records the change merely refers to have revisions as well. If the format, or the story
    // below, is not in the loaded lists, the payload keeps what it had.
    if (const std::optional<QUuid> format = settlingPayloadId(payload, QStringLiteral("format_id")); format && m_storyData) {
        if (const auto *known = settlingFind(m_storyData->formats, *format))
            payload.insert(QStringLiteral("format_revision"), EditorialJSON::number(known->revision));
    }
    if (const std::optional<QUuid> story = settlingPayloadId(payload, QStringLiteral("story_id")); story && m_storyData) {
        if (const auto *known = settlingFind(m_storyData->stories, *story))
            payload.insert(QStringLiteral("story_revision"), EditorialJSON::number(known->revision));
    }
    QPointer<EditorialDeskState> self(this);
    const qint64 epoch = m_epoch;
    const EditorialMutation rebased =
        EditorialMutation::create(m_pending->tenantId, m_pending->actorId, m_pending->action, payload);
    const QString scope = *m_scope;
    QCoro::Task<std::optional<QString>> protecting = protect(rebased, scope);
    // The rebased change is protected before it takes the place of m_pending. If that fails, the
    // earlier change is still pending, the notice says why and nothing is sent.
    const std::optional<QString> unprotected = co_await std::move(protecting);
    if (!self || self->m_epoch != epoch)
        co_return;
    if (unprotected) {
        self->setNotice(unprotected);
        co_return;
    }
    self->m_pending = rebased;
    emit self->changed();
    QCoro::Task<bool> sending = self->send();
    co_await std::move(sending);
}

// Brings selection, removal state and notices in line with a confirmed change. It acts on the
// receipt and the mutation passed in, not on m_pending, which may have moved on. The steps are
// separate tests rather than one choice, so a single action can pass through several of them.
QCoro::Task<void> EditorialDeskState::afterSave(EditorialReceipt receipt, EditorialMutation mutation)
{
    QPointer<EditorialDeskState> self(this);
    const qint64 epoch = m_epoch;
    const QString &action = mutation.action;
    const EditorialJSON::Object &payload = mutation.payload;
    if (action == QLatin1String("candidate_book") || action == QLatin1String("candidate_release")) {
        const EditorialJSON held = m_bookingReview ? m_bookingReview->payload.value(QStringLiteral("candidate_id"))
                                                   : EditorialJSON::null();
        const bool heldPresent = m_bookingReview && m_bookingReview->payload.contains(QStringLiteral("candidate_id"));
        const bool sentPresent = payload.contains(QStringLiteral("id"));
        // The held review names the candidate under candidate_id, the sent change under id. Only a
        // booking or release of that same candidate ends the review; one for another candidate
        // leaves it in place.
        const bool same = heldPresent == sentPresent && (!heldPresent || held == payload.value(QStringLiteral("id")));
        if (same && m_scope) {
            if (m_bookingReview)
                m_endedInput.insert(m_bookingReview->id);
            m_journal.discard(*m_scope + QStringLiteral(":booking-review"));
            publish(m_bookingReview, std::optional<EditorialMutation>());
        }
    }
    const bool namesEntry = payload.contains(QStringLiteral("entry_id"));
    // Opens the story a change belonged to, with two exceptions: board moves, and a candidate
    // added or removed with an entry_id in the payload. Those leave the story selection where it
    // is.
    if (receipt.storyId && !action.startsWith(QLatin1String("board_"))
        && !((action == QLatin1String("candidate_add") || action == QLatin1String("candidate_remove")) && namesEntry)) {
        publish(m_selectedStory, receipt.storyId);
        publish(m_openedStory, receipt.storyId);
    }
    // The removal is confirmed, but no matching intent from removeEntry is at hand. The workspace
    // is read once more, only to find the names for the undo offer.
    if (action == QLatin1String("archive_entry") && (!m_removalIntent || m_removalIntent->entryId != receipt.entityId)
        && receipt.issueId) {
        std::optional<EditorialWorkspace> read;
        try {
            QCoro::Task<QByteArray> reading =
                call(QString::fromLatin1(kWorkspaceProcedure),
                     {{QStringLiteral("p_issue_id"), settlingLowerId(*receipt.issueId)},
                      {QStringLiteral("p_include_archived"), EditorialJSON::boolean(true)}});
            const QByteArray body = co_await std::move(reading);
            read = EditorialWorkspace::decodeOptional(body);
        } catch (...) {
            // Names are a convenience here: a failed read falls back to "Person" and "the Issue",
            // and the removal can still be undone.
            read.reset();
        }
        if (!self || self->m_epoch != epoch)
            co_return;
        QString name = QStringLiteral("Person");
        QString issueName = QStringLiteral("the Issue");
        if (read) {
            if (const auto *entry = settlingFind(read->entries, receipt.entityId))
                name = entry->identity.name;
            if (const auto *issue = settlingFind(read->issues, *receipt.issueId))
                issueName = issue->name;
        }
        self->m_removalIntent = EditorialRemoval{receipt.entityId, *receipt.issueId, name, issueName, receipt.revision};
    }
    // carry_entry is left out so that the desk stays on the Issue being worked on while the copy
    // goes to the other one.
    if (!receipt.storyId && action != QLatin1String("carry_entry") && receipt.issueId)
        publish(m_selectedIssue, receipt.issueId);
    if (action == QLatin1String("add_entry") || action == QLatin1String("relink_entry")
        || action == QLatin1String("restore_entry"))
        publish(m_selectedEntry, std::optional<QUuid>(receipt.entityId));
    if (action == QLatin1String("archive_entry") && m_removalIntent && m_removalIntent->entryId == receipt.entityId) {
        EditorialRemoval confirmed = *m_removalIntent;
        // Undo has to name the revision after the removal, not the one it was sent with. If the
        // entry was archived from revision 4 and the receipt says 5, undoRemoval sends 5.
        confirmed.revision = receipt.revision;
        publish(m_removal, std::optional<EditorialRemoval>(confirmed));
    }
    // Clears the undo offer only when the restored entry is the one it was for; restoring a
    // different entry leaves it available.
    if (action == QLatin1String("restore_entry") && m_removal && m_removal->entryId == receipt.entityId) {
        m_removal.reset();
        m_removalIntent.reset();
        setListNotice(QStringLiteral("Restored to the shortlist."));
    }
    if (action == QLatin1String("carry_entry"))
        setListNotice(QStringLiteral("Added to the other Issue. Its consideration and personal picks start empty."));
    emit changed();
}

// Starts a removal that can be undone. The offer itself appears only when afterSave sees the
// receipt and turns the intent into m_removal, so an unconfirmed removal offers no undo.
QCoro::Task<bool> EditorialDeskState::removeEntry(EditorialEntry entry)
{
    QString issueName = QStringLiteral("this Issue");
    if (m_workspace) {
        if (const auto *issue = settlingFind(m_workspace->issues, entry.issueId))
            issueName = issue->name;
    }
    // Set before the write because afterSave compares its entry id with the receipt. The names are
    // taken now, while the entry is still in hand.
    m_removalIntent = EditorialRemoval{entry.id, entry.issueId, entry.identity.name, issueName, entry.revision};
    QCoro::Task<bool> writing = mutate(QStringLiteral("archive_entry"),
                                       {{QStringLiteral("id"), settlingLowerId(entry.id)},
                                        {QStringLiteral("revision"), EditorialJSON::number(entry.revision)}});
    auto awaited = co_await std::move(writing);
    co_return awaited;
}

// Restores the last confirmed removal through an ordinary write. False means either that there was
// nothing to undo or that the write did not succeed, and m_removal is cleared by afterSave rather
// than here.
QCoro::Task<bool> EditorialDeskState::undoRemoval()
{
    if (!m_removal)
        co_return false;
    // Copied because the follow-up of this very write resets m_removal.
    const EditorialRemoval removal = *m_removal;
    // The Issue must be in the loaded workspace and not archived. With no workspace loaded the
    // answer is also no, and the undo offer is kept for later.
    const bool issueOpen = m_workspace && std::any_of(m_workspace->issues.begin(), m_workspace->issues.end(),
                                                      [&](const EditorialIssue &issue) {
                                                          return issue.id == removal.issueId && !issue.archived;
                                                      });
    if (!issueOpen) {
        setNotice(QStringLiteral("Restore the Issue before undoing this removal."));
        co_return false;
    }
    QCoro::Task<bool> writing = mutate(QStringLiteral("restore_entry"),
                                       {{QStringLiteral("id"), settlingLowerId(removal.entryId)},
                                        {QStringLiteral("revision"), EditorialJSON::number(removal.revision)},
                                        {QStringLiteral("issue_id"), settlingLowerId(removal.issueId)}});
    auto awaited = co_await std::move(writing);
    co_return awaited;
}

QCoro::Task<bool> EditorialDeskState::addCandidate(QUuid storyId, QString roleKey, EditorialJSON person)
{
    // Looked up by id at the moment of sending, so the payload carries the latest loaded story
    // revision instead of one a form may have held for a while.
    std::optional<EditorialStory> story;
    if (m_storyPhase == EditorialLoad::loaded && m_storyData) {
        if (const auto *found = settlingFind(m_storyData->stories, storyId))
            story = *found;
    }
    // Stories that are not fully loaded end here as well, so a stale revision is not sent while a
    // refresh is running or after one has failed.
    if (!story || story->archived) {
        setNotice(QStringLiteral("This Story is no longer available. Refresh it before adding a candidate."));
        co_return false;
    }
    QCoro::Task<bool> writing = mutate(QStringLiteral("candidate_add"),
                                       {{QStringLiteral("story_id"), settlingLowerId(story->id)},
                                        {QStringLiteral("story_revision"), EditorialJSON::number(story->revision)},
                                        {QStringLiteral("role_key"), EditorialJSON::string(roleKey)},
                                        {QStringLiteral("identity"), person}});
    auto awaited = co_await std::move(writing);
    co_return awaited;
}

// The discard is started but not waited for, which lets this stay an ordinary function and clears
// the review at once.
void EditorialDeskState::cancelBookingReview()
{
    if (!m_scope)
        return;
    // The held copy goes whether or not the keychain answers; the banner goes with it.
    if (m_bookingReview)
        m_endedInput.insert(m_bookingReview->id);
    m_journal.discard(*m_scope + QStringLiteral(":booking-review"));
    publish(m_bookingReview, std::optional<EditorialMutation>());
}

// Goes back to the story of the held review. It does nothing while another change is pending or
// being written, or when the story is not in the loaded data; the review stays held in those
// cases.
void EditorialDeskState::resumeBookingReview()
{
    if (m_pending || m_writing || !m_bookingReview || !m_storyData)
        return;
    const std::optional<QUuid> story = settlingPayloadId(m_bookingReview->payload, QStringLiteral("story_id"));
    if (!story || !settlingFind(m_storyData->stories, *story))
        return;
    openStory(*story, QStringLiteral("Team"), std::nullopt);
}

// Keeps an unfinished booking or release decision so it can be continued later. It goes through
// protect like a pending change, but under a separate key, and it is never sent from here. True
// means the copy is both protected and shown.
QCoro::Task<bool> EditorialDeskState::holdBookingReview(EditorialCandidate candidate, std::optional<QString> routeKey,
                                                         std::optional<QString> routeFingerprint,
                                                         std::optional<QString> releaseReason)
{
    if (!m_scope || !m_access || !m_access->tenantId || !m_access->actorId || !m_access->canRead)
        co_return false;
    EditorialJSON::Object payload;
    if (m_bookingReview) {
        // One review at a time. A held payload whose candidate_id cannot be read also counts as a
        // different candidate, so it is not overwritten.
        if (settlingPayloadId(m_bookingReview->payload, QStringLiteral("candidate_id")) != candidate.id) {
            setNotice(QStringLiteral("Another booking review is unfinished. Continue or cancel it before starting another."));
            co_return false;
        }
        // Continues from what is already held, and only the arguments given replace their keys. A
        // first call with a route and a second with just a release reason leave both in the
        // payload.
        payload = m_bookingReview->payload;
    } else {
        payload.insert(QStringLiteral("candidate_id"), settlingLowerId(candidate.id));
        payload.insert(QStringLiteral("story_id"), settlingLowerId(candidate.storyId));
    }
    if (routeKey)
        payload.insert(QStringLiteral("route_key"), EditorialJSON::string(*routeKey));
    if (routeFingerprint)
        payload.insert(QStringLiteral("route_fingerprint"), EditorialJSON::string(*routeFingerprint));
    if (releaseReason)
        payload.insert(QStringLiteral("release_reason"), EditorialJSON::string(*releaseReason));
    QPointer<EditorialDeskState> self(this);
    // The review is published only if this epoch still holds after the wait, so it cannot appear
    // on a desk that has since been reset.
    const qint64 epoch = m_epoch;
    const EditorialMutation held = EditorialMutation::create(*m_access->tenantId, *m_access->actorId,
                                                             QStringLiteral("booking_review"), payload);
    QCoro::Task<std::optional<QString>> protecting = protect(held, *m_scope + QStringLiteral(":booking-review"));
    const std::optional<QString> unprotected = co_await std::move(protecting);
    if (!self || self->m_epoch != epoch)
        co_return false;
    // A review that could not be protected is not shown as held; an earlier one, if there was one,
    // stays as it was.
    if (unprotected) {
        self->setNotice(unprotected);
        co_return false;
    }
    self->publish(self->m_bookingReview, std::optional<EditorialMutation>(held));
    co_return true;
}

// Collects the revisions a booking decision rests on: story, candidate, person, commission and
// booking. Without the story or the person's revision it sets a notice and returns nothing, so a
// decision cannot go out with part of its conditions missing.
std::optional<EditorialJSON::Object> EditorialDeskState::bookingRevisions(const EditorialCandidate &candidate)
{
    std::optional<EditorialStory> story;
    if (m_storyData) {
        if (const auto *found = settlingFind(m_storyData->stories, candidate.storyId))
            story = *found;
    }
    if (!story || !candidate.identity.referenceRevision) {
        setNotice(QStringLiteral("This person's details are unavailable. Keep the current version."));
        return std::nullopt;
    }
    return EditorialJSON::Object{
        {QStringLiteral("story_id"), settlingLowerId(story->id)},
        {QStringLiteral("story_revision"), EditorialJSON::number(story->revision)},
        {QStringLiteral("id"), settlingLowerId(candidate.id)},
        {QStringLiteral("revision"), EditorialJSON::number(candidate.revision)},
        {QStringLiteral("reference_revision"), EditorialJSON::number(*candidate.identity.referenceRevision)},
        {QStringLiteral("commission_revision"), EditorialJSON::number(story->commission ? story->commission->revision : 0)},
        {QStringLiteral("booking_revision"), EditorialJSON::number(candidate.booking ? candidate.booking->revision : 0)},
    };
}

// Names the candidate whose edit, removal or restore is being written in this story. A change that
// is pending but not being sent gives nothing, and so does a booking or release.
std::optional<QUuid> EditorialDeskState::candidateBeingWritten(const QUuid &storyId) const
{
    if (!m_writing || !m_pending)
        return std::nullopt;
    const QString &action = m_pending->action;
    if (action != QLatin1String("candidate_edit") && action != QLatin1String("candidate_remove")
        && action != QLatin1String("candidate_restore"))
        return std::nullopt;
    // An absent or unreadable story_id compares unequal to the given id, so such a change is not
    // attributed to this story.
    if (settlingPayloadId(m_pending->payload, QStringLiteral("story_id")) != storyId)
        return std::nullopt;
    return settlingPayloadId(m_pending->payload, QStringLiteral("id"));
}

} // namespace orvo
