/*
 * Loads the workspace's groups and one group's members into the Directory store, from the saved
 * copy first and then from the backend. Both loads share one path: decode the saved rows, walk the
 * backend with a step that reads pages only when the version differs from the one shown, write new
 * rows to the cache, then publish them with their version. Rows and version must change together,
 * since the next load trusts the version to decide whether it reads at all. After a wait the store
 * may be gone, the run cancelled or the access changed, so these are tested before an answer is
 * applied.
 */
#include "directory/DirectoryState.h"

#include "directory/DirectoryErrors.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/CodePointOrder.h"
#include "platform/json/FastJsonReader.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace orvo {

namespace directory_groups_detail {

template <typename Row>
QByteArray rowsPayload(const QList<Row> &rows)
{
    QJsonArray array;
    for (const Row &row : rows)
        array.append(row.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Undoes rowsPayload and keeps the saved order. Neither load sorts decoded rows again, so what is
// written must be sorted already. The callers catch a decoding error and drop the saved copy.
template <typename Row>
QList<Row> rowsFromPayload(const QByteArray &payload)
{
    const FastJsonDocument document(payload);
    return document.root().toList([](const FastJsonReader &row) { return Row::fromJson(row); });
}

// Newest change first, by the texts' code points; ties keep the page order.
QList<GroupRow> sortedGroups(QList<GroupRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const GroupRow &a, const GroupRow &b) {
        return compareCodePoints(a.updatedAt, b.updatedAt) > 0;
    });
    return rows;
}

// By name in the current locale, ignoring case; ties keep the page order.
QList<GroupMemberRow> sortedMembers(QList<GroupMemberRow> rows)
{
    const QCollator collator = consoleCollator(DigitRuns::AsText);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const GroupMemberRow &a, const GroupMemberRow &b) {
        return collator.compare(a.displayName.toCaseFolded(), b.displayName.toCaseFolded()) < 0;
    });
    return rows;
}

// What a step answers. An unset list means the version shown is still current and its rows stay; a
// set but empty list means the backend was read and holds no rows, so the shown ones are replaced
// by none.
struct RowsAtVersion
{
    std::optional<QList<GroupRow>> groups;
    std::optional<QList<GroupMemberRow>> members;
    qint64 version = 0;
};

// Takes its arguments by value because the coroutine can outlive the call that started it. A store
// that is gone ends the walk as a cancellation.
QCoro::Task<RowsAtVersion> groupsStep(QPointer<DirectoryState> self, DirectoryService service, DirectoryAccess access,
                                      qint64 version, std::optional<qint64> shownVersion, CancelToken token)
{
    RowsAtVersion out;
    out.version = version;
    if (!self)
        throw CancelledError();
    // With version 7 shown and 7 answered no page is read; with 8 answered, or nothing shown (an
    // empty optional equals no number), the pages are read in full.
    if (shownVersion == version)
        co_return out;
    const DirectoryScopeRequest request = service.fetchScopePage(QStringLiteral("groups"), std::nullopt, std::nullopt, token);
    QCoro::Task<QList<GroupRow>> reading = directoryPageLoop<GroupRow>(access, version, request, token);
    QList<GroupRow> rows = co_await std::move(reading);
    out.groups = sortedGroups(std::move(rows));
    co_return out;
}

// The member counterpart of groupsStep. It needs no store pointer, because the version shown is
// handed in as a plain value taken before the walk.
QCoro::Task<RowsAtVersion> membersStep(DirectoryService service, QString groupId, DirectoryAccess access,
                                       qint64 version, std::optional<qint64> shownVersion, CancelToken token)
{
    RowsAtVersion out;
    out.version = version;
    if (shownVersion == version)
        co_return out;
    const DirectoryScopeRequest request = service.fetchScopePage(QStringLiteral("members"), groupId, std::nullopt, token);
    QCoro::Task<QList<GroupMemberRow>> reading = directoryPageLoop<GroupMemberRow>(access, version, request, token);
    QList<GroupMemberRow> rows = co_await std::move(reading);
    out.members = sortedMembers(std::move(rows));
    co_return out;
}

bool isGroupNotFound(const std::exception_ptr &error)
{
    // The workspace functions raise "not found" with its code (P0002, or the
    // 404 of a PT status), the same for another workspace's group as for none.
    const auto backend = failedWith<PostgrestError>(error);
    return backend && (backend->code() == QLatin1String("P0002") || backend->code() == QLatin1String("PT404"));
}

} // namespace directory_groups_detail

using namespace directory_groups_detail;

// The work is done in groupsPass, which receives its access and cancel token through the queue
// entry awaited here.
QCoro::Task<void> DirectoryState::refreshGroups(bool force)
{
    QCoro::Task<void> entry = enterQueued(&DirectoryState::m_groups, force, &DirectoryState::groupsPass);
    co_await std::move(entry);
}

