// The operator's actions on member connections: link and unlink a legacy
// contact, request, withdraw, upgrade, downgrade and end a connection, and the
// VIP marks. Each is one write through runAction (DirectoryStateActions.cpp).
#include "directory/DirectoryState.h"

#include "directory/state/DirectoryActionsDetail.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/json/UuidText.h"

#include <stdexcept>

namespace orvo {

namespace directory_actions_detail {

// Serves as the judge of both connection requests, for an answer that arrived without an
// exception. A returned outcome turns that answer into a refusal with the cooldown text;
// std::nullopt raises no objection, so a status of "pending", say, passes.
std::optional<WriteOutcome> refusedInCooldown(const ConnectionRequestResult &answer)
{
    // A cooldown answer means no request was made: it is not a success.
    if (answer.connectionStatus == QLatin1String("cooldown"))
        return WriteOutcome::refused(QString::fromLatin1(kCooldownText));
    return std::nullopt;
}

// Passed as an int through memberStatusAction and cast back there, so upgrade travels as 0 and
// downgrade as 1. Reordering the values is harmless only while every caller converts from this
// enum.
enum class StatusChange { upgrade, downgrade };

// A connection request leaves its mark on the member's record, or makes the
// member a pending connection.
std::function<QCoro::Task<bool>(CancelToken)> connectionRequested(DirectoryService directory, QString memberId)
{
    // The predicate has three ends, not two. A missing record throws instead of answering false,
    // because it proves neither that the request was made nor that it was not.
    return directory_state_detail::memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
        if (!detail)
            throw std::runtime_error("the member's record is not readable");
        // Either sign is enough: a record with no pendingRequestAt but the status "pending" counts
        // as requested. withdrawConnectionRequest tests for the exact opposite on a record that
        // exists, so the two conditions have to change together.
        return detail->pendingRequestAt.has_value() || detail->relationshipStatus == QLatin1String("pending");
    });
}

} // namespace directory_actions_detail

using namespace directory_actions_detail;

// --- member connections ---

