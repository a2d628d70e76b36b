// The save-the-date's writes: the send, the members' activation and its
// end, and the hero image. Each runs in its own slot under the selection it
// started for: its texts and reloads apply only while that event is shown,
// and a new selection lowers its busy flag.
#include "events/EventsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "events/EventsStateSendKit.h"
#include "events/EventsStateStamp.h"
#include "events/records/EventCache.h"
#include "events/service/EventsServiceErrors.h"
#include "events/service/PartialSendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace orvo {

namespace events_std_sends {

// What a save-the-date send did: the issue's answer (none: the procedure
// answered nothing) and the mails' totals.
struct StdSendRun
{
    std::optional<IssueEventStdResult> issued;
    SendEventStdResult sent;
};

EventSendFeedback stdSendOutcome(const SendEventStdResult &result)
{
    using Kind = EventSendFeedback::Kind;
    const qint64 sent = result.sent.value_or(0);
    const qint64 failed = result.failed.value_or(0);
    if (sent == 0 && failed == 0)
        return {QStringLiteral("0 to send (all date-holds already emailed)"), Kind::sent};
    if (failed < 1)
        return {send_kit::counted(sent, "save-the-date") + QStringLiteral(" sent"), Kind::sent};
    return {send_kit::counted(sent, "save-the-date") + QStringLiteral(" sent, %1 failed").arg(failed), Kind::partlyFailed};
}

// Whether the save-the-date's member side reads as live, for a switch
// whose answer was lost. The state holds no stamp that moves with the
// switch, so once this run sent it a read the other way cannot tell a switch
// not made from one another desk turned back since: unclear, never "not
// saved". Only a press again (checked before it sends anything) finds it not
// made, when the state reads as the operator saw it at that press; an
// answer that came but said nothing readable was no loss.
std::function<QCoro::Task<bool>(CancelToken)> stdMembersRead(EventsService calls, QUuid eventId, bool live,
                                                            std::shared_ptr<bool> lost, std::optional<bool> seenLive)
{
    return [calls, eventId, live, lost, seenLive](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<std::optional<StdEventState>> read = calls.fetchStdState(eventId, std::move(token));
        const std::optional<StdEventState> state = co_await std::move(read);
        const bool activated = state && state->stdMemberStatus == QStringLiteral("activated");
        if (activated == live)
            co_return true;
        if (*lost || seenLive != activated)
            throw WriteCheckCannotTell();
        co_return false;
    };
}

} // namespace events_std_sends

using namespace events_std_sends;

