#pragma once

// The Events store's guests in the seeded walk (see support/SeededWalk.h),
// with the guest list open in the console's shell: RSVPs of contacts and
// members picked from the guest table's RSVP menu, companions and dietary
// answers on a contact guest's sheet, invite addresses, the door's check-in
// in door mode and the VIP mark, each with values drawn for what it sends, the same press
// twice and the roster's reloads, under a colleague changing the same guests
// on the stand-in, every network fault on the writes and the reads, the
// session's moves.
//
// The store and its fixture (this header), what it offers the walk and the
// rules it judges by (EventsGuestWalkRules.cpp), the presses on the table,
// the sheet and the door (EventsGuestWalkScreenPresses.cpp), the
// colleague's changes (EventsGuestWalkColleague.cpp), the seeds and the
// traces (EventsGuestWalkTest.cpp).
#include "events/walk/EventsScreenWalk.h"

#include "events/views/guestdetail/LegacyGuestDetailModel.h"
#include "events/views/guestdetail/LegacyGuestDetailSheet.h"
#include "events/views/guests/EventGuestsView.h"
#include "events/views/guests/GuestTable.h"
#include "events/roster/DoorCheckIn.h"
#include "events/service/EventsService.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QSet>

#include <algorithm>
#include <memory>

namespace orvo::test {

inline QString guestWalkRpcPath(const char *procedure)
{
    return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure);
}

// The answers of the writes that say no in their body, as the fault matrix gives them.
inline const QByteArray kWalkRsvpNo = R"({"success":false,"status":"pending"})";
inline const QByteArray kWalkCompanionNo = R"({"out_success":false,"out_message":"No."})";

inline const QStringList kDietaryKeys{QStringLiteral("vegan"), QStringLiteral("vegetarian"),
                                      QStringLiteral("gluten_free"), QStringLiteral("halal")};

// What one write of the operator showed once it ended, to be judged.
struct GuestOutcome
{
    QString what;
    QString procedure;        // its request's path
    QString guestField;       // the body's field naming the guest
    QString guest;            // upper-case id
    QString column;           // the stand-in's column the write sets ("" when it is judged apart)
    QJsonValue value;         // what it sets there
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    int step = 0;
    ShownOutcome shown;
    QJsonObject dietaryBefore; // a dietary save: the answers on the stand-in before it
    QStringList dietaryTouched;
    // A write whose answer says yes or no in its body: whether the stand-in
    // holds its change (else the ledger's receipt tells).
    std::function<bool()> holds;
    // The write's own sentence for an outcome it could not settle (the
    // door's "may have been recorded"), beside the common ones.
    QString unclearText;
};

inline GuestOutcome guestOutcome(QString what, QString procedure, QString guestField, QString guest, QString column, QJsonValue value)
{
    GuestOutcome outcome;
    outcome.what = std::move(what);
    outcome.procedure = std::move(procedure);
    outcome.guestField = std::move(guestField);
    outcome.guest = std::move(guest);
    outcome.column = std::move(column);
    outcome.value = std::move(value);
    return outcome;
}

class EventsGuestWalkFixture;

class EventsGuestWalkStore final : public WalkStore
{
public:
    struct Roster
    {
        QUuid eventId;
        QList<QUuid> legacyGuests;
        QUuid memberGuest;
        QUuid memberId;
    };

    explicit EventsGuestWalkStore(EventsGuestWalkFixture &t);

