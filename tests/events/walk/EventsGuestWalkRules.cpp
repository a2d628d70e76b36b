// The guests walk's store (EventsGuestWalk.h): what it offers the walk, its
// reads of the stand-in, and the rules it judges the presses by.
#include "events/walk/EventsGuestWalk.h"

namespace orvo::test {

EventsGuestWalkStore::EventsGuestWalkStore(EventsGuestWalkFixture &t)
    : m_t(t)
    , m_standIn(t.standIn)
    , m_store(*t.store)
    , m_events(t.events)
{
    // The server ending the session takes the operator to the sign-in:
    // the workspace's lines are emptied as its areas erase.
    QObject::connect(m_store.appState(), &AppState::sessionGateChanged, &m_listener, [this] {
        if (m_store.appState()->sessionGate() == TovelSessionGate::signInRequired)
            ++m_sessionEnds;
    });
}

void EventsGuestWalkStore::open()
{
    m_roster = m_t.scene();
    m_t.showShell();
    guestTable();
}

// The steps press the guest list and a contact guest's sheet, opened in the
// shell: rsvp and member-rsvp the guest table's RSVP cell and its menu;
// vip the line's star; add-companion(-twice), type-companion (the name left
// unsaved), remove-companion and dietary the sheet opened from the guest's
// name ([ ADD +1 ], the name, [ SAVE ]; a companion's cross shown on hover,
// [ REMOVE ]; the dietary [ EDIT ], an option, [ SAVE ]), invite-email
// an address picked from that sheet's guestEmailChoice menu, and
// check-in(-twice) a contact guest's CHECK IN in door mode, opened from the
// guest list's [ DOOR MODE ] (left open until a step needs the guest list:
// it reads the roster again each time it opens).
// reload presses what reads the roster again where the screen shows it: the
// guest list's [ RETRY ] once its read failed, door mode's [ REFRESH ] under
// its banner. Otherwise it stays on the store: the guest list has no refresh
// of its own (opening the event from its row reads the roster only once its
// copy is five minutes old; door mode reads it as it opens, as the
// check-ins' steps do).
// No step types an invitation address or dietary notes: no screen takes
// either (the address is one of the contact's own; the sheet's
// DietaryEditorView turns the answers and keeps the stored notes).
std::vector<WalkAction> EventsGuestWalkStore::operatorActions()
{
    return {
        {QStringLiteral("rsvp"), [this](WalkRandom &r) { return rsvp(r); }, {}},
        {QStringLiteral("member-rsvp"), [this](WalkRandom &r) { return memberRsvp(r); }, {}},
        {QStringLiteral("invite-email"), [this](WalkRandom &r) { return inviteEmail(r); }, {}},
        {QStringLiteral("add-companion"), [this](WalkRandom &r) { return addCompanion(r, false); }, {}},
        {QStringLiteral("add-companion-twice"), [this](WalkRandom &r) { return addCompanion(r, true); }, {}},
        {QStringLiteral("type-companion"), [this](WalkRandom &r) { return typeCompanionOnly(r); }, {}},
        {QStringLiteral("remove-companion"), [this](WalkRandom &r) { return removeCompanion(r); },
         [this] { return anyCompanionShown(); }},
        {QStringLiteral("dietary"), [this](WalkRandom &r) { return dietary(r); }, {}},
        {QStringLiteral("check-in"), [this](WalkRandom &r) { return checkIn(r, false); }, {}},
        {QStringLiteral("check-in-twice"), [this](WalkRandom &r) { return checkIn(r, true); }, {}},
        {QStringLiteral("vip"), [this](WalkRandom &r) { return vip(r); }, {}},
        {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
    };
}

std::vector<WalkRequest> EventsGuestWalkStore::requests()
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

std::vector<WalkControl> EventsGuestWalkStore::controls()
{
    // The sheet's writes as shown now, and the RSVP menu's statuses: off
    // with the reason on them while the workspace takes no changes. While
    // an operator's roster write is still out, a press of its kind waits
    // behind it and would go once the session is back: pressed only when
    // idle.
    if (busy())
        return {};
    std::vector<WalkControl> out;
    const auto add = [&](const QString &name, const QString &objectName) {
        out.push_back(screen_walk::control(name, [this, objectName]() -> QWidget * {
            return screen_walk::shown(guestSheet(), objectName);
        }));
    };
    add(QStringLiteral("the companion's [ SAVE ]"), QStringLiteral("guestCompanionSave"));
    add(QStringLiteral("a companion's [ REMOVE ]"), QStringLiteral("companionConfirmRemove"));
    add(QStringLiteral("the dietary [ SAVE ]"), QStringLiteral("dietarySave"));
    out.push_back(rsvpMenuControl());
    for (WalkControl &control : out) {
        // Its line is the writes' line: what ends meanwhile is not judged.
        std::function<QCoro::Task<void>()> press = std::move(control.press);
        control.press = [this, press]() -> QCoro::Task<void> {
            ++m_writeGeneration;
            QCoro::Task<void> pressing = press();
            co_await std::move(pressing);
        };
    }
    return out;
}

void EventsGuestWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    for (GuestOutcome &outcome : m_ended)
        judge(outcome, checks);
    m_ended.clear();
    // Once: a companion the operator named is there at most once (an equal
    // one the colleague added is theirs), and one add with the names typed
    // over it after a lost answer makes at most one companion.
    for (const QString &name : m_companionNames) {
        int count = 0;
        for (const QUuid &guest : m_roster.legacyGuests)
            count += operatorsCompanionsNamed(guest, name);
        checks.expect(WalkRule::once, count <= 1, QStringLiteral("the companion \"%1\" was added %2 times").arg(name).arg(count));
    }
    for (const CompanionAdd &add : m_companionAdds) {
        if (add.names.size() < 2)
            continue;
        QStringList made;
        for (const QString &name : add.names) {
            if (operatorsCompanionsNamed(add.guest, name) > 0)
                made.append(name);
        }
        checks.expect(WalkRule::once, made.size() <= 1,
                      QStringLiteral("one companion's add, its name changed after a lost answer, made %1: %2")
                          .arg(made.size())
                          .arg(made.join(QStringLiteral(", "))));
    }
}

bool EventsGuestWalkStore::busy() const
{
    using W = EventsState::RosterWrite;
    for (const W kind : {W::legacyRsvp, W::memberRsvp, W::addCompanion, W::removeCompanion, W::dietary, W::inviteEmail,
                         W::checkIn, W::vip}) {
        if (m_store.rosterWrite(kind).busy())
            return true;
    }
    return !m_t.networkIdle();
}

QCoro::Task<void> EventsGuestWalkStore::settle()
{
    // A press on screen runs in the console: its write ends once its slot
    // is idle.
    const QDeadlineTimer deadline(kStandInFinishes);
    while (busy() && !deadline.hasExpired()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
    // A sheet held behind a closed session shows on the way back: the
    // operator leaves it and opens the guest list again.
    for (int attempt = 0; attempt < 3 && !(leaveSheets() && guestTable()); ++attempt)
        waitUntil([this] { return m_t.noSheetShown(); }, screen_walk::kScreenAppears);
    QCoro::Task<void> loading = m_store.loadEventDetail(m_roster.eventId, true);
    co_await std::move(loading);
}

void EventsGuestWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    // The guest table shows every RSVP as the stand-in holds it.
    GuestTableView *table = guestTable();
    checks.expect(WalkRule::settles, table != nullptr, QStringLiteral("the guest list is not shown after the settle"));
    for (int i = 0; table && i < table->model()->rowCount(); ++i) {
        const GuestTableLine *line = table->model()->line(i);
        if (!line || line->isCompanion() || !m_roster.legacyGuests.contains(line->row.id))
            continue;
        const QString held = standInRow(line->row.id).value("rsvp_status").toString();
        checks.expect(WalkRule::settles, line->rsvp.shown == held,
                      line->row.displayName + QStringLiteral(": the guest list shows the RSVP ") + line->rsvp.shown
                          + QStringLiteral(" where the stand-in holds ") + held);
    }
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

QJsonObject EventsGuestWalkStore::standInRow(const QUuid &legacyGuest) const
{
    const localbackend::EventsStandIn::LegacyGuestAt at = m_events->legacyGuest(uuidText(legacyGuest));
    return at.row ? *at.row : QJsonObject();
}

const LegacyEventGuest *EventsGuestWalkStore::shownGuest(const QUuid &id) const
{
    for (const LegacyEventGuest &guest : m_store.legacyGuests) {
        if (guest.id == id)
            return &guest;
    }
    return nullptr;
}

bool EventsGuestWalkStore::anyCompanionShown() const
{
    for (const LegacyEventGuest &guest : m_store.legacyGuests) {
        if (!guest.decodedCompanions().isEmpty())
            return true;
    }
    return false;
}

// What the line says of the latest press: the words other guests' presses
// left there name their guest ("Lea Contact: …") and are theirs.
std::optional<QString> EventsGuestWalkStore::latestPressWord(const std::optional<QString> &line) const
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

bool EventsGuestWalkStore::colleagueChanged(const QString &guest, const QString &column, int since) const
{
    return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
        return c.guest.compare(guest, Qt::CaseInsensitive) == 0 && c.column == column && c.step >= since;
    });
}

