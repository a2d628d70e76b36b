// An event's guest list with 2,000 guests (1,500 members, a tenth of them
// with a companion, and 500 workspace contacts), its tab shown offscreen at
// 1280 by 800:
// - first paint: the store takes a new roster, the tab rebuilds its table
//   (filter, sort, every cell worked out) and the rows on screen are painted;
// - scroll: the whole list, top to bottom, one viewport per frame, each
//   frame painted (median and worst frame as counters).

#include "design/table/PaintedTable.h"
#include "events/EventsState.h"
#include "events/views/guests/EventGuestsView.h"
#include "events/views/guests/GuestTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;

// Builds two rosters of equal size in memory and swaps them through the events store under a guest
// tab that stays open. The fixture picks an event, fills the store and only then makes the tab, so
// the tab opens over a full list. Both benchmarks share that one fixture: the first applies the
// other roster and repaints in each frame, the second scrolls whichever roster was applied last.
constexpr int kGuestBenchMembers = 1500;
constexpr int kGuestBenchLegacy = 500;

const char *const kGuestBenchFirst[] = {"Ada", "Bram", "Cleo", "Dario", "Elin", "Farah", "Gus", "Hana", "Ivo", "Jun"};
const char *const kGuestBenchLast[] = {"Albers", "Brandt", "Costa", "Dubois", "Eriksen", "Fontaine", "Greco", "Holm"};

// Turns a number from zero up into a name: the last digit picks the first name, the tens pick the
// last name, and the number itself keeps names apart once the 80 pairs repeat. 1507 gives "Hana
// Greco 1507".
QString guestBenchName(int n)
{
    return QString::fromLatin1(kGuestBenchFirst[n % 10]) + QLatin1Char(' ')
        + QString::fromLatin1(kGuestBenchLast[(n / 10) % 8]) + QLatin1Char(' ') + QString::number(n);
}

struct GuestBenchRoster
{
    QList<EventGuest> guests;
    QList<EventInvitation> invitations;
    QList<LegacyEventGuest> legacy;
    QList<LegacyEventInvitation> legacyInvitations;
};

// The salt shifts the numbers behind the names of members and contacts, so two rosters differ in
// text. Ids are random on each call, so the four lists of one roster belong together and can't be
// mixed with another's.
GuestBenchRoster guestBenchRoster(int salt)
{
    GuestBenchRoster roster;
    const QStringList answers{QStringLiteral("accepted"), QStringLiteral("pending"), QStringLiteral("declined"),
                              QStringLiteral("unavailable")};
    for (int i = 0; i < kGuestBenchMembers; ++i) {
        EventGuest guest;
        guest.outId = QUuid::createUuid();
        guest.outMemberId = QUuid::createUuid();
        guest.outDisplayName = guestBenchName(i + salt);
        guest.outTenantIsVip = i % 13 == 0;
        roster.guests.append(guest);
        EventInvitation invitation;
        // Links the invitation to its guest; the member id was filled a few lines up, so there is
        // a value to dereference.
        invitation.memberId = *guest.outMemberId;
        invitation.invitationLifecycle = QStringLiteral("issued");
        invitation.rsvpStatus = answers[i % 4];
        roster.invitations.append(invitation);
        // Adds 150 companions to the 1,500 members, each pointing at the guest just made. They get
        // no member id and no invitation of their own.
        if (i % 10 == 0) {
            EventGuest companion;
            companion.outId = QUuid::createUuid();
            companion.outGuestKind = QStringLiteral("companion");
            companion.outParentGuestId = guest.outId;
            companion.outDisplayName = QStringLiteral("Guest of ") + guestBenchName(i);
            roster.guests.append(companion);
        }
    }
    for (int i = 0; i < kGuestBenchLegacy; ++i) {
        LegacyEventGuest guest;
        guest.id = QUuid::createUuid();
        guest.legacyContactId = QUuid::createUuid();
        // Numbers go on where the members' stop, so with one salt no contact shares a name with a
        // member.
        guest.displayName = guestBenchName(kGuestBenchMembers + i + salt);
        guest.primaryEmail = QStringLiteral("contact%1@studio.test").arg(i);
        guest.organization = QStringLiteral("Studio %1").arg(i % 40);
        guest.rsvpStatus = answers[i % 4];
        if (i % 7 == 0)
            guest.companions = OrvoAnyCodable::fromJson(QJsonValue(QJsonArray{QJsonObject{{"name", "Plus One"}}}));
        roster.legacy.append(guest);
        LegacyEventInvitation invitation;
        invitation.invitationId = QUuid::createUuid();
        invitation.legacyGuestId = guest.id;
        // Every fifth invitation bounced, starting with the first: 100 of the 500.
        invitation.deliveryStatus = i % 5 ? QStringLiteral("sent") : QStringLiteral("bounced");
        roster.legacyInvitations.append(invitation);
    }
    return roster;
}

struct GuestTableBench
{
    GuestTableBench()
        : store(std::nullopt)
    {
        EventRow event;
        event.id = QUuid::createUuid();
        event.title = QStringLiteral("Autumn Show");
        event.status = QStringLiteral("active");
        store.selectedEventId = event.id;
        store.selectedEvent = event;
        rosterA = guestBenchRoster(0);
        rosterB = guestBenchRoster(7);
        apply(rosterA);
        tab = std::make_unique<EventGuestsView>(store, event, nullptr);
        tab->resize(1280, 800);
        tab->show();
        QApplication::processEvents();
    }

    // Replaces all four lists before the single publish() call, so invitations are not published
    // beside guests from the other roster.
    void apply(const GuestBenchRoster &roster)
    {
        store.guests = roster.guests;
        store.invitations = roster.invitations;
        store.legacyGuests = roster.legacy;
        store.legacyInvitations = roster.legacyInvitations;
        store.publish();
    }

    QWidget *viewport() const { return tab->table()->table()->listView()->viewport(); }

    EventsState store;
    GuestBenchRoster rosterA;
    GuestBenchRoster rosterB;
    std::unique_ptr<EventGuestsView> tab;
};

GuestTableBench &guestBench()
{
    // Made on first use and never deleted, so its widgets are not torn down during static
    // destruction, when the application object may be gone.
    static GuestTableBench *shared = new GuestTableBench;
    return *shared;
}

void BM_GuestTableFirstPaint(benchmark::State &state)
{
    GuestTableBench &b = guestBench();
    bool flip = false;
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        // Flipped before use, so the first frame takes roster B while A is showing. The 20 frames
        // end on A again, which lets a repeated run start the same way.
        flip = !flip;
        frames.start();
        b.apply(flip ? b.rosterB : b.rosterA);
        // repaint() paints before it returns, where update() would only queue the paint and leave
        // it out of the timing.
        b.viewport()->repaint();
        frames.stop();
    }
    state.counters["lines"] = double(b.tab->table()->model()->rowCount());
    frames.report(state);
}
BENCHMARK(BM_GuestTableFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GuestTableScrollTopToBottom(benchmark::State &state)
{
    GuestTableBench &b = guestBench();
    QScrollBar *bar = b.tab->table()->table()->listView()->verticalScrollBar();
    orvo::view_bench::measureScrollTopToBottom(state, bar, b.viewport());
}
BENCHMARK(BM_GuestTableScrollTopToBottom)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