QCoro::Task<bool> DirectoryState::linkLegacyContact(QUuid contactId, QUuid memberId)
{
    using namespace directory_state_detail;
    // Built from the access held at the moment of the call and then captured by value, so the call
    // and its read-back both use the same service object and neither reaches into this store.
    const LegacyContactsService contacts = legacyContactsService();
    Write<void> write;
    write.call = [contacts, contactId, memberId](CancelToken token) {
        return contacts.linkLegacyToMember(contactId, memberId, std::move(token));
    };
    // The contact must name this very member. One linked to somebody else, or one that can no
    // longer be found, answers false, so a colleague's different link is not taken for this one.
    write.confirm = legacyContactShows(contacts, contactId, [memberId](const std::optional<LegacyContact> &contact) {
        return contact && contact->orvoMemberId == memberId;
    });
    // The key names the contact alone: links of one contact to two different members carry the
    // same key.
    write.key = actionKey("link", uuidText(contactId));
    // The order matters: the contacts are reloaded first, and the member is selected and revealed
    // afterwards, against a book that already reflects the link.
    write.after = followedBy<std::monostate>(this, {
        [this] { return refreshContacts(true); },
        nowStep([this, memberId] {
            const DirectorySelection selection = memberSelection(uuidText(memberId));
            setSelection(selection);
            revealMember(selection);
        }),
    });
    // After the await only the local result is read, so no lifetime guard is taken here. Code
    // added below that touches a member of this store would need one, as requestConnection has.
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::unlinkLegacyContact(QUuid contactId)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    Write<void> write;
    write.call = [contacts, contactId](CancelToken token) { return contacts.unlinkLegacyFromMember(contactId, std::move(token)); };
    // The contact has to exist and name no member. A deleted contact also has no link, but it
    // answers false here, since its absence does not show that the unlink was applied.
    write.confirm = legacyContactShows(contacts, contactId, [](const std::optional<LegacyContact> &contact) {
        return contact && !contact->orvoMemberId;
    });
    write.key = actionKey("unlink", uuidText(contactId));
    write.after = followedBy<std::monostate>(this, {
        [this] { return refreshContacts(true); },
        nowStep([this, contactId] {
            // Moves the selection to the contact itself, the reverse of what linking does. It
            // comes after the reload, so the book has been asked for the unlinked contact before
            // it is selected.
            DirectorySelection selection;
            selection.kind = DirectorySelection::Kind::legacyContact;
            selection.legacyContactId = uuidText(contactId);
            setSelection(selection);
        }),
    });
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

// Sends the same request as requestConnection, under the same key, so the two entry points count
// as one action per member. They differ in what follows: this one reloads the contacts, the other
// the member's record, and only the other gives a duplicate request its own text.
QCoro::Task<bool> DirectoryState::connectMember(QString memberId)
{
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    Write<ConnectionRequestResult> write;
    write.call = [directory, memberId](CancelToken token) {
        return directory.requestConnection(memberId, std::nullopt, std::move(token));
    };
    write.judge = refusedInCooldown;
    write.confirm = connectionRequested(directory, memberId);
    write.key = actionKey("request-connection", memberId);
    write.after = followedBy<ConnectionRequestResult>(this, {[this] { return refreshContacts(true); }});
    QCoro::Task<WriteResult<ConnectionRequestResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<ConnectionRequestResult> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::requestConnection(QString memberId)
{
    using namespace directory_state_detail;
    // Needed because this method uses the store after its await, to set the error and reload the
    // record. The store may be gone by then, and the guard is tested before either is done.
    auto guard = LifetimeGuard(this);
    const DirectoryService directory = service();
    Write<ConnectionRequestResult> write;
    write.call = [directory, memberId](CancelToken token) {
        return directory.requestConnection(memberId, std::nullopt, std::move(token));
    };
    write.judge = refusedInCooldown;
    write.confirm = connectionRequested(directory, memberId);
    write.key = actionKey("request-connection", memberId);
    write.after = followedBy<ConnectionRequestResult>(this, {[this, memberId] { return loadMemberDetail(memberId, true); }});
    QCoro::Task<WriteResult<ConnectionRequestResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<ConnectionRequestResult> result = co_await std::move(running);
    // The unique index of connections refuses a second request: the record
    // on show is read again to show the one there is.
    if (guard && result.landed && result.outcome.code() == QLatin1String("23505")) {
        // Replaces the message the write left in actionError and clears its code as well. It is
        // set before the reload, so the operator has the reason while the record is still being
        // read.
        setActionError(QString::fromLatin1(kDuplicateRequestText));
        QCoro::Task<void> reading = loadMemberDetail(memberId, true);
        co_await std::move(reading);
    }
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::withdrawConnectionRequest(QString memberId)
{
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    Write<void> write;
    write.call = [directory, memberId](CancelToken token) {
        return directory.withdrawConnectionRequest(memberId, std::move(token));
    };
    // Both signs must be gone: a record without pendingRequestAt whose status is still "pending"
    // answers false. A record with no status at all passes the second test, because an empty
    // optional differs from any text.
    write.confirm = memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
        return detail && !detail->pendingRequestAt && detail->relationshipStatus != QLatin1String("pending");
    });
    write.key = actionKey("withdraw", memberId);
    write.after = followedBy<std::monostate>(this, {[this, memberId] { return loadMemberDetail(memberId, true); }});
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

// Shared body of the upgrade and the downgrade, which differ in the call, the refusal text, the
// read-back and the key. The kind must be one of the StatusChange values, as the cast does not
// check it.
QCoro::Task<bool> DirectoryState::memberStatusAction(QString memberId, int kind)
{
    using namespace directory_state_detail;
    const auto change = static_cast<StatusChange>(kind);
    const DirectoryService directory = service();
    Write<RelationshipActionResult> write;
    write.call = [directory, memberId, change](CancelToken token) {
        return change == StatusChange::upgrade ? directory.requestDirectUpgrade(memberId, std::move(token))
                                               : directory.downgradeToConfirmed(memberId, std::move(token));
    };
    write.refusedText =
        QString::fromLatin1(change == StatusChange::upgrade ? kUpgradeFailedText : kDowngradeFailedText);
    // A downgrade shows on the member's record; an upgrade waits for the
    // member, its request marked on the record until they answer (a direct
    // connection is their yes).
    write.key = actionKey("upgrade", memberId);
    // Set for the upgrade first and replaced below for a downgrade. A member still "confirmed"
    // with pendingActiveUpgrade set answers true, since the request itself is what was sent.
    write.confirm = memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
        if (!detail)
            throw std::runtime_error("the member's record is not readable");
        return detail->pendingActiveUpgrade || detail->relationshipStatus == QLatin1String("direct");
    });
    // Read-back and key are replaced together, before the write is handed to runAction. Keeping
    // the upgrade's read-back would accept "direct", the very status a downgrade is meant to
    // leave.
    if (change == StatusChange::downgrade) {
        write.confirm = memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
            return detail && detail->relationshipStatus == QLatin1String("confirmed");
        });
        write.key = actionKey("downgrade", memberId);
    }
    write.after = followedBy<RelationshipActionResult>(this, {
        [this] { return refreshContacts(true); },
        [this, memberId] {
            // Checked when the step runs, not when the action was pressed: if the operator has
            // moved to another member meanwhile, that member's record is left on show.
            return m_memberDetail && m_memberDetail->memberId == memberId ? loadMemberDetail(memberId, false)
                                                                          : noWriteStep();
        },
    });
    QCoro::Task<WriteResult<RelationshipActionResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<RelationshipActionResult> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::requestDirectUpgrade(QString memberId)
{
    return memberStatusAction(std::move(memberId), int(StatusChange::upgrade));
}

