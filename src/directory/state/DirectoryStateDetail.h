#pragma once

// The Directory store's shared load steps, for its own source files only.

#include "cache/CacheStore.h"
#include "workspace/WorkspaceStoreTasks.h"
#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/LegacyContactChecks.h"
#include "platform/async/LifetimeGuard.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace orvo::directory_state_detail {

// True when `error` is a backend error answered with that code.
bool isBackendCode(const std::exception_ptr &error, QStringView code);
// The text a failed load shows for `error`: never a text of SQLite's.
QString errorText(const std::exception_ptr &error);
// The stored copy of a scope; none when there is none or it cannot be read
// at all (a damaged file, which the cache then rebuilds): the backend answers.
std::optional<CachedDirectoryScope> readableScope(CacheStore &store, const QString &key);
// Drops a copy that cannot be used; when even that fails the copy is left
// for the next write to replace.
void dropScope(CacheStore &store, const QString &key);
// True when `error` is the cache file found damaged.
bool isDamagedCache(const std::exception_ptr &error);
// The kind of a failure for a diagnostic line: never the server's text.
QString failureKind(const std::exception_ptr &error);
// Rows of a changed page read beside the list the store holds: each field
// equal to that field of the held record of the same key takes the held
// value, so the two hold the texts they share once. The index of the held
// records is made at the first changed page.
template <typename Row, typename Key>
std::function<void(QList<Row> &)> sharingHeldFields(QList<Row> held, Key Row::*key)
{
    auto index = std::make_shared<std::optional<QHash<Key, qsizetype>>>();
    return [shown = std::move(held), index, key](QList<Row> &rows) {
        if (!*index) {
            index->emplace();
            (*index)->reserve(shown.size());
            for (qsizetype i = 0; i < shown.size(); ++i)
                (*index)->insert(shown.at(i).*key, i);
        }
        for (Row &row : rows) {
            const auto found = (*index)->constFind(row.*key);
            if (found == (*index)->cend())
                continue;
            const Row &was = shown.at(*found);
            if (row == was) {
                row = was;
                continue;
            }
            std::apply(
                [&row, &was](const auto &...fields) {
                    ((row.*(fields.member) == was.*(fields.member) ? void(row.*(fields.member) = was.*(fields.member))
                                                                  : void()),
                     ...);
                },
                Row::wireFields());
        }
    };
}

// What a read of the contact book again reuses of the book held.
template <typename Row, typename Key>
DirectoryHeldRows<Row> heldBookRows(const QList<Row> &held, Key Row::*key)
{
    return DirectoryHeldRows<Row>{held, sharingHeldFields(held, key)};
}

// The Directory's version as the checkpoint gives it now.
QCoro::Task<qint64> checkpointVersion(DirectoryService service, CancelToken token);
// The address to show for a stored portrait, or none when it cannot be had.
QCoro::Task<std::optional<QString>> signedAddressOrNone(LegacyContactsService service, QString reference);

// One step of what follows an applied write (a reload, a selection).
using WriteStep = std::function<QCoro::Task<void>()>;
// Runs the steps in order, each only while the store lives.
QCoro::Task<void> runWriteSteps(QPointer<DirectoryState> self, QList<WriteStep> steps);
// A step with nothing to do.
QCoro::Task<void> noWriteStep();
// A step that changes the store at once.
WriteStep nowStep(std::function<void()> change);
// A write's follow-up made of steps.
template <typename A>
std::function<QCoro::Task<void>(std::optional<A>)> followedBy(DirectoryState *store, QList<WriteStep> steps)
{
    return [self = QPointer<DirectoryState>(store), steps = std::move(steps)](std::optional<A>) {
        return runWriteSteps(self, steps);
    };
}

// Settles a lost photo upload: the contact names `path` and the path holds
// `bytes`. Another picture there (another operator's) is no receipt: the
// check cannot tell, and throws.
std::function<QCoro::Task<bool>(CancelToken)> photoStored(LegacyContactsService contacts, QUuid contactId, QString path,
                                                          QByteArray bytes);
// A photo upload without a workspace: refused before anything is sent.
QCoro::Task<QString> uploadWithoutWorkspace();
// A failed outcome for a diagnostic line: never the server's text.
QString outcomeKind(const WriteOutcome &outcome);

// The same by the member's record.
using MemberDetailTest = std::function<bool(const std::optional<MemberDetail> &)>;
std::function<QCoro::Task<bool>(CancelToken)> memberDetailShows(DirectoryService service, QString memberId,
                                                                MemberDetailTest holds);

