// Changes of an event's guests: member and legacy guests, groups, VIP marks,
// RSVP answers, invitation addresses, the Directory review and companions.
// Each runs through runRosterWrite: one call, a read of the event's roster
// that settles a lost answer, then the reloads of the parts it touched. A
// failure shows in the guest list's (or the legacy guest's) action error,
// in the word of the guest it was for (EventsStateGuestLines.cpp).
#include "events/EventsState.h"
#include "events/EventsStateRosterWrite.h"

#include "events/roster/RosterReadBack.h"
#include "events/service/EventsServiceErrors.h"
#include "platform/json/UuidText.h"

#include <algorithm>
#include <memory>

namespace orvo {

namespace events_state_guests {

// Joins a kind and one or two ids with colons, as in "vipOn:<id>" or "addGuest:<event>:<member>".
// Callers whose write carries a value add it after another colon, so two different values are two
// different writes. companionAddFoundUnowned and settleEarlierCompanionAdds rebuild or cut up
// addCompanion's key from the same pieces, so the format has to change in all of them together.
QString guestWriteKey(const char *kind, const QUuid &first, const std::optional<QUuid> &second = std::nullopt)
{
    QString key = QString::fromLatin1(kind) + u':' + uuidText(first);
    if (second)
        key += u':' + uuidText(*second);
    return key;
}

// A row without a member id matches nobody, since an empty optional is unequal to every id.
bool hasMemberGuest(const QList<EventGuest> &rows, const QUuid &memberId)
{
    return std::any_of(rows.cbegin(), rows.cend(), [&](const EventGuest &row) { return row.outMemberId == memberId; });
}

bool hasLegacyContactGuest(const QList<LegacyEventGuest> &rows, const QUuid &contactId)
{
    return std::any_of(rows.cbegin(), rows.cend(),
                       [&](const LegacyEventGuest &row) { return row.legacyContactId == contactId; });
}

// A companion's name as the backend keeps it: trimmed of every blank. A
// lost add's check and its retry compare this, or a name typed with blanks
// would be judged not made and sent again.
QString companionNameKept(const QString &name)
{
    return name.trimmed();
}

// Returns a set because one guest can have several companions of the same name, such as two called
// "+1". A null guest gives the same empty set as a guest with no such companion. The match is case
// sensitive.
QSet<QUuid> companionIdsNamed(const LegacyEventGuest *guest, const QString &name)
{
    QSet<QUuid> ids;
    if (!guest)
        return ids;
    const QString kept = companionNameKept(name);
    for (const LegacyCompanion &companion : guest->decodedCompanions()) {
        if (companionNameKept(companion.name) == kept)
            ids.insert(companion.id);
    }
    return ids;
}

// An address as the backend keeps it for comparing: trimmed, none when blank.
std::optional<QString> comparableInviteEmail(const std::optional<QString> &email)
{
    if (!email || email->trimmed().isEmpty())
        return std::nullopt;
    // Lower case makes two spellings that differ only in capitals or outer blanks equal. A blank
    // address and no address have both become nullopt above, so clearing an address can be
    // confirmed against either form.
    return email->trimmed().toLower();
}

// The group's counts, or none when the answer had no row.
QCoro::Task<std::optional<AddGroupResult>> groupAddAnswer(EventsService calls, QUuid eventId, QUuid groupId,
                                                          CancelToken token)
{
    // The service and the ids are parameters by value: the coroutine's frame keeps its own copies,
    // which last across the suspension below whatever the caller does meanwhile.
    QCoro::Task<AddGroupResult> adding = calls.addGroupToEvent(eventId, groupId, std::move(token));
    try {
        auto awaited = co_await std::move(adding);
        co_return awaited;
    } catch (const EventsMissingAnswerError &) {
        // Only the missing row becomes an empty answer, which the judge in addGroupToEvent turns
        // into an unclear outcome. Any other error leaves this coroutine as it was thrown.
        co_return std::nullopt;
    }
}

// No read names a group's members here, so a roster that grew may hold a
// colleague's guests rather than the group's. After this run's own lost
// answer it cannot tell; before a retry sends again, growth is no receipt
// either, and adding the group again is safe: it skips whoever is already on
// the list, and its answer settles it. A roster that did not grow was not
// added to.
QCoro::Task<bool> groupAddGrewRoster(EventsService calls, QUuid eventId, qsizetype before, bool sentInThisRun,
                                     CancelToken token)
{
    // The token is copied here and moved into the second read, its last use. Both lists are
    // needed, because a group can bring member guests and legacy guests and the count compared
    // covers the two together.
    QCoro::Task<QList<EventGuest>> members = calls.fetchEventGuests(eventId, token);
    const QList<EventGuest> memberRows = co_await std::move(members);
    QCoro::Task<QList<LegacyEventGuest>> legacy = calls.fetchLegacyGuests(eventId, std::move(token));
    const QList<LegacyEventGuest> legacyRows = co_await std::move(legacy);
    // With 12 guests before and 9 members plus 5 legacy guests now, 14 is more than 12 and the
    // check gives up instead of guessing. With sentInThisRun false the same numbers fall through
    // to "not made".
    if (sentInThisRun && memberRows.size() + legacyRows.size() > before)
        throw WriteCheckCannotTell();
    // True is never returned: this check can only say "not made" or that it cannot tell, so an
    // added group is known from the call's own answer alone.
    co_return false;
}

// An already finished task for the reload callbacks, which have to return a task even when the
// state object is gone.
QCoro::Task<void> guestsNothingToDo()
{
    co_return;
}

} // namespace events_state_guests

using namespace events_state_guests;

QCoro::Task<bool> EventsState::addGuest(QUuid eventId, QUuid memberId)
{
    const EventsService calls = service();
    Write<QUuid> write;
    write.call = [calls, eventId, memberId](CancelToken token) { return calls.addGuest(eventId, memberId, std::move(token)); };
    // The check looks for the member and not for the row this call made, so a member who was on
    // the list already counts as added.
    write.confirm = memberGuestsHold(calls, eventId,
                                     [memberId](const QList<EventGuest> &rows) { return hasMemberGuest(rows, memberId); });
    write.key = guestWriteKey("addGuest", eventId, memberId);
    // A member added to a live event is invited by the service: its
    // invitation is read with the guests, never shown missing.
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<QUuid>) {
        // The QPointer turns null when the state is destroyed, and the callback may run after
        // that. Capturing a plain this would leave it calling into a dead object.
        return self ? self->reloadStale(eventId, {.guests = true, .invitations = true, .saveTheDate = true,
                                                  .eventList = true})
                    : guestsNothingToDo();
    };
    QCoro::Task<WriteResult<QUuid>> running =
        runRosterWrite(RosterWrite::addGuest, eventId, &EventsState::guestActionError, std::move(write), 0, memberId);
    const WriteResult<QUuid> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<void> EventsState::removeGuest(QUuid eventId, QUuid guestId)
{
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, eventId, guestId](CancelToken token) { return calls.removeGuest(eventId, guestId, std::move(token)); };
    // none_of is true for an empty list, so a roster with no member guests left confirms the
    // removal too.
    write.confirm = memberGuestsHold(calls, eventId, [guestId](const QList<EventGuest> &rows) {
        return std::none_of(rows.cbegin(), rows.cend(), [&](const EventGuest &row) { return row.outId == guestId; });
    });
    write.key = guestWriteKey("removeGuest", eventId, guestId);
    // The guest's word is the member's, as their other writes'.
    QUuid record = guestId;
    // Looked up before the write starts, while the row is still in the shown list; the reload
    // afterwards takes it away. A guest who is not in that list, or has no member id, keeps the
    // guest id as record. as_const stops the loop from detaching the shared list.
    for (const EventGuest &guest : std::as_const(guests)) {
        if (guest.outId == guestId && guest.outMemberId)
            record = *guest.outMemberId;
    }
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<std::monostate>) {
        return self ? self->reloadStale(eventId, {.guests = true, .saveTheDate = true, .eventList = true})
                    : guestsNothingToDo();
    };
    QCoro::Task<WriteResult<void>> running =
        runRosterWrite(RosterWrite::removeGuest, eventId, &EventsState::guestActionError, std::move(write), 0, record);
    co_await std::move(running);
}