    QString name() const override { return QStringLiteral("events"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes it, a newer read answered
    // before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput});
    }
    // A companion's add, a check-in and a dietary save whose answer is lost
    // as they go: never shown made unless the stand-in holds them.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("add-companion"), QStringLiteral("add-companion")},
                {QStringLiteral("check-in"), QStringLiteral("legacy-check-in")},
                {QStringLiteral("dietary"), QStringLiteral("dietary")}};
    }
    // A companion's add left unclear, another name typed in the same field
    // and saved: the sheet's one add makes one companion.
    std::vector<WalkAction> changedRetries() override;
    // Its two reads are few among eleven requests: the colleague inside one
    // of them is aimed at.
    QStringList aimsAlso() const override { return {QStringLiteral("inside:read")}; }

    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override;
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    // --- the stand-in ---
    QJsonObject standInRow(const QUuid &legacyGuest) const;
    const LegacyEventGuest *shownGuest(const QUuid &id) const;
    bool anyCompanionShown() const;
    std::optional<QString> latestPressWord(const std::optional<QString> &line) const;

    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task)
    {
        return orvo::test::untilDoneOrHeld(m_standIn, std::move(task));
    }

    QUuid drawnGuest(WalkRandom &random) { return m_roster.legacyGuests.at(random.below(int(m_roster.legacyGuests.size()))); }

    // --- the screens (EventsGuestWalkScreenPresses.cpp) ---
    // The guest table of the open event, door mode left and the guest
    // list's tab opened when another is shown; null when no press reaches
    // it now.
    GuestTableView *guestTable();
    // The contact guest's sheet shown now, and the one of `guest` opened from
    // its line's name (the sheet of another closed first).
    LegacyGuestDetailSheet *guestSheet() const;
    LegacyGuestDetailSheet *openGuestSheet(const QUuid &guest);
    // Closes the guest's sheet and the guest list's notes, as the operator
    // does to reach the table again; answers whether none is up.
    bool leaveSheets();
    // A press of a write: `press` makes it; its outcome, once its kind of
    // write is no longer out, is what `shown` reads on the screen then. A
    // press that sent nothing (refused on screen, or one of its kind still
    // out) is not judged, nor one whose answer is held past the step.
    QCoro::Task<void> pressing(GuestOutcome outcome, EventsState::RosterWrite kind, std::function<bool()> press,
                               std::function<std::optional<std::optional<QString>>()> shown);
    QCoro::Task<void> rsvpFromMenu(GuestTableView *table, int line, QString status, GuestOutcome outcome,
                                   EventsState::RosterWrite kind);
    std::optional<std::optional<QString>> bannerWord() const;
    // The RSVP menu of the first contact guest's line, for rule 6: opened
    // from its cell where the guest list is shown with no sheet over it.
    WalkControl rsvpMenuControl();
    QMenu *openRsvpMenu();
    std::optional<std::optional<QString>> sheetWord(const QPointer<LegacyGuestDetailSheet> &sheet) const;
    std::optional<std::optional<QString>> doorWord() const;

    // --- the operator ---
    QCoro::Task<void> rsvp(WalkRandom &random);
    QCoro::Task<void> memberRsvp(WalkRandom &random);
    QCoro::Task<void> addCompanion(WalkRandom &random, bool twice);
    QCoro::Task<void> typeCompanionOnly(WalkRandom &random);
    // Another name typed over the one of an add left unclear, and saved.
    QCoro::Task<void> addCompanionChanged(WalkRandom &random);
    bool companionRetryOffered() const;
    // [ ADD +1 ] when the name's field is not open yet, and the name typed
    // over what it held; answers the field (null: none reached).
    QLineEdit *typeCompanion(QPointer<LegacyGuestDetailSheet> sheet, const QString &name);
    QCoro::Task<void> removeCompanion(WalkRandom &random);
    QCoro::Task<void> dietary(WalkRandom &random);
    QCoro::Task<void> vip(WalkRandom &random);
    QCoro::Task<void> inviteEmail(WalkRandom &random);
    QCoro::Task<void> checkIn(WalkRandom &random, bool twice);
    QCoro::Task<void> reload();

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueSets(WalkRandom &random, QString column);
    // Inside the operator's add of a companion: the same name added to the
    // same guest, another companion added beside, or the named one removed.
    QCoro::Task<void> colleagueAddsNamed(bool sameName);
    QCoro::Task<void> colleagueRemovesNamed();
    // Another desk adds guests until the roster is one past the service's cap.
    QCoro::Task<void> colleagueFillsRoster();
    // Companions named so on the guest that no colleague added.
    int operatorsCompanionsNamed(const QUuid &legacyGuest, const QString &name) const;
    bool colleagueChanged(const QString &guest, const QString &column, int since) const;

    // --- the rules ---
    bool applied(const GuestOutcome &outcome) const;
    void judge(const GuestOutcome &outcome, WalkChecks &checks);

    struct ColleagueChange
    {
        QString guest;
        QString column;
        int step = 0;
    };

    EventsGuestWalkFixture &m_t;
    StandIn &m_standIn;
    EventsState &m_store;
    std::shared_ptr<localbackend::EventsStandIn> m_events;
    Roster m_roster;
    QStringList m_companionNames;
    std::vector<GuestOutcome> m_ended;
    std::vector<ColleagueChange> m_colleague;
    // The answers turned in the dietary editor open on a sheet, since it
    // opened: one kept open through a refusal sends them all again.
    QPointer<LegacyGuestDetailSheet> m_dietarySheet;
    // One companion add and the retries typed over it on its sheet (each a
    // name of its own): at most one of them is made.
    struct CompanionAdd
    {
        QUuid guest;
        QPointer<LegacyGuestDetailSheet> sheet;
        QStringList names;
        // The sheet said an earlier name was found added and the one typed
        // since not sent: a save from here is one more, by the operator's say.
        bool closed = false;
    };
    std::vector<CompanionAdd> m_companionAdds;
    // The companions the colleague added, by id (lower case).
    QSet<QString> m_colleagueCompanions;
    bool m_rosterFilled = false;
    QStringList m_dietaryTurned;
    int m_writeGeneration = 0;
    int m_sessionEnds = 0;
    QObject m_listener;
};

