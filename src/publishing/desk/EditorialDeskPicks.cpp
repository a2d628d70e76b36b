// Personal picks: a queue of their own, kept in the journal, shown at once
// and sent one after the other by a single sender.
#include "publishing/desk/EditorialDeskState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "editorial/EditorialFailure.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/UuidText.h"

#include <QPointer>

namespace orvo {

namespace {

// A press becomes a mutation that is written to the journal before it joins m_pickQueue, so a
// queued pick on screen has already been stored. togglePick puts presses in line, togglePickInTurn
// builds each on top of those queued before it, and sendPicks starts runPickSender, which sends
// the head, waits for its receipt and takes it off. entryWithPicks lays confirmed and queued picks
// over the server's entry for display. A wait can outlast the desk or its access, so the code
// checks self and m_epoch before it changes state again.
QString picksLower(const QUuid &id)
{
    return uuidText(id).toLower();
}

// The entry a pick names and its state, when the pick has the shape of one.
struct PickShape
{
    QUuid entry;
    qint64 revision = 0;
    bool starred = false;

    // Id and starred must have the right kind and the id must parse; a revision that is not a
    // number is read as 0 instead of failing the pick.
    static std::optional<PickShape> of(const EditorialMutation &pick)
    {
        const EditorialJSON id = pick.payload.value(QStringLiteral("id"));
        const EditorialJSON revision = pick.payload.value(QStringLiteral("revision"));
        const EditorialJSON starred = pick.payload.value(QStringLiteral("starred"));
        if (id.kind() != EditorialJSON::Kind::String || starred.kind() != EditorialJSON::Kind::Bool)
            return std::nullopt;
        const std::optional<QUuid> entry = parseUuidText(id.toString());
        if (!entry)
            return std::nullopt;
        return PickShape{*entry, revision.kind() == EditorialJSON::Kind::Number ? revision.toNumber() : 0,
                         starred.toBool()};
    }
};

QString picksFailureCode(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PostgrestError &error) {
        return error.code();
    } catch (const EditorialFailure &error) {
        return error.code();
    } catch (...) {
        return {};
    }
}

// The service's definite no to a pick: its refusing codes, or an answer that
// said no (a 200 whose record says success false). A lost answer, a server
// failure or a session that must sign in again leaves the pick queued.
bool pickRefusedForGood(const std::exception_ptr &failure)
{
    const QString code = picksFailureCode(failure);
    if (code == QLatin1String("40001") || code == QLatin1String("42501") || code == QLatin1String("P0002")
        || code == QLatin1String("22023"))
        return true;
    const auto error = failedWith<PostgrestError>(failure);
    return error && error->status() == 200;
}

QString picksFailureText(const std::exception_ptr &failure)
{
    if (const auto error = failedWith<EditorialFailure>(failure))
        return error->message();
    return QStringLiteral("Your input could not be protected. Please try again.");
}

QString pickRefusedNotice()
{
    return QStringLiteral("This pick could not be saved. Check the current choice and try again.");
}

} // namespace

// Layers go on by revision: the server's entry, then the confirmed pick, then the queued ones in
// order. With the server at revision 4, a pick confirmed at 5 is shown; a queued pick made on 5
// passes the check and moves the shown revision to 6, while one made on 4 is skipped as overtaken.
// Once a read brings revision 5 itself, the confirmed pick no longer applies.
EditorialEntry EditorialDeskState::entryWithPicks(const EditorialEntry &entry) const
{
    if (!m_access || !m_access->actorId)
        return entry;
    EditorialEntry shown = entry;
    if (const auto confirmed = m_confirmedPicks.constFind(entry.id);
        confirmed != m_confirmedPicks.constEnd() && shown.preferenceRevision < confirmed->revision) {
        shown.mine = confirmed->selected;
        shown.preferenceRevision = confirmed->revision;
    }
    // togglePickInTurn writes payload ids with picksLower, so the comparison needs the same
    // lower-case text; with an empty queue the conversion is spared.
    const QString id = m_pickQueue.isEmpty() ? QString() : picksLower(entry.id);
    for (const EditorialMutation &pick : m_pickQueue) {
        const EditorialJSON named = pick.payload.value(QStringLiteral("id"));
        const EditorialJSON revision = pick.payload.value(QStringLiteral("revision"));
        const EditorialJSON starred = pick.payload.value(QStringLiteral("starred"));
        if (named.kind() != EditorialJSON::Kind::String || named.toString() != id
            || revision.kind() != EditorialJSON::Kind::Number || starred.kind() != EditorialJSON::Kind::Bool)
            continue;
        if (revision.toNumber() < shown.preferenceRevision)
            continue;
        shown.mine = starred.toBool();
        shown.preferenceRevision = revision.toNumber() + 1;
    }
    if (shown.mine != entry.mine) {
        const QUuid actor = *m_access->actorId;
        shown.interests.removeIf([&](const EditorialInterest &interest) { return interest.actorId == actor; });
        if (shown.mine)
            shown.interests.append(EditorialInterest{actor, m_access->actorName.value_or(QStringLiteral("You")), true});
    }
    return shown;
}