// Gives the counts of added and skipped guests, or nothing unless the write was applied and its
// answer had a row. A caller therefore can't take an empty result as proof that nobody was added.
QCoro::Task<std::optional<std::pair<qint64, qint64>>> EventsState::addGroupToEvent(QUuid eventId, QUuid groupId)
{
    auto self = QPointer<EventsState>(this);
    const EventsService calls = service();
    // An answer without its row leaves open whether the guests were added.
    Write<std::optional<AddGroupResult>> write;
    // Shared between the call and the check, which are separate closures that both move into the
    // write. It turns true only once the call runs, so a check made before this run has sent
    // anything still sees false, and growth of the roster then does not stop the sending.
    auto sent = std::make_shared<bool>(false);
    write.call = [calls, eventId, groupId, sent](CancelToken token) {
        *sent = true;
        return groupAddAnswer(calls, eventId, groupId, std::move(token));
    };
    // An empty optional from a judge raises no objection to the answer. Here an answer without its
    // row is the one case that is objected to, as unclear and not as refused, because the guests
    // may have been added.
    write.judge = [](const std::optional<AddGroupResult> &answer) {
        return answer ? std::nullopt : std::optional<WriteOutcome>(WriteOutcome::unclear());
    };
    // Adding a group again skips those already on the list, so a retry never
    // adds anyone twice; a lost answer is settled against the roster as
    // shown (reloaded after an unclear end, so the retry compares with it).
    const qsizetype before = shownEventId() == eventId ? guests.size() + legacyGuests.size() : 0;
    write.confirm = [calls, eventId, before, sent](CancelToken token) {
        return groupAddGrewRoster(calls, eventId, before, *sent, std::move(token));
    };
    write.key = guestWriteKey("addGroup", eventId, groupId);
    // Only the unclear outcome is reworded; the others keep the text they came with. The line is
    // found by the group's id, the same record that is handed to runRosterWrite below.
    write.shown = [this, groupId](const WriteOutcome &outcome) {
        // Show the roster as it is before the operator tries again.
        if (outcome.kind() == WriteOutcome::Kind::unclear)
            rewordOnGuestLine(&EventsState::guestActionError, groupId,
                              QStringLiteral("The server did not confirm the group. The guest list was "
                                             "reloaded: check it before adding the group again."));
    };
    // Legacy guests are reloaded along with members and invitations, since one group can change
    // all of these lists.
    write.after = [self, eventId](std::optional<std::optional<AddGroupResult>>) {
        return self ? self->reloadStale(eventId, {.guests = true, .legacyGuests = true, .invitations = true,
                                                  .saveTheDate = true, .eventList = true})
                    : guestsNothingToDo();
    };
    QCoro::Task<WriteResult<std::optional<AddGroupResult>>> running =
        runRosterWrite(RosterWrite::addGroup, eventId, &EventsState::guestActionError, std::move(write), 0, groupId);
    const WriteResult<std::optional<AddGroupResult>> result = co_await std::move(running);
    // The state may have been destroyed while the write was awaited, so self is tested before the
    // member call. After the second await only the local result is used, which needs no further
    // test.
    if (result.outcome.kind() == WriteOutcome::Kind::unclear && self && result.landed) {
        QCoro::Task<void> reload = reloadStale(eventId, {.guests = true, .legacyGuests = true});
        co_await std::move(reload);
    }
    // The answer has two levels: the outer optional says whether there is an answer at all, the
    // inner one whether it had a row. Both have to be tested before the double dereference below.
    if (!result.outcome.isApplied() || !result.answer || !*result.answer)
        co_return std::nullopt;
    // A group of ten with three people already on the list gives 7 and 3.
    co_return std::pair<qint64, qint64>{(*result.answer)->addedCount, (*result.answer)->skippedCount};
}

