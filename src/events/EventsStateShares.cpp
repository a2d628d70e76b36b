// The Events store's guest-list shares: a link made, revoked or mailed.
#include "events/EventsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "events/EventsStateSendKit.h"
#include "events/service/EventsServiceErrors.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <QCryptographicHash>
#include <QSet>

#include <memory>

namespace orvo {

namespace events_state_shares {

// The link's mail; `stale` is set when the function answers that the link is
// no longer active or has no address (the links listed are then out of date).
QCoro::Task<void> sendShareMail(EventsService calls, QUuid shareId, std::shared_ptr<bool> stale, CancelToken token)
{
    try {
        QCoro::Task<void> sending = calls.sendGuestListShare(shareId, std::move(token));
        co_await std::move(sending);
    } catch (const EventMailNotSentError &refused) {
        *stale = refused.serverCode() == QStringLiteral("share_inactive")
            || refused.serverCode() == QStringLiteral("no_recipient");
        throw;
    }
}

QString shareFolded(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed().toCaseFolded();
}

// What a lost link create's check may take as its own, and what not.
struct ShareCreateKnown
{
    // Listed before its first send, or declined by the operator.
    QSet<QUuid> before;
    // Taken by the operator as the one made.
    QSet<QUuid> owned;
};

// A lost share create carries no id of its own, nor the service an author:
// a link of the event for the same collaborator that was not listed before
// the create is settled as made only once the operator took it as theirs.
// Any other such link may be a colleague's: the check cannot tell
// (`unowned` names them), and no second link is sent blind beside it.
QCoro::Task<bool> shareCreatedCheck(EventsService calls, CreateGuestListShareParam params, ShareCreateKnown known,
                                    std::shared_ptr<std::optional<GuestListShare>> found,
                                    std::shared_ptr<QSet<QUuid>> unowned, CancelToken token)
{
    QCoro::Task<QList<GuestListShare>> read = calls.fetchGuestListShares(params.pEventId, std::move(token));
    const QList<GuestListShare> shares = co_await std::move(read);
    unowned->clear();
    for (const GuestListShare &share : shares) {
        if (known.before.contains(share.id) || shareFolded(share.collaboratorName) != shareFolded(params.pCollaboratorName)
            || shareFolded(share.collaboratorEmail) != shareFolded(params.pCollaboratorEmail))
            continue;
        if (known.owned.contains(share.id)) {
            *found = share;
            unowned->clear();
            co_return true;
        }
        unowned->insert(share.id);
    }
    // Every link of the event is read, page by page: none found is "not made".
    if (!unowned->isEmpty())
        throw WriteCheckCannotTell();
    co_return false;
}

// The revoke of a link whose token was never shown (nor mailed).
EventsState::Write<void> unshownLinkRevoke(EventsService calls, QUuid shareId)
{
    EventsState::Write<void> revoke;
    revoke.call = [calls, shareId](CancelToken token) { return calls.revokeGuestListShare(shareId, std::move(token)); };
    revoke.key = QStringLiteral("share-revoke:") + uuidText(shareId);
    return revoke;
}

QString shareCreateKey(QUuid eventId, const QString &name, const std::optional<QString> &email)
{
    return QStringLiteral("share:") + uuidText(eventId) + u':' + shareFolded(name) + u':' + shareFolded(email);
}

} // namespace events_state_shares

using namespace events_state_shares;

QString EventsState::equalFoundText(qsizetype count)
{
    if (count == 1)
        return QString::fromUtf8(WriteOutcome::kUnclearFoundText);
    return QStringLiteral("The change could not be confirmed: %1 matching records now exist, and none is proven yours, "
                          "so none is kept. Look at them before making another.")
        .arg(count);
}

qsizetype EventsState::shareCreateFoundUnowned(QUuid eventId, const QString &name, const std::optional<QString> &email) const
{
    const auto open = m_shareCreatesOpen.constFind(shareCreateKey(eventId, name, email));
    return open != m_shareCreatesOpen.cend() ? open->unowned.size() : 0;
}

QCoro::Task<std::optional<GuestListShare>> EventsState::createGuestListShare(CreateGuestListShareParam params,
                                                                             QUuid eventId, FoundRecordChoice choice)
{
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    const QString key = shareCreateKey(eventId, params.pCollaboratorName, params.pCollaboratorEmail);
    // A press for the same collaborator while an earlier one's end is open
    // keeps that one's links listed before, and may carry another password:
    // the earlier create is settled first, and a link it made (its token
    // never shown, nor mailed) is revoked before the link this press holds
    // is made.
    const QByteArray password = QCryptographicHash::hash(
        (params.pPassword ? QStringLiteral("1") + *params.pPassword : QStringLiteral("0")).toUtf8(), QCryptographicHash::Sha256);
    // An earlier press's link, made with another password, whose revoke
    // was refused: it goes first, or the link made now would be a second.
    if (const auto open = m_shareCreatesOpen.constFind(key); open != m_shareCreatesOpen.cend() && open->revokeFirst) {
        const QUuid standing = *open->revokeFirst;
        QCoro::Task<WriteResult<void>> revoking = changeShare(standing, unshownLinkRevoke(calls, standing));
        const WriteResult<void> revoked = co_await std::move(revoking);
        if (!self || !revoked.outcome.isApplied())
            co_return std::nullopt;
        m_shareCreatesOpen.remove(key);
    }
    std::optional<QByteArray> earlierPassword;
    if (const auto open = m_shareCreatesOpen.constFind(key); open != m_shareCreatesOpen.cend()) {
        if (!open->password.isEmpty())
            earlierPassword = open->password;
    } else {
        QSet<QUuid> listed;
        for (const GuestListShare &share : std::as_const(guestListShares))
            listed.insert(share.id);
        m_shareCreatesOpen.insert(key, {listed, {}, {}, {}, {}});
    }
    ShareCreateOpen &open = m_shareCreatesOpen[key];
    // The operator's word on the equal links the last check could not prove
    // were this create's: taken as made, or left beside a new one.
    // Keeping one of several could leave the operator's own beside it
    // unseen: keep is taken beside one only, else the press asks again.
    if (choice == FoundRecordChoice::keepFound && open.unowned.size() == 1)
        open.owned.unite(open.unowned);
    else if (choice == FoundRecordChoice::makeAnother)
        open.before.unite(open.unowned);
    const ShareCreateKnown known{open.before, open.owned};
    auto found = std::make_shared<std::optional<GuestListShare>>();
    auto unowned = std::make_shared<QSet<QUuid>>();
    auto sent = std::make_shared<bool>(false);
    Write<GuestListShare> write;
    write.call = [calls, params, sent](CancelToken token) {
        *sent = true;
        return calls.createGuestListShare(params, std::move(token));
    };
    write.confirm = [calls, params, known, found, unowned](CancelToken token) {
        return shareCreatedCheck(calls, params, known, found, unowned, std::move(token));
    };
    write.key = key;
    write.after = [self, eventId](std::optional<GuestListShare>) {
        return self ? self->loadGuestListShares(eventId, true) : []() -> QCoro::Task<void> { co_return; }();
    };
    QCoro::Task<WriteResult<GuestListShare>> running = changeShare(eventId, std::move(write));
    const WriteResult<GuestListShare> result = co_await std::move(running);
    if (self && !result.outcome.isUnsettled())
        m_shareCreatesOpen.remove(key);
    // Unclear beside an equal link nobody can prove is this one: the sheet
    // says so and asks. Any other end leaves nothing to ask.
    if (self && result.outcome.isUnsettled()) {
        // Only a press that went out may have made a link with its password.
        if (*sent)
            m_shareCreatesOpen[key].password = password;
        m_shareCreatesOpen[key].unowned = *unowned;
        if (!unowned->isEmpty() && result.landed) {
            shareError = equalFoundText(unowned->size());
            emit changed();
        }
    }
    if (result.answer)
        co_return result.answer;
    if (!result.outcome.isApplied() || !*found)
        co_return std::nullopt;
    if (*sent || !earlierPassword || *earlierPassword == password || !self)
        co_return *found;
    // The link found is the earlier press's, made with another password.
    const QUuid madeId = (*found)->id;
    QCoro::Task<WriteResult<void>> revoking = changeShare(madeId, unshownLinkRevoke(calls, madeId));
    const WriteResult<void> revoked = co_await std::move(revoking);
    if (!self)
        co_return std::nullopt;
    if (!revoked.outcome.isApplied()) {
        // The earlier link stands (or may): the next press revokes it first.
        m_shareCreatesOpen[key].revokeFirst = madeId;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<GuestListShare>> making = createGuestListShare(std::move(params), eventId);
    const std::optional<GuestListShare> made = co_await std::move(making);
    co_return made;
}

QCoro::Task<void> EventsState::revokeGuestListShare(QUuid shareId, QUuid eventId)
{
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, shareId](CancelToken token) { return calls.revokeGuestListShare(shareId, std::move(token)); };
    write.key = QStringLiteral("share-revoke:") + uuidText(shareId);
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<std::monostate>) {
        return self ? self->loadGuestListShares(eventId, true) : []() -> QCoro::Task<void> { co_return; }();
    };
    QCoro::Task<WriteResult<void>> running = changeShare(shareId, std::move(write));
    co_await std::move(running);
}

