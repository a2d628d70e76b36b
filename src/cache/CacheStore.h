#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class EditorialDeskCopy;

// The kinds of cached data that carry a sync mark; raw values are stored.
enum class CacheSyncEntity { connections, legacyContacts, groups, tenantProfile, teamMembers, memberDetails, events, eventRosters };
QString rawValue(CacheSyncEntity entity);
// How long a mark counts as fresh: 120 s for events and rosters, else 300 s.
qint64 freshnessWindowSeconds(CacheSyncEntity entity);

// Who maintains a cached record; written when its row is made.
inline constexpr char kTenantMaintained[] = "tenantMaintained";
inline constexpr char kMixedOwnership[] = "mixed";

// The last signed address the backend gave for a storage path. The address is
// a bearer link: never log it.
struct CachedSignedURL
{
    // A cached address is used again only while younger than this; an older
    // one is signed again (and saved anew).
    static constexpr qint64 kReuseSeconds = 2700;

    QString storagePath;
    QString url;
    QDateTime fetchedAt; // when the caller got it from the backend
    QDateTime cachedAt;  // when the row was last written

    bool isReusableAt(const QDateTime &now) const { return fetchedAt.secsTo(now) < kReuseSeconds; }
};

// One cached Directory scope as stored: the data's version and its JSON.
struct CachedDirectoryScope
{
    QString key;
    qint64 version = 0;
    QDateTime savedAt;
    QByteArray payload;
};

// A cached record kept as its JSON: a legacy contact (key: upper-case UUID
// text), the organisation profile (upper-case UUID text) or a team member
// (the user id as received).
struct CachedRecordRow
{
    QString key;
    std::optional<QDateTime> updatedAt; // the record's own last change, when it gives one
    QDateTime cachedAt;
    QString ownershipRaw;
    QByteArray payload;

    bool operator==(const CachedRecordRow &) const = default;
};

// One event of the cached list; keyed by the event's lower-case UUID text.
struct CachedEvent
{
    QString eventId;
    std::optional<QDateTime> updatedAt;
    QDateTime cachedAt;
    QString ownershipRaw;
    QByteArray payload;
    std::optional<QByteArray> checkinPayload; // the event's door counters

    bool operator==(const CachedEvent &) const = default;
};

// One event's roster, one JSON column per part; keyed like the event.
struct CachedEventRoster
{
    QString eventId;
    QDateTime cachedAt;
    QString ownershipRaw;
    QByteArray guestsPayload;
    QByteArray legacyGuestsPayload;
    QByteArray invitationsPayload;
    QByteArray legacyInvitationsPayload;
    std::optional<QByteArray> stdPayload;
    std::optional<QByteArray> stdSignalsPayload;
};

// One saved copy of an operator's editorial desk for one view of it.
struct CachedEditorialDesk
{
    QString key;
    QUuid tenant;
    QUuid actor;
    QByteArray permissions; // the access the desk was read under, as JSON
    QDateTime updated;
    QByteArray payload; // the redacted desk, as JSON
};

// The view of the editorial desk a saved copy belongs to.
struct EditorialMirrorFilter
{
    std::optional<QUuid> issue;
    bool archived = false;
    bool allContributors = false;

    bool operator==(const EditorialMirrorFilter &) const = default;
};

// "TENANT/ACTOR/ISSUE-or-default/archived-or-active/all-or-issue", UUIDs in upper case.
QString editorialMirrorKey(const QUuid &tenant, const QUuid &actor, const EditorialMirrorFilter &filter);

// One tenant's read cache, an SQLite file of its own. GUI thread.
//
// Reads that fail answer "nothing cached"; writes that fail leave the previous
// rows as they were and are not reported, except the Directory scope
// operations and the editorial desk copies, which throw to their caller.
// A call that finds the file damaged (SQLite's corrupt or not-a-database)
// fails like any other, and the file is then deleted and built again, once
// per store, as soon as no call of the store is under way.
// Every write is one transaction; a sync mark is written in the transaction
// of the data it marks, so an unsaved list never counts as fresh.
class CacheStore
{
public:
    static constexpr int kSchemaVersion = 5;
    static constexpr char kFileName[] = "cache.sqlite";