QCoro::Task<void> EditorialDeskState::togglePick(QUuid entryId)
{
    QPointer<EditorialDeskState> self(this);
    // takeTurn hands back the turn before this one and leaves a new one in m_pickPress. Two quick
    // presses on one star must not overlap: the second has to see the first in m_pickQueue, or
    // both would ask for the same state.
    const std::shared_ptr<RunTurn> before = takeTurn(m_pickPress);
    const std::shared_ptr<RunTurn> own = m_pickPress;
    if (before) {
        RunTurnAwaiter waiting(before);
        co_await waiting;
    }
    if (self) {
        QCoro::Task<void> toggling = self->togglePickInTurn(entryId);
        co_await std::move(toggling);
    }
    // Finished even when the desk is gone, since a later press may be waiting on this turn; own
    // keeps the turn alive without the desk.
    own->finish();
}

QCoro::Task<void> EditorialDeskState::togglePickInTurn(QUuid entryId)
{
    // Said over the list, where the star is; nothing is queued.
    if (std::optional<QString> refusal = guardRefusalNotice()) {
        m_pickRefusal = refusal;
        setListNotice(std::move(refusal));
        co_return;
    }
    if (!canWrite() || !m_scope || !m_tenant || !m_access->actorId || !m_workspace)
        co_return;
    const auto entry = std::find_if(m_workspace->entries.begin(), m_workspace->entries.end(),
                                    [&](const EditorialEntry &candidate) { return candidate.id == entryId; });
    if (entry == m_workspace->entries.end() || entry->archived)
        co_return;
    const auto issue = std::find_if(m_workspace->issues.begin(), m_workspace->issues.end(),
                                    [&](const EditorialIssue &candidate) { return candidate.id == entry->issueId; });
    if (issue == m_workspace->issues.end() || issue->archived)
        co_return;
    // The journal item holds the whole queue, so saving before the stored one has been read would
    // replace picks not seen yet.
    if (!m_picksLoaded) {
        setListNotice(QStringLiteral("Your saved picks could not be opened. Try again after refreshing."));
        co_return;
    }
    QPointer<EditorialDeskState> self(this);
    const qint64 epoch = m_epoch;
    // The new pick counts from what is shown, not from the server's entry. With the server at
    // revision 7 and not starred, the first press records 7 and true, which shows as revision 8
    // and starred, so a second press before any answer records 8 and false.
    const EditorialEntry shown = entryWithPicks(*entry);
    const EditorialMutation pick = EditorialMutation::create(
        *m_tenant, *m_access->actorId, QStringLiteral("preference"),
        {{QStringLiteral("id"), EditorialJSON::string(picksLower(shown.id))},
         {QStringLiteral("revision"), EditorialJSON::number(shown.preferenceRevision)},
         {QStringLiteral("starred"), EditorialJSON::boolean(!shown.mine)}});
    QList<EditorialMutation> queue = m_pickQueue;
    queue.append(pick);
    QCoro::Task<std::optional<QString>> saving = savePicks(queue, *m_scope + QStringLiteral(":picks"));
    const std::optional<QString> failure = co_await std::move(saving);
    if (!self || self->m_epoch != epoch)
        co_return;
    if (failure) {
        self->setListNotice(failure);
        co_return;
    }
    // Picks added meanwhile stay behind this one, as the journal holds them.
    QList<EditorialMutation> current = self->m_pickQueue;
    current.append(pick);
    // The sender may have taken off the head during the save. If A and B were saved and A was
    // confirmed meanwhile, current is just B and differs from the saved queue, and the flag makes
    // the sender rewrite the journal before its next send.
    self->m_picksJournalBehind = current != queue;
    self->publish(self->m_pickQueue, current);
    self->sendPicks();
}

QCoro::Task<std::optional<QString>> EditorialDeskState::savePicks(QList<EditorialMutation> queue, QString key)
{
    try {
        QCoro::Task<void> saving = m_journal.save(std::move(queue), std::move(key));
        co_await std::move(saving);
    } catch (...) {
        co_return picksFailureText(std::current_exception());
    }
    co_return std::nullopt;
}

// Clears memory and leaves the journal as it is; with m_picksLoaded false, finishLoad reads the
// queue back.
void EditorialDeskState::clearPicks()
{
    m_pickQueue.clear();
    m_confirmedPicks.clear();
    m_picksLoaded = false;
    m_sendingPicks = false;
    m_picksJournalBehind = false;
    m_pickRefusal.reset();
}

void EditorialDeskState::sendPicks()
{
    if (m_usingSavedCopy || m_sendingPicks || m_pickQueue.isEmpty() || !m_access || !m_access->canWrite || !m_scope)
        return;
    // Raised before the call because a QCoro task starts running at once: a sender that ended
    // without waiting would lower the flag first, and raising it afterwards would block later
    // sends. Dropping the task does not stop it.
    m_sendingPicks = true;
    QCoro::Task<void> sender = runPickSender(m_epoch, *m_scope);
    Q_UNUSED(sender);
}