// Turns the pressed row's mark into its opposite. The row carries a guest id, but the mark is set
// on the contact or the member behind it, so that id is first looked up in the shown roster. If
// the event isn't the shown one, or the row or its id can't be found, nothing is sent and no error
// appears.
QCoro::Task<void> EventsState::toggleVip(UnifiedGuestRow row, QUuid eventId)
{
    // Fixed once at the press and sent as a value, not as a flip: for a row that isn't VIP, mark
    // is true, and sending it twice still ends in true.
    const bool mark = !row.isVip;
    // The guest lists hold the rows of the shown event only, so a row id of another event can't be
    // resolved in them.
    const bool ownRoster = shownEventId() == eventId;
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    Write<void> write;
    QUuid record = row.id;
    if (row.channel == GuestChannel::legacy) {
        std::optional<QUuid> contactId;
        if (ownRoster) {
            for (const LegacyEventGuest &guest : std::as_const(legacyGuests)) {
                if (guest.id == row.id) {
                    contactId = guest.legacyContactId;
                    break;
                }
            }
        }
        if (!contactId)
            co_return;
        const QUuid contact = *contactId;
        write.call = [calls, contact, mark](CancelToken token) {
            return calls.setLegacyContactVip(contact, mark, std::move(token));
        };
        // A row without the flag counts as not VIP, which lets an unmarking be confirmed by it. If
        // the contact has left this event's roster no row matches, and the mark is not confirmed.
        write.confirm = legacyGuestsHold(calls, eventId, [contact, mark](const QList<LegacyEventGuest> &rows) {
            return std::any_of(rows.cbegin(), rows.cend(), [&](const LegacyEventGuest &guest) {
                return guest.legacyContactId == contact && guest.isVip.value_or(false) == mark;
            });
        });
        // On and off get separate keys, as they are opposite writes. The event is left out because
        // the call doesn't take one: the mark is the contact's, not this event's.
        write.key = guestWriteKey(mark ? "vipOn" : "vipOff", contact);
        write.after = [self, eventId](std::optional<std::monostate>) {
            return self ? self->loadLegacyGuests(eventId) : guestsNothingToDo();
        };
    } else {
        std::optional<QUuid> memberId;
        if (ownRoster) {
            for (const EventGuest &guest : std::as_const(guests)) {
                if (guest.outId == row.id) {
                    memberId = guest.outMemberId;
                    break;
                }
            }
        }
        if (!memberId)
            co_return;
        const QUuid member = *memberId;
        // Errors of a member guest are kept under the member id, as addGuest and removeGuest keep
        // them. The legacy branch leaves the record at the row's own id.
        record = member;
        write.call = [calls, member, mark](CancelToken token) { return calls.setMemberVip(member, mark, std::move(token)); };
        write.confirm = memberGuestsHold(calls, eventId, [member, mark](const QList<EventGuest> &rows) {
            return std::any_of(rows.cbegin(), rows.cend(), [&](const EventGuest &guest) {
                return guest.outMemberId == member && guest.outTenantIsVip.value_or(false) == mark;
            });
        });
        write.key = guestWriteKey(mark ? "vipOn" : "vipOff", member);
        // A member's mark reloads the invitations as well as the guests, where the legacy branch
        // above needs its one list only.
        write.after = [self, eventId](std::optional<std::monostate>) {
            return self ? self->reloadStale(eventId, {.guests = true, .invitations = true}) : guestsNothingToDo();
        };
    }
    QCoro::Task<WriteResult<void>> running =
        runRosterWrite(RosterWrite::vip, eventId, &EventsState::guestActionError, std::move(write), 0, record);
    co_await std::move(running);
}