    // Opens (or rebuilds, when its schema is older) the cache file in `folder`
    // and runs the clean-up every open makes. Throws SqliteError or JsonError.
    explicit CacheStore(const QString &folder);
    // Deletes the cache file of `folder` with its companion files.
    static void removeFiles(const QString &folder);

    // Records that `entity` was synced at `at`. A failure only leaves the
    // entity stale, so it is not reported.
    void markSynced(CacheSyncEntity entity, const QDateTime &at);
    std::optional<QDateTime> lastSynced(CacheSyncEntity entity);
    // True without a mark, or when the mark is at least the entity's window old.
    bool isStale(CacheSyncEntity entity, const QDateTime &now);

    // Keeps `url` as the signed address of the path (one row per path). A
    // failure is not reported: the caller then signs the path again later.
    void saveSignedURL(const QString &storagePath, const QString &url, const QDateTime &fetchedAt,
                       const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The row of the path, or none (also when it cannot be read). Whatever
    // its age: the caller decides with isReusableAt().
    std::optional<CachedSignedURL> signedURL(const QString &storagePath);

    // Directory scopes: one row per key; keys begin with the tenant and the
    // actor ("TENANT-UUID/ACTOR-UUID/..."), so an operator's scopes go together.
    enum class ScopeWrite { written, olderVersion };
    // The row of `key`, or none. Throws SqliteError.
    std::optional<CachedDirectoryScope> directoryScope(const QString &key);
    // The payload of that row handed to `read` a range at a time (see
    // SqliteDatabase::readBlobInRanges), so a large copy can be decoded while
    // it is read. False without a row. Throws SqliteError, and what `read` throws.
    bool readDirectoryScopePayload(const QString &key,
                                   const std::function<void(qsizetype size, const SqliteDatabase::BlobRange &)> &read);
    // Writes the scope unless the stored row has a higher version (equal
    // versions overwrite), in which case nothing changes. Throws SqliteError.
    ScopeWrite writeDirectoryScope(const QString &key, qint64 version, const QByteArray &payload,
                                   const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Throws SqliteError; a key without a row is not an error.
    void removeDirectoryScope(const QString &key);
    // Removes every scope of that tenant and actor. Throws SqliteError.
    void removeDirectoryScopes(const QUuid &tenantId, const QUuid &actorId);
    static QString directoryScopePrefix(const QUuid &tenantId, const QUuid &actorId);

    // Legacy contacts, keyed by the contact's upper-case UUID text.
    std::optional<CachedRecordRow> legacyContactRow(const QString &contactId);
    // Updates the row of that key in place (its ownership stays) or makes it.
    void saveLegacyContactRow(const QString &contactId, const std::optional<QDateTime> &updatedAt,
                              const QByteArray &payload, const QDateTime &now);

    // The organisation profile and the team, kept as their JSON objects.
    // Row builders: nothing is stored. A profile without a UUID "id" gives no
    // row; a member without a text "user_id" is left out.
    static QList<CachedRecordRow> tenantProfileRows(const QJsonObject &profile, const QDateTime &now);
    static QList<CachedRecordRow> teamMemberRows(const QList<QJsonObject> &members, const QDateTime &now);
    // Replace the stored rows with `rows`: a stored row whose key matches a
    // new one ignoring letter case takes its values and keeps its key; new
    // keys are inserted; every other stored row is deleted. With `markAt`,
    // the entity's sync mark is written in the same transaction.
    void replaceTenantProfiles(const QList<CachedRecordRow> &rows, std::optional<QDateTime> markAt = std::nullopt);
    void replaceTeamMembers(const QList<CachedRecordRow> &rows, std::optional<QDateTime> markAt = std::nullopt);
    // The stored payloads that are JSON objects, in row order.
    QList<QJsonObject> cachedTenantProfiles();
    QList<QJsonObject> cachedTeamMembers();

    // Events, keyed by lower-case UUID text (compared exactly).
    QList<CachedEvent> eventRows();
    std::optional<CachedEvent> eventRow(const QString &eventId);
    // Updates the row in place (the check-in payload only when `row` has one)
    // or inserts it.
    void saveEventRow(const CachedEvent &row);
    // Replaces the whole list: rows are updated in place (a cached check-in
    // payload survives a row without one), new ones inserted, and every row
    // not listed is deleted with its roster; marks events synced at `now`.
    void replaceEventRows(const QList<CachedEvent> &rows, const QDateTime &now);
    std::optional<CachedEventRoster> eventRosterRow(const QString &eventId);
    // Replaces every column of the roster (or inserts it; ownership stays)
    // and marks eventRosters synced at `now`.
    void saveEventRosterRow(const CachedEventRoster &row, const QDateTime &now);
    // `eventId` in any letter case.
    void removeEventRoster(const QString &eventId);
    // The event's row and its roster, for an event the operator deleted.
    void removeEvent(const QString &eventId);

    // Saved editorial desk copies. These throw SqliteError or JsonError.
    // The operator's rows in that workspace, newest first.
    QList<CachedEditorialDesk> editorialDeskRows(const QUuid &tenant, const QUuid &actor);
    // The saved desk for `access` (its saved-copy JSON) and `filter`, as its
    // redacted copy was written; none without a tenant, an actor or the right to read. A row saved under
    // another access removes all of the operator's copies and answers none.
    std::optional<QJsonObject> editorialDesk(const QJsonObject &access, const EditorialMirrorFilter &filter);
    // The same copy as its stored text, for readers that parse it themselves.
    std::optional<QByteArray> editorialDeskText(const QJsonObject &access, const EditorialMirrorFilter &filter);
    // Saves the redacted `snapshot` ({"workspace", "stories", "board",
    // "leads"}) under the filter's key and, for a filter with an issue, under
    // the key without one. Rows whose bytes are equal stay untouched; nothing
    // is written when nothing changed. Answers the number of rows written.
    int saveEditorialDesk(const QJsonObject &snapshot, const EditorialMirrorFilter &filter,
                          const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The same for a copy already redacted, written as its text.
    int saveEditorialDesk(const EditorialDeskCopy &copy, const EditorialMirrorFilter &filter,
                          const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Deletes every saved editorial desk copy of that tenant and actor.
    void removeEditorialDesks(const QUuid &tenantId, const QUuid &actorId);

    SqliteDatabase &database() noexcept { return m_database; }

    // The file was found damaged outside any call (a check of the whole
    // file): it is built again as when a call meets the damage.
    void noteDamaged() noexcept;

private:
    // One call of the store under way; the last to end rebuilds a file found
    // damaged meanwhile, when none of the calls' statements is left.
    class CacheCall
    {
    public:
        explicit CacheCall(CacheStore &store) noexcept
            : m_store(store)
        {
            ++m_store.m_calls;
        }
        ~CacheCall()
        {
            if (--m_store.m_calls == 0)
                m_store.rebuildIfDamaged();
        }
        CacheCall(const CacheCall &) = delete;
        CacheCall &operator=(const CacheCall &) = delete;

    private:
        CacheStore &m_store;
    };

    // Called in a handler: notes whether the failure being handled is damage
    // to the file, and rebuilds it when no call is under way.
    void noteFailure() noexcept;
    void rebuildIfDamaged() noexcept;
    void scrubOnOpen();
    void replaceRecordRows(const char *table, const QList<CachedRecordRow> &rows, std::optional<CacheSyncEntity> entity,
                           std::optional<QDateTime> markAt);
    QList<QJsonObject> recordObjects(const char *table);
    void writeMark(CacheSyncEntity entity, const QDateTime &at);

    QString m_folder;
    SqliteDatabase m_database;
    int m_calls = 0;
    bool m_damaged = false;
    bool m_rebuilt = false;
};

} // namespace orvo
