#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/BackendHttp.h"
#include "settings/SettingsRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace orvo {

// A failure the settings service finds itself, with the text to show; the
// release check carries the HTTP status as its code (-1 otherwise).
class SettingsServiceError : public BackendError
{
public:
    explicit SettingsServiceError(const QString &text, int code = -1);
    const QString &text() const noexcept { return description(); }
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

// The store's two profile operations, replaceable at its construction.
class SettingsProfileClient
{
public:
    virtual ~SettingsProfileClient() = default;
    virtual QCoro::Task<TenantProfile> fetchProfile(QUuid tenantId, CancelToken token) = 0;
    virtual QCoro::Task<QString> signedAssetURL(QString path, CancelToken token) = 0;
};

// The settings area's stateless client of the backend: the organisation
// row, its brand artwork, the e-mail sender and sending domain, the team,
// the paired devices with the pairing token, and the public release
// manifest. Every call takes its own copy of the client and a cancel token;
// backend failures are passed on unchanged, the service's own refusals are
// SettingsServiceError. The procedures act on the caller's workspace.
class SettingsService final : public SettingsProfileClient
{
public:
    static constexpr char kTenantTable[] = "orvo_tenants";
    static constexpr char kUpdateEmailSender[] = "orvo_tovel_update_tenant_email_sender";
    static constexpr char kUpdateSenderDomain[] = "orvo_tovel_update_tenant_sender_domain";
    static constexpr char kDomainFunction[] = "orvo-resend-domain";
    static constexpr char kSetLogoInk[] = "orvo_tovel_set_logo_ink";
    static constexpr char kListTeamMembers[] = "orvo_console_list_team_members";
    static constexpr char kListTeamInvites[] = "orvo_console_list_team_invites";
    static constexpr char kRevokeTeamInvite[] = "orvo_console_revoke_team_invite";
    static constexpr char kDeleteTeamInvite[] = "orvo_console_delete_team_invite";
    static constexpr char kRemoveTeamMember[] = "orvo_console_remove_team_member";
    static constexpr char kInviteTeamMember[] = "orvo_tovel_invite_team_member";
    static constexpr char kSendTeamInvite[] = "orvo-send-team-invite";
    static constexpr char kListDevices[] = "orvo_console_list_varrow_devices";
    static constexpr char kRevokeDevice[] = "orvo_console_revoke_varrow_device";
    static constexpr char kRemoveDevice[] = "orvo_console_remove_varrow_device";
    static constexpr char kRenameDevice[] = "orvo_console_rename_varrow_device";
    static constexpr char kDeviceCount[] = "orvo_console_varrow_device_count";
    static constexpr char kReleaseBucket[] = "orvo-tovel-releases";
    static constexpr char kReleaseManifest[] = "latest.json";
    // The most the manifest may be; a longer answer is refused unread.
    static constexpr qint64 kManifestLimit = 64 * 1024;

    explicit SettingsService(BackendHttp http);

    const BackendHttp &http() const noexcept { return m_http; }

    // --- the organisation row and its artwork ---
    QCoro::Task<TenantProfile> fetchProfile(QUuid tenantId, CancelToken token) override;
    // A reference beginning with "http" unchanged; else a path in the logo
    // bucket signed for an hour. Only https addresses are answered.
    QCoro::Task<QString> signedAssetURL(QString path, CancelToken token) override;
    // The path uploadArtwork stores these bytes under for the slot.
    static QString artworkPath(BrandSlot slot, QUuid tenantId, const QByteArray &data, const QByteArray &contentType);
    // Stores the image under its own path of the slot, records it, then
    // removes `previous` (the path the row named). Answers the new path; a
    // failed record leaves the old image the row's.
    QCoro::Task<QString> uploadArtwork(BrandSlot slot, QUuid tenantId, QByteArray data, QByteArray contentType,
                                       std::optional<QString> previous, CancelToken token) const;
    // Clears a wordmark's path on the row (the mark cannot be removed).
    QCoro::Task<void> removeWordmark(BrandSlot slot, CancelToken token) const;
    QCoro::Task<void> setLogoInk(BrandSlot slot, std::optional<InkPolarity> ink, CancelToken token) const;
    // Throws BrandAssetError when the answer does not show the slot prepared.
    QCoro::Task<void> analyseBrandAsset(BrandSlot slot, CancelToken token) const;

    // --- sender and sending domain ---
    // The first row, whatever it says; an empty answer is "No response from server".
    QCoro::Task<EmailSenderResult> updateEmailSender(QString handle, QString contactEmail, CancelToken token) const;
    QCoro::Task<SenderDomainUpdateResult> updateSenderDomain(QString domain, QString senderEmail, QString replyTo,
                                                             CancelToken token) const;
    QCoro::Task<SendingDomainResponse> sendingDomainAction(QString action, CancelToken token) const;

    // --- team ---
    QCoro::Task<QList<TeamMember>> listTeamMembers(CancelToken token) const;
    QCoro::Task<QList<TeamInvite>> listTeamInvites(CancelToken token) const;
    // Answers the new invitation's id.
    QCoro::Task<QUuid> inviteTeamMember(QString email, QString displayName, QString role, QStringList modules,
                                        CancelToken token) const;
    QCoro::Task<void> revokeTeamInvite(QString inviteId, CancelToken token) const;
    QCoro::Task<void> deleteTeamInvite(QString inviteId, CancelToken token) const;
    QCoro::Task<void> resendTeamInvite(QString inviteId, CancelToken token) const;
    QCoro::Task<void> removeTeamMember(QString userId, CancelToken token) const;

    // --- devices and pairing ---
    QCoro::Task<std::optional<QString>> fetchPairingToken(QUuid tenantId, CancelToken token) const;
    QCoro::Task<QList<VarrowDevice>> listVarrowDevices(qint64 limit, CancelToken token) const;
    QCoro::Task<void> revokeVarrowDevice(QString deviceId, CancelToken token) const;
    QCoro::Task<void> removeVarrowDevice(QString deviceId, CancelToken token) const;
    QCoro::Task<void> renameVarrowDevice(QString deviceId, QString name, CancelToken token) const;
    QCoro::Task<VarrowDeviceCounts> varrowDeviceCount(CancelToken token) const;

    // --- the release manifest, read without credentials ---
    QCoro::Task<TovelRelease> fetchLatestRelease(CancelToken token) const;

    // The action-row rule: an empty list or a first row with success is
    // success; else the row's message or `failure`.
    static void checkActionRows(const QJsonValue &answer, const QString &failure);

private:
    BackendHttp m_http;
};

} // namespace orvo
