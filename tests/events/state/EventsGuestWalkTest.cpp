// The Events store's guests in the seeded walk (see support/SeededWalk.h):
// RSVPs of contacts and members, invite addresses, companions, dietary
// answers, the door's check-in and the VIP mark, each with values drawn for
// what it sends, the same press twice and the roster's reloads, under a
// colleague changing the same guests on the stand-in, every network fault on
// the writes and the reads, the session's moves.
#include "events/state/EventsStateTestSupport.h"

#include "support/NamedWalkTrace.h"
#include "support/SeededWalk.h"
#include "events/roster/DoorCheckIn.h"
#include "events/service/EventsService.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace orvo::test {
namespace {

QString rpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

// The answers of the writes that say no in their body, as the fault matrix gives them.
const QByteArray kWalkRsvpNo = R"({"success":false,"status":"pending"})";
const QByteArray kWalkCompanionNo = R"({"out_success":false,"out_message":"No."})";

const QStringList kDietaryKeys{QStringLiteral("vegan"), QStringLiteral("vegetarian"), QStringLiteral("gluten_free"),
                               QStringLiteral("halal")};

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
    // What the press itself answered once it ended, for a write whose
    // answer says (the dietary save's failure text); empty: none.
    std::shared_ptr<std::optional<ShownOutcome>> answered = std::make_shared<std::optional<ShownOutcome>>();
};