QCoro::Task<void> EditorialDeskState::runPickSender(qint64 epoch, QString scope)
{
    QPointer<EditorialDeskState> self(this);
    const QString key = scope + QStringLiteral(":picks");
    const auto running = [&] {
        return self && self->m_epoch == epoch && !self->m_usingSavedCopy && self->m_access && self->m_access->canWrite
               && !self->m_pickQueue.isEmpty();
    };
    while (running()) {
        const EditorialMutation pick = self->m_pickQueue.first();
        const std::optional<PickShape> shape = PickShape::of(pick);
        if (!shape)
            break;
        // A confirmation the journal did not take yet goes there first.
        if (self->m_picksJournalBehind) {
            // A save that fails here does not hold up the send; the flag stays up and the next
            // round tries again.
            QCoro::Task<std::optional<QString>> saving = self->savePicks(self->m_pickQueue, key);
            const bool caughtUp = !co_await std::move(saving);
            if (!self || self->m_epoch != epoch)
                co_return;
            self->m_picksJournalBehind = !caughtUp;
        }
        auto failure = std::make_shared<std::exception_ptr>();
        Write<EditorialReceipt> write;
        write.call = [client = self->m_client, params = operationParams(pick), failure](CancelToken token) {
            return sendOperation(client, params, failure, std::move(token));
        };
        write.ticket = [self, epoch] { return self && self->m_epoch == epoch; };
        QCoro::Task<WriteResult<EditorialReceipt>> sending = self->runWrite(self->m_pickSlot, std::move(write));
        const WriteResult<EditorialReceipt> result = co_await std::move(sending);
        if (!self || self->m_epoch != epoch)
            co_return;
        if (result.answer) {
            // A receipt for another operation or entry confirms nothing, so the pick stays at the
            // head and the sender stops.
            if (result.answer->operationId != pick.id || result.answer->entityId != shape->entry)
                break;
            QList<EditorialMutation> rest = self->m_pickQueue.mid(1);
            QCoro::Task<std::optional<QString>> saving = self->savePicks(rest, key);
            const bool stored = !co_await std::move(saving);
            if (!self || self->m_epoch != epoch)
                co_return;
            // The server has the pick: it counts as saved; a journal that
            // still holds it is caught up before the next send.
            rest = self->m_pickQueue.mid(1);
            self->m_picksJournalBehind = !stored;
            // Takes over from the queued pick in the same step that removes it, so the star does
            // not jump back before a read brings this revision.
            self->m_confirmedPicks.insert(shape->entry, EditorialConfirmedPick{result.answer->revision, shape->starred});
            self->m_pickQueue = rest;
            // Once every pick is saved, no earlier word of a pick failing stays.
            if (rest.isEmpty()
                && (self->m_listNotice == pickRetryNotice() || self->m_listNotice == pickRefusedNotice()
                    || (self->m_pickRefusal && self->m_listNotice == self->m_pickRefusal)))
                self->m_listNotice.reset();
            if (rest.isEmpty())
                self->m_pickRefusal.reset();
            emit self->changed();
            continue;
        }
        if (*failure && pickRefusedForGood(*failure)) {
            // Later picks of the same entry were built on the refused one's state and revision, so
            // they go with it, while those of other entries stay. The journal is saved first; if
            // that fails, the queue in memory is left whole.
            QList<EditorialMutation> rest;
            for (const EditorialMutation &queued : self->m_pickQueue) {
                const std::optional<PickShape> other = PickShape::of(queued);
                if (!other || other->entry != shape->entry)
                    rest.append(queued);
            }
            QCoro::Task<std::optional<QString>> saving = self->savePicks(rest, key);
            const std::optional<QString> saveFailure = co_await std::move(saving);
            if (!self || self->m_epoch != epoch)
                co_return;
            if (saveFailure) {
                self->setListNotice(saveFailure);
                break;
            }
            self->m_pickQueue = rest;
            self->m_confirmedPicks.remove(shape->entry);
            self->m_listNotice = pickRefusedNotice();
            emit self->changed();
            // Reads the desk again now that the refused star is no longer laid over it.
            // m_sendingPicks is still up, so the sendPicks call in finishLoad does not start a
            // second sender.
            QCoro::Task<void> loading = self->load(true, false, false);
            co_await std::move(loading);
            if (!self || self->m_epoch != epoch)
                co_return;
            continue;
        }
        // Without a definite refusal the same mutation stays first in the queue, and a later
        // sendPicks, after a load or another press, sends it again.
        self->setListNotice(pickRetryNotice());
        break;
    }
    // A sender from an older epoch must leave the flag alone, because it may already belong to a
    // newer one.
    if (self && self->m_epoch == epoch)
        self->m_sendingPicks = false;
}

} // namespace orvo
