// The create capture job sheet's texts without widgets: the window around
// the event's start in whole calendar days (across daylight saving), the
// match terms as typed, the scope notes and the attendees' handles.
#include "outcomes/CaptureJobForm.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST(CaptureJobFormTest, TheWindowCountsCalendarDaysInTheZoneAcrossDaylightSaving)
{
    const QTimeZone paris("Europe/Paris");
    ASSERT_TRUE(paris.isValid());
    struct Case
    {
        const char *startsAt;
        int before, after;
        const char *start; // none: no window
        const char *end;
        const char *endShown;
    };
    // The first row runs from 20:00Z on 27 March to 19:00Z on 4 April: 191 hours, not the 192 of
    // eight full days, since 21:00 in Paris moves from UTC+1 to UTC+2 on the way. The last three
    // rows have no offset, no time or no text, and give no window instead of one guessed from some
    // default zone.
    const std::vector<Case> table{
        // 21:00 in Paris the day before summer time starts (29 March): the end keeps 21:00.
        {"2026-03-28T20:00:00Z", 1, 7, "2026-03-27T20:00:00Z", "2026-04-04T19:00:00Z", "4 Apr 2026, 21:00"},
        // 20:00 in summer time the day before it ends (25 October).
        {"2026-10-24T18:00:00Z", 1, 1, "2026-10-23T18:00:00Z", "2026-10-25T19:00:00Z", "25 Oct 2026, 20:00"},
        // Back across the change, opening on the event's own start.
        {"2026-03-30T07:30:00+02:00", 7, 1, "2026-03-23T06:30:00Z", "2026-03-31T05:30:00Z", "31 Mar 2026, 07:30"},
        {"2026-06-10T18:00:00.250Z", 0, 30, "2026-06-10T18:00:00.250Z", "2026-07-10T18:00:00.250Z", "10 Jul 2026, 20:00"},
        {"2026-06-10T18:00:00", 1, 7, nullptr, nullptr, nullptr},
        {"2026-06-10", 1, 7, nullptr, nullptr, nullptr},
        {"", 1, 7, nullptr, nullptr, nullptr},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.startsAt);
        const std::optional<CaptureWindow> window = captureWindow(QString::fromLatin1(c.startsAt), c.before, c.after, paris);
        ASSERT_EQ(window.has_value(), c.start != nullptr);
        if (!window)
            continue;
        // QDateTime compares instants, so the expected UTC values match whatever zone the window
        // carries; the zone shows in the text for the end. ISODateWithMs also reads the rows
        // without milliseconds.
        EXPECT_EQ(window->start, QDateTime::fromString(QString::fromLatin1(c.start), Qt::ISODateWithMs));
        EXPECT_EQ(window->end, QDateTime::fromString(QString::fromLatin1(c.end), Qt::ISODateWithMs));
        EXPECT_EQ(captureWindowText(window->end, paris), QString::fromUtf8(c.endShown));
    }
}

TEST(CaptureJobFormTest, MatchTermsSplitTrimAndKeepWhatWasTyped)
{
    struct Case
    {
        const char *hashtags, *mentions, *keywords;
        QStringList tags, names, words;
    };
    // Tags and mentions split at white space alone, keywords at commas alone: "#a,#b" stays one
    // tag and "one two" one keyword. Pieces are trimmed and empty ones dropped, but a repeated #a,
    // a trailing comma on a tag and a mention without its @ stay as typed.
    const std::vector<Case> table{
        {"", "", "", {}, {}, {}},
        {"#a  #b\t ", "@x   y", "spring launch,  ,press ", {"#a", "#b"}, {"@x", "y"}, {"spring launch", "press"}},
        {"#a,#b", "", "one two", {"#a,#b"}, {}, {"one two"}},
        {"#a, #b #a", "", ",,", {"#a,", "#b", "#a"}, {}, {}},
        {"\t#Tab\t", "@Brand", " Café & Co ", {"#Tab"}, {"@Brand"}, {"Café & Co"}},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.hashtags);
        const CaptureKeywords terms = captureMatchTermsTyped(QString::fromUtf8(c.hashtags), QString::fromUtf8(c.mentions),
                                                             QString::fromUtf8(c.keywords));
        EXPECT_EQ(terms.hashtags, c.tags);
        EXPECT_EQ(terms.mentions, c.names);
        EXPECT_EQ(terms.keywords, c.words);
    }
}

TEST(CaptureJobFormTest, ScopeNotesCountDuplicatesMissingAndReach)
{
    const QString none = QStringLiteral("\u2022 No usable handles \u2014 live capture cannot run");
    const QString thin = QStringLiteral("\u2022 Thin scope \u2014 live results will be sparse");
    struct Case
    {
        qint64 attendees, usable, duplicates, missing;
        QStringList notes;
    };
    // 5 usable of 25 is exactly a fifth and passes, while 5 of 26, about 19 percent, is thin; 4 of
    // 4 is thin too, so a high share does not make up for a small count. With 0 usable the
    // stronger note stands in place of the thin one. A count of -1 gives no note, and counts of 1
    // and 2 differ in their wording.
    const std::vector<Case> table{
        {25, 5, 0, 0, {}},
        {26, 5, 0, 0, {thin}},
        {4, 4, 0, 0, {thin}},
        {0, 3, 0, 0, {thin}},
        {10, 0, 0, 0, {none}},
        {12, 4, 1, 1, {QStringLiteral("\u2022 1 duplicate handle"), QStringLiteral("\u2022 1 attendee missing handles"), thin}},
        {30, 20, 2, 2, {QStringLiteral("\u2022 2 duplicate handles"), QStringLiteral("\u2022 2 attendees missing handles")}},
        {30, 20, -1, 0, {}},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(testing::Message() << c.usable << " of " << c.attendees);
        CaptureHandleQuality quality;
        quality.attendeeCount = c.attendees;
        quality.normalizedCount = c.usable;
        quality.duplicateCount = c.duplicates;
        quality.missingCount = c.missing;
        QStringList notes;
        for (const OutcomeBadge &note : captureScopeNotes(quality))
            notes.append(note.text);
        // Whole lists are compared, so an extra note or another order fails as well: duplicates,
        // then missing, then reach.
        EXPECT_EQ(notes, c.notes);
    }
}

TEST(CaptureJobFormTest, AttendeesShowTheirHandleNormalisedOrNone)
{
    // Outer blanks go, letters become lower case and the result has one @ whether or not one was
    // typed. A missing or null text, or one with blanks inside, gives nothing rather than a broken
    // handle.
    EXPECT_EQ(captureAttendeeHandle(QStringLiteral("  @Press.Club ")), QStringLiteral("@press.club"));
    EXPECT_EQ(captureAttendeeHandle(QStringLiteral("press_club")), QStringLiteral("@press_club"));
    EXPECT_EQ(captureAttendeeHandle(std::nullopt), std::nullopt);
    EXPECT_EQ(captureAttendeeHandle(QString()), std::nullopt);
    EXPECT_EQ(captureAttendeeHandle(QStringLiteral("not a handle")), std::nullopt);
}

} // namespace
} // namespace orvo::test
