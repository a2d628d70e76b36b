// The Settings store in the seeded walk (see support/SeededWalk.h): the
// account's name, the organisation's e-mail sender, its sending domain
// (saved, registered, verified, removed), its brand artwork (uploaded,
// replaced, removed, its ink set), the team (invites made, revoked, deleted
// and sent again, members removed) and devices (renamed and removed), each
// field drawn, under a colleague changing the same organisation row, artwork,
// members and devices straight into the stand-in, every network fault on the
// store's writes and reads, and the session's moves. The store keeps nothing
// in the keychain.
#include "settings/SettingsStateTestSupport.h"
#include "settings/SettingsWalkScreen.h"
#include "design/confirm/OrvoRemovalSheet.h"

#include "support/OperatorPortraitRows.h"
#include "support/SeededWalk.h"
#include "backend/OnboardingBrandService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/async/CancelledError.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsService.h"
#include "settings/views/SettingsLayout.h"
#include "appstate/AppState.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QUuid>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace orvo::test {
namespace {

using K = SettingsState::WriteKind;

const QByteArray kSettingsRowSaysNo = R"([{"success":false,"message":"Refused for the walk."}])";
const QByteArray kFunctionSaysNo = R"({"success":false,"message":"Refused for the walk.","error":"Refused for the walk."})";
constexpr char kLogoBucket[] = "orvo-tenant-logos";
constexpr BrandSlot kSlots[] = {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark};

// The organisation row's columns of a slot: its path, its ink and where the ink came from.
QString pathColumn(BrandSlot slot)
{
    return slot == BrandSlot::mark       ? QStringLiteral("logo_url")
           : slot == BrandSlot::wordmark ? QStringLiteral("logo_wordmark_url")
                                         : QStringLiteral("logo_wordmark_dark_url");
}

QString inkColumn(BrandSlot slot)
{
    return slot == BrandSlot::mark       ? QStringLiteral("logo_ink")
           : slot == BrandSlot::wordmark ? QStringLiteral("logo_wordmark_ink")
                                         : QStringLiteral("logo_wordmark_dark_ink");
}

K uploadKind(BrandSlot slot)
{
    return slot == BrandSlot::mark ? K::markUpload : slot == BrandSlot::wordmark ? K::wordmarkUpload : K::wordmarkDarkUpload;
}

// A picture of its own: its size, colour and format drawn, the serial in its pixels.
QByteArray walkPicture(WalkRandom &r, int serial, QByteArray &contentType)
{
    static const QList<QSize> sizes{QSize(64, 64), QSize(256, 256), QSize(600, 150), QSize(33, 7)};
    QImage image(sizes.at(r.below(int(sizes.size()))), QImage::Format_RGB32);
    image.fill(QColor::fromHsv(r.below(360), 40 + r.below(200), 40 + r.below(200)));
    image.setPixel(0, 0, qRgb(serial & 0xFF, (serial >> 8) & 0xFF, 7));
    const bool jpeg = r.chance(40);
    contentType = jpeg ? QByteArrayLiteral("image/jpeg") : QByteArrayLiteral("image/png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, jpeg ? "JPG" : "PNG", jpeg ? 90 : -1);
    if (bytes.isEmpty()) {
        contentType = QByteArrayLiteral("image/png");
        image.save(&buffer, "PNG");
    }
    return bytes;
}

class SettingsWalkStore final : public WalkStore
{
public:
    SettingsWalkStore(SettingsState &store, localbackend::RestService &rest, localbackend::StorageService &storage,
                      WorkspaceSession &session, StandIn &standIn)
        : m_standIn(standIn)
        , m_store(store)
        , m_rest(rest)
        , m_storage(storage)
        , m_session(session)
        , m_screen(std::make_unique<SettingsWalkScreen>(session))
    {
    }

    QString name() const override { return QStringLiteral("settings"); }
    // Lost answers' checks meet the colleague's changes of the same records.
    bool drawsUnappliedLoss() const override { return true; }

    void open() override
    {
        await(m_store.loadProfile(true), std::chrono::seconds(30));
        await(m_store.loadTeam(), std::chrono::seconds(30));
        await(m_store.loadVarrowDevices(), std::chrono::seconds(30));
        // The operator works on the pages, in the console's shell.
        m_screen->open();
    }

    std::vector<WalkAction> operatorActions() override
    {
        return {
            {QStringLiteral("operator-name"), [this](WalkRandom &r) { return operatorName(r); },
             [this] { return !m_store.operatorNameSaving(); }},
            {QStringLiteral("email-sender"), [this](WalkRandom &r) { return emailSender(r); },
             [this] { return !m_store.emailSenderSaving() && m_store.profile().has_value(); }},
            {QStringLiteral("invite"), [this](WalkRandom &r) { return invite(r); }, [this] { return !m_store.inviteInProgress(); }},
            {QStringLiteral("revoke-invite"), [this](WalkRandom &r) { return revokeInvite(r); },
             [this] { return !m_store.actionInProgress() && !pendingInvites().isEmpty(); }},
            {QStringLiteral("rename-device"), [this](WalkRandom &r) { return renameDevice(r); },
             [this] { return !m_store.actionInProgress() && !m_store.varrowDevices().isEmpty(); }},
            {QStringLiteral("remove-device"), [this](WalkRandom &r) { return removeDevice(r); },
             [this] { return !m_store.actionInProgress() && !m_store.varrowDevices().isEmpty(); }},
            {QStringLiteral("revoke-device"), [this](WalkRandom &r) { return revokeDevice(r); },
             [this] { return !m_store.actionInProgress() && !m_store.varrowDevices().isEmpty(); }},
            {QStringLiteral("portrait"), [this](WalkRandom &r) { return portrait(r); },
             [this] { return !m_session.operatorPortraits().saveSlot().busy(); }},
            {QStringLiteral("sending-domain"), [this](WalkRandom &r) { return sendingDomain(r); },
             [this] { return !m_store.sendingDomainSaving() && m_store.profile().has_value(); }},
            {QStringLiteral("register-domain"), [this](WalkRandom &) { return domainAction(false); },
             [this] { return !m_store.domainActionInProgress() && hasDomain(); }},
            {QStringLiteral("verify-domain"), [this](WalkRandom &) { return domainAction(true); },
             [this] { return !m_store.domainActionInProgress() && !m_store.isVerifyPolling() && hasDomain(); }},
            {QStringLiteral("remove-domain"), [this](WalkRandom &) { return removeDomain(); },
             [this] { return !m_store.domainActionInProgress() && hasDomain(); }},
            {QStringLiteral("upload-artwork"), [this](WalkRandom &r) { return uploadArtwork(r); },
             [this] { return m_store.profile().has_value(); }},
            {QStringLiteral("remove-wordmark"), [this](WalkRandom &r) { return removeWordmark(r); },
             [this] { return !shownArtwork(false).isEmpty(); }},
            {QStringLiteral("set-ink"), [this](WalkRandom &r) { return setInk(r); },
             [this] { return !shownArtwork(true).isEmpty(); }},
            {QStringLiteral("remove-member"), [this](WalkRandom &r) { return removeMember(r); },
             [this] { return !m_store.actionInProgress() && !removableMembers().isEmpty(); }},
            {QStringLiteral("delete-invite"), [this](WalkRandom &r) { return deleteInvite(r); },
             [this] { return !m_store.actionInProgress() && !m_store.teamInvites().isEmpty(); }},
            {QStringLiteral("resend-invite"), [this](WalkRandom &r) { return resendInvite(r); },
             [this] { return !m_store.actionInProgress() && !openInvites().isEmpty(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
            // On the pages.
            {QStringLiteral("screen-page"), [this](WalkRandom &r) { return screenPage(r); },
             [this] { return m_screen->module() != nullptr; }},
            {QStringLiteral("screen-invite"), [this](WalkRandom &r) { return screenInvite(r); },
             [this] { return m_screen->team() && !m_store.inviteInProgress(); }},
            {QStringLiteral("screen-invite-row"), [this](WalkRandom &r) { return screenInviteRow(r); },
             [this] { return !screenRowButtons(QStringLiteral("invite:")).isEmpty(); }},
            {QStringLiteral("screen-remove-member"), [this](WalkRandom &r) { return screenRemoveMember(r); },
             [this] { return !screenRowButtons(QStringLiteral("member:")).isEmpty(); }},
            {QStringLiteral("screen-domain-form"), [this](WalkRandom &r) { return screenDomainForm(r); },
             [this] { return m_screen->sending() && !m_store.sendingDomainSaving(); }},
            {QStringLiteral("screen-domain-step"), [this](WalkRandom &r) { return screenDomainStep(r); },
             [this] { return m_screen->sending() && !m_store.domainActionInProgress(); }},
            {QStringLiteral("screen-artwork"), [this](WalkRandom &r) { return screenArtwork(r); }, {}},
            {QStringLiteral("screen-leave-and-return"), [this](WalkRandom &) { return screenLeaveAndReturn(); },
             [this] { return m_screen->isOpen(); }},
            {QStringLiteral("screen-resize"), [this](WalkRandom &r) { return screenResize(r); },
             [this] { return m_screen->isOpen(); }},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("contact-email"), [this](WalkRandom &r) { return colleagueContact(r); }, {}},
            {QStringLiteral("rename-device"), [this](WalkRandom &r) { return colleagueDevice(r); },
             [this] { return !rows("orvo_varrow_devices").isEmpty(); }},
            {QStringLiteral("sending-domain"), [this](WalkRandom &r) { return colleagueDomain(r); }, {}},
            {QStringLiteral("display-name"), [this](WalkRandom &r) { return colleagueDisplayName(r); }, {}},
            {QStringLiteral("artwork"), [this](WalkRandom &r) { return colleagueArtwork(r); }, {}},
            {QStringLiteral("ink"), [this](WalkRandom &r) { return colleagueInk(r); }, {}},
            {QStringLiteral("member-role"), [this](WalkRandom &r) { return colleagueMemberRole(r); },
             [this] { return !colleagueMembers().isEmpty(); }},
            {QStringLiteral("member-joins"), [this](WalkRandom &r) { return colleagueMemberJoins(r); }, {}},
            {QStringLiteral("member-leaves"), [this](WalkRandom &r) { return colleagueMemberLeaves(r); },
             [this] { return !colleagueMembers().isEmpty(); }},
            {QStringLiteral("reorder-members"), [this](WalkRandom &r) { return colleagueReorder(r); },
             [this] { return rows("orvo_tenant_team_members").size() > 1; }},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        const auto function = [](const char *name) {
            return localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                     QStringLiteral("/functions/v1/") + QLatin1String(name));
        };
        return {
            {QStringLiteral("operator-name"), rpc("orvo_tovel_update_operator_name"), true, kSettingsRowSaysNo},
            {QStringLiteral("email-sender"), rpc("orvo_tovel_update_tenant_email_sender"), true, kSettingsRowSaysNo},
            {QStringLiteral("invite"), rpc("orvo_tovel_invite_team_member"), true, kSettingsRowSaysNo},
            {QStringLiteral("revoke-invite"), rpc("orvo_console_revoke_team_invite"), true, kSettingsRowSaysNo},
            {QStringLiteral("rename-device"), rpc(SettingsService::kRenameDevice), true, QByteArray("false")},
            {QStringLiteral("remove-device"), rpc(SettingsService::kRemoveDevice), true, QByteArray("false")},
            {QStringLiteral("revoke-device"), rpc(SettingsService::kRevokeDevice), true, QByteArray("false")},
            // Its answer carries no verdict: only a refusal counts.
            {QStringLiteral("portrait"), rpc(OperatorPortraitStore::kWriteProcedure), true},
            {QStringLiteral("sending-domain"), rpc(SettingsService::kUpdateSenderDomain), true, kSettingsRowSaysNo},
            {QStringLiteral("domain-function"), function(SettingsService::kDomainFunction), true, kFunctionSaysNo},
            {QStringLiteral("artwork-store"),
             localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/") + QLatin1String(kLogoBucket) + u'/',
                                                QStringLiteral("POST")),
             true},
            {QStringLiteral("mark-record"), rpc(OnboardingBrandService::kUpdateLogo), true, kSettingsRowSaysNo},
            {QStringLiteral("wordmark-record"), rpc(OnboardingBrandService::kUpdateWordmark), true, kSettingsRowSaysNo},
            {QStringLiteral("wordmark-dark-record"), rpc(OnboardingBrandService::kUpdateWordmarkDark), true,
             kSettingsRowSaysNo},
            {QStringLiteral("ink"), rpc(SettingsService::kSetLogoInk), true, kSettingsRowSaysNo},
            {QStringLiteral("prepare-artwork"), function(OnboardingBrandService::kIngestFunction), true, kFunctionSaysNo},
            {QStringLiteral("remove-member"), rpc(SettingsService::kRemoveTeamMember), true, kSettingsRowSaysNo},
            {QStringLiteral("delete-invite"), rpc(SettingsService::kDeleteTeamInvite), true, kSettingsRowSaysNo},
            {QStringLiteral("resend-invite"), function(SettingsService::kSendTeamInvite), true, kFunctionSaysNo},
            {QStringLiteral("members-read"), rpc(SettingsService::kListTeamMembers), false},
            {QStringLiteral("invites-read"), rpc(SettingsService::kListTeamInvites), false},
            {QStringLiteral("tenant-read"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"), QStringLiteral("GET")),
             false},
            {QStringLiteral("devices-read"),
             localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_varrow_devices"), QStringLiteral("GET")), false},
        };
    }

    // Every write control the pages and the invite form offer, each on by
    // the page's own rule (its refusal and its busy flag), off with the
    // page's sentence; a press calls the store's operation as the page would,
    // over what the operator typed last.
    std::vector<WalkControl> controls() override
    {
        const auto why = [this] { return pageRefusal(); };
        const auto on = [this](std::function<bool()> own) {
            return [this, own] { return pageRefusal().isEmpty() && own(); };
        };
        const auto always = [] { return true; };
        std::vector<WalkControl> out{
            {QStringLiteral("account name save"), on([this] { return !m_store.operatorNameSaving(); }), why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<bool> saving = m_store.saveOperatorName();
                 co_await std::move(saving);
             }},
            {QStringLiteral("contact e-mail save"), on([this] { return !m_store.emailSenderSaving(); }), why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<bool> saving = m_store.saveEmailSender();
                 co_await std::move(saving);
             }},
            {QStringLiteral("sending domain save"), on([this] { return !m_store.sendingDomainSaving(); }), why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<bool> saving = m_store.saveSendingDomain();
                 co_await std::move(saving);
             }},
            {QStringLiteral("get DNS records"), on([this] { return !m_store.domainActionInProgress(); }), why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<void> acting = m_store.registerSendingDomain();
                 co_await std::move(acting);
             }},
            {QStringLiteral("verify domain"),
             on([this] { return !m_store.domainActionInProgress() && !m_store.isVerifyPolling(); }), why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<void> acting = m_store.verifySendingDomain();
                 co_await std::move(acting);
             }},
            {QStringLiteral("check domain status"), on([this] { return !m_store.domainActionInProgress(); }), why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<void> acting = m_store.checkSendingDomainStatus();
                 co_await std::move(acting);
             }},
            {QStringLiteral("remove domain"), on(always), why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<bool> removing = m_store.removeSendingDomain();
                 co_await std::move(removing);
             }},
            {QStringLiteral("invite"), on([this] { return m_store.appState() && m_store.appState()->moduleAvailability().has_value(); }),
             why, {}},
            {QStringLiteral("send invite"), on([this] { return !m_store.inviteInProgress(); }), why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<bool> inviting = m_store.inviteTeamMember();
                 co_await std::move(inviting);
             }},
        };
        for (BrandSlot slot : kSlots) {
            const QString slotName = brandSlotWireValue(slot);
            out.push_back({slotName + QStringLiteral(" upload"), on([this, slot] { return !m_store.isUploading(slot); }), why,
                           [this, slot]() -> QCoro::Task<void> {
                               WalkRandom r(7, std::uint64_t(++m_serial));
                               QByteArray contentType;
                               const QByteArray picture = walkPicture(r, m_serial, contentType);
                               QCoro::Task<bool> uploading = m_store.uploadArtwork(slot, picture, contentType);
                               co_await std::move(uploading);
                           }});
            out.push_back({slotName + QStringLiteral(" ink"), on(always), why, [this, slot]() -> QCoro::Task<void> {
                               QCoro::Task<bool> setting = m_store.setInkOverride(slot, InkPolarity::dark);
                               co_await std::move(setting);
                           }});
            if (slot == BrandSlot::mark)
                continue;
            out.push_back({slotName + QStringLiteral(" removal"), on([this, slot] { return !m_store.isUploading(slot); }), why,
                           [this, slot]() -> QCoro::Task<void> {
                               QCoro::Task<bool> removing = m_store.removeWordmark(slot);
                               co_await std::move(removing);
                           }});
        }
        // The team's and the devices' rows, pressed on the first one shown.
        const auto idle = [this] { return !m_store.actionInProgress(); };
        const auto firstId = [](const auto &list, auto field) { return list.isEmpty() ? QString() : list.first().*field; };
        out.push_back({QStringLiteral("member removal"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                           const QString id = firstId(removableMembers(), &TeamMember::userId);
                           if (id.isEmpty())
                               co_return;
                           QCoro::Task<bool> removing = m_store.removeTeamMember(id);
                           co_await std::move(removing);
                       }});
        out.push_back({QStringLiteral("invitation resend"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                           const QString id = firstId(openInvites(), &TeamInvite::id);
                           if (id.isEmpty())
                               co_return;
                           QCoro::Task<bool> sending = m_store.resendTeamInvite(id);
                           co_await std::move(sending);
                       }});
        out.push_back({QStringLiteral("invitation revoke"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                           const QString id = firstId(pendingInvites(), &TeamInvite::id);
                           if (id.isEmpty())
                               co_return;
                           QCoro::Task<bool> revoking = m_store.revokeTeamInvite(id);
                           co_await std::move(revoking);
                       }});
        out.push_back({QStringLiteral("invitation delete"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                           const QString id = firstId(m_store.teamInvites(), &TeamInvite::id);
                           if (id.isEmpty())
                               co_return;
                           QCoro::Task<bool> deleting = m_store.deleteTeamInvite(id);
                           co_await std::move(deleting);
                       }});
        out.push_back({QStringLiteral("device rename"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                           const QString id = firstId(m_store.varrowDevices(), &VarrowDevice::deviceId);
                           if (id.isEmpty())
                               co_return;
                           QCoro::Task<bool> renaming = m_store.renameVarrowDevice(id, QStringLiteral("Pressed while blocked"));
                           co_await std::move(renaming);
                       }});
        out.push_back({QStringLiteral("device revoke"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                           const QString id = firstId(m_store.varrowDevices(), &VarrowDevice::deviceId);
                           if (id.isEmpty())
                               co_return;
                           QCoro::Task<bool> revoking = m_store.revokeVarrowDevice(id);
                           co_await std::move(revoking);
                       }});
        out.push_back({QStringLiteral("device removal"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                           const QString id = firstId(m_store.varrowDevices(), &VarrowDevice::deviceId);
                           if (id.isEmpty())
                               co_return;
                           QCoro::Task<bool> removing = m_store.removeVarrowDevice(id);
                           co_await std::move(removing);
                       }});
        for (WalkControl &control : out) {
            control.press = [this, kind = kindOfControl(control.name), press = control.press] {
                return pressWhileBlocked(kind, press);
            };
        }
        // What the pages show: each write control on them, read off the widget.
        for (const QPointer<QAbstractButton> &button : m_screen->writeControls()) {
            out.push_back({QStringLiteral("the page's ") + SettingsWalkScreen::describe(*button),
                           [button] { return button && button->isEnabled(); },
                           [button] { return button ? shownToolTip(*button) : QStringLiteral("(gone)"); },
                           [this, button]() -> QCoro::Task<void> {
                               ++m_screenPresses;
                               if (button)
                                   button->click();
                               co_return;
                           }});
        }
        return out;
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        screenHeld(view, checks);
        noteStoredPictures();
        // Once: each picture the operator sent is stored once, however its answers went.
        if (!m_pictures.isEmpty()) {
            QHash<QByteArray, int> stored;
            for (const QString &name : m_storage.objectNames(QLatin1String(kLogoBucket))) {
                if (const std::optional<QByteArray> data = m_storage.objectData(QLatin1String(kLogoBucket), name))
                    ++stored[*data];
            }
            for (const QByteArray &picture : std::as_const(m_pictures)) {
                const int copies = stored.value(picture);
                checks.expect(WalkRule::once, copies <= 1, QStringLiteral("a picture sent once is stored %1 times").arg(copies));
            }
        }
        // Nothing lost: the colleague's change stands unless the operator changed it since.
        for (const Kept &kept : m_kept) {
            if (!kept.superseded && !kept.byRight() && !kept.holds())
                checks.fail(WalkRule::nothingLost, QStringLiteral("the colleague's ") + kept.what
                                                       + QStringLiteral(" was undone by a write that did not change it"));
        }
        // Once: one pending invite per address the operator invited.
        for (const QString &email : std::as_const(m_invited)) {
            int pending = 0;
            for (const QJsonObject &row : rows("orvo_tenant_team_invites"))
                pending += row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0
                    && row.value(QStringLiteral("status")).toString() == QLatin1String("pending");
            checks.expect(WalkRule::once, pending <= 1, QStringLiteral("%1 pending invites for %2").arg(pending).arg(email));
        }
        for (Outcome &outcome : m_landed) {
            if (outcome.checked)
                continue;
            outcome.checked = true;
            if (outcome.once)
                checks.expect(WalkRule::once, outcome.once(), outcome.what + QStringLiteral(" reached the stand-in twice"));
            if (outcome.shown.kind == ShownOutcome::Kind::nothing)
                continue;
            const bool holds = outcome.held();
            const QString shown =
                QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
            if (outcome.shown.kind == ShownOutcome::Kind::success) {
                checks.expect(WalkRule::shownIsTrue, holds || outcome.colleagueSince(),
                              outcome.what + QStringLiteral(" shown saved, and the stand-in does not hold it"));
            } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
                checks.expect(WalkRule::shownIsTrue, !holds || outcome.heldBefore || outcome.colleagueSince(),
                              outcome.what + QStringLiteral(" shown not saved (") + shown + QStringLiteral("), and the stand-in holds it"));
            }
            if (outcome.shown.kind != ShownOutcome::Kind::success && outcome.typed && !holds) {
                checks.expect(WalkRule::inputKept, outcome.typed(),
                              outcome.what + QStringLiteral(" not saved (") + shown + QStringLiteral("), and what was typed is gone"));
            }
        }
    }

    QCoro::Task<void> settle() override
    {
        QCoro::Task<void> reading = reload();
        co_await std::move(reading);
        // The sending page reads the domain's records when it is shown.
        QCoro::Task<void> records = m_store.loadDnsRecords();
        co_await std::move(records);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        screenSettled(checks);
        for (int kind = int(K::operatorName); kind <= int(K::deviceAction); ++kind)
            checks.expect(WalkRule::settles, !m_store.slot(K(kind)).busy(),
                          QStringLiteral("write %1 is busy after the settle").arg(kind));
        checks.expect(WalkRule::settles, !m_store.domainActionInProgress() && !m_store.isVerifyPolling(),
                      QStringLiteral("a domain action is still running after the settle"));
        for (BrandSlot slot : kSlots)
            checks.expect(WalkRule::settles, !m_store.isUploading(slot),
                          brandSlotWireValue(slot) + QStringLiteral(" still uploading after the settle"));
        // The profile shown is the stand-in's row, field by field.
        if (m_store.profile() && !m_store.profileRefreshFailed()) {
            const TenantProfile &shown = *m_store.profile();
            const QJsonObject row = tenantRow();
            const auto same = [&](const char *column, const std::optional<QString> &value) {
                checks.expect(WalkRule::settles, textOf(row.value(QLatin1String(column))) == value.value_or(QString()),
                              QStringLiteral("the profile shows %1 \"%2\", the stand-in holds \"%3\"")
                                  .arg(QLatin1String(column), value.value_or(QString()), textOf(row.value(QLatin1String(column)))));
            };
            same("display_name", shown.displayName);
            same("sender_domain", shown.senderDomain);
            same("sender_email", shown.senderEmail);
            same("reply_to_email", shown.replyToEmail);
            same("resend_domain_id", shown.resendDomainId);
            same("logo_url", shown.logoUrl);
            same("logo_wordmark_url", shown.logoWordmarkUrl);
            same("logo_wordmark_dark_url", shown.logoWordmarkDarkUrl);
            same("logo_ink", shown.logoInk);
            same("logo_wordmark_ink", shown.logoWordmarkInk);
            same("logo_wordmark_dark_ink", shown.logoWordmarkDarkInk);
        }
        // Each slot's preview is of the file the row names, and there is none without one.
        if (m_store.profile() && !m_store.profileRefreshFailed()) {
            for (BrandSlot slot : kSlots) {
                const QString path = textOf(tenantRow().value(pathColumn(slot)));
                const std::optional<QString> &url = slot == BrandSlot::mark       ? m_store.logoSignedUrl()
                                                    : slot == BrandSlot::wordmark ? m_store.wordmarkSignedUrl()
                                                                                  : m_store.wordmarkDarkSignedUrl();
                checks.expect(WalkRule::settles, path.isEmpty() ? !url : url && url->contains(path),
                              brandSlotWireValue(slot) + QStringLiteral(" previews \"%1\", the row names \"%2\"")
                                                             .arg(url.value_or(QStringLiteral("nothing")), path));
            }
        }
        // The DNS records shown (and written into the instructions) are the saved domain's.
        if (m_store.profile()) {
            const QString domain = m_store.profile()->senderDomain.value_or(QString()).toLower();
            for (const SendingDomainRecord &record : m_store.dnsRecords())
                checks.expect(WalkRule::settles, !domain.isEmpty() && record.name.toLower().endsWith(u'.' + domain),
                              QStringLiteral("a DNS record for %1 is shown for the domain \"%2\"").arg(record.name, domain));
        }
        // The team listed is the stand-in's, in its order, each with its role.
        if (m_store.teamLoadState().kind == SettingsState::TeamLoadState::Kind::loaded) {
            QStringList listed, stored;
            for (const TeamMember &member : m_store.teamMembers())
                listed.append(member.userId.toLower() + u' ' + member.role.value_or(QString()));
            for (const QJsonObject &row : rows("orvo_tenant_team_members"))
                stored.append(row.value(QStringLiteral("user_id")).toString().toLower() + u' '
                              + row.value(QStringLiteral("role")).toString());
            checks.expect(WalkRule::settles, listed == stored,
                          QStringLiteral("the members listed (%1) differ from the stand-in's (%2) after the settle")
                              .arg(listed.join(u','), stored.join(u',')));
            QStringList invites, open;
            for (const TeamInvite &invite : m_store.teamInvites())
                invites.append(invite.id.toLower());
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("status")).toString() != QLatin1String("revoked"))
                    open.append(row.value(QStringLiteral("id")).toString().toLower());
            }
            checks.expect(WalkRule::settles, invites == open,
                          QStringLiteral("the invitations listed differ from the stand-in's after the settle"));
        }
        // The devices listed are the stand-in's, by name.
        QSet<QString> listed, stored;
        for (const VarrowDevice &device : m_store.varrowDevices())
            listed.insert(device.deviceId.toLower() + u' ' + device.displayName.value_or(QString()));
        for (const QJsonObject &row : rows("orvo_varrow_devices"))
            stored.insert(row.value(QStringLiteral("device_id")).toString().toLower() + u' '
                          + row.value(QStringLiteral("display_name")).toString());
        checks.expect(WalkRule::settles, m_store.varrowError().has_value() || listed == stored,
                      QStringLiteral("the devices listed differ from the stand-in's after the settle"));
    }

