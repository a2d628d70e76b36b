#pragma once

#include "workspace/WorkspaceStore.h"
#include "appstate/SettingsSubarea.h"
#include "appstate/TenantContext.h"
#include "backend/TovelRequestDisposition.h"
#include "platform/async/KeyedSingleFlight.h"
#include "settings/SettingsRecords.h"
#include "settings/SettingsService.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orvo {

class CacheStore;

// The Settings area's store: the page shown, the organisation profile with
// its edit fields and brand images, the sender and sending domain, the team,
// the paired devices, the release check and the workspace's version gate.
// Pages read its values and call its operations; they never call the
// backend. Operations never throw: they report through the error texts and,
// where a page must know whether to close an editor, a bool.
//
// Every write runs through runWrite() in the slot of its kind, with a check
// that reads the profile, team or devices back when an answer is lost.
class SettingsState final : public WorkspaceStore
{
    Q_OBJECT

public:
    // What the team list is doing.
    struct TeamLoadState
    {
        enum class Kind { loading, loaded, failed };
        Kind kind = Kind::loading;
        QString message; // the failure's text
    };

    // The kinds of write, each with its own slot.
    enum class WriteKind {
        operatorName,
        emailSender,
        sendingDomain,   // the save of domain, sender and reply-to
        domainAction,    // register, status, verify
        domainRemove,    // the service's "remove"
        domainClear,     // the configuration cleared after it
        markUpload,
        wordmarkUpload,
        wordmarkDarkUpload,
        wordmarkRemoval,
        wordmarkDarkRemoval,
        ink,
        invite,
        teamAction,      // revoke, delete, resend, member removal
        deviceAction,    // revoke, remove, rename
    };

    explicit SettingsState(QObject *parent = nullptr, std::shared_ptr<SettingsProfileClient> profileOverride = {});
    ~SettingsState() override;

    // --- page and role ---
    SettingsSubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(SettingsSubarea value) { publish(m_subarea, value); }
    bool canManageSettings() const noexcept { return m_canManageSettings; }
    const std::optional<TenantContext> &context() const noexcept { return m_context; }
    const std::optional<QUuid> &tenantId() const noexcept { return m_tenantId; }

    std::function<QCoro::Task<void>()> onProfileFetched;
    std::function<void(TovelRequestDisposition)> onSessionTrouble;

    // Brings the store in line with the workspace context: the page visible
    // for the role, the team reset on a new workspace or manager right, the
    // profile, DNS records, devices and pairing token reset on a new
    // workspace, and the version gate copied.
    void adoptContext(const TenantContext &context);

    // The service, made on first use over the application's backend client
    // (the process-wide one without an application state).
    SettingsService &service();

    // --- profile ---
    const std::optional<TenantProfile> &profile() const noexcept { return m_profile; }
    bool profileLoading() const noexcept { return m_profileLoading; }
    // A read of the profile is out, or what follows it (the signing, the
    // shell's context); also while a cached profile is on screen.
    bool profileReading() const noexcept { return m_profileReads > 0; }
    const std::optional<QString> &profileError() const noexcept { return m_profileError; }
    bool profileRefreshFailed() const noexcept { return m_profileRefreshFailed; }
    const QString &editedDisplayName() const noexcept { return m_editedDisplayName; }
    const std::optional<QString> &logoSignedUrl() const noexcept { return m_logoSignedUrl; }
    const std::optional<QString> &wordmarkSignedUrl() const noexcept { return m_wordmarkSignedUrl; }
    const std::optional<QString> &wordmarkDarkSignedUrl() const noexcept { return m_wordmarkDarkSignedUrl; }
    bool wordmarkArtworkFailed() const noexcept { return m_wordmarkArtworkFailed; }
    qint64 profileGeneration() const noexcept { return m_profileGeneration; }
    bool hasLoadedProfile() const noexcept { return m_hasLoadedProfile; }
    // The cached profile first (when nothing is shown), then the backend's;
    // a reply overtaken by a newer load or another workspace changes nothing.
    QCoro::Task<void> loadProfile(bool force);

    // --- operator name and e-mail sender ---
    const QString &editedOperatorName() const noexcept { return m_editedOperatorName; }
    void setEditedOperatorName(const QString &value) { publish(m_editedOperatorName, value); }
    bool isEditingOperatorName() const noexcept { return m_isEditingOperatorName; }
    void setEditingOperatorName(bool value) { publish(m_isEditingOperatorName, value); }
    bool operatorNameSaving() const { return slot(WriteKind::operatorName).busy(); }
    const std::optional<QString> &operatorNameError() const noexcept { return m_operatorNameError; }
    void clearOperatorNameError() { publish(m_operatorNameError, std::optional<QString>()); }
    QCoro::Task<bool> saveOperatorName();

