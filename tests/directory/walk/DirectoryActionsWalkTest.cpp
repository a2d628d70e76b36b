// The Directory's other writes in the seeded walk (see support/SeededWalk.h),
// pressed on the Directory's screens in the console's shell: member invites
// typed into the issue sheet and sent (once, twice, closed while sending),
// batches of the book's contacts ticked and sent, invites re-sent and revoked
// from their row's menu, contacts linked to members on the link sheet and
// unlinked, a member's record made on the enrich sheet, members asked for a
// connection on their page (and the request withdrawn), asked for a direct
// one, turned back to confirmed and disconnected through the confirmation,
// with the member answering and a colleague ending them; contact photos
// uploaded, replaced and removed (no screen reaches them: the store's own
// calls); the module left and come back to, the window resized; under a
// colleague changing the same invites, links, photos and contacts, every
// network fault on the writes and the reads, the session's moves.
#include "directory/state/DirectoryStateTestSupport.h"

#include "directory/state/PhotoHostStub.h"
#include "directory/walk/DirectoryWalkScreens.h"

#include "support/SeededWalk.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/groups/InvitesView.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "directory/views/linking/EnrichMemberSheet.h"
#include "directory/views/linking/LinkContactSheet.h"
#include "directory/views/members/MemberDetailView.h"
#include "platform/json/IsoDateTime.h"
#include "directory/LegacyContactsService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "workspace/WorkspaceWrites.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>
#include <set>

namespace orvo::test {
namespace {

constexpr char kFirstMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a41";
constexpr char kSecondMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a42";
constexpr char kDirectMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a43";
// A member of the network the workspace is not connected with.
constexpr char kNetworkMember[] = "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a44";
const std::vector<QString> kWalkMembers{QString::fromLatin1(kFirstMember), QString::fromLatin1(kSecondMember),
                                        QString::fromLatin1(kDirectMember), QString::fromLatin1(kNetworkMember)};

QString rpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

QString textOf(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

// A picture of the kind drawn, its colour telling one press from another.
QByteArray drawnPhoto(WalkRandom &random, int serial, QString *kind)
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

QString photoExtension(const QString &kind)
{
    if (kind == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    return kind;
}

// One press of the operator, judged once it has ended.
struct ActionPress
{
    enum class Kind {
        issue, batch, resend, revoke, link, unlink, enrich, upload, removePhoto,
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

    void open() override
    {
        m_directory->pageSize = 2;
        const QString tenant = uuidText(m_directory->tenant());
        for (const char *name : {"Ada", "Bo", "Cy"}) {
            const QString id = uuidText(QUuid::createUuid());
            m_directory->legacy.append(QJsonObject{{"id", id},
                                                   {"tenant_id", tenant},
                                                   {"first_name", QString::fromLatin1(name)},
                                                   {"last_name", "Walk"},
                                                   {"display_name", QString::fromLatin1(name) + QStringLiteral(" Walk")},
                                                   {"primary_email", QString::fromLatin1(name).toLower() + "@walk.test"},
                                                   {"is_vip", false}});
            m_contacts.append(*parseUuidText(id));
        }
        for (const char *member : {kFirstMember, kSecondMember, kDirectMember}) {
            const QString name = member == kFirstMember ? QStringLiteral("Mia Member")
                : member == kSecondMember                ? QStringLiteral("Noa Member")
                                                         : QStringLiteral("Dia Direct");
            const QString status = member == kDirectMember ? QStringLiteral("direct") : QStringLiteral("confirmed");
            m_directory->connections.append(QJsonObject{{"tenant_id", tenant},
                                                        {"connection_id", QStringLiteral("c-") + member},
                                                        {"member_id", member},
                                                        {"display_name", name},
                                                        {"is_vip", false},
                                                        {"relationship_status", status},
                                                        {"connected_since", "2026-01-02T03:04:05.000Z"},
                                                        {"tenant_is_vip", false},
                                                        {"pending_active_upgrade", false}});
            m_directory->memberDetails.insert(member, QJsonObject{{"member_id", member},
                                                                  {"display_name", name},
                                                                  {"preferred_email", name.split(u' ').first().toLower()
                                                                                          + QStringLiteral("@members.test")},
                                                                  {"relationship_status", status},
                                                                  {"pending_active_upgrade", false},
                                                                  {"tenant_is_vip", false},
                                                                  {"social_consent", false}});
        }
        m_directory->network.append(QJsonObject{{"member_id", kNetworkMember},
                                                {"display_name", "Ola Network"},
                                                {"is_vip", false},
                                                {"tenant_is_vip", false},
                                                {"member_since", "2026-01-01"}});
        // The member writes as the stand-in handles them (the colleague inside
        // a write has acted by the time it is received here).
        QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestReceived, &m_listener,
                         [this](const localbackend::HttpRequest &request) { memberWriteReceived(request); });
        QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestAnswered, &m_listener,
                         [this](const localbackend::HttpRequest &request, int) { memberWriteAnswered(request); });
        m_directory->invites.append(QJsonObject{{"invite_id", uuidText(QUuid::createUuid())},
                                                {"tenant_id", tenant},
                                                {"email", "first@walk.test"},
                                                {"created_at", "2026-01-01T00:00:00Z"},
                                                {"expires_at", "2099-01-01T00:00:00Z"},
                                                {"delivery_status", "sent"},
                                                {"is_expired", false}});
        ++m_directory->version;
        for (const QJsonObject &row : m_directory->legacy)
            m_start.insert(row.value("id").toString().toLower(), stateOf(row));
        await(m_store.refreshContacts(true), kStandInFinishes);
        await(m_store.loadInvites(), kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto hasInvites = [this] { return !m_store.invites().isEmpty(); };
        const auto issueOpen = [this] {
            IssueInviteSheet *sheet = issueSheet(false);
            return sheet && sheet->mode() == IssueInviteSheet::InviteMode::manual;
        };
        const auto batchOpen = [this] {
            IssueInviteSheet *sheet = issueSheet(false);
            return sheet && sheet->mode() == IssueInviteSheet::InviteMode::legacy;
        };
        const auto sheetOpen = [this] { return m_screens.shownSheet() != nullptr; };
        return {
            {QStringLiteral("issue-invite"), [this](WalkRandom &r) { return issueOnSheet(r); }, {}},
            {QStringLiteral("issue-press"), [this](WalkRandom &r) { return pressIssue(r, false); }, issueOpen},
            {QStringLiteral("issue-twice"), [this](WalkRandom &r) { return pressIssue(r, true); }, issueOpen},
            {QStringLiteral("invite-contacts"), [this](WalkRandom &r) { return inviteOnSheet(r); }, {}},
            {QStringLiteral("batch-press"), [this](WalkRandom &r) { return pressBatch(r); }, batchOpen},
            {QStringLiteral("close-sheet"), [this](WalkRandom &r) { return closeIssueSheet(r); }, sheetOpen},
            {QStringLiteral("resend-invite"), [this](WalkRandom &r) { return answerOnPage(r, ActionPress::Kind::resend); },
             hasInvites},
            {QStringLiteral("revoke-invite"), [this](WalkRandom &r) { return answerOnPage(r, ActionPress::Kind::revoke); },
             hasInvites},
            {QStringLiteral("link"), [this](WalkRandom &r) { return linkOnSheet(r); }, {}},
            {QStringLiteral("link-press"), [this](WalkRandom &r) { return pressLink(r); },
             [this] { return m_screens.shown<LinkContactSheet>() != nullptr; }},
            {QStringLiteral("unlink"), [this](WalkRandom &r) { return unlink(r); }, {}},
            {QStringLiteral("enrich"), [this](WalkRandom &r) { return enrichOnSheet(r); },
             [this] {
                 MemberDetailView *page = shownMemberPage();
                 return page && page->createTenantRecordButton();
             }},
            {QStringLiteral("enrich-press"), [this](WalkRandom &r) { return pressEnrich(r); },
             [this] { return m_screens.shown<EnrichMemberSheet>() != nullptr; }},
            {QStringLiteral("upload-photo"), [this](WalkRandom &r) { return uploadPhoto(r, false); }, {}},
            {QStringLiteral("replace-photo"), [this](WalkRandom &r) { return uploadPhoto(r, true); }, {}},
            {QStringLiteral("remove-photo"), [this](WalkRandom &r) { return removePhoto(r); }, {}},
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
            {QStringLiteral("open-member"), [this](WalkRandom &r) { return openMember(r); }, {}},
            {QStringLiteral("connect"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::connect, false, {}); },
             [this] { return offers(ActionPress::Kind::connect); }},
            {QStringLiteral("withdraw"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::withdraw, false, {}); },
             [this] { return offers(ActionPress::Kind::withdraw); }},
            {QStringLiteral("upgrade"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::upgrade, false, {}); },
             [this] { return offers(ActionPress::Kind::upgrade); }},
            {QStringLiteral("downgrade"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::downgrade, false, {}); },
             [this] { return offers(ActionPress::Kind::downgrade); }},
            {QStringLiteral("disconnect"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::disconnect, false, {}); },
             [this] { return offers(ActionPress::Kind::disconnect); }},
            // The same press twice: the page's button, or the confirmation's
            // "[ DISCONNECT ]", clicked twice.
            {QStringLiteral("member-twice"), [this](WalkRandom &r) { return memberTwice(r); },
             [this] { return !offeredNow().empty(); }},
            // The last member action that did not show done, pressed again on the page.
            {QStringLiteral("member-retry"), [this](WalkRandom &) { return memberRetry(); },
             [this] { return m_lastMemberPress && offers(m_lastMemberPress->first); }},
            {QStringLiteral("leave-and-back"), [this](WalkRandom &) -> QCoro::Task<void> {
                 m_screens.leaveAndComeBack();
                 co_return;
             }, {}},
            {QStringLiteral("resize"), [this](WalkRandom &r) -> QCoro::Task<void> {
                 m_screens.resize(r);
                 co_return;
             }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("issue-invite"), [this](WalkRandom &r) { return colleagueIssues(r); }, {}},
            {QStringLiteral("revoke-invite"), [this](WalkRandom &r) { return colleagueRevokes(r); },
             [this] { return !m_directory->invites.isEmpty(); }},
            {QStringLiteral("link"), [this](WalkRandom &r) { return colleagueLinks(r); }, {}},
            {QStringLiteral("set-photo"), [this](WalkRandom &r) { return colleagueSetsPhoto(r); }, {}},
            {QStringLiteral("add-contact"), [this](WalkRandom &r) { return colleagueAddsContact(r); }, {}},
            {QStringLiteral("expire-invite"), [this](WalkRandom &r) { return colleagueExpires(r); },
             [this] { return !m_directory->invites.isEmpty(); }},
            // The member answers a request of the workspace's (a connection, a direct one).
            {QStringLiteral("member-answers"), [this](WalkRandom &r) { return memberAnswers(r); }, {}},
            // Another operator ends a connection, or turns a direct one back.
            {QStringLiteral("end-connection"), [this](WalkRandom &r) { return colleagueEndsConnection(r); }, {}},
        };
    }

    // The colleague's invite to the address of an issue whose answer is lost.
    bool drawsUnappliedLoss() const override { return true; }

    std::vector<WalkRequest> requests() override
    {
        using L = LegacyContactsService;
        using D = DirectoryService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        const QByteArray answerNo = R"([{"success":false,"message":"refused_for_the_walk"}])";
        const QByteArray memberNo = R"([{"success":false,"message":"Refused for the walk."}])";
        return {
            {QStringLiteral("issue"), rpc(D::kIssueInviteProcedure), true, QByteArray("[]")},
            {QStringLiteral("resend"), rpc(D::kResendInviteProcedure), true, answerNo},
            {QStringLiteral("revoke"), rpc(D::kRevokeInviteProcedure), true, answerNo},
            {QStringLiteral("invite-mail"),
             localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                               QStringLiteral("/functions/v1/") + QString::fromLatin1(D::kInviteMailFunction)),
             true, QByteArray(R"({"success":false})")},
            {QStringLiteral("link"), rpc(L::kLinkProcedure), true, QByteArray("false")},
            {QStringLiteral("unlink"), rpc(L::kUnlinkProcedure), true, QByteArray("false")},
            {QStringLiteral("photo-object"),
             localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/") + QString::fromLatin1(L::kPhotoBucket)
                                                    + u'/',
                                                QStringLiteral("POST")),
             true},
            {QStringLiteral("photo-delete"),
             localbackend::RequestMatch::exact(QStringLiteral("DELETE"),
                                               QStringLiteral("/storage/v1/object/") + QString::fromLatin1(L::kPhotoBucket)),
             true},
            {QStringLiteral("photo-set"), rpc(L::kSetAvatarProcedure), true, QByteArray("false")},
            {QStringLiteral("connect"), rpc(D::kRequestConnectionProcedure), true},
            {QStringLiteral("withdraw"), rpc(D::kWithdrawConnectionProcedure), true, QByteArray("false")},
            {QStringLiteral("upgrade"), rpc(D::kDirectUpgradeProcedure), true, memberNo},
            {QStringLiteral("downgrade"), rpc(D::kDowngradeProcedure), true, memberNo},
            {QStringLiteral("disconnect"), rpc(D::kDisconnectProcedure), true, memberNo},
            {QStringLiteral("member-read"), rpc(D::kMemberDetailProcedure), false},
            {QStringLiteral("enrich"), rpc(L::kEnrichMemberProcedure), true},
            {QStringLiteral("member-matches"), rpc(L::kFindMemberMatchesProcedure), false},
            {QStringLiteral("book-page"), rpc(D::kPageProcedure), false},
            {QStringLiteral("invites-read"), rpc(D::kListInvitesProcedure), false},
            {QStringLiteral("contact-read"), rpc(L::kGetProcedure), false},
        };
    }

    // The write controls on screen (the Directory's pages, the inspector and
    // the sheets shown), read off the widgets; and the photo writes, which
    // no screen of the Directory reaches, as the store offers them.
    std::vector<WalkControl> controls() override
    {
        std::vector<WalkControl> out = m_screens.writeControls();
        const auto refused = [this] { return workspaceWritesRefused(m_store.appState()); };
        const auto why = [this] { return workspaceWriteRefusalSentence(m_store.appState()).value_or(QString()); };
        const auto control = [this, refused, why](const char *name, std::function<QCoro::Task<bool>()> operation) {
            return WalkControl{QString::fromLatin1(name), [refused] { return !refused(); }, why,
                               [this, operation]() -> QCoro::Task<void> {
                                   ++m_pressSerial;
                                   QCoro::Task<bool> running = operation();
                                   co_await std::move(running);
                               }};
        };
        const QUuid contact = m_contacts.first();
        out.push_back(control("upload photo", [this, contact] { return m_store.uploadLegacyAvatar(contact, smallPhotoPng()); }));
        out.push_back(control("remove photo", [this, contact] { return m_store.removeLegacyAvatar(contact, std::nullopt); }));
        // The invites' row menus: each item off with the page's refusal.
        if (InvitesView *page = m_screens.onScreen<InvitesView>()) {
            for (InviteRowView *row : page->rows()) {
                auto owner = std::make_shared<QObject>();
                for (QAction *action : page->rowMenuActions(row->invite(), owner.get())) {
                    if (action->isSeparator())
                        continue;
                    QPointer<QAction> held(action);
                    // A menu item says nothing of its own: the shell's banner names the mode.
                    out.push_back({action->text() + QStringLiteral(" of ") + row->invite().email,
                                   [held, owner] { return held && held->isEnabled(); }, {}, {}});
                }
                break;
            }
        }
        return out;
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const std::shared_ptr<ActionPress> &press : m_presses) {
            if (!press->ended)
                continue;
            judge(*press, checks);
        }
        m_presses.erase(std::remove_if(m_presses.begin(), m_presses.end(),
                                       [](const std::shared_ptr<ActionPress> &p) { return p->ended; }),
                        m_presses.end());
        heldOnScreen(checks);
        // Once: no member has two connections.
        for (const QString &member : kWalkMembers) {
            int rows = 0;
            for (const QJsonObject &row : m_directory->connections)
                rows += textOf(row.value("member_id")).compare(member, Qt::CaseInsensitive) == 0 ? 1 : 0;
            checks.expect(WalkRule::once, rows <= 1, QStringLiteral("the member %1 has %2 connections").arg(member).arg(rows));
        }
        // Nothing lost: a contact no one meant to change keeps its link and photo.
        for (const QJsonObject &row : m_directory->legacy) {
            const QString id = row.value("id").toString().toLower();
            if (!m_start.contains(id) || m_touched.contains(id))
                continue;
            checks.expect(WalkRule::nothingLost, stateOf(row) == m_start.value(id),
                          QStringLiteral("%1's link or photo changed (%2, was %3), and no one changed it")
                              .arg(textOf(row.value("first_name")), stateOf(row), m_start.value(id)));
        }
    }

    QCoro::Task<void> settle() override
    {
        // The operator closes what is still open (a summary, a form).
        for (int i = 0; i < 3 && m_screens.shownSheet(); ++i)
            m_screens.escape();
        QCoro::Task<void> reading = reload();
        co_await std::move(reading);
        if (m_shownMember) {
            QCoro::Task<void> member = m_store.loadMemberDetail(*m_shownMember, false);
            co_await std::move(member);
        }
    }

    bool busy() const override { return m_store.actionInProgress() || m_store.importExecuting() || m_store.invitesLoading(); }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_store.actionInProgress(), QStringLiteral("an action is still running"));
        checks.expect(WalkRule::settles, !m_store.importExecuting(), QStringLiteral("the import is still running"));
        checks.expect(WalkRule::settles, !m_store.connectionsError(),
                      QStringLiteral("the book says: ") + m_store.connectionsError().value_or(QString()));
        checks.expect(WalkRule::settles, !m_store.invitesError(),
                      QStringLiteral("the invites say: ") + m_store.invitesError().value_or(QString()));
        const QList<LegacyContact> &book = m_store.legacyContacts();
        for (const QJsonObject &row : m_directory->legacy) {
            const QUuid id = *parseUuidText(row.value("id").toString());
            const auto shown = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == id; });
            if (shown == book.cend()) {
                checks.fail(WalkRule::settles, textOf(row.value("first_name")) + QStringLiteral(" is not in the book"));
                continue;
            }
            const QString member = shown->orvoMemberId ? uuidText(*shown->orvoMemberId).toLower() : QString();
            checks.expect(WalkRule::settles, member == textOf(row.value("orvo_member_id")).toLower(),
                          QStringLiteral("the book links %1 to \"%2\", the stand-in to \"%3\"")
                              .arg(shown->firstName, member, textOf(row.value("orvo_member_id"))));
            checks.expect(WalkRule::settles, shown->avatarUrl.value_or(QString()) == textOf(row.value("avatar_url")),
                          QStringLiteral("the book's photo of %1 is \"%2\", the stand-in's \"%3\"")
                              .arg(shown->firstName, shown->avatarUrl.value_or(QString()), textOf(row.value("avatar_url"))));
        }
        // The book's connections and the record on show are the stand-in's.
        QStringList shownConnections;
        for (const DirectoryMember &member : m_store.connections())
            shownConnections.append(member.memberId.toLower() + u'|' + member.relationshipStatus
                                    + (member.pendingActiveUpgrade ? QStringLiteral("+upgrade") : QString()));
        QStringList keptConnections;
        for (const QJsonObject &row : m_directory->connections)
            keptConnections.append(textOf(row.value("member_id")).toLower() + u'|' + textOf(row.value("relationship_status"))
                                   + (row.value("pending_active_upgrade").toBool() ? QStringLiteral("+upgrade") : QString()));
        shownConnections.sort();
        keptConnections.sort();
        checks.expect(WalkRule::settles, shownConnections == keptConnections,
                      QStringLiteral("the book's connections (%1) are not the stand-in's (%2)")
                          .arg(shownConnections.join(u','), keptConnections.join(u',')));
        if (m_shownMember) {
            const std::optional<MemberDetail> &detail = m_store.memberDetail();
            checks.expect(WalkRule::settles, detail && relationShown(*detail) == relationOf(*m_shownMember),
                          QStringLiteral("the member's record shows \"%1\", the stand-in holds \"%2\"")
                              .arg(detail ? relationShown(*detail) : QStringLiteral("(none)"), relationOf(*m_shownMember)));
        }
        QStringList shownInvites;
        for (const MemberInvite &invite : m_store.invites())
            shownInvites.append(invite.inviteId + (invite.revokedAt ? QStringLiteral(" revoked") : QString()));
        QStringList keptInvites;
        for (const QJsonObject &invite : m_directory->invites)
            keptInvites.append(textOf(invite.value("invite_id")) + (invite.contains("revoked_at") ? QStringLiteral(" revoked") : QString()));
        shownInvites.sort();
        keptInvites.sort();
        checks.expect(WalkRule::settles, shownInvites == keptInvites,
                      QStringLiteral("the invites shown (%1) are not the stand-in's (%2)")
                          .arg(shownInvites.join(u','), keptInvites.join(u',')));
    }