private:
    struct Outcome
    {
        QString what;
        ShownOutcome shown;
        std::function<bool()> held;
        std::function<bool()> typed;
        std::function<bool()> colleagueSince = [] { return false; };
        // Whether the press reached the stand-in at most once (empty: not counted).
        std::function<bool()> once;
        bool heldBefore = false;
        bool checked = false;
    };

    // A colleague's change, held while no later one of the same key replaced it.
    struct Kept
    {
        QString key;
        QString what;
        std::function<bool()> holds;
        std::function<bool()> byRight;
        bool superseded = false;
    };

    void keep(Kept kept)
    {
        for (Kept &earlier : m_kept) {
            if (earlier.key == kept.key)
                earlier.superseded = true;
        }
        m_kept.push_back(std::move(kept));
    }

    // The operator's presses of a group (a slot's artwork, its ink, the
    // domain, the sender): a change of the colleague's is the operator's to
    // undo once a press of its group started after it, or was out as it came.
    struct Presses
    {
        int started = 0;
        int out = 0;
    };
    std::function<bool()> byRightOf(const QString &group)
    {
        const Presses at = m_groups[group];
        return [this, group, at] { return at.out > 0 || m_groups[group].started != at.started; };
    }
    // Marks a press of the group out until the returned guard ends.
    std::shared_ptr<void> pressOf(const QString &group)
    {
        ++m_groups[group].started;
        ++m_groups[group].out;
        return std::shared_ptr<void>(nullptr, [this, group](void *) { --m_groups[group].out; });
    }

    // Every file the bucket held at some look, kept after it is removed.
    void noteStoredPictures()
    {
        for (const QString &name : m_storage.objectNames(QLatin1String(kLogoBucket))) {
            if (!m_seenObjects.contains(name)) {
                if (const std::optional<QByteArray> data = m_storage.objectData(QLatin1String(kLogoBucket), name))
                    m_seenObjects.insert(name, *data);
            }
        }
    }

    // The slot a control's press writes.
    static std::optional<K> kindOfControl(const QString &name)
    {
        static const std::map<QString, K> kinds{
            {QStringLiteral("account name save"), K::operatorName},
            {QStringLiteral("contact e-mail save"), K::emailSender},
            {QStringLiteral("sending domain save"), K::sendingDomain},
            {QStringLiteral("get DNS records"), K::domainAction},
            {QStringLiteral("verify domain"), K::domainAction},
            {QStringLiteral("check domain status"), K::domainAction},
            {QStringLiteral("remove domain"), K::domainRemove},
            {QStringLiteral("send invite"), K::invite},
            {QStringLiteral("member removal"), K::teamAction},
            {QStringLiteral("invitation resend"), K::teamAction},
            {QStringLiteral("invitation revoke"), K::teamAction},
            {QStringLiteral("invitation delete"), K::teamAction},
            {QStringLiteral("device rename"), K::deviceAction},
            {QStringLiteral("device revoke"), K::deviceAction},
            {QStringLiteral("device removal"), K::deviceAction},
        };
        if (const auto found = kinds.find(name); found != kinds.end())
            return found->second;
        for (BrandSlot slot : kSlots) {
            const QString slotName = brandSlotWireValue(slot);
            if (name == slotName + QStringLiteral(" upload"))
                return uploadKind(slot);
            if (name == slotName + QStringLiteral(" ink"))
                return K::ink;
            if (name == slotName + QStringLiteral(" removal"))
                return slot == BrandSlot::wordmark ? K::wordmarkRemoval : K::wordmarkDarkRemoval;
        }
        return std::nullopt;
    }

    // The pages' refusal over the workspace's context, as the store was handed it.
    QString pageRefusal() const
    {
        return settingsWriteRefusal(m_store.appState(), m_store.context().value_or(TenantContext{}));
    }

    QCoro::Task<void> pressWhileBlocked(std::optional<K> kind, std::function<QCoro::Task<void>()> press)
    {
        if (!press)
            co_return;
        // A later press of its kind: an earlier one ending after it does not
        // read the outcome this one leaves in the slot.
        if (kind)
            ++m_presses[*kind];
        QCoro::Task<void> pressing = press();
        co_await std::move(pressing);
    }

    static QString textOf(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

    bool hasDomain() const
    {
        return m_store.profile() && !m_store.profile()->senderDomain.value_or(QString()).isEmpty();
    }

    // Slots whose artwork the page shows (with the ink menu), or only the wordmarks (which can be removed).
    QList<BrandSlot> shownArtwork(bool withMark) const
    {
        QList<BrandSlot> out;
        for (BrandSlot slot : kSlots) {
            if ((withMark || slot != BrandSlot::mark) && !m_store.isUploading(slot)
                && !slotPathOf(m_store.profile(), slot).isEmpty())
                out.append(slot);
        }
        return out;
    }

    static QString slotPathOf(const std::optional<TenantProfile> &profile, BrandSlot slot)
    {
        if (!profile)
            return {};
        const std::optional<QString> &path = slot == BrandSlot::mark       ? profile->logoUrl
                                             : slot == BrandSlot::wordmark ? profile->logoWordmarkUrl
                                                                           : profile->logoWordmarkDarkUrl;
        return path.value_or(QString());
    }

    QList<TeamMember> removableMembers() const
    {
        QList<TeamMember> out;
        for (const TeamMember &member : m_store.teamMembers()) {
            if (member.role && *member.role != QLatin1String("owner"))
                out.append(member);
        }
        return out;
    }

    QList<TeamInvite> openInvites() const
    {
        QList<TeamInvite> out;
        for (const TeamInvite &invite : m_store.teamInvites()) {
            if (invite.isOpen())
                out.append(invite);
        }
        return out;
    }

    // The colleague's members to change: anyone but an owner.
    QList<QJsonObject> colleagueMembers() const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &row : rows("orvo_tenant_team_members")) {
            if (row.value(QStringLiteral("role")).toString() != QLatin1String("owner"))
                out.append(row);
        }
        return out;
    }

    bool memberStored(const QString &userId) const
    {
        for (const QJsonObject &row : rows("orvo_tenant_team_members")) {
            if (row.value(QStringLiteral("user_id")).toString().compare(userId, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    void setRows(const char *table, const QJsonArray &all)
    {
        using localbackend::ColumnType;
        const QString key = QLatin1String(table) == QLatin1String("orvo_tenant_team_members") ? QStringLiteral("user_id")
                                                                                              : QStringLiteral("id");
        m_rest.setTable(QLatin1String(table), all,
                        localbackend::RestService::TableSpec{{{QStringLiteral("tenant_id"), ColumnType::Uuid},
                                                              {key, ColumnType::Uuid}},
                                                             QStringLiteral("tenant_id")});
    }

    void patchTenant(const QJsonObject &patch)
    {
        QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenants"));
        if (all.isEmpty())
            return;
        QJsonObject row = all.first().toObject();
        for (auto it = patch.begin(); it != patch.end(); ++it)
            row.insert(it.key(), it.value());
        all.replace(0, row);
        m_rest.setTable(QStringLiteral("orvo_tenants"), all,
                        localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("id")});
    }

    QList<QJsonObject> rows(const char *table) const
    {
        QList<QJsonObject> out;
        for (const QJsonValue &row : m_rest.tableRows(QLatin1String(table)))
            out.append(row.toObject());
        return out;
    }

    QJsonObject tenantRow() const
    {
        const QList<QJsonObject> all = rows("orvo_tenants");
        return all.isEmpty() ? QJsonObject() : all.first();
    }

    QList<TeamInvite> pendingInvites() const
    {
        QList<TeamInvite> out;
        for (const TeamInvite &invite : m_store.teamInvites()) {
            if (invite.status.value_or(QString()) == QLatin1String("pending"))
                out.append(invite);
        }
        return out;
    }

    // A stored text holds what was typed: as typed, trimmed, or blank for blank.
    static bool holdsText(const QJsonValue &stored, const QString &typed)
    {
        const QString text = stored.isString() ? stored.toString() : QString();
        if (typed.trimmed().isEmpty())
            return text.trimmed().isEmpty();
        return text == typed || text == typed.trimmed();
    }

    // The press's own answer says whether it saved; the slot says how it failed,
    // unless a later press of the kind wrote it since.
    void land(Outcome outcome, K kind, bool saved, int press)
    {
        // Held as it ended counts too: a later press may change the record before the look.
        if (outcome.held && outcome.held()) {
            outcome.held = [] { return true; };
        }
        outcome.shown = saved ? ShownOutcome::success()
            : press == m_presses[kind] ? shownFromOutcome(m_store.slot(kind).outcome())
                                       : ShownOutcome{};
        if (!saved && outcome.shown.kind == ShownOutcome::Kind::success)
            outcome.shown = {};
        m_landed.push_back(std::move(outcome));
    }

    QCoro::Task<void> operatorName(WalkRandom &r)
    {
        const QString name = walk_values::name(r, 80) + QStringLiteral(" %1").arg(++m_serial);
        m_store.setEditingOperatorName(true);
        m_store.setEditedOperatorName(name);
        const std::size_t from = ledger().answered.size();
        Outcome outcome;
        outcome.what = QStringLiteral("operator name");
        // Held: a call the stand-in answered with success carried the name.
        outcome.held = [this, from, name] {
            for (std::size_t i = from; i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                if (a.path.endsWith(u"orvo_tovel_update_operator_name") && a.status >= 200 && a.status < 300
                    && holdsText(a.body.value(QStringLiteral("p_display_name")), name))
                    return true;
            }
            return false;
        };
        outcome.typed = [this, name] { return m_store.editedOperatorName() == name; };
        const int press = ++m_presses[K::operatorName];
        QCoro::Task<bool> saving = m_store.saveOperatorName();
        const bool saved = co_await std::move(saving);
        land(std::move(outcome), K::operatorName, saved, press);
    }

    QCoro::Task<void> emailSender(WalkRandom &r)
    {
        static const QStringList handles{QStringLiteral("press"), QStringLiteral("  news  "), QStringLiteral("hello")};
        const QString handle = handles.at(r.below(int(handles.size())));
        QString contact = walk_values::email(r);
        if (!contact.trimmed().isEmpty())
            contact.replace(u'@', QStringLiteral("+%1@").arg(++m_serial));
        m_store.setEditingEmailSender(true);
        m_store.setEditedEmailHandle(handle);
        m_store.setEditedContactEmail(contact);
        const int colleague = m_colleagueChanges;
        Outcome outcome;
        outcome.what = QStringLiteral("e-mail sender");
        outcome.held = [this, contact] { return holdsText(tenantRow().value(QStringLiteral("contact_email")), contact); };
        outcome.heldBefore = holdsText(tenantRow().value(QStringLiteral("contact_email")), contact);
        outcome.typed = [this, contact] { return m_store.editedContactEmail() == contact; };
        outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
        const std::shared_ptr<void> out = pressOf(QStringLiteral("sender"));
        const int press = ++m_presses[K::emailSender];
        QCoro::Task<bool> saving = m_store.saveEmailSender();
        const bool saved = co_await std::move(saving);
        land(std::move(outcome), K::emailSender, saved, press);
    }

    QCoro::Task<void> invite(WalkRandom &r)
    {
        // After an invite that did not end sent, the operator often presses
        // the same invite again (the same address): a retry of that input.
        const QString email = m_inviteAgain && r.chance(70) ? *m_inviteAgain
                                                            : QStringLiteral("walk.%1@orvo-tovel.test").arg(++m_serial);
        const QString typed = r.chance(30) ? QStringLiteral("  ") + email + QStringLiteral("\t") : email;
        const QString name = walk_values::text(r, 80, true);
        static const QStringList roles{QStringLiteral("member"), QStringLiteral("admin")};
        m_store.setShowInviteSheet(true);
        m_store.setInviteEmail(typed);
        m_store.setInviteName(name);
        m_store.setInviteRole(roles.at(r.below(int(roles.size()))));
        m_invited.append(email);
        Outcome outcome;
        outcome.what = QStringLiteral("invite");
        const std::size_t from = ledger().answered.size();
        // Held: the stand-in made it (the operator may delete it again before the press ends).
        outcome.held = [this, email, from] {
            for (std::size_t i = from; i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                if (a.path.endsWith(QLatin1String(SettingsService::kInviteTeamMember)) && a.status >= 200 && a.status < 300
                    && a.body.value(QStringLiteral("p_email")).toString().compare(email, Qt::CaseInsensitive) == 0)
                    return true;
            }
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        outcome.typed = [this, typed] { return m_store.inviteEmail() == typed; };
        // An invite form on screen shows what the operator gave the store now.
        QCoreApplication::processEvents();
        if (m_screen->isOpen() && m_screen->left().inviteOpen)
            m_screen->noteTyping();
        const int press = ++m_presses[K::invite];
        QCoro::Task<bool> inviting = m_store.inviteTeamMember();
        const bool saved = co_await std::move(inviting);
        m_inviteAgain = saved ? std::nullopt : std::optional<QString>(email);
        land(std::move(outcome), K::invite, saved, press);
    }

    QCoro::Task<void> revokeInvite(WalkRandom &r)
    {
        const QList<TeamInvite> pending = pendingInvites();
        const QString id = pending.at(r.below(int(pending.size()))).id;
        Outcome outcome;
        outcome.what = QStringLiteral("invite revoke");
        outcome.held = [this, id] {
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return row.value(QStringLiteral("status")).toString() != QLatin1String("pending");
            }
            return true;
        };
        // An earlier press left unclear may have revoked it already.
        outcome.heldBefore = outcome.held();
        const int press = ++m_presses[K::teamAction];
        QCoro::Task<bool> revoking = m_store.revokeTeamInvite(id);
        const bool saved = co_await std::move(revoking);
        land(std::move(outcome), K::teamAction, saved, press);
    }

    QCoro::Task<void> renameDevice(WalkRandom &r)
    {
        const QList<VarrowDevice> devices = m_store.varrowDevices();
        const QString id = devices.at(r.below(int(devices.size()))).deviceId;
        const QString name = walk_values::name(r, 60) + QStringLiteral(" %1").arg(++m_serial);
        const int colleague = m_colleagueChanges;
        Outcome outcome;
        outcome.what = QStringLiteral("device rename");
        outcome.held = [this, id, name] {
            for (const QJsonObject &row : rows("orvo_varrow_devices")) {
                if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return holdsText(row.value(QStringLiteral("display_name")), name);
            }
            return false;
        };
        outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
        const int press = ++m_presses[K::deviceAction];
        QCoro::Task<bool> renaming = m_store.renameVarrowDevice(id, name);
        const bool saved = co_await std::move(renaming);
        land(std::move(outcome), K::deviceAction, saved, press);
    }

    QCoro::Task<void> removeDevice(WalkRandom &r)
    {
        const QList<VarrowDevice> devices = m_store.varrowDevices();
        const QString id = devices.at(r.below(int(devices.size()))).deviceId;
        Outcome outcome;
        outcome.what = QStringLiteral("device removal");
        const auto gone = [this, id] {
            for (const QJsonObject &row : rows("orvo_varrow_devices")) {
                if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return false;
            }
            return true;
        };
        outcome.held = gone;
        outcome.heldBefore = gone();
        const int press = ++m_presses[K::deviceAction];
        QCoro::Task<bool> removing = m_store.removeVarrowDevice(id);
        const bool saved = co_await std::move(removing);
        land(std::move(outcome), K::deviceAction, saved, press);
    }

    // A device's access revoked: the row stays, signed out (revoked_at set).
    QCoro::Task<void> revokeDevice(WalkRandom &r)
    {
        const QList<VarrowDevice> devices = m_store.varrowDevices();
        const QString id = devices.at(r.below(int(devices.size()))).deviceId;
        Outcome outcome;
        outcome.what = QStringLiteral("device revoke");
        const auto revoked = [this, id] {
            for (const QJsonObject &row : rows("orvo_varrow_devices")) {
                if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return row.value(QStringLiteral("revoked_at")).isString();
            }
            return false;
        };
        outcome.held = revoked;
        outcome.heldBefore = revoked();
        const int press = ++m_presses[K::deviceAction];
        QCoro::Task<bool> revoking = m_store.revokeVarrowDevice(id);
        const bool saved = co_await std::move(revoking);
        land(std::move(outcome), K::deviceAction, saved, press);
    }

    // The operator's own photo set (a picture of the walk's) or removed. The
    // account page's editor takes a file through the system's dialog and
    // prepares it first, so the walk gives the store the bytes itself and
    // knows what the stand-in must hold.
    QCoro::Task<void> portrait(WalkRandom &r)
    {
        OperatorPortraitStore &portraits = m_session.operatorPortraits();
        std::optional<QByteArray> photo;
        if (!r.chance(25)) {
            QByteArray contentType;
            photo = walkPicture(r, ++m_serial, contentType);
        }
        if (!portraits.tenant() || !portraits.actor())
            co_return;
        const QUuid tenant = *portraits.tenant();
        const QUuid actor = *portraits.actor();
        const std::optional<QString> sent
            = photo ? std::optional<QString>(QString::fromLatin1(photo->toBase64())) : std::nullopt;
        Outcome outcome;
        outcome.what = photo ? QStringLiteral("portrait") : QStringLiteral("portrait removal");
        const auto stored = [this, actor, sent] {
            const std::optional<QString> now = storedOperatorPortrait(m_rest, actor);
            return sent ? now == sent : !now.has_value();
        };
        outcome.held = stored;
        outcome.heldBefore = stored();
        try {
            QCoro::Task<WriteOutcome> saving = portraits.save(photo, tenant, actor);
            const WriteOutcome ended = co_await std::move(saving);
            outcome.shown = shownFromOutcome(ended);
        } catch (const CancelledError &) {
            // The workspace changed under it: nothing is said of it.
            outcome.shown = {};
        }
        if (outcome.held())
            outcome.held = [] { return true; };
        m_landed.push_back(std::move(outcome));
    }

    // --- the sending domain ---

    static QString normalised(const QString &typed) { return typed.trimmed().toLower(); }

    bool domainHeld(const QString &domain, const QString &sender, const QString &replyTo) const
    {
        const QJsonObject row = tenantRow();
        return textOf(row.value(QStringLiteral("sender_domain"))) == domain
               && textOf(row.value(QStringLiteral("sender_email"))) == sender
               && textOf(row.value(QStringLiteral("reply_to_email"))) == replyTo;
    }

    QCoro::Task<void> sendingDomain(WalkRandom &r)
    {
        static const QStringList stems{QStringLiteral("mail"), QStringLiteral("News"), QStringLiteral("send")};
        static const QStringList locals{QStringLiteral("events"), QStringLiteral("Press"), QStringLiteral("hello.desk")};
        QString domain = stems.at(r.below(int(stems.size()))) + QStringLiteral(".walk%1.orvo-tovel.test").arg(++m_serial);
        // Now and then the saved one again, as typed differently.
        if (r.chance(20) && hasDomain())
            domain = *m_store.profile()->senderDomain;
        const QString typedDomain = r.chance(30) ? QStringLiteral("  ") + domain.toUpper() + QStringLiteral("\t") : domain;
        QString typedSender = locals.at(r.below(int(locals.size()))) + u'@' + domain;
        if (r.chance(30))
            typedSender = QStringLiteral(" ") + typedSender.toUpper();
        const QString typedReply = walk_values::email(r);
        m_store.setEditingSendingDomain(true);
        m_store.setEditedSenderDomain(typedDomain);
        m_store.setEditedSenderEmail(typedSender);
        m_store.setEditedReplyTo(typedReply);
        const QString d = normalised(typedDomain), s = normalised(typedSender), rt = normalised(typedReply);
        const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
        const std::size_t from = ledger().answered.size();
        Outcome outcome;
        outcome.what = QStringLiteral("sending domain");
        outcome.held = [this, d, s, rt] { return domainHeld(d, s, rt); };
        outcome.heldBefore = domainHeld(d, s, rt);
        outcome.typed = [this, typedDomain, typedSender, typedReply] {
            return m_store.editedSenderDomain() == typedDomain && m_store.editedSenderEmail() == typedSender
                   && m_store.editedReplyTo() == typedReply;
        };
        const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
        const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
        outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
        const int press = ++m_presses[K::sendingDomain];
        QCoro::Task<bool> saving = m_store.saveSendingDomain();
        const bool saved = co_await std::move(saving);
        // Once: one save of these values reached the stand-in at most.
        const std::size_t to = ledger().answered.size();
        outcome.once = [this, from, to, d, s, rt] {
            int made = 0;
            for (std::size_t i = from; i < to; ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                made += a.path.endsWith(QLatin1String(SettingsService::kUpdateSenderDomain)) && a.status >= 200
                        && a.status < 300 && a.body.value(QStringLiteral("p_sender_domain")).toString() == d
                        && a.body.value(QStringLiteral("p_sender_email")).toString() == s
                        && a.body.value(QStringLiteral("p_reply_to_email")).toString() == rt;
            }
            return made <= 1;
        };
        land(std::move(outcome), K::sendingDomain, saved, press);
    }

    QCoro::Task<void> domainAction(bool verify)
    {
        const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
        const int press = ++m_presses[K::domainAction];
        Outcome outcome;
        outcome.what = verify ? QStringLiteral("domain verification") : QStringLiteral("domain registration");
        // A registration shown made leaves the domain registered at the mail service.
        outcome.held = [this, verify] {
            return verify || !textOf(tenantRow().value(QStringLiteral("resend_domain_id"))).isEmpty();
        };
        outcome.heldBefore = true; // a domain registered before stays so: a failure is no news
        const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
        const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
        outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
        QCoro::Task<void> acting = verify ? m_store.verifySendingDomain() : m_store.registerSendingDomain();
        co_await std::move(acting);
        const std::optional<WriteOutcome> &ended = m_store.slot(K::domainAction).outcome();
        land(std::move(outcome), K::domainAction, ended && ended->isApplied(), press);
    }

    QCoro::Task<void> removeDomain()
    {
        const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
        const auto gone = [this] {
            const QJsonObject row = tenantRow();
            return textOf(row.value(QStringLiteral("sender_domain"))).isEmpty()
                   && textOf(row.value(QStringLiteral("resend_domain_id"))).isEmpty();
        };
        Outcome outcome;
        outcome.what = QStringLiteral("domain removal");
        outcome.held = gone;
        outcome.heldBefore = gone();
        const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
        const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
        outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
        QCoro::Task<bool> removing = m_store.removeSendingDomain();
        const bool removed = co_await std::move(removing);
        // Its two writes say how it ended in the page's one line.
        outcome.shown = removed ? ShownOutcome::success()
                        : m_store.sendingDomainError() ? shownFromErrorText(m_store.sendingDomainError())
                                                       : ShownOutcome{};
        if (outcome.held())
            outcome.held = [] { return true; };
        m_landed.push_back(std::move(outcome));
    }

    // --- the brand artwork ---

    bool pictureHeld(BrandSlot slot, const QByteArray &picture) const
    {
        const QString path = textOf(tenantRow().value(pathColumn(slot)));
        return !path.isEmpty() && m_storage.objectData(QLatin1String(kLogoBucket), path) == picture;
    }

    QCoro::Task<void> uploadArtwork(WalkRandom &r)
    {
        const BrandSlot slot = kSlots[r.below(3)];
        QByteArray contentType;
        const QByteArray picture = walkPicture(r, ++m_serial, contentType);
        m_pictures.append(picture);
        const QString group = QStringLiteral("artwork:") + brandSlotWireValue(slot);
        const std::shared_ptr<void> out = pressOf(group);
        Outcome outcome;
        outcome.what = brandSlotWireValue(slot) + QStringLiteral(" upload");
        // Held: a record of the slot the stand-in took named a file holding this picture (a
        // colleague's picture since is theirs to put there, and no receipt of this one).
        const std::size_t from = ledger().answered.size();
        outcome.held = [this, slot, picture, from] {
            const QString procedure = slot == BrandSlot::mark       ? QLatin1String(OnboardingBrandService::kUpdateLogo)
                                      : slot == BrandSlot::wordmark ? QLatin1String(OnboardingBrandService::kUpdateWordmark)
                                                                    : QLatin1String(OnboardingBrandService::kUpdateWordmarkDark);
            const QString parameter = slot == BrandSlot::mark ? QStringLiteral("p_logo_url") : QStringLiteral("p_wordmark_url");
            for (std::size_t i = from; i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                if (a.path.endsWith(u'/' + procedure) && a.status >= 200 && a.status < 300
                    && m_seenObjects.value(a.body.value(parameter).toString()) == picture)
                    return true;
            }
            return pictureHeld(slot, picture);
        };
        const K kind = uploadKind(slot);
        const int press = ++m_presses[kind];
        QCoro::Task<bool> uploading = m_store.uploadArtwork(slot, picture, contentType);
        co_await std::move(uploading);
        // A later replacement of the slot removes this file: what was stored is noted now.
        noteStoredPictures();
        // Stored is what the card says; a preparation that failed is said beside it.
        const std::optional<WriteOutcome> &ended = m_store.slot(kind).outcome();
        land(std::move(outcome), kind, ended && ended->isApplied(), press);
    }

    QCoro::Task<void> removeWordmark(WalkRandom &r)
    {
        const QList<BrandSlot> shown = shownArtwork(false);
        const BrandSlot slot = shown.at(r.below(int(shown.size())));
        const QString group = QStringLiteral("artwork:") + brandSlotWireValue(slot);
        const std::shared_ptr<void> out = pressOf(group);
        const auto gone = [this, slot] { return textOf(tenantRow().value(pathColumn(slot))).isEmpty(); };
        const QString procedure = slot == BrandSlot::wordmark ? QLatin1String(OnboardingBrandService::kUpdateWordmark)
                                                              : QLatin1String(OnboardingBrandService::kUpdateWordmarkDark);
        const std::size_t from = ledger().answered.size();
        Outcome outcome;
        outcome.what = brandSlotWireValue(slot) + QStringLiteral(" removal");
        // Held: the stand-in took a clearing of the slot (a picture uploaded since is a new one).
        outcome.held = [this, gone, procedure, from] {
            for (std::size_t i = from; i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                if (a.path.endsWith(u'/' + procedure) && a.status >= 200 && a.status < 300
                    && a.body.value(QStringLiteral("p_wordmark_url")).isNull())
                    return true;
            }
            return gone();
        };
        outcome.heldBefore = gone();
        const K kind = slot == BrandSlot::wordmark ? K::wordmarkRemoval : K::wordmarkDarkRemoval;
        const int press = ++m_presses[kind];
        QCoro::Task<bool> removing = m_store.removeWordmark(slot);
        const bool removed = co_await std::move(removing);
        land(std::move(outcome), kind, removed, press);
    }

    bool inkHeld(BrandSlot slot, std::optional<InkPolarity> ink) const
    {
        const QJsonObject row = tenantRow();
        const QString source = textOf(row.value(inkColumn(slot) + QStringLiteral("_source")));
        if (!ink)
            return source != QLatin1String("declared");
        return source == QLatin1String("declared") && textOf(row.value(inkColumn(slot))) == inkPolarityRawValue(*ink);
    }

    QCoro::Task<void> setInk(WalkRandom &r)
    {
        const QList<BrandSlot> shown = shownArtwork(true);
        const BrandSlot slot = shown.at(r.below(int(shown.size())));
        const int draw = r.below(4);
        const std::optional<InkPolarity> ink = draw < 3 ? std::optional(kInkPolarities[draw]) : std::nullopt;
        const QString group = QStringLiteral("ink:") + brandSlotWireValue(slot);
        const std::shared_ptr<void> out = pressOf(group);
        Outcome outcome;
        outcome.what = brandSlotWireValue(slot) + QStringLiteral(" ink ")
                       + (ink ? inkPolarityRawValue(*ink) : QStringLiteral("auto"));
        outcome.held = [this, slot, ink] { return inkHeld(slot, ink); };
        outcome.heldBefore = inkHeld(slot, ink);
        const std::function<bool()> moved = byRightOf(group);
        const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-") + group);
        outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
        const int press = ++m_presses[K::ink];
        QCoro::Task<bool> setting = m_store.setInkOverride(slot, ink);
        co_await std::move(setting);
        // The preparation after a mark's ink is said apart; the ink's own write says whether it was set.
        const std::optional<WriteOutcome> &ended = m_store.slot(K::ink).outcome();
        land(std::move(outcome), K::ink, ended && ended->isApplied(), press);
    }

    // --- the team ---

    QCoro::Task<void> removeMember(WalkRandom &r)
    {
        const QList<TeamMember> members = removableMembers();
        const QString userId = members.at(r.below(int(members.size()))).userId;
        const std::shared_ptr<void> out = pressOf(QStringLiteral("member:") + userId.toLower());
        Outcome outcome;
        outcome.what = QStringLiteral("member removal");
        outcome.held = [this, userId] { return !memberStored(userId); };
        outcome.heldBefore = !memberStored(userId);
        outcome.colleagueSince = byRightOf(QStringLiteral("colleague-members"));
        const int press = ++m_presses[K::teamAction];
        QCoro::Task<bool> removing = m_store.removeTeamMember(userId);
        const bool removed = co_await std::move(removing);
        land(std::move(outcome), K::teamAction, removed, press);
    }

    QCoro::Task<void> deleteInvite(WalkRandom &r)
    {
        const QList<TeamInvite> invites = m_store.teamInvites();
        const QString id = invites.at(r.below(int(invites.size()))).id;
        const auto gone = [this, id] {
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return false;
            }
            return true;
        };
        Outcome outcome;
        outcome.what = QStringLiteral("invite deletion");
        outcome.held = gone;
        outcome.heldBefore = gone();
        ++m_inviteDeletes[id.toLower()];
        const int press = ++m_presses[K::teamAction];
        QCoro::Task<bool> deleting = m_store.deleteTeamInvite(id);
        const bool deleted = co_await std::move(deleting);
        land(std::move(outcome), K::teamAction, deleted, press);
    }

    QCoro::Task<void> resendInvite(WalkRandom &r)
    {
        const QList<TeamInvite> open = openInvites();
        const QString id = open.at(r.below(int(open.size()))).id;
        // A press while one for the same invitation is still out shares its
        // mail: what that one sent counts for both.
        const auto out = m_resendsOut.find(id);
        const std::size_t from = out != m_resendsOut.end() ? out->second.from : ledger().answered.size();
        ResendOut &pressing = m_resendsOut[id];
        if (pressing.presses++ == 0)
            pressing.from = from;
        const std::shared_ptr<void> ends(nullptr, [this, id](void *) {
            if (--m_resendsOut[id].presses == 0)
                m_resendsOut.erase(id);
        });
        Outcome outcome;
        outcome.what = QStringLiteral("invitation sent again");
        // The operator's own deletion of the invitation since takes it away by right.
        outcome.colleagueSince = [this, id, deletes = m_inviteDeletes[id.toLower()]] {
            return m_inviteDeletes[id.toLower()] != deletes;
        };
        // Held: the mail function took it, for an invitation it has.
        outcome.held = [this, from, id] {
            const auto stored = [this, &id] {
                for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                    if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                        return true;
                }
                return false;
            };
            if (!stored())
                return false;
            for (std::size_t i = from; i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                if (a.path.endsWith(QLatin1String(SettingsService::kSendTeamInvite)) && a.status >= 200 && a.status < 300
                    && a.body.value(QStringLiteral("invite_id")).toString() == id)
                    return true;
            }
            return false;
        };
        const int press = ++m_presses[K::teamAction];
        QCoro::Task<bool> sending = m_store.resendTeamInvite(id);
        const bool sent = co_await std::move(sending);
        const std::size_t to = ledger().answered.size();
        outcome.once = [this, from, to, id] {
            int mails = 0;
            for (std::size_t i = from; i < to; ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                mails += a.path.endsWith(QLatin1String(SettingsService::kSendTeamInvite))
                         && a.body.value(QStringLiteral("invite_id")).toString() == id;
            }
            return mails <= 1;
        };
        land(std::move(outcome), K::teamAction, sent, press);
    }

    // --- the pages ---

    // The shown page's row buttons that may be pressed now, by the row's name.
    QList<QPointer<QAbstractButton>> screenRowButtons(const QString &rowPrefix) const
    {
        QList<QPointer<QAbstractButton>> out;
        TeamView *page = m_screen->team();
        if (!page)
            return out;
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || !button->isEnabled())
                continue;
            QWidget *row = button->parentWidget();
            while (row && !row->objectName().startsWith(rowPrefix))
                row = row->parentWidget();
            if (row)
                out.append(button);
        }
        return out;
    }

    // The row a button sits in: its record's id.
    static QString rowIdOf(QAbstractButton *button, const QString &rowPrefix)
    {
        for (QWidget *row = button; row; row = row->parentWidget()) {
            if (row->objectName().startsWith(rowPrefix))
                return row->objectName().mid(rowPrefix.size());
        }
        return {};
    }

    // Waits while the store is busy with what a press started.
    QCoro::Task<void> whileBusy(std::function<bool()> busy)
    {
        while (busy()) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The sidebar's page, or the page the walk draws.
    QCoro::Task<void> screenPage(WalkRandom &r)
    {
        static const SettingsSubarea pages[] = {SettingsSubarea::team, SettingsSubarea::organisation,
                                                SettingsSubarea::sendingAndDomains};
        m_screen->showPage(pages[r.below(3)]);
        co_return;
    }

    // [ INVITE ], the form typed into key by key, [ SEND INVITE ] once or twice.
    QCoro::Task<void> screenInvite(WalkRandom &r)
    {
        if (m_screen->left().page != SettingsSubarea::team)
            m_screen->showPage(SettingsSubarea::team);
        TeamView *page = m_screen->team();
        if (!page)
            co_return;
        if (!m_screen->inviteForm()) {
            auto *open = page->findChild<QAbstractButton *>(QStringLiteral("teamInvite"));
            if (!open || !open->isEnabled())
                co_return;
            open->click();
            waitUntil([this] { return m_screen->shownInviteForm() != nullptr; }, kStandInFinishes);
        }
        QPointer<InviteForm> form = m_screen->shownInviteForm();
        if (!form)
            co_return;
        const QString email = QStringLiteral("walk.%1@orvo-tovel.test").arg(++m_serial);
        walkTypeInto(form->emailField(), r.chance(30) ? QStringLiteral("  ") + email + QStringLiteral(" ") : email);
        walkTypeInto(form->nameField(), walk_values::text(r, 80, true));
        m_screen->noteTyping();
        if (!form->sendButton()->isEnabled())
            co_return;
        const QString typed = form->emailField()->text();
        m_invited.append(email);
        Outcome outcome;
        outcome.what = QStringLiteral("the form's invite");
        const std::size_t from = ledger().answered.size();
        outcome.held = [this, email, from] {
            for (std::size_t i = from; i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                if (a.path.endsWith(QLatin1String(SettingsService::kInviteTeamMember)) && a.status >= 200 && a.status < 300
                    && a.body.value(QStringLiteral("p_email")).toString().compare(email, Qt::CaseInsensitive) == 0)
                    return true;
            }
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        outcome.typed = [form, typed] { return form && form->emailField()->text() == typed; };
        const int press = ++m_presses[K::invite];
        const int screenPress = ++m_screenPresses;
        form->sendButton()->click();
        if (r.chance(30) && form)
            form->sendButton()->click();
        QCoro::Task<void> waiting = whileBusy([this] { return m_store.inviteInProgress(); });
        co_await std::move(waiting);
        const std::optional<WriteOutcome> &ended = m_store.slot(K::invite).outcome();
        const bool saved = ended && ended->isApplied();
        // What the form says: closed once sent, else its note or its line.
        if (screenPress == m_screenPresses && press == m_presses[K::invite]) {
            const bool closed = !form || m_screen->inviteForm() != form.data();
            m_screenFaults.expect(WalkRule::shownIsTrue, closed == saved,
                                  QStringLiteral("the invite form %1 after an invite %2")
                                      .arg(closed ? QStringLiteral("closed") : QStringLiteral("stayed"),
                                           saved ? QStringLiteral("sent") : QStringLiteral("not sent")));
            if (!closed && ended && !saved)
                m_screenFaults.expect(WalkRule::shownIsTrue, !form->errorText().isEmpty() || !form->noteText().isEmpty(),
                                      QStringLiteral("the invite form says nothing of \"") + ended->message() + u'"');
            if (closed)
                m_screen->left().inviteOpen = false;
        }
        land(std::move(outcome), K::invite, saved, press);
    }

    // A row's [ RESEND ], [ REVOKE ] or [ DELETE ].
    QCoro::Task<void> screenInviteRow(WalkRandom &r)
    {
        const QList<QPointer<QAbstractButton>> buttons = screenRowButtons(QStringLiteral("invite:"));
        if (buttons.isEmpty())
            co_return;
        QPointer<QAbstractButton> button = buttons.at(r.below(int(buttons.size())));
        const QString id = rowIdOf(button, QStringLiteral("invite:"));
        const QString label = button->text();
        const auto stored = [this, id]() -> std::optional<QJsonObject> {
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return row;
            }
            return std::nullopt;
        };
        Outcome outcome;
        outcome.what = QStringLiteral("the row's ") + label + QStringLiteral(" of invite ") + id;
        if (label.contains(QStringLiteral("REVOKE")))
            outcome.held = [stored] { return !stored() || stored()->value(QStringLiteral("status")).toString() != QLatin1String("pending"); };
        else if (label.contains(QStringLiteral("DELETE")))
            outcome.held = [stored] { return !stored().has_value(); };
        else
            outcome.held = [] { return true; }; // a mail sent again leaves nothing to read
        outcome.heldBefore = !label.contains(QStringLiteral("RESEND")) && outcome.held();
        if (label.contains(QStringLiteral("DELETE")))
            ++m_inviteDeletes[id.toLower()];
        const int press = ++m_presses[K::teamAction];
        ++m_screenPresses;
        button->click();
        QCoro::Task<void> waiting = whileBusy([this] { return m_store.actionInProgress(); });
        co_await std::move(waiting);
        const std::optional<WriteOutcome> &ended = m_store.slot(K::teamAction).outcome();
        land(std::move(outcome), K::teamAction, ended && ended->isApplied(), press);
    }

    // A member row's remove button, then REMOVE in the question.
    QCoro::Task<void> screenRemoveMember(WalkRandom &r)
    {
        const QList<QPointer<QAbstractButton>> buttons = screenRowButtons(QStringLiteral("member:"));
        if (buttons.isEmpty())
            co_return;
        QPointer<QAbstractButton> button = buttons.at(r.below(int(buttons.size())));
        const QString userId = rowIdOf(button, QStringLiteral("member:"));
        button->click();
        TeamView *page = m_screen->team();
        waitUntil([page] { return page && page->removalSheet()->isShown(); }, kStandInFinishes);
        auto *sheet = page && page->removalSheet()->isShown() && page->removalSheet()->dialog()
            ? page->removalSheet()->dialog()->findChild<OrvoRemovalSheet *>()
            : nullptr;
        if (!sheet)
            co_return;
        // Now and then the operator thinks again.
        if (r.chance(20)) {
            sheet->backButton()->click();
            co_return;
        }
        const std::shared_ptr<void> out = pressOf(QStringLiteral("member:") + userId.toLower());
        Outcome outcome;
        outcome.what = QStringLiteral("the page's removal of ") + userId;
        outcome.held = [this, userId] { return !memberStored(userId); };
        outcome.heldBefore = outcome.held();
        outcome.colleagueSince = byRightOf(QStringLiteral("colleague-members"));
        const int press = ++m_presses[K::teamAction];
        ++m_screenPresses;
        sheet->removeButton()->click();
        QCoro::Task<void> waiting = whileBusy([this] { return m_store.actionInProgress(); });
        co_await std::move(waiting);
        const std::optional<WriteOutcome> &ended = m_store.slot(K::teamAction).outcome();
        land(std::move(outcome), K::teamAction, ended && ended->isApplied(), press);
    }

    // [ CONFIGURE DOMAIN ] or [ EDIT ], the form typed into, [ SAVE & GET DNS RECORDS ].
    QCoro::Task<void> screenDomainForm(WalkRandom &r)
    {
        SendingDomainSection *section = m_screen->sending();
        if (!section)
            co_return;
        if (!section->form() || !section->form()->isVisible()) {
            QAbstractButton *open = section->findChild<QAbstractButton *>(QStringLiteral("sendingConfigure"));
            if (!open || !open->isVisible())
                open = section->findChild<QAbstractButton *>(QStringLiteral("sendingEdit"));
            if (!open || !open->isVisible() || !open->isEnabled())
                co_return;
            open->click();
            waitUntil([this] { return m_screen->sending() && m_screen->sending()->form() && m_screen->sending()->form()->isVisible(); },
                      kStandInFinishes);
        }
        section = m_screen->sending();
        QPointer<SendingDomainForm> form = section ? section->form() : nullptr;
        if (!form || !form->isVisible())
            co_return;
        static const QStringList stems{QStringLiteral("mail"), QStringLiteral("News"), QStringLiteral("send")};
        const QString domain = stems.at(r.below(int(stems.size()))) + QStringLiteral(".walk%1.orvo-tovel.test").arg(++m_serial);
        walkTypeInto(form->domainField(), r.chance(30) ? domain.toUpper() : domain);
        walkTypeInto(form->senderField(), QStringLiteral("press@") + domain);
        walkTypeInto(form->replyToField(), walk_values::email(r));
        if (!form->saveButton()->isEnabled())
            co_return;
        const QString typedDomain = form->domainField()->text(), typedSender = form->senderField()->text(),
                      typedReply = form->replyToField()->text();
        const QString d = normalised(typedDomain), se = normalised(typedSender), rt = normalised(typedReply);
        const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
        Outcome outcome;
        outcome.what = QStringLiteral("the form's sending domain");
        outcome.held = [this, d, se, rt] { return domainHeld(d, se, rt); };
        outcome.heldBefore = domainHeld(d, se, rt);
        outcome.typed = [form, typedDomain, typedSender, typedReply] {
            return form && form->domainField()->text() == typedDomain && form->senderField()->text() == typedSender
                   && form->replyToField()->text() == typedReply;
        };
        const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
        const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
        outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
        const int press = ++m_presses[K::sendingDomain];
        ++m_screenPresses;
        form->saveButton()->click();
        QCoro::Task<void> waiting = whileBusy([this] { return m_store.sendingDomainSaving() || m_store.domainActionInProgress(); });
        co_await std::move(waiting);
        const std::optional<WriteOutcome> &ended = m_store.slot(K::sendingDomain).outcome();
        land(std::move(outcome), K::sendingDomain, ended && ended->isApplied(), press);
    }

    // A step of the saved domain: [ GET DNS RECORDS ], [ VERIFY ], [ CHECK
    // STATUS ], or [ REMOVE ] and the question's REMOVE DOMAIN.
    QCoro::Task<void> screenDomainStep(WalkRandom &r)
    {
        SendingDomainSection *section = m_screen->sending();
        if (!section)
            co_return;
        QList<QPointer<QAbstractButton>> steps;
        for (const char *name : {"sendingRegister", "sendingVerify", "sendingCheckStatus", "sendingRemove"}) {
            for (QAbstractButton *button : section->findChildren<QAbstractButton *>(QLatin1String(name))) {
                if (button->isVisible() && button->isEnabled())
                    steps.append(button);
            }
        }
        if (steps.isEmpty())
            co_return;
        QPointer<QAbstractButton> button = steps.at(r.below(int(steps.size())));
        const QString name = button->objectName();
        const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
        const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
        const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
        Outcome outcome;
        outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
        if (name == QLatin1String("sendingRemove")) {
            button->click();
            waitUntil([this] { return m_screen->sending() && m_screen->sending()->removalSheet()->isShown(); }, kStandInFinishes);
            SheetHost *host = m_screen->sending() ? m_screen->sending()->removalSheet() : nullptr;
            auto *sheet = host && host->dialog() ? host->dialog()->findChild<OrvoRemovalSheet *>() : nullptr;
            if (!sheet || !sheet->removeButton()->isEnabled())
                co_return;
            const auto gone = [this] {
                const QJsonObject row = tenantRow();
                return textOf(row.value(QStringLiteral("sender_domain"))).isEmpty()
                       && textOf(row.value(QStringLiteral("resend_domain_id"))).isEmpty();
            };
            outcome.what = QStringLiteral("the page's domain removal");
            outcome.held = gone;
            outcome.heldBefore = gone();
            ++m_screenPresses;
            sheet->removeButton()->click();
            QCoro::Task<void> waiting = whileBusy([this] { return m_store.slot(K::domainRemove).busy(); });
            co_await std::move(waiting);
            const std::optional<QString> error = m_store.sendingDomainError();
            outcome.shown = !error ? (gone() ? ShownOutcome::success() : ShownOutcome{}) : shownFromErrorText(error);
            if (outcome.held())
                outcome.held = [] { return true; };
            m_landed.push_back(std::move(outcome));
            co_return;
        }
        const bool verify = name != QLatin1String("sendingRegister");
        const int press = ++m_presses[K::domainAction];
        outcome.what = QStringLiteral("the page's ") + name;
        outcome.held = [this, verify] { return verify || !textOf(tenantRow().value(QStringLiteral("resend_domain_id"))).isEmpty(); };
        outcome.heldBefore = true;
        ++m_screenPresses;
        button->click();
        QCoro::Task<void> waiting = whileBusy([this] { return m_store.domainActionInProgress(); });
        co_await std::move(waiting);
        const std::optional<WriteOutcome> &ended = m_store.slot(K::domainAction).outcome();
        land(std::move(outcome), K::domainAction, ended && ended->isApplied(), press);
    }

    // A card's [ UPLOAD ]: the open panel answered with a picture on disk.
    QCoro::Task<void> screenArtwork(WalkRandom &r)
    {
        OrganisationPage *page = m_screen->artworkPage();
        const BrandSlot slot = kSlots[r.below(3)];
        const QString key = brandSlotWireValue(slot);
        auto *upload = page->findChild<QAbstractButton *>(QStringLiteral("artworkUpload-") + key);
        if (!upload || !upload->isVisible() || !upload->isEnabled())
            co_return;
        // A picture of its own, lossless so that its mark survives the preparation.
        QImage image(QSize(64 + r.below(400), 32 + r.below(200)), QImage::Format_RGB32);
        image.fill(QColor::fromHsv(r.below(360), 120, 160));
        const int serial = ++m_serial;
        image.setPixel(0, 0, qRgb(serial & 0xFF, (serial >> 8) & 0xFF, 9));
        const QString path = m_pictureFolder.filePath(QStringLiteral("artwork-%1.png").arg(serial));
        image.save(path, "PNG");
        const QString group = QStringLiteral("artwork:") + key;
        const std::shared_ptr<void> out = pressOf(group);
        const QSize size = image.size();
        const QRgb mark = image.pixel(0, 0);
        Outcome outcome;
        outcome.what = QStringLiteral("the card's ") + key + QStringLiteral(" upload");
        outcome.held = [this, slot, size, mark] { return slotHoldsPicture(slot, size, mark); };
        outcome.once = [this, size, mark] { return storedLike(size, mark) <= 1; };
        const K kind = uploadKind(slot);
        const int press = ++m_presses[kind];
        ++m_screenPresses;
        m_screen->pick(path);
        const qsizetype sentBefore = m_standIn.requests().size();
        upload->click();
        // The picture is prepared, then stored: the press ends with both.
        QCoro::Task<void> waiting = whileBusy([this, slot, kind] { return m_store.isUploading(slot) || m_store.slot(kind).busy(); });
        co_await std::move(waiting);
        noteStoredPictures();
        // Only the upload's own requests count: the shell reads on its own meanwhile.
        bool sent = false;
        const QString stored = QStringLiteral("/storage/v1/object/") + QLatin1String(kLogoBucket) + u'/';
        const QString prepared = QStringLiteral("/functions/v1/") + QLatin1String(OnboardingBrandService::kIngestFunction);
        for (qsizetype i = sentBefore; i < m_standIn.requests().size(); ++i) {
            const QString path = m_standIn.requests().at(i).path;
            sent = sent || path.startsWith(stored) || path == prepared;
        }
        if (!sent) {
            // Refused before anything went: the card says why.
            const std::optional<QString> said = m_store.brandActionError(slot);
            outcome.shown = said ? ShownOutcome::failure(*said) : ShownOutcome{};
            m_landed.push_back(std::move(outcome));
            co_return;
        }
        const std::optional<WriteOutcome> &ended = m_store.slot(kind).outcome();
        land(std::move(outcome), kind, ended && ended->isApplied(), press);
    }

    // The picture the slot's row names is the one sent: its size and its mark.
    bool slotHoldsPicture(BrandSlot slot, QSize size, QRgb mark) const
    {
        const QString path = textOf(tenantRow().value(pathColumn(slot)));
        const std::optional<QByteArray> data = path.isEmpty() ? std::nullopt
                                                               : m_storage.objectData(QLatin1String(kLogoBucket), path);
        const QImage stored = data ? QImage::fromData(*data) : QImage();
        return !stored.isNull() && stored.size() == size && stored.pixel(0, 0) == mark;
    }
    int storedLike(QSize size, QRgb mark) const
    {
        int count = 0;
        for (const QString &name : m_storage.objectNames(QLatin1String(kLogoBucket))) {
            const std::optional<QByteArray> data = m_storage.objectData(QLatin1String(kLogoBucket), name);
            const QImage stored = data ? QImage::fromData(*data) : QImage();
            count += !stored.isNull() && stored.size() == size && stored.pixel(0, 0) == mark;
        }
        return count;
    }

    // To Publishing and back through the shell's route.
    QCoro::Task<void> screenLeaveAndReturn()
    {
        const std::optional<SettingsSubarea> page = m_screen->left().page;
        m_screen->stage()->select(TovelModule::publishing);
        QCoreApplication::processEvents();
        m_screen->stage()->select(TovelModule::settings);
        waitUntil([this] { return m_screen->module() && m_screen->module()->page(); }, kStandInFinishes);
        // The module is made again: its page is the store's, its scroll at the top.
        m_screen->left().page = page;
        m_screen->noteTyping();
        m_screen->noteScroll();
        co_return;
    }

    QCoro::Task<void> screenResize(WalkRandom &r)
    {
        static const QList<QSize> sizes{QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)};
        m_screen->window()->resize(sizes.at(r.below(int(sizes.size()))));
        m_screen->noteScroll();
        co_return;
    }

    // What the pages show after a step: what the operator left on them, and
    // what their presses met.
    void screenHeld(const WalkView &view, WalkChecks &checks)
    {
        for (const WalkChecks::Failure &f : m_screenFaults.failures())
            checks.fail(f.rule, f.what);
        m_screenFaults = WalkChecks();
        if (!m_screen->isOpen() || !m_screen->module())
            return;
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        SettingsWalkScreen::Left &left = m_screen->left();
        // Steady: the page stays the operator's.
        if (left.page)
            checks.expect(WalkRule::steady, m_screen->module()->visibleSubarea() == *left.page,
                          QStringLiteral("the page moved from %1 to %2")
                              .arg(settingsSubareaTitle(*left.page), settingsSubareaTitle(m_screen->module()->visibleSubarea())));
        // Steady: the invite form and its typing.
        if (left.inviteOpen) {
            InviteForm *form = m_screen->inviteForm();
            const std::optional<WriteOutcome> &ended = m_store.slot(K::invite).outcome();
            if (!form) {
                checks.expect(WalkRule::steady, (ended && ended->isApplied()) || view.inFlight,
                              QStringLiteral("the invite form with \"%1\" typed went").arg(left.email));
                if ((ended && ended->isApplied()) || !view.inFlight)
                    left.inviteOpen = false;
            } else {
                checks.expect(WalkRule::steady, form->emailField()->text() == left.email,
                              QStringLiteral("the invite form's address reads \"%1\", typed \"%2\"")
                                  .arg(form->emailField()->text(), left.email));
            }
        }
        // Shown is true: the count the Team page says is the list it shows.
        if (TeamView *page = m_screen->team()) {
            if (m_store.teamLoadState().kind == SettingsState::TeamLoadState::Kind::loaded) {
                const auto *count = page->findChild<QLabel *>(QStringLiteral("teamMemberCount"));
                if (count && count->isVisible())
                    checks.expect(WalkRule::shownIsTrue, count->text() == TeamView::memberCountLabel(m_store.teamMembers().size()),
                                  QStringLiteral("the Team page says \"%1\" of %2 members")
                                      .arg(count->text())
                                      .arg(m_store.teamMembers().size()));
            }
        }
        // Steady: the page's scroll (as far as the page still reaches).
        if (QScrollBar *bar = m_screen->scrollBar())
            checks.expect(WalkRule::steady, bar->value() == std::min(left.scroll, bar->maximum()),
                          QStringLiteral("the page scrolled from %1 to %2").arg(left.scroll).arg(bar->value()));
    }

    // After the settle the Team page lists each member as the stand-in
    // holds them, the operator under the name their account has now.
    void screenSettled(WalkChecks &checks)
    {
        if (!m_screen->isOpen())
            return;
        m_screen->showPage(SettingsSubarea::team);
        waitUntil([this] { return m_store.teamLoadState().kind != SettingsState::TeamLoadState::Kind::loading; },
                  kStandInFinishes);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        TeamView *page = m_screen->team();
        checks.expect(WalkRule::settles, page != nullptr, QStringLiteral("no Team page after the settle"));
        if (!page || m_store.teamLoadState().kind != SettingsState::TeamLoadState::Kind::loaded)
            return;
        const std::optional<QUuid> self = m_store.appState() ? m_store.appState()->workspaceUserId() : std::nullopt;
        // The operator's row: their account's id, or their address.
        const std::optional<AuthSession> &signedIn = m_store.appState()->auth().currentSession();
        const QString selfEmail = signedIn ? signedIn->user.email : QString();
        const std::optional<QString> saved = lastSavedOperatorName();
        for (const QJsonObject &row : rows("orvo_tenant_team_members")) {
            const QString id = row.value(QStringLiteral("user_id")).toString();
            QWidget *line = nullptr;
            for (QWidget *candidate : page->findChildren<QWidget *>()) {
                if (candidate->isVisible() && candidate->objectName().compare(QStringLiteral("member:") + id, Qt::CaseInsensitive) == 0)
                    line = candidate;
            }
            checks.expect(WalkRule::settles, line != nullptr, QStringLiteral("the Team page lists no row for ") + id);
            if (!line)
                continue;
            const auto *name = line->findChild<QLabel *>(QStringLiteral("memberName"));
            const bool operatorRow = (self && QUuid::fromString(id) == *self)
                || (!selfEmail.isEmpty()
                    && row.value(QStringLiteral("email")).toString().compare(selfEmail, Qt::CaseInsensitive) == 0);
            const QString expected = operatorRow && saved ? *saved : row.value(QStringLiteral("display_name")).toString();
            checks.expect(WalkRule::settles, name && name->text() == (expected.isEmpty() ? QStringLiteral("\u2014") : expected),
                          QStringLiteral("the Team page names %1 \"%2\" where %3 \"%4\"")
                              .arg(id, name ? name->text() : QString(),
                                   operatorRow && saved ? QStringLiteral("the operator's account is now")
                                                        : QStringLiteral("the stand-in holds"),
                                   expected));
        }
    }

    // The operator's name as the last save the stand-in took sent it.
    std::optional<QString> lastSavedOperatorName() const
    {
        std::optional<QString> name;
        for (const WalkLedger::Answered &a : ledger().answered) {
            if (a.path.endsWith(u"orvo_tovel_update_operator_name") && a.status >= 200 && a.status < 300
                && !a.body.value(QStringLiteral("p_display_name")).toString().trimmed().isEmpty())
                name = a.body.value(QStringLiteral("p_display_name")).toString().trimmed();
        }
        return name;
    }

    QCoro::Task<void> reload()
    {
        QCoro::Task<void> profile = m_store.loadProfile(true);
        co_await std::move(profile);
        QCoro::Task<void> team = m_store.loadTeam();
        co_await std::move(team);
        QCoro::Task<void> devices = m_store.loadVarrowDevices();
        co_await std::move(devices);
    }

    QCoro::Task<void> colleagueContact(WalkRandom &r)
    {
        QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenants"));
        if (!all.isEmpty()) {
            QJsonObject row = all.first().toObject();
            row.insert(QStringLiteral("contact_email"), QStringLiteral("colleague+%1@orvo-tovel.test").arg(r.below(1000)));
            all.replace(0, row);
            m_rest.setTable(QStringLiteral("orvo_tenants"), all,
                            localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                                 QStringLiteral("id")});
            ++m_colleagueChanges;
            const QString contact = row.value(QStringLiteral("contact_email")).toString();
            keep({QStringLiteral("contact"), QStringLiteral("contact e-mail ") + contact,
                  [this, contact] { return textOf(tenantRow().value(QStringLiteral("contact_email"))) == contact; },
                  byRightOf(QStringLiteral("sender"))});
        }
        co_return;
    }

    QCoro::Task<void> colleagueDevice(WalkRandom &r)
    {
        QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_varrow_devices"));
        if (all.isEmpty())
            co_return;
        const qsizetype at = r.below(int(all.size()));
        QJsonObject row = all.at(at).toObject();
        row.insert(QStringLiteral("display_name"), QStringLiteral("A colleague's device %1").arg(++m_serial));
        all.replace(at, row);
        using localbackend::ColumnType;
        m_rest.setTable(QStringLiteral("orvo_varrow_devices"), all,
                        localbackend::RestService::TableSpec{{{QStringLiteral("device_id"), ColumnType::Uuid},
                                                              {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                                                             QStringLiteral("tenant_id")});
        ++m_colleagueChanges;
        co_return;
    }

    // --- the colleague's changes of the organisation row, artwork and team ---

    QCoro::Task<void> colleagueDomain(WalkRandom &r)
    {
        const QString domain = QStringLiteral("colleague%1.orvo-tovel.test").arg(++m_serial);
        const bool replyOnly = r.chance(50) && hasDomain();
        QJsonObject patch{{QStringLiteral("reply_to_email"), QStringLiteral("desk@") + domain}};
        if (!replyOnly) {
            patch.insert(QStringLiteral("sender_domain"), domain);
            patch.insert(QStringLiteral("sender_email"), QStringLiteral("events@") + domain);
            // Another domain starts over at the mail service.
            patch.insert(QStringLiteral("resend_domain_id"), QJsonValue(QJsonValue::Null));
            patch.insert(QStringLiteral("domain_status"), QJsonValue(QJsonValue::Null));
        }
        patchTenant(patch);
        ++m_groups[QStringLiteral("colleague-domain")].started;
        const QString reply = QStringLiteral("desk@") + domain;
        keep({QStringLiteral("domain"), QStringLiteral("reply-to ") + reply,
              [this, reply] { return textOf(tenantRow().value(QStringLiteral("reply_to_email"))) == reply; },
              byRightOf(QStringLiteral("domain"))});
        co_return;
    }

    // Orvo corrects the publication's name on request (the page shows it locked).
    QCoro::Task<void> colleagueDisplayName(WalkRandom &r)
    {
        const QString name = walk_values::name(r, 80) + QStringLiteral(" %1").arg(++m_serial);
        patchTenant({{QStringLiteral("display_name"), name}});
        keep({QStringLiteral("display-name"), QStringLiteral("display name ") + name,
              [this, name] { return textOf(tenantRow().value(QStringLiteral("display_name"))) == name; }, [] { return false; }});
        co_return;
    }

    QCoro::Task<void> colleagueArtwork(WalkRandom &r)
    {
        const BrandSlot slot = kSlots[r.below(3)];
        const QString group = QStringLiteral("artwork:") + brandSlotWireValue(slot);
        QJsonObject patch;
        QString path;
        if (slot != BrandSlot::mark && r.chance(30)) {
            patch.insert(pathColumn(slot), QJsonValue(QJsonValue::Null));
        } else {
            QByteArray contentType;
            const QByteArray picture = walkPicture(r, ++m_serial, contentType);
            const QString workspace = textOf(tenantRow().value(QStringLiteral("id"))).toLower();
            path = QStringLiteral("tenants/") + workspace + QStringLiteral("/colleague-%1.png").arg(m_serial);
            m_storage.putObject(QLatin1String(kLogoBucket), path, picture, contentType);
            patch.insert(pathColumn(slot), path);
            // Prepared on the colleague's console.
            if (slot == BrandSlot::mark)
                patch.insert(QStringLiteral("logo_source_url"), path);
        }
        patchTenant(patch);
        ++m_groups[QStringLiteral("colleague-") + group].started;
        keep({group, brandSlotWireValue(slot) + QStringLiteral(" artwork ") + (path.isEmpty() ? QStringLiteral("removal") : path),
              [this, slot, path] { return textOf(tenantRow().value(pathColumn(slot))) == path; }, byRightOf(group)});
        co_return;
    }

    QCoro::Task<void> colleagueInk(WalkRandom &r)
    {
        const BrandSlot slot = kSlots[r.below(3)];
        const QString ink = inkPolarityRawValue(kInkPolarities[r.below(3)]);
        const QString group = QStringLiteral("ink:") + brandSlotWireValue(slot);
        patchTenant({{inkColumn(slot), ink}, {inkColumn(slot) + QStringLiteral("_source"), QStringLiteral("declared")}});
        ++m_groups[QStringLiteral("colleague-") + group].started;
        keep({group, brandSlotWireValue(slot) + QStringLiteral(" ink ") + ink,
              [this, slot, ink] { return textOf(tenantRow().value(inkColumn(slot))) == ink; }, byRightOf(group)});
        co_return;
    }

    QCoro::Task<void> colleagueMemberRole(WalkRandom &r)
    {
        const QList<QJsonObject> members = colleagueMembers();
        if (members.isEmpty())
            co_return;
        const QString userId = members.at(r.below(int(members.size()))).value(QStringLiteral("user_id")).toString();
        QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenant_team_members"));
        QString role;
        for (qsizetype i = 0; i < all.size(); ++i) {
            QJsonObject row = all.at(i).toObject();
            if (row.value(QStringLiteral("user_id")).toString() != userId)
                continue;
            role = row.value(QStringLiteral("role")).toString() == QLatin1String("admin") ? QStringLiteral("operator")
                                                                                           : QStringLiteral("admin");
            row.insert(QStringLiteral("role"), role);
            all.replace(i, row);
        }
        setRows("orvo_tenant_team_members", all);
        ++m_groups[QStringLiteral("colleague-members")].started;
        keep({QStringLiteral("role:") + userId.toLower(), QStringLiteral("role ") + role + QStringLiteral(" of ") + userId,
              [this, userId, role] {
                  for (const QJsonObject &row : rows("orvo_tenant_team_members")) {
                      if (row.value(QStringLiteral("user_id")).toString() == userId)
                          return row.value(QStringLiteral("role")).toString() == role;
                  }
                  return true; // removed since: no role to keep
              },
              [] { return false; }});
        co_return;
    }

    QCoro::Task<void> colleagueMemberJoins(WalkRandom &r)
    {
        const QString userId = QUuid::createUuidV5(QUuid(), QStringLiteral("walk-member-%1").arg(++m_serial))
                                   .toString(QUuid::WithoutBraces);
        const QString workspace = textOf(tenantRow().value(QStringLiteral("id"))).toLower();
        QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenant_team_members"));
        const QJsonObject row{{"tenant_id", workspace},
                              {"user_id", userId},
                              {"email", QStringLiteral("joined.%1@orvo-tovel.test").arg(m_serial)},
                              {"display_name", walk_values::name(r, 60)},
                              {"role", r.chance(30) ? QStringLiteral("admin") : QStringLiteral("operator")},
                              {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                              {"last_sign_in_at", QJsonValue(QJsonValue::Null)}};
        all.insert(r.below(int(all.size()) + 1), row);
        setRows("orvo_tenant_team_members", all);
        ++m_groups[QStringLiteral("colleague-members")].started;
        keep({QStringLiteral("member:") + userId, QStringLiteral("new member ") + userId,
              [this, userId] { return memberStored(userId); }, byRightOf(QStringLiteral("member:") + userId)});
        co_return;
    }

    QCoro::Task<void> colleagueMemberLeaves(WalkRandom &r)
    {
        const QList<QJsonObject> members = colleagueMembers();
        if (members.isEmpty())
            co_return;
        const QString userId = members.at(r.below(int(members.size()))).value(QStringLiteral("user_id")).toString();
        QJsonArray kept;
        for (const QJsonValue &row : m_rest.tableRows(QStringLiteral("orvo_tenant_team_members"))) {
            if (row.toObject().value(QStringLiteral("user_id")).toString() != userId)
                kept.append(row);
        }
        setRows("orvo_tenant_team_members", kept);
        ++m_groups[QStringLiteral("colleague-members")].started;
        keep({QStringLiteral("member:") + userId.toLower(), QStringLiteral("removal of ") + userId,
              [this, userId] { return !memberStored(userId); }, [] { return false; }});
        co_return;
    }

    QCoro::Task<void> colleagueReorder(WalkRandom &r)
    {
        QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenant_team_members"));
        if (all.size() < 2)
            co_return;
        const int from = r.below(int(all.size()));
        const QJsonValue moved = all.at(from);
        all.removeAt(from);
        all.insert(r.below(int(all.size()) + 1), moved);
        setRows("orvo_tenant_team_members", all);
        ++m_groups[QStringLiteral("colleague-members")].started;
        co_return;
    }

    StandIn &m_standIn;
    SettingsState &m_store;
    localbackend::RestService &m_rest;
    localbackend::StorageService &m_storage;
    WorkspaceSession &m_session;
    QList<QByteArray> m_pictures;
    QHash<QString, QByteArray> m_seenObjects;
    std::vector<Kept> m_kept;
    std::map<QString, Presses> m_groups;
    QStringList m_invited;
    std::vector<Outcome> m_landed;
    std::map<K, int> m_presses;
    // The resends of an invitation still out: where the first one began.
    struct ResendOut
    {
        std::size_t from = 0;
        int presses = 0;
    };
    std::map<QString, ResendOut> m_resendsOut;
    std::map<QString, int> m_inviteDeletes;
    int m_colleagueChanges = 0;
    std::optional<QString> m_inviteAgain;
    int m_serial = 0;
    // The pages, and what their presses met.
    std::unique_ptr<SettingsWalkScreen> m_screen;
    WalkChecks m_screenFaults;
    int m_screenPresses = 0;
    QTemporaryDir m_pictureFolder;
};

class SettingsWalkTest : public SettingsStateTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.settings";
        SettingsStateTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr, session}; }
    SettingsWalkStore walkStore()
    {
        return SettingsWalkStore(store(), rest(), *standIn.backend().service<localbackend::StorageService>(), *session,
                                 standIn);
    }
};

