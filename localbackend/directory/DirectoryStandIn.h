#pragma once

#include "localbackend/rest/KeptListCache.h"
#include "localbackend/rest/RecordsByKey.h"
#include "localbackend/rest/RowIndex.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvo::localbackend {

class LocalBackend;

// The Directory as the stand-in keeps it: connections, legacy contacts,
// groups and their members, presence, invites, member details and histories,
// dietary records, for the workspace signed-in callers belong to (rows of
// other workspaces may sit beside them and are never shown or changed).
//
// install() registers every Directory and legacy contact procedure on the
// REST service (refusing anonymous callers with 42501, unknown arguments
// with PGRST202 and records of another workspace with 42501), the versioned
// page walk, the member network's search and newest members, the invitation
// mail function and the photo bucket. Every write
// moves the Directory's version on. Tests reach the data and the walk's
// controls through the shared object install() answers.
class DirectoryStandIn
{
public:
    explicit DirectoryStandIn(QUuid tenant);

    // Registers the procedures; the handlers keep `directory` alive.
    static void install(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory);

    const QUuid &tenant() const noexcept { return m_tenant; }
    // Another workspace's Directory, with no records yet.
    static std::shared_ptr<DirectoryStandIn> blankFor(const DirectoryStandIn &home, const QUuid &workspace);

    // The Directory's records and versions as a stand-in with a state folder
    // keeps them across restarts (install() restores what was kept, over
    // what the object holds), and taking them back. Faults, the page size and
    // the walk's test controls are not kept.
    static constexpr char kKeptAreaName[] = "directory";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // --- the data; rows are wire objects, each with "tenant_id" ---
    QList<QJsonObject> connections;                  // DirectoryMember rows
    QList<QJsonObject> legacy;                       // LegacyContact rows
    QList<QJsonObject> presence;                     // {"id","city"}
    QList<QJsonObject> groups;                       // GroupRow rows
    QHash<QString, QList<QJsonObject>> groupMembers; // GroupMemberRow rows by group id
    QList<QJsonObject> invites;                      // MemberInvite rows
    procedure_kit::RecordsByKey memberDetails;       // MemberDetail objects by member id
    QHash<QString, QJsonArray> eventHistory;         // by member id
    QHash<QString, QJsonArray> requestHistory;       // by member id
    procedure_kit::RecordsByKey dietary;             // LegacyContactDietary rows by upper-case contact id
    // The member network the search and newest-members procedures read:
    // DiscoveryMember rows of people in other workspaces. Their status is
    // this workspace's connection's when there is one, else the row's own
    // "connection_status" (declined, disconnected or cooldown, with
    // "cooldown_until"). A connection request adds a pending connection.
    QList<QJsonObject> network;

    // --- faults of the invitation mail and the bulk import ---
    // The invitation mail function answers 502 while this is set (the mail
    // provider is down); the invite itself stays as it was.
    bool inviteMailFails = false;
    // The next this many bulk imports create their contacts and then answer
    // 504, as when the gateway gives up on a call the database completed.
    int bulkAnswersToLose = 0;
    // The next this many member records (orvo_tovel_enrich_member) are
    // created and then answered with 504, the same lost answer.
    int enrichAnswersToLose = 0;

    // --- relationships: the checkpoint and person representations ---
    qint64 relationshipVersion = 1;
    // Representation answers by the subject's contact id, else member id
    // (lower-case UUID text); anyone else has an empty representation.
    QHash<QString, QJsonObject> representations;
    // Whether the operator may change people's representation: every
    // representation answer says so in `can_write`, and the link and end
    // writes are refused (42501) without it, as the hosted service does.
    bool representationCanWrite = true;
    // The workspace's agencies ({"id", "name"}), and the ids of those each
    // representative works for, by their contact or member id (lower case).
    QList<QJsonObject> agencies;
    QHash<QString, QStringList> agentAgencies;

    // --- the walk ---
    qint64 version = 1;
    int pageSize = 500;
    // The next this many data pages each move the version on after answering
    // (a Directory that changes while it is read).
    int pendingVersionMoves = 0;
    // Pages and checkpoints answer for this workspace instead.
    std::optional<QUuid> answerAsTenant;

    // Rows of the workspace for a scope, in cursor order, and the cursor of a row.
    QList<QJsonObject> scopeRows(const QString &scope, const QJsonObject &params) const;
    static QString cursorOf(const QString &scope, const QJsonObject &row);

    // The rows of a scope as the first page of a read found them, reused by
    // that read's later pages at the same version (a snapshot per read).
    struct ScopeSnapshot
    {
        qint64 version = 0;
        QList<QJsonObject> rows;
        QStringList cursors;
    };
    // Rows without "tenant_id" unless the scope is "legacy".
    const ScopeSnapshot &snapshot(const QString &scope, const QJsonObject &params, bool firstPage);

    // A new legacy contact of the workspace from the create procedure's
    // parameters ("p_first_name", ...), made by `creator`; the version moves on.
    QJsonObject addContact(const QJsonObject &params, const QString &creator);

    // The legacy contact of this workspace with that id (any letter case).
    QJsonObject *legacyContact(const QString &id);
    // Where the long lists' rows are, by id (so a write to one row finds it
    // without a pass over the list).
    procedure_kit::RowIndex legacyRows{"id"};
    procedure_kit::RowIndex connectionRows{"member_id"};
    procedure_kit::RowIndex groupRows{"group_id"};
    bool isOtherWorkspaces(const QString &legacyId) const;

    // What a look-up over many addresses reads, worked out once and kept
    // until a record it came from changes: a write to the member records
    // moves their generation on, and any write to the contacts or the
    // connections parts them from the copies kept here.
    struct MemberMatching
    {
        QHash<QString, QString> memberByEmail;         // case-folded shared e-mail → member id
        QSet<QString> linkedMembers;                   // case-folded member ids linked to a contact of the workspace
        QHash<QString, QJsonValue> connectionByMember; // case-folded member id → the workspace's connection's status

        quint64 detailsGeneration = 0;
        QList<QJsonObject> legacyFrom;
        QList<QJsonObject> connectionsFrom;
    };
    const MemberMatching &memberMatching();

private:
    // The kept form of the record lists as the last save built it.
    mutable procedure_kit::KeptListCache m_keptLists;
    // The groups' members as they are kept: each group's rows as a record
    // ({"rows": [...]}) of records by key, kept in buckets, so a member write
    // builds again the bucket of its group only. The groups and their lists
    // as last kept, in the map's own order, each sharing its data until a
    // write changes it: a save finds what changed by one pass over
    // identities, and looks groups up only when one came or went.
    mutable procedure_kit::RecordsByKey m_keptGroupMembers;
    mutable QList<QString> m_keptMemberKeys;
    mutable QList<QList<QJsonObject>> m_keptMemberLists;
    QJsonValue keptGroupMembers() const;
    void takeBackGroupMembers(const QJsonValue &kept);
    // Calls visit(name, records) for each record list the kept state holds.
    template <typename Self, typename Visit>
    static void keptRecords(Self &self, Visit &&visit);

    QList<QJsonObject> unsortedScopeRows(const QString &scope, const QJsonObject &params) const;
    // The rows in cursor order, with their cursors when asked for.
    static QList<QJsonObject> sortedByCursor(const QString &scope, QList<QJsonObject> rows, QStringList *cursors);

    QUuid m_tenant;
    QHash<QString, ScopeSnapshot> m_snapshots;
    std::unique_ptr<MemberMatching> m_memberMatching;
};

} // namespace orvo::localbackend
