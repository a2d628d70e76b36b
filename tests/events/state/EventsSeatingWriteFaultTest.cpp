// The seating writes of the Events store in the fault matrix: each under
// each fault of the stand-in.
#include "events/state/EventsRosterWriteFault.h"

namespace orvo::test {

namespace {

using SeatingFaultFixture = EventsRosterWriteFaultTest;
using SeatingFaultEntry = SeatingFaultFixture::Entry;

// All nine rows share this reading: the outcome the operator sees is taken from the store's
// seatingError text alone.
ShownOutcome seatingShown(SeatingFaultFixture &t) { return shownFromErrorText(t.store->seatingError); }

// A seating row over a dinner made in prepare.
struct SeatingRowState
{
    // Not filled until a row's prepare has run. The row's callbacks share it through a shared_ptr,
    // since they are built before any of its ids exist.
    SeatingFaultFixture::Dinner dinner;
    QJsonObject guest; // a member guest of the dinner
};

// The dinner, opened and loaded.
std::function<void()> dinnerOpen(SeatingFaultFixture &t, std::shared_ptr<SeatingRowState> state, bool published)
{
    // The state is captured as a shared_ptr by value and so outlives the maker that created it;
    // the fixture is captured by reference and must outlive the row.
    return [&t, state, published] {
        state->dinner = t.seatedDinner(published);
        t.openAndLoad(state->dinner.eventId);
    };
}

// The dinner with the member guest Dan Brown in its first seat, opened.
std::function<void()> danSeated(SeatingFaultFixture &t, std::shared_ptr<SeatingRowState> state)
{
    return [&t, state] {
        const QUuid eventId = t.addEvent(QStringLiteral("Supper"), QStringLiteral("dinner"));
        // The order is fixed by the ids: the guest needs the event, and the seat needs the guest.
        // Opening comes last, so the store loads Dan already seated.
        state->guest = t.addGuest(eventId, QStringLiteral("Dan Brown"));
        state->dinner = t.seatedDinner(false, state->guest, eventId);
        t.openAndLoad(eventId);
    };
}

// Another desk seats a guest of its own on the seat.
void colleagueSeats(SeatingFaultFixture &t, const QUuid &eventId, const QUuid &seatId, const QString &name)
{
    QJsonObject &layout = t.layoutRow(eventId);
    QJsonArray assignments = layout.value("assignments").toArray();
    // The guest_id is a new one, so the rows' applied checks, which compare ids, do not take this
    // guest for the operator's.
    assignments.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                   {"seat_id", uuidText(seatId)},
                                   {"guest_id", uuidText(QUuid::createUuid())},
                                   {"guest_name", name},
                                   {"guest_kind", "member"}});
    layout.insert("assignments", assignments);
}

// Another desk moves the guest seated on `from` to `to`.
void colleagueMoves(SeatingFaultFixture &t, const QUuid &eventId, const QUuid &from, const QUuid &to)
{
    QJsonObject &layout = t.layoutRow(eventId);
    QJsonArray assignments = layout.value("assignments").toArray();
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        QJsonObject a = assignments.at(i).toObject();
        // Compared as QUuid and not as text, so letter case and braces play no part. Without a
        // guest on `from` the assignments stay as they were.
        if (QUuid(a.value("seat_id").toString()) == from) {
            a.insert("seat_id", uuidText(to));
            assignments[i] = a;
        }
    }
    layout.insert("assignments", assignments);
}

// Another desk renames the layout's table, as an edit of its structure does.
void colleagueRenamesTheTable(SeatingFaultFixture &t, const QUuid &eventId)
{
    QJsonObject &layout = t.layoutRow(eventId);
    QJsonArray elements = layout.value("elements").toArray();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QJsonObject element = elements.at(i).toObject();
        // Tables are renamed, none added or removed, so the applied check of DeleteSeatingElement,
        // which looks for an empty list, is not swayed by this change.
        element.insert("label", "Head Table");
        elements[i] = element;
    }
    layout.insert("elements", elements);
    // The version goes up as well, so a delete that still carries the version shown before the
    // rename is one behind the row.
    layout.insert("layout_version", layout.value("layout_version").toInteger() + 1);
}

} // namespace

