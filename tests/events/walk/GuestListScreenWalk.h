#pragma once

// The guest list, its sends and the event list in the seeded walk: the
// store that presses them on screen and its fixture.

#include "events/walk/EventsScreenWalk.h"

#include "events/service/EventsService.h"
#include "events/views/guestdetail/LegacyGuestDetailModel.h"
#include "events/views/guestdetail/LegacyGuestDetailSheet.h"
#include "events/views/guests/EventGuestsView.h"
#include "events/views/guests/GuestTable.h"
#include "localbackend/directory/DirectoryStandIn.h"

#include <QPointer>

namespace orvo::test {

class GuestListScreenWalkTest;

// The guest a collaborator added through a shared list, not yet in the
// workspace's Directory.
inline constexpr char kReviewGuest[] = "Ines Collab";

class GuestListScreenWalkStore final : public WalkStore
{
public:
    explicit GuestListScreenWalkStore(GuestListScreenWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("event-guests"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A guest list's read held while a colleague changes it, a newer read
    // answered before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput});
    }
    // A changed retry waits for a save's unclear end on the open sheet
    // first: seeds aim at it twice as often.
    QStringList aimsAlso() const override { return {QStringLiteral("changed")}; }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("add-legacy-guest"), rpc(S::kAddLegacyGuestProcedure), true},
            {QStringLiteral("add-guest"), rpc(S::kAddGuestProcedure), true},
            {QStringLiteral("member-vip"), rpc(S::kSetMemberVipProcedure), true},
            {QStringLiteral("remove-guest"), rpc(S::kRemoveGuestProcedure), true},
            {QStringLiteral("add-group"), rpc(S::kAddGroupToEventProcedure), true},
            {QStringLiteral("save-as-group"), rpc(S::kCreateGroupFromEventProcedure), true},
            {QStringLiteral("remove-legacy-guest"), rpc(S::kRemoveLegacyGuestProcedure), true},
            {QStringLiteral("legacy-vip"), rpc(S::kSetLegacyContactVipProcedure), true, QByteArray("false")},
            {QStringLiteral("create-legacy-invitations"), rpc(S::kCreateLegacyInvitationsProcedure), true},
            {QStringLiteral("invite-mail"),
             localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/") + QString::fromLatin1(S::kSendEventInviteFunction)),
             true, QByteArray(R"({"success":false,"error":"Refused for the walk."})")},
            {QStringLiteral("confirm-contact"), rpc(S::kConfirmDirectoryContactProcedure), true, QByteArray("false")},
            {QStringLiteral("legacy-guests"), rpc(S::kLegacyGuestsProcedure), false},
            {QStringLiteral("member-guests"), rpc(S::kEventGuestsProcedure), false},
        };
    }
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    // The list saved as a group, its answer lost as it goes: its check
    // judges the name as the service keeps it (trimmed).
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("save-as-group"), QStringLiteral("save-as-group")}};
    }
    // The list's save as a group whose answer was lost, saved again from
    // the same sheet under another name: the earlier save is settled before
    // anything goes out, so one sheet makes one group at most.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("save-as-group-edited"), [this](WalkRandom &r) { return saveAsGroupEdited(r); },
                 [this] { return groupRetryOffered(); }, false, WalkColleagueRole::change, QStringLiteral("save-as-group"),
                 QStringLiteral("save-as-group")}};
    }
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    QWidget *addSheet() const;
    QStringList guestContactIds() const;
    QStringList guestMemberIds() const;
    QCoro::Task<void> openAdd(WalkRandom &r);
    QCoro::Task<void> add(WalkRandom &r, bool doubleClick);
    QCoro::Task<void> pressActionWord(WalkRandom &r);
    QCoro::Task<void> sendInvitations();
    QCoro::Task<void> vip(WalkRandom &r);
    QCoro::Task<void> removeGuest(WalkRandom &r);
    QCoro::Task<void> addGroup();
    // The guest lists read again on the store: the list has no refresh of
    // its own ([ RETRY ] shows only after its read failed).
    QCoro::Task<void> reload();
    // The contact a legacy guest's add held inside names, or none.
    QString insideContact() const;
    QWidget *groupSheet() const;
    // The list saved as a group (GuestListScreenWalkGroupSave.cpp): each
    // name one sheet was pressed with, and the groups of it before that press.
    struct GroupSaves
    {
        std::vector<std::pair<QString, int>> names;
        int step = 0;
    };
    QWidget *saveGroupSheet() const;
    std::optional<QString> typeGroupName(QWidget *sheet, WalkRandom &r);
    QCoro::Task<void> saveAsGroup(WalkRandom &r);
    QCoro::Task<void> saveAsGroupEdited(WalkRandom &r);
    QCoro::Task<void> pressSaveGroup(QPointer<QWidget> sheet, GroupSaves saves);
    bool groupRetryOffered() const;
    void judgeGroupSaves(WalkChecks &checks);
    // The open sheet's saves, its last one's end unclear.
    std::optional<GroupSaves> m_groupUnclear;
    QPointer<QWidget> m_groupUnclearSheet;
    // Saves of one sheet under more than one name, shown done.
    std::vector<GroupSaves> m_groupSavesMade;
    // The guest table of the open event, and one of its guest lines drawn
    // (its index; none when there is none) other than the scene's own guest.
    GuestTableView *guestTable();
    std::optional<int> drawnLine(GuestTableView *table, WalkRandom &r) const;
    // The VIP mark of a guest line as the stand-in holds it (none: off the list).
    std::optional<bool> vipHeld(const UnifiedGuestRow &row) const;
    // The stand-in's groups of a name, as the service compares names.
    int groupsNamed(const QString &name) const;
    // The mark a VIP click set where it lives: on the legacy contact or the
    // member, which stay when their guest line has gone.
    std::optional<bool> markHeld(GuestChannel channel, const QUuid &holder) const;
    QAbstractButton *sendButton();
    // The collaborator's guest's sheet and its Directory review.
    LegacyGuestDetailSheet *reviewSheet() const;
    QString reviewStatusHeld() const;
    QCoro::Task<void> openReviewGuest();
    QCoro::Task<void> addToDirectory();
    void judgeReviews(WalkChecks &checks);
    QCoro::Task<void> colleagueReviews();

    GuestListScreenWalkTest &m_t;
    QUuid m_eventId;
    QList<QUuid> m_others;
    // The contacts whose [ ADD ] the operator pressed, as the sheet showed them.
    QSet<QString> m_pressed;
    // The colleague's additions.
    QSet<QString> m_colleagueAdded;
    // The list filled past the service's cap by the colleague.
    bool m_guestsFilled = false;
    // The workspace's groups filled past the service's cap by the colleague.
    bool m_groupsFilled = false;
    // Steady: a row under the pointer stays there when the sheet says what happened.
    struct Moved
    {
        int step = 0;
        int by = 0;
    };
    std::optional<Moved> m_moved;
    // The ACTION word pressed opened the event.
    std::optional<int> m_actionOpened;
    // A VIP star clicked, judged once it ended.
    struct VipPress
    {
        UnifiedGuestRow row;
        QUuid holder; // the legacy contact or member the click marks
        bool vip = false; // the mark the click asks for
        QString procedure;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        int step = 0;
        ShownOutcome shown;
    };
    std::vector<VipPress> m_vipPresses;
    // The guests whose removal was confirmed and shown done.
    struct Removal
    {
        UnifiedGuestRow row;
        int step = 0;
    };
    std::vector<Removal> m_removed;
    // The group names a save of the list as a group was shown done with.
    std::vector<std::pair<QString, int>> m_groupsSaved;
    // ... and shown not saved: the name, the step, the groups of it before.
    struct GroupNotSaved
    {
        QString typed;
        int step = 0;
        int before = 0;
    };
    std::vector<GroupNotSaved> m_groupsNotSaved;
    // [ ADD TO DIRECTORY ] pressed, judged once it ended.
    struct ReviewPress
    {
        int step = 0;
        ShownOutcome shown;
        bool stillAsked = false; // the sheet still asks for the review
        bool pendingAtPress = false;
    };
    std::vector<ReviewPress> m_reviewPresses;
    QString m_reviewContact;
    int m_colleagueReviewed = -1;
};

