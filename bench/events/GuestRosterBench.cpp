// The guest list of a large event: 2,000 guests (1,000 member guests, of
// them 300 companions, with 700 invitations, and 1,000 legacy guests, a
// third of them bringing companions), merged into the table's rows and
// sorted as the table asks, and the door rows built, as on every redraw.

#include "events/records/EventWire.h"
#include "events/roster/GuestRoster.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace orvo;

// Measures three uses of one generated guest list: merging and sorting, searching together with
// totals, and building door rows. Each benchmark generates its own fixture before its loop and
// passes the same three lists, guests, invitations and legacy guests, to the roster functions.
// Modern records are filled in field by field, while legacy ones are written as JSON rows and
// decoded. The lists stay constant during timing, so every pass repeats the same work.
const char *const kRosterFirstNames[] = {"Ada", "Noor", "Kai", "Émile", "Ines", "Bea", "Zoe", "Sami", "Lea", "Ola"};
const char *const kRosterLastNames[] = {"Stone", "Haddad", "Brandt", "Vauclair", "Young", "Abel", "Olsen", "Okafor"};
const char *const kRosterAnswers[] = {"accepted", "pending", "declined", "unavailable", "invited"};

struct RosterFixture
{
    QList<EventGuest> guests;
    QList<EventInvitation> invitations;
    QList<LegacyEventGuest> legacyGuests;
};

RosterFixture rosterFixture()
{
    // The fixed seed repeats the same names, answers and VIP draws on each call, which keeps the
    // runs comparable. The UUIDs don't come from this generator and differ each time.
    std::mt19937 random(11);
    // The list is taken by reference so that it remains an array and std::size can give its
    // length. UTF-8 decoding is needed for the accented first name.
    const auto pick = [&random](const auto &list) {
        return QString::fromUtf8(list[random() % std::size(list)]);
    };
    RosterFixture fixture;
    const QUuid eventId = QUuid::createUuid();
    QList<QUuid> primaries;
    for (int i = 0; i < 700; ++i) {
        EventGuest guest;
        guest.outId = QUuid::createUuid();
        guest.outEventId = eventId;
        guest.outMemberId = QUuid::createUuid();
        guest.outDisplayName = pick(kRosterFirstNames) + u' ' + pick(kRosterLastNames);
        guest.outEmail = QStringLiteral("guest%1@example.test").arg(i);
        guest.outTenantIsVip = random() % 10 == 0;
        primaries << guest.outId;
        fixture.guests << guest;
        EventInvitation invitation;
        // Uses the member id set just above, which pairs each of the 700 primary guests with
        // exactly one invitation.
        invitation.memberId = *guest.outMemberId;
        invitation.invitationLifecycle = QStringLiteral("issued");
        invitation.rsvpStatus = pick(kRosterAnswers);
        fixture.invitations << invitation;
    }
    for (int i = 0; i < 300; ++i) {
        EventGuest companion;
        companion.outId = QUuid::createUuid();
        companion.outEventId = eventId;
        companion.outGuestKind = QStringLiteral("companion");
        // Draws from the primaries collected above, so that list must be filled first: an empty
        // one would mean a remainder by zero. Draws can repeat, so one guest may have several
        // companions. Companions get no member id and no invitation.
        companion.outParentGuestId = primaries[random() % primaries.size()];
        companion.outGuestName = pick(kRosterFirstNames);
        fixture.guests << companion;
    }
    QJsonArray legacyRows;
    for (int i = 0; i < 1000; ++i) {
        QJsonArray companions;
        // Indexes 0, 3, 6 up to 999 get one companion, 334 in total; the other rows carry an empty
        // array. These companions are nested in their guest's row and are not rows of the list
        // itself.
        if (i % 3 == 0)
            companions.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"name", pick(kRosterFirstNames)}});
        legacyRows.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                      {"event_id", eventId.toString(QUuid::WithoutBraces)},
                                      {"legacy_contact_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                      {"tenant_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                      {"is_checked_in", false},
                                      {"display_name", pick(kRosterFirstNames) + u' ' + pick(kRosterLastNames)},
                                      {"primary_email", QStringLiteral("contact%1@example.test").arg(i)},
                                      {"rsvp_status", pick(kRosterAnswers)},
                                      {"is_vip", i % 7 == 0},
                                      {"companions", companions}});
    }
    fixture.legacyGuests = event_wire::decodeRows<LegacyEventGuest>(QJsonValue(legacyRows));
    return fixture;
}

void BM_GuestRosterMergeAndSort(benchmark::State &state)
{
    const RosterFixture fixture = rosterFixture();
    // The first argument is the sort column as an integer, the second picks the name mode: 0 for
    // first, 1 for last.
    const GuestSort sort{static_cast<GuestSortColumn>(state.range(0)), true,
                         state.range(1) ? GuestNameMode::last : GuestNameMode::first};
    // Built outside the loop, so its setup isn't timed. The locale is fixed so that the order
    // doesn't depend on the machine's settings.
    const GuestRowOrder order(sort, QLocale(QLocale::English, QLocale::UnitedStates));
    for (auto _ : state) {
        QList<UnifiedGuestRow> rows =
            mergedGuestRows(fixture.guests, fixture.invitations, fixture.legacyGuests, QString(), order);
        benchmark::DoNotOptimize(rows);
    }
    // Counts 1,000 guests and 1,000 legacy guests, 2,000 items per pass; the nested legacy
    // companions are left out.
    state.SetItemsProcessed(state.iterations() * (fixture.guests.size() + fixture.legacyGuests.size()));
}
// The product gives four runs: each of the two columns with each of the two name modes.
BENCHMARK(BM_GuestRosterMergeAndSort)
    ->ArgsProduct({{int(GuestSortColumn::name), int(GuestSortColumn::rsvp)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_GuestRosterSearchAndTotals(benchmark::State &state)
{
    const RosterFixture fixture = rosterFixture();
    const GuestRowOrder order({}, QLocale(QLocale::English, QLocale::UnitedStates));
    for (auto _ : state) {
        // The search text is one of the eight last names, so about one in eight of the full names
        // drawn contains it, apart from letter case.
        QList<UnifiedGuestRow> rows = mergedGuestRows(fixture.guests, fixture.invitations, fixture.legacyGuests,
                                                      QStringLiteral("haddad"), order);
        // Totals are taken from the full lists, not from the rows found, so the search text has no
        // effect on them. The reported time covers both calls.
        GuestTotals totals = guestTotals(fixture.guests, fixture.invitations, fixture.legacyGuests);
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(totals);
    }
}
BENCHMARK(BM_GuestRosterSearchAndTotals)->Unit(benchmark::kMillisecond);

void BM_DoorAttendees(benchmark::State &state)
{
    const RosterFixture fixture = rosterFixture();
    for (auto _ : state) {
        // Takes the same lists as the merge but no search text or row order.
        QList<DoorAttendee> rows = doorAttendees(fixture.guests, fixture.invitations, fixture.legacyGuests);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_DoorAttendees)->Unit(benchmark::kMillisecond);

} // namespace