QCoro::Task<bool> EventsState::sendGuestListShareEmail(QUuid shareId)
{
    const EventsService calls = service();
    Write<void> write;
    // A link found no longer active (or without an address) may have been
    // changed by someone else: the links are read again after the refusal.
    auto stale = std::make_shared<bool>(false);
    write.call = [calls, shareId, stale](CancelToken token) {
        return events_state_shares::sendShareMail(calls, shareId, stale, std::move(token));
    };
    // No read tells whether the link went out: a lost answer stays unclear
    // and the same mail is held back rather than sent twice.
    write.confirm = send_kit::noReadTells;
    write.key = QStringLiteral("share-mail:") + uuidText(shareId);
    QCoro::Task<WriteResult<void>> running = changeShare(shareId, std::move(write));
    QPointer<EventsState> self(this);
    const WriteResult<void> result = co_await std::move(running);
    if (self && *stale) {
        if (const std::optional<QUuid> eventId = self->shownEventId()) {
            QCoro::Task<void> reading = self->loadGuestListShares(*eventId, true);
            co_await std::move(reading);
        }
    }
    co_return result.outcome.isApplied();
}

template <typename T>
QCoro::Task<EventsState::WriteResult<T>> EventsState::changeShare(QUuid record, Write<T> write)
{
    // The same change pressed again while it is out sends nothing: the first
    // press's outcome shows.
    const QString key = write.key;
    if (!key.isEmpty() && m_writeKeysOut.contains(key))
        co_return WriteResult<T>{};
    // Every share's failure is said as it lands; a success clears the line
    // only while no later press has begun on it (its word may be a failure).
    const quint64 press = beginLinePress(&EventsState::shareError);
    write.shown = [self = QPointer<EventsState>(this), press](const WriteOutcome &outcome) {
        if (!self)
            return;
        if (!outcome.isApplied())
            self->shareError = outcome.message();
        else if (self->ownsLine(&EventsState::shareError, press))
            self->shareError.reset();
    };
    QPointer<EventsState> self(this);
    if (!key.isEmpty())
        m_writeKeysOut.insert(key);
    shareError.reset();
    QCoro::Task<WriteResult<T>> running = runWrite(m_shareWrites.of(record), std::move(write));
    WriteResult<T> result = co_await std::move(running);
    if (self && !key.isEmpty())
        self->m_writeKeysOut.remove(key);
    co_return result;
}

} // namespace orvo