// The fixture: an event whose guests bring companions and give dietary
// answers, two contact guests and a member on its list, the shell shown on
// Events.
class EventsGuestWalkFixture : public EventsScreenWalkTest
{
protected:
    friend class EventsGuestWalkStore;

    EventsGuestWalkStore::Roster scene()
    {
        EventsGuestWalkStore::Roster roster;
        roster.eventId = addEvent(QStringLiteral("Gala & Dinner"), QStringLiteral("party"),
                                  QJsonObject{{QStringLiteral("companions_enabled"), true},
                                              {QStringLiteral("companions_max"), 3},
                                              {QStringLiteral("companions_max_vip"), 3},
                                              {QStringLiteral("collect_dietary_requirements"), true}});
        // Each with addresses of her own to invite her at (the sheet offers a
        // choice from two).
        const auto addresses = [](const char *work, const char *home) {
            return QJsonObject{{QStringLiteral("primary_email"), QString::fromUtf8(work)},
                               {QStringLiteral("emails"),
                                QJsonArray{QJsonObject{{QStringLiteral("label"), QStringLiteral("Work")},
                                                       {QStringLiteral("email"), QString::fromUtf8(work)}},
                                           QJsonObject{{QStringLiteral("label"), QStringLiteral("Home & Away")},
                                                       {QStringLiteral("email"), QString::fromUtf8(home)}}}}};
        };
        roster.legacyGuests.append(
            addLegacyGuest(roster.eventId, QStringLiteral("Lea Contact"), addresses("lea@studio.example", "lea.home@mail.example")));
        roster.legacyGuests.append(
            addLegacyGuest(roster.eventId, QStringLiteral("Zoë Ørsted"), addresses("zoe@studio.example", "zoe+events@mail.example")));
        const QJsonObject member = addGuest(roster.eventId, QStringLiteral("Ada Member"));
        roster.memberGuest = QUuid(member.value(QStringLiteral("out_id")).toString());
        roster.memberId = QUuid(member.value(QStringLiteral("out_member_id")).toString());
        return roster;
    }
};

} // namespace orvo::test
