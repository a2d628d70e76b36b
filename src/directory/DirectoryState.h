#pragma once

#include "cache/CacheStore.h"
#include "cache/images/RemoteImageStore.h"
#include "directory/DirectoryAccess.h"
#include "directory/DirectoryService.h"
#include "directory/records/DirectoryBook.h"
#include "directory/records/GroupRecords.h"
#include "directory/records/ImportRecords.h"
#include "directory/records/LegacyContact.h"
#include "directory/records/MemberDetail.h"
#include "directory/records/MemberRecords.h"
#include "directory/records/UnifiedContact.h"
#include "directory/representation/PersonRepresentation.h"
#include "directory/ContactSearchIndex.h"
#include "directory/DirectoryCachedArea.h"
#include "directory/DirectoryRelationships.h"
#include "directory/DirectoryRepresentationReads.h"
#include "directory/DirectoryRun.h"
#include "directory/DirectoryStateTypes.h"
#include "platform/backend/BackendHttp.h"
#include "workspace/WorkspaceStore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;
class LegacyContactsService;
class PortraitDownloader;
struct DirectoryImportProgress;

// The store of the Directory module: one per shown workspace. It holds the
// contact book, groups and their members, organisations and person
// representations, shows the read cache's copies first and keeps them
// versioned, guards every read with the operator, workspace and access
// generation it started under, and empties itself when that access changes
// or is lost. Views read it and call its operations; it never throws at them.
class DirectoryState final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kRelationshipCheckpointProcedure[] = "orvo_tovel_directory_relationship_checkpoint";
    static constexpr qint64 kFreshSeconds = 300;
    static constexpr qint64 kPortraitReuseSeconds = 2700;
    static constexpr int kPortraitBatch = 8;
    static constexpr char kAccessDeniedText[] = "You don't have access to this.";
    static constexpr char kLocalCopyNotClearedText[] = " The local copy could not be cleared.";
    static constexpr char kLocalCopyNotSavedText[] = "The Directory's copy on this computer could not be saved.";
    static constexpr char kGroupMembersFailedText[] = "Group members could not be refreshed.";
    static constexpr char kMemberSearchFailedText[] = "The member search failed. Please try again.";
    static constexpr char kRepresentationNotSavedText[] = "Representative changes could not be saved on this Mac.";

    using Clock = std::function<QDateTime()>;
    using PortraitWarmUp = std::function<void(QList<RemoteImageSource>)>;

    // The application's store: the process-wide backend client, the access of
    // the application state it is attached to.
    explicit DirectoryState(QObject *parent = nullptr);
    // A store over its own backend client: it never has an access, reads and
    // writes no cache.
    DirectoryState(std::optional<BackendHttp> client, QObject *parent = nullptr);
    ~DirectoryState() override;

    void setClock(Clock clock);
    // The store's own waits (the reveal period); sleepFor by default.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancelToken)>;
    void setSleep(Sleep sleep);
    void setPortraitWarmUp(PortraitWarmUp warmUp);
    void setRelationshipFactory(DirectoryRelationshipFactory factory);

    // --- navigation and selection ---
    DirectorySubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(DirectorySubarea subarea);
    const std::optional<DirectorySelection> &selection() const noexcept { return m_selection; }
    void setSelection(std::optional<DirectorySelection> selection);
    bool inspectorPresented() const noexcept { return m_inspectorPresented; }
    // The inspector toggle and its close button; the selection stays.
    void setInspectorPresented(bool presented);
    void syncInspectorWithSelection();
    const std::optional<QString> &openedContact() const noexcept { return m_openedContact; }

    // --- contact book and contacts table ---
    const QList<DirectoryMember> &connections() const noexcept { return m_book.rows.connections; }
    const QList<LegacyContact> &legacyContacts() const noexcept { return m_book.rows.legacy; }
    ContactFilter contactFilter() const noexcept { return m_contactFilter; }
    void setContactFilter(ContactFilter filter);
    bool connectionsLoading() const noexcept { return m_book.loading; }
    const std::optional<QString> &connectionsError() const noexcept { return m_book.error; }
    const QString &connectionsSearch() const noexcept { return m_connectionsSearch; }
    void setConnectionsSearch(QString search);
    const QString &connectionsCityFilter() const noexcept { return m_connectionsCityFilter; }
    void setConnectionsCityFilter(QString city);
    const QHash<QUuid, QString> &legacyAvatarUrls() const noexcept { return m_legacyAvatarUrls; }
    const QHash<QString, OpportunityResult> &opportunityMap() const noexcept { return m_opportunityMap; }
    CacheScopePhase connectionPhase() const noexcept { return m_book.phase; }
    CacheScopePhase legacyPhase() const noexcept { return m_legacyPhase; }
    std::optional<qint64> bookVersion() const noexcept { return m_book.version; }
    // The rows of the contacts table, rebuilt at most once per change of its
    // inputs; a search or city change only filters the built table again.
    const ContactRows &unifiedContacts();
    // Those rows when they are made already (asking costs nothing), else null.
    const ContactRows *builtUnifiedContacts() const noexcept
    {
        return m_cachedUnifiedContacts ? &*m_cachedUnifiedContacts : nullptr;
    }

    // --- groups ---
    const QList<GroupRow> &groups() const noexcept { return m_groups.rows; }
    bool groupsLoading() const noexcept { return m_groups.loading; }
    const std::optional<QString> &groupsError() const noexcept { return m_groups.error; }
    CacheScopePhase groupsPhase() const noexcept { return m_groups.phase; }
    const QString &groupsSearch() const noexcept { return m_groupsSearch; }
    void setGroupsSearch(QString search);
    const std::optional<QString> &groupMembersGroupId() const noexcept { return m_groupMembersGroupId; }
    const QList<GroupMemberRow> &selectedGroupMembers() const noexcept { return m_members.rows; }
    bool groupMembersLoading() const noexcept { return m_members.loading; }
    const std::optional<QString> &groupMembersError() const noexcept { return m_members.error; }
    CacheScopePhase membersPhase() const noexcept { return m_members.phase; }
    std::optional<QDateTime> membersCheckedAt() const noexcept { return m_members.checkedAt; }
    // The members held, only when they belong to that group.
    QList<GroupMemberRow> selectedMembers(const QString &groupId) const;

    // --- invites and the open records (filled by their own loads) ---
    const QList<MemberInvite> &invites() const noexcept { return m_invites; }
    void setInvites(QList<MemberInvite> invites);
    const std::optional<MemberDetail> &memberDetail() const noexcept { return m_memberDetail; }
    const std::optional<LegacyContact> &legacyContactDetail() const noexcept { return m_legacyContactDetail; }

    // --- organisations and representations ---
    // The relationship store, made on first use; none until a factory is set.
    DirectoryRelationshipStore *organisations();
    std::optional<qint64> relationshipVersion() const noexcept { return m_relationshipVersion; }
    std::optional<qint64> loadedOrganisationVersion() const noexcept { return m_loadedOrganisationVersion; }
    std::optional<QDateTime> organisationsChecked() const noexcept { return m_organisationsChecked; }
    qint64 representationGeneration() const noexcept { return m_representationReads.generation; }
    // The editorial client of the store's relationship and representation reads.
    std::shared_ptr<EditorialClient> storedRelationshipClient() { return relationshipClient(); }

    // --- access ---
    const std::optional<DirectoryAccess> &owner() const noexcept { return m_owner; }
    bool diskReadAllowed() const noexcept { return m_diskReadAllowed; }
    // The operator, workspace and generation reads run under now, or none.
    std::optional<DirectoryAccess> currentAccess() const;
    // Resets the store when its content belongs to another access.
    void bindToCurrentAccess();
    // The read cache for a load that captured `access`; none for a store
    // with its own client. Throws when the load is stale or cannot use one.
    CacheStore *guardedCacheStore(const std::optional<DirectoryAccess> &access) const;
    // Empties the store; `keepSharedRelationships` leaves the session's
    // relationship store as it is (it holds the current access's workspace).
    void resetAll(bool keepSharedRelationships = false);
    // True when `error` is a loss of access (42501), which empties the store.
    bool handleAccessDenied(std::exception_ptr error, std::optional<DirectoryAccess> access);
    void invalidateRepresentations();

    static QString scopeKey(const DirectoryAccess &access, const QString &part);
    // The cached copies of the book, the groups and a group's members. Their
    // names carry the records version: raise it whenever a required field of
    // a cached record changes, so that no older copy is read.
    static constexpr int kCachedRecordsVersion = 2;
    static QString bookScopePart();
    static QString groupsScopePart();
    static QString membersScopePart(const QString &groupId);
    static QString representationKey(const EditorialIdentity &identity);

    // --- loads; none of them throws ---
    QCoro::Task<void> refreshContacts(bool force);
    QCoro::Task<void> refreshGroups(bool force);
    QCoro::Task<void> loadGroupMembers(QString groupId);
    QCoro::Task<void> loadOrganisations(bool force);
    // Throws TovelSessionPausedError, CancelledError or the read's error.
    QCoro::Task<PersonRepresentation> representation(EditorialIdentity identity, bool force);
    std::optional<PersonRepresentation> cachedRepresentation(const EditorialIdentity &identity);
    // None when the backend lacks the procedure; throws other failures.
    QCoro::Task<std::optional<RelationshipCheckpoint>> fetchRelationshipCheckpoint();

    void applyBook(QList<DirectoryMember> connections, QList<LegacyContact> legacy);
    void updateBookPhases();
    void restoreCachedPortraitAddresses();
    QCoro::Task<void> refreshLegacyPortraitAddresses();
    void warmContactPortraits();
    QCoro::Task<void> detectOpportunities();

    // ===== Open records, actions, portraits, groups, invites, import =====
    // (implemented under state/: DirectoryStateRecords, DirectoryStateActions,
    // DirectoryStatePortraits, DirectoryStateGroups, DirectoryStateInvites,
    // DirectoryImport). None of these throws unless it says so.

    // --- the open member record ---
    bool memberDetailLoading() const noexcept { return m_memberDetailLoading; }
    const QList<MemberEventHistory> &memberEventHistory() const noexcept { return m_memberEventHistory; }
    const QList<MemberRequestHistory> &memberRequestHistory() const noexcept { return m_memberRequestHistory; }
    std::optional<QDateTime> memberDetailCheckedAt() const noexcept { return m_memberDetailCheckedAt; }
    // Only the latest read, of the same workspace and operator, is shown. A
    // silent read refreshes only the member on show.
    QCoro::Task<void> loadMemberDetail(QString memberId, bool silent);
    bool isMemberApprovalPending(const QString &memberId) const;
    std::optional<QString> memberDisplayName(const QString &memberId) const;

    // --- the open legacy contact record ---
    bool legacyContactDetailLoading() const noexcept { return m_legacyContactDetailLoading; }
    // The contact whose read failed, or whose copy went with the access, with
    // no copy on show: still to be read, never known to be missing.
    bool legacyContactDetailMissed(const QUuid &contactId) const noexcept { return m_legacyDetailMissed == contactId; }
    // Of those, the contact whose own last read failed (not one whose copy
    // went with the access): its page says so until a read succeeds.
    bool legacyContactDetailFailed(const QUuid &contactId) const noexcept
    {
        return m_legacyDetailReadFailed && legacyContactDetailMissed(contactId);
    }
    QCoro::Task<void> refreshLegacyContactDetail(QUuid contactId, bool silent);
    // Forgets the member and contact records shown (another person opens
    // next); a read still out for them is dropped.
    void clearRecordDetails();

    // --- opening a contact from elsewhere, and the warm-up ---
    const std::optional<QString> &revealedMemberId() const noexcept { return m_revealedMemberId; }
    QCoro::Task<void> openContact(QString contactId);
    QCoro::Task<void> prefetch(bool force);
    DirectorySelection memberSelection(const QString &id) const;
    void revealMember(const DirectorySelection &selection);
    // The reveal period's end: clears the reveal when it still names that member.
    void clearRevealIf(const QString &memberId);

    // --- actions: actionInProgress while a guarded one runs, failures in actionError ---
    bool actionInProgress() const noexcept { return m_actionWrite.busy() || m_batchInviting; }
    const std::optional<QString> &actionError() const noexcept { return m_actionError; }
    // The backend's refusal word behind actionError, when the last failed
    // invite action had one (a raised refusal such as "active_invite_exists",
    // or the message of an answer that said no); none otherwise.
    const std::optional<QString> &actionErrorCode() const noexcept { return m_actionErrorCode; }
    // Raised whenever a legacy contact's dietary record changes; dietary
    // views read the record again when it moves.
    qint64 legacyDietaryRevision() const noexcept { return m_legacyDietaryRevision; }
    void noteLegacyDietaryChanged();
    // The legacy contacts service of the workspace the store is bound to now.
    LegacyContactsService legacyContactsService() const;
    QCoro::Task<bool> linkLegacyContact(QUuid contactId, QUuid memberId);
    QCoro::Task<bool> unlinkLegacyContact(QUuid contactId);
    QCoro::Task<bool> connectMember(QString memberId);
    QCoro::Task<bool> requestConnection(QString memberId);
    QCoro::Task<bool> withdrawConnectionRequest(QString memberId);
    QCoro::Task<bool> requestDirectUpgrade(QString memberId);
    QCoro::Task<bool> downgradeToConfirmed(QString memberId);
    QCoro::Task<bool> disconnectMember(QString memberId);
    // `currentMark` is the mark as shown; the new mark is its negation.
    QCoro::Task<void> setMemberVIP(QString memberId, bool currentMark);
    QCoro::Task<void> setLegacyContactVIP(QUuid contactId, bool currentMark);
    // A duplicate key answer (23505) to a connection request.
    static bool isDuplicateConnectionError(const std::exception_ptr &error);

    // None when the check could not run: that is not "not blocked".
    QCoro::Task<std::optional<SovereignEmailCheck>> checkSovereignEmail(QString email);
    // `choice`: the operator's word on equal contacts a lost create's check
    // found new and could not prove were this one (legacyCreateFoundUnowned).
    QCoro::Task<std::optional<QUuid>> createLegacyContact(LegacyCreateParams params,
                                                          FoundRecordChoice choice = FoundRecordChoice::ask);
    // The last create of these names ended unclear beside an equal new
    // contact nothing proves is this one's: the operator is asked.
    bool legacyCreateFoundUnowned(const LegacyCreateParams &params) const;
    QCoro::Task<bool> updateLegacyContact(LegacyUpdateParams params);
    // The photo goes to this workspace's folder, named by the bytes' own type.
    QCoro::Task<bool> uploadLegacyAvatar(QUuid contactId, QByteArray bytes);
    QCoro::Task<bool> removeLegacyAvatar(QUuid contactId, std::optional<QString> currentReference);
    void showLegacyContact(QUuid contactId);
    QCoro::Task<bool> setLegacyContactArchived(bool archived, QUuid contactId);
    QCoro::Task<bool> deleteLegacyContact(QUuid contactId);
    // The members found for one legacy contact's address. The store holds the
    // latest search, with the contact it was made for: another contact's
    // matches, loading or failure read as nothing.
    QList<MemberMatch> matchResults(const QUuid &contactId) const;
    bool matchLoading(const QUuid &contactId) const;
    bool matchFailed(const QUuid &contactId) const;
    QCoro::Task<void> findMemberMatches(QUuid contactId, QString email);
    QCoro::Task<std::optional<QUuid>> enrichMember(EnrichMemberParams params);

    // --- portraits ---
    QCoro::Task<std::optional<ResolvedContactPortrait>> resolvePortrait(std::optional<QUuid> legacyContactId,
                                                                        std::optional<QUuid> memberId);
    std::optional<QString> connectionAvatarURL(const QString &memberId) const;
    // Throws PortraitDownloadError (or CancelledError).
    QCoro::Task<QByteArray> downloadImage(QString address, int retries);
    PortraitDownloader &portraitDownloader();

    // --- group members and group changes ---
    QCoro::Task<GroupContactRead> readGroupContact(GroupMemberRow row);
    // `earlier`: the sheet's last create, settled first when it stayed unclear;
    // `choice`: the operator's word on an equal group its check could not prove.
    QCoro::Task<bool> createGroup(QString name, std::optional<QString> description,
                                  std::optional<GroupCreateAttempt> earlier = std::nullopt,
                                  FoundRecordChoice choice = FoundRecordChoice::ask);
    // Ended unclear beside an equal group that may be a colleague's (asks).
    bool groupCreateFoundUnowned(const QString &name, const std::optional<GroupCreateAttempt> &earlier) const;
    // `description` none keeps the stored one (empty clears it); `openedName`,
    // the name the sheet opened with: when it is sent unchanged, the name
    // stored now goes instead (another operator's rename is kept).
    QCoro::Task<bool> updateGroup(QString groupId, QString name, std::optional<QString> description,
                                  std::optional<QString> openedName = std::nullopt);
    QCoro::Task<bool> deleteGroup(QString groupId);
    QCoro::Task<bool> addMemberToGroup(QString groupId, QString memberId);
    QCoro::Task<bool> addLegacyContactToGroup(QString groupId, QString legacyContactId);
    QCoro::Task<bool> removeGroupMember(QString groupId, std::optional<QString> memberId,
                                        std::optional<QString> legacyContactId);
    // A lost answer is settled by reading the person's groups back.
    QCoro::Task<WriteOutcome> addContactToGroup(EditorialIdentity identity, QString groupId);
    // Throws the failed read's error.
    QCoro::Task<GroupPickerData> loadGroupPicker(EditorialIdentity identity);

    // --- member invites ---
    bool invitesLoading() const noexcept { return m_invitesLoading; }
    const std::optional<QString> &invitesError() const noexcept { return m_invitesError; }
    const QString &invitesSearch() const noexcept { return m_invitesSearch; }
    void setInvitesSearch(QString search);
    const std::optional<QString> &invitesStatusFilter() const noexcept { return m_invitesStatusFilter; }
    void setInvitesStatusFilter(std::optional<QString> status);
    bool hasLoadedInvites() const noexcept { return m_hasLoadedInvites; }
    QCoro::Task<void> loadInvites();
    QCoro::Task<std::optional<MemberInvite>> findInvite(QString email);
    // `choice`: the operator's word on an invite as sent its check could not prove.
    QCoro::Task<bool> issueInvite(QString email, std::optional<QString> fullName,
                                  FoundRecordChoice choice = FoundRecordChoice::ask);
    // Ended unclear beside an invite as sent that may be a colleague's (asks).
    bool inviteIssueFoundUnowned(const QString &email) const;
    // `choice` as for one invite, for each contact of the batch.
    QCoro::Task<BatchInviteResult> issueBatchInvites(QList<LegacyContact> contacts,
                                                     FoundRecordChoice choice = FoundRecordChoice::ask);
    QCoro::Task<bool> resendInvite(QString inviteId);
    QCoro::Task<bool> revokeInvite(QString inviteId);
    QCoro::Task<bool> deleteInvite(QString inviteId);

    // --- the CSV import ---
    const QList<CSVImportRow> &importParsedRows() const noexcept;
    void setImportParsedRows(QList<CSVImportRow> rows);
    const QList<ImportRowPreview> &importPreviews() const noexcept;
    // The previews ticked now, kept as they change (a figure the wizard shows
    // on every change, never counted again per row).
    qsizetype importIncludedCount() const noexcept;
    void setImportInclude(const QUuid &rowId, bool include);
    bool importClassifying() const noexcept;
    // Also true while a bulk call of an import that was reset is still out.
    bool importExecuting() const noexcept;
    const std::optional<ImportSummary> &importSummary() const noexcept;
    // The operator-facing reason a classification or an execution stopped.
    const std::optional<QString> &importError() const noexcept;
    const QList<ImportedAvatar> &lastImportedAvatarMap() const noexcept;
    // `fileColumns`: the column count of the file's header (0: not from a file).
    QCoro::Task<void> classifyImportRows(QList<CSVImportRow> rows, int fileColumns = 0, QChar delimiter = {});
    QCoro::Task<void> executeImport(std::optional<QString> fileName);
    // Whether the last run left rows to review again: an unclear one (no
    // summary, the rows checked again), or one the console's own guard
    // stopped with rows still ticked that were never sent.
    bool importCanReviewAgain() const noexcept;
    // The photo step: downloads each created contact's photo and stores it,
    // counting on the summary.
    QCoro::Task<void> importContactPhotos();
    void resetImport();