TEST_P(SettingsWalkTest, HoldsTheSixRules)
{
    SettingsWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A device's removal
// answered `false` was shown done, the device still there.
TEST_F(SettingsWalkTest, ADeviceActionsNoIsARefusal)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: colleague:rename-device; op:reload; session:readOnly; op:remove-device; "
                                "op:email-sender; colleague:contact-email; op:invite; net:ErrorWithoutSuccess@remove-device; "
                                "session:back; op:operator-name; op:invite; op:invite; op:operator-name; net:release; "
                                "op:email-sender; op:email-sender; net:SaysNo@remove-device; colleague:contact-email; "
                                "op:remove-device"));
}


// A picture stored, its answer lost, while a colleague put another picture in
// the slot: the colleague's picture is no record of the operator's, which is
// stored again under its own path and recorded.
TEST_F(SettingsWalkTest, AColleaguesPictureIsNoReceiptOfAnUpload)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 866: op:reload; colleague:contact-email; net:GateRecovering@remove-member; "
                                "net:AppliedThenReadFails@remove-member; colleague:ink; net:release; "
                                "inside:artwork@artwork-store; op:verify-domain; op:resend-invite; op:remove-device; "
                                "net:release; colleague:rename-device; session:readOnly; op:upload-artwork; "
                                "op:remove-wordmark; op:sending-domain; session:back; "
                                "net:AppliedThenDropped@artwork-store; op:upload-artwork"));
}

