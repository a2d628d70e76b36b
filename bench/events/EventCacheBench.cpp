// The read cache's events at the size of a busy workspace: 500 events, each
// with a roster (30 member guests, 10 legacy guests, 30 invitations, 10 legacy
// invitations, save-the-date state and signals), written to a real SQLite
// file as the events store writes them (one list save, then one roster save
// per event) and read back as it restores them.

#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "platform/json/JsonReader.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvo;

// Measures writing a generated set of events to the cache and reading it back. The set is built
// once as records in memory and shared by both benchmarks, which fill a store through the same
// helper. The write benchmark gives each pass a new store in a new folder, while the read
// benchmark fills one store before its loop and reads it repeatedly. Reading goes from the event
// list to one roster lookup per event, and the guest total is checked against what was written.
constexpr int kBenchEvents = 500;

QString benchId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

template <typename Record>
Record benchRecord(QJsonObject json)
{
    // Builds the record through its own JSON decoder, so a fixture sets just the keys it names and
    // the rest is left to fromJson. Record can't be deduced from the argument and must be named at
    // each call.
    return Record::fromJson(JsonReader(std::move(json)));
}

struct EventFixture
{
    QList<EventRow> events;
    QHash<QUuid, CheckinSummary> summaries;
    // Runs parallel to events: the roster at index i belongs to the event at index i. The
    // summaries are keyed by event id instead.
    QList<EventRosterSnapshot> rosters;
};

const EventFixture &eventFixture()
{
    // Built on the first call and kept for the process, so a caller that must not time the
    // building has to call this before its loop.
    static const EventFixture fixture = [] {
        EventFixture f;
        const QUuid tenant = QUuid::createUuid();
        for (int i = 0; i < kBenchEvents; ++i) {
            EventRow event;
            event.id = QUuid::createUuid();
            event.tenantId = tenant;
            event.title = QStringLiteral("Spring preview %1").arg(i);
            event.startsAt = QStringLiteral("2026-04-01T19:00:00Z");
            event.venueName = QStringLiteral("Atelier Nord");
            event.city = QStringLiteral("Stockholm");
            event.eventType = QStringLiteral("dinner");
            event.status = QStringLiteral("planning");
            event.descriptionShort = QStringLiteral("An evening with the spring collection.");
            event.updatedAt = QStringLiteral("2026-03-01T09:00:00.123456+00:00");
            f.events.append(event);
            // 40 equals the 30 member and 10 legacy guests added below, and the remainder stays
            // under it: event 57 gets 17.
            f.summaries.insert(event.id, CheckinSummary{event.id, 40, i % 40, std::nullopt});

            const QString eventText = event.id.toString(QUuid::WithoutBraces);
            EventRosterSnapshot roster;
            for (int g = 0; g < 30; ++g) {
                roster.guests.append(benchRecord<EventGuest>(
                    {{QStringLiteral("out_id"), benchId()}, {QStringLiteral("out_event_id"), eventText},
                     {QStringLiteral("out_member_id"), benchId()}}));
                roster.invitations.append(benchRecord<EventInvitation>({{QStringLiteral("member_id"), benchId()}}));
            }
            for (int g = 0; g < 10; ++g) {
                // One contact id is shared by the legacy guest, the legacy invitation and the
                // signal made in this pass, so the three records refer to the same contact.
                const QString contact = benchId();
                roster.legacyGuests.append(benchRecord<LegacyEventGuest>(
                    {{QStringLiteral("id"), benchId()}, {QStringLiteral("event_id"), eventText},
                     {QStringLiteral("legacy_contact_id"), contact}, {QStringLiteral("tenant_id"), eventText},
                     {QStringLiteral("is_checked_in"), false}}));
                roster.legacyInvitations.append(benchRecord<LegacyEventInvitation>(
                    {{QStringLiteral("invitation_id"), benchId()}, {QStringLiteral("legacy_guest_id"), benchId()},
                     {QStringLiteral("legacy_contact_id"), contact}}));
                roster.stdGuestSignals.append(benchRecord<StdGuestSignal>(
                    {{QStringLiteral("track"), QStringLiteral("legacy")}, {QStringLiteral("guest_id"), contact},
                     {QStringLiteral("has_std_token"), true}}));
            }
            // The totals of 10 and 30 are written out by hand to agree with the two loops above;
            // change them together with the loop bounds.
            roster.stdState = benchRecord<StdEventState>(
                {{QStringLiteral("std_enabled"), true}, {QStringLiteral("std_status"), QStringLiteral("sent")},
                 {QStringLiteral("legacy_total"), 10}, {QStringLiteral("legacy_sent"), 10},
                 {QStringLiteral("legacy_saved"), 4}, {QStringLiteral("legacy_dismissed"), 1},
                 {QStringLiteral("member_total"), 30}, {QStringLiteral("member_sent"), 30},
                 {QStringLiteral("member_saved"), 12}, {QStringLiteral("member_dismissed"), 2}});
            f.rosters.append(roster);
        }
        return f;
    }();
    return fixture;
}

void writeAll(CacheStore &store)
{
    const EventFixture &f = eventFixture();
    saveEvents(store, f.events, f.summaries);
    // Each roster is saved under its event's id, which makes 501 saves in all with the list save
    // before them.
    for (int i = 0; i < kBenchEvents; ++i)
        saveEventRoster(store, f.events[i].id, f.rosters[i]);
}

void BM_EventCacheWrite500WithRosters(benchmark::State &state)
{
    // Builds the fixture now; otherwise the first timed pass would include generating it.
    eventFixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        // A new folder means each pass writes to an empty cache and never replaces earlier rows.
        // The store is declared after the folder and so is destroyed first, before the directory
        // holding its file is removed.
        auto store = std::make_unique<CacheStore>(folder->path());
        state.ResumeTiming();
        writeAll(*store);
    }
    state.counters["events"] = kBenchEvents;
}
BENCHMARK(BM_EventCacheWrite500WithRosters)->Unit(benchmark::kMillisecond);

void BM_EventCacheRead500WithRosters(benchmark::State &state)
{
    QTemporaryDir folder;
    CacheStore store(folder.path());
    writeAll(store);
    qsizetype guests = 0;
    for (auto _ : state) {
        const QList<EventRow> events = cachedEventRows(store);
        const QHash<QUuid, CheckinSummary> summaries = cachedCheckinSummaries(store);
        // Reset on each pass because the check below expects the total of a single read. The
        // variable lives outside the loop so that the counter can report the last pass.
        guests = 0;
        for (const EventRow &event : events) {
            // Looked up by the id that came back from the cache, not the fixture's. An event
            // without a roster adds nothing, so a lost roster shows up as a low total.
            if (const std::optional<EventRosterSnapshot> roster = cachedEventRoster(store, event.id))
                guests += roster->guests.size() + roster->legacyGuests.size();
        }
        benchmark::DoNotOptimize(summaries);
        // Expects 500 events and 500 * 40 = 20,000 guests. This compares counts, not field values.
        // SkipWithError doesn't leave the loop by itself, hence the return.
        if (events.size() != kBenchEvents || guests != kBenchEvents * 40) {
            state.SkipWithError("the cache did not give back what was written");
            return;
        }
    }
    state.counters["guests"] = double(guests);
}
BENCHMARK(BM_EventCacheRead500WithRosters)->Unit(benchmark::kMillisecond);

} // namespace
