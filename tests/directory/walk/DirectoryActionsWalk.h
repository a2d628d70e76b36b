#pragma once

// The Directory's other writes in the seeded walk (see support/SeededWalk.h),
// pressed on the Directory's screens in the console's shell: member invites
// typed into the issue sheet and sent (once, twice, closed while sending),
// batches of the book's contacts ticked and sent, invites re-sent and revoked
// from their row's menu, contacts linked to members on the link sheet (opened
// from the row's menu) and unlinked from that menu, contacts archived from
// the row's menu or their record through its question, restored from the
// Archived contacts sheet and deleted from their record through its
// confirmation, a member's record made on the enrich sheet, members opened
// from their row of the book (a member of the network from their card among
// Discovery's newest members) and asked for a connection on their page (and
// the request withdrawn), asked for a direct one, turned back to confirmed
// and disconnected through the confirmation, with the member answering and a
// colleague ending them; contact photos picked on the file panel of the
// contact form's PROFILE PHOTO block (opened by the record's EDIT), or
// removed there, and the form saved; the module left and come back to, the
// window resized; under a
// colleague changing the same invites, links, photos and contacts, every
// network fault on the writes and the reads, the session's moves.
//
// The walk's store: its moves on the invites (DirectoryActionsWalkInvites.cpp),
// the link and enrich sheets and the photos (…Records.cpp), the book's rows,
// their menus and records (…Contacts.cpp), the member's page (…Members.cpp),
// and what it holds and judges (…Store.cpp).
#include "directory/state/DirectoryStateTestSupport.h"

#include "directory/state/PhotoHostStub.h"
#include "directory/walk/DirectoryWalkScreens.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkFilePanel.h"
#include "support/SeededWalkScreen.h"
#include "design/table/PaintedTable.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/ContactsTableModel.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/module/ContactsView.h"
#include "design/controls/DeskSearchToolbar.h"
#include "directory/views/groups/InvitesView.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "directory/views/linking/EnrichMemberSheet.h"
#include "directory/views/linking/LinkContactSheet.h"
#include "directory/views/members/MemberDetailView.h"
#include "discovery/views/NewestMemberCard.h"
#include "platform/json/IsoDateTime.h"
#include "directory/LegacyContactsService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "workspace/WorkspaceWrites.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>
#include <set>