private:
    // --- the operator ---
    std::shared_ptr<ActionPress> begin(ActionPress::Kind kind, QString what)
    {
        auto press = std::make_shared<ActionPress>();
        press->kind = kind;
        press->what = std::move(what);
        press->step = step();
        press->ledgerFrom = ledger().answered.size();
        press->serial = ++m_pressSerial;
        press->overlapped = m_openPresses > 0;
        ++m_openPresses;
        m_presses.push_back(press);
        return press;
    }
    void target(ActionPress &press, const QString &record)
    {
        press.target = record;
        m_lastPress.insert(record, press.serial);
    }
    // A press that ends without the one error line (its outcome is its own).
    void closePress(ActionPress &press)
    {
        --m_openPresses;
        press.ended = true;
    }
    void end(ActionPress &press, bool result)
    {
        --m_openPresses;
        press.overlapped = press.overlapped || m_pressSerial != press.serial;
        press.result = result;
        press.error = m_store.actionError();
        press.ledgerTo = ledger().answered.size();
        press.ended = true;
    }

    // A press held by a late answer may end after the walk: it then notes nothing.
    QCoro::Task<void> pressed(std::shared_ptr<ActionPress> press, QCoro::Task<bool> action)
    {
        const std::shared_ptr<bool> alive = m_alive;
        const bool result = co_await std::move(action);
        if (*alive)
            end(*press, result);
    }

    // --- the screens: the Invites page and its issue sheet ---
    static void clickSegment(QWidget *owner, const char *name, int index)
    {
        auto *control = owner ? owner->findChild<OrvoSegmentedControl *>(QString::fromLatin1(name)) : nullptr;
        if (control && index < control->count())
            control->segment(index)->click();
    }

    // The issue sheet shown; with `open`, opened from the Invites page's
    // header button when no sheet is up.
    IssueInviteSheet *issueSheet(bool open)
    {
        if (auto *sheet = m_screens.shown<IssueInviteSheet>())
            return sheet;
        if (!open || m_screens.shownSheet())
            return nullptr;
        m_screens.showPage(2);
        DirectoryModule *frame = m_screens.module();
        if (!frame || !frame->issueInviteButton() || !frame->issueInviteButton()->isVisibleTo(frame)
            || !frame->issueInviteButton()->isEnabled())
            return nullptr;
        frame->issueInviteButton()->click();
        return m_screens.shown<IssueInviteSheet>();
    }

    // The typed invite: an address and a name typed key by key, then (most
    // of the time) SEND INVITATION, once or twice.
    QCoro::Task<void> issueOnSheet(WalkRandom &random)
    {
        IssueInviteSheet *sheet = issueSheet(true);
        if (!sheet || sheet->isSending() || sheet->batchResult())
            co_return;
        if (sheet->mode() != IssueInviteSheet::InviteMode::manual)
            clickSegment(sheet, "inviteMode", 0);
        const QString email =
            random.chance(50) ? QStringLiteral("guest%1@example.test").arg(++m_serial) : walk_values::email(random);
        const QString name = random.chance(15) ? QString() : walk_values::text(random);
        m_screens.type(sheet->emailField(), email, QStringLiteral("invite's e-mail"), step());
        m_screens.type(sheet->nameField(), name, QStringLiteral("invite's name"), step());
        if (random.chance(50)) {
            QCoro::Task<void> pressing = pressIssue(random, random.chance(20));
            co_await std::move(pressing);
        }
    }

    QCoro::Task<void> pressIssue(WalkRandom &random, bool twice)
    {
        QPointer<IssueInviteSheet> sheet = issueSheet(false);
        if (!sheet || sheet->mode() != IssueInviteSheet::InviteMode::manual || sheet->isSending()
            || !sheet->sendButton()->isEnabled())
            co_return;
        const std::shared_ptr<bool> alive = m_alive;
        const QString email = sheet->emailField()->text();
        auto press = begin(ActionPress::Kind::issue, QStringLiteral("the invite to \"%1\"").arg(email));
        press->email = email.trimmed();
        press->fullName = sheet->nameField()->text().trimmed();
        target(*press, QStringLiteral("issue:") + email.trimmed().toLower());
        sheet->sendButton()->click();
        if (twice && sheet)
            sheet->sendButton()->click();
        if (random.chance(20) && sheet && sheet->isSending())
            press->closedUnder = m_screens.escape();
        QCoro::Task<void> waiting = DirectoryWalkScreens::until(
            [alive, sheet, this] { return !*alive || (sheet ? !sheet->isSending() : !m_store.actionInProgress()); });
        co_await std::move(waiting);
        if (!*alive)
            co_return;
        // Closed on its own: made and mailed. Still open: its line says what came of it.
        if (!sheet && !press->closedUnder) {
            endShown(*press, true, std::nullopt);
        } else if (sheet) {
            QLabel *line = sheet->errorLine();
            const bool says = line && line->isVisibleTo(sheet) && !line->text().isEmpty();
            // "The invite was created, but…": made, its e-mail is what failed.
            const bool made = says && line->text().startsWith(QStringLiteral("The invite was created"));
            endShown(*press, made, says ? std::optional<QString>(line->text()) : std::nullopt);
        } else {
            endShown(*press, !m_store.actionError(), m_store.actionError(), false);
            noteHiddenOutcome(*press);
        }
    }

    // The batch: "From Directory", some of the book's contacts ticked, then
    // SEND n INVITATIONS (now and then closed with Escape while it sends).
    QCoro::Task<void> inviteOnSheet(WalkRandom &random)
    {
        IssueInviteSheet *sheet = issueSheet(true);
        if (!sheet || sheet->isSending() || sheet->batchResult())
            co_return;
        if (sheet->mode() != IssueInviteSheet::InviteMode::legacy)
            clickSegment(sheet, "inviteMode", 1);
        QStringList names;
        for (QAbstractButton *row : sheet->candidateRows()) {
            if (random.chance(50))
                names.append(row->accessibleName());
        }
        for (const QString &name : std::as_const(names)) {
            for (QAbstractButton *row : sheet->candidateRows()) {
                if (row->accessibleName() == name) {
                    row->click();
                    break;
                }
            }
        }
        if (random.chance(75)) {
            QCoro::Task<void> pressing = pressBatch(random);
            co_await std::move(pressing);
        }
    }

    QCoro::Task<void> pressBatch(WalkRandom &random)
    {
        QPointer<IssueInviteSheet> sheet = issueSheet(false);
        if (!sheet || sheet->mode() != IssueInviteSheet::InviteMode::legacy || sheet->isSending()
            || !sheet->batchSendButton()->isEnabled())
            co_return;
        const std::shared_ptr<bool> alive = m_alive;
        QList<LegacyContact> chosen;
        for (const LegacyContact &contact : m_store.legacyContacts()) {
            if (sheet->selectedContactIds().contains(contact.id))
                chosen.append(contact);
        }
        auto press = begin(ActionPress::Kind::batch, QStringLiteral("the invites to %1 contacts").arg(chosen.size()));
        for (const LegacyContact &contact : std::as_const(chosen)) {
            const QString email = contact.primaryEmail.value_or(QString());
            press->invited.append({contact.displayName, email});
            m_lastPress.insert(QStringLiteral("issue:") + email.trimmed().toLower(), press->serial);
        }
        sheet->batchSendButton()->click();
        if (random.chance(30) && sheet && sheet->isSending())
            press->closedUnder = m_screens.escape();
        QCoro::Task<void> waiting = DirectoryWalkScreens::until(
            [alive, sheet, this] { return !*alive || (sheet ? !sheet->isSending() : !m_store.actionInProgress()); });
        co_await std::move(waiting);
        if (!*alive)
            co_return;
        if (sheet && sheet->batchResult()) {
            press->batch = *sheet->batchResult();
        } else if (!sheet && !press->closedUnder) {
            // Closed on its own: every one sent.
            press->batch.sent = chosen.size();
        } else {
            press->batchHidden = true;
        }
        press->ledgerTo = ledger().answered.size();
        closePress(*press);
    }

    // The sheet shown closed: Escape, or the issue sheet's [ DONE ] or [ CANCEL ].
    QCoro::Task<void> closeIssueSheet(WalkRandom &random)
    {
        IssueInviteSheet *sheet = issueSheet(false);
        if (!sheet || random.chance(50)) {
            m_screens.escape();
        } else {
            const QString name = sheet->batchResult() ? QStringLiteral("done") : QStringLiteral("cancel");
            for (QAbstractButton *button : sheet->findChildren<QAbstractButton *>(name)) {
                if (button->isVisibleTo(sheet)) {
                    button->click();
                    break;
                }
            }
        }
        DirectoryWalkScreens::look();
        co_return;
    }

    // Resend or revoke from an invite row's menu on the Invites page.
    QCoro::Task<void> answerOnPage(WalkRandom &random, ActionPress::Kind kind)
    {
        if (m_screens.shownSheet())
            co_return;
        m_screens.showPage(2);
        InvitesView *page = m_screens.onScreen<InvitesView>();
        if (!page || page->rows().isEmpty())
            co_return;
        const QList<InviteRowView *> rows = page->rows();
        InviteRowView *row = rows.at(random.below(int(rows.size())));
        const MemberInvite invite = row->invite();
        row->click();
        const bool revoke = kind == ActionPress::Kind::revoke;
        QObject owner;
        QAction *action = nullptr;
        for (QAction *item : page->rowMenuActions(invite, &owner)) {
            if (item->text() == (revoke ? QStringLiteral("Revoke Invite") : QStringLiteral("Resend Invite")))
                action = item;
        }
        if (!action || !action->isEnabled())
            co_return;
        const std::shared_ptr<bool> alive = m_alive;
        auto press = begin(kind, QStringLiteral("the %1 of invite %2").arg(revoke ? "revoke" : "resend", invite.email));
        press->inviteId = invite.inviteId;
        target(*press, QStringLiteral("invite:") + invite.inviteId);
        if (const QJsonObject *stored = inviteRow(invite.inviteId)) {
            press->revokedBefore = stored->contains("revoked_at");
            press->resentBefore = textOf(stored->value("resent_at"));
        }
        m_touchedInvites.insert(invite.inviteId);
        action->trigger();
        QPointer<InvitesView> held(page);
        const QString id = invite.inviteId;
        QCoro::Task<void> waiting =
            DirectoryWalkScreens::until([alive, held, id] { return !*alive || !held || !held->actionRunning(id); });
        co_await std::move(waiting);
        if (!*alive)
            co_return;
        // The page's own line says a failure of its menu's change.
        std::optional<QString> error;
        if (held && held->actionFailureLine() && held->actionFailureLine()->isVisibleTo(held))
            error = held->actionFailureLine()->text();
        endShown(*press, !error, error, false);
    }

    // --- the link sheet ---
    // The contact list's "Find & Link Orvo Member": the sheet opens on a
    // contact without a link, a member's address is typed and searched, and
    // its match picked: the sheet waits at its confirmation.
    QCoro::Task<void> linkOnSheet(WalkRandom &random)
    {
        if (m_screens.shownSheet())
            co_return;
        QList<LegacyContact> open;
        for (const LegacyContact &contact : m_store.legacyContacts()) {
            if (!contact.orvoMemberId && m_contacts.contains(contact.id))
                open.append(contact);
        }
        if (open.isEmpty() || m_store.connections().isEmpty())
            co_return;
        const LegacyContact contact = open.at(random.below(int(open.size())));
        const DirectoryMember member = m_store.connections().at(random.below(int(m_store.connections().size())));
        m_screens.screen().setLinkingLegacyContact(contact);
        m_screens.screen().setShowLinkSheet(true);
        QPointer<LinkContactSheet> sheet = m_screens.shown<LinkContactSheet>();
        if (!sheet)
            co_return;
        const std::shared_ptr<bool> alive = m_alive;
        m_screens.type(sheet->searchField(), memberEmail(member.memberId), QStringLiteral("link sheet's e-mail"), step());
        sheet->searchButton()->click();
        QCoro::Task<void> searching = DirectoryWalkScreens::until(
            [alive, sheet] { return !*alive || !sheet || sheet->results() != LinkContactSheet::Results::loading; });
        co_await std::move(searching);
        if (!*alive || !sheet)
            co_return;
        for (QAbstractButton *row : sheet->findChildren<QAbstractButton *>(QStringLiteral("matchRow"))) {
            if (row->isVisibleTo(sheet)) {
                row->click();
                break;
            }
        }
        DirectoryWalkScreens::look();
        if (random.chance(50)) {
            QCoro::Task<void> pressing = pressLink(random);
            co_await std::move(pressing);
        }
    }

    // The link sheet's LINK CONTACT (now and then closed while it links).
    QCoro::Task<void> pressLink(WalkRandom &random)
    {
        QPointer<LinkContactSheet> sheet = m_screens.shown<LinkContactSheet>();
        if (!sheet || !sheet->linkButton()->isVisibleTo(sheet) || !sheet->linkButton()->isEnabled() || !sheet->selectedMatchId())
            co_return;
        const std::shared_ptr<bool> alive = m_alive;
        const LegacyContact contact = sheet->legacyContact();
        auto press = begin(ActionPress::Kind::link, QStringLiteral("the link of %1").arg(contact.firstName));
        press->contact = contact.id;
        press->member = uuidText(*sheet->selectedMatchId()).toLower();
        target(*press, QStringLiteral("link:") + uuidText(contact.id));
        press->memberBefore = linkedMember(contact.id);
        m_touched.insert(uuidText(contact.id).toLower());
        sheet->linkButton()->click();
        if (random.chance(20) && sheet && sheet->linking())
            press->closedUnder = m_screens.escape();
        QCoro::Task<void> waiting = DirectoryWalkScreens::until(
            [alive, sheet, this] { return !*alive || (sheet ? !sheet->linking() : !m_store.actionInProgress()); });
        co_await std::move(waiting);
        if (!*alive)
            co_return;
        if (!sheet && !press->closedUnder)
            endShown(*press, true, std::nullopt);
        else if (sheet)
            endShown(*press, false, sheet->errorMessage());
        else
            endShown(*press, !m_store.actionError(), m_store.actionError(), false);
    }

    QString memberEmail(const QString &member) const
    {
        for (auto it = m_directory->memberDetails.cbegin(); it != m_directory->memberDetails.cend(); ++it) {
            if (it.key().compare(member, Qt::CaseInsensitive) == 0)
                return textOf(it.value().value("preferred_email"));
        }
        return QString();
    }

    // --- the enrich sheet: the member page's [ CREATE TENANT RECORD ] ---
    // Opened and typed into; saved now and then at once.
    QCoro::Task<void> enrichOnSheet(WalkRandom &random)
    {
        if (m_screens.shownSheet())
            co_return;
        MemberDetailView *page = shownMemberPage();
        if (!page || !page->createTenantRecordButton() || !page->createTenantRecordButton()->isEnabled())
            co_return;
        m_enrichMember = page->memberId().toLower();
        m_enrichTyped.clear();
        page->createTenantRecordButton()->click();
        QPointer<EnrichMemberSheet> sheet = m_screens.shown<EnrichMemberSheet>();
        if (!sheet)
            co_return;
        const std::shared_ptr<bool> alive = m_alive;
        QCoro::Task<void> checking = DirectoryWalkScreens::until(
            [alive, sheet] { return !*alive || !sheet || sheet->body() != EnrichMemberSheet::Body::checking; });
        co_await std::move(checking);
        if (!*alive || !sheet || sheet->body() != EnrichMemberSheet::Body::form)
            co_return;
        for (const char *field : {"organization", "title", "phone", "city", "country"}) {
            if (!random.chance(60))
                continue;
            QLineEdit *edit = sheet->field(QString::fromLatin1(field));
            if (!edit)
                continue;
            const QString name = QString::fromLatin1(field);
            m_screens.type(edit, name == QLatin1String("phone") ? walk_values::phone(random) : walk_values::text(random),
                           QStringLiteral("enrich sheet's ") + name, step());
            m_enrichTyped.append({name == QLatin1String("title") ? QStringLiteral("role_title") : name, edit->text()});
        }
        if (random.chance(40)) {
            QCoro::Task<void> pressing = pressEnrich(random);
            co_await std::move(pressing);
        }
    }

    QCoro::Task<void> pressEnrich(WalkRandom &random)
    {
        QPointer<EnrichMemberSheet> sheet = m_screens.shown<EnrichMemberSheet>();
        if (!sheet || sheet->saving() || !sheet->saveButton()->isVisibleTo(sheet) || !sheet->saveButton()->isEnabled())
            co_return;
        const std::shared_ptr<bool> alive = m_alive;
        const QString member = sheet->memberId().toLower();
        auto press = begin(ActionPress::Kind::enrich, QStringLiteral("the record of member %1").arg(member.right(2)));
        press->member = member;
        if (member == m_enrichMember)
            press->fields = m_enrichTyped;
        press->linkedBefore = contactsLinkedTo(member);
        target(*press, QStringLiteral("enrich:") + member);
        sheet->saveButton()->click();
        if (random.chance(20) && sheet)
            sheet->saveButton()->click();
        if (random.chance(20) && sheet && sheet->saving())
            press->closedUnder = m_screens.escape();
        QCoro::Task<void> waiting = DirectoryWalkScreens::until(
            [alive, sheet, this] { return !*alive || (sheet ? !sheet->saving() : !m_store.actionInProgress()); });
        co_await std::move(waiting);
        if (!*alive)
            co_return;
        if (!sheet && !press->closedUnder)
            endShown(*press, true, std::nullopt);
        else if (sheet)
            endShown(*press, false, sheet->errorMessage());
        else
            endShown(*press, false, std::nullopt);
    }

    int contactsLinkedTo(const QString &member) const
    {
        return int(std::count_if(m_directory->legacy.cbegin(), m_directory->legacy.cend(), [&](const QJsonObject &row) {
            return textOf(row.value("orvo_member_id")).compare(member, Qt::CaseInsensitive) == 0;
        }));
    }

    // The press ended showing `result` and `error` on its screen. A
    // success read only from the store's one line (`definite` false) tells
    // nothing once another press ran beside it: that line may be the other's.
    void endShown(ActionPress &press, bool result, std::optional<QString> error, bool definite = true)
    {
        --m_openPresses;
        press.overlapped = press.overlapped || m_pressSerial != press.serial;
        if (!definite && press.overlapped) {
            result = false;
            error.reset();
        }
        press.result = result;
        press.error = std::move(error);
        press.ledgerTo = ledger().answered.size();
        press.ended = true;
    }

    // A press whose sheet was closed under it: a failure must show somewhere.
    void noteHiddenOutcome(ActionPress &press) { press.batchHidden = true; }

    QCoro::Task<void> unlink(WalkRandom &random)
    {
        QList<LegacyContact> linked;
        for (const LegacyContact &contact : m_store.legacyContacts()) {
            if (contact.orvoMemberId)
                linked.append(contact);
        }
        if (linked.isEmpty())
            co_return;
        const LegacyContact contact = linked.at(random.below(int(linked.size())));
        auto press = begin(ActionPress::Kind::unlink, QStringLiteral("the unlink of %1").arg(contact.firstName));
        press->contact = contact.id;
        target(*press, QStringLiteral("link:") + uuidText(contact.id));
        press->memberBefore = linkedMember(contact.id);
        m_touched.insert(uuidText(contact.id).toLower());
        QCoro::Task<void> running = pressed(press, m_store.unlinkLegacyContact(contact.id));
        co_await std::move(running);
    }

    // `replacing`: over a photo the book shows, half the time of the same kind.
    QCoro::Task<void> uploadPhoto(WalkRandom &random, bool replacing)
    {
        QUuid id = m_contacts.at(random.below(int(m_contacts.size())));
        QString kind;
        QByteArray bytes = drawnPhoto(random, ++m_serial, &kind);
        if (replacing) {
            QList<LegacyContact> withPhoto;
            for (const LegacyContact &contact : m_store.legacyContacts()) {
                if (contact.avatarUrl && m_contacts.contains(contact.id))
                    withPhoto.append(contact);
            }
            if (withPhoto.isEmpty())
                co_return;
            const LegacyContact &contact = withPhoto.at(random.below(int(withPhoto.size())));
            id = contact.id;
            if (random.chance(50) && kind != QLatin1String("text")) {
                const QString shown = *contact.avatarUrl;
                const char *format = shown.endsWith(QLatin1String(".jpg")) ? "JPEG" : shown.endsWith(QLatin1String(".webp")) ? "WEBP" : "PNG";
                QImage image(48, 48, QImage::Format_RGB888);
                image.fill(QColor::fromHsv((m_serial * 53) % 360, 180, 90 + m_serial % 160));
                bytes.clear();
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, format);
                kind = QString::fromLatin1(format).toLower();
            }
        }
        auto press = begin(ActionPress::Kind::upload, QStringLiteral("the %1 photo %2 of %3").arg(kind).arg(m_serial).arg(nameOf(id)));
        press->contact = id;
        press->bytes = bytes;
        press->photoKind = kind;
        press->path = QStringLiteral("tenants/") + uuidText(m_directory->tenant()).toLower() + QStringLiteral("/contacts/")
            + uuidText(id).toLower() + u'.' + photoExtension(kind);
        notePhotoBefore(*press);
        QCoro::Task<void> running = pressed(press, m_store.uploadLegacyAvatar(id, bytes));
        co_await std::move(running);
    }

    QCoro::Task<void> removePhoto(WalkRandom &random)
    {
        // A photo the book shows.
        QList<LegacyContact> withPhoto;
        for (const LegacyContact &contact : m_store.legacyContacts()) {
            if (contact.avatarUrl && m_contacts.contains(contact.id))
                withPhoto.append(contact);
        }
        if (withPhoto.isEmpty())
            co_return;
        const LegacyContact contact = withPhoto.at(random.below(int(withPhoto.size())));
        auto press = begin(ActionPress::Kind::removePhoto, QStringLiteral("the removal of %1's photo").arg(contact.firstName));
        press->contact = contact.id;
        notePhotoBefore(*press);
        QCoro::Task<void> running =
            pressed(press, m_store.removeLegacyAvatar(contact.id, contact.avatarUrl));
        co_await std::move(running);
    }

    QCoro::Task<void> reload()
    {
        QCoro::Task<void> book = m_store.refreshContacts(true);
        co_await std::move(book);
        QCoro::Task<void> invites = m_store.loadInvites();
        co_await std::move(invites);
    }

    // --- the member's record and its connection actions ---
    static const char *procedureOf(ActionPress::Kind kind)
    {
        using D = DirectoryService;
        switch (kind) {
        case ActionPress::Kind::connect: return D::kRequestConnectionProcedure;
        case ActionPress::Kind::withdraw: return D::kWithdrawConnectionProcedure;
        case ActionPress::Kind::upgrade: return D::kDirectUpgradeProcedure;
        case ActionPress::Kind::downgrade: return D::kDowngradeProcedure;
        default: return D::kDisconnectProcedure;
        }
    }
    static const char *verbOf(ActionPress::Kind kind)
    {
        switch (kind) {
        case ActionPress::Kind::connect: return "connection request";
        case ActionPress::Kind::withdraw: return "withdrawal";
        case ActionPress::Kind::upgrade: return "direct upgrade request";
        case ActionPress::Kind::downgrade: return "downgrade";
        default: return "disconnect";
        }
    }

    // The member's page in the inspector, while it is the walk's member on show.
    MemberDetailView *shownMemberPage()
    {
        if (!m_shownMember)
            return nullptr;
        DirectoryWalkScreens::look();
        for (MemberDetailView *page : m_screens.shell().findChildren<MemberDetailView *>()) {
            if (page->isVisibleTo(&m_screens.shell()) && page->memberId().compare(*m_shownMember, Qt::CaseInsensitive) == 0)
                return page;
        }
        return nullptr;
    }

    // The button on the page that starts `kind`, while it is on screen.
    static QAbstractButton *memberButton(MemberDetailView &page, ActionPress::Kind kind)
    {
        QAbstractButton *button = nullptr;
        switch (kind) {
        case ActionPress::Kind::connect: button = page.requestButton(); break;
        case ActionPress::Kind::withdraw: button = page.withdrawButton(); break;
        case ActionPress::Kind::upgrade:
            for (auto *control : page.findChildren<RequestDirectUpgradeControl *>()) {
                if (control->isVisibleTo(&page))
                    button = control->button();
            }
            break;
        case ActionPress::Kind::downgrade:
            for (auto *control : page.findChildren<DowngradeToConfirmedControl *>()) {
                if (control->isVisibleTo(&page))
                    button = control->button();
            }
            break;
        default: button = page.disconnectButton(); break;
        }
        return button && button->isVisibleTo(&page) ? button : nullptr;
    }

    // What the page on show offers now: its button for it, on and on screen.
    bool offers(ActionPress::Kind kind)
    {
        MemberDetailView *page = shownMemberPage();
        QAbstractButton *button = page ? memberButton(*page, kind) : nullptr;
        return button && button->isEnabled();
    }
    std::vector<ActionPress::Kind> offeredNow()
    {
        std::vector<ActionPress::Kind> open;
        for (ActionPress::Kind kind : {ActionPress::Kind::connect, ActionPress::Kind::withdraw, ActionPress::Kind::upgrade,
                                       ActionPress::Kind::downgrade, ActionPress::Kind::disconnect}) {
            if (offers(kind))
                open.push_back(kind);
        }
        return open;
    }

    // The member opened in the inspector (a row of the book clicked).
    QCoro::Task<void> openMember(WalkRandom &random)
    {
        const QString member = random.pick(kWalkMembers);
        m_shownMember = member;
        m_screens.showPage(0);
        DirectorySelection selection;
        selection.kind = DirectorySelection::Kind::member;
        selection.memberId = member;
        m_store.setSelection(selection);
        m_store.setInspectorPresented(true);
        QCoro::Task<void> reading = untilDoneOrHeld(m_store.loadMemberDetail(member, false));
        co_await std::move(reading);
    }

    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task)
    {
        return orvo::test::untilDoneOrHeld(m_standIn, std::move(task));
    }

    std::shared_ptr<ActionPress> beginMember(ActionPress::Kind kind, const QString &member, const QString &how)
    {
        auto press = begin(kind, QStringLiteral("the %1 of %2%3").arg(QLatin1String(verbOf(kind)), member.right(2), how));
        press->member = member.toLower();
        press->relationBefore = relationOf(member);
        press->memberWritesFrom = m_memberWrites.size();
        press->afterUnclear = m_unclearMembers.contains(memberKey(kind, member));
        target(*press, QStringLiteral("member:") + member.toLower());
        return press;
    }

    // A press of a member action on the page on show, once or twice; a
    // disconnect through its confirmation's "[ DISCONNECT ]".
    QCoro::Task<void> memberAction(ActionPress::Kind kind, bool twice, const QString &how)
    {
        QPointer<MemberDetailView> page = shownMemberPage();
        QAbstractButton *button = page ? memberButton(*page, kind) : nullptr;
        if (!button || !button->isEnabled())
            co_return;
        const QString member = page->memberId();
        auto press = beginMember(kind, member, how);
        m_lastMemberPress = std::make_pair(kind, member);
        const std::shared_ptr<bool> alive = m_alive;
        QPointer<QAbstractButton> held(button);
        held->click();
        if (kind == ActionPress::Kind::disconnect) {
            QAbstractButton *confirm = confirmDisconnectButton();
            if (!confirm) {
                closePress(*press);
                co_return;
            }
            QPointer<QAbstractButton> confirming(confirm);
            confirming->click();
            if (twice && confirming)
                confirming->click();
        } else if (twice && held) {
            held->click();
        }
        QCoro::Task<void> waiting = DirectoryWalkScreens::until([alive, page, this] {
            return !*alive
                || (!m_store.actionInProgress()
                    && (!page
                        || !(page->isRequestingConnection() || page->isWithdrawingRequest() || page->isRequestingUpgrade()
                             || page->isDowngrading())));
        });
        co_await std::move(waiting);
        if (!*alive)
            co_return;
        // What the page says: its error line, or nothing (done).
        std::optional<QString> error = m_store.actionError();
        if (page && page->errorLine())
            error = page->errorLine()->isVisibleTo(page) ? std::optional<QString>(page->errorLine()->text()) : std::nullopt;
        endMember(*press, !error, error);
    }


    QAbstractButton *confirmDisconnectButton()
    {
        SheetHost *sheet = m_screens.shownSheet();
        if (!sheet || !sheet->dialog())
            return nullptr;
        for (QAbstractButton *button : sheet->dialog()->findChildren<QAbstractButton *>(QStringLiteral("confirmDisconnect"))) {
            if (button->isVisibleTo(sheet->dialog()))
                return button;
        }
        return nullptr;
    }

    QCoro::Task<void> memberTwice(WalkRandom &random)
    {
        const std::vector<ActionPress::Kind> open = offeredNow();
        if (open.empty())
            co_return;
        QCoro::Task<void> pressing = memberAction(random.pick(open), true, QStringLiteral(" pressed twice"));
        co_await std::move(pressing);
    }

    QCoro::Task<void> memberRetry()
    {
        if (!m_lastMemberPress)
            co_return;
        QCoro::Task<void> pressing = memberAction(m_lastMemberPress->first, false, QStringLiteral(" pressed again"));
        co_await std::move(pressing);
    }

    static QString memberKey(ActionPress::Kind kind, const QString &member)
    {
        return QString::number(int(kind)) + u':' + member.toLower();
    }
    void endMember(ActionPress &press, bool result, std::optional<QString> error)
    {
        endShown(press, result, std::move(error), false);
        press.memberWritesTo = m_memberWrites.size();
        if (!result && unclearText(press.error))
            m_unclearMembers.insert(memberKey(press.kind, press.member));
        else if (result || press.error)
            m_unclearMembers.remove(memberKey(press.kind, press.member));
        if (result && m_lastMemberPress && m_lastMemberPress->second.compare(press.member, Qt::CaseInsensitive) == 0)
            m_lastMemberPress.reset();
    }

    // How the stand-in holds the workspace's connection with a member:
    // "pending" (a connection or a request on the member's record),
    // "confirmed", "confirmed+upgrade", "direct", or none.
    QString relationOf(const QString &member) const
    {
        for (const QJsonObject &row : m_directory->connections) {
            if (textOf(row.value("member_id")).compare(member, Qt::CaseInsensitive) == 0)
                return textOf(row.value("relationship_status"))
                    + (row.value("pending_active_upgrade").toBool() ? QStringLiteral("+upgrade") : QString());
        }
        for (auto it = m_directory->memberDetails.cbegin(); it != m_directory->memberDetails.cend(); ++it) {
            if (it.key().compare(member, Qt::CaseInsensitive) == 0 && it.value().contains("pending_request_at"))
                return QStringLiteral("pending");
        }
        return QString();
    }
    // The same, as the member's record shows it.
    static QString relationShown(const MemberDetail &detail)
    {
        const QString status = detail.relationshipStatus.value_or(QString());
        if (status == QLatin1String("confirmed") || status == QLatin1String("direct"))
            return status + (detail.pendingActiveUpgrade ? QStringLiteral("+upgrade") : QString());
        return detail.pendingRequestAt ? QStringLiteral("pending") : QString();
    }
    static bool relationHolds(ActionPress::Kind kind, const QString &relation)
    {
        switch (kind) {
        case ActionPress::Kind::connect: return relation == QLatin1String("pending");
        case ActionPress::Kind::withdraw: return relation != QLatin1String("pending");
        case ActionPress::Kind::upgrade:
            return relation == QLatin1String("confirmed+upgrade") || relation == QLatin1String("direct");
        case ActionPress::Kind::downgrade:
            return relation == QLatin1String("confirmed") || relation == QLatin1String("confirmed+upgrade");
        default: return relation.isEmpty();
        }
    }

    void memberWriteReceived(const localbackend::HttpRequest &request)
    {
        for (ActionPress::Kind kind : {ActionPress::Kind::connect, ActionPress::Kind::withdraw, ActionPress::Kind::upgrade,
                                       ActionPress::Kind::downgrade, ActionPress::Kind::disconnect}) {
            if (request.path != rpcPath(procedureOf(kind)))
                continue;
            const QString member = QJsonDocument::fromJson(request.body).object().value("p_member_id").toString().toLower();
            m_memberWrites.push_back({QString::fromLatin1(procedureOf(kind)), member, relationOf(member), QString(), false,
                                      request.id});
        }
    }
    void memberWriteAnswered(const localbackend::HttpRequest &request)
    {
        for (MemberWrite &write : m_memberWrites) {
            if (write.request == request.id && !write.answered) {
                write.answered = true;
                write.after = relationOf(write.member);
            }
        }
    }

    void judgeMember(const ActionPress &press, const QString &what, WalkChecks &checks)
    {
        // Sends of this press that were answered, and those that changed the connection.
        int sent = 0;
        int changed = 0;
        for (std::size_t i = press.memberWritesFrom; i < press.memberWritesTo && i < m_memberWrites.size(); ++i) {
            const MemberWrite &write = m_memberWrites.at(i);
            if (!write.answered || write.member != press.member || write.procedure != QLatin1String(procedureOf(press.kind)))
                continue;
            ++sent;
            changed += write.before != write.after ? 1 : 0;
        }
        checks.expect(WalkRule::once, changed <= 1, what + QStringLiteral(" changed the connection %1 times").arg(changed));
        if (colleagueChanged(QStringLiteral("member"), press.member, press.step))
            return;
        const QString now = relationOf(press.member);
        if (press.result) {
            checks.expect(WalkRule::shownIsTrue, relationHolds(press.kind, now),
                          QStringLiteral("%1 shown done, and the stand-in holds the connection as \"%2\" (was \"%3\")")
                              .arg(what, now, press.relationBefore));
        } else if (press.error && !unclearText(press.error) && !press.overlapped) {
            checks.expect(WalkRule::shownIsTrue, changed == 0,
                          QStringLiteral("%1 changed the connection from \"%2\" to \"%3\", and was shown not done: %4")
                              .arg(what, press.relationBefore, now, *press.error));
            // Pressed again after its answer was lost: the change is made, and
            // the retry checks before it sends.
            if (press.afterUnclear && sent > 0 && relationHolds(press.kind, press.relationBefore) && relationHolds(press.kind, now)
                && !colleagueChanged(QStringLiteral("member"), press.member, 0))
                checks.fail(WalkRule::shownIsTrue,
                            QStringLiteral("%1 was shown not done (%2), and the connection is \"%3\" as it asked")
                                .arg(what, *press.error, now));
        }
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueIssues(WalkRandom &random)
    {
        // Inside the operator's issue: an invite of their own to the same address.
        QString email = random.chance(50) ? QStringLiteral("colleague%1@example.test").arg(++m_serial)
                                          : walk_values::email(random).trimmed();
        if (insideOf() && insideOf()->path == rpcPath(DirectoryService::kIssueInviteProcedure))
            email = QJsonDocument::fromJson(insideOf()->body).object().value("p_email").toString().trimmed();
        if (email.isEmpty())
            co_return;
        const QString id = uuidText(QUuid::createUuid());
        m_directory->invites.append(QJsonObject{{"invite_id", id},
                                                {"tenant_id", uuidText(m_directory->tenant()).toLower()},
                                                {"email", email},
                                                {"full_name", "Colleague's guest"},
                                                {"created_at", "2026-02-01T00:00:00Z"},
                                                {"expires_at", "2099-01-01T00:00:00Z"},
                                                {"delivery_status", "sent"},
                                                {"is_expired", false}});
        m_colleague.push_back({QStringLiteral("invite"), id, step()});
        m_colleagueInvites.insert(id);
        co_return;
    }
    QCoro::Task<void> colleagueRevokes(WalkRandom &random)
    {
        if (m_directory->invites.isEmpty())
            co_return;
        QJsonObject &invite = m_directory->invites[random.below(int(m_directory->invites.size()))];
        invite.insert("revoked_at", "2026-03-01T00:00:00.000Z");
        invite.insert("delivery_status", "revoked");
        m_colleague.push_back({QStringLiteral("invite"), textOf(invite.value("invite_id")), step()});
        co_return;
    }
    QCoro::Task<void> colleagueLinks(WalkRandom &random)
    {
        const QUuid id = m_contacts.at(random.below(int(m_contacts.size())));
        QJsonObject *row = m_directory->legacyContact(uuidText(id));
        if (!row)
            co_return;
        if (row->contains("orvo_member_id"))
            row->remove("orvo_member_id");
        else
            row->insert("orvo_member_id", QString::fromLatin1(random.chance(50) ? kFirstMember : kSecondMember));
        ++m_directory->version;
        m_touched.insert(uuidText(id).toLower());
        m_colleague.push_back({QStringLiteral("link"), uuidText(id).toLower(), step()});
        co_return;
    }
    QCoro::Task<void> colleagueSetsPhoto(WalkRandom &random)
    {
        QList<QUuid> ids = m_contacts;
        for (const ImportedAvatar &avatar : m_store.lastImportedAvatarMap())
            ids.append(avatar.contactId);
        const QUuid id = ids.at(random.below(int(ids.size())));
        QJsonObject *row = m_directory->legacyContact(uuidText(id));
        if (!row)
            co_return;
        if (row->contains("avatar_url") && random.chance(40)) {
            row->remove("avatar_url");
        } else {
            const QString path = QStringLiteral("tenants/") + uuidText(m_directory->tenant()).toLower()
                + QStringLiteral("/contacts/") + uuidText(id).toLower() + QStringLiteral(".png");
            m_standIn.storage().putObject(QString::fromLatin1(LegacyContactsService::kPhotoBucket), path,
                                          smallPhotoPng() + QByteArray::number(++m_serial), "image/png",
                                          m_directory->tenant());
            row->insert("avatar_url", path);
        }
        ++m_directory->version;
        m_touched.insert(uuidText(id).toLower());
        m_colleague.push_back({QStringLiteral("photo"), uuidText(id).toLower(), step()});
        co_return;
    }
    // Another operator adds a contact by hand, one the batch may pick.
    QCoro::Task<void> colleagueAddsContact(WalkRandom &random)
    {
        const QString name = QStringLiteral("Hand%1").arg(++m_serial);
        const QString id = uuidText(QUuid::createUuid());
        m_directory->legacy.append(QJsonObject{{"id", id},
                                               {"tenant_id", uuidText(m_directory->tenant())},
                                               {"first_name", name},
                                               {"last_name", "Made"},
                                               {"display_name", name + QStringLiteral(" Made")},
                                               {"primary_email", random.chance(50) ? name.toLower() + QStringLiteral("@walk.test")
                                                                                   : walk_values::email(random)},
                                               {"is_vip", false}});
        ++m_directory->version;
        co_return;
    }
    // Time passes over an invite: its expiry is in the past now (the
    // service's own flag is left as it was).
    QCoro::Task<void> colleagueExpires(WalkRandom &random)
    {
        if (m_directory->invites.isEmpty())
            co_return;
        QJsonObject &invite = m_directory->invites[random.below(int(m_directory->invites.size()))];
        invite.insert("expires_at", QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate));
        m_colleague.push_back({QStringLiteral("invite"), textOf(invite.value("invite_id")), step()});
        co_return;
    }

    QJsonObject *connectionRow(const QString &member)
    {
        for (QJsonObject &row : m_directory->connections) {
            if (textOf(row.value("member_id")).compare(member, Qt::CaseInsensitive) == 0)
                return &row;
        }
        return nullptr;
    }
    QJsonObject *memberRecord(const QString &member)
    {
        for (auto it = m_directory->memberDetails.cbegin(); it != m_directory->memberDetails.cend(); ++it) {
            if (it.key().compare(member, Qt::CaseInsensitive) == 0) {
                const QString key = it.key();
                return &m_directory->memberDetails[key];
            }
        }
        return nullptr;
    }
    void noteMemberChange(const QString &member)
    {
        ++m_directory->version;
        m_colleague.push_back({QStringLiteral("member"), member.toLower(), step()});
    }
    // The member says yes to a request waiting on them (now and then no).
    QCoro::Task<void> memberAnswers(WalkRandom &random)
    {
        std::vector<QString> waiting;
        for (const QString &member : kWalkMembers) {
            const QString relation = relationOf(member);
            if (relation == QLatin1String("pending") || relation == QLatin1String("confirmed+upgrade"))
                waiting.push_back(member);
        }
        if (waiting.empty())
            co_return;
        const QString member = random.pick(waiting);
        QJsonObject *row = connectionRow(member);
        QJsonObject *record = memberRecord(member);
        const bool declines = random.chance(25);
        if (textOf(row->value("relationship_status")) == QLatin1String("pending")) {
            if (declines) {
                m_directory->connections.removeIf([row](const QJsonObject &r) { return &r == row; });
                for (QJsonObject &network : m_directory->network) {
                    if (textOf(network.value("member_id")).compare(member, Qt::CaseInsensitive) == 0) {
                        network.insert("connection_status", "declined");
                        network.insert("cooldown_until", "2099-01-01T00:00:00Z");
                    }
                }
            } else {
                row->insert("relationship_status", "confirmed");
                row->insert("responded_at", "2026-03-01T00:00:00.000Z");
            }
            if (record)
                record->remove("pending_request_at");
        } else {
            row->insert("pending_active_upgrade", false);
            if (!declines)
                row->insert("relationship_status", "direct");
            if (record) {
                record->insert("pending_active_upgrade", false);
                record->insert("relationship_status", textOf(row->value("relationship_status")));
            }
        }
        noteMemberChange(member);
        co_return;
    }
    // Another operator ends a live connection, or turns a direct one back to confirmed.
    QCoro::Task<void> colleagueEndsConnection(WalkRandom &random)
    {
        std::vector<QString> live;
        for (const QString &member : kWalkMembers) {
            const QString relation = relationOf(member);
            if (relation.startsWith(QLatin1String("confirmed")) || relation == QLatin1String("direct"))
                live.push_back(member);
        }
        if (live.empty())
            co_return;
        const QString member = random.pick(live);
        QJsonObject *row = connectionRow(member);
        QJsonObject *record = memberRecord(member);
        if (textOf(row->value("relationship_status")) == QLatin1String("direct") && random.chance(50)) {
            row->insert("relationship_status", "confirmed");
            if (record)
                record->insert("relationship_status", "confirmed");
        } else {
            m_directory->connections.removeIf([row](const QJsonObject &r) { return &r == row; });
            if (record) {
                record->insert("relationship_status", "disconnected");
                record->insert("pending_active_upgrade", false);
                record->insert("cooldown_until", "2099-01-01T00:00:00Z");
                record->insert("cooldown_prior_status", "disconnected");
            }
            for (QJsonObject &network : m_directory->network) {
                if (textOf(network.value("member_id")).compare(member, Qt::CaseInsensitive) == 0) {
                    network.insert("connection_status", "disconnected");
                    network.insert("cooldown_until", "2099-01-01T00:00:00Z");
                }
            }
        }
        noteMemberChange(member);
        co_return;
    }

    // What the screens show, read off them: the invites page's rows, the
    // outcome of a press whose sheet was closed under it, and what was typed.
    void heldOnScreen(WalkChecks &checks)
    {
        m_screens.checkSteady(checks);
        if (InvitesView *page = m_screens.onScreen<InvitesView>(); page && !m_store.invitesLoading()) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            QString newer;
            for (InviteRowView *row : page->rows()) {
                const MemberInvite &invite = row->invite();
                const std::optional<QDateTime> expires = parseIsoDateTime(invite.expiresAt);
                auto *badge = row->findChild<InviteStatusBadge *>();
                if (badge && !invite.claimedAt && !invite.revokedAt && expires && *expires < now)
                    checks.expect(WalkRule::shownIsTrue, badge->text() == QLatin1String("Expired"),
                                  QStringLiteral("the invite to %1 expired on %2 and reads \"%3\"")
                                      .arg(invite.email, invite.expiresAt, badge->text()));
                // Newest first, as the service lists them.
                const QString created = textOf(inviteRow(invite.inviteId) ? inviteRow(invite.inviteId)->value("created_at")
                                                                          : QJsonValue());
                if (!newer.isEmpty() && !created.isEmpty())
                    checks.expect(WalkRule::shownIsTrue, created <= newer,
                                  QStringLiteral("the invite to %1 made %2 is listed below one made %3")
                                      .arg(invite.email, created, newer));
                if (!created.isEmpty())
                    newer = created;
            }
        }
    }

    // Every label on screen now (the window and its sheets).
    QStringList shownTexts()
    {
        DirectoryWalkScreens::look();
        QStringList texts;
        for (QWidget *root : m_screens.roots()) {
            for (QLabel *label : root->findChildren<QLabel *>()) {
                if (label->isVisibleTo(root->window()) && !label->text().isEmpty())
                    texts.append(label->text());
            }
        }
        return texts;
    }

    // A press whose sheet the operator closed while it sent: what went wrong is still said somewhere.
    void judgeHidden(const ActionPress &press, const QString &what, WalkChecks &checks)
    {
        QStringList failed;
        if (press.kind == ActionPress::Kind::batch) {
            for (const auto &[name, email] : press.invited) {
                bool sent = false;
                for (const QJsonObject &row : m_directory->invites) {
                    if (textOf(row.value("email")) == email && row.contains("delivered_at")
                        && !m_colleagueInvites.contains(textOf(row.value("invite_id"))))
                        sent = true;
                }
                if (!sent)
                    failed.append(name);
            }
        } else if (press.error) {
            failed.append(*press.error);
        }
        if (failed.isEmpty())
            return;
        const QStringList texts = shownTexts();
        const bool said = std::any_of(texts.cbegin(), texts.cend(), [&](const QString &text) {
            return text.contains(QStringLiteral("failed")) || text.contains(QStringLiteral("unconfirmed"))
                || text.contains(QStringLiteral("skipped"))
                || std::any_of(failed.cbegin(), failed.cend(), [&](const QString &f) { return text.contains(f); });
        });
        checks.expect(WalkRule::shownIsTrue, said,
                      QStringLiteral("%1 was closed while it sent; %2 did not go out (%3), and nothing on screen says so")
                          .arg(what)
                          .arg(failed.size())
                          .arg(failed.join(QStringLiteral(", "))));
    }

    void judgeEnrich(const ActionPress &press, const QString &what, WalkChecks &checks)
    {
        const int made = contactsLinkedTo(press.member) - press.linkedBefore;
        const bool linksMoved = std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
            return c.kind == QLatin1String("link") && c.step >= press.step;
        });
        if (linksMoved)
            return;
        checks.expect(WalkRule::once, made <= 1, what + QStringLiteral(" made %1 records").arg(made));
        if (press.result) {
            const QJsonObject *record = nullptr;
            for (const QJsonObject &row : m_directory->legacy) {
                if (textOf(row.value("orvo_member_id")).compare(press.member, Qt::CaseInsensitive) == 0)
                    record = &row;
            }
            if (!record) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and no record is linked to the member"));
                return;
            }
            for (const auto &[column, value] : press.fields)
                checks.expect(WalkRule::shownIsTrue, walkHoldsText(record->value(column), value),
                              QStringLiteral("%1 shown made, and its %2 is \"%3\", not \"%4\"")
                                  .arg(what, column, textOf(record->value(column)), value));
        } else if (press.error && !unclearText(press.error) && !press.overlapped) {
            checks.expect(WalkRule::shownIsTrue, made == 0, what + QStringLiteral(" made a record, and was shown not made: ") + *press.error);
        }
    }

    // --- the held check of one press ---
    bool colleagueChanged(const QString &kind, const QString &id, int since) const
    {
        return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
            return c.kind == kind && c.id.compare(id, Qt::CaseInsensitive) == 0 && c.step >= since;
        });
    }
    static bool unclearText(const std::optional<QString> &error)
    {
        return error
            && (shownFromErrorText(error).kind == ShownOutcome::Kind::unclear || error->contains(QStringLiteral("may have"))
                || error->contains(QStringLiteral("could not be confirmed")) || error->contains(QStringLiteral("did not arrive")));
    }
    // The answered writes of the press to `path` with a success status.
    std::vector<const WalkLedger::Answered *> appliedOf(const ActionPress &press, const char *procedure) const
    {
        std::vector<const WalkLedger::Answered *> found;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path == rpcPath(procedure) && a.status >= 200 && a.status < 300)
                found.push_back(&a);
        }
        return found;
    }

    void judge(const ActionPress &press, WalkChecks &checks)
    {
        const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
        if (press.batchHidden)
            judgeHidden(press, what, checks);
        if (!press.target.isEmpty() && m_lastPress.value(press.target) != press.serial)
            return;
        if (press.kind == ActionPress::Kind::batch && press.batchHidden)
            return;
        switch (press.kind) {
        case ActionPress::Kind::issue: return judgeIssue(press, what, checks);
        case ActionPress::Kind::batch: return judgeBatch(press, what, checks);
        case ActionPress::Kind::resend:
        case ActionPress::Kind::revoke: return judgeInviteAnswer(press, what, checks);
        case ActionPress::Kind::link:
        case ActionPress::Kind::unlink: return judgeLink(press, what, checks);
        case ActionPress::Kind::upload:
        case ActionPress::Kind::removePhoto: return judgePhoto(press, what, checks);
        case ActionPress::Kind::enrich: return judgeEnrich(press, what, checks);
        case ActionPress::Kind::connect:
        case ActionPress::Kind::withdraw:
        case ActionPress::Kind::upgrade:
        case ActionPress::Kind::downgrade:
        case ActionPress::Kind::disconnect: return judgeMember(press, what, checks);
        }
    }

    void judgeIssue(const ActionPress &press, const QString &what, WalkChecks &checks)
    {
        const std::vector<const WalkLedger::Answered *> issued = appliedOf(press, DirectoryService::kIssueInviteProcedure);
        std::vector<const WalkLedger::Answered *> own;
        for (const WalkLedger::Answered *a : issued) {
            if (a->body.value("p_email").toString().trimmed().toLower() == press.email.trimmed().toLower())
                own.push_back(a);
        }
        checks.expect(WalkRule::once, own.size() <= 1, what + QStringLiteral(" was issued %1 times").arg(own.size()));
        if (press.result) {
            // Shown made: an invite holds every field as the issue sent it.
            const WalkLedger::Answered *sent = own.empty() ? nullptr : own.front();
            const QJsonObject *invite = nullptr;
            for (const QJsonObject &row : m_directory->invites) {
                const QString email = textOf(row.value("email"));
                const bool same = sent ? email == sent->body.value("p_email").toString()
                                       : email.trimmed().toLower() == press.email.trimmed().toLower();
                // The newest of the operator's own that is not revoked.
                const auto rank = [this](const QJsonObject &r) {
                    return (m_colleagueInvites.contains(textOf(r.value("invite_id"))) ? 0 : 2) + (r.contains("revoked_at") ? 0 : 1);
                };
                if (same && (!invite || rank(row) >= rank(*invite)))
                    invite = &row;
            }
            if (!invite) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in holds no such invite"));
                return;
            }
            // Settled by a check: the colleague's invite to the address is no receipt.
            if (!sent && m_colleagueInvites.contains(textOf(invite->value("invite_id")))) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the only invite to it is the colleague's"));
                return;
            }
            if (sent && !colleagueChanged(QStringLiteral("invite"), textOf(invite->value("invite_id")), press.step)) {
                checks.expect(WalkRule::shownIsTrue, invite->value("full_name") == sent->body.value("p_full_name"),
                              QStringLiteral("%1 shown made, and its name is \"%2\", not \"%3\" as sent")
                                  .arg(what, textOf(invite->value("full_name")), textOf(sent->body.value("p_full_name"))));
            }
            // The mail: shown gone out only when it did.
            if (!press.error && !press.overlapped) {
                checks.expect(WalkRule::shownIsTrue, invite->contains("delivered_at"),
                              what + QStringLiteral(" shown sent, and its e-mail never went out"));
            }
        } else if (press.error && !unclearText(press.error) && !press.overlapped) {
            checks.expect(WalkRule::shownIsTrue, own.empty(),
                          what + QStringLiteral(" was made, and shown not made: ") + *press.error);
        }
    }

    void judgeBatch(const ActionPress &press, const QString &what, WalkChecks &checks)
    {
        for (const auto &[name, email] : press.invited) {
            if (m_lastPress.value(QStringLiteral("issue:") + email.trimmed().toLower()) != press.serial)
                continue;
            QString line;
            for (const QString &error : press.batch.errors) {
                if (error.startsWith(name + QStringLiteral(": ")))
                    line = error.mid(name.size() + 2);
            }
            int issued = 0;
            for (const WalkLedger::Answered *a : appliedOf(press, DirectoryService::kIssueInviteProcedure))
                issued += a->body.value("p_email").toString() == email ? 1 : 0;
            const QString who = what + QStringLiteral(": ") + email;
            checks.expect(WalkRule::once, issued <= 1, who + QStringLiteral(" was issued %1 times").arg(issued));
            // The newest of the operator's own, revoked since or not (a revoke is a press of its own).
            const QJsonObject *invite = nullptr;
            for (const QJsonObject &row : m_directory->invites) {
                if (textOf(row.value("email")) == email && !m_colleagueInvites.contains(textOf(row.value("invite_id")))
                    && (!invite || !row.contains("revoked_at")))
                    invite = &row;
            }
            if (line.isEmpty() || line.contains(QStringLiteral("could not be sent"))) {
                if (!invite) {
                    checks.fail(WalkRule::shownIsTrue, who + QStringLiteral(" shown invited, and no invite of it is held"));
                    continue;
                }
                if (line.isEmpty())
                    checks.expect(WalkRule::shownIsTrue, invite->contains("delivered_at"),
                                  who + QStringLiteral(" shown sent, and its e-mail never went out"));
            } else if (!line.contains(QStringLiteral("did not arrive")) && !line.contains(QStringLiteral("could not be confirmed"))
                       && !line.startsWith(QStringLiteral("active invite exists")) && !line.startsWith(QStringLiteral("already"))
                       && !line.startsWith(QStringLiteral("no email"))) {
                checks.expect(WalkRule::shownIsTrue, issued == 0, who + QStringLiteral(" was invited, and shown failed: ") + line);
            }
        }
    }

    void judgeInviteAnswer(const ActionPress &press, const QString &what, WalkChecks &checks)
    {
        const QJsonObject *invite = inviteRow(press.inviteId);
        if (!invite || colleagueChanged(QStringLiteral("invite"), press.inviteId, press.step))
            return;
        const bool revoke = press.kind == ActionPress::Kind::revoke;
        const bool held = revoke ? invite->contains("revoked_at") : textOf(invite->value("resent_at")) != press.resentBefore;
        if (press.result) {
            checks.expect(WalkRule::shownIsTrue, held, what + QStringLiteral(" shown made, and the stand-in does not hold it"));
        } else if (press.error && !unclearText(press.error) && !(revoke && press.revokedBefore) && !press.overlapped) {
            // A re-send whose e-mail did not go out is still marked re-sent.
            const bool mailOnly = !revoke && press.error->startsWith(QStringLiteral("The invite was marked as re-sent"));
            if (!mailOnly)
                checks.expect(WalkRule::shownIsTrue, !held, what + QStringLiteral(" was made, and shown not made: ") + *press.error);
        }
    }

    void judgeLink(const ActionPress &press, const QString &what, WalkChecks &checks)
    {
        const QString id = uuidText(press.contact).toLower();
        if (!m_directory->legacyContact(id) || colleagueChanged(QStringLiteral("link"), id, press.step))
            return;
        const QString now = linkedMember(press.contact);
        const bool linking = press.kind == ActionPress::Kind::link;
        const bool held = linking ? now == press.member : now.isEmpty();
        if (press.result) {
            checks.expect(WalkRule::shownIsTrue, held,
                          QStringLiteral("%1 shown made, and the stand-in links it to \"%2\"").arg(what, now));
        } else if (press.error && !unclearText(press.error) && !press.overlapped) {
            const bool heldBefore = linking ? press.memberBefore == press.member : press.memberBefore.isEmpty();
            if (!heldBefore)
                checks.expect(WalkRule::shownIsTrue, !held,
                              what + QStringLiteral(" was made, and shown not made: ") + *press.error);
        }
    }

    void judgePhoto(const ActionPress &press, const QString &what, WalkChecks &checks)
    {
        const QString id = uuidText(press.contact).toLower();
        const QJsonObject *row = m_directory->legacyContact(id);
        if (!row || colleagueChanged(QStringLiteral("photo"), id, press.step))
            return;
        const QString reference = textOf(row->value("avatar_url"));
        const std::optional<QByteArray> object = photoObject(reference);
        if (press.result) {
            if (press.kind == ActionPress::Kind::upload) {
                // The contact's own photo path of that kind, or the one beside it.
                QString beside = press.path;
                beside.replace(beside.lastIndexOf(u'.'), 1, QStringLiteral("-b."));
                checks.expect(WalkRule::shownIsTrue, reference == press.path || reference == beside,
                              QStringLiteral("%1 shown saved, and the contact's photo is \"%2\", not \"%3\"")
                                  .arg(what, reference, press.path));
                checks.expect(WalkRule::shownIsTrue, object == press.bytes,
                              what + QStringLiteral(" shown saved, and the stored picture is another"));
            } else {
                checks.expect(WalkRule::shownIsTrue, reference.isEmpty(),
                              QStringLiteral("%1 shown done, and the contact still shows \"%2\"").arg(what, reference));
            }
            return;
        }
        if (!press.error || unclearText(press.error) || press.overlapped)
            return;
        // Shown not saved: the photo the contact had is still its photo, whole.
        checks.expect(WalkRule::shownIsTrue, reference == press.referenceBefore,
                      QStringLiteral("%1 shown not made (%2), and the contact's photo went from \"%3\" to \"%4\"")
                          .arg(what, *press.error, press.referenceBefore, reference));
        if (reference == press.referenceBefore && !reference.isEmpty())
            checks.expect(WalkRule::nothingLost, object == press.objectBefore,
                          QStringLiteral("%1 shown not made (%2), and the contact's picture under \"%3\" is %4")
                              .arg(what, *press.error, reference,
                                   object ? QStringLiteral("another") : QStringLiteral("gone")));
    }

    // --- the stand-in's records ---
    const QJsonObject *inviteRow(const QString &id) const
    {
        for (const QJsonObject &row : m_directory->invites) {
            if (textOf(row.value("invite_id")) == id)
                return &row;
        }
        return nullptr;
    }
    QString linkedMember(const QUuid &contact) const
    {
        const QJsonObject *row = m_directory->legacyContact(uuidText(contact));
        return row ? textOf(row->value("orvo_member_id")).toLower() : QString();
    }
    QString nameOf(const QUuid &contact) const
    {
        const QJsonObject *row = m_directory->legacyContact(uuidText(contact));
        return row ? textOf(row->value("first_name")) : QString();
    }
    std::optional<QByteArray> photoObject(const QString &reference) const
    {
        if (reference.isEmpty())
            return std::nullopt;
        return m_standIn.storage().objectData(QString::fromLatin1(LegacyContactsService::kPhotoBucket), reference);
    }
    void notePhotoBefore(ActionPress &press)
    {
        target(press, QStringLiteral("photo:") + uuidText(press.contact));
        const QJsonObject *row = m_directory->legacyContact(uuidText(press.contact));
        press.referenceBefore = row ? textOf(row->value("avatar_url")) : QString();
        press.objectBefore = photoObject(press.referenceBefore);
        m_touched.insert(uuidText(press.contact).toLower());
    }
    static QString stateOf(const QJsonObject &row)
    {
        return textOf(row.value("orvo_member_id")).toLower() + u'|' + textOf(row.value("avatar_url"));
    }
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
    QHash<QString, QString> m_start;
    QSet<QString> m_touched;
    QSet<QString> m_touchedInvites;
    QSet<QString> m_colleagueInvites;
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
    QObject m_listener;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class DirectoryActionsWalkFixture : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.directory-actions";
        DirectoryStateTest::SetUp();
        screens = std::make_unique<DirectoryWalkScreens>(*session);
    }
    void TearDown() override
    {
        screens.reset();
        DirectoryStateTest::TearDown();
    }

    std::unique_ptr<DirectoryWalkScreens> screens;

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
};