// A wordmark removed while its reload was still out, then another picture
// stored and removed too: the second removal shared the first one's answer
// and was shown done, the new picture still there.
TEST_F(SettingsWalkTest, ARemovalOfANewerPictureIsItsOwn)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4126: op:sending-domain; op:upload-artwork; op:verify-domain; op:remove-member; "
                                "net:ErrorWithoutSuccess@domain-function; session:paused; op:sending-domain; op:set-ink; "
                                "net:release; op:remove-device; op:reload; inside:sending-domain@members-read; "
                                "net:AppliedThenReadFails@operator-name; net:RefusedWithCode@remove-member; session:back; "
                                "op:operator-name; net:AppliedThenDropped@operator-name; op:remove-member; "
                                "colleague:reorder-members; net:release; session:signInRequired; op:remove-device; "
                                "op:remove-domain; net:RefusedWithCode@operator-name; net:ErrorWithoutSuccess@remove-device; "
                                "net:release; session:back; op:reload; op:revoke-invite; op:delete-invite; op:operator-name; "
                                "op:email-sender; op:set-ink; op:remove-wordmark; op:remove-device; op:remove-device; "
                                "op:email-sender; net:Late@tenant-read; op:operator-name; net:release; op:remove-wordmark; "
                                "net:AppliedThenDropped@invite; net:AppliedThenTimedOut@prepare-artwork; "
                                "colleague:sending-domain; op:verify-domain; net:AppliedThenReadFails@rename-device; "
                                "colleague:reorder-members; op:set-ink; session:readOnly; session:back; "
                                "inside:reorder-members@operator-name; op:remove-member; op:upload-artwork; colleague:artwork; "
                                "op:remove-device; op:remove-wordmark; op:remove-wordmark; op:remove-member; "
                                "op:operator-name; op:email-sender; colleague:contact-email; op:upload-artwork; "
                                "op:operator-name; colleague:sending-domain; op:sending-domain; "
                                "net:LostWhileAnotherChanges@invite; net:release"));
}