QCoro::Task<void> EventsState::sendStd(QUuid eventId)
{
    if (m_stdSendWrite.busy())
        co_return;
    auto self = QPointer<EventsState>(this);
    const EventTicket asked = ticket(eventId);
    const QString title = selectedEvent && selectedEvent->id == eventId ? selectedEvent->title : QString();
    stdSendFeedback.reset();
    stdError.reset();
    leftEventSendFailure.reset();
    const EventsService calls = service();
    Write<StdSendRun> write;
    // The recipients this run picked: a lost answer is settled by them alone
    // (a guest added meanwhile is no part of this send).
    const auto picked = std::make_shared<std::optional<QList<QUuid>>>();
    write.call = [self, calls, eventId, picked](CancelToken token) -> QCoro::Task<StdSendRun> {
        StdSendRun run;
        QCoro::Task<std::optional<IssueEventStdResult>> issue = calls.issueStd(eventId, token);
        run.issued = co_await std::move(issue);
        if (!run.issued)
            co_return run;
        diagnostic(u"STD-1b", QStringLiteral("Issue: status=%1 firstIssue=%2 legacyIssued=%3/%4")
                                  .arg(run.issued->stdStatus,
                                       run.issued->wasFirstIssue ? QStringLiteral("true") : QStringLiteral("false"))
                                  .arg(run.issued->legacyTokensIssued)
                                  .arg(run.issued->legacyTotal));
        // Only recipients not yet e-mailed: a second run after a partial send
        // mails the rest.
        QCoro::Task<QList<StdLegacyRecipient>> reading = calls.fetchStdLegacyRecipients(eventId, true, token);
        const QList<StdLegacyRecipient> recipients = co_await std::move(reading);
        QList<QUuid> ids;
        for (const StdLegacyRecipient &recipient : recipients)
            ids.append(recipient.legacyGuestId);
        *picked = ids;
        QCoro::Task<SendEventStdResult> send = send_kit::reloadingWhenStopped(
            calls.sendStdEmails(eventId, true, ids, token), u"STD-1b", QStringLiteral("sendStd error: "),
            [self, eventId] { return self ? self->loadSaveTheDate(eventId) : send_kit::nothingToReload(); },
            send_kit::LostAnswer::checked);
        run.sent = co_await std::move(send);
        co_return run;
    };
    // Sent once it is issued and no recipient is left unmailed; a check that
    // finds some unmailed says so.
    const auto checkedSomeLeft = std::make_shared<bool>(false);
    write.confirm = [calls, eventId, checkedSomeLeft, picked](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<std::optional<StdEventState>> state = calls.fetchStdState(eventId, token);
        const std::optional<StdEventState> read = co_await std::move(state);
        if (!read || read->stdStatus != QStringLiteral("sent"))
            co_return false;
        QCoro::Task<QList<StdLegacyRecipient>> left = calls.fetchStdLegacyRecipients(eventId, true, token);
        const QList<StdLegacyRecipient> unsent = co_await std::move(left);
        // Before this run picked anyone (a retry's check), nobody may be left.
        bool someLeft = !unsent.isEmpty();
        if (*picked) {
            someLeft = std::any_of(unsent.begin(), unsent.end(), [&](const StdLegacyRecipient &r) {
                return (*picked)->contains(r.legacyGuestId);
            });
        }
        *checkedSomeLeft = someLeft;
        co_return !someLeft;
    };
    write.judge = [](const StdSendRun &run) -> std::optional<WriteOutcome> {
        if (!run.issued)
            return WriteOutcome::refused(QStringLiteral("Save-the-Date issue returned no result."));
        return std::nullopt;
    };
    write.key = QStringLiteral("std-send:") + uuidText(eventId);
    write.ticket = [self, asked] { return self && self->applies(asked); };
    write.shown = [self, checkedSomeLeft](const WriteOutcome &outcome) {
        if (self)
            self->stdError = outcome.isApplied() ? std::nullopt
                                                 : std::optional(send_kit::sendOutcomeText(outcome, *checkedSomeLeft));
    };
    write.after = [self, eventId](std::optional<StdSendRun> run) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Found sent by the check, no count to give: it says it is done.
        self->stdSendFeedback = run ? stdSendOutcome(run->sent)
                                    : EventSendFeedback{QStringLiteral("Save-the-Date sent to every date-hold")};
        emit self->changed();
        QCoro::Task<void> reloadState = self->loadSaveTheDate(eventId, true);
        co_await std::move(reloadState);
        if (!self)
            co_return;
        QCoro::Task<void> reloadGuests = self->loadLegacyGuests(eventId);
        co_await std::move(reloadGuests);
    };
    QCoro::Task<WriteResult<StdSendRun>> running = runWrite(m_stdSendWrite, std::move(write));
    const WriteResult<StdSendRun> result = co_await std::move(running);
    // Left before it ended: its line went with the event, so a refusal or a
    // lost answer is said over whichever is open.
    if (self && !result.landed && !self->applies(asked)) {
        const QString said = send_kit::sendOutcomeText(result.outcome, *checkedSomeLeft);
        if (const std::optional<QString> text = send_kit::leftEventSendText(title, result.outcome, said)) {
            self->leftEventSendFailure = text;
            emit self->changed();
        }
    }
}

template <typename T>
QCoro::Task<void> EventsState::changeStdMembers(QUuid eventId, bool live, Write<T> write)
{
    if (m_stdMembersWrite.busy())
        co_return;
    auto self = QPointer<EventsState>(this);
    // The switch as the operator saw it at this press (none: not known);
    // an event without a save-the-date state yet reads as off.
    const std::optional<bool> seenLive = shownEventId() == eventId && m_partOwner[saveTheDatePart] == eventId
        ? std::optional(stdState && stdState->stdMemberStatus == QStringLiteral("activated"))
        : std::nullopt;
    // Whether this run's answer was lost on the way (none came whole).
    auto lost = std::make_shared<bool>(false);
    write.call = [lost, call = std::move(write.call)](CancelToken token) -> QCoro::Task<T> {
        *lost = true;
        QCoro::Task<T> running = call(std::move(token));
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(running);
                *lost = false;
            } else {
                T answer = co_await std::move(running);
                *lost = false;
                co_return answer;
            }
        } catch (const JsonError &) {
            // An answer came: what it said could not be read.
            *lost = false;
            throw;
        }
    };
    write.confirm = stdMembersRead(service(), eventId, live, lost, seenLive);
    const EventTicket asked = ticket(eventId);
    stdMemberFeedback.reset();
    stdError.reset();
    write.key = QStringLiteral("std-members:") + uuidText(eventId);
    write.ticket = [self, asked] { return self && self->applies(asked); };
    write.shown = [self](const WriteOutcome &outcome) {
        if (self)
            self->stdError = outcome.isApplied() ? std::nullopt : std::optional(outcome.message());
    };
    QCoro::Task<WriteResult<T>> running = runWrite(m_stdMembersWrite, std::move(write));
    co_await std::move(running);
}