namespace orvo::test::directory_actions_walk {


constexpr char kFirstMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a41";
constexpr char kSecondMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a42";
constexpr char kDirectMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a43";
// A member of the network the workspace is not connected with.
constexpr char kNetworkMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a44";
inline const std::vector<QString> kWalkMembers{QString::fromLatin1(kFirstMember), QString::fromLatin1(kSecondMember),
                                        QString::fromLatin1(kDirectMember), QString::fromLatin1(kNetworkMember)};

// Whether the operator can press the control now: shown, on and not under a
// sheet (walkPress refuses the others). A press is counted only once it can land.
inline bool pressable(const QAbstractButton *button)
{
    return button && walk_screen_detail::shownAndOn(*button) && !walk_screen_detail::behindASheet(*button);
}

// How long a question or sheet a press asks for may take to show; one the
// session's gate keeps down never does.
constexpr qint64 kShowsWithin = 1000;

// Waits for what a press asks to show: what `find` finds, or null once it
// has not come within `limit` (or the walk has ended).
template <typename T>
inline QCoro::Task<T *> shownWithin(std::shared_ptr<bool> alive, std::function<T *()> find, qint64 limit = kShowsWithin)
{
    QElapsedTimer waited;
    waited.start();
    QCoro::Task<void> asking =
        DirectoryWalkScreens::until([alive, find, waited, limit] { return !*alive || find() || waited.elapsed() > limit; });
    co_await std::move(asking);
    co_return *alive ? find() : nullptr;
}

inline QString rpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

inline QString textOf(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

// A picture of the kind drawn, its colour telling one press from another.
inline QByteArray drawnPhoto(WalkRandom &random, int serial, QString *kind)
{
    static const std::vector<const char *> formats{"PNG", "JPEG", "WEBP"};
    const char *format = random.pick(formats);
    // Not a picture at all: the console refuses it before anything is sent.
    if (random.chance(10)) {
        *kind = QStringLiteral("text");
        return QByteArray("not a picture, only text ") + QByteArray::number(serial);
    }
    QImage image(48, 48, QImage::Format_RGB888);
    image.fill(QColor::fromHsv((serial * 37) % 360, 200, 100 + serial % 150));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    *kind = QString::fromLatin1(format).toLower();
    return bytes;
}

inline QString photoExtension(const QString &kind)
{
    if (kind == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    return kind;
}

// One press of the operator, judged once it has ended.
struct ActionPress
{
    enum class Kind {
        issue, batch, resend, revoke, removeInvite, link, unlink, enrich, upload, removePhoto, archive, removeContact,
        connect, withdraw, upgrade, downgrade, disconnect,
    };
    Kind kind = Kind::issue;
    QString what;
    int step = 0;
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    bool ended = false;
    bool result = false;
    std::optional<QString> error;
    // The record it changes and what it held as the press started.
    QString inviteId;
    QString email;
    std::optional<QString> fullName;
    bool revokedBefore = false;
    // The issue's [ KEEP THAT INVITE ]: an invite as sent, new since a lost
    // issue, kept as the operator's (it may be a colleague's).
    bool keptFound = false;
    // An invite to delete already gone from the stand-in as the press began.
    bool goneBefore = false;
    // A contact archived (or deleted) as the press started; archive: what it asks.
    bool archivedBefore = false;
    bool archiving = false;
    QString resentBefore;
    QUuid contact;
    QString member; // lower case
    QString memberBefore;
    QByteArray bytes;
    QString path;
    QString photoKind;
    QString referenceBefore;
    std::optional<QByteArray> objectBefore;
    // A batch of invites: each contact's name and address, and what it answered.
    QList<std::pair<QString, QString>> invited;
    BatchInviteResult batch;
    // The operator closed its sheet while it sent (Escape); what came of it
    // is then to be said elsewhere.
    bool closedUnder = false;
    bool batchHidden = false;
    // The fields a record's sheet sent (column, as typed), and how many
    // records the member had before.
    WalkFields fields;
    int linkedBefore = 0;
    // The record it writes ("photo:<contact>"): a later press of the same
    // record decides what the record holds.
    QString target;
    int serial = 0;
    // Another press ran beside it: the store's one error line may be the other's.
    bool overlapped = false;
    // A member's connection: how the stand-in held it as the press started,
    // and where its sends start and end in the store's list of member writes.
    QString relationBefore;
    std::size_t memberWritesFrom = 0;
    std::size_t memberWritesTo = 0;
    // Pressed after a press of the same action on the member ended unclear.
    bool afterUnclear = false;
};

// One write to a member's connection as the stand-in handled it: the
// relation before and after (a send that changed nothing reached nothing).
struct MemberWrite
{
    QString procedure;
    QString member; // lower case
    QString before;
    QString after;
    bool answered = false;
    quint64 request = 0;
};

class DirectoryActionsWalkStore final : public WalkStore
{
public:
    DirectoryActionsWalkStore(StandIn &standIn, DirectoryState &store,
                              std::shared_ptr<localbackend::DirectoryStandIn> directory, DirectoryWalkScreens &screens)
        : m_standIn(standIn)
        , m_store(store)
        , m_directory(std::move(directory))
        , m_screens(screens)
    {
    }

    ~DirectoryActionsWalkStore() override { *m_alive = false; }

    QString name() const override { return QStringLiteral("directory-actions"); }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput});
    }
    // An invite whose issue ended unclear, its name changed on the sheet
    // and sent again: the earlier issue is settled first, so the address
    // gets one invite at most and it is mailed once.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("issue-renamed"), [this](WalkRandom &r) { return pressRenamedIssue(r); },
                 [this] { return issueUnclearOnSheet(); }, false, WalkColleagueRole::change,
                 QStringLiteral("issue-press"), QStringLiteral("issue")}};
    }
    // The invite sheet's send goes at once; its end may be unclear.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("issue-press"), QStringLiteral("issue")}};
    }

    void open() override;

    std::vector<WalkAction> operatorActions() override;

    std::vector<WalkAction> colleagueActions() override;
    // The colleague's invite to the address of an issue whose answer is lost.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes the records, a newer read
    // answered first: the held answer must not put the older rows back.
    bool drawsNewerReads() const override { return true; }

    std::vector<WalkRequest> requests() override;

    // The write controls on screen (the Directory's pages, the inspector and
    // the sheets shown), read off the widgets.
    std::vector<WalkControl> controls() override;

    void held(const WalkView &view, WalkChecks &checks) override;

    QCoro::Task<void> settle() override;

    bool busy() const override { return m_store.actionInProgress() || m_store.importExecuting() || m_store.invitesLoading(); }

    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    // --- the operator ---
    std::shared_ptr<ActionPress> begin(ActionPress::Kind kind, QString what);
    void target(ActionPress &press, const QString &record);
    // A press that ends without the one error line (its outcome is its own).
    void closePress(ActionPress &press);
    void end(ActionPress &press, bool result);

    // A press held by a late answer may end after the walk: it then notes nothing.
    QCoro::Task<void> pressed(std::shared_ptr<ActionPress> press, QCoro::Task<bool> action);

    // --- the screens: the Invites page and its issue sheet ---
    static void clickSegment(QWidget *owner, const char *name, int index);

    // The issue sheet shown; with `open`, opened from the Invites page's
    // header button when no sheet is up.
    IssueInviteSheet *issueSheet(bool open);

    // The typed invite: an address and a name typed key by key, then (most
    // of the time) SEND INVITATION, once or twice.
    QCoro::Task<void> issueOnSheet(WalkRandom &random);

    // `keep`: the sheet's [ KEEP THAT INVITE ] instead of its send.
    QCoro::Task<void> pressIssue(WalkRandom &random, bool twice, bool keep = false);
    // The issue sheet asks whether a matching invite is the operator's.
    bool issueAsks();
    // The issue sheet's line says its last issue may have been made.
    bool issueUnclearOnSheet();
    QCoro::Task<void> pressRenamedIssue(WalkRandom &random);

    // The batch: "From Directory", some of the book's contacts ticked, then
    // SEND n INVITATIONS (now and then closed with Escape while it sends).
    QCoro::Task<void> inviteOnSheet(WalkRandom &random);

    QCoro::Task<void> pressBatch(WalkRandom &random);

    // The sheet shown closed: Escape, or the issue sheet's [ DONE ] or [ CANCEL ].
    QCoro::Task<void> closeIssueSheet(WalkRandom &random);

    // Resend or revoke from an invite row's menu on the Invites page; a
    // delete through its confirmation's "[ DELETE INVITE ]".
    QCoro::Task<void> answerOnPage(WalkRandom &random, ActionPress::Kind kind);
    // The delete confirmation's button, while it is on screen.
    QAbstractButton *deleteInviteButton();

    // --- the link sheet ---
    // The contact list's "Find & Link Orvo Member": the sheet opens on a
    // contact without a link, a member's address is typed and searched, and
    // its match picked: the sheet waits at its confirmation.
    QCoro::Task<void> linkOnSheet(WalkRandom &random);

    // The link sheet's LINK CONTACT (now and then closed while it links).
    QCoro::Task<void> pressLink(WalkRandom &random);

    QString memberEmail(const QString &member) const;

    // --- the enrich sheet: the member page's [ CREATE TENANT RECORD ] ---
    // Opened and typed into; saved now and then at once.
    QCoro::Task<void> enrichOnSheet(WalkRandom &random);

    QCoro::Task<void> pressEnrich(WalkRandom &random);

    int contactsLinkedTo(const QString &member) const;

    // The press ended showing `result` and `error` on its screen. A
    // success read only from the store's one line (`definite` false) tells
    // nothing once another press ran beside it: that line may be the other's.
    void endShown(ActionPress &press, bool result, std::optional<QString> error, bool definite = true);

    // A press whose sheet was closed under it: a failure must show somewhere.
    void noteHiddenOutcome(ActionPress &press) { press.batchHidden = true; }

    QCoro::Task<void> unlink(WalkRandom &random);

    // The photo picked on the contact's form, its file written as drawn;
    // `replacing`: over a photo the book shows, half the time of the same kind.
    QCoro::Task<void> uploadPhoto(WalkRandom &random, bool replacing);

    // The form's [ REMOVE ] under the photo, then its save.
    QCoro::Task<void> removePhoto(WalkRandom &random);

    // The contact's form, opened by its record's EDIT (a form still open is
    // closed first), or null.
    QPointer<LegacyContactFormView> openPhotoForm(const QUuid &contact);

    // The form's save pressed, ended once the form says what came of it.
    QCoro::Task<void> savePhotoForm(std::shared_ptr<ActionPress> press, QPointer<LegacyContactFormView> form);

    // The book and the invites read again as the screens offer it (the
    // book's retry after a failed read, the Invites page's chosen chip).
    QCoro::Task<void> reload(bool settling = false);

    // --- the book's contacts on the Contacts page and their record
    // (DirectoryActionsWalkContacts.cpp) ---
    // The Contacts page shown (its segment pressed), or null.
    ContactsView *contactsPage();
    // The list's row of the contact as it shows now.
    std::optional<int> listedRow(const QUuid &contact);
    // The contact's row clicked: its record opens in the inspector.
    bool clickContact(const QUuid &contact);
    // The row clicked and the item its menu names picked (the menu the
    // row's right click opens); whether the pick was made.
    bool pickFromRowMenu(const QUuid &contact, const QString &item);
    // The contact's record in the inspector, while it is on screen.
    LegacyContactDetailView *shownRecord(const QUuid &contact);
    // Where a press says its failure: the record's own line (the record's
    // buttons), the Contacts page's line (the row's menu), or either.
    enum class SaidOn { either, record, page };
    // The failure the record (or the Contacts page's line) says now. A
    // record's press never writes the page's line: what that line says is
    // an earlier menu press's.
    std::optional<QString> shownFailure(const QUuid &contact, SaidOn on = SaidOn::either);
    // A press whose send the store runs, ended once nothing runs any more,
    // with what `shown` reads off the screen then (the step goes on while
    // an answer is held).
    QCoro::Task<void> endOnScreen(std::shared_ptr<ActionPress> press,
                                  std::function<std::pair<bool, std::optional<QString>>()> shown);
    // The question's confirming button pressed: ended once the contact is
    // shown out of the list, or the refusal said.
    QCoro::Task<void> confirmUntilUnlisted(std::shared_ptr<ActionPress> press, QAbstractButton *confirm, SaidOn on);
    // Archived (the row's menu or the record's button, through the
    // question), or restored when the stand-in holds it archived; on
    // contacts of their own so that the other moves keep theirs.
    QCoro::Task<void> archiveContact(WalkRandom &random);
    // The Archived contacts sheet's [ RESTORE ] of the contact.
    QCoro::Task<void> restoreContact(QUuid contact);
    // The record's delete, through its confirmation.
    QCoro::Task<void> deleteContact(WalkRandom &random);
    void judgeContact(const ActionPress &press, const QString &what, WalkChecks &checks);

    // --- the member's record and its connection actions ---
    static const char *procedureOf(ActionPress::Kind kind);
    static const char *verbOf(ActionPress::Kind kind);

    // The member's page in the inspector, while it is the walk's member on show.
    MemberDetailView *shownMemberPage();

    // The button on the page that starts `kind`, while it is on screen.
    static QAbstractButton *memberButton(MemberDetailView &page, ActionPress::Kind kind);

    // What the page on show offers now: its button for it, on and on screen.
    bool offers(ActionPress::Kind kind);
    std::vector<ActionPress::Kind> offeredNow();

    // The member opened in the inspector (a row of the book clicked), or
    // in Discovery's detail column for a member of the network.
    QCoro::Task<void> openMember(WalkRandom &random);
    QCoro::Task<void> openFromDiscovery(const QString &member);

    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task);

    std::shared_ptr<ActionPress> beginMember(ActionPress::Kind kind, const QString &member, const QString &how);

    // A press of a member action on the page on show, once or twice; a
    // disconnect through its confirmation's "[ DISCONNECT ]".
    QCoro::Task<void> memberAction(ActionPress::Kind kind, bool twice, const QString &how);


    QAbstractButton *confirmDisconnectButton();

    QCoro::Task<void> memberTwice(WalkRandom &random);

    QCoro::Task<void> memberRetry();
    // An upgrade, a downgrade or a disconnect from the member's row menu in the book.
    QCoro::Task<void> memberFromMenu(WalkRandom &random);

    static QString memberKey(ActionPress::Kind kind, const QString &member);
    void endMember(ActionPress &press, bool result, std::optional<QString> error);

    // How the stand-in holds the workspace's connection with a member:
    // "pending" (a connection or a request on the member's record),
    // "confirmed", "confirmed+upgrade", "direct", or none.
    QString relationOf(const QString &member) const;
    // The same, as the member's record shows it.
    static QString relationShown(const MemberDetail &detail);
    static bool relationHolds(ActionPress::Kind kind, const QString &relation);

    void memberWriteReceived(const localbackend::HttpRequest &request);
    void memberWriteAnswered(const localbackend::HttpRequest &request);

    void judgeMember(const ActionPress &press, const QString &what, WalkChecks &checks);

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueIssues(WalkRandom &random, bool sameName);
    QCoro::Task<void> colleagueFillsInvites();
    QCoro::Task<void> colleagueRevokes(WalkRandom &random);
    QCoro::Task<void> colleagueDeletesInvite(WalkRandom &random);
    QCoro::Task<void> colleagueLinks(WalkRandom &random);
    QCoro::Task<void> colleagueSetsPhoto(WalkRandom &random);
    // Another operator adds a contact by hand, one the batch may pick.
    QCoro::Task<void> colleagueAddsContact(WalkRandom &random);
    // Time passes over an invite: its expiry is in the past now (the
    // service's own flag is left as it was).
    QCoro::Task<void> colleagueExpires(WalkRandom &random);

    QJsonObject *connectionRow(const QString &member);
    QJsonObject *memberRecord(const QString &member);
    void noteMemberChange(const QString &member);
    // The member says yes to a request waiting on them (now and then no).
    QCoro::Task<void> memberAnswers(WalkRandom &random);
    // Another operator ends a live connection, or turns a direct one back to confirmed.
    QCoro::Task<void> colleagueEndsConnection(WalkRandom &random);

    // What the screens show, read off them: the invites page's rows, the
    // outcome of a press whose sheet was closed under it, and what was typed.
    void heldOnScreen(WalkChecks &checks);

    // Every label on screen now (the window and its sheets).
    QStringList shownTexts();

    // A press whose sheet the operator closed while it sent: what went wrong is still said somewhere.
    void judgeHidden(const ActionPress &press, const QString &what, WalkChecks &checks);

    void judgeEnrich(const ActionPress &press, const QString &what, WalkChecks &checks);

    // --- the held check of one press ---
    bool colleagueChanged(const QString &kind, const QString &id, int since) const;
    static bool unclearText(const std::optional<QString> &error);
    // The answered writes of the press to `path` with a success status.
    std::vector<const WalkLedger::Answered *> appliedOf(const ActionPress &press, const char *procedure) const;

    void judge(const ActionPress &press, WalkChecks &checks);

    void judgeIssue(const ActionPress &press, const QString &what, WalkChecks &checks);

    void judgeBatch(const ActionPress &press, const QString &what, WalkChecks &checks);

    void judgeInviteAnswer(const ActionPress &press, const QString &what, WalkChecks &checks);

    void judgeLink(const ActionPress &press, const QString &what, WalkChecks &checks);

    void judgePhoto(const ActionPress &press, const QString &what, WalkChecks &checks);

    // --- the stand-in's records ---
    const QJsonObject *inviteRow(const QString &id) const;
    QString linkedMember(const QUuid &contact) const;
    QString nameOf(const QUuid &contact) const;
    std::optional<QByteArray> photoObject(const QString &reference) const;
    void notePhotoBefore(ActionPress &press);
    static QString stateOf(const QJsonObject &row);
    struct ColleagueChange
    {
        QString kind;
        QString id;
        int step = 0;
    };

    StandIn &m_standIn;
    DirectoryState &m_store;
    std::shared_ptr<localbackend::DirectoryStandIn> m_directory;
    DirectoryWalkScreens &m_screens;
    QList<QUuid> m_contacts;
    // The contacts the archive and the delete act on.
    QList<QUuid> m_spareContacts;
    QHash<QString, QString> m_start;
    QSet<QString> m_touched;
    QSet<QString> m_touchedInvites;
    QSet<QString> m_colleagueInvites;
    // The colleague's last deletion of an invite (its step), which excuses one found gone.
    int m_inviteDeletedAt = -1;
    int m_serial = 0;
    std::vector<std::shared_ptr<ActionPress>> m_presses;
    int m_pressSerial = 0;
    int m_openPresses = 0;
    QHash<QString, int> m_lastPress;
    std::vector<ColleagueChange> m_colleague;
    std::vector<MemberWrite> m_memberWrites;
    std::optional<QString> m_shownMember;
    // What the enrich sheet open now was typed with, for its member.
    QString m_enrichMember;
    WalkFields m_enrichTyped;
    QSet<QString> m_unclearMembers;
    std::optional<std::pair<ActionPress::Kind, QString>> m_lastMemberPress;
    // The photos' files as the operator picks them.
    QTemporaryDir m_photoFiles;
    QObject m_listener;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test::directory_actions_walk