QCoro::Task<bool> EventsState::addLegacyGuest(QUuid eventId, QUuid legacyContactId, std::optional<QString> inviteEmail)
{
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    Write<QList<LegacyEventGuest>> write;
    write.call = [calls, eventId, legacyContactId, inviteEmail](CancelToken token) {
        return calls.addLegacyGuest(eventId, legacyContactId, inviteEmail, std::move(token));
    };
    // Judged by the contact alone. The invitation address sent along plays no part, so a contact
    // already on the list confirms the add whatever address that row has.
    write.confirm = legacyGuestsHold(calls, eventId, [legacyContactId](const QList<LegacyEventGuest> &rows) {
        return hasLegacyContactGuest(rows, legacyContactId);
    });
    write.key = guestWriteKey("addLegacyGuest", eventId, legacyContactId);
    // Not a coroutine: it uses plain return, so the search hit is marked at once when the callback
    // is called, before the reload it hands back has finished. Turning it into a coroutine would
    // make its captures depend on the closure outliving each suspension.
    write.after = [self, eventId, legacyContactId](std::optional<QList<LegacyEventGuest>>) -> QCoro::Task<void> {
        if (!self)
            return guestsNothingToDo();
        // The open search results are corrected in place, so the contact shows as added without a
        // new search. The loop is left right after the signal, so a slot that replaces the results
        // can't disturb the iteration.
        for (LegacyContactSearchResult &hit : self->addLegacySearchResults) {
            if (hit.id == legacyContactId) {
                hit.alreadyAdded = true;
                emit self->changed();
                break;
            }
        }
        return self->reloadStale(eventId, {.legacyGuests = true, .saveTheDate = true});
    };
    QCoro::Task<WriteResult<QList<LegacyEventGuest>>> running =
        runRosterWrite(RosterWrite::addLegacyGuest, eventId, &EventsState::guestActionError, std::move(write), 0,
                       legacyContactId);
    const WriteResult<QList<LegacyEventGuest>> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<void> EventsState::removeLegacyGuest(QUuid eventId, QUuid legacyGuestId)
{
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, eventId, legacyGuestId](CancelToken token) {
        return calls.removeLegacyGuest(eventId, legacyGuestId, std::move(token));
    };
    // legacyGuestIn gives null for an id it does not find, so a missing row, or an empty roster,
    // means the removal was made.
    write.confirm = legacyGuestsHold(calls, eventId, [legacyGuestId](const QList<LegacyEventGuest> &rows) {
        return !legacyGuestIn(rows, legacyGuestId);
    });
    write.key = guestWriteKey("removeLegacyGuest", eventId, legacyGuestId);
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<std::monostate>) {
        return self ? self->reloadStale(eventId, {.legacyGuests = true, .saveTheDate = true}) : guestsNothingToDo();
    };
    QCoro::Task<WriteResult<void>> running =
        runRosterWrite(RosterWrite::removeLegacyGuest, eventId, &EventsState::guestActionError, std::move(write), 0,
                       legacyGuestId);
    co_await std::move(running);
}