// Here force only skips the freshness test. A forced pass whose version is unchanged still reads
// no pages: it renews the time of the check and keeps the rows.
QCoro::Task<void> DirectoryState::groupsPass(bool force, Access access, CancelToken token)
{
    auto guard = LifetimeGuard(this);
    if (token.isCancelled())
        co_return;
    try {
        CacheStore *store = guardedCacheStore(access);
        // The disk is read only while no version is held, so a saved copy cannot replace rows that
        // a walk has already brought.
        if (m_diskReadAllowed && !m_groups.version && access && store) {
            const QString key = scopeKey(*access, groupsScopePart());
            // A copy that cannot be read, or that this build no longer
            // decodes, is dropped; the backend answers instead.
            if (const std::optional<CachedDirectoryScope> copy = directory_state_detail::readableScope(*store, key)) {
                // Filled only once the whole payload is decoded, so a broken copy leaves the rows
                // shown as they were.
                std::optional<QList<GroupRow>> rows;
                try {
                    rows = rowsFromPayload<GroupRow>(copy->payload);
                } catch (...) {
                    directory_state_detail::dropScope(*store, key);
                }
                if (rows) {
                    m_groups.rows = std::move(*rows);
                    // The copy's version lets the walk below confirm the saved rows without
                    // reading them again. checkedAt stays untouched: reading the disk is no check
                    // against the backend.
                    m_groups.version = copy->version;
                    m_groups.phase = phaseOfCount(m_groups.rows.size());
                    emit groupsChanged();
                    emit changed();
                }
            }
        }
        if (!force && m_groups.isFreshAt(now()))
            co_return;
        m_groups.phase = CacheScopePhase::incomplete;
        m_groups.loading = true;
        m_groups.error.reset();
        emit changed();

        // The step may run after the store is destroyed, so it holds a QPointer and not this.
        QPointer<DirectoryState> self(this);
        const DirectoryService service = this->service();
        DirectoryWalkBody<RowsAtVersion> step = [self, service, token](DirectoryAccess walked, qint64 version) {
            // The version shown is read as each attempt starts.
            const std::optional<qint64> shown = self ? self->m_groups.version : std::nullopt;
            return groupsStep(self, service, std::move(walked), version, shown, token);
        };
        QCoro::Task<RowsAtVersion> walking = service.walk<RowsAtVersion>(access, std::move(step), token);
        RowsAtVersion answer = co_await std::move(walking);
        // Comes before any member is touched, as the store can be destroyed during the wait. A
        // cancellation is then thrown into the handler below.
        if (!guard)
            co_return;
        token.throwIfCancelled();
        // The answer belongs to the access the pass began with; another workspace's rows must not
        // appear under the present one.
        if (currentAccess() != access)
            co_return;
        if (answer.groups) {
            if (access && guardedCacheStore(access)) {
                QCoro::Task<void> writing = writeScope(access, scopeKey(*access, groupsScopePart()), answer.version,
                                                       rowsPayload(*answer.groups), directoryVersionSource(token));
                // Writing suspends the pass again, so the lifetime and the token are tested once
                // more before the rows are shown.
                co_await std::move(writing);
                if (!guard)
                    co_return;
                token.throwIfCancelled();
            }
            m_groups.rows = std::move(*answer.groups);
            emit groupsChanged();
        }
        m_groups.version = answer.version;
        m_groups.checkedAt = now();
        // Needed even when no rows were read, because the phase was set to incomplete before the
        // walk.
        m_groups.phase = phaseOfCount(m_groups.rows.size());
        m_groups.loading = false;
        emit changed();
    } catch (...) {
        // The guard is tested first so that settleFailure is not called on a destroyed store. When
        // it answers true, nothing more is recorded here.
        if (!guard || settleFailure(std::current_exception(), access, token))
            co_return;
        m_groups.markFailed(directory_state_detail::errorText(std::current_exception()));
        emit changed();
    }
}