// The publication's name corrected by Orvo, then a new mark stored: the
// stand-in's record of the mark wrote the whole row from what it knew and
// put the old name back.
TEST_F(SettingsWalkTest, ANewMarkLeavesTheNameAsCorrected)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 21: net:AppliedThenReadFails@revoke-invite; session:readOnly; session:back; "
                                "colleague:display-name; op:remove-wordmark; net:ErrorWithoutSuccess@ink; net:release; "
                                "op:upload-artwork"));
}

// A colleague saves another sending domain: the records read for the old
// one were still shown (and written into the DNS instructions) under it.
TEST_F(SettingsWalkTest, AnotherDomainsRecordsAreNotShownForIt)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 39: op:upload-artwork; op:remove-device; op:register-domain; op:reload; "
                                "inside:ink@domain-function; net:AppliedThenCheckFails@revoke-invite; op:resend-invite; "
                                "session:recovering; net:release; op:revoke-invite; net:ServerErrorNotApplied@revoke-invite; "
                                "op:remove-member; op:invite; net:AppliedThenTimedOut@rename-device; op:resend-invite; "
                                "net:RefusedWithCode@artwork-store; colleague:sending-domain; op:delete-invite; "
                                "colleague:member-role; net:release; session:back; net:release; op:remove-member; "
                                "op:delete-invite"));
}