QCoro::Task<bool> EventsState::confirmDirectoryContact(QUuid legacyContactId, QUuid eventId)
{
    const EventsService calls = service();
    Write<bool> write;
    write.call = [calls, legacyContactId](CancelToken token) {
        return calls.confirmDirectoryContact(legacyContactId, std::move(token));
    };
    // The contact needs a row on this event whose status is no longer pending_review. If the
    // contact isn't on the roster at all, any_of finds nothing and the confirmation is not taken
    // as made.
    write.confirm = legacyGuestsHold(calls, eventId, [legacyContactId](const QList<LegacyEventGuest> &rows) {
        return std::any_of(rows.cbegin(), rows.cend(), [&](const LegacyEventGuest &row) {
            return row.legacyContactId == legacyContactId
                && row.directoryStatus != QStringLiteral("pending_review");
        });
    });
    write.key = guestWriteKey("confirmContact", legacyContactId);
    // A false answer took nothing in.
    write.refusedText = QStringLiteral("The contact could not be added to your Directory.");
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<bool>) {
        return self ? self->loadLegacyGuests(eventId) : guestsNothingToDo();
    };
    // The guest's word is the legacy guest's, as their other writes'.
    QUuid record = legacyContactId;
    // The call works on the contact id but the error line belongs to the guest row, so the row is
    // looked up in the shown list. Without a match the contact id stays as the record.
    for (const LegacyEventGuest &guest : std::as_const(legacyGuests)) {
        if (guest.legacyContactId == legacyContactId)
            record = guest.id;
    }
    QCoro::Task<WriteResult<bool>> running = runRosterWrite(
        RosterWrite::confirmContact, eventId, &EventsState::legacyGuestActionError, std::move(write), 0, record);
    const WriteResult<bool> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<void> EventsState::setLegacyGuestInviteEmail(QUuid legacyGuestId, QUuid eventId, std::optional<QString> email)
{
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, legacyGuestId, email](CancelToken token) {
        return calls.setLegacyGuestInviteEmail(legacyGuestId, email, std::move(token));
    };
    // Both sides go through the same normalising, so a stored address that was trimmed or put in
    // other capitals still matches what was typed. The guest has to be on the roster still: a
    // missing row confirms nothing, not even a cleared address.
    write.confirm = legacyGuestsHold(calls, eventId, [legacyGuestId, email](const QList<LegacyEventGuest> &rows) {
        const LegacyEventGuest *guest = legacyGuestIn(rows, legacyGuestId);
        return guest && comparableInviteEmail(guest->inviteEmail) == comparableInviteEmail(email);
    });
    // The address is part of the key, so correcting it after a lost answer is a new write and not
    // a repeat of the old one. No address and an empty one give the same key, ending in a bare
    // colon.
    write.key = guestWriteKey("inviteEmail", legacyGuestId) + u':' + email.value_or(QString());
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<std::monostate>) {
        return self ? self->loadLegacyGuests(eventId) : guestsNothingToDo();
    };
    QCoro::Task<WriteResult<void>> running =
        runRosterWrite(RosterWrite::inviteEmail, eventId, &EventsState::legacyGuestActionError, std::move(write), 0,
                       legacyGuestId);
    co_await std::move(running);
}

// The first value tells whether the answer reported an accepted transition, not whether the write
// succeeded; the second is the invite token that came with it, if there was one.
QCoro::Task<std::pair<bool, std::optional<QString>>> EventsState::setLegacyGuestRsvp(QUuid legacyGuestId, QUuid eventId,
                                                                                    QString status)
{
    const EventsService calls = service();
    Write<SetLegacyGuestRsvpResult> write;
    write.call = [calls, legacyGuestId, status](CancelToken token) {
        return calls.setLegacyGuestRsvp(legacyGuestId, status, std::move(token));
    };
    write.confirm = legacyGuestsHold(calls, eventId, [legacyGuestId, status](const QList<LegacyEventGuest> &rows) {
        const LegacyEventGuest *guest = legacyGuestIn(rows, legacyGuestId);
        return guest && guest->rsvpStatus == status;
    });
    write.key = guestWriteKey("legacyRsvp", legacyGuestId) + u':' + status;
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<SetLegacyGuestRsvpResult>) {
        return self ? self->loadLegacyGuests(eventId) : guestsNothingToDo();
    };
    QCoro::Task<WriteResult<SetLegacyGuestRsvpResult>> running =
        runRosterWrite(RosterWrite::legacyRsvp, eventId, &EventsState::guestActionError, std::move(write), 0,
                       legacyGuestId);
    const WriteResult<SetLegacyGuestRsvpResult> result = co_await std::move(running);
    // Without an answer there is no transition and no token to report, even if the check found the
    // status in place. The caller then gets false and no token.
    if (!result.answer)
        co_return std::pair<bool, std::optional<QString>>{false, std::nullopt};
    co_return std::pair<bool, std::optional<QString>>{result.answer->acceptedTransition.value_or(false),
                                                      result.answer->inviteToken};
}

