// The door screen of a 2,000-guest event (1,000 member guests, 1,000 legacy
// guests, a third of the legacy guests with a companion), shown offscreen at
// 1280 by 800. One keystroke: the search text changes, the roster is
// narrowed and sorted, and the list paints the rows in view. The queries
// cycle through a word typed letter by letter and cleared again. Each
// keystroke is a frame: its median and worst, on the wall clock and in the
// thread's CPU time (view_bench::FrameTimes).

#include "events/EventsState.h"
#include "events/views/door/DoorModeModel.h"
#include "events/views/door/DoorRosterList.h"
#include "../views/ScrollBench.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using namespace orvo;

const char *const kDoorFirst[] = {"Ada", "Noor", "Kai", "Émile", "Ines", "Bea", "Zoe", "Sami", "Lea", "Ola",
                                  "Anna", "Joanna", "Dianne", "Bruno", "Carla"};
const char *const kDoorLast[] = {"Stone", "Haddad", "Brandt", "Vauclair", "Young", "Abel", "Olsen", "Okafor",
                                 "Lindqvist", "Mendes", "Sato"};

void fillDoorRoster(EventsState &state)
{
    std::mt19937 random(7);
    const auto pick = [&random](const auto &list) { return QString::fromUtf8(list[random() % std::size(list)]); };
    EventRow event;
    event.id = QUuid::createUuid();
    event.title = QStringLiteral("Spring Show");
    state.selectedEvent = event;
    state.selectedEventId = event.id;
    for (int i = 0; i < 1000; ++i) {
        EventGuest guest;
        guest.outId = QUuid::createUuid();
        guest.outEventId = event.id;
        guest.outMemberId = QUuid::createUuid();
        guest.outDisplayName = pick(kDoorFirst) + u' ' + pick(kDoorLast);
        guest.outTenantIsVip = random() % 12 == 0;
        if (random() % 4 == 0)
            guest.outCheckedInAt = QStringLiteral("2031-05-01T18:41:00Z");
        state.guests.append(guest);
        EventInvitation invitation;
        invitation.memberId = *guest.outMemberId;
        invitation.invitationLifecycle = QStringLiteral("issued");
        invitation.rsvpStatus = QStringLiteral("accepted");
        state.invitations.append(invitation);
    }
    for (int i = 0; i < 1000; ++i) {
        LegacyEventGuest guest;
        guest.id = QUuid::createUuid();
        guest.eventId = event.id;
        guest.legacyContactId = QUuid::createUuid();
        guest.displayName = pick(kDoorFirst) + u' ' + pick(kDoorLast);
        guest.isVip = random() % 12 == 0;
        guest.rsvpStatus = QStringLiteral("accepted");
        if (i % 3 == 0) {
            guest.companions = OrvoAnyCodable::fromJson(QJsonArray{QJsonObject{
                {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                {QStringLiteral("name"), pick(kDoorFirst) + u' ' + pick(kDoorLast)}}});
        }
        state.legacyGuests.append(guest);
    }
}

void BM_DoorFilterKeystroke(benchmark::State &bench)
{
    EventsState state;
    fillDoorRoster(state);
    DoorModeModel model(state, *state.selectedEvent);
    DoorRosterList list;
    list.resize(1280, 620);
    QObject::connect(&model, &DoorModeModel::rowsChanged, &list,
                     [&] { list.setRows(model.visibleAttendees(), model.togglingIds()); });
    list.setRows(model.visibleAttendees(), model.togglingIds());
    QImage frame(list.size(), QImage::Format_ARGB32_Premultiplied);
    const QStringList queries{QStringLiteral("a"), QStringLiteral("an"), QStringLiteral("ann"), QStringLiteral("anna"),
                              QStringLiteral("ann"), QStringLiteral("an"), QStringLiteral("a"), QString()};
    qsizetype step = 0;
    qint64 shown = 0;
    view_bench::FrameTimes frames;
    for (auto _ : bench) {
        frames.start();
        model.setSearch(queries[step++ % queries.size()]);
        QPainter painter(&frame);
        list.render(&painter);
        painter.end();
        frames.stop();
        shown += list.rows().size();
    }
    bench.counters["roster"] = double(model.roster().size());
    bench.counters["rows_per_keystroke"] = double(shown) / double(std::max<qint64>(1, bench.iterations()));
    frames.report(bench);
}
BENCHMARK(BM_DoorFilterKeystroke)->Unit(benchmark::kMillisecond);

// The same after a roster reload: the store's lists are turned into door rows
// again before the keystroke narrows them.
void BM_DoorKeystrokeAfterReload(benchmark::State &bench)
{
    EventsState state;
    fillDoorRoster(state);
    DoorModeModel model(state, *state.selectedEvent);
    DoorRosterList list;
    list.resize(1280, 620);
    QImage frame(list.size(), QImage::Format_ARGB32_Premultiplied);
    const QStringList queries{QStringLiteral("o"), QStringLiteral("ol"), QStringLiteral("ols"), QString()};
    qsizetype step = 0;
    view_bench::FrameTimes frames;
    for (auto _ : bench) {
        frames.start();
        state.publish();
        model.setSearch(queries[step++ % queries.size()]);
        list.setRows(model.visibleAttendees(), model.togglingIds());
        QPainter painter(&frame);
        list.render(&painter);
        painter.end();
        frames.stop();
    }
    frames.report(bench);
}
BENCHMARK(BM_DoorKeystrokeAfterReload)->Unit(benchmark::kMillisecond);

} // namespace
