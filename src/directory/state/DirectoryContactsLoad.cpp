#include "directory/DirectoryState.h"

#include "cache/CacheContainerProvider.h"
#include "directory/DirectoryErrors.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/async/CancelledError.h"
#include "platform/async/OffThread.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QUrl>

#include <optional>
#include <variant>

#include <algorithm>
#include <utility>

namespace orvo {

namespace directory_contacts_detail {

struct WholeBook
{
    QList<DirectoryMember> connections;
    QList<LegacyContact> legacy;
    // The disk copy's bytes, made on a worker while the walk's closing
    // checkpoint is asked for.
    std::optional<QFuture<QByteArray>> payload;
};
struct Presence
{
    QList<LivePresence> rows;
};
struct Unchanged
{
};

QCoro::Task<void> nothingToAsk()
{
    co_return;
}

} // namespace directory_contacts_detail

using namespace directory_contacts_detail;

// What one attempt of the walk found, with the checkpoint version it read at.
struct DirectoryState::BookOutcome
{
    std::variant<WholeBook, Presence, Unchanged> value;
    qint64 version = 0;
};

QCoro::Task<void> DirectoryState::refreshContacts(bool force)
{
    QCoro::Task<void> entry = enterQueued(&DirectoryState::m_book, force, &DirectoryState::contactsPass);
    co_await std::move(entry);
}

void DirectoryState::applyBook(QList<DirectoryMember> connections, QList<LegacyContact> legacy)
{
    // Both halves are in place before anyone hears of either: a view that
    // builds the table on the first signal sees the whole new book, and the
    // table is built once rather than once per half.
    // A read that found the book as held answers the very lists: the search
    // index built over them stays.
    const bool same = m_book.rows.connections.isSharedWith(connections) && m_book.rows.legacy.isSharedWith(legacy)
        && m_contactIndexValid;
    m_book.rows.connections = std::move(connections);
    m_book.rows.legacy = std::move(legacy);
    dropUnifiedContacts(!same);
    emit connectionsChanged();
    emit legacyContactsChanged();
    updateBookPhases();
}

void DirectoryState::updateBookPhases()
{
    m_book.phase = phaseOfCount(m_book.rows.connections.size());
    m_legacyPhase = phaseOfCount(m_book.rows.legacy.size());
    emit changed();
}

QCoro::Task<void> DirectoryState::contactsPass(bool force, Access access, CancelToken token)
{
    auto guard = LifetimeGuard(this);
    if (token.isCancelled())
        co_return;
    bool wholeBook = false;
    try {
        CacheStore *store = guardedCacheStore(access);
        if (m_diskReadAllowed && !m_book.version && access && store) {
            const QString key = scopeKey(*access, bookScopePart());
            // A copy that cannot be read, or that this build no longer
            // decodes, is dropped; the backend answers instead.
            // Decoded as it is read: the copy's parts are decoded while later ones are still read.
            std::optional<DirectoryBook> book;
            try {
                store->readDirectoryScopePayload(key, [&book](qsizetype size, const SqliteDatabase::BlobRange &read) {
                    book = DirectoryBook::fromStored(size, read);
                });
            } catch (...) {
                book.reset();
                directory_state_detail::dropScope(*store, key);
            }
            if (book) {
                applyBook(std::move(book->connections), std::move(book->legacy));
                restoreCachedPortraitAddresses();
            }
        }
        if (!force && m_book.isFreshAt(now()))
            co_return;
        m_book.phase = CacheScopePhase::incomplete;
        m_legacyPhase = CacheScopePhase::incomplete;
        m_book.loading = true;
        m_book.error.reset();
        emit changed();

        QPointer<DirectoryState> self(this);
        const DirectoryService service = this->service();
        const bool keepsCopy = access && store;
        DirectoryWalkBody<BookOutcome> step = [self, service, keepsCopy, token](DirectoryAccess walked,
                                                                                qint64 version) {
            return bookStep(self, service, std::move(walked), version, keepsCopy, token);
        };
        QCoro::Task<BookOutcome> walking = service.walk<BookOutcome>(access, std::move(step), token);
        BookOutcome outcome = co_await std::move(walking);
        if (!guard)
            co_return;
        token.throwIfCancelled();
        if (currentAccess() != access)
            co_return;

        if (auto *whole = std::get_if<WholeBook>(&outcome.value)) {
            wholeBook = true;
            m_organisationsChecked.reset();
            if (access && guardedCacheStore(access)) {
                QByteArray payload;
                if (whole->payload) {
                    payload = co_await *whole->payload;
                    // The future's own copy of the bytes goes now, not with the outcome.
                    whole->payload.reset();
                    if (!guard)
                        co_return;
                    token.throwIfCancelled();
                    if (currentAccess() != access)
                        co_return;
                } else {
                    payload = DirectoryBook::cachePayload(whole->connections, whole->legacy);
                }
                QCoro::Task<void> writing = writeScope(access, scopeKey(*access, bookScopePart()), outcome.version,
                                                       payload, directoryVersionSource(token));
                co_await std::move(writing);
                if (!guard)
                    co_return;
                token.throwIfCancelled();
            }
            applyBook(std::move(whole->connections), std::move(whole->legacy));
        } else if (auto *presence = std::get_if<Presence>(&outcome.value)) {
            applyPresence(presence->rows);
        } else {
            updateBookPhases();
        }
        m_book.checkedAt = now();
        m_book.version = outcome.version;
        m_book.loading = false;
        emit changed();
    } catch (...) {
        if (!guard || settleFailure(std::current_exception(), access, token))
            co_return;
        m_book.markFailed(directory_state_detail::errorText(std::current_exception()));
        m_legacyPhase = CacheScopePhase::failed;
        emit changed();
        co_return;
    }

    // The portraits' addresses and the member matches read the same book and
    // neither needs the other's answer: both are asked at once, and each
    // applies its answer only while the book it was asked for is current.
    QCoro::Task<void> portraits = refreshLegacyPortraitAddresses();
    QCoro::Task<void> matches = wholeBook ? detectOpportunities() : nothingToAsk();
    co_await std::move(portraits);
    co_await std::move(matches);
    if (!guard || !stillCurrent(access, token))
        co_return;
    warmContactPortraits();
    m_book.loading = false;
    emit changed();
}

QCoro::Task<DirectoryState::BookOutcome> DirectoryState::bookStep(QPointer<DirectoryState> self, DirectoryService service,
                                                                  DirectoryAccess access, qint64 version,
                                                                  bool keepsCopy, CancelToken token)
{
    if (!self)
        throw CancelledError();
    BookOutcome outcome;
    outcome.version = version;
    if (self->m_book.version != version) {
        // Both scopes are asked for before either answer is awaited; when one
        // fails the other is stopped and waited for.
        const CancelToken legacyToken;
        token.onCancel(self.data(), [legacyToken] { legacyToken.cancel(); });
        const DirectoryScopeRequest connections =
            service.fetchScopePage(QStringLiteral("connections"), std::nullopt, std::nullopt, token);
        const DirectoryScopeRequest legacy =
            service.fetchScopePage(QStringLiteral("legacy"), std::nullopt, std::nullopt, legacyToken);
        // The book shown stays until the new one is applied: what the two share is held once.
        QCoro::Task<QList<DirectoryMember>> members = directoryPageLoop<DirectoryMember>(
            access, version, connections, token,
            directory_state_detail::heldBookRows(self->m_book.rows.connections, &DirectoryMember::memberId));
        QCoro::Task<QList<LegacyContact>> contacts = directoryPageLoop<LegacyContact>(
            access, version, legacy, legacyToken,
            directory_state_detail::heldBookRows(self->m_book.rows.legacy, &LegacyContact::id));
        WholeBook book;
        std::exception_ptr failure;
        try {
            book.connections = co_await std::move(members);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            legacyToken.cancel();
            try {
                co_await std::move(contacts);
            } catch (...) {
                // The first failure is the one reported.
            }
            std::rethrow_exception(failure);
        }
        book.legacy = co_await std::move(contacts);
        if (keepsCopy) {
            // Copies of the implicitly shared lists: the worker only reads them.
            book.payload = startOffThread([connections = book.connections, legacy = book.legacy] {
                return DirectoryBook::cachePayload(connections, legacy);
            });
        }
        outcome.value = std::move(book);
        co_return outcome;
    }
    if (self->m_book.isFreshAt(self->now())) {
        outcome.value = Unchanged{};
        co_return outcome;
    }
    const DirectoryScopeRequest presence =
        service.fetchScopePage(QStringLiteral("presence"), std::nullopt, std::nullopt, token);
    QCoro::Task<QList<LivePresence>> reading = directoryPageLoop<LivePresence>(access, version, presence, token);
    QList<LivePresence> rows = co_await std::move(reading);
    outcome.value = Presence{std::move(rows)};
    co_return outcome;
}

void DirectoryState::applyPresence(const QList<LivePresence> &rows)
{
    QHash<QString, QString> cities;
    for (const LivePresence &row : rows) {
        if (row.city && !cities.contains(row.id))
            cities.insert(row.id, *row.city);
    }
    QList<DirectoryMember> updated = m_book.rows.connections;
    for (DirectoryMember &member : updated) {
        const auto found = cities.constFind(member.memberId);
        member.presenceCity = found == cities.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    if (updated != m_book.rows.connections)
        setConnections(std::move(updated));
    updateBookPhases();
}

// --- portraits ---

void DirectoryState::restoreCachedPortraitAddresses()
{
    AppState *state = appState();
    CacheStore *store = state ? state->cache().store() : nullptr;
    if (!store || !m_owner || state->cache().tenantId() != m_owner->tenant)
        return;
    QHash<QUuid, QString> urls = m_legacyAvatarUrls;
    for (const LegacyContact &contact : std::as_const(m_book.rows.legacy)) {
        if (!contact.avatarUrl || contact.avatarUrl->isEmpty())
            continue;
        if (const std::optional<CachedSignedURL> cached = store->signedURL(*contact.avatarUrl)) {
            m_avatarUrlCache.insert(*contact.avatarUrl, {cached->url, cached->fetchedAt});
            urls.insert(contact.id, cached->url);
        }
    }
    if (!urls.isEmpty())
        setLegacyAvatarUrls(std::move(urls));
}

QCoro::Task<void> DirectoryState::refreshLegacyPortraitAddresses()
{
    auto guard = LifetimeGuard(this);
    const Access access = currentAccess();
    const CancelToken token = m_book.task ? m_book.task->token() : CancelToken();
    const QDateTime started = now();
    QHash<QUuid, QString> found;
    QList<std::pair<QUuid, QString>> pending;
    for (const LegacyContact &contact : std::as_const(m_book.rows.legacy)) {
        if (!contact.avatarUrl || contact.avatarUrl->isEmpty())
            continue;
        const auto remembered = m_avatarUrlCache.constFind(*contact.avatarUrl);
        if (remembered != m_avatarUrlCache.cend() && remembered->second.secsTo(started) < kPortraitReuseSeconds)
            found.insert(contact.id, remembered->first);
        else
            pending.append({contact.id, *contact.avatarUrl});
    }
    const LegacyContactsService service = legacyService(access);
    for (qsizetype start = 0; start < pending.size(); start += kPortraitBatch) {
        if (!stillCurrent(access, token))
            co_return;
        // Every request of a batch is on its way before any answer is awaited;
        // a run that stops leaves them to finish on their own.
        QList<DirectoryRun<std::optional<QString>>> batch;
        const qsizetype end = std::min<qsizetype>(start + kPortraitBatch, pending.size());
        for (qsizetype i = start; i < end; ++i) {
            const QString reference = pending[i].second;
            batch.append(DirectoryRun<std::optional<QString>>::start([service, reference](CancelToken) {
                return directory_state_detail::signedAddressOrNone(service, reference);
            }));
        }
        for (qsizetype i = start; i < end; ++i) {
            QCoro::Task<std::optional<QString>> answer = batch[i - start].wait();
            const std::optional<QString> address = co_await std::move(answer);
            if (!guard)
                co_return;
            if (!address)
                continue;
            if (!stillCurrent(access, token))
                co_return;
            const QString &reference = pending[i].second;
            found.insert(pending[i].first, *address);
            m_avatarUrlCache.insert(reference, {*address, started});
            // Remembered on disk only for the access's own workspace.
            AppState *state = appState();
            if (access && state && state->cache().tenantId() == access->tenant && state->cache().store())
                state->cache().store()->saveSignedURL(reference, *address, started, now());
        }
    }
    if (!stillCurrent(access, token) || found.isEmpty())
        co_return;
    QHash<QUuid, QString> merged = m_legacyAvatarUrls;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        merged.insert(it.key(), it.value());
    if (merged != m_legacyAvatarUrls)
        setLegacyAvatarUrls(std::move(merged));
}

void DirectoryState::warmContactPortraits()
{
    QList<RemoteImageSource> sources;
    const auto add = [&sources](const std::optional<QString> &address, QString key) {
        // Portraits are fetched over https only.
        if (address && QUrl(*address).scheme().toLower() == QLatin1String("https") && !QUrl(*address).host().isEmpty())
            sources.append({address, std::move(key)});
    };
    for (const DirectoryMember &member : std::as_const(m_book.rows.connections))
        add(member.avatarUrl, QStringLiteral("orvo_") + member.memberId);
    for (const LegacyContact &contact : std::as_const(m_book.rows.legacy)) {
        const auto url = m_legacyAvatarUrls.constFind(contact.id);
        add(url == m_legacyAvatarUrls.cend() ? std::nullopt : std::optional<QString>(*url),
            QStringLiteral("legacy_") + uuidText(contact.id));
    }
    if (!sources.isEmpty() && m_warmUp)
        m_warmUp(std::move(sources));
}

// --- member matches of legacy contacts ---

QCoro::Task<void> DirectoryState::detectOpportunities()
{
    auto guard = LifetimeGuard(this);
    const Access access = currentAccess();
    const CancelToken token = m_book.task ? m_book.task->token() : CancelToken();
    QStringList emails;
    for (const LegacyContact &contact : std::as_const(m_book.rows.legacy)) {
        if (!contact.orvoMemberId && contact.primaryEmail && !contact.primaryEmail->isEmpty())
            emails.append(*contact.primaryEmail);
    }
    if (emails.isEmpty()) {
        setOpportunityMap({});
        co_return;
    }
    diagnostic(u"Opportunities", QStringLiteral("Checking %1 contacts").arg(emails.size()));
    try {
        const LegacyContactsService service = legacyService(access);
        QCoro::Task<QList<OpportunityResult>> asking = service.detectOpportunities(emails, token);
        const QList<OpportunityResult> results = co_await std::move(asking);
        if (!guard)
            co_return;
        diagnostic(u"Opportunities", QStringLiteral("Found %1 matches").arg(results.size()));
        QHash<QString, OpportunityResult> map;
        for (const OpportunityResult &result : results)
            map.insert(result.email.toLower(), result);
        if (!stillCurrent(access, token))
            co_return;
        setOpportunityMap(std::move(map));
    } catch (...) {
        if (!guard || !stillCurrent(access, token))
            co_return;
        // The kind of failure only: server texts may carry the addresses sent.
        diagnostic(u"Opportunities",
                   QStringLiteral("Error: ") + directory_state_detail::failureKind(std::current_exception()));
        setOpportunityMap({});
    }
}

} // namespace orvo