QCoro::Task<void> EventsState::setMemberRsvp(QUuid eventId, QUuid memberId, QString status)
{
    const EventsService calls = service();
    Write<SetMemberRsvpResult> write;
    write.call = [calls, eventId, memberId, status](CancelToken token) {
        return calls.setMemberRsvp(eventId, memberId, status, std::move(token));
    };
    // A member's answer is read from the event's invitations and not from the guest rows, unlike a
    // legacy guest's, which is a field of the row itself.
    write.confirm = invitationsHold(calls, eventId, [memberId, status](const QList<EventInvitation> &rows) {
        return MemberInvitations(rows).issuedRsvp(memberId) == status;
    });
    // The status belongs to the key: changing one answer to another for the same member is a
    // different write.
    write.key = guestWriteKey("memberRsvp", eventId, memberId) + u':' + status;
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<SetMemberRsvpResult>) {
        return self ? self->reloadStale(eventId, {.guests = true, .invitations = true}) : guestsNothingToDo();
    };
    QCoro::Task<WriteResult<SetMemberRsvpResult>> running =
        runRosterWrite(RosterWrite::memberRsvp, eventId, &EventsState::guestActionError, std::move(write), 0, memberId);
    co_await std::move(running);
}

// Returns nothing when the mail was accepted and the outcome's message otherwise, so an empty
// result is the success case.
QCoro::Task<std::optional<QString>> EventsState::sendRsvpConfirmation(QString inviteToken)
{
    // A mail: nothing to read back, so a lost answer stays unclear.
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, inviteToken](CancelToken token) { return calls.sendRsvpConfirmation(inviteToken, std::move(token)); };
    // The token names no event, so the write is filed under the shown one, or under a null id when
    // none is shown. No record id is passed, as no guest row is known here.
    QCoro::Task<WriteResult<void>> running = runRosterWrite(
        RosterWrite::rsvpConfirmation, shownEventId().value_or(QUuid()), &EventsState::guestActionError, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (result.outcome.isApplied())
        co_return std::nullopt;
    co_return result.outcome.message();
}

// Tells how many equal companions the last check found without proof, and 0 when no add of that
// name is open. The name is trimmed as addCompanion trims it, so " +1 " and "+1" find the same
// entry; constFind looks without creating one.
qsizetype EventsState::companionAddFoundUnowned(QUuid legacyGuestId, const QString &name) const
{
    const auto open =
        m_companionAddsOpen.constFind(guestWriteKey("addCompanion", legacyGuestId) + u':' + companionNameKept(name));
    return open != m_companionAddsOpen.cend() ? open->unowned.size() : 0;
}