QCoro::Task<bool> DirectoryState::downgradeToConfirmed(QString memberId)
{
    return memberStatusAction(std::move(memberId), int(StatusChange::downgrade));
}

QCoro::Task<bool> DirectoryState::disconnectMember(QString memberId)
{
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    Write<RelationshipActionResult> write;
    write.call = [directory, memberId](CancelToken token) { return directory.disconnectMember(memberId, std::move(token)); };
    write.refusedText = QString::fromLatin1(kDisconnectFailedText);
    // A record without a status counts as disconnected, so a missing record must be kept apart
    // from it and throws instead.
    write.confirm = memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
        if (!detail)
            throw std::runtime_error("the member's record is not readable");
        return !detail->relationshipStatus || detail->relationshipStatus == QLatin1String("disconnected");
    });
    write.key = actionKey("disconnect", memberId);
    // The selection is dropped before the contacts are reloaded, and only if it still points at
    // this member; a selection made while the write was out stays.
    write.after = followedBy<RelationshipActionResult>(this, {
        nowStep([this, memberId] {
            if (m_selection && m_selection->kind == DirectorySelection::Kind::member && m_selection->memberId == memberId)
                setSelection(std::nullopt);
        }),
        [this] { return refreshContacts(true); },
    });
    QCoro::Task<WriteResult<RelationshipActionResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<RelationshipActionResult> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<void> DirectoryState::setMemberVIP(QString memberId, bool currentMark)
{
    using namespace directory_state_detail;
    auto guard = LifetimeGuard(this);
    const bool mark = !currentMark;
    // Pressed again while the mark is out: the first press decides.
    if (m_actionKeysOut.contains(actionKey("member-vip", memberId)))
        co_return;
    // Shows the new mark before the answer arrives. It must follow the key check above, or a
    // second press would change the mark without sending anything. With currentMark false the
    // record shows true at once, and false again if the write is not applied.
    markMemberVip(memberId, mark);
    const DirectoryService directory = service();
    Write<std::optional<TenantMemberMeta>> write;
    write.call = [directory, memberId, mark](CancelToken token) {
        return directory.upsertMemberMeta(memberId, mark, std::move(token));
    };
    // No row: the member is no connection of this workspace, nothing was stored.
    write.judge = [](const std::optional<TenantMemberMeta> &meta) {
        // Turns an answer without a row into a refusal, so isApplied is false below and the old
        // mark returns.
        return meta ? std::nullopt : std::optional<WriteOutcome>(WriteOutcome::refused({}));
    };
    write.confirm = memberDetailShows(directory, memberId, [mark](const std::optional<MemberDetail> &detail) {
        return detail && detail->tenantIsVip == mark;
    });
    write.key = actionKey("member-vip", memberId);
    write.after = followedBy<std::optional<TenantMemberMeta>>(this, {[this] { return refreshContacts(true); }});
    QCoro::Task<WriteResult<std::optional<TenantMemberMeta>>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<std::optional<TenantMemberMeta>> result = co_await std::move(running);
    // A read of the record that landed while the mark was out shows the old
    // mark: the outcome decides what stays.
    if (guard)
        markMemberVip(memberId, result.outcome.isApplied() ? mark : currentMark);
}

QCoro::Task<void> DirectoryState::setLegacyContactVIP(QUuid contactId, bool currentMark)
{
    using namespace directory_state_detail;
    auto guard = LifetimeGuard(this);
    const bool mark = !currentMark;
    // Tested before the mark is changed, as for members: a repeated press while the first is out
    // leaves both the display and the write alone.
    if (m_actionKeysOut.contains(actionKey("legacy-vip", uuidText(contactId))))
        co_return;
    markLegacyVip(contactId, mark);
    // Uses the same update call as updateLegacyContact, with only the id and the mark set here.
    LegacyUpdateParams params;
    params.contactId = uuidText(contactId);
    params.isVip = mark;
    const LegacyContactsService contacts = legacyContactsService();
    Write<void> write;
    write.call = [contacts, params](CancelToken token) { return contacts.updateLegacyContact(params, std::move(token)); };
    // Compares the mark alone, so a colleague's edit to another field does not affect the answer.
    write.confirm = legacyContactShows(contacts, contactId, [mark](const std::optional<LegacyContact> &contact) {
        return contact && contact->isVip == mark;
    });
    write.key = actionKey("legacy-vip", uuidText(contactId));
    // Only the contacts are reloaded; the contact on show gets its final mark from markLegacyVip
    // below. An outcome that stays unsettled is not applied either, so it also brings back
    // currentMark.
    write.after = followedBy<std::monostate>(this, {[this] { return refreshContacts(true); }});
    QCoro::Task<WriteResult<void>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (guard)
        markLegacyVip(contactId, result.outcome.isApplied() ? mark : currentMark);
}

} // namespace orvo