class DirectoryActionsWalkTest : public DirectoryActionsWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(DirectoryActionsWalkTest, HoldsTheSixRules)
{
    DirectoryActionsWalkStore walked(standIn, *store, directory, *screens);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(DirectoryActions, DirectoryActionsWalkTest, ::testing::ValuesIn(walkSeeds(16)));

// Faults the walk found, each replayed from its trace.
struct FoundActionsTrace
{
    const char *name;
    const char *trace;
};

class DirectoryActionsWalkTraceTest : public DirectoryActionsWalkFixture,
                                      public ::testing::WithParamInterface<FoundActionsTrace>
{
};

TEST_P(DirectoryActionsWalkTraceTest, Holds)
{
    DirectoryActionsWalkStore walked(standIn, *store, directory, *screens);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const FoundActionsTrace kFoundActionsTraces[] = {
    // The photo's removal deleted the picture before the contact let go of
    // it: refused, the contact named a picture that was gone.
    {"ARefusedPhotoRemovalKeepsThePicture",
     "seed 42: colleague:link; colleague:add-contact; colleague:link; net:RefusedWithCode@photo-set; op:import-file; "
     "colleague:set-photo; op:import-run; colleague:revoke-invite; colleague:link; op:remove-photo"},
    // A new photo of the kind the contact had overwrote the picture before
    // the contact named it: refused, the contact showed the new one.
    {"ARefusedPhotoReplaceKeepsThePicture", "seed 1: op:upload-photo; net:RefusedWithCode@photo-set; op:upload-photo"},
    // A lost issue's check compared the stored address with the trimmed one
    // it sent: an invite made to "  mia+set@example.test " was shown not made.
    {"ALostInviteIsFoundByTheAddressAsSent",
     "seed 209: net:AppliedThen504@photo-set; keychain:ok; op:upload-photo; inside:issue-invite@create; session:back; "
     "op:issue-invite; net:AppliedThenTimedOut@invite-mail; net:AppliedThen504@issue; colleague:issue-invite; "
     "op:import-file; op:upload-photo; colleague:issue-invite; op:issue-invite"},
    // A lost issue's check took the colleague's invite to the same address,
    // under another name, for its own: shown made, while the issue was refused.
    {"AColleaguesInviteIsNoReceipt",
     "seed 173: op:issue-invite; op:upload-photo; op:issue-invite; keychain:ok; op:reload; op:link; net:release; "
     "colleague:issue-invite; op:resend-invite; inside:add-contact@photo-set; colleague:add-contact; "
     "net:AppliedThenDropped@issue; op:unlink; net:ReadFails@invites-read; colleague:add-contact; colleague:issue-invite; "
     "op:import-file; op:reload; keychain:ok; op:issue-invite"},
    // A direct upgrade's lost answer was left unclear with nothing to check
    // it by: pressed again, it was sent again and refused as asked already,
    // though the first one was made.
    {"ALostUpgradeIsCheckedBeforeItIsSentAgain",
     "seed 6: op:open-member; net:AppliedThen504@upgrade; op:upgrade; session:back; op:member-retry"},
    // Not a fault of the store: an import's run held by a late read of the
    // book was still out when the walk picked another file, which the wizard
    // cannot do while its run is out; the new file's check took the run's
    // outcome for its own.
    {"AFileIsNotPickedWhileARunIsOut",
     "seed 1: net:Late@book-page; op:import-file; op:import-run; net:ReadFails@import-check; op:import-file; net:release"},
    // Not a fault of the store: the import's photo step pressed again while
    // the session recovered stored nothing; the walk counted the pictures
    // the first press had stored as this one's.
    {"AnImportsPhotosStoredBeforeAreNotTheRetrysOwn",
     "seed 1075: colleague:revoke-invite; op:unlink; net:AppliedThenDropped@link; net:release; op:issue-invite; "
     "session:signInRequired; op:reload; op:open-member; op:upload-photo; session:back; "
     "net:RefusedWithCode@bulk-import; op:remove-photo; op:link; colleague:set-photo; op:reload; op:import-file; "
     "op:unlink; op:import-again; op:unlink; op:remove-photo; op:import-photos; op:remove-photo; net:release; "
     "inside:set-photo@link; net:AppliedThenTimedOut@withdraw; op:issue-invite; op:remove-photo; "
     "colleague:member-answers; session:recovering; op:replace-photo; op:resend-invite; op:invite-contacts; "
     "inside:end-connection@unlink; op:replace-photo; inside:revoke-invite@resend; op:remove-photo; "
     "op:invite-contacts; op:import-photos"},
    // An issue held while the session signed in again was made, landed
    // nowhere and asked for no e-mail, yet its press closed as sent.
    {"AnIssueThatLandedNowhereIsNotShownSent",
     "seed 2310: keychain:refusing; op:upload-photo; colleague:set-photo; net:SaysNo@link; keychain:ok; "
     "op:remove-photo; session:signInRequired; colleague:issue-invite; op:revoke-invite; session:back; "
     "op:open-member; session:readOnly; op:issue-invite; op:revoke-invite; op:downgrade; op:issue-invite; "
     "inside:issue-invite@photo-object; net:AppliedThenReadFails@issue; net:AppliedThen504@connect; "
     "op:invite-contacts; session:back; op:issue-invite; op:remove-photo; inside:member-answers@downgrade; "
     "session:signInRequired"},
    // Found once the walk pressed the screens:
    // A new invite was listed last, and one past its expiry read "Pending".
    {"TheInvitesAreNewestFirst", "seed 8: op:invite-contacts"},
    {"AnInvitePastItsExpiryReadsExpired",
     "seed 6: colleague:member-answers; op:leave-and-back; session:readOnly; op:reload; op:revoke-invite; colleague:set-photo; "
     "op:link; net:ErrorWithoutSuccess@unlink; session:back; op:invite-contacts"},
    // The batch sheet closed with Escape while it sent: its failures were shown nowhere.
    {"ABatchClosedWhileItSendsStillSaysItsFailures",
     "seed 10: session:readOnly; colleague:end-connection; op:upload-photo; op:resize; keychain:ok; op:leave-and-back; "
     "op:open-member; op:leave-and-back; op:resize; op:invite-contacts; op:revoke-invite; op:unlink; op:leave-and-back; "
     "op:resize; colleague:link; net:release; op:invite-contacts; net:AppliedThenDropped@disconnect; op:invite-contacts; "
     "net:release; op:unlink; colleague:end-connection; keychain:ok; colleague:end-connection; colleague:issue-invite; "
     "colleague:expire-invite; session:back; colleague:link; net:ErrorWithoutSuccess@invite-mail; op:invite-contacts"},
    // The typed invite's sheet closed while it sent: its failed e-mail was shown nowhere.
    {"AnInviteClosedWhileItSendsStillSaysItsFailure",
     "seed 249: net:GateRecovering@photo-delete; op:unlink; op:resize; op:resend-invite; keychain:ok; op:link; session:paused; "
     "op:replace-photo; op:invite-contacts; colleague:add-contact; op:invite-contacts; colleague:expire-invite; session:back; "
     "op:open-member; keychain:ok; inside:end-connection@connect; keychain:ok; op:upload-photo; net:AppliedThenDropped@unlink; "
     "session:recovering; session:back; net:LostThenCheckFails@invite-mail; op:resend-invite; op:close-sheet; "
     "net:ServerErrorNotApplied@resend; op:issue-invite; op:issue-twice"},
    // Sheets open as the workspace turned read-only kept their sends on, or said nothing of why they were off.
    {"TheInviteSheetFollowsTheAccessWhileOpen",
     "seed 162: colleague:revoke-invite; op:remove-photo; op:reload; op:replace-photo; op:resize; op:reload; op:remove-photo; "
     "op:remove-photo; op:issue-invite; net:SaysNo@upgrade; session:paused; op:resend-invite; op:link; op:resend-invite; "
     "op:unlink; op:open-member; op:issue-invite; op:resize; op:open-member; session:back; op:link; op:unlink; session:readOnly"},
    {"TheBatchSheetFollowsTheAccessWhileOpen",
     "seed 216: colleague:link; colleague:end-connection; op:invite-contacts; op:resend-invite; op:invite-contacts; "
     "op:leave-and-back; op:resend-invite; colleague:end-connection; op:resize; session:paused; session:back; session:readOnly"},
    {"TheLinkSheetFollowsTheAccessWhileOpen",
     "seed 27: colleague:expire-invite; keychain:ok; session:recovering; net:Late@invites-read; op:unlink; op:revoke-invite; "
     "session:back; net:GateRecovering@photo-delete; inside:member-answers@issue; op:leave-and-back; colleague:issue-invite; "
     "op:reload; op:invite-contacts; colleague:member-answers; colleague:member-answers; inside:end-connection@photo-object; "
     "colleague:set-photo; colleague:link; colleague:end-connection; op:link; session:readOnly"},
    {"TheInviteSheetSaysWhySendIsOff",
     "seed 31: net:SaysNo@downgrade; op:link; net:ReadFails@book-page; op:close-sheet; op:unlink; session:signInRequired; "
     "inside:revoke-invite@invites-read; session:back; net:LostWhileAnotherChanges@invite-mail; op:link; op:issue-invite; "
     "session:recovering; op:link; op:remove-photo; op:link; colleague:member-answers; session:back; op:resend-invite; "
     "op:resize; op:unlink; op:upload-photo; op:issue-invite; op:reload; op:revoke-invite; op:resend-invite; "
     "net:AppliedThenTimedOut@photo-delete; net:ReadFails@book-page; net:ErrorWithoutSuccess@withdraw; op:invite-contacts; "
     "session:readOnly"},
};

INSTANTIATE_TEST_SUITE_P(DirectoryActions, DirectoryActionsWalkTraceTest, ::testing::ValuesIn(kFoundActionsTraces),
                         [](const ::testing::TestParamInfo<FoundActionsTrace> &traced) {
                             return std::string(traced.param.name);
                         });

} // namespace
} // namespace orvo::test