// What the write applied on the stand-in between its start and its end.
bool EventsGuestWalkStore::applied(const GuestOutcome &outcome) const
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

void EventsGuestWalkStore::judge(const GuestOutcome &outcome, WalkChecks &checks)
{
    const QString shown = QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
    if (outcome.shown.kind == ShownOutcome::Kind::failure) {
        // A failure the stand-in answered with a success would be a receipt shown as a failure.
        checks.expect(WalkRule::shownIsTrue, outcome.holds ? !outcome.holds() : !applied(outcome),
                      outcome.what + QStringLiteral(" was applied, and shown ") + shown);
    }
    // A companion shown added is one the operator's add made, not an equal
    // one another desk added meanwhile.
    if (outcome.shown.kind == ShownOutcome::Kind::success && outcome.procedure.endsWith(QLatin1String(
            EventsService::kAddLegacyCompanionProcedure))) {
        bool made = false;
        for (const WalkLedger::Answered &a : ledger().answered) {
            made = made
                || (a.path == outcome.procedure && a.status >= 200 && a.status < 300
                    && a.body.value(QStringLiteral("p_name")).toString().trimmed() == outcome.value.toString()
                    && a.body.value(outcome.guestField).toString().compare(outcome.guest, Qt::CaseInsensitive) == 0);
        }
        checks.expect(WalkRule::shownIsTrue, made,
                      outcome.what + QStringLiteral(" shown added, and no add of the operator's reached the stand-in"));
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
            checks.expect(WalkRule::shownIsTrue, held.value(key).toBool() == sent.value(key).toBool(),
                          outcome.what + QStringLiteral(" shown saved, and the stand-in's ") + key + QStringLiteral(" is not it"));
        }
        // Nothing lost: an answer the colleague gave before the press, that
        // the operator did not touch, stays. One given after it, or while it
        // ran (inside its requests, or as its answer was held), is not
        // compared with the answers before: the save may have landed first,
        // and then the colleague's answer is rightly the one held; one given
        // between the save's check and its arrival is replaced, as the
        // procedure takes no revision to refuse on.
        for (const ColleagueChange &c : m_colleague) {
            if (c.guest.compare(outcome.guest, Qt::CaseInsensitive) != 0 || !c.column.startsWith(outcome.column + u'.')
                || c.step >= outcome.step)
                continue;
            const QString key = c.column.mid(outcome.column.size() + 1);
            if (outcome.dietaryTouched.contains(key))
                continue;
            checks.expect(WalkRule::nothingLost, held.value(key).toBool() == outcome.dietaryBefore.value(key).toBool(),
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

} // namespace orvo::test