// Settles a lost create by reading back: whether a record the operator did
// not see before the write now answers to it (legacyContactCreated too).
// Over several sends of one create (a retry with other values): a group not
// in `before` holding the name and description of any of them is made only
// when `owned` names it (the service answered it to this create, or the
// operator kept it): its id into `found`, the send it holds into `matched`.
// An equal new group `owned` does not name may be a colleague's: its id goes
// into `unowned` and the check cannot tell (it throws), as for any other new
// group (it may be this one changed since). No new group: not made.
struct GroupCreateKnown
{
    QSet<QString> before;
    QSet<QString> owned;
};
std::function<QCoro::Task<bool>(CancelToken)> groupCreatedAsAny(DirectoryService service, QList<GroupCreateAttempt> sent,
                                                                GroupCreateKnown known,
                                                                std::shared_ptr<std::optional<QString>> found,
                                                                std::shared_ptr<int> matched,
                                                                std::shared_ptr<QSet<QString>> unowned,
                                                                std::shared_ptr<QSet<QString>> others = {});
// (`others`: the other new groups that read saw, cleared as it reads.)
// An invite is settled only by one holding the address and the name as the
// issue sent them, not revoked, that `owned` names (the service answered it
// to this issue, or the operator kept it); one as sent that it does not name
// may be a colleague's (into `unowned`), and a new one revoked since may be
// this one: neither can tell. `known` is asked once the invites are read.
struct InviteIssueKnown
{
    QSet<QString> before;
    QSet<QString> owned;
};
std::function<QCoro::Task<bool>(CancelToken)> inviteIssued(DirectoryService service, QString email,
                                                           std::optional<QString> fullName,
                                                           std::function<InviteIssueKnown()> known,
                                                           std::shared_ptr<std::optional<QString>> found,
                                                           std::shared_ptr<QSet<QString>> unowned);

} // namespace orvo::directory_state_detail

namespace orvo {

// Actions publish their outcome in actionError; the slot's busy flag is
// actionInProgress for the actions that hold it.
template <typename T>
QCoro::Task<WorkspaceStore::WriteResult<T>> DirectoryState::runAction(WriteSlot &slot, Write<T> write, bool refusalWord)
{
    const QString key = write.key;
    if (!key.isEmpty() && m_actionKeysOut.contains(key))
        co_return WriteResult<T>{};
    QPointer<DirectoryState> self(this);
    if (!key.isEmpty())
        m_actionKeysOut.insert(key);
    m_actionError.reset();
    m_actionErrorCode.reset();
    write.shown = [this, refusalWord](const WriteOutcome &outcome) { showActionOutcome(outcome, refusalWord); };
    QCoro::Task<WriteResult<T>> running = runWrite<T>(slot, std::move(write));
    WriteResult<T> result = co_await std::move(running);
    if (self && !key.isEmpty())
        self->m_actionKeysOut.remove(key);
    co_return result;
}

// The entry of the contact book and groups loads: one task at a time; a call
// during a run waits for it (a forced one first asks for one more forced
// pass); the task runs passes until no forced pass is queued.
template <typename Rows>
QCoro::Task<void> DirectoryState::enterQueued(DirectoryCachedArea<Rows> DirectoryState::*area, bool force,
                                              PassFunction pass)
{
    auto guard = LifetimeGuard(this);
    bindToCurrentAccess();
    const Access access = currentAccess();
    if ((this->*area).task) {
        if (force)
            (this->*area).queued = true;
        const DirectoryRun<void> running = *(this->*area).task;
        QCoro::Task<void> waiting = running.wait();
        co_await std::move(waiting);
        co_return;
    }
    QPointer<DirectoryState> self(this);
    const DirectoryRun<void> run = DirectoryRun<void>::start([self, area, force, access, pass](CancelToken token) {
        return queuedBody<Rows>(self, area, force, access, pass, std::move(token));
    });
    if (!run.finished())
        (this->*area).task = run;
    QCoro::Task<void> waiting = run.wait();
    co_await std::move(waiting);
    if (!guard)
        co_return;
    // The finished run goes whatever access came back meanwhile (a session
    // that paused and recovered keeps the area as it was): left in place, it
    // would answer every later load as done without reading anything.
    if ((this->*area).task && (this->*area).task->sameRun(run))
        (this->*area).task.reset();
}

template <typename Rows>
QCoro::Task<void> DirectoryState::queuedBody(QPointer<DirectoryState> self, DirectoryCachedArea<Rows> DirectoryState::*area,
                                             bool force, Access access, PassFunction pass, CancelToken token)
{
    if (!self)
        co_return;
    ((*self).*area).queued = false;
    QCoro::Task<void> first = ((*self).*pass)(force, access, token);
    co_await std::move(first);
    while (self && ((*self).*area).queued && !token.isCancelled() && self->currentAccess() == access) {
        ((*self).*area).queued = false;
        QCoro::Task<void> again = ((*self).*pass)(true, access, token);
        co_await std::move(again);
    }
}

} // namespace orvo
