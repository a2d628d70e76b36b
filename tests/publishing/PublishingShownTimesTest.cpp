// Call sheets' and letters' times with the computer in one zone and the
// record in another: a production, issue or expiry day is a calendar day no
// zone moves; a call and wrap read in the sheet's zone, 24:00 kept in the
// composer and written back as stored; a letter's sending is the operator's
// own moment, on this computer's clock.
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/callsheets/views/composer/CallSheetTimeField.h"
#include "design/document/DocumentKit.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/letters/views/LetterTexts.h"
#include "publishing/letters/views/LettersListView.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/LetterRecords.h"

#include "support/ShownTimesTable.h"

#include <QDateEdit>
#include <QLabel>
#include <QString>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

// The texts go in just as they are stored, unparsed, so reading them is left to the functions
// under test. The zone given here is the sheet's own; the computer's zone is the third value of a
// row in the table below.
CallSheetRead sheetOn(const char *day, const char *call, const char *wrap, const char *zone)
{
    CallSheetRead sheet;
    sheet.id = QUuid::createUuid();
    sheet.productionDate = QString::fromLatin1(day);
    sheet.generalCall = QString::fromLatin1(call);
    sheet.estimatedWrap = QString::fromLatin1(wrap);
    sheet.timezone = QString::fromLatin1(zone);
    return sheet;
}

// The composer's time field as the operator sees it, given the stored text
// as the composer reads it; and what a save of another field writes back.
struct ComposerTime
{
    QString shown;
    QString written;
};

// Puts a stored text through the same field twice over: once for what is visible and once for what
// would be saved. "24:00:00" has to come out as "24:00" shown and "24:00:00" written, while
// "00:00:00" has to stay midnight, so the two ends of a day are not confused.
ComposerTime composerTimeOf(const char *stored)
{
    CallSheetTimeField field(QStringLiteral("General call"));
    field.setTime(callSheetParseTime(QString::fromLatin1(stored)));
    ComposerTime seen;
    // A QTime ends before 24:00, so a QTimeEdit cannot show that time and a label found by its
    // object name does instead. The time editor is found by type alone.
    const auto *endOfDay = field.findChild<QLabel *>(QStringLiteral("endOfDay"));
    const auto *entry = field.findChild<QTimeEdit *>();
    // The field is never shown in a window, so isVisible() would be false for its children.
    // isVisibleTo() asks whether the child would appear if the field did.
    if (endOfDay && endOfDay->isVisibleTo(&field))
        seen.shown = endOfDay->text();
    else if (entry && entry->isVisibleTo(&field))
        seen.shown = entry->text();
    else
        seen.shown = QStringLiteral("no time");
    // Read back from the field rather than from the stored text, so a loss inside the field is
    // seen. A time with no wire form becomes "none", which no row expects.
    seen.written = callSheetWireTime(field.time()).value_or(QStringLiteral("none"));
    return seen;
}

// A letter opened for amending: the day its VALID UNTIL field shows, and
// the day the amendment sends back.
QString validUntilAmended(const char *validUntil)
{
    VerifyCredential letter;
    letter.id = QUuid::createUuid();
    letter.validUntil = QString::fromLatin1(validUntil);
    // The draft is const, so the day sent below is the one read from the letter, whatever the
    // field does with it.
    const LORDraft draft(letter);
    LORDateField field(QStringLiteral("VALID UNTIL"), true, {});
    field.setDate(draft.validUntil);
    // Both days go into one text, so a slip in either fails the row. A shift by the computer's
    // zone would turn 2026-03-08 into a neighbouring day on one side of the comma or on both.
    return field.picker()->date().toString(Qt::ISODate) + QStringLiteral(", sent ")
        + (draft.validUntil ? localDayText(*draft.validUntil) : QStringLiteral("none"));
}

// No zone is passed to the text function, so the wall time has to come from the computer's zone.
// For example, 03:30 UTC on 9 March is 20:30 on 8 March in Los Angeles, seven hours behind once
// summer time has begun.
QString letterSentAt(const char *deliveredAt)
{
    VerifyCredential letter;
    letter.id = QUuid::createUuid();
    letter.deliveredTo = QStringLiteral("jo@example.com");
    letter.deliveredAt = QString::fromLatin1(deliveredAt);
    return letterDeliveryText(letter);
}

