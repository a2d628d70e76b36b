// The Overview's times with the computer in one zone and the record in
// another: a letter without an issue day is dated by the day the operator
// made it on; an event on the desk reads in its own zone, named; a call
// sheet's times read as its day view reads them, 24:00 kept; a focus item due
// today is today on this computer's calendar, not UTC's.
#include "overview/feeds/OverviewCallSheetFeed.h"
#include "overview/feeds/OverviewLetterFeed.h"
#include "overview/focused/FocusedItem.h"
#include "overview/records/OverviewEvent.h"
#include "overview/views/OverviewConsoleText.h"
#include "overview/views/OverviewModuleView.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/LetterRecords.h"

#include "support/ShownTimesTable.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

// The letter gets no issue day, so its date must come from createdAt, read on the computer's
// calendar. 2026-03-09T03:30Z is 20:30 on the 8th in Los Angeles, and 2026-03-08T16:00Z is already
// 01:00 on the 9th in Tokyo. "none" makes a missing date fail as readable text.
QString letterDateMadeAt(const char *createdAt)
{
    VerifyCredential letter;
    letter.id = QUuid::createUuid();
    letter.projectTitle = QStringLiteral("Salt & Linen");
    letter.createdAt = QString::fromLatin1(createdAt);
    return overviewLetterDate(letter).value_or(QStringLiteral("none"));
}

// Here the event's zone decides, not the computer's. 23:00Z on 6 March is midnight on the 7th in
// Paris, though a computer in Los Angeles is still at 15:00 on the 6th. The zone's short name
// tells the repeated hour apart: in New York on 1 November, 05:30Z is 01:30 EDT and 06:30Z is
// 01:30 EST.
QString deskEventLine(const char *startsAt, const char *zone)
{
    OverviewEvent event;
    event.id = QUuid::createUuid();
    event.title = QStringLiteral("Dinner");
    event.startsAt = QString::fromLatin1(startsAt);
    event.timezone = QString::fromLatin1(zone);
    event.venueName = QStringLiteral("Salle Pleyel");
    return overviewEventDateLine(event);
}

// The times are wall-clock text that belongs to the sheet's zone, so nothing is converted: 07:30
// for Paris stays 07:30 on a computer in Tokyo. The zone only picks the style, so for New York
// 18:45 becomes 6:45 PM. A wrap of 24:00 must not turn into 00:00, which would read as the start
// of the day.
QString deskCallSheetTimes(const char *call, const char *wrap, const char *zone)
{
    CallSheetRead sheet;
    sheet.id = QUuid::createUuid();
    sheet.productionDate = QStringLiteral("2026-03-08");
    sheet.generalCall = QString::fromLatin1(call);
    sheet.estimatedWrap = QString::fromLatin1(wrap);
    sheet.timezone = QString::fromLatin1(zone);
    return overviewCallSheetTimesLine(sheet);
}

// The due day is a plain date while now is a moment, so now must first become a day on the
// computer's calendar. 2026-03-09T03:30Z is still the 8th in Los Angeles, so an item due on the
// 8th reads "Today"; 2026-03-08T16:00Z is the 9th in Tokyo, so the same item reads "Mar 8".
QString focusDueOn(const char *dueDay, const char *now)
{
    FocusedItem item;
    item.title = QStringLiteral("Maison Ardent");
    item.detail = QStringLiteral("Renewal");
    item.dueDay = QString::fromLatin1(dueDay);
    return item.page(QDateTime::fromString(QString::fromLatin1(now), Qt::ISODate)).value;
}

// A call carries a moment and its own zone in place of a due day. 06:30Z on 1 November reads 01:30
// in New York, without a zone name and in 24-hour form.
QString focusMomentIn(const char *moment, const char *zone)
{
    FocusedItem item;
    item.kind = FocusedKind::call;
    item.title = QStringLiteral("Fitting");
    item.detail = QStringLiteral("Call");
    item.moment = QDateTime::fromString(QString::fromLatin1(moment), Qt::ISODate);
    item.zone = QString::fromLatin1(zone);
    // The moment serves as now too, so the result does not depend on the real clock.
    return item.page(*item.moment).value;
}

// Each row holds the view, a description, the computer's zone, a function that makes the text, and
// the text expected. The text is made by a function because rows() runs while the tests are being
// registered, too early for a row's zone to matter; the work has to wait until that row runs.
class OverviewShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        const char *overview = shownOn<OverviewModuleView>();
        return {
            {overview, "letter made on the evening before UTC's day", "America/Los_Angeles",
             [] { return letterDateMadeAt("2026-03-09T03:30:00Z"); }, QStringLiteral("8 Mar 2026")},
            {overview, "letter made in the morning after UTC's day", "Asia/Tokyo",
             [] { return letterDateMadeAt("2026-03-08T16:00:00Z"); }, QStringLiteral("9 Mar 2026")},
            {overview, "letter made at midnight", "Europe/Paris",
             [] { return letterDateMadeAt("2026-03-07T23:00:00Z"); }, QStringLiteral("8 Mar 2026")},
            {overview, "letter made in the summer-time gap's hour", "America/New_York",
             [] { return letterDateMadeAt("2026-03-08T07:30:00.250Z"); }, QStringLiteral("8 Mar 2026")},

            {overview, "desk event at midnight, zones apart", "America/Los_Angeles",
             [] { return deskEventLine("2026-03-06T23:00:00Z", "Europe/Paris"); },
             QStringLiteral("7 Mar 2026 · 00:00 CET · Salle Pleyel")},
            {overview, "desk event in the fold's second 01:30", "Asia/Tokyo",
             [] { return deskEventLine("2026-11-01T06:30:00Z", "America/New_York"); },
             QStringLiteral("1 Nov 2026 · 01:30 EST · Salle Pleyel")},
            {overview, "desk event just past the summer-time gap", "Europe/London",
             [] { return deskEventLine("2026-03-08T07:30:00Z", "America/New_York"); },
             QStringLiteral("8 Mar 2026 · 03:30 EDT · Salle Pleyel")},

            {overview, "desk call sheet wrapping at 24:00", "Asia/Tokyo",
             [] { return deskCallSheetTimes("07:30:00", "24:00:00", "Europe/Paris"); },
             QStringLiteral("Call 07:30 · Wrap 24:00")},
            {overview, "desk call sheet at midnight in a twelve-hour zone", "Europe/Paris",
             [] { return deskCallSheetTimes("00:00:00", "18:45:00", "America/New_York"); },
             QStringLiteral("Call 12:00 AM · Wrap 6:45 PM")},

            {overview, "focus due today, UTC already tomorrow", "America/Los_Angeles",
             [] { return focusDueOn("2026-03-08", "2026-03-09T03:30:00Z"); }, QStringLiteral("Today")},
            {overview, "focus due yesterday, UTC still on that day", "Asia/Tokyo",
             [] { return focusDueOn("2026-03-08", "2026-03-08T16:00:00Z"); }, QStringLiteral("Mar 8")},
            {overview, "focus call in the fold's second 01:30", "Europe/Paris",
             [] { return focusMomentIn("2026-11-01T06:30:00Z", "America/New_York"); }, QStringLiteral("01:30")},
        };
    }
};

TEST_P(OverviewShownTimes, ShowsEachTimeInItsZone)
{
    runShownTimeRow(GetParam());
}

// GoogleTest accepts only unique names made of letters, digits and underscores, while the
// descriptions hold spaces and commas, so the case names come from shownTimeCaseName.
INSTANTIATE_TEST_SUITE_P(Overview, OverviewShownTimes, ::testing::ValuesIn(OverviewShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