GuestOutcome guestOutcome(QString what, QString procedure, QString guestField, QString guest, QString column, QJsonValue value)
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

    EventsGuestWalkStore(StandIn &standIn, EventsState &store, std::shared_ptr<localbackend::EventsStandIn> events,
                         std::function<Roster()> make, std::function<void(QUuid)> load)
        : m_standIn(standIn)
        , m_store(store)
        , m_events(std::move(events))
        , m_make(std::move(make))
        , m_load(std::move(load))
    {
        // The server ending the session takes the operator to the sign-in:
        // the workspace's lines are emptied as its areas erase.
        QObject::connect(m_store.appState(), &AppState::sessionGateChanged, &m_listener, [this] {
            if (m_store.appState()->sessionGate() == TovelSessionGate::signInRequired)
                ++m_sessionEnds;
        });
    }

    QString name() const override { return QStringLiteral("events"); }

    void open() override
    {
        m_roster = m_make();
        m_load(m_roster.eventId);
    }

    std::vector<WalkAction> operatorActions() override
    {
        return {
            {QStringLiteral("rsvp"), [this](WalkRandom &r) { return rsvp(r); }, {}},
            {QStringLiteral("member-rsvp"), [this](WalkRandom &r) { return memberRsvp(r); }, {}},
            {QStringLiteral("invite-email"), [this](WalkRandom &r) { return inviteEmail(r); }, {}},
            {QStringLiteral("add-companion"), [this](WalkRandom &r) { return addCompanion(r, false); }, {}},
            {QStringLiteral("add-companion-twice"), [this](WalkRandom &r) { return addCompanion(r, true); }, {}},
            {QStringLiteral("remove-companion"), [this](WalkRandom &r) { return removeCompanion(r); },
             [this] { return anyCompanionShown(); }},
            {QStringLiteral("dietary"), [this](WalkRandom &r) { return dietary(r); }, {}},
            {QStringLiteral("check-in"), [this](WalkRandom &r) { return checkIn(r, false); }, {}},
            {QStringLiteral("check-in-twice"), [this](WalkRandom &r) { return checkIn(r, true); }, {}},
            {QStringLiteral("vip"), [this](WalkRandom &r) { return vip(r); }, {}},
            {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(m_store.loadEventDetail(m_roster.eventId, true)); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("rsvp"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("rsvp_status")); }, {}},
            {QStringLiteral("check-in"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("is_checked_in")); }, {}},
            {QStringLiteral("dietary"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("dietary_preferences")); }, {}},
            {QStringLiteral("companion"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("companions")); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("legacy-rsvp"), rpc(S::kSetLegacyGuestRsvpProcedure), true, kWalkRsvpNo},
            {QStringLiteral("member-rsvp"), rpc(S::kSetMemberRsvpProcedure), true, kWalkRsvpNo},
            {QStringLiteral("invite-email"), rpc(S::kSetLegacyGuestInviteEmailProcedure), true},
            {QStringLiteral("add-companion"), rpc(S::kAddLegacyCompanionProcedure), true, kWalkCompanionNo},
            {QStringLiteral("remove-companion"), rpc(S::kRemoveLegacyCompanionProcedure), true, kWalkCompanionNo},
            {QStringLiteral("dietary"), rpc(S::kSetLegacyGuestDietaryProcedure), true},
            {QStringLiteral("legacy-check-in"), rpc(S::kLegacyGuestCheckInProcedure), true},
            {QStringLiteral("member-check-in"), rpc(S::kGuestCheckInProcedure), true},
            {QStringLiteral("legacy-vip"), rpc(S::kSetLegacyContactVipProcedure), true, QByteArray("false")},
            {QStringLiteral("legacy-guests"), rpc(S::kLegacyGuestsProcedure), false},
            {QStringLiteral("guests"), rpc(S::kEventGuestsProcedure), false},
        };
    }

    std::vector<WalkControl> controls() override
    {
        // The guest list and the door follow the workspace's refusal (the views'
        // rule): off with its sentence, and a press sends nothing. While an
        // operator's roster write is still out, a press of its kind waits
        // behind it and would go once the session is back: pressed only when
        // idle, as the editor's are.
        if (m_running > 0)
            return {};
        const auto on = [this] { return !workspaceWritesRefused(m_store.appState()); };
        const auto why = [this] { return workspaceWriteRefusalText(m_store.appState()); };
        const QUuid guest = m_roster.legacyGuests.value(0);
        return {
            {QStringLiteral("rsvp"), on, why,
             [this, guest]() -> QCoro::Task<void> {
                 ++m_writeGeneration; // its line is the writes' line: what ends meanwhile is not judged
                 QCoro::Task<std::pair<bool, std::optional<QString>>> setting =
                     m_store.setLegacyGuestRsvp(guest, m_roster.eventId, QStringLiteral("accepted"));
                 co_await std::move(setting);
             }},
            {QStringLiteral("add companion"), on, why,
             [this, guest]() -> QCoro::Task<void> {
                 ++m_writeGeneration;
                 QCoro::Task<bool> adding = m_store.addCompanion(m_roster.eventId, guest, QStringLiteral("Blocked Plus"));
                 co_await std::move(adding);
             }},
        };
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (GuestOutcome &outcome : m_ended)
            judge(outcome, checks);
        m_ended.clear();
        // Once: a companion the operator named is there at most once.
        for (const QString &name : m_companionNames) {
            int count = 0;
            for (const QUuid &guest : m_roster.legacyGuests)
                count += companionsNamed(guest, name);
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("the companion \"%1\" was added %2 times").arg(name).arg(count));
        }
    }

    QCoro::Task<void> settle() override
    {
        // A first press of a double press runs beside the step that made it:
        // its read after the receipt would land after the settle's own.
        while (std::any_of(m_firstPresses.cbegin(), m_firstPresses.cend(), [](const auto &press) { return !press->done; })) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        m_firstPresses.clear();
        QCoro::Task<void> loading = m_store.loadEventDetail(m_roster.eventId, true);
        co_await std::move(loading);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const QUuid &id : m_roster.legacyGuests) {
            const QJsonObject row = standInRow(id);
            const auto shown = std::find_if(m_store.legacyGuests.cbegin(), m_store.legacyGuests.cend(),
                                            [&](const LegacyEventGuest &g) { return g.id == id; });
            if (shown == m_store.legacyGuests.cend()) {
                checks.fail(WalkRule::settles, QStringLiteral("a guest is not on the roster after the settle"));
                continue;
            }
            const QString name = shown->fullName();
            checks.expect(WalkRule::settles, shown->rsvpStatus.value_or(QString()) == row.value("rsvp_status").toString(),
                          name + QStringLiteral(": the roster's RSVP is not the stand-in's"));
            checks.expect(WalkRule::settles, shown->inviteEmail.value_or(QString()) == row.value("invite_email").toString(),
                          name + QStringLiteral(": the roster's invite address is not the stand-in's"));
            checks.expect(WalkRule::settles, shown->isCheckedIn == row.value("is_checked_in").toBool(),
                          name + QStringLiteral(": the roster's check-in is not the stand-in's"));
            checks.expect(WalkRule::settles, shown->isVip.value_or(false) == row.value("is_vip").toBool(),
                          name + QStringLiteral(": the roster's VIP mark is not the stand-in's"));
            checks.expect(WalkRule::settles,
                          shown->decodedCompanions().size() == row.value("companions").toArray().size(),
                          name + QStringLiteral(": the roster's companions are not the stand-in's"));
            const QJsonObject dietaryShown =
                shown->dietaryPreferences ? shown->dietaryPreferences->toJson().toObject() : QJsonObject();
            checks.expect(WalkRule::settles, dietaryShown == row.value("dietary_preferences").toObject(),
                          name + QStringLiteral(": the roster's dietary answers are not the stand-in's"));
        }
    }