QCoro::Task<void> EventsState::activateStdMembers(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    const EventsService calls = service();
    Write<std::optional<ActivateStdMembersResult>> write;
    write.call = [calls, eventId](CancelToken token) { return calls.activateStdMembers(eventId, std::move(token)); };
    write.judge = [](const std::optional<ActivateStdMembersResult> &result) -> std::optional<WriteOutcome> {
        if (!result)
            return WriteOutcome::refused(QStringLiteral("Save-the-Date activation returned no result."));
        return std::nullopt;
    };
    // Taken at the press: the line is this event's only while it is shown.
    const EventTicket asked = ticket(eventId);
    write.after = [self, eventId, asked](std::optional<std::optional<ActivateStdMembersResult>> answer) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> reload = self->loadSaveTheDate(eventId, true);
        co_await std::move(reload);
        // Another event opened meanwhile: its line (and its state's count) is not this one's.
        if (!self || !self->applies(asked))
            co_return;
        // A check that found it live has no answer: the reloaded state counts.
        const qint64 members = answer && *answer ? (*answer)->memberTotal
                                                 : (self->stdState ? self->stdState->memberTotal : 0);
        self->stdMemberFeedback = QStringLiteral("Save-the-Date activated for ") + send_kit::counted(members, "member");
    };
    QCoro::Task<void> running = changeStdMembers(eventId, true, std::move(write));
    co_await std::move(running);
}

QCoro::Task<void> EventsState::deactivateStdMembers(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, eventId](CancelToken token) { return calls.deactivateStdMembers(eventId, std::move(token)); };
    write.after = [self, eventId](std::optional<std::monostate>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        self->stdMemberFeedback = QStringLiteral("Save-the-Date deactivated for Orvo members");
        emit self->changed();
        QCoro::Task<void> reload = self->loadSaveTheDate(eventId, true);
        co_await std::move(reload);
    };
    QCoro::Task<void> running = changeStdMembers(eventId, false, std::move(write));
    co_await std::move(running);
}

QCoro::Task<bool> EventsState::removeStdHero(QUuid eventId)
{
    return changeStdHero(eventId, std::nullopt);
}

QCoro::Task<bool> EventsState::saveStdHero(QUuid eventId, QByteArray data)
{
    return changeStdHero(eventId, std::move(data));
}

QCoro::Task<bool> EventsState::settleStdHeroCutOff(QUuid eventId)
{
    const auto cut = m_stdHeroCutOffs.constFind(eventId);
    if (cut == m_stdHeroCutOffs.cend() || !cut->untold)
        co_return false;
    QCoro::Task<bool> settling = changeStdHero(eventId, cut->data, true);
    const bool made = co_await std::move(settling);
    co_return made;
}