// The list holds makers and not finished rows: it is needed when the test cases are registered,
// before any fixture exists, and a maker given the running fixture builds fresh state for each
// test. As a member of the fixture's class it has to stand outside the unnamed namespaces around
// it.
const std::vector<SeatingFaultFixture::Entry> &SeatingFaultFixture::seatingRows()
{
    static const std::vector<SeatingFaultEntry> rows = {
        {"CreateSeatingLayout",
         [](SeatingFaultFixture &t) {
             // The id is shared on the heap because prepare fills it in and start, applied and
             // anotherChange read it later, when the maker's locals are gone.
             auto eventId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kCreateSeatingLayoutProcedure);
             row.prepare = [&t, eventId] {
                 *eventId = t.addEvent(QStringLiteral("Supper"), QStringLiteral("dinner"));
                 t.openAndLoad(*eventId);
             };
             row.start = [&t, eventId] { return ended(t.store->createSeatingLayout(*eventId, QStringLiteral("dinner"))); };
             // The kind of layout decides, not its presence: the other desk's theatre gives 0, as
             // does an event without a layout.
             row.applied = [&t, eventId] {
                 return t.events->layouts.value(t.key(*eventId)).value("layout_type").toString() == QLatin1String("dinner")
                     ? 1
                     : 0;
             };
             row.shown = [&t] { return seatingShown(t); };
             // Another desk makes the event's layout, a theatre, first.
             row.anotherChange = [&t, eventId] {
                 t.events->layouts.insert(t.key(*eventId),
                                          QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                                      {"layout_type", "theater"},
                                                      {"layout_version", 1},
                                                      {"transform_version", 1},
                                                      {"is_locked", false},
                                                      {"published_at", QJsonValue()},
                                                      {"elements", QJsonArray()},
                                                      {"assignments", QJsonArray()}});
             };
             return row;
         }},
        {"CreateSeatingElement",
         [](SeatingFaultFixture &t) {
             auto state = std::make_shared<SeatingRowState>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kCreateElementProcedure);
             row.prepare = dinnerOpen(t, state, false);
             // A lambda and not a ready value, so each press reads the version the store shows at
             // that moment. A retry after a reload that moved it from 1 to 2 passes 2.
             const auto stage = [&t, state] {
                 CreateElementParam params;
                 params.pEventId = state->dinner.eventId;
                 params.pLayoutVersion = t.store->seatingLayout ? t.store->seatingLayout->layoutVersion.value_or(0) : 0;
                 params.pElementType = QStringLiteral("stage");
                 params.pLabel = QStringLiteral("STAGE");
                 return params;
             };
             row.start = [&t, stage] { return ended(t.store->createSeatingElement(stage(), 0)); };
             // A lost create's check finds a new stage that nothing proves is
             // the operator's: the retry is pressed again, and the question
             // answered as the operator who placed it does.
             row.retry = [&t, stage]() -> QCoro::Task<void> {
                 // The question may already be open from the first press's own check. Then this
                 // press answers it with keepFound and is the last one; otherwise it is sent with
                 // ask.
                 const bool asked = t.store->seatingCreateFoundUnowned(stage()) > 0;
                 QCoro::Task<bool> again =
                     t.store->createSeatingElement(stage(), 0, asked ? FoundRecordChoice::keepFound : FoundRecordChoice::ask);
                 co_await std::move(again);
                 // The press just made may have raised the question itself, and it is answered
                 // here. When keepFound was already given, asked prevents a second answer.
                 if (!asked && t.store->seatingCreateFoundUnowned(stage()) > 0) {
                     QCoro::Task<bool> kept = t.store->createSeatingElement(stage(), 0, FoundRecordChoice::keepFound);
                     co_await std::move(kept);
                 }
             };
             // Counts rather than flags, so a stage made twice shows as 2. Type and label must
             // both match, which leaves the other desk's CATWALK out.
             row.applied = [&t, state] {
                 int count = 0;
                 for (const QJsonValue &element : t.layoutRow(state->dinner.eventId).value("elements").toArray())
                     count += element.toObject().value("element_type").toString() == QLatin1String("stage")
                             && element.toObject().value("label").toString() == QLatin1String("STAGE")
                         ? 1
                         : 0;
                 return count;
             };
             row.shown = [&t] { return seatingShown(t); };
             // Another desk adds a stage of its own.
             row.anotherChange = [&t, state] {
                 QJsonObject &layout = t.layoutRow(state->dinner.eventId);
                 QJsonArray elements = layout.value("elements").toArray();
                 elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                             {"element_type", "stage"},
                                             {"label", "CATWALK"},
                                             {"capacity", 0},
                                             {"position_x", 900.0},
                                             {"position_y", 120.0},
                                             {"rotation", 0.0},
                                             {"seats", QJsonArray()}});
                 layout.insert("elements", elements);
                 layout.insert("layout_version", layout.value("layout_version").toInteger() + 1);
             };
             return row;
         }},
        {"DeleteSeatingElement",
         [](SeatingFaultFixture &t) {
             auto state = std::make_shared<SeatingRowState>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kDeleteElementProcedure);
             row.prepare = dinnerOpen(t, state, false);
             row.start = [&t, state] {
                 // Read at the press, so a retry after a reload passes the newer version; with no
                 // layout shown it is 0.
                 const qint64 version = t.store->seatingLayout ? t.store->seatingLayout->layoutVersion.value_or(0) : 0;
                 return ended(t.store->deleteSeatingElement(state->dinner.tableId, version, state->dinner.eventId));
             };
             row.applied = [&t, state] {
                 // Any element left reads as not deleted, so the dinner must hold no element
                 // besides the table being deleted.
                 return t.layoutRow(state->dinner.eventId).value("elements").toArray().isEmpty() ? 1 : 0;
             };
             row.shown = [&t] { return seatingShown(t); };
             row.anotherChange = [&t, state] { colleagueRenamesTheTable(t, state->dinner.eventId); };
             return row;
         }},
        {"AssignSeat",
         [](SeatingFaultFixture &t) {
             auto state = std::make_shared<SeatingRowState>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kAssignSeatProcedure);
             row.prepare = [&t, state] {
                 // The guest is added after the dinner, whose event it needs, and before the load,
                 // so that start can find Ben among the unassigned guests.
                 state->dinner = t.seatedDinner(false);
                 state->guest = t.addGuest(state->dinner.eventId, QStringLiteral("Ben Okri"));
                 t.openAndLoad(state->dinner.eventId);
             };
             row.start = [&t, state] {
                 UnassignedGuest guest;
                 // The store's list is searched at the press because it is filled by the load in
                 // prepare. The name is the key, so no other waiting guest may be called Ben Okri.
                 for (const UnassignedGuest &waiting : std::as_const(t.store->unassignedGuests)) {
                     if (waiting.displayName == QStringLiteral("Ben Okri"))
                         guest = waiting;
                 }
                 return ended(t.store->assignSeat(
                     AssignSeatParam::forUnassigned(state->dinner.layoutId, state->dinner.seats[1], guest),
                     state->dinner.eventId));
             };
             row.applied = [&t, state] {
                 // The id is compared, since a taken seat alone proves nothing: the other desk's
                 // guest alone on seats[1] gives 0.
                 return t.seatedOn(state->dinner.eventId, state->dinner.seats[1]) == uuidText(idOf(state->guest, "out_id"))
                     ? 1
                     : 0;
             };
             row.shown = [&t] { return seatingShown(t); };
             // Another desk seats a guest of its own on the same seat.
             row.anotherChange = [&t, state] {
                 colleagueSeats(t, state->dinner.eventId, state->dinner.seats[1], QStringLiteral("Cy Twombly"));
             };
             return row;
         }},
        {"MoveSeat",
         [](SeatingFaultFixture &t) {
             auto state = std::make_shared<SeatingRowState>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kMoveSeatProcedure);
             row.prepare = danSeated(t, state);
             row.start = [&t, state] {
                 // Dan starts in seats[0] and moves to seats[2]; the call names the guest and the
                 // target, not the seat he leaves.
                 return ended(t.store->moveSeat(state->dinner.layoutId, idOf(state->guest, "out_id"),
                                                state->dinner.seats[2], state->dinner.eventId));
             };
             row.applied = [&t, state] {
                 return t.seatedOn(state->dinner.eventId, state->dinner.seats[2]) == uuidText(idOf(state->guest, "out_id"))
                     ? 1
                     : 0;
             };
             row.shown = [&t] { return seatingShown(t); };
             // Another desk seats a guest of its own on the seat Dan moves to.
             row.anotherChange = [&t, state] {
                 colleagueSeats(t, state->dinner.eventId, state->dinner.seats[2], QStringLiteral("Cy Twombly"));
             };
             return row;
         }},
        {"UnassignSeat",
         [](SeatingFaultFixture &t) {
             auto state = std::make_shared<SeatingRowState>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kUnassignSeatProcedure);
             row.prepare = danSeated(t, state);
             // As the editor sends it: the seat, and the guest shown there.
             row.start = [&t, state] {
                 return ended(t.store->unassignSeat(state->dinner.layoutId, state->dinner.seats[0], state->dinner.eventId,
                                                    idOf(state->guest, "out_id")));
             };
             // Dan sits nowhere.
             row.applied = [&t, state] {
                 const QString dan = uuidText(idOf(state->guest, "out_id"));
                 // Looking at seats[0] alone would not do: after the other desk moves Dan to
                 // seats[3] he has left it though nobody unassigned him. All the dinner's seats
                 // are searched, so that case gives 0.
                 for (const QUuid &seat : state->dinner.seats) {
                     if (t.seatedOn(state->dinner.eventId, seat) == dan)
                         return 0;
                 }
                 return 1;
             };
             row.shown = [&t] { return seatingShown(t); };
             // Another desk moves Dan to another seat.
             row.anotherChange = [&t, state] {
                 colleagueMoves(t, state->dinner.eventId, state->dinner.seats[0], state->dinner.seats[3]);
             };
             return row;
         }},
        {"SeatingLock",
         [](SeatingFaultFixture &t) {
             auto state = std::make_shared<SeatingRowState>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kLockLayoutProcedure);
             row.prepare = dinnerOpen(t, state, false);
             // The switch as the operator sees it: locking again is the retry.
             row.start = [&t, state] {
                 // The store's call is a toggle. After a press that did lock, toggling again would
                 // unlock the layout and turn applied from 1 back to 0, so a layout shown locked
                 // is just read again.
                 if (t.store->seatingLayout && t.store->seatingLayout->isLocked.value_or(false))
                     return ended(t.store->loadSeatingLayout(state->dinner.eventId));
                 return ended(t.store->toggleSeatingLock(state->dinner.eventId));
             };
             row.applied = [&t, state] { return t.layoutRow(state->dinner.eventId).value("is_locked").toBool() ? 1 : 0; };
             row.shown = [&t] { return seatingShown(t); };
             // Another desk publishes the layout.
             row.anotherChange = [&t, state] {
                 // Publishing leaves is_locked alone, so this change cannot make applied report a
                 // lock that the operator's press did not make.
                 t.layoutRow(state->dinner.eventId).insert("published_at", "2031-04-02T09:00:00Z");
             };
             return row;
         }},
        {"PublishSeating",
         [](SeatingFaultFixture &t) {
             auto state = std::make_shared<SeatingRowState>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kPublishSeatingProcedure);
             row.prepare = dinnerOpen(t, state, false);
             // Unlike the lock's toggle, this call names the state it wants, so pressing it again
             // needs no look at what is shown.
             row.start = [&t, state] { return ended(t.store->publishSeating(state->dinner.eventId)); };
             row.applied = [&t, state] {
                 // The presence of a time is the sign: a string gives 1, a JSON null or a missing
                 // key gives 0.
                 return t.layoutRow(state->dinner.eventId).value("published_at").isString() ? 1 : 0;
             };
             row.shown = [&t] { return seatingShown(t); };
             // Another desk locks the layout.
             row.anotherChange = [&t, state] { t.layoutRow(state->dinner.eventId).insert("is_locked", true); };
             return row;
         }},
        {"UnpublishSeating",
         [](SeatingFaultFixture &t) {
             auto state = std::make_shared<SeatingRowState>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kUnpublishSeatingProcedure);
             // The dinner has to start published, or applied would already be 1 before the press.
             row.prepare = dinnerOpen(t, state, true);
             row.start = [&t, state] { return ended(t.store->unpublishSeating(state->dinner.eventId)); };
             row.applied = [&t, state] {
                 // The reverse of PublishSeating: no time left in the row gives 1, a time still
                 // there gives 0.
                 return t.layoutRow(state->dinner.eventId).value("published_at").isString() ? 0 : 1;
             };
             row.shown = [&t] { return seatingShown(t); };
             // The lock is another field of the same row, so applied still rests on published_at
             // alone.
             row.anotherChange = [&t, state] { t.layoutRow(state->dinner.eventId).insert("is_locked", true); };
             return row;
         }},
    };
    return rows;
}

namespace {

// Deriving gives these cases a suite name of their own, while the parameter and the context come
// from the shared roster fixture.
class EventsSeatingWriteFaultTest : public EventsRosterWriteFaultTest
{
};

TEST_P(EventsSeatingWriteFaultTest, HoldsTheWriteRules)
{
    // row is an index into seatingRows(), not a row itself. make(*this) then builds the row around
    // this test's fixture, so no state passes from one case to the next through it.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), seatingRows().at(row).make(*this), fault);
}

// Both generators read the same list that the test indexes into, so position and name agree. A new
// entry in seatingRows() gets its cases here without further change.
INSTANTIATE_TEST_SUITE_P(EventsSeating, EventsSeatingWriteFaultTest,
                         writeFaultCases(EventsRosterWriteFaultTest::seatingRows()),
                         writeFaultCaseName(EventsRosterWriteFaultTest::seatingRows()));

} // namespace
} // namespace orvo::test
