// The texts an event's row and detail draw from the event alone: dates in
// the event's zone, badges, status lines and their colours.
#include "events/views/EventsViewsTestSupport.h"

#include "events/views/EventsViewKit.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>

namespace orvo::test {
namespace {

// A zone or status left out stays unset, which is not the same as an empty text, and the cases
// below rely on that. The start is passed on unread, so it may be malformed on purpose.
EventRow eventsRowOf(const QString &startsAt, std::optional<QString> zone = std::nullopt,
                     std::optional<QString> status = std::nullopt)
{
    EventRow row;
    row.id = QUuid::createUuid();
    row.title = QStringLiteral("Dinner");
    row.startsAt = startsAt;
    row.timezone = zone;
    row.status = status;
    return row;
}

// The cell texts of a row follow the event's own zone and read starts with
// and without fractions; unreadable input falls back to a dash.
TEST(EventRowTexts, DatesBadgesAndFallbacks)
{
    // A fixed "now" keeps the badges from changing with the day the tests run: the 2020 and 2025
    // starts are past, the 2027 ones still to come.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate);
    struct Case
    {
        QString startsAt;
        std::optional<QString> zone;
        std::optional<QString> status;
        QString date;
        QString badge;
    };
    // 23:30Z on 7 March is 08:30 on the 8th in Tokyo but 18:30 on the 7th in New York, hence the
    // two dates for one start. A past start turns "active" into PAST, while "cancelled" and
    // "completed" keep their own word whatever the date. No status on a coming event reads
    // PLANNING, and an unreadable start counts as past.
    const Case cases[] = {
        {"2025-03-07T23:30:00Z", QStringLiteral("Asia/Tokyo"), QStringLiteral("active"), "03.08.2025", "PAST"},
        {"2025-03-07T23:30:00Z", QStringLiteral("America/New_York"), std::nullopt, "03.07.2025", "PAST"},
        {"2027-03-07T23:30:00.250Z", QStringLiteral("Asia/Tokyo"), QStringLiteral("completed"), "03.08.2027", "COMPLETED"},
        {"not a date", std::nullopt, std::nullopt, "—", "PAST"},
        {"2020-01-01T00:00:00Z", QStringLiteral("UTC"), QStringLiteral("cancelled"), "01.01.2020", "CANCELLED"},
        {"2027-01-01T00:00:00Z", QStringLiteral("UTC"), QStringLiteral("Active"), "01.01.2027", "ACTIVE"},
        {"2027-01-01T00:00:00Z", QStringLiteral("UTC"), std::nullopt, "01.01.2027", "PLANNING"},
    };
    for (const Case &c : cases) {
        const EventRow row = eventsRowOf(c.startsAt, c.zone, c.status);
        EXPECT_EQ(event_texts::refDate(row), c.date) << c.startsAt.toStdString();
        EXPECT_EQ(event_texts::badgeText(row, now), c.badge) << c.startsAt.toStdString();
    }
    // Only the exact "active" is green; a capitalised one is secondary.
    EXPECT_EQ(event_texts::badgeColor(eventsRowOf("2027-01-01T00:00:00Z", {}, QStringLiteral("active")), now).dark,
              events_colors::green().dark);
    // Colours are compared by their dark value alone. The badge's text is capitalised either way,
    // so "Active" and "active" read the same and only the colour tells them apart.
    EXPECT_EQ(event_texts::badgeColor(eventsRowOf("2027-01-01T00:00:00Z", {}, QStringLiteral("Active")), now).dark,
              events_colors::secondary().dark);

    CheckinSummary summary;
    summary.checkedInCount = 12;
    summary.totalGuests = 40;
    EXPECT_EQ(event_texts::guests(summary), QStringLiteral("12/40"));
    // No summary at all gives a dash, so unknown counts are not mistaken for nobody having come.
    EXPECT_EQ(event_texts::guests(std::nullopt), QStringLiteral("—"));
    const EventRow paris = eventsRowOf("2025-03-07T20:00:00Z", QStringLiteral("Europe/Paris"));
    // Twelve guests are checked in, yet without a last check-in time the text is a dash: the
    // counts do not stand in for the time.
    EXPECT_EQ(event_texts::lastCheckIn(summary, paris), QStringLiteral("—"));
    summary.lastCheckedInAt = QStringLiteral("2025-03-07T21:05:00.123Z");
    EXPECT_EQ(event_texts::lastCheckIn(summary, paris), QStringLiteral("—")) << "fractions are not read here";
    summary.lastCheckedInAt = QStringLiteral("2025-03-07T21:05:00Z");
    // Paris is an hour ahead of UTC in early March, so 21:05Z becomes 22:05.
    EXPECT_EQ(event_texts::lastCheckIn(summary, paris), QStringLiteral("10:05 PM")) << "in the event's zone";

    EventRow place = eventsRowOf("2027-01-01T00:00:00Z");
    EXPECT_EQ(event_texts::rowLocation(place), QStringLiteral("—"));
    place.location = QStringLiteral("Hall");
    place.city = QStringLiteral("Lyon");
    EXPECT_EQ(event_texts::rowLocation(place), QStringLiteral("Hall"));
    // The row shows the place alone; the detail's fact adds the city after a middle dot.
    EXPECT_EQ(event_texts::locationFact(place), QStringLiteral("Hall · Lyon"));
    // A null QString put into the optional still counts as a set venue name. It therefore hides
    // "Hall" in the row, and the detail has no location fact at all, even with the city set.
    place.venueName = QString();
    EXPECT_EQ(event_texts::rowLocation(place), QString()) << "an empty venue name wins";
    EXPECT_FALSE(event_texts::locationFact(place));
}

// The detail's status line, dot and border, status by status.
TEST(EventDetailTexts, StatusLinesAndColours)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate);
    const QString future = QStringLiteral("2027-01-01T00:00:00Z");
    const QString past = QStringLiteral("2025-01-01T00:00:00Z");
    struct Case
    {
        QString startsAt;
        std::optional<QString> status;
        QString line;
        DynamicColor border;
    };
    // An unset status gets the full DRAFT sentence, while the unlisted word "draft" is merely
    // shown in capitals. "cancelled" outranks a past start, but "planning" gives way to it. An
    // active event whose start is a bare date still reads LIVE.
    const Case cases[] = {
        {future, std::nullopt, "DRAFT — Invitations will not be visible until activated", events_colors::hairline()},
        {future, QStringLiteral("active"), "LIVE — Invitations are visible in Orvo member inboxes", events_colors::green()},
        {past, QStringLiteral("planning"), "PAST — Invitations are still visible in Orvo member inboxes",
         events_colors::hairline()},
        {past, QStringLiteral("cancelled"), "CANCELLED — Event has been cancelled", events_colors::alertRed()},
        {future, QStringLiteral("completed"), "COMPLETED — Event has ended", events_colors::hairline()},
        {QStringLiteral("2027-01-01"), QStringLiteral("active"), "LIVE — Invitations are visible in Orvo member inboxes",
         events_colors::green()},
        {future, QStringLiteral("draft"), "DRAFT", events_colors::hairline()},
    };
    for (const Case &c : cases) {
        const EventRow row = eventsRowOf(c.startsAt, std::nullopt, c.status);
        EXPECT_EQ(event_texts::statusLine(row, now), c.line);
        EXPECT_EQ(event_texts::statusBorder(row, now).dark, c.border.dark) << c.line.toStdString();
    }
    EventRow cancelled = eventsRowOf(past, std::nullopt, QStringLiteral("cancelled"));
    // The reason is added after the usual sentence with another dash, so the line still begins as
    // it does without one.
    cancelled.cancellationReason = QStringLiteral("Venue flooded");
    EXPECT_EQ(event_texts::statusLine(cancelled, now),
              QStringLiteral("CANCELLED — Event has been cancelled — Venue flooded"));
    EventRow reminder = eventsRowOf(future);
    EXPECT_EQ(event_texts::reminderLabel(reminder), QStringLiteral("OFF"));
    EXPECT_EQ(event_texts::reminderDot(reminder).dark, events_colors::mutedGrey().dark);
    reminder.reminderMode = QStringLiteral("t_minus_24h");
    EXPECT_EQ(event_texts::reminderLabel(reminder), QStringLiteral("24 HOURS BEFORE"));
    // A mode the label has no words for reads OFF, yet its dot is green and not grey. Label and
    // dot are thus two separate answers, and a change to one must not be assumed to carry the
    // other.
    reminder.reminderMode = QStringLiteral("weekly");
    EXPECT_EQ(event_texts::reminderLabel(reminder), QStringLiteral("OFF"));
    EXPECT_EQ(event_texts::reminderDot(reminder).dark, events_colors::green().dark);
    // A bare date gives no date fact, although the status line above accepts the same start.
    EXPECT_FALSE(event_texts::dateFact(eventsRowOf(QStringLiteral("2027-01-01"))));
}

} // namespace
} // namespace orvo::test