// Signing in again while the workspace's row is held back: the sign-in reads
// the row's logo too and waits for that answer; it ends once the answer comes.
TEST_F(SettingsWalkTest, SigningInAgainWaitsForAHeldRead)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 58: op:rename-device; op:operator-name; session:signInRequired; op:invite; "
                                "op:operator-name; op:invite; net:release; colleague:contact-email; "
                                "net:LostThenCheckFails@invite; net:Late@tenant-read; op:invite; op:revoke-invite; "
                                "inside:contact-email@rename-device; colleague:rename-device; op:rename-device; "
                                "colleague:rename-device; colleague:contact-email; net:release; "
                                "net:ErrorWithoutSuccess@email-sender; colleague:contact-email; session:back"));
}

// Signing in again while the workspace's row is held back: the backend
// session is back and the gate still closed, and a press of any write then
// reached the backend (the request guard reads only the session).
TEST_F(SettingsWalkTest, APressWhileASignInCompletesSendsNothing)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 58: session:signInRequired; net:Late@tenant-read; session:back"));
}

// The operator's name saved, then the Team page read after the settle: the
// stand-in listed the operator under their old name (a restart too).
TEST_F(SettingsWalkTest, TheTeamPageNamesTheOperatorAsRenamed)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 1: op:operator-name"));
}