signals:
    void connectionsChanged();
    void legacyContactsChanged();
    void unifiedContactsInputsChanged();
    void inspectorPresentedChanged();
    void groupsChanged();
    void groupMembersChanged();
    void representationGenerationChanged();
    // Everything held was dropped (another operator or workspace, access
    // lost): what others keep from this store's answers goes too.
    void everythingForgotten();

private:
    // The open member and contact records and their reads, gone.
    void forgetRecordDetails();
    struct BookOutcome;
    struct OrganisationRead;
    using Access = std::optional<DirectoryAccess>;
    using PassFunction = QCoro::Task<void> (DirectoryState::*)(bool, Access, CancelToken);

    QDateTime now() const;
    bool stillCurrent(const Access &access, const CancelToken &token) const;
    LegacyContactsService legacyService(const Access &access) const;
    std::optional<BackendHttp> backendClient() const;
    DirectoryService service() const;
    std::shared_ptr<EditorialClient> relationshipClient();

    // The cached areas' shared steps.
    template <typename Rows>
    QCoro::Task<void> enterQueued(DirectoryCachedArea<Rows> DirectoryState::*area, bool force, PassFunction pass);
    template <typename Rows>
    static QCoro::Task<void> queuedBody(QPointer<DirectoryState> self, DirectoryCachedArea<Rows> DirectoryState::*area,
                                        bool force, Access access, PassFunction pass, CancelToken token);
    // Drops the error of a stale or cancelled load, or hands a loss of
    // access over; true when the caller has nothing left to publish.
    bool settleFailure(std::exception_ptr error, const Access &access, const CancelToken &token);
    // Writes a scope; a lower version than the stored one is taken only when
    // the server's own version went down (asked with `serverVersion`).
    QCoro::Task<void> writeScope(Access access, QString key, qint64 version, QByteArray payload,
                                 std::function<QCoro::Task<qint64>()> serverVersion);
    std::function<QCoro::Task<qint64>()> directoryVersionSource(CancelToken token) const;
    std::function<QCoro::Task<qint64>()> relationshipVersionSource();

    QCoro::Task<void> contactsPass(bool force, Access access, CancelToken token);
    QCoro::Task<void> groupsPass(bool force, Access access, CancelToken token);
    static QCoro::Task<void> groupMembersBody(QPointer<DirectoryState> self, Access access, QString groupId,
                                              bool sameGroup, qint64 request, CancelToken token);
    static QCoro::Task<BookOutcome> bookStep(QPointer<DirectoryState> self, DirectoryService service,
                                             DirectoryAccess access, qint64 version, bool keepsCopy,
                                             CancelToken token);
    void applyPresence(const QList<LivePresence> &rows);
    static QCoro::Task<void> readOrganisations(QPointer<DirectoryState> self, Access access, CancelToken token);
    void organisationFailure(std::exception_ptr error, const Access &access, const CancelToken &token);
    void clearRelationshipVersions();
    static QCoro::Task<PersonRepresentation> readRepresentation(QPointer<DirectoryState> self, EditorialIdentity identity,
                                                                Access access, qint64 generation, QString key,
                                                                CancelToken token);
    void finishPersonRead(const QString &key, const QUuid &id);

    void setConnections(QList<DirectoryMember> connections);
    void setLegacyContacts(QList<LegacyContact> legacy);
    void setLegacyAvatarUrls(QHash<QUuid, QString> urls);
    void setOpportunityMap(QHash<QString, OpportunityResult> map);
    void dropUnifiedContacts(bool baseToo);
    void rebuildContactBase();

    // Services and hooks.
    std::optional<BackendHttp> m_relationshipSDK;
    std::shared_ptr<EditorialClient> m_relationshipClient; // made on first use
    Clock m_clock;
    PortraitWarmUp m_warmUp;
    DirectoryRelationshipFactory m_relationshipFactory;

    // Navigation and selection.
    DirectorySubarea m_subarea = DirectorySubarea::contacts;
    std::optional<DirectorySelection> m_selection;
    bool m_inspectorPresented = false;
    std::optional<QString> m_openedContact;

    // Contact book and table.
    DirectoryCachedArea<DirectoryBook> m_book;
    CacheScopePhase m_legacyPhase = CacheScopePhase::neverDownloaded;
    ContactFilter m_contactFilter = ContactFilter::all;
    QString m_connectionsSearch;
    QString m_connectionsCityFilter;
    QHash<QUuid, QString> m_legacyAvatarUrls;
    QHash<QString, OpportunityResult> m_opportunityMap;
    QHash<QString, std::pair<QString, QDateTime>> m_avatarUrlCache;
    ContactSearchIndex m_contactIndex; // the built and sorted rows, folded for search
    bool m_contactIndexValid = false;
    std::optional<ContactRows> m_cachedUnifiedContacts;

    // Groups and group members.
    DirectoryCachedArea<QList<GroupRow>> m_groups;
    QString m_groupsSearch;
    DirectoryCachedArea<QList<GroupMemberRow>> m_members;
    std::optional<QString> m_groupMembersGroupId;
    qint64 m_groupMembersRequest = 0;

    // Invites and open records.
    QList<MemberInvite> m_invites;
    std::optional<MemberDetail> m_memberDetail;
    QList<MemberEventHistory> m_memberEventHistory;
    QList<MemberRequestHistory> m_memberRequestHistory;
    QUuid m_memberDetailRequest = QUuid::createUuid();
    std::optional<LegacyContact> m_legacyContactDetail;
    QUuid m_legacyDetailRequest = QUuid::createUuid();

    // Records, actions, portraits, invites and the import (state/ files).
    struct MemberReadStamp;
    MemberReadStamp memberReadStamp() const;
    bool isCurrentMemberDetailRequest(const QUuid &token, const MemberReadStamp &stamp) const;
    bool isLegacySelected(const QUuid &contactId) const;
    bool isLegacyOnShow(const QUuid &contactId) const;
    void markMemberVip(const QString &memberId, bool mark);
    void markLegacyVip(const QUuid &contactId, bool mark);
    void warmMemberPortrait(const MemberDetail &detail);
    void setActionError(std::optional<QString> error);
    void setActionFailure(QString error, std::optional<QString> code);
    // Runs an action's write in `slot`, its outcome shown in actionError
    // (with the backend's refusal word in actionErrorCode when asked). A write
    // whose key is out already is not sent again: its result is none landed.
    template <typename T>
    QCoro::Task<WriteResult<T>> runAction(WriteSlot &slot, Write<T> write, bool refusalWord = false);
    void showActionOutcome(const WriteOutcome &outcome, bool refusalWord);
    // A re-send, revoke or delete of an invite: an answer without success is
    // a refusal, worded by its message or `fallback`.
    // `settled` reads the invite back after a lost answer (none: no such invite).
    QCoro::Task<WriteResult<InviteActionResult>> answerInvite(Call<InviteActionResult> call, const char *fallback,
                                                              bool refusalWord, QString inviteId,
                                                              std::function<bool(const std::optional<MemberInvite> &)> settled);
    // The key a group's create runs under (an earlier unsettled send's).
    QString groupCreateKey(const QString &name, const std::optional<GroupCreateAttempt> &earlier) const;
    static QString inviteIssueKey(const QString &email);
    // The issue of one invite. Its check compares with the invites listed
    // at the first run of its key.
    Write<InviteIssueResult> issueWrite(QString email, std::optional<QString> fullName, InviteIssueFinds finds,
                                        FoundRecordChoice choice = FoundRecordChoice::ask);
    // Forgets that list once the issue showed made or not made; keeps what it found.
    void settleIssue(const QString &key, const WriteResult<InviteIssueResult> &result, const InviteIssueFinds &finds,
                     FoundRecordChoice choice);
    // Sends an issued or re-sent invite's e-mail, says when it did not go
    // out, and reloads the invites; true when it went out.
    QCoro::Task<bool> mailInviteAndReload(QString inviteId, QString email, bool resent);
    // The e-mail of one invite as a write: a lost answer is settled by the
    // invite's delivery time read back.
    QCoro::Task<WriteOutcome> mailInvite(QString inviteId, QString email);
    QCoro::Task<bool> memberStatusAction(QString memberId, int kind);
    // `person` and `member`: who the change is about and whether they end up in the group.
    QCoro::Task<bool> changeGroupMembers(QString groupId, Call<void> change, std::optional<DirectoryPerson> person,
                                         bool member);
    QCoro::Task<void> recheckAfterUnclearImport(QList<QUuid> sent);
    // `guarded`, when given, gets the guard's sentence of a photo the console
    // itself refused before sending.
    QCoro::Task<WriteOutcome> storeImportedPhoto(Access access, QUuid contactId, QByteArray bytes,
                                                 std::optional<QString> *guarded = nullptr);
    // The rows classified against the backend's checks and, for rows without
    // an e-mail, the book's names (its changes read first, as they are when
    // `freshBook`); none when a check or that read failed.
    QCoro::Task<std::optional<QList<ImportRowPreview>>> checkedImportRows(QList<CSVImportRow> rows, int fileColumns,
                                                                          bool freshBook);
    // Replaces the previews and counts their ticks once.
    void publishImportPreviews(QList<ImportRowPreview> previews);
    // Unticks the rows in one pass; the caller sends the one change notice.
    void untickImportRows(const QSet<QUuid> &rowIds);
    // One row, found at `position` when it is still there, else by its id.
    void untickImportRow(qsizetype position, const QUuid &rowId);
    // `includedAt`: the ticked rows' places in the previews.
    QCoro::Task<void> runBulkImport(QList<qsizetype> includedAt, std::optional<QString> fileName);
    Sleep m_sleep;
    bool m_memberDetailLoading = false;
    // The member whose record the page waits for, and that member once an
    // access change dropped the read out: the next prefetch reads it again.
    QString m_memberDetailReading;
    std::optional<QString> m_memberDetailDropped;
    std::optional<QDateTime> m_memberDetailCheckedAt;
    bool m_legacyContactDetailLoading = false;
    // The contact read last, and the one still to be read: the next prefetch
    // or a press on its row reads it again.
    QUuid m_legacyDetailReading;
    std::optional<QUuid> m_legacyDetailMissed;
    bool m_legacyDetailReadFailed = false;
    std::optional<QString> m_revealedMemberId;
    WriteSlot m_actionWrite; // the actions that hold actionInProgress while they run
    // The keys of the actions out now: the same change pressed again while
    // it is out sends nothing (its first press's outcome shows).
    QSet<QString> m_actionKeysOut;
    // What this store keeps of its group creates, by key (GroupRecords.h).
    GroupCreatesKept m_groupCreates;
    // The contacts listed when a legacy contact's create first ran, by its
    // key, kept as the groups listed are.
    QHash<QString, QSet<QUuid>> m_legacyCreateBefore;
    // The equal contacts a create's check could not prove were its own, by key.
    QHash<QString, QSet<QUuid>> m_legacyCreateUnowned;
    // The same for an invite's issue, by its key.
    InviteIssuesKept m_inviteIssues;
    WriteSlot m_sideWrite;   // marks, photos, archiving, group members and invite answers
    bool m_batchInviting = false;
    WriteSlot m_batchInviteWrite; // each issue of a batch of invites
    WriteSlot m_inviteMailWrite;  // each invite's e-mail
    WriteSlot m_photoImportWrite; // each photo of an import
    std::optional<QString> m_actionError;
    std::optional<QString> m_actionErrorCode;
    qint64 m_legacyDietaryRevision = 0;
    QUuid m_matchContact; // the contact the matches, loading and failure below belong to
    QList<MemberMatch> m_matchResults;
    bool m_matchLoading = false;
    bool m_matchFailed = false;
    qint64 m_matchRequest = 0;
    PortraitDownloader *m_portraitDownloader = nullptr; // made on first use, a child of the store
    bool m_invitesLoading = false;
    std::optional<QString> m_invitesError;
    QString m_invitesSearch;
    std::optional<QString> m_invitesStatusFilter;
    bool m_hasLoadedInvites = false;
    qint64 m_invitesRequest = 0;
    // The import's fields, kept apart so that a change to them rebuilds
    // only the import's own code.
    std::unique_ptr<DirectoryImportProgress> m_import;

    // Organisations and representations.
    std::unique_ptr<DirectoryRelationshipStore> m_organisations;
    std::optional<DirectoryRun<void>> m_organisationRead;
    std::optional<QDateTime> m_organisationsChecked;
    std::optional<qint64> m_relationshipVersion;
    std::optional<qint64> m_loadedOrganisationVersion;
    DirectoryRepresentationReads m_representationReads;

    // Access.
    std::optional<DirectoryAccess> m_owner;
    // The access went while bound: its return reads the book again.
    bool m_accessLost = false;
    bool m_diskReadAllowed = true;
};

} // namespace orvo
