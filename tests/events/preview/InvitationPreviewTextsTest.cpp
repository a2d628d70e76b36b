/*
 * Checks the texts of the invitation preview, which are worked out from an event row, a locale
 * and, for the host lines, the tenant's name. Dates take the largest part: a stored instant is
 * read, moved to the event's zone or else the machine's, and worded by the locale. The remaining
 * tests cover headings, host, place, title, badge and the switches that show or hide a block. Many
 * optional fields are tried both absent and empty, since the two can give different results.
 */
#include "events/preview/InvitationPreviewTexts.h"

#include "design/time/MachineZone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvo {
namespace {

namespace texts = invitation_texts;

// Fixed, so that the expected English wording does not depend on the language of the machine
// running the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Leaving out the zone means Paris. To test an event without a zone, std::nullopt has to be passed
// explicitly.
EventRow eventAt(const QString &startsAt, std::optional<QString> zone = QStringLiteral("Europe/Paris"))
{
    EventRow event;
    event.title = QStringLiteral("Spring Salon");
    event.startsAt = startsAt;
    event.timezone = std::move(zone);
    return event;
}

QString dot()
{
    return QString::fromUtf8(" \u00B7 ");
}

QString dash()
{
    return QString::fromUtf8(" \u2014 ");
}

TEST(InvitationPreviewTexts, WhenTextByIcuPatterns)
{
    struct Case
    {
        const char *name;
        QString startsAt;
        std::optional<QString> endsAt;
        QString expected;
    };
    // Paris is one hour ahead of UTC in March and two in July, so 18:00Z reads 7:00 PM and 20:15Z
    // reads 10:15 PM. The start may carry a fraction or an offset, but an end with a fraction is
    // dropped and the start stands alone. A start that cannot be read gives "Date TBC".
    const Case cases[] = {
        {"Paris time, whatever the system's zone", "2026-03-06T18:00:00Z", std::nullopt,
         "Friday, March 6" + dot() + "7:00 PM"},
        {"start with a fraction", "2026-03-06T18:00:00.000Z", std::nullopt, "Friday, March 6" + dot() + "7:00 PM"},
        {"start with an offset", "2026-03-06T19:00:00+01:00", std::nullopt, "Friday, March 6" + dot() + "7:00 PM"},
        {"with an end", "2026-03-06T18:00:00Z", QStringLiteral("2026-03-06T21:30:00Z"),
         "Friday, March 6" + dot() + "7:00 PM" + dash() + "10:30 PM"},
        {"an end with a fraction is left out", "2026-03-06T18:00:00Z", QStringLiteral("2026-03-06T21:30:00.000Z"),
         "Friday, March 6" + dot() + "7:00 PM"},
        {"no T, no zone", "2026-03-06 18:00", std::nullopt, "Date TBC"},
        {"empty", "", std::nullopt, "Date TBC"},
        {"summer time in Paris", "2026-07-14T20:15:00Z", std::nullopt, "Tuesday, July 14" + dot() + "10:15 PM"},
    };
    for (const Case &c : cases) {
        EventRow event = eventAt(c.startsAt);
        event.endsAt = c.endsAt;
        EXPECT_EQ(texts::whenText(event, kEnglish), c.expected) << c.name;
    }
}

TEST(InvitationPreviewTexts, UnknownOrAbsentZoneIsTheSystems)
{
    const QDateTime instant = QDateTime(QDate(2026, 3, 6), QTime(18, 0), QTimeZone::utc());
    // The expected text is computed from the system's zone, not written out, so the test holds on
    // machines in different zones.
    const QDateTime local = instant.toTimeZone(QTimeZone::systemTimeZone());
    const QString expected = QLocale(QLocale::English).toString(local, QStringLiteral("dddd, MMMM d")) + dot()
        + QLocale(QLocale::English).toString(local, QStringLiteral("h:mm AP"));
    for (const std::optional<QString> &zone : {std::optional<QString>(), std::optional<QString>("Not/AZone")})
        EXPECT_EQ(texts::whenText(eventAt(QStringLiteral("2026-03-06T18:00:00Z"), zone), kEnglish), expected);
}

// However the zone is given (a name, a fixed offset, the machine's zone as a
// rule), the words are that zone's clock: never UTC's.
TEST(InvitationPreviewTexts, TimesAreTheZonesClockHoweverTheZoneIsGiven)
{
    // The machine column is a TZ rule or name. In such rules the sign counts westwards, so
    // "<+0530>-5:30" is 5:30 ahead of UTC and 18:00Z reads 11:30 PM; "<-0330>3:30" is behind, and
    // 02:00Z on March 7 reads 10:30 PM on March 6. In New York's fold 05:30Z is 1:30 at four hours
    // behind and 06:30Z is 1:30 again at five. An end on the next day shows its time without a
    // date.
    const struct
    {
        const char *what;
        const char *machine;
        std::optional<QString> zone;
        QString startsAt;
        std::optional<QString> endsAt;
        QString when;
    } cases[] = {
        {"event zone named", "Europe/London", QStringLiteral("Asia/Kolkata"), "2026-03-06T18:00:00Z", std::nullopt,
         "Friday, March 6" + dot() + "11:30 PM"},
        {"event zone a fixed offset", "Europe/London", QStringLiteral("UTC+05:30"), "2026-03-06T18:00:00Z",
         std::nullopt, "Friday, March 6" + dot() + "11:30 PM"},
        {"no event zone, machine zone a rule", "<+0530>-5:30", std::nullopt, "2026-03-06T18:00:00Z", std::nullopt,
         "Friday, March 6" + dot() + "11:30 PM"},
        {"an unknown event zone, machine zone a rule", "<-0330>3:30", QStringLiteral("Not/AZone"),
         "2026-03-07T02:00:00Z", std::nullopt, "Friday, March 6" + dot() + "10:30 PM"},
        {"New York's fold, first and second 1:30", "Asia/Tokyo", QStringLiteral("America/New_York"),
         "2026-11-01T05:30:00Z", QStringLiteral("2026-11-01T06:30:00Z"),
         "Sunday, November 1" + dot() + "1:30 AM" + dash() + "1:30 AM"},
        {"an end at midnight, the next day", "Asia/Tokyo", QStringLiteral("UTC+05:30"), "2026-03-06T16:30:00Z",
         QStringLiteral("2026-03-06T18:30:00Z"), "Friday, March 6" + dot() + "10:00 PM" + dash() + "12:00 AM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Must be in place before whenText runs, as the zone is read then. Where the event names a
        // valid zone, the machine's differs, so a mix-up would change the text.
        const test::MachineZone machine(c.machine);
        EventRow event = eventAt(c.startsAt, c.zone);
        event.endsAt = c.endsAt;
        EXPECT_EQ(texts::whenText(event, kEnglish), c.when);
    }
    // The long style words the machine's clock, a rule-given one too: 13:00
    // UTC reads as UTC's 18:30 does.
    const QDateTime instant(QDate(2026, 3, 1), QTime(13, 0), QTimeZone::utc());
    // Both readings are compared with each other, which leaves the locale free in how it joins
    // date and time. 19800 seconds are 5 hours 30 minutes, so the second instant is 18:30 UTC. The
    // check on the beginning keeps two equal but wrong texts from passing.
    QString shown;
    QString utcReading;
    {
        const test::MachineZone machine("<+0530>-5:30");
        shown = texts::formatLongDateShortTime(instant, kEnglish);
    }
    {
        const test::MachineZone machine("UTC");
        utcReading = texts::formatLongDateShortTime(instant.addSecs(19800), kEnglish);
    }
    EXPECT_EQ(shown, utcReading);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("March 1, 2026"))) << shown.toStdString();
}