// A wordmark refused before anything was sent (too narrow for its slot),
// while the shell read something of its own: the card's refusal is the
// press's outcome, not the earlier upload's receipt.
TEST_F(SettingsWalkTest, AnUploadRefusedBeforeSendingIsNoReceipt)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 42: colleague:artwork; colleague:reorder-members; colleague:artwork; "
                                "net:RefusedWithCode@wordmark-record; op:screen-page; colleague:member-joins; op:revoke-device; "
                                "colleague:display-name; colleague:artwork; op:rename-device; op:screen-remove-member; "
                                "net:ServerErrorNotApplied@portrait; op:remove-member; op:register-domain; op:revoke-invite; "
                                "net:release; net:release; stale:reload@remove-member; colleague:member-leaves; "
                                "op:delete-invite; net:AppliedThenCheckFails@ink; op:set-ink; op:screen-invite; "
                                "stale:reload@sending-domain; op:portrait; op:reload; op:screen-leave-and-return; op:portrait; "
                                "net:AppliedThenReadFails@prepare-artwork; colleague:artwork; session:back; op:upload-artwork; "
                                "stale:reload@screen-resize; op:sending-domain; op:set-ink; "
                                "net:RefusedWithCode@prepare-artwork; net:ErrorWithoutSuccess@email-sender; op:set-ink; "
                                "op:upload-artwork; net:AppliedThenDropped@wordmark-record; stale:reload@remove-device; "
                                "net:AppliedThen504@email-sender; colleague:contact-email; op:set-ink; held:ink@delete-invite; "
                                "session:blip; op:screen-artwork"));
}

