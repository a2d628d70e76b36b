// The focused event and its siblings, and the events card's list.

#include "overview/records/OverviewEvent.h"

#include "platform/json/IsoDateTime.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The parser's optional result is dereferenced unchecked, so the text must be a date and time that
// it can read.
QDateTime at(const char *text)
{
    return *parseIsoDateTime(QString::fromLatin1(text));
}

// The number n becomes the first field of an otherwise zero id, which ids() reads back, so the
// tables can name events by small integers. A null status gives an event without one. Start and
// end stay as text, which lets a case pass an end that is no date.
OverviewEvent event(int n, const char *status, std::optional<QString> start, std::optional<QString> end = std::nullopt,
                    std::optional<QString> zone = std::nullopt)
{
    OverviewEvent e;
    e.id = QUuid(static_cast<uint>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    e.status = status ? std::optional<QString>(QString::fromLatin1(status)) : std::nullopt;
    e.startsAt = std::move(start);
    e.endsAt = std::move(end);
    e.timezone = std::move(zone);
    return e;
}

// The order of the list is kept, so comparing with an expected list checks sorting as well as
// membership.
QList<uint> ids(const QList<OverviewEvent> &events)
{
    QList<uint> out;
    for (const OverviewEvent &e : events)
        out.append(e.id.data1);
    return out;
}

TEST(OverviewNightDeckTest, LiveAndUpcomingTable)
{
    const OverviewEvent evening = event(1, "active", "2026-03-01T19:00:00Z", "2026-03-01T23:00:00Z");
    // The start is 19:00Z written with an offset. With no end, the event runs to midnight in
    // Europe/Paris, which on this winter date is 23:00Z. The upper-case status still counts as
    // active.
    const OverviewEvent open = event(2, "ACTIVE", "2026-03-01T20:00:00.000+01:00", std::nullopt, "Europe/Paris");
    const OverviewEvent unreadableEnd = event(3, "active", "2026-03-01T20:00:00+01:00", "soon", "Europe/Paris");
    const OverviewEvent planning = event(4, "planning", "2026-03-01T19:00:00Z", "2026-03-01T23:00:00Z");
    const OverviewEvent noStatus = event(5, nullptr, "2026-03-02T19:00:00Z");
    struct Row
    {
        const char *name;
        OverviewEvent event;
        const char *now;
        bool live;
        bool upcoming;
    };
    // The start belongs to the live span and the end does not: 18:59:59 is upcoming, 19:00:00 is
    // live, 23:00:00 is neither.
    const QList<Row> rows{
        {"before its start", evening, "2026-03-01T18:59:59Z", false, true},
        {"at its start", evening, "2026-03-01T19:00:00Z", true, false},
        {"just before its end", evening, "2026-03-01T22:59:59Z", true, false},
        {"at its end", evening, "2026-03-01T23:00:00Z", false, false},
        {"open-ended, late the same day in its zone", open, "2026-03-01T22:59:00Z", true, false},
        {"open-ended, midnight in its zone", open, "2026-03-01T23:00:00Z", false, false},
        {"unreadable end is judged as none", unreadableEnd, "2026-03-01T22:59:00Z", true, false},
        {"planning is never live", planning, "2026-03-01T20:00:00Z", false, false},
        {"no status", noStatus, "2026-03-01T20:00:00Z", false, false},
    };
    for (const Row &row : rows) {
        // Both answers are checked for each moment, so a row with two false values pins an event
        // that is neither running nor still to come.
        EXPECT_EQ(row.event.isLive(at(row.now)), row.live) << row.name;
        EXPECT_EQ(row.event.isUpcomingActive(at(row.now)), row.upcoming) << row.name;
    }
}

TEST(OverviewNightDeckTest, BuildTable)
{
    const QDateTime now = at("2026-03-01T21:00:00Z");
    const OverviewEvent seven = event(1, "active", "2026-03-01T19:00:00Z", "2026-03-01T23:30:00Z");
    const OverviewEvent eight = event(2, "active", "2026-03-01T20:00:00Z", "2026-03-01T23:30:00Z");
    const OverviewEvent next1 = event(3, "active", "2026-03-02T19:00:00Z");
    const OverviewEvent next2 = event(4, "active", "2026-03-03T19:00:00Z");
    const OverviewEvent next3 = event(5, "active", "2026-03-04T19:00:00Z");
    // The start equals now exactly, which makes this the boundary between live and upcoming.
    const OverviewEvent startingNow = event(6, "active", "2026-03-01T21:00:00Z", "2026-03-01T22:00:00Z");
    struct Row
    {
        const char *name;
        QList<OverviewEvent> live;
        QList<OverviewEvent> next;
        // The focus is named by the number given to event(); nullopt stands for a deck without a
        // focus.
        std::optional<uint> focus;
        QList<uint> siblings;
    };
    // In the first row event 2 started at 20:00 and beats event 1 from 19:00, which does not
    // become a sibling. Siblings come from the upcoming list and stop at two, so event 5 is
    // dropped. In the third row event 6 stands in both lists and is still used once, as the focus.
    const QList<Row> rows{
        {"the later of two live events is the focus", {seven, eight}, {next1, next2, next3}, 2, {3, 4}},
        {"no live event: the first upcoming, then two", {}, {next1, next2, next3}, 3, {4, 5}},
        {"an event starting now is live, never a sibling", {startingNow}, {startingNow, next1}, 6, {3}},
        {"neither", {}, {}, std::nullopt, {}},
    };
    for (const Row &row : rows) {
        const OverviewNightDeck deck = OverviewNightDeck::build(row.live, row.next, now);
        EXPECT_EQ(deck.focus ? std::optional<uint>(deck.focus->id.data1) : std::nullopt, row.focus) << row.name;
        EXPECT_EQ(ids(deck.siblings), row.siblings) << row.name;
    }
    EXPECT_EQ(OverviewNightDeck::build({}, {}, now), OverviewNightDeck::empty());
}

TEST(OverviewNightDeckTest, CardEventsTable)
{
    const QDateTime now = at("2026-03-01T21:00:00Z");
    const OverviewEvent live = event(1, "active", "2026-03-01T20:00:00Z", "2026-03-01T23:00:00Z");
    const OverviewEvent sibling = event(2, "active", "2026-03-02T19:00:00Z");
    const OverviewEvent nextWeek = event(3, "planning", "2026-03-08T19:00:00Z");
    const OverviewEvent undated = event(4, "planning", std::nullopt);
    const OverviewEvent pastDraft = event(5, "planning", "2026-02-01T19:00:00Z");
    const OverviewEvent later = event(6, "planning", "2026-04-01T19:00:00Z");
    // Differs from the other drafts by its capital P alone; unlike the active status, this one is
    // compared by exact case.
    const OverviewEvent otherStatus = event(7, "Planning", "2026-03-03T19:00:00Z");
    // Ended an hour before now, as can happen to a deck that was built earlier and is still held.
    const OverviewEvent ended = event(8, "active", "2026-03-01T18:00:00Z", "2026-03-01T20:00:00Z");
    struct Row
    {
        const char *name;
        // Filled directly as focus and siblings instead of through build(), so a row can hold a
        // deck that build() would not give for this moment.
        OverviewNightDeck deck;
        QList<OverviewEvent> drafts;
        QList<uint> listed;
    };
    // The card stops at three events. In the first row 1, 2 and 3 fill it and the undated 4 falls
    // off; without the sibling, 4 takes the third place, since undated drafts sort last. Event 6
    // in April comes before event 5, whose February start has passed.
    const QList<Row> rows{
        {"focus, then sibling and dated draft by start; undated dropped", {live, {sibling}}, {nextWeek, undated},
         {1, 2, 3}},
        {"without the sibling the undated draft is third", {live, {}}, {nextWeek, undated}, {1, 3, 4}},
        {"a past draft after every upcoming one", {std::nullopt, {}}, {pastDraft, later}, {6, 5}},
        {"planning is case-sensitive", {std::nullopt, {}}, {otherStatus}, {}},
        {"an event listed twice once", {live, {sibling}}, {sibling}, {1, 2}},
        {"a deck event that ended since is not listed", {ended, {}}, {}, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ids(row.deck.cardEvents(row.drafts, now)), row.listed) << row.name;
}

} // namespace
} // namespace orvo