TEST(InvitationPreviewTexts, GermanLocaleWordsTheDate)
{
    const QString text = texts::whenText(eventAt(QStringLiteral("2026-03-06T18:00:00Z")), QLocale(QLocale::German));
    // Only the beginning is compared, the weekday and the first letter of the month, which is
    // enough to tell German wording from English.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Freitag, M"))) << text.toStdString();
}

TEST(InvitationPreviewTexts, RsvpByText)
{
    struct Case
    {
        std::optional<QString> deadline;
        std::optional<QString> expected;
    };
    // The deadline is read in the event's zone as well, so 17:00Z becomes 6:00 PM in Paris. A
    // fraction, an unreadable text or no deadline gives no line at all, unlike the start with its
    // "Date TBC".
    const Case cases[] = {
        {QStringLiteral("2026-03-03T17:00:00Z"), QStringLiteral("RSVP by Mar 3, 6:00 PM")},
        {QStringLiteral("2026-03-03T17:00:00.000Z"), std::nullopt},
        {QStringLiteral("soon"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EventRow event = eventAt(QStringLiteral("2026-03-06T18:00:00Z"));
        event.rsvpDeadline = c.deadline;
        EXPECT_EQ(texts::rsvpByText(event, kEnglish), c.expected) << c.deadline.value_or("absent").toStdString();
    }
}

TEST(InvitationPreviewTexts, NoteHeadingByNameLength)
{
    const QString name24(24, QLatin1Char('m'));
    const QString name25(25, QLatin1Char('m'));
    // Up to 24 characters the name joins the heading in capitals; at 25 the heading is cut to "A
    // NOTE" and the name moves to its own line as typed. The extra brackets keep the macro from
    // splitting the braces at the comma.
    EXPECT_EQ(texts::noteHeading(name24), (texts::NoteHeading{"A NOTE FROM " + name24.toUpper(), std::nullopt}));
    EXPECT_EQ(texts::noteHeading(name25), (texts::NoteHeading{"A NOTE", name25}));
    EXPECT_EQ(texts::noteHeading(QStringLiteral("  \n")), (texts::NoteHeading{"A NOTE", std::nullopt}));
    EXPECT_EQ(texts::noteHeading(QStringLiteral(" Maison Vert ")),
              (texts::NoteHeading{"A NOTE FROM MAISON VERT", std::nullopt}));
}

TEST(InvitationPreviewTexts, HostAndViaLine)
{
    struct Case
    {
        std::optional<QString> presentedAs;
        QString tenant;
        QString host;
        std::optional<QString> via;
    };
    // The presented name is trimmed, and a blank one gives way to the tenant's. The via line
    // appears only if the tenant has a name and it differs from the host by more than upper and
    // lower case.
    const Case cases[] = {
        {std::nullopt, "Orvo Demo Studio", "Orvo Demo Studio", std::nullopt},
        {QStringLiteral("  "), "Orvo Demo Studio", "Orvo Demo Studio", std::nullopt},
        {QStringLiteral(" Maison Vert "), "Orvo Demo Studio", "Maison Vert", QStringLiteral("via Orvo Demo Studio")},
        {QStringLiteral("orvo demo STUDIO"), "Orvo Demo Studio", "orvo demo STUDIO", std::nullopt},
        {QStringLiteral("Maison Vert"), "", "Maison Vert", std::nullopt},
    };
    for (const Case &c : cases) {
        EventRow event;
        event.presentedAs = c.presentedAs;
        EXPECT_EQ(texts::hostName(event, c.tenant), c.host);
        EXPECT_EQ(texts::viaLine(event, c.tenant), c.via);
    }
}

TEST(InvitationPreviewTexts, WhereAndCity)
{
    EventRow event;
    EXPECT_EQ(texts::whereText(event), QStringLiteral("TBC"));
    // Present but empty must read like absent. Once the venue is set, the address is still empty
    // and no comma may trail behind it.
    event.venueName = QString();
    event.address = QString();
    EXPECT_EQ(texts::whereText(event), QStringLiteral("TBC"));
    event.venueName = QStringLiteral("Hotel de Paris");
    // The city is left out when the place already names it, ignoring case: "paris" is found in
    // "Hotel de Paris", while "Lyon" is not and gets its own line.
    event.city = QStringLiteral("paris");
    EXPECT_EQ(texts::whereText(event), QStringLiteral("Hotel de Paris"));
    EXPECT_FALSE(texts::cityLine(event));
    event.address = QStringLiteral("1 Place du Casino");
    event.city = QStringLiteral("Lyon");
    EXPECT_EQ(texts::whereText(event), QStringLiteral("Hotel de Paris, 1 Place du Casino"));
    EXPECT_EQ(texts::cityLine(event), QStringLiteral("Lyon"));
}

TEST(InvitationPreviewTexts, TitleBadgeAndBlocks)
{
    EventRow event;
    EXPECT_EQ(texts::displayTitle(event), QStringLiteral("Untitled Event"));
    event.title = QStringLiteral("   ");
    // Only an absent title is replaced here; one made of spaces stays. The preview model differs,
    // since it sends such a title as "Untitled Event".
    EXPECT_EQ(texts::displayTitle(event), QStringLiteral("   "));
    EXPECT_EQ(texts::badgeText(event), QStringLiteral("RECEPTION"));
    event.eventType = QStringLiteral("dinner");
    EXPECT_EQ(texts::badgeText(event), QStringLiteral("DINNER"));
    // Absent and empty part ways here: no type gives RECEPTION, an empty type gives an empty
    // badge.
    event.eventType = QString();
    EXPECT_EQ(texts::badgeText(event), QString());

    event.descriptionShort = QStringLiteral("See you there.");
    EXPECT_TRUE(texts::showsPersonalNote(event)); // absent switch counts as on
    event.personalNoteEnabled = false;
    EXPECT_FALSE(texts::showsPersonalNote(event));
    event.aboutThisEvent = QStringLiteral("Black tie.");
    EXPECT_FALSE(texts::showsAbout(event)); // absent switch counts as off
    event.aboutThisEventEnabled = true;
    EXPECT_TRUE(texts::showsAbout(event));

    // The capital V shows that the kind is matched without regard to case.
    event.invitationMediaKind = QStringLiteral("Video");
    EXPECT_TRUE(texts::mediaIsVideo(event));
    event.invitationMediaKind = QStringLiteral("image");
    EXPECT_FALSE(texts::mediaIsVideo(event));
}

} // namespace
} // namespace orvo
