// The Settings store in the seeded walk (see support/SeededWalk.h): what it
// gives the walk, the checks of what it holds, the operator's steps on the
// pages (the store keeps only the reload of its lists), and the colleague's
// own. The cases are
// SettingsWalkTest.cpp.
#pragma once

#include "settings/SettingsStateTestSupport.h"
#include "settings/SettingsWalkScreen.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/OrvoSegmentedControl.h"

#include "support/OperatorPortraitRows.h"
#include "support/SeededWalk.h"
#include "backend/OnboardingBrandService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/async/CancelledError.h"
#include "publishing/letters/PublishingState.h"
#include "settings/BrandImagePrep.h"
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
#include <QToolButton>

#include <map>

namespace orvo::test::settings_walk {


using K = SettingsState::WriteKind;

inline const QByteArray kSettingsRowSaysNo = R"([{"success":false,"message":"Refused for the walk."}])";
inline const QByteArray kFunctionSaysNo = R"({"success":false,"message":"Refused for the walk.","error":"Refused for the walk."})";
inline constexpr char kLogoBucket[] = "orvo-tenant-logos";
inline constexpr BrandSlot kSlots[] = {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark};
// The name a colleague's invitation of the operator's address goes under.
inline constexpr char kColleaguesInvitee[] = "Invited by a colleague";

// The organisation row's columns of a slot: its path, its ink and where the ink came from.
inline QString pathColumn(BrandSlot slot)
{
    return slot == BrandSlot::mark       ? QStringLiteral("logo_url")
           : slot == BrandSlot::wordmark ? QStringLiteral("logo_wordmark_url")
                                         : QStringLiteral("logo_wordmark_dark_url");
}

inline QString inkColumn(BrandSlot slot)
{
    return slot == BrandSlot::mark       ? QStringLiteral("logo_ink")
           : slot == BrandSlot::wordmark ? QStringLiteral("logo_wordmark_ink")
                                         : QStringLiteral("logo_wordmark_dark_ink");
}

inline K uploadKind(BrandSlot slot)
{
    return slot == BrandSlot::mark ? K::markUpload : slot == BrandSlot::wordmark ? K::wordmarkUpload : K::wordmarkDarkUpload;
}

// A picture of its own: its size, colour and format drawn, the serial in its pixels.
inline QByteArray walkPicture(WalkRandom &r, int serial, QByteArray &contentType)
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
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        // Its screen is the store's alone, yet the shell's sign-in cover lies
        // over it, and the focus must come back after: the cover is walked.
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keychain});
        std::erase_if(out, [](const WalkMoveLeftOut &left) { return left.move == QLatin1String("cover"); });
        return out;
    }
    // Lost answers' checks meet the colleague's changes of the same records.
    bool drawsUnappliedLoss() const override { return true; }
    // An invite whose end is unclear, pressed at once: the form keeps its
    // address for the press again, which must go under the same key.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("screen-invite"), QStringLiteral("invite")}};
    }
    // A reload held while a colleague changes a list, a newer one landing
    // first: the held answer must not bring back what that one replaced.
    bool drawsNewerReads() const override { return true; }
    // Its five reads are few among its writes: its seeds aim at the
    // colleague inside one, which the draw alone seldom reaches. Most of its
    // steps are presses, so a cover's way back seldom comes before one: its
    // seeds aim at a cover and its way back together too.
    QStringList aimsAlso() const override { return {QStringLiteral("inside:read"), QStringLiteral("cover")}; }
    // The operator's name, its save's answer lost, typed over and saved again.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("operator-name-retyped"), [this](WalkRandom &r) { return operatorName(r); },
                 [this] {
                     const std::optional<WriteOutcome> &outcome = m_store.slot(K::operatorName).outcome();
                     return m_screen->isOpen() && !m_store.operatorNameSaving() && outcome && outcome->isUnsettled();
                 },
                 false, WalkColleagueRole::change, QStringLiteral("operator-name"), QStringLiteral("operator-name")}};
    }

    void open() override;

    std::vector<WalkAction> operatorActions() override;

    std::vector<WalkAction> colleagueActions() override;

    std::vector<WalkRequest> requests() override;

    // Every write control the pages and the invite form offer, each on by
    // the page's own rule (its refusal and its busy flag), off with the
    // page's sentence; a press calls the store's operation as the page would,
    // over what the operator typed last.
    std::vector<WalkControl> controls() override;

    // Reads, not writes: the page's refresh, the Documents page's retries of
    // a read, and the sign-in screen's request of a code (under it the
    // shell takes no input).
    QStringList notWriteControls() const override
    {
        return {QStringLiteral("settingsRefresh"), QStringLiteral("defaultsRetry"), QStringLiteral("signatureRetry"),
                QStringLiteral("signatureImageRetry"), QStringLiteral("send")};
    }

    // The operator's own photo passes the read-only guard (the welcome step sets it).
    QStringList readOnlyAllowsControls() const override
    {
        return {QStringLiteral("operatorPhotoChoose"), QStringLiteral("operatorPhotoRemove")};
    }

    // The Documents page's editor, while it shows: rules 6 and 7 read the
    // shell's window then. While a press on the brand cards is out, their
    // page: the window its refusal is read on.
    QWidget *screen() override
    {
        OrganisationPage *cards = m_screen->artworkPageIfOpen();
        if (cards && cards->isVisible() && brandPressOut())
            return cards;
        DocumentDefaultsEditor *editor = m_screen->defaults();
        return editor && editor->isVisible() ? editor : nullptr;
    }

    void held(const WalkView &view, WalkChecks &checks) override;

    QCoro::Task<void> settle() override;

    void settled(const WalkView &view, WalkChecks &checks) override;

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
        // Every read of its check was answered, and what the stand-in holds
        // shows what became of it: the console read what proves it.
        bool provable = false;
        bool heldBefore = false;
        bool checked = false;
        // Shown done and held: whether the page then showed it done (empty:
        // not judged), taken as the press ended.
        std::function<bool()> pageShowsDone;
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

    void keep(Kept kept);

    // The operator's presses of a group (a slot's artwork, its ink, the
    // domain, the sender): a change of the colleague's is the operator's to
    // undo once a press of its group started after it, or was out as it came.
    struct Presses
    {
        int started = 0;
        int out = 0;
    };
    std::function<bool()> byRightOf(const QString &group);
    // Marks a press of the group out until the returned guard ends.
    std::shared_ptr<void> pressOf(const QString &group);
    // A press on the brand cards (a picture, its removal, its ink) is out.
    bool brandPressOut() const;

    // Every file the bucket held at some look, kept after it is removed.
    void noteStoredPictures();

    // The slot a control's press writes.
    static std::optional<K> kindOfControl(const QString &name);

    // The pages' refusal over the workspace's context, as the store was handed it.
    QString pageRefusal() const;

    QCoro::Task<void> pressWhileBlocked(std::optional<K> kind, std::function<QCoro::Task<void>()> press);

    static QString textOf(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

    bool hasDomain() const;
    // The page offers REGISTER though the stand-in holds the domain registered.
    bool registerOfferedOverARegisteredDomain();

    // Slots whose artwork the page shows (with the ink menu), or only the wordmarks (which can be removed).
    QList<BrandSlot> shownArtwork(bool withMark) const;

    static QString slotPathOf(const std::optional<TenantProfile> &profile, BrandSlot slot);

    QList<TeamMember> removableMembers() const;

    QList<TeamInvite> openInvites() const;

    // The colleague's members to change: anyone but an owner.
    QList<QJsonObject> colleagueMembers() const;

    bool memberStored(const QString &userId) const;

    void setRows(const char *table, const QJsonArray &all);

    void patchTenant(const QJsonObject &patch);

    QList<QJsonObject> rows(const char *table) const;

    QJsonObject tenantRow() const;

    QList<TeamInvite> pendingInvites() const;

    // A stored text holds what was typed: as typed, trimmed, or blank for blank.
    static bool holdsText(const QJsonValue &stored, const QString &typed);

    // The press's own answer says whether it saved; the slot says how it failed,
    // unless a later press of the kind wrote it since.
    void land(Outcome outcome, K kind, bool saved, int press);
    // The stand-in made the operator's invite of `email` (an answer from
    // `from` on), or holds one open (a colleague's only with `colleagues`).
    bool inviteHeld(const QString &email, std::size_t from, bool colleagues = false);
    // The stand-in holds no invite of `email` and made none (an answer from
    // `from` on), received the press's invite (the first after request
    // `sentAfter`) and answered every read of the invites that came after it
    // (from `readsFrom` on), some: the check read that it was not made. A read
    // that came before the invite (the page's own, as the form opened) shows
    // nothing of it. (One made is never proven: the invites read names no
    // invitee's name or role, so it may be a colleague's.)
    bool inviteAbsentAndCheckable(const QString &email, std::size_t from, std::size_t readsFrom, quint64 sentAfter);
    // The stand-in's latest request id so far.
    quint64 lastRequestId() const;

    // The operator's steps on the pages the shell shows (each picks its page
    // in the sidebar first): the Account page's name, typed into its editor
    // and saved; the Sending page's contact e-mail.
    QCoro::Task<void> operatorName(WalkRandom &r);

    QCoro::Task<void> emailSender(WalkRandom &r);

    // The Devices page: a row's [ RENAME ] and its sheet's name saved, or its
    // [ REVOKE ] (signed in) or [ REMOVE ] (revoked, or to pair again) and
    // the question's answer.
    QList<QPointer<QAbstractButton>> deviceButtons(const QString &caption) const;
    std::optional<QJsonObject> deviceRow(const QString &id) const;
    // The Devices page shown, a row's button of that caption drawn, scrolled
    // to and pressed (its device in `id`); null when none could be.
    QPointer<VarrowView> pressDeviceRow(WalkRandom &r, const QString &caption, QString &id);
    QCoro::Task<void> renameDevice(WalkRandom &r);
    QCoro::Task<void> deviceQuestion(WalkRandom &r, bool revoke);

    // The Account page's photo: [ REMOVE ], or [ CHOOSE ] with the panel's
    // answer a picture of the walk's on disk (the system's dialog is not
    // driven: the editor is handed the file as the panel hands it).
    QCoro::Task<void> portrait(WalkRandom &r);
    // A picture of the walk's written to disk as a panel would give it (its
    // bytes in `picture`); empty when it could not be written.
    QString pictureOnDisk(WalkRandom &r, const QString &stem, QByteArray &picture);

    static QString normalised(const QString &typed) { return typed.trimmed().toLower(); }

    bool domainHeld(const QString &domain, const QString &sender, const QString &replyTo) const;

    // The brand cards' wordmark [ REMOVE ] and the ink menu's pick.
    QCoro::Task<void> removeWordmark(WalkRandom &r);

    bool inkHeld(BrandSlot slot, std::optional<InkPolarity> ink) const;

    QCoro::Task<void> setInk(WalkRandom &r);

    // --- the pages ---

    // The shown page's row buttons that may be pressed now, by the row's name.
    QList<QPointer<QAbstractButton>> screenRowButtons(const QString &rowPrefix) const;

    // The row a button sits in: its record's id.
    static QString rowIdOf(QAbstractButton *button, const QString &rowPrefix);

    // Waits while the store is busy with what a press started.
    QCoro::Task<void> whileBusy(std::function<bool()> busy);
    // The button pressed (none when it cannot be: no outcome), judged once
    // the store is no longer busy with it by the outcome of its kind's write.
    QCoro::Task<void> pressThenLand(QPointer<QAbstractButton> button, K kind, Outcome outcome, std::function<bool()> busy);

    // The sidebar's page, or the page the walk draws.
    QCoro::Task<void> screenPage(WalkRandom &r);

    // [ INVITE ], the form typed into key by key, [ SEND INVITE ] once or twice.
    QCoro::Task<void> screenInvite(WalkRandom &r);
    // The invite form open and typed into (a new address, `email`); null
    // when it cannot be sent.
    QPointer<InviteForm> typedInviteForm(WalkRandom &r, QString &email);
    // [ SEND INVITE ] pressed (twice in a row when `twice`), judged once the
    // store's write ended: whether it was sent.
    QCoro::Task<bool> pressInviteForm(QPointer<InviteForm> form, QString email, bool twice);
    // [ SEND INVITE ] whose answer is lost after the stand-in made the invite,
    // most times with the check's reads of the invites failing too; a form
    // left open with an address not sent is pressed again as it is.
    QCoro::Task<void> screenInviteLost(WalkRandom &r);
    // The invite form left open with the address of a press that did not
    // end sent, its send on again; null: none.
    QPointer<InviteForm> unsentInviteForm() const;
    // [ SEND INVITE ] of that form pressed again, the same address in it.
    QCoro::Task<void> screenInviteAgain();

    // A row's [ RESEND ], [ REVOKE ] or [ DELETE ].
    QCoro::Task<void> screenInviteRow(WalkRandom &r);

    // A member row's remove button, then REMOVE in the question.
    QCoro::Task<void> screenRemoveMember(WalkRandom &r);

    // [ CONFIGURE DOMAIN ] or [ EDIT ], the form typed into, [ SAVE & GET DNS RECORDS ].
    QCoro::Task<void> screenDomainForm(WalkRandom &r);

    // A step of the saved domain: [ GET DNS RECORDS ], [ VERIFY ], [ CHECK
    // STATUS ], or [ REMOVE ] and the question's REMOVE DOMAIN.
    QCoro::Task<void> screenDomainStep(WalkRandom &r);

    // A card's [ UPLOAD ]: the open panel answered with a picture on disk.
    QCoro::Task<void> screenArtwork(WalkRandom &r);

    // The picture the slot's row names is the one sent: its size and its mark.
    bool slotHoldsPicture(BrandSlot slot, QSize size, QRgb mark) const;
    int storedLike(QSize size, QRgb mark) const;

    // To Publishing and back through the shell's route.
    QCoro::Task<void> screenLeaveAndReturn();

    QCoro::Task<void> screenResize(WalkRandom &r);

    // What the pages show after a step: what the operator left on them, and
    // what their presses met.
    void screenHeld(const WalkView &view, WalkChecks &checks);

    // After the settle the Team page lists each member as the stand-in
    // holds them, the operator under the name their account has now.
    void screenSettled(WalkChecks &checks);

    // The operator's name as the last save the stand-in took sent it.
    std::optional<QString> lastSavedOperatorName() const;

    QCoro::Task<void> reload();

    // The Documents page: the letterhead's fields typed and saved; the
    // signature replaced or removed. The defaults are the Publishing store's.
    PublishingState &publishing() const;
    // The letterhead as the stand-in holds it.
    QJsonObject heldStationery() const;
    // The Documents page shown and read, its editor offering the defaults; null: none.
    QPointer<DocumentDefaultsEditor> defaultsOnScreen();
    // The press's outcome is the line the store leaves as it ends (the
    // page's, defaultsHeld), unless a later press of the defaults wrote it since.
    void landStationery(Outcome outcome, int press);
    // The page's line says how the last write of the defaults ended.
    void defaultsHeld(WalkChecks &checks) const;
    QCoro::Task<void> letterhead(WalkRandom &r);
    QCoro::Task<void> signature(WalkRandom &r);

    QCoro::Task<void> colleagueContact(WalkRandom &r);
    // A colleague's footer, signatory name or title, straight into the
    // documents stand-in (the walk reads the page after a reload for it).
    QCoro::Task<void> colleagueLetterhead(WalkRandom &r);

    QCoro::Task<void> colleagueDevice(WalkRandom &r);
    // The device the operator's write names (or another) removed by a colleague.
    QCoro::Task<void> colleagueRemovesDevice(WalkRandom &r);
    // An invitation of the address the operator's invite sends, under every
    // value it sends: the colleague's, no receipt of the operator's.
    QCoro::Task<void> colleagueInvitesEqual();
    QCoro::Task<void> colleagueFillsInvites();

    // --- the colleague's changes of the organisation row, artwork and team ---

    QCoro::Task<void> colleagueDomain(WalkRandom &r);

    // Orvo corrects the publication's name on request (the page shows it locked).
    QCoro::Task<void> colleagueDisplayName(WalkRandom &r);

    QCoro::Task<void> colleagueArtwork(WalkRandom &r);

    QCoro::Task<void> colleagueInk(WalkRandom &r);

    QCoro::Task<void> colleagueMemberRole(WalkRandom &r);

    QCoro::Task<void> colleagueMemberJoins(WalkRandom &r);

    QCoro::Task<void> colleagueMemberLeaves(WalkRandom &r);
    // A colleague invites the address the operator invites (or last invited)
    // under a name of theirs and a role of theirs, as the service lets them.
    QCoro::Task<void> colleagueInvitesSameAddress(WalkRandom &r);
    std::optional<QString> addressBeingInvited() const;

    QCoro::Task<void> colleagueReorder(WalkRandom &r);

    StandIn &m_standIn;
    SettingsState &m_store;
    localbackend::RestService &m_rest;
    localbackend::StorageService &m_storage;
    WorkspaceSession &m_session;
    QHash<QString, QByteArray> m_seenObjects;
    std::vector<Kept> m_kept;
    std::map<QString, Presses> m_groups;
    QStringList m_invited;
    // The colleague's invitations equal to the operator's: theirs, not the operator's.
    QSet<QString> m_colleaguesInvites;
    bool m_invitesFilled = false;
    std::vector<Outcome> m_landed;
    std::map<K, int> m_presses;
    // The operator's typings into a write's editor, one per step that typed.
    std::map<K, int> m_typings;
    std::map<QString, int> m_inviteDeletes;
    // The defaults' presses, and the operator's typings into their fields.
    int m_stationeryPresses = 0;
    int m_letterheadTypings = 0;
    int m_colleagueChanges = 0;
    int m_colleagueLetterheads = 0;
    // The address of the invite form's last press that did not end sent.
    std::optional<QString> m_unsentInvite;
    int m_serial = 0;
    // Each portrait press still to be judged pins what the stand-in holds for
    // it as the operator's next photo goes out (that one replaces it).
    std::vector<std::function<void()>> m_beforeNextPortrait;
    // The pages, and what their presses met.
    std::unique_ptr<SettingsWalkScreen> m_screen;
    WalkChecks m_screenFaults;
    int m_screenPresses = 0;
    QTemporaryDir m_pictureFolder;
};

} // namespace orvo::test::settings_walk