// An invite given to the store while the form is on screen: the form shows
// what the operator gave it last.
TEST_F(SettingsWalkTest, AnInviteFormShowsTheLastAddressGiven)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4: op:remove-member; colleague:reorder-members; op:delete-invite; op:set-ink; "
                                "net:LostWhileAnotherChanges@resend-invite; op:register-domain; op:rename-device; "
                                "op:screen-remove-member; stale:reload@screen-invite; net:ReadFails@devices-read; "
                                "op:resend-invite; op:upload-artwork; held:member-leaves@invite; colleague:member-leaves; "
                                "op:verify-domain; session:back; colleague:rename-device; session:paused; "
                                "colleague:display-name; op:revoke-invite; op:set-ink; colleague:contact-email; "
                                "op:verify-domain; net:release; net:AppliedThenReadFails@wordmark-dark-record; op:email-sender; "
                                "op:screen-artwork; session:back; op:register-domain; inside:member-joins@email-sender; "
                                "inside:display-name@resend-invite; net:release; op:rename-device; net:release; op:invite; "
                                "net:LostWhileAnotherChanges@prepare-artwork; session:readOnly; op:screen-leave-and-return; "
                                "op:remove-device; op:screen-leave-and-return; op:remove-domain; op:operator-name; "
                                "net:LostWhileAnotherChanges@sending-domain; op:invite"));
}

} // namespace
} // namespace orvo::test