class GuestListScreenWalkTest : public EventsScreenWalkTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class GuestListScreenWalkStore;

    // A reception with one guest, and eight contacts and three members of
    // the workspace who are not on its list yet; two more events below it in
    // the list.
    QUuid scene(QList<QUuid> &others)
    {
        const QUuid eventId = addEvent(QStringLiteral("Launch Party"), QStringLiteral("party"));
        // A guest the mail functions know, not yet invited by e-mail.
        const QUuid ada = addLegacyGuest(eventId, QStringLiteral("Ada Guest"));
        mail->legacyGuests.append(QJsonObject{{QStringLiteral("id"), uuidText(ada)},
                                              {QStringLiteral("event_id"), uuidText(eventId)},
                                              {QStringLiteral("recipient_name"), QStringLiteral("Ada Guest")},
                                              {QStringLiteral("recipient_email"), QStringLiteral("ada@example.test")}});
        mail->publishTables(standIn.backend());
        // A guest a collaborator added through a shared list.
        const QUuid ines = addLegacyGuest(
            eventId, QString::fromLatin1(kReviewGuest),
            QJsonObject{{QStringLiteral("directory_status"), QStringLiteral("pending_review")},
                        {QStringLiteral("added_via_share_id"), uuidText(QUuid::createUuid())},
                        {QStringLiteral("added_by_collaborator_name"), QStringLiteral("Lou")}});
        reviewContact = events->legacyGuest(uuidText(ines)).row->value(QStringLiteral("legacy_contact_id")).toString();
        for (const char *name : {"Ana Souza", "Anita Berg", "Anouk Wels", "Anders Holm", "Andrea Pini", "Anja Kurz",
                                 "Anton Reis", "Annie Hall"})
            addLegacyContact(QString::fromLatin1(name));
        for (const char *name : {"Anna Member", "Andre Member", "Alma Member", "Greta Member"}) {
            const QString shown = QString::fromLatin1(name);
            const QJsonObject member{{QStringLiteral("member_id"), uuidText(QUuid::createUuid())},
                                     {QStringLiteral("display_name"), shown},
                                     {QStringLiteral("email"), shown.toLower().remove(u' ') + QStringLiteral("@orvo.test")},
                                     {QStringLiteral("tenant_is_vip"), false}};
            events->addMember(member);
            members.append(member);
        }
        // The workspace's one group: Greta and a contact of the press.
        const QJsonObject press = addLegacyContact(QStringLiteral("Gil Presse"));
        standIn.demoDirectory()->groups.clear();
        standIn.demoDirectory()->groupMembers.clear();
        events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                     {"tenant_id", uuidText(events->tenant())},
                                     {"name", "Press"},
                                     {"description", "Editors and writers"},
                                     {"members", QJsonArray{QJsonObject{{"member_id", members.last().value("member_id")}},
                                                            QJsonObject{{"legacy_contact_id", press.value("id")}}}}});
        groupNames = {QStringLiteral("Greta Member"), QStringLiteral("Gil Presse")};
        others.append(addEvent(QStringLiteral("Studio Visit"), QStringLiteral("meeting")));
        others.append(addEvent(QStringLiteral("Late Supper"), QStringLiteral("dinner")));
        return eventId;
    }

    // The workspace's members of the scene, and the names its group adds.
    QList<QJsonObject> members;
    QStringList groupNames;
    QString reviewContact;
};

} // namespace orvo::test