QCoro::Task<bool> EventsState::changeStdHero(QUuid eventId, std::optional<QByteArray> data, bool checkOnly)
{
    if (m_stdHeroWrite.busy())
        co_return false;
    auto self = QPointer<EventsState>(this);
    const EventTicket asked = ticket(eventId);
    const std::optional<TovelWorkspaceStamp> pressedIn = currentStamp();
    const EventsService calls = service();
    // The stored path once the upload answered; none for a removal.
    const auto path = std::make_shared<std::optional<QString>>();
    const bool uploading = data.has_value();
    events_state_stamp::ShownStamp stamp = events_state_stamp::shownStampOf(*this, eventId);
    // The same change again after the session cut it off: the file it
    // uploaded is the one recorded, and the check compares with the event as
    // the operator saw it at that first press.
    if (const auto cut = m_stdHeroCutOffs.constFind(eventId); cut != m_stdHeroCutOffs.cend() && cut->data == data) {
        *path = cut->path;
        stamp = {cut->seenShown, cut->seenStamp};
    }
    // The file goes into the open workspace's folder, whatever the event row says.
    const std::optional<QUuid> tenant = sessionTenantId();
    Write<void> write;
    write.call = [self, calls, eventId, data, tenant, path, asked, checkOnly](CancelToken token) -> QCoro::Task<void> {
        // Only told: the check found the change not made, and nothing goes
        // out until the operator saves again.
        if (checkOnly)
            throw EventsServiceError(QString::fromLatin1(kStdHeroCutOffText));
        if (data && !*path) {
            if (!tenant || tenant->isNull())
                throw EventsServiceError(QStringLiteral("No workspace is open."));
            QCoro::Task<QString> upload = calls.uploadStdHeroImage(*tenant, *data, token);
            *path = co_await std::move(upload);
        }
        QCoro::Task<void> record = calls.setStdHero(eventId, *path, token);
        co_await std::move(record);
        if (self) {
            QCoro::Task<void> noted = self->stdHeroChanged(eventId, *path, asked);
            co_await std::move(noted);
        }
    };
    // Saved once the event names the new file (or none); an upload whose
    // answer was lost never reached the record. An event that names another
    // and was changed since the operator's view of it (its `updated_at`
    // moved) may hold another desk's picture put in after this one: the
    // check cannot tell.
    write.confirm = [calls, eventId, path, uploading, stamp](CancelToken token) -> QCoro::Task<bool> {
        if (uploading && !*path)
            co_return false;
        QCoro::Task<EventRow> read = calls.fetchEvent(eventId, std::move(token));
        const EventRow event = co_await std::move(read);
        if (event.stdHeroImagePath == *path)
            co_return true;
        if (events_state_stamp::changedSince(stamp, event))
            throw WriteCheckCannotTell();
        co_return false;
    };
    write.key = QStringLiteral("std-hero:") + uuidText(eventId);
    write.shown = [self, asked](const WriteOutcome &outcome) {
        if (self && self->applies(asked))
            self->errorMessage = outcome.isApplied() ? std::nullopt : std::optional(outcome.message());
    };
    write.after = [self, eventId, path, asked](std::optional<std::monostate> answer) -> QCoro::Task<void> {
        if (!self)
            co_return;
        if (!answer) {
            // Found by the check: the call did not get to note it.
            QCoro::Task<void> noted = self->stdHeroChanged(eventId, *path, asked);
            co_await std::move(noted);
            if (!self)
                co_return;
        }
        // Forced: a copy of the event read moments ago still names the old image.
        QCoro::Task<void> refresh = self->refreshEvent(eventId, true);
        co_await std::move(refresh);
    };
    QCoro::Task<WriteResult<void>> running = runWrite(m_stdHeroWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return false;
    // Cut off by the session (signed in again, recovered): nothing was said,
    // so the sheet stays until the session is back and it is told.
    if (!result.landed && !self->stillCurrent(pressedIn)) {
        self->m_stdHeroCutOffs.insert(eventId, {data, *path, stamp.shown, stamp.value, true});
        co_return false;
    }
    if (result.landed && result.outcome.isApplied())
        self->m_stdHeroCutOffs.remove(eventId);
    else if (auto cut = self->m_stdHeroCutOffs.find(eventId); result.landed && cut != self->m_stdHeroCutOffs.end())
        cut->untold = false;
    co_return result.outcome.isApplied();
}

QCoro::Task<void> EventsState::stdHeroChanged(QUuid eventId, std::optional<QString> path, EventTicket asked)
{
    auto self = QPointer<EventsState>(this);
    // The earlier image may not show again, also where no address is known.
    const std::optional<QString> previous =
        applies(asked) && stdHeroMediaURL ? std::optional(stdHeroMediaURL->toString(QUrl::FullyEncoded)) : std::nullopt;
    QCoro::Task<void> eviction = invalidateImage(previous, QStringLiteral("event_std_") + uuidText(eventId));
    co_await std::move(eviction);
    if (self)
        noteStdHeroPath(eventId, std::move(path), asked);
}

void EventsState::noteStdHeroPath(QUuid eventId, std::optional<QString> path, const EventTicket &asked)
{
    // The cached copy changes too, so a restore from it never brings the old
    // image back while the event is read again.
    if (CacheStore *store = cacheStore()) {
        if (std::optional<EventRow> cached = cachedEvent(*store, eventId)) {
            cached->stdHeroImagePath = path;
            saveEvent(*store, *cached,
                      checkinSummaries.contains(eventId) ? std::optional(checkinSummaries.value(eventId)) : std::nullopt,
                      now());
        }
    }
    if (!applies(asked))
        return;
    // The old address must not show while the new one is signed.
    stdHeroMediaURL.reset();
    if (selectedEvent && selectedEvent->id == eventId)
        selectedEvent->stdHeroImagePath = std::move(path);
    emit changed();
}

} // namespace orvo