// Each guest and name has one open entry until its add settles. Its before set holds the ids that
// don't count as this add's, owned those the operator claimed for it, and unowned those the last
// check found but could not place.
QCoro::Task<bool> EventsState::addCompanion(QUuid eventId, QUuid legacyGuestId, QString name, FoundRecordChoice choice)
{
    const EventsService calls = service();
    // Trimmed before anything else, because the key, the name sent and the name compared all have
    // to be the same text.
    name = companionNameKept(name);
    const QString key = guestWriteKey("addCompanion", legacyGuestId) + u':' + name;
    // The companions to compare with are those before the first try: a
    // retry of a lost "+1" finds the companion that try made.
    if (!m_companionAddsOpen.contains(key))
        m_companionAddsOpen.insert(key, {companionIdsNamed(legacyGuestIn(legacyGuests, legacyGuestId), name), {}, {}});
    // keepFound is followed only when exactly one companion is in question; with two, the press
    // would not say which. makeAnother moves all of them to before, so later checks pass over
    // them.
    CompanionAddOpen &open = m_companionAddsOpen[key];
    // The operator's word on an equal companion the last check could not
    // prove was this add's: taken as made, or left beside a new one.
    if (choice == FoundRecordChoice::keepFound && open.unowned.size() == 1)
        open.owned.unite(open.unowned);
    else if (choice == FoundRecordChoice::makeAnother)
        open.before.unite(open.unowned);
    // Copied, because the map can change while the write is awaited and the reference would then
    // be stale. Say before is {A} and the roster now has A and B: B is unowned and the check can't
    // tell. After keepFound B is in owned and the add counts as made; after makeAnother before is
    // {A, B}, nothing new is found, and the add counts as not made.
    const CompanionAddOpen known = open;
    // Shared, since the check fills it, the confirm step reads it, and the code after the await
    // needs the last reading once the write has gone.
    auto unowned = std::make_shared<QSet<QUuid>>();
    Write<TovelCompanionMutationResult> write;
    write.call = [calls, legacyGuestId, name](CancelToken token) {
        return calls.addLegacyCompanion(legacyGuestId, name, std::move(token));
    };
    // An answer that arrives can still be a no: outSuccess decides, and the service's own message
    // is preferred to the fallback text.
    write.judge = [](const TovelCompanionMutationResult &answer) -> std::optional<WriteOutcome> {
        if (answer.outSuccess)
            return std::nullopt;
        return WriteOutcome::refused(answer.outMessage.value_or(QStringLiteral("Could not add companion.")));
    };
    // A companion of the name new since the first try proves nothing by
    // itself: another desk may have added an equal one.
    const RosterReadBack holds =
        legacyGuestsHold(calls, eventId, [legacyGuestId, name, known, unowned](const QList<LegacyEventGuest> &rows) {
            // The check may run more than once, and only the latest reading may count; ids left
            // from an earlier one could be companions removed since.
            unowned->clear();
            for (const QUuid &id : companionIdsNamed(legacyGuestIn(rows, legacyGuestId), name)) {
                if (known.owned.contains(id))
                    return true;
                if (!known.before.contains(id))
                    unowned->insert(id);
            }
            return false;
        });
    // Splits the "no" of the reading in two: with nothing new the companion was not made, with an
    // unplaced one the check can't tell. As a coroutine lambda it reads its captures from the
    // closure after the await, so the write holding it has to outlive the check.
    write.confirm = [holds, unowned](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<bool> reading = holds(std::move(token));
        const bool made = co_await std::move(reading);
        if (!made && !unowned->isEmpty())
            throw WriteCheckCannotTell();
        co_return made;
    };
    write.key = key;
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<TovelCompanionMutationResult>) {
        return self ? self->loadLegacyGuests(eventId) : guestsNothingToDo();
    };
    auto self = QPointer<EventsState>(this);
    QCoro::Task<WriteResult<TovelCompanionMutationResult>> running =
        runRosterWrite(RosterWrite::addCompanion, eventId, &EventsState::legacyGuestActionError, std::move(write), 0,
                       legacyGuestId);
    const WriteResult<TovelCompanionMutationResult> result = co_await std::move(running);
    // Everything below touches members, so a state destroyed during the write has to be caught
    // here first.
    if (!self)
        co_return false;
    // A settled add drops its entry, so a second "+1" added on purpose later starts from a fresh
    // before set. Were the old one kept, the first companion would look new to that later check.
    if (!result.outcome.isUnsettled()) {
        m_companionAddsOpen.remove(key);
    } else {
        // Looked up again by key, since the reference taken before the await may no longer be
        // valid. An empty reading also replaces the older set, so companionAddFoundUnowned goes
        // back to 0.
        m_companionAddsOpen[key].unowned = *unowned;
        // Unclear beside an equal companion nobody can prove is this one:
        // the sheet says so and asks.
        if (!unowned->isEmpty() && result.landed) {
            rewordOnGuestLine(&EventsState::legacyGuestActionError, legacyGuestId, equalFoundText(unowned->size()));
            emit changed();
        }
    }
    co_return result.outcome.isApplied();
}