private:
    // --- the stand-in ---
    QJsonObject standInRow(const QUuid &legacyGuest) const
    {
        const localbackend::EventsStandIn::LegacyGuestAt at = m_events->legacyGuest(uuidText(legacyGuest));
        return at.row ? *at.row : QJsonObject();
    }
    int companionsNamed(const QUuid &legacyGuest, const QString &name) const
    {
        int count = 0;
        for (const QJsonValue &c : standInRow(legacyGuest).value("companions").toArray())
            count += c.toObject().value("name").toString() == name.trimmed() ? 1 : 0;
        return count;
    }
    const LegacyEventGuest *shownGuest(const QUuid &id) const
    {
        for (const LegacyEventGuest &guest : m_store.legacyGuests) {
            if (guest.id == id)
                return &guest;
        }
        return nullptr;
    }
    bool anyCompanionShown() const
    {
        for (const LegacyEventGuest &guest : m_store.legacyGuests) {
            if (!guest.decodedCompanions().isEmpty())
                return true;
        }
        return false;
    }

    // What the line says of the latest press: the words other guests' presses
    // left there name their guest ("Lea Contact: …") and are theirs.
    std::optional<QString> latestPressWord(const std::optional<QString> &line) const
    {
        if (!line)
            return std::nullopt;
        QStringList names;
        for (const EventGuest &guest : m_store.guests)
            names.append(guest.displayName() + QStringLiteral(": "));
        for (const LegacyEventGuest &guest : m_store.legacyGuests)
            names.append(guest.fullName() + QStringLiteral(": "));
        QStringList own;
        for (const QString &part : line->split(u'\n')) {
            if (std::none_of(names.cbegin(), names.cend(), [&](const QString &name) { return part.startsWith(name); }))
                own.append(part);
        }
        return own.isEmpty() ? std::nullopt : std::optional<QString>(own.join(u'\n'));
    }

    // --- running one write and taking what it showed ---
    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task)
    {
        return orvo::test::untilDoneOrHeld(m_standIn, std::move(task));
    }
    // Runs a write; once it ends, its outcome is judged unless another write
    // of the operator ran beside it (the error lines are shared).
    QCoro::Task<void> writing(GuestOutcome outcome, QCoro::Task<void> task, std::optional<QString> EventsState::*line)
    {
        outcome.ledgerFrom = ledger().answered.size();
        outcome.step = step();
        const int generation = ++m_writeGeneration;
        const int sessionEnds = m_sessionEnds;
        ++m_running;
        std::exception_ptr failure;
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        --m_running;
        outcome.ledgerTo = ledger().answered.size();
        if (failure)
            std::rethrow_exception(failure);
        if (m_running == 0 && generation == m_writeGeneration) {
            if (sessionEnds != m_sessionEnds) {
                // The session's end cut the press off and emptied the line it
                // would have written: what the press answered is what it
                // showed, and a press that answers nothing showed nothing.
                outcome.shown = outcome.answered->value_or(ShownOutcome());
            } else {
                const std::optional<QString> said = latestPressWord(m_store.*line);
                outcome.shown = shownFromErrorText(said);
                if (!outcome.unclearText.isEmpty() && said == outcome.unclearText)
                    outcome.shown = ShownOutcome::unclear(outcome.unclearText);
            }
            m_ended.push_back(outcome);
        }
    }
    // A press answering its failure's text, none once the backend took it.
    static QCoro::Task<void> answering(QCoro::Task<std::optional<QString>> task,
                                       std::shared_ptr<std::optional<ShownOutcome>> into)
    {
        const std::optional<QString> failure = co_await std::move(task);
        *into = shownFromErrorText(failure);
    }
    static QCoro::Task<void> ended(QCoro::Task<std::pair<bool, std::optional<QString>>> task) { co_await std::move(task); }
    static QCoro::Task<void> ended(QCoro::Task<bool> task) { co_await std::move(task); }
    static QCoro::Task<void> ended(QCoro::Task<std::optional<QString>> task) { co_await std::move(task); }

    QUuid drawnGuest(WalkRandom &random) { return m_roster.legacyGuests.at(random.below(int(m_roster.legacyGuests.size()))); }

    // --- the operator ---
    QCoro::Task<void> rsvp(WalkRandom &random)
    {
        static const QStringList statuses{QStringLiteral("accepted"), QStringLiteral("declined"), QStringLiteral("pending"),
                                          QStringLiteral("unavailable")};
        const QUuid guest = drawnGuest(random);
        const QString status = statuses.at(random.below(statuses.size()));
        GuestOutcome outcome = guestOutcome(QStringLiteral("RSVP ") + status, rpcPath(EventsService::kSetLegacyGuestRsvpProcedure),
                             QStringLiteral("p_legacy_guest_id"), uuidText(guest), QStringLiteral("rsvp_status"), status);
        QCoro::Task<void> running = writing(outcome, ended(m_store.setLegacyGuestRsvp(guest, m_roster.eventId, status)),
                                            &EventsState::guestActionError);
        QCoro::Task<void> waiting1 = untilDoneOrHeld(std::move(running));
        co_await std::move(waiting1);
    }
    QCoro::Task<void> memberRsvp(WalkRandom &random)
    {
        static const QStringList statuses{QStringLiteral("accepted"), QStringLiteral("declined"), QStringLiteral("pending")};
        const QString status = statuses.at(random.below(statuses.size()));
        // Judged at the settle (the member's invitation holds it).
        GuestOutcome outcome = guestOutcome(QStringLiteral("member RSVP ") + status, rpcPath(EventsService::kSetMemberRsvpProcedure),
                             QStringLiteral("p_member_id"), uuidText(m_roster.memberId), QString(), status);
        QCoro::Task<void> running = writing(outcome, m_store.setMemberRsvp(m_roster.eventId, m_roster.memberId, status),
                                            &EventsState::guestActionError);
        QCoro::Task<void> waiting2 = untilDoneOrHeld(std::move(running));
        co_await std::move(waiting2);
    }
    QCoro::Task<void> inviteEmail(WalkRandom &random)
    {
        const QUuid guest = drawnGuest(random);
        const QString typed = walk_values::email(random);
        const std::optional<QString> email = typed.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(typed);
        GuestOutcome outcome = guestOutcome(QStringLiteral("invite address \"") + typed + u'"',
                             rpcPath(EventsService::kSetLegacyGuestInviteEmailProcedure), QStringLiteral("p_legacy_guest_id"),
                             uuidText(guest), QStringLiteral("invite_email"),
                             email ? QJsonValue(email->trimmed()) : QJsonValue(QJsonValue::Null));
        QCoro::Task<void> running = writing(outcome, m_store.setLegacyGuestInviteEmail(guest, m_roster.eventId, email),
                                            &EventsState::legacyGuestActionError);
        QCoro::Task<void> waiting3 = untilDoneOrHeld(std::move(running));
        co_await std::move(waiting3);
    }
    QCoro::Task<void> addCompanion(WalkRandom &random, bool twice)
    {
        const QUuid guest = drawnGuest(random);
        // A name of its own, so each add is told apart.
        QString name = walk_values::name(random, 60);
        // The sheet sends the name without the blanks around it.
        name = (QStringLiteral("P%1 ").arg(m_companionNames.size() + 1) + name).trimmed();
        m_companionNames.append(name);
        GuestOutcome outcome = guestOutcome(QStringLiteral("companion \"") + name + u'"', rpcPath(EventsService::kAddLegacyCompanionProcedure),
                             QStringLiteral("p_legacy_guest_id"), uuidText(guest), QString(), name);
        outcome.holds = [this, guest, name] { return companionsNamed(guest, name) > 0; };
        QCoro::Task<void> first = writing(outcome, ended(m_store.addCompanion(m_roster.eventId, guest, name)),
                                          &EventsState::legacyGuestActionError);
        if (!twice) {
            QCoro::Task<void> waiting4 = untilDoneOrHeld(std::move(first));
            co_await std::move(waiting4);
            co_return;
        }
        auto one = std::make_shared<detail::AwaitState<void>>();
        m_firstPresses.push_back(one);
        detail::drive<void>(std::move(first), one);
        // The second click lands only on a button that is on: the sheet turns
        // it off while its add runs.
        if (!m_store.rosterWrite(EventsState::RosterWrite::addCompanion).busy()) {
            QCoro::Task<void> second = writing(outcome, ended(m_store.addCompanion(m_roster.eventId, guest, name)),
                                               &EventsState::legacyGuestActionError);
            QCoro::Task<void> waiting5 = untilDoneOrHeld(std::move(second));
            co_await std::move(waiting5);
        }
        while (!one->done && m_standIn.suspendedRequests().isEmpty()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
    }
    QCoro::Task<void> removeCompanion(WalkRandom &random)
    {
        std::vector<std::pair<QUuid, QUuid>> shown;
        for (const LegacyEventGuest &guest : m_store.legacyGuests) {
            for (const LegacyCompanion &companion : guest.decodedCompanions())
                shown.emplace_back(guest.id, companion.id);
        }
        if (shown.empty())
            co_return;
        const std::pair<QUuid, QUuid> drawn = shown.at(std::size_t(random.below(int(shown.size()))));
        const QUuid guest = drawn.first;
        const QUuid companion = drawn.second;
        GuestOutcome outcome = guestOutcome(QStringLiteral("companion removed"), rpcPath(EventsService::kRemoveLegacyCompanionProcedure),
                             QStringLiteral("p_legacy_guest_id"), uuidText(guest), QString(), uuidText(companion));
        // A stale roster may offer a companion already gone: then nothing
        // this press does is held.
        bool heldBefore = false;
        for (const QJsonValue &c : standInRow(guest).value("companions").toArray())
            heldBefore = heldBefore || QUuid(c.toObject().value("id").toString()) == companion;
        outcome.holds = [this, guest, id = companion, heldBefore] {
            if (!heldBefore)
                return false;
            for (const QJsonValue &c : standInRow(guest).value("companions").toArray()) {
                if (QUuid(c.toObject().value("id").toString()) == id)
                    return false;
            }
            return true;
        };
        QCoro::Task<void> running = writing(outcome, ended(m_store.removeCompanion(m_roster.eventId, guest, companion)),
                                            &EventsState::legacyGuestActionError);
        QCoro::Task<void> waiting6 = untilDoneOrHeld(std::move(running));
        co_await std::move(waiting6);
    }
    QCoro::Task<void> dietary(WalkRandom &random)
    {
        const QUuid guest = drawnGuest(random);
        // The editor opens on the answers as the roster shows them; one is
        // turned, and a note typed.
        const LegacyEventGuest *shown = shownGuest(guest);
        QJsonObject answers = shown && shown->dietaryPreferences ? shown->dietaryPreferences->toJson().toObject() : QJsonObject();
        const QString key = kDietaryKeys.at(random.below(kDietaryKeys.size()));
        answers.insert(key, !answers.value(key).toBool());
        QStringList touched{key};
        if (random.chance(40)) {
            answers.insert(QStringLiteral("notes"), walk_values::text(random, 200));
            touched.append(QStringLiteral("notes"));
        }
        GuestOutcome outcome = guestOutcome(QStringLiteral("dietary ") + key, rpcPath(EventsService::kSetLegacyGuestDietaryProcedure),
                             QStringLiteral("p_legacy_guest_id"), uuidText(guest), QStringLiteral("dietary_preferences"), answers);
        outcome.dietaryBefore = standInRow(guest).value("dietary_preferences").toObject();
        outcome.dietaryTouched = touched;
        QCoro::Task<void> running = writing(
            outcome, answering(m_store.saveLegacyGuestDietary(m_roster.eventId, guest, std::nullopt, answers), outcome.answered),
            &EventsState::legacyGuestActionError);
        QCoro::Task<void> waiting7 = untilDoneOrHeld(std::move(running));
        co_await std::move(waiting7);
    }
    QCoro::Task<void> checkIn(WalkRandom &random, bool twice)
    {
        const QList<DoorAttendee> attendees = m_store.doorAttendees();
        std::vector<DoorAttendee> primary;
        for (const DoorAttendee &a : attendees) {
            if (a.kind == DoorAttendee::Kind::legacyPrimary)
                primary.push_back(a);
        }
        if (primary.empty())
            co_return;
        const DoorAttendee attendee = primary.at(std::size_t(random.below(int(primary.size()))));
        const bool in = !attendee.checkedInAt.has_value();
        GuestOutcome outcome = guestOutcome(in ? QStringLiteral("check-in") : QStringLiteral("check-out"),
                             rpcPath(EventsService::kLegacyGuestCheckInProcedure), QStringLiteral("p_legacy_guest_id"),
                             uuidText(attendee.legacyGuestId.value_or(QUuid())), QStringLiteral("is_checked_in"), in);
        outcome.unclearText = doorCheckInUnclearText(attendee.displayName);
        QCoro::Task<void> first = writing(outcome, m_store.setCheckedIn(attendee, in, m_roster.eventId),
                                          &EventsState::doorCheckInError);
        if (twice) {
            auto one = std::make_shared<detail::AwaitState<void>>();
            m_firstPresses.push_back(one);
            detail::drive<void>(std::move(first), one);
            QCoro::Task<void> second = writing(outcome, m_store.setCheckedIn(attendee, in, m_roster.eventId),
                                               &EventsState::doorCheckInError);
            QCoro::Task<void> waiting8 = untilDoneOrHeld(std::move(second));
            co_await std::move(waiting8);
            // The step ends with both presses, unless an answer is held.
            while (!one->done && m_standIn.suspendedRequests().isEmpty()) {
                QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
                co_await std::move(turn);
            }
            co_return;
        }
        QCoro::Task<void> waiting9 = untilDoneOrHeld(std::move(first));
        co_await std::move(waiting9);
    }
    QCoro::Task<void> vip(WalkRandom &random)
    {
        const QUuid guest = drawnGuest(random);
        const LegacyEventGuest *shown = shownGuest(guest);
        UnifiedGuestRow row;
        row.id = guest;
        row.channel = GuestChannel::legacy;
        row.isVip = shown && shown->isVip.value_or(false);
        GuestOutcome outcome = guestOutcome(QStringLiteral("VIP"), rpcPath(EventsService::kSetLegacyContactVipProcedure), QString(), uuidText(guest),
                             QString(), !row.isVip);
        QCoro::Task<void> running = writing(outcome, m_store.toggleVip(row, m_roster.eventId), &EventsState::guestActionError);
        QCoro::Task<void> waiting10 = untilDoneOrHeld(std::move(running));
        co_await std::move(waiting10);
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueSets(WalkRandom &random, QString column)
    {
        const QUuid guest = drawnGuest(random);
        localbackend::EventsStandIn::LegacyGuestAt at = m_events->legacyGuest(uuidText(guest));
        if (!at.row)
            co_return;
        if (column == QLatin1String("rsvp_status")) {
            static const QStringList statuses{QStringLiteral("accepted"), QStringLiteral("declined"), QStringLiteral("pending")};
            at.row->insert(column, statuses.at(random.below(statuses.size())));
        } else if (column == QLatin1String("is_checked_in")) {
            // As the door of another desk checks the guest in or out.
            const bool in = !at.row->value(column).toBool();
            at.row->insert(column, in);
            at.row->insert(QStringLiteral("checked_in_at"), in ? QJsonValue(QStringLiteral("2031-05-01T18:30:00Z")) : QJsonValue());
            at.row->insert(QStringLiteral("checkin_method"), in ? QJsonValue(QStringLiteral("manual")) : QJsonValue());
        } else if (column == QLatin1String("dietary_preferences")) {
            QJsonObject answers = at.row->value(column).toObject();
            const QString key = kDietaryKeys.at(random.below(kDietaryKeys.size()));
            answers.insert(key, !answers.value(key).toBool());
            at.row->insert(column, answers);
            m_colleague.push_back({uuidText(guest), column + u'.' + key, step()});
        } else if (column == QLatin1String("companions")) {
            QJsonArray companions = at.row->value(column).toArray();
            companions.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()}, {"name", "Colleague's Plus"}});
            at.row->insert(column, companions);
        }
        m_colleague.push_back({uuidText(guest), column, step()});
        co_return;
    }

    bool colleagueChanged(const QString &guest, const QString &column, int since) const
    {
        return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
            return c.guest.compare(guest, Qt::CaseInsensitive) == 0 && c.column == column && c.step >= since;
        });
    }

    // What the write applied on the stand-in between its start and its end.
    bool applied(const GuestOutcome &outcome) const
    {
        for (std::size_t i = outcome.ledgerFrom; i < outcome.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path != outcome.procedure || a.status < 200 || a.status >= 300)
                continue;
            if (outcome.guestField.isEmpty()
                || a.body.value(outcome.guestField).toString().compare(outcome.guest, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    void judge(const GuestOutcome &outcome, WalkChecks &checks)
    {
        const QString shown = QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
        if (outcome.shown.kind == ShownOutcome::Kind::failure) {
            // A failure the stand-in answered with a success would be a receipt shown as a failure.
            checks.expect(WalkRule::shownIsTrue, outcome.holds ? !outcome.holds() : !applied(outcome),
                          outcome.what + QStringLiteral(" was applied, and shown ") + shown);
        }
        if (outcome.shown.kind != ShownOutcome::Kind::success || outcome.column.isEmpty())
            return;
        const QJsonObject row = standInRow(QUuid(outcome.guest));
        if (outcome.column == QLatin1String("dietary_preferences")) {
            const QJsonObject held = row.value(outcome.column).toObject();
            const QJsonObject sent = outcome.value.toObject();
            for (const QString &key : outcome.dietaryTouched) {
                if (colleagueChanged(outcome.guest, outcome.column + u'.' + key, outcome.step))
                    continue;
                checks.expect(WalkRule::shownIsTrue, held.value(key) == sent.value(key),
                              outcome.what + QStringLiteral(" shown saved, and the stand-in's ") + key + QStringLiteral(" is not it"));
            }
            // Nothing lost: an answer the colleague gave before the press, that
            // the operator did not touch, stays. One given after it is not
            // compared with the answers before: the save may have landed
            // first, and then the colleague's answer is rightly the one held.
            for (const ColleagueChange &c : m_colleague) {
                if (c.guest.compare(outcome.guest, Qt::CaseInsensitive) != 0 || !c.column.startsWith(outcome.column + u'.')
                    || c.step > outcome.step)
                    continue;
                const QString key = c.column.mid(outcome.column.size() + 1);
                if (outcome.dietaryTouched.contains(key))
                    continue;
                checks.expect(WalkRule::nothingLost, held.value(key) == outcome.dietaryBefore.value(key),
                              outcome.what + QStringLiteral(" shown saved, and the colleague's ") + key
                                  + QStringLiteral(" answer was overwritten"));
            }
            return;
        }
        if (colleagueChanged(outcome.guest, outcome.column, outcome.step))
            return;
        checks.expect(WalkRule::shownIsTrue, row.value(outcome.column) == outcome.value
                          || (outcome.value.isNull() && !row.value(outcome.column).isString()),
                      outcome.what + QStringLiteral(" shown saved, and the stand-in's ") + outcome.column + QStringLiteral(" is \"")
                          + row.value(outcome.column).toVariant().toString() + u'"');
    }

    struct ColleagueChange
    {
        QString guest;
        QString column;
        int step = 0;
    };

    StandIn &m_standIn;
    EventsState &m_store;
    std::shared_ptr<localbackend::EventsStandIn> m_events;
    std::function<Roster()> m_make;
    std::function<void(QUuid)> m_load;
    Roster m_roster;
    QStringList m_companionNames;
    std::vector<GuestOutcome> m_ended;
    std::vector<ColleagueChange> m_colleague;
    std::vector<std::shared_ptr<detail::AwaitState<void>>> m_firstPresses;
    int m_running = 0;
    int m_writeGeneration = 0;
    int m_sessionEnds = 0;
    QObject m_listener;
};

class EventsGuestWalkFixture : public EventsStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.events";
        EventsStateTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }

    EventsGuestWalkStore walkStore()
    {
        return EventsGuestWalkStore(
            standIn, *store, events,
            [this] {
                EventsGuestWalkStore::Roster roster;
                roster.eventId = addEvent(QStringLiteral("Gala & Dinner"), QStringLiteral("party"),
                                          QJsonObject{{QStringLiteral("companions_enabled"), true},
                                                      {QStringLiteral("companions_max"), 3},
                                                      {QStringLiteral("companions_max_vip"), 3}});
                roster.legacyGuests.append(addLegacyGuest(roster.eventId, QStringLiteral("Lea Contact")));
                roster.legacyGuests.append(addLegacyGuest(roster.eventId, QStringLiteral("Zoë Ørsted")));
                const QJsonObject member = addGuest(roster.eventId, QStringLiteral("Ada Member"));
                roster.memberGuest = QUuid(member.value(QStringLiteral("out_id")).toString());
                roster.memberId = QUuid(member.value(QStringLiteral("out_member_id")).toString());
                return roster;
            },
            [this](QUuid eventId) { openAndLoad(eventId); });
    }
};