// The store holds the members of one group at a time. Opening group B while A loads as request 4
// cancels A's run and makes B request 5; if A still answers, it finds 5 instead of 4 and leaves
// the state alone.
QCoro::Task<void> DirectoryState::loadGroupMembers(QString groupId)
{
    auto guard = LifetimeGuard(this);
    bindToCurrentAccess();
    const Access access = currentAccess();
    if (m_groupMembersGroupId == groupId && m_members.loading && m_members.task) {
        // A second call for the group being loaded joins that run. It waits on a local copy, since
        // the stored task may be replaced meanwhile.
        const DirectoryRun<void> running = *m_members.task;
        QCoro::Task<void> waiting = running.wait();
        co_await std::move(waiting);
        co_return;
    }
    if (m_members.task)
        m_members.task->cancel();
    const qint64 request = ++m_groupMembersRequest;
    // Must be compared before the group id is overwritten on the next line.
    const bool sameGroup = m_groupMembersGroupId == groupId;
    m_groupMembersGroupId = groupId;
    // Another group's rows and version go at once, so they neither show under the new group nor
    // make its read look unnecessary. A reload of the same group keeps both.
    if (!sameGroup) {
        m_members.rows.clear();
        m_members.version.reset();
        m_members.checkedAt.reset();
        m_members.phase = CacheScopePhase::neverDownloaded;
        m_members.error.reset();
        emit groupMembersChanged();
    }
    m_members.loading = true;
    emit changed();
    QPointer<DirectoryState> self(this);
    const DirectoryRun<void> run = DirectoryRun<void>::start([self, access, groupId, sameGroup, request](CancelToken token) {
        return groupMembersBody(self, access, groupId, sameGroup, request, std::move(token));
    });
    // Kept so that a later call can join this run or cancel it.
    m_members.task = run;
    QCoro::Task<void> waiting = run.wait();
    co_await std::move(waiting);
}

// Works through the guarded pointer instead of this, and tests it again after each wait.
QCoro::Task<void> DirectoryState::groupMembersBody(QPointer<DirectoryState> self, Access access, QString groupId,
                                                   bool sameGroup, qint64 request, CancelToken token)
{
    if (!self)
        co_return;
    // Without an access there is no key, so the cache is neither read nor written.
    const std::optional<QString> key =
        access ? std::optional<QString>(scopeKey(*access, membersScopePart(groupId))) : std::nullopt;
    try {
        CacheStore *store = self->guardedCacheStore(access);
        // A reload of the same group skips the disk, as its rows are still in memory.
        if (self->m_diskReadAllowed && !sameGroup && key && store) {
            if (const std::optional<CachedDirectoryScope> copy = directory_state_detail::readableScope(*store, *key)) {
                std::optional<QList<GroupMemberRow>> rows;
                try {
                    rows = rowsFromPayload<GroupMemberRow>(copy->payload);
                } catch (...) {
                    directory_state_detail::dropScope(*store, *key);
                }
                if (rows) {
                    self->m_members.rows = std::move(*rows);
                    self->m_members.version = copy->version;
                    emit self->groupMembersChanged();
                }
            }
        }
        self->m_members.phase = CacheScopePhase::incomplete;
        emit self->changed();

        const DirectoryService service = self->service();
        // Taken after the disk read, so a saved copy's version counts as the one shown. It stays
        // fixed for the whole walk, unlike in the groups pass.
        const std::optional<qint64> shown = self->m_members.version;
        DirectoryWalkBody<RowsAtVersion> step = [service, groupId, shown, token](DirectoryAccess walked, qint64 version) {
            return membersStep(service, groupId, std::move(walked), version, shown, token);
        };
        QCoro::Task<RowsAtVersion> walking = service.walk<RowsAtVersion>(access, std::move(step), token);
        RowsAtVersion answer = co_await std::move(walking);
        if (!self)
            co_return;
        token.throwIfCancelled();
        if (self->m_groupMembersRequest != request || self->currentAccess() != access)
            co_return;
        if (answer.members) {
            if (key && self->guardedCacheStore(access)) {
                QCoro::Task<void> writing = self->writeScope(access, *key, answer.version, rowsPayload(*answer.members),
                                                             self->directoryVersionSource(token));
                co_await std::move(writing);
                if (!self)
                    co_return;
                token.throwIfCancelled();
                // Another group may have been opened during the write; without this test the old
                // group's rows would appear under the new one.
                if (self->m_groupMembersRequest != request)
                    co_return;
            }
            self->m_members.rows = std::move(*answer.members);
            emit self->groupMembersChanged();
        }
        self->m_members.version = answer.version;
        self->m_members.checkedAt = self->now();
        self->m_members.phase = phaseOfCount(self->m_members.rows.size());
        self->m_members.error.reset();
        self->m_members.loading = false;
        emit self->changed();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A replaced or cancelled run ends silently here: the state now belongs to the newer
        // request, and an error from the old one would be shown against the wrong group.
        if (!self || token.isCancelled() || self->m_groupMembersRequest != request || self->currentAccess() != access)
            co_return;
        if (self->handleAccessDenied(failure, access))
            co_return;
        // A group that no longer exists loses its rows, while this branch leaves them in place for
        // other failures. The version goes too: if it stayed, a later load at the same version
        // would read nothing and leave the list empty.
        if (isGroupNotFound(failure)) {
            self->m_members.rows.clear();
            self->m_members.version.reset();
            emit self->groupMembersChanged();
        }
        self->m_members.markFailed(QString::fromLatin1(kGroupMembersFailedText));
        emit self->changed();
    }
}

} // namespace orvo