// One parameter is one row of the table: the view, a case name, the computer's zone, a function
// that makes the text and the text expected.
class PublishingShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    // Static because the table is needed to register the tests, before a fixture object exists.
    // The texts are made inside lambdas, not while the table is built: some of them create
    // widgets, which need a running application.
    static std::vector<ShownTimeRow> rows()
    {
        // The views serve as template arguments here; the rows call the text functions or build a
        // single field, not a whole screen.
        const char *sheets = shownOn<CallSheetListView>();
        const char *sheet = shownOn<CallSheetDetailView>();
        const char *composer = shownOn<CallSheetComposerView>();
        const char *letters = shownOn<LettersListView>();
        const char *letter = shownOn<LetterDetailView>();
        const char *letterComposer = shownOn<LetterComposer>();
        // The dates sit on edges. Kiritimati is 14 hours ahead of UTC and Pago Pago 11 behind, so
        // a day treated as a moment slips there. On 29 March 2026 Paris has no 02:30, yet the call
        // is expected as written. New York has 01:30 twice on 1 November 2026, at 05:30 and 06:30
        // UTC; the row takes the second, with milliseconds that must not show.
        return {
            {sheets, "production day, the computer a day ahead of UTC", "Pacific/Kiritimati",
             [] { return callSheetDayText(sheetOn("2026-03-08", "07:30:00", "18:00:00", "America/New_York")); },
             QStringLiteral("8 Mar 2026")},
            {sheet, "call at midnight and wrap at 24:00 in a twelve-hour zone", "Europe/Paris",
             [] { return callSheetDayLine(sheetOn("2026-03-08", "00:00:00", "24:00:00", "America/New_York")); },
             QStringLiteral("8 Mar 2026 · Call 12:00 AM · Wrap 24:00 · New York")},
            {sheet, "call in the summer-time gap's hour, as written", "Asia/Tokyo",
             [] { return callSheetDayLine(sheetOn("2026-03-29", "02:30:00", "24:00:00", "Europe/Paris")); },
             QStringLiteral("29 Mar 2026 · Call 02:30 · Wrap 24:00 · Paris")},
            {composer, "stored 24:00 shown", "America/Los_Angeles",
             [] { return composerTimeOf("24:00:00").shown; }, QStringLiteral("24:00")},
            {composer, "stored 24:00 written back as stored", "America/Los_Angeles",
             [] { return composerTimeOf("24:00:00").written; }, QStringLiteral("24:00:00")},
            {composer, "stored midnight written back as midnight", "Asia/Tokyo",
             [] { return composerTimeOf("00:00:00").written; }, QStringLiteral("00:00:00")},
            {letters, "valid until, the computer a day behind UTC", "Pacific/Pago_Pago",
             [] { return letterDayText(QStringLiteral("2026-03-08")); }, QStringLiteral("8 Mar 2026")},
            {letterComposer, "valid until, the computer a day ahead of UTC", "Pacific/Kiritimati",
             [] { return validUntilAmended("2026-03-08"); }, QStringLiteral("2026-03-08, sent 2026-03-08")},
            {letterComposer, "valid until, the computer a day behind UTC", "Pacific/Pago_Pago",
             [] { return validUntilAmended("2026-03-08"); }, QStringLiteral("2026-03-08, sent 2026-03-08")},
            {letter, "issue day, the computer a day ahead of UTC", "Pacific/Kiritimati",
             [] { return letterDayText(QStringLiteral("2026-03-08")); }, QStringLiteral("8 Mar 2026")},
            {letter, "sent on the evening before UTC's day, summer time begun", "America/Los_Angeles",
             [] { return letterSentAt("2026-03-09T03:30:00Z"); },
             QStringLiteral("Sent to jo@example.com on 8 March 2026 at 20:30")},
            {letter, "sent in the fold's second 01:30", "America/New_York",
             [] { return letterSentAt("2026-11-01T06:30:00.125Z"); },
             QStringLiteral("Sent to jo@example.com on 1 November 2026 at 01:30")},
        };
    }
};

TEST_P(PublishingShownTimes, ShowsEachTimeInItsZone)
{
    runShownTimeRow(GetParam());
}

// ValuesIn copies the rows, so the temporary vector may go away afterwards. The last argument
// builds each test's name from its row.
INSTANTIATE_TEST_SUITE_P(Publishing, PublishingShownTimes, ::testing::ValuesIn(PublishingShownTimes::rows()),
                         shownTimeCaseName);

} // namespace
} // namespace orvo::test