class EventsGuestWalkTest : public EventsGuestWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(EventsGuestWalkTest, HoldsTheSixRules)
{
    EventsGuestWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EventsGuests, EventsGuestWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class EventsGuestWalkTraceTest : public EventsGuestWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(EventsGuestWalkTraceTest, Holds)
{
    EventsGuestWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundTraces[] = {
    // A colleague declined the guest; the door checked her in from the list
    // as shown: recorded, and said it could not be confirmed (the read back
    // did not list her, which was taken for "not recorded").
    {"CheckInOfAGuestWhoDeclinedMeanwhile", "seed 48: net:GateRecovering@legacy-vip; colleague:rsvp; op:check-in"},
    // A colleague gave a dietary answer the roster had not read: the save of
    // another answer sent the whole set as shown and replaced theirs.
    {"ColleaguesDietaryAnswerKept",
     "seed 37: op:check-in; op:add-companion-twice; net:AppliedThen504@legacy-check-in; net:AppliedThen504@dietary; "
     "op:check-in-twice; op:dietary; net:AppliedThen504@legacy-check-in; op:invite-email; op:reload; colleague:dietary; "
     "op:dietary"},
    // A check-in whose answer was lost and whose check failed said it "may
    // have been recorded"; the walk took that sentence for a failure.
    {"AnUnsettledCheckInIsNoFailure",
     "seed 190: op:check-in-twice; colleague:dietary; op:vip; session:signInRequired; colleague:rsvp; colleague:dietary; "
     "colleague:rsvp; op:add-companion; session:back; colleague:check-in; op:reload; net:AppliedThenTimedOut@legacy-rsvp; "
     "op:reload; op:check-in; op:add-companion-twice; net:AppliedThenCheckFails@legacy-check-in; op:check-in"},
    // Seen under load: the reload's guest read reached the stand-in only once a
    // failure was armed for it, and its 500 paused the session after the walk
    // had brought it back, so the settle read nothing and the roster kept an
    // older dietary answer. Every answer now lands before the session is back.
    {"AReadFailingLateLeavesTheSessionBack",
     "seed 67: net:Late@guests; op:add-companion-twice; op:remove-companion; keychain:ok; inside:check-in@legacy-vip; "
     "net:AppliedThenCheckFails@remove-companion; session:readOnly; op:check-in-twice; net:LostThenCheckFails@member-rsvp; "
     "session:back; colleague:dietary; session:readOnly; keychain:ok; op:rsvp; net:AppliedThenDropped@dietary; op:check-in; "
     "op:vip; op:add-companion; keychain:ok; op:reload; net:RefusedWithCode@legacy-check-in; net:Late@guests; "
     "net:ReadFails@legacy-guests; op:add-companion"},
    // A dietary save landed, then a colleague gave another answer before the
    // reread came back: their answer stood on the stand-in, and the walk took
    // it for one the save had overwritten.
    {"AColleaguesAnswerAfterTheSaveIsTheirs",
     "seed 891: inside:check-in@guests; net:release; op:rsvp; op:member-rsvp; net:LostThenCheckFails@dietary; net:release; "
     "op:add-companion; net:AppliedThenTimedOut@invite-email; net:release; op:check-in; op:add-companion-twice; "
     "op:check-in-twice; op:vip; colleague:dietary; op:remove-companion; op:add-companion; net:AppliedThen504@invite-email; "
     "op:check-in-twice; colleague:dietary; op:add-companion; session:paused; op:rsvp; session:back; op:rsvp; "
     "op:invite-email; op:invite-email; net:release; net:AppliedThenReadFails@member-check-in; colleague:rsvp; keychain:ok; "
     "colleague:rsvp; net:AppliedThenReadFails@dietary; keychain:failsOnce; colleague:companion; keychain:ok; op:dietary; "
     "colleague:dietary; net:release"},
    // A check-in pressed twice: the first press, still checking its lost
    // answer, read the roster after the settle had; the walk judged the
    // roster before that read landed. The settle now waits for both presses.
    {"ASettleWaitsForTheFirstOfTwoPresses",
     "seed 1408: op:check-in-twice; keychain:ok; inside:companion@member-rsvp; op:member-rsvp; keychain:ok; "
     "op:dietary; op:dietary; net:RefusedWithCode@member-rsvp; keychain:ok; inside:check-in@legacy-vip; "
     "op:add-companion-twice; inside:rsvp@add-companion; op:check-in; net:release; colleague:companion; "
     "session:signInRequired; op:invite-email; inside:check-in@legacy-rsvp; inside:rsvp@dietary; "
     "net:ServerErrorNotApplied@legacy-rsvp; op:add-companion; colleague:check-in; net:release; colleague:companion; "
     "keychain:ok; op:member-rsvp; colleague:check-in; op:vip; net:RefusedWithCode@member-check-in; session:back; "
     "op:check-in; op:remove-companion; op:remove-companion; net:AppliedThenTimedOut@invite-email; op:check-in-twice; "
     "net:RefusedWithCode@member-rsvp; op:invite-email; session:recovering; net:release; op:dietary; "
     "colleague:check-in; net:release; session:back; net:ReadFails@guests; op:check-in-twice; "
     "net:AppliedThenTimedOut@legacy-check-in; op:check-in-twice; colleague:rsvp"},
    // A write's answer held while the session paused: the blocked controls
    // are pressed then, and nothing of theirs may go out.
    {"NoPressWhereOnlyTheWalkMovedTheGate",
     "seed 2344: net:AppliedThenReadFails@member-check-in; net:ReadFails@guests; inside:dietary@remove-companion; "
     "op:check-in; op:add-companion; op:member-rsvp; colleague:companion; net:ErrorWithoutSuccess@remove-companion; "
     "colleague:companion; net:Late@guests; net:AppliedThenReadFails@dietary; session:back; op:remove-companion; "
     "op:remove-companion; inside:rsvp@remove-companion; colleague:rsvp; net:GateRecovering@legacy-vip; net:release; "
     "op:check-in; colleague:check-in; session:recovering; session:back; op:check-in; colleague:dietary; op:vip; "
     "net:AppliedThen504@add-companion; op:add-companion-twice; colleague:rsvp; op:remove-companion; op:reload; "
     "op:reload; keychain:ok; op:check-in-twice; op:add-companion-twice; colleague:check-in; op:rsvp; "
     "op:invite-email; colleague:check-in; op:reload; op:add-companion; op:add-companion-twice; "
     "net:GateRecovering@add-companion; session:back"},
    // An RSVP held behind the connections, then found not made, ended while
    // the VIP mark pressed after it was reloading: its "not saved" took the
    // guest list's line the VIP had just cleared.
    {"AnOlderRsvpLeavesTheVipsLineAlone",
     "seed 2862: op:dietary; op:reload; net:Late@guests; op:reload; op:rsvp; "
     "net:AppliedThenDropped@dietary; op:add-companion; op:add-companion-twice; op:member-rsvp; "
     "op:member-rsvp; session:paused; net:AppliedThenReadFails@legacy-check-in; op:add-companion; "
     "colleague:dietary; op:invite-email; op:invite-email; net:AppliedThenReadFails@legacy-rsvp; "
     "net:AppliedThenReadFails@dietary; session:back; op:rsvp; net:LostThenCheckFails@legacy-rsvp; "
     "net:AppliedThenTimedOut@add-companion; op:invite-email; net:release; "
     "inside:check-in@remove-companion; op:vip"},
    // A dietary save whose read failed, then found not made, ended while a
    // companion added after it was reloading: the sheet's line read "not
    // saved" for the companion.
    {"AnOlderDietarySaveLeavesTheCompanionsLineAlone",
     "seed 2739: net:GateRecovering@dietary; colleague:companion; net:GateRecovering@dietary; op:dietary; "
     "net:release; net:release; op:member-rsvp; op:remove-companion; net:Late@legacy-guests; op:rsvp; "
     "op:check-in-twice; net:release; net:RefusedWithCode@invite-email; op:dietary; "
     "net:ErrorWithoutSuccess@legacy-rsvp; op:vip; op:add-companion-twice; net:release; op:member-rsvp; "
     "op:vip; op:check-in; op:check-in; net:AppliedThenDropped@member-check-in; op:invite-email; "
     "op:reload; net:AppliedThenDropped@invite-email; inside:rsvp@member-check-in; net:release; "
     "net:AppliedThen504@legacy-vip; keychain:failsOnce; net:release; inside:companion@add-companion; "
     "session:back; net:Late@guests; op:add-companion; op:check-in; op:member-rsvp; "
     "session:signInRequired; op:reload; inside:dietary@dietary; op:rsvp; "
     "net:RefusedWithCode@legacy-rsvp; net:GateRecovering@legacy-vip; session:back; "
     "net:AppliedThenReadFails@add-companion; session:readOnly; op:check-in; "
     "net:ServerErrorNotApplied@legacy-rsvp; op:check-in; colleague:check-in; op:check-in-twice; "
     "colleague:companion; session:back; op:add-companion-twice; op:dietary; op:rsvp; net:release; "
     "colleague:companion; op:add-companion"},
    // A check-in answered while a colleague's desk checked the same guest out
    // again: the row read after the answer was taken for the check-in not
    // recorded, and the door said it "could not be confirmed".
    {"ACheckInAnsweredStandsWhatAColleagueDidAfter",
     "seed 9: held:check-in@legacy-check-in; net:release; session:back; op:check-in"},
    // A dietary save whose read was held when the server ended the session:
    // the save answered "not saved", and the walk read the line the
    // workspace's leaving had emptied as "saved".
    {"ADietarySaveTheSessionsEndCutOffIsJudgedByItsAnswer",
     "seed 147: net:Late@legacy-guests; op:dietary; session:ended"},
};

INSTANTIATE_TEST_SUITE_P(EventsGuests, EventsGuestWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