QCoro::Task<EventsState::EarlierCompanionAdd> EventsState::settleEarlierCompanionAdds(QUuid eventId, QUuid legacyGuestId,
                                                                                     QString name)
{
    // A name changed after a lost answer is a retry of the same "+1": the
    // earlier one may have been made, and sending the new name too would
    // give the guest two.
    const QString prefix = guestWriteKey("addCompanion", legacyGuestId) + u':';
    const QString own = prefix + companionNameKept(name);
    // Keys are copied out first: the map may change during the read below, and entries are removed
    // from it afterwards. Keys in m_writeKeysOut are passed over, as is the key of the name now
    // wanted, which addCompanion handles itself.
    QStringList earlier;
    for (auto it = m_companionAddsOpen.cbegin(); it != m_companionAddsOpen.cend(); ++it) {
        if (it.key().startsWith(prefix) && it.key() != own && !m_writeKeysOut.contains(it.key()))
            earlier.append(it.key());
    }
    if (earlier.isEmpty())
        co_return EarlierCompanionAdd{};
    auto self = QPointer<EventsState>(this);
    QCoro::Task<QList<LegacyEventGuest>> reading = service().fetchLegacyGuests(eventId);
    // Stays empty when the read throws, which keeps a failed read apart from a roster that was
    // read and has no legacy guests.
    std::optional<QList<LegacyEventGuest>> rows;
    try {
        rows = co_await std::move(reading);
    } catch (...) {
    }
    if (!self)
        co_return EarlierCompanionAdd{};
    // Nothing is removed on a failed read, so the earlier adds stay open and can be looked at
    // again on the next call.
    if (!rows)
        co_return EarlierCompanionAdd{std::nullopt, false, false};
    // Settled here either way: found, the name typed since waits for the
    // operator's press; not found, it goes out in its place.
    EarlierCompanionAdd found;
    for (const QString &key : std::as_const(earlier)) {
        // Searched anew, because an add can have settled and dropped its entry while the roster
        // was being read.
        const auto open = m_companionAddsOpen.constFind(key);
        if (open == m_companionAddsOpen.cend())
            continue;
        // Cutting off the prefix gives back the trimmed name, whole even if it contains a colon
        // itself.
        const QString earlierName = key.mid(prefix.size());
        for (const QUuid &id : companionIdsNamed(legacyGuestIn(*rows, legacyGuestId), earlierName)) {
            // Companions there before the first try, or set aside by makeAnother, are no sign of
            // this add. If "+1" was lost and the roster has one new "+1", made becomes "+1", and
            // proven stays false unless the operator had claimed that id.
            if (open->before.contains(id))
                continue;
            found.made = earlierName;
            found.proven = found.proven || open->owned.contains(id);
        }
        // Removed only after the entry's last use, as removal makes the iterator above invalid.
        m_companionAddsOpen.remove(key);
    }
    // The companion found may be missing from the shown list, so the list is reloaded before the
    // operator is asked. Afterwards only the local result is returned, without touching the state.
    if (found.made) {
        QCoro::Task<void> reload = loadLegacyGuests(eventId);
        co_await std::move(reload);
    }
    co_return found;
}

QCoro::Task<bool> EventsState::removeCompanion(QUuid eventId, QUuid legacyGuestId, QUuid companionId)
{
    const EventsService calls = service();
    Write<TovelCompanionMutationResult> write;
    write.call = [calls, legacyGuestId, companionId](CancelToken token) {
        return calls.removeLegacyCompanion(legacyGuestId, companionId, std::move(token));
    };
    write.judge = [](const TovelCompanionMutationResult &answer) -> std::optional<WriteOutcome> {
        if (answer.outSuccess)
            return std::nullopt;
        return WriteOutcome::refused(answer.outMessage.value_or(QStringLiteral("Could not remove companion.")));
    };
    // A guest who has left the roster took the companion along, so that counts as removed. This is
    // the reverse of the checks on an address or an answer, where a missing guest confirms
    // nothing.
    write.confirm = legacyGuestsHold(calls, eventId, [legacyGuestId, companionId](const QList<LegacyEventGuest> &rows) {
        const LegacyEventGuest *guest = legacyGuestIn(rows, legacyGuestId);
        if (!guest)
            return true;
        // Kept in one local so that both iterators below belong to the same list; calling
        // decodedCompanions twice could give iterators of two.
        const QList<LegacyCompanion> companions = guest->decodedCompanions();
        return std::none_of(companions.cbegin(), companions.cend(),
                            [&](const LegacyCompanion &companion) { return companion.id == companionId; });
    });
    // Built from the companion's id and not the name, so removing one of two companions both
    // called "+1" is not mixed up with removing the other.
    write.key = guestWriteKey("removeCompanion", legacyGuestId, companionId);
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<TovelCompanionMutationResult>) {
        return self ? self->loadLegacyGuests(eventId) : guestsNothingToDo();
    };
    QCoro::Task<WriteResult<TovelCompanionMutationResult>> running =
        runRosterWrite(RosterWrite::removeCompanion, eventId, &EventsState::legacyGuestActionError, std::move(write), 0,
                       legacyGuestId);
    const WriteResult<TovelCompanionMutationResult> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

} // namespace orvo