    const QString &editedEmailHandle() const noexcept { return m_editedEmailHandle; }
    const QString &editedContactEmail() const noexcept { return m_editedContactEmail; }
    void setEditedEmailHandle(const QString &value) { publish(m_editedEmailHandle, value); }
    void setEditedContactEmail(const QString &value) { publish(m_editedContactEmail, value); }
    bool isEditingEmailSender() const noexcept { return m_isEditingEmailSender; }
    void setEditingEmailSender(bool value) { publish(m_isEditingEmailSender, value); }
    bool emailSenderSaving() const { return slot(WriteKind::emailSender).busy(); }
    const std::optional<QString> &emailSenderError() const noexcept { return m_emailSenderError; }
    void clearEmailSenderError() { publish(m_emailSenderError, std::optional<QString>()); }
    QCoro::Task<bool> saveEmailSender();

    // --- sending domain ---
    bool isEditingSendingDomain() const noexcept { return m_isEditingSendingDomain; }
    void setEditingSendingDomain(bool value) { publish(m_isEditingSendingDomain, value); }
    const QString &editedSenderDomain() const noexcept { return m_editedSenderDomain; }
    const QString &editedSenderEmail() const noexcept { return m_editedSenderEmail; }
    const QString &editedReplyTo() const noexcept { return m_editedReplyTo; }
    void setEditedSenderDomain(const QString &value) { publish(m_editedSenderDomain, value); }
    void setEditedSenderEmail(const QString &value) { publish(m_editedSenderEmail, value); }
    void setEditedReplyTo(const QString &value) { publish(m_editedReplyTo, value); }
    bool sendingDomainSaving() const { return slot(WriteKind::sendingDomain).busy(); }
    const std::optional<QString> &sendingDomainError() const noexcept { return m_sendingDomainError; }
    void clearSendingDomainError() { publish(m_sendingDomainError, std::optional<QString>()); }
    const QList<SendingDomainRecord> &dnsRecords() const noexcept { return m_dnsRecords; }
    const std::optional<DmarcCheck> &dmarcCheck() const noexcept { return m_dmarcCheck; }
    bool domainActionInProgress() const noexcept { return m_domainActionInProgress; }
    bool isVerifyPolling() const noexcept { return m_isVerifyPolling; }
    // Clearing it ends the polling after its current wait.
    void stopVerifyPolling();
    bool showRemoveDomainConfirm() const noexcept { return m_showRemoveDomainConfirm; }
    void setShowRemoveDomainConfirm(bool value) { publish(m_showRemoveDomainConfirm, value); }
    // A domain name's syntax: dot-separated labels of letters, digits and
    // inner hyphens (1 to 63 characters each), at least two labels, the
    // last not all digits, at most 253 characters.
    static bool isDomainSyntax(const QString &domain);
    // Whether the address's domain part is `domain` (compared lower-cased).
    static bool isAddressOnDomain(const QString &address, const QString &domain);
    QCoro::Task<bool> saveSendingDomain();
    QCoro::Task<void> registerSendingDomain();
    QCoro::Task<void> checkSendingDomainStatus();
    // Returns once its polling ended (six status checks at most).
    QCoro::Task<void> verifySendingDomain();
    QCoro::Task<bool> removeSendingDomain();
    // Quiet on the status and DMARC answers it asks for, but a failed read
    // says so (`dnsReadError`) rather than leave the records looking empty;
    // called again it asks for what is still missing.
    QCoro::Task<void> loadDnsRecords();
    std::optional<QString> dnsReadError() const;
    bool dnsRecordsLoading() const noexcept { return m_dnsRecordsLoading; }
    // The wait between polls (ten seconds; shorter in tests).
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }
    // The plain-text DNS instructions for the sending domain, dated `today`.
    QString dnsInstructionsText(QDate today = QDateTime::currentDateTimeUtc().date()) const;
    // The support address the instructions print (an application setting).
    void setSupportAddress(const QString &address) { m_supportAddress = address; }

    // --- brand artwork ---
    bool isUploading(BrandSlot slot) const;
    void setUploading(BrandSlot slot, bool uploading);
    const QHash<QString, QString> &brandProcessingError() const noexcept { return m_brandProcessingError; }
    // The image arrives prepared (bytes and their content type).
    QCoro::Task<bool> uploadArtwork(BrandSlot slot, QByteArray data, QByteArray contentType);
    QCoro::Task<bool> removeWordmark(BrandSlot slot);
    QCoro::Task<void> analyseBrandArtwork(BrandSlot slot);
    QCoro::Task<bool> setInkOverride(BrandSlot slot, std::optional<InkPolarity> ink);
    // Why the slot's last artwork change (upload, removal, ink) did not
    // happen, said in its card; cleared when the slot's next change starts.
    std::optional<QString> brandActionError(BrandSlot slot) const;
    void setBrandActionError(BrandSlot slot, std::optional<QString> message);

    // --- team ---
    const QList<TeamMember> &teamMembers() const noexcept { return m_teamMembers; }
    const QList<TeamInvite> &teamInvites() const noexcept { return m_teamInvites; }
    const TeamLoadState &teamLoadState() const noexcept { return m_teamLoadState; }
    qint64 teamRequest() const noexcept { return m_teamRequest; }
    bool showInviteSheet() const noexcept { return m_showInviteSheet; }
    void setShowInviteSheet(bool value) { publish(m_showInviteSheet, value); }
    const QString &inviteEmail() const noexcept { return m_inviteEmail; }
    const QString &inviteName() const noexcept { return m_inviteName; }
    const QString &inviteRole() const noexcept { return m_inviteRole; }
    const QSet<QString> &inviteModules() const noexcept { return m_inviteModules; }
    void setInviteEmail(const QString &value) { publish(m_inviteEmail, value); }
    void setInviteName(const QString &value) { publish(m_inviteName, value); }
    void setInviteRole(const QString &value) { publish(m_inviteRole, value); }
    void setInviteModules(const QSet<QString> &value) { publish(m_inviteModules, value); }
    bool inviteInProgress() const { return slot(WriteKind::invite).busy(); }
    // The invite's name and e-mail as they are sent: spaces and tabs at both ends off.
    static QString trimmedInviteText(const QString &text);
    // Whether a typed invite address reads as one (one "@", a name before it,
    // a dotted domain after it, no spaces); the form says so before the press.
    static bool inviteEmailLooksValid(const QString &text);
    static constexpr char kInviteEmailInvalidText[] = "Enter a valid e-mail address, such as name@studio.example.";
    QCoro::Task<void> loadTeam();
    QCoro::Task<bool> inviteTeamMember();
    QCoro::Task<bool> revokeTeamInvite(QString inviteId);
    QCoro::Task<bool> deleteTeamInvite(QString inviteId);
    QCoro::Task<bool> resendTeamInvite(QString inviteId);
    QCoro::Task<bool> removeTeamMember(QString userId);

    // --- devices ---
    const QList<VarrowDevice> &varrowDevices() const noexcept { return m_varrowDevices; }
    const std::optional<VarrowDeviceCounts> &varrowCounts() const noexcept { return m_varrowCounts; }
    bool varrowLoading() const noexcept { return m_varrowLoading; }
    const std::optional<QString> &varrowError() const noexcept { return m_varrowError; }
    // The pairing token: shown as the pairing code only, never logged,
    // cached, put in an error text or on the clipboard.
    const std::optional<QString> &qrToken() const noexcept { return m_qrToken; }
    static constexpr qint64 kDeviceLimit = 25;
    QCoro::Task<void> loadVarrowDevices();
    QCoro::Task<bool> revokeVarrowDevice(QString deviceId);
    QCoro::Task<bool> removeVarrowDevice(QString deviceId);
    QCoro::Task<bool> renameVarrowDevice(QString deviceId, QString name);

    // --- team and device actions ---
    bool actionInProgress() const { return slot(WriteKind::teamAction).busy() || slot(WriteKind::deviceAction).busy(); }
    const std::optional<QString> &actionError() const noexcept { return m_actionError; }
    // The write whose landed refusal or unclear end the action error is (its
    // slot holds that outcome); none for the console's own refusals.
    const std::optional<WriteKind> &actionErrorWrite() const noexcept { return m_actionErrorWrite; }
    const std::optional<QString> &actionSuccess() const noexcept { return m_actionSuccess; }
    // The invite form's opening and cancel start it afresh.
    void clearActionError()
    {
        m_actionErrorWrite.reset();
        publish(m_actionError, std::optional<QString>());
    }

    // --- release and version gate ---
    const std::optional<TovelRelease> &latestRelease() const noexcept { return m_latestRelease; }
    bool updateChecking() const noexcept { return m_updateChecking; }
    const std::optional<QString> &updateError() const noexcept { return m_updateError; }
    bool hasCheckedUpdate() const noexcept { return m_hasCheckedUpdate; }
    QCoro::Task<void> checkForUpdate();
    bool isBelowMinimumVersion() const;
    bool showsUpgradeWarning() const;
    // The running console as the judgements see it (its own by default).
    void setClientVersion(QString version, qint64 build);

    // The outcome the last write of a kind published.
    const WriteSlot &slot(WriteKind kind) const;

private:
    // Sets a published value and announces it.
    template <typename T>
    void publish(T &field, const T &value)
    {
        field = value;
        emit changed();
    }
    WriteSlot &writable(WriteKind kind);
    // A press of a write whose same input is still out waits for that one and
    // shares its result: the same request never goes out twice at once.
    QCoro::Task<bool> joined(QString key, std::function<QCoro::Task<bool>()> run);
    QCoro::Task<bool> saveOperatorNameOnce();
    QCoro::Task<bool> saveEmailSenderOnce();
    QCoro::Task<bool> saveSendingDomainOnce();
    QCoro::Task<bool> removeSendingDomainOnce();
    QCoro::Task<bool> uploadArtworkOnce(BrandSlot slot, QByteArray data, QByteArray contentType);
    QCoro::Task<bool> removeWordmarkOnce(BrandSlot slot);
    QCoro::Task<bool> setInkOverrideOnce(BrandSlot slot, std::optional<InkPolarity> ink);
    QCoro::Task<bool> analyseBrandArtworkOnce(BrandSlot slot);
    // Whether the slot's artwork is prepared on the server; none when a read cannot tell.
    QCoro::Task<std::optional<bool>> artworkPrepared(BrandSlot slot);
    QCoro::Task<bool> listActionOnce(WriteKind kind, QString key, std::function<QCoro::Task<void>(CancelToken)> call,
                                     std::function<QCoro::Task<bool>(CancelToken)> confirm, bool clearsError,
                                     std::function<bool()> shownDone);
    SettingsProfileClient &profileClient();
    CacheStore *cacheFor(const std::optional<QUuid> &tenant) const;
    void applyProfile(const TenantProfile &fetched);
    void restoreCachedProfile();
    QCoro::Task<void> refreshBrandImageURLs(TenantProfile fetched, qint64 generation, QUuid tenant);
    void setSignedUrl(BrandSlot slot, std::optional<QString> url);
    QCoro::Task<bool> reloadedProfileMatches(std::function<bool(const TenantProfile &)> test, CancelToken token);
    // `applied` tells from the profile read back whether a lost answer's action
    // was made (none: the action changes nothing a read can show).
    // `followsAChange`: the step after a write of the same press (the
    // registration after a save, the clearing after the service's removal),
    // which goes as the request guard lets it; a press itself is refused
    // while the workspace's writes are.
    QCoro::Task<void> runDomainAction(QString action, QString failure, bool keepDmarc, bool clearsDmarc,
                                      std::function<bool(const TenantProfile &)> applied = {},
                                      bool followsAChange = false);
    QCoro::Task<void> registerSavedDomain();
    QCoro::Task<bool> clearDomainConfig(bool followsAChange);
    // A team or device action in its slot, the list read again after it.
    // `shownDone` tells from the team lists as last read whether the change is
    // made: a later read that shows it settles an unclear end on the page.
    QCoro::Task<bool> listAction(WriteKind kind, QString key, std::function<QCoro::Task<void>(CancelToken)> call,
                                 std::function<QCoro::Task<bool>(CancelToken)> confirm, bool clearsError,
                                 std::function<bool()> shownDone = {});
    bool isTeamReplyCurrent(qint64 request, const QUuid &user) const;
    // The ids (lower case) of the open invitations the team list holds for `email`.
    QSet<QString> openInvitationsOf(const QString &email) const;
    void resetTeam();
    // The failure text a write's outcome shows; none once it was applied.
    static std::optional<QString> failureText(const WriteOutcome &outcome);

    std::shared_ptr<SettingsProfileClient> m_profileOverride;
    std::unique_ptr<SettingsService> m_service;
    std::map<WriteKind, std::unique_ptr<WriteSlot>> m_slots;
    KeyedSingleFlight<bool> m_pressed;

    SettingsSubarea m_subarea = SettingsSubarea::account;
    bool m_canManageSettings = false;
    std::optional<TenantContext> m_context;
    std::optional<QUuid> m_tenantId;

    std::optional<TenantProfile> m_profile;
    bool m_profileLoading = false;
    std::optional<QString> m_profileError;
    bool m_profileRefreshFailed = false;
    QString m_editedDisplayName;
    std::optional<QString> m_logoSignedUrl;
    std::optional<QString> m_wordmarkSignedUrl;
    std::optional<QString> m_wordmarkDarkSignedUrl;
    bool m_wordmarkArtworkFailed = false;
    bool m_hasLoadedProfile = false;
    qint64 m_profileGeneration = 0;
    int m_profileReads = 0;

    QString m_editedOperatorName;
    bool m_isEditingOperatorName = false;
    std::optional<QString> m_operatorNameError;
    QString m_editedEmailHandle;
    QString m_editedContactEmail;
    bool m_isEditingEmailSender = false;
    std::optional<QString> m_emailSenderError;

    bool m_isEditingSendingDomain = false;
    QString m_editedSenderDomain;
    QString m_editedSenderEmail;
    QString m_editedReplyTo;
    std::optional<QString> m_sendingDomainError;
    QList<SendingDomainRecord> m_dnsRecords;
    // The domain (lower case) the records and the DMARC check were read for:
    // a profile naming another domain, or none registered, drops them.
    QString m_dnsRecordsDomain;
    void setDnsRecords(QList<SendingDomainRecord> records);
    std::optional<DmarcCheck> m_dmarcCheck;
    // The last records or DMARC read failed (for the registered domain the
    // profile names); cleared by the next read or when records arrive.
    std::optional<QString> m_dnsReadError;
    bool m_dnsReadErrorIsDmarc = false;
    bool m_dnsRecordsLoading = false;
    qint64 m_dnsReadRun = 0;
    // Another workspace or domain: a read still out no longer applies.
    void forgetDnsRead();
    bool m_domainActionInProgress = false;
    bool m_isVerifyPolling = false;
    qint64 m_pollRun = 0;
    bool m_showRemoveDomainConfirm = false;
    // The domain (lower case) the service removed while the configuration was
    // not cleared: a retry of the removal of that domain only clears; another
    // domain saved since is removed at the service first.
    std::optional<QString> m_domainRemovedAwaitingClear;
    std::chrono::milliseconds m_pollInterval = std::chrono::seconds(10);
    QString m_supportAddress = QStringLiteral("support@orvo-tovel.example");

    bool m_uploading[3] = {false, false, false};
    QHash<QString, QString> m_brandProcessingError;
    QHash<QString, QString> m_brandActionError;
    // Slots whose last preparation's answer was lost and could not be checked.
    QSet<QString> m_unclearAnalyses;

    QList<TeamMember> m_teamMembers;
    QList<TeamInvite> m_teamInvites;
    TeamLoadState m_teamLoadState;
    qint64 m_teamRequest = 0;
    bool m_showInviteSheet = false;
    QString m_inviteEmail;
    QString m_inviteName;
    QString m_inviteRole = QStringLiteral("operator");
    QSet<QString> m_inviteModules;
    // Per address whose invitation's end stayed unclear, the invitations it
    // held open before that first press: only another one can be its own.
    QHash<QString, QSet<QString>> m_invitesOpenBeforeUnclear;

    QList<VarrowDevice> m_varrowDevices;
    std::optional<VarrowDeviceCounts> m_varrowCounts;
    bool m_varrowLoading = false;
    std::optional<QString> m_varrowError;
    std::optional<QString> m_qrToken;
    qint64 m_deviceRequest = 0;

    std::optional<QString> m_actionError;
    std::optional<WriteKind> m_actionErrorWrite;
    // Sets both, without announcing it.
    void setActionError(std::optional<QString> text, std::optional<WriteKind> write = std::nullopt)
    {
        m_actionError = std::move(text);
        m_actionErrorWrite = m_actionError ? write : std::nullopt;
    }
    // The team action whose end stayed unclear, as the lists would show it done.
    std::function<bool()> m_unclearTeamActionDone;
    std::optional<QString> m_actionSuccess;

    std::optional<TovelRelease> m_latestRelease;
    bool m_updateChecking = false;
    std::optional<QString> m_updateError;
    bool m_hasCheckedUpdate = false;
    std::optional<QString> m_clientVersion;
    qint64 m_clientBuild = 0;
};

} // namespace orvo
