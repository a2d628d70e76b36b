// The outcome record's texts without widgets: rates in integers, the load
// age, event dates in the event's zone, the header's facts and the capture
// job card's badges, scope, match terms, run results and dispatch lines.
#include "outcomes/OutcomeRecordText.h"

#include <QTimeZone>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The percentage is cut, not rounded: 2 of 3 is 66.67 and gives 66. The strong flag turns on at
// exactly 70 percent, so 699 of 1000 (69.9) stays weak and 700 of 1000 is strong. Rounding up
// before the comparison would break the 699 row.
TEST(OutcomeRecordTextTest, RatesAreIntegerPercentagesAndGreenFromSeventyPercent)
{
    struct Case
    {
        qint64 numerator, denominator;
        // Empty when there is no percentage to give: 0 of 0 yields nullopt, which differs from a
        // rate of 0, and counts as not strong.
        std::optional<qint64> percent;
        bool strong;
    };
    const Case cases[] = {
        {2, 3, 66, false},       {29, 100, 29, false},   {7, 10, 70, true},  {69, 100, 69, false},
        {699, 1000, 69, false},  {700, 1000, 70, true},  {0, 0, std::nullopt, false},
        {5, 4, 125, true}, // more responses than invitations shows as computed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << " of " << c.denominator);
        EXPECT_EQ(outcomePercent(c.numerator, c.denominator), c.percent);
        // The flag is worked out from the same two counts, not from the percentage above, so both
        // functions have to agree on every row.
        EXPECT_EQ(outcomeAttendanceStrong(c.numerator, c.denominator), c.strong);
    }
}

// The age is the difference between two moments passed in, so no real clock is involved and each
// boundary can be hit to the millisecond.
TEST(OutcomeRecordTextTest, LoadAgeCountsSecondsThenShowsTheTime)
{
    const QDateTime loaded = QDateTime(QDate(2026, 3, 1), QTime(14, 5), QTimeZone::utc());
    struct Case
    {
        qint64 elapsedMs;
        QString text;
    };
    // The load moment is given in UTC but the text shows local time. Building the expected text
    // through toLocalTime keeps the test true in whatever zone the machine runs.
    const QString hourMinute = QStringLiteral("at ") + loaded.toLocalTime().toString(QStringLiteral("HH:mm"));
    // Seconds are cut to whole ones: 9900 ms is still "just now", 10000 ms is "10s ago" and 59900
    // ms is "59s ago". From 60000 ms the clock time takes over, without a date even two days
    // later. A negative age, where the load lies after the present moment, also reads "just now".
    const Case cases[] = {
        {-3000, QStringLiteral("just now")},    {9900, QStringLiteral("just now")},
        {10000, QStringLiteral("10s ago")},     {59900, QStringLiteral("59s ago")},
        {60000, hourMinute},                    {2LL * 24 * 3600 * 1000, hourMinute},
    };
    for (const Case &c : cases)
        EXPECT_EQ(outcomeLoadAgeText(loaded, loaded.addMSecs(c.elapsedMs)), c.text) << c.elapsedMs;
}

TEST(OutcomeRecordTextTest, EventDateIsInTheEventsZoneOrShownUnchanged)
{
    struct Case
    {
        const char *startsAt;
        const char *zone; // none: the local zone
        QString expected;
    };
    // Month names depend on the locale, so the expected dates are formatted with the default
    // QLocale instead of being written out in one language.
    const QLocale locale;
    // Builds the expected text from wall clock time in Paris. The rows' UTC times must land on it:
    // 19:00 UTC on 28 March is one hour behind Paris, and on 29 March two hours behind.
    const auto paris = [&](int day, int month, int hour) {
        return locale.toString(QDateTime(QDate(2026, month, day), QTime(hour, 0), QTimeZone("Europe/Paris")),
                               QStringLiteral("d MMMM yyyy, HH:mm"));
    };
    const Case cases[] = {
        // Either side of the spring change: 19:00 UTC is 20:00 in winter, 21:00 in summer.
        {"2026-03-28T19:00:00Z", "Europe/Paris", paris(28, 3, 20)},
        {"2026-03-29T19:00:00.000Z", "Europe/Paris", paris(29, 3, 21)},
        {"2026-03-01", "Europe/Paris", QStringLiteral("2026-03-01")},
        {"tomorrow", nullptr, QStringLiteral("tomorrow")},
    };
    // The first two rows also cover a timestamp with and without milliseconds. A bare date has no
    // time to convert and "tomorrow" is no date at all, so both come back exactly as they were
    // given, the first one even with a zone set.
    for (const Case &c : cases) {
        EventRow event;
        event.startsAt = QLatin1String(c.startsAt);
        // A row without a zone leaves the field as the default event has it, which is different
        // from setting it to an empty text.
        if (c.zone)
            event.timezone = QLatin1String(c.zone);
        EXPECT_EQ(outcomeEventDateText(event), c.expected) << c.startsAt;
    }
    // An unknown zone name falls back to the local zone, never to no date.
    EventRow unknown;
    unknown.startsAt = QStringLiteral("2026-03-28T19:00:00Z");
    unknown.timezone = QStringLiteral("Mars/Olympus");
    // The expected text takes the same instant through toLocalTime, so the fallback is checked
    // without assuming the machine's zone.
    EXPECT_EQ(outcomeEventDateText(unknown),
              locale.toString(QDateTime(QDate(2026, 3, 28), QTime(19, 0), QTimeZone::utc()).toLocalTime(),
                              QStringLiteral("d MMMM yyyy, HH:mm")));
}

// The facts come in a fixed order: type, date, place, status. Type and status are put in upper
// case, while the place keeps its own spelling.
TEST(OutcomeRecordTextTest, FactsShowVenueBeforeCityAndUpperCaseTypeAndStatus)
{
    EventRow event;
    // This is not a readable date, so it is shown unchanged and the expected lists need no date
    // formatting.
    event.startsAt = QStringLiteral("x");
    event.eventType = QStringLiteral("dinner");
    // The ampersand must come through as it is: these are plain texts, neither escaped nor turned
    // into a mnemonic at this level.
    event.city = QStringLiteral("Paris & Co");
    event.status = QStringLiteral("completed");
    const QList<OutcomeFact> withCity{{QStringLiteral("TYPE"), QStringLiteral("DINNER")},
                                      {QStringLiteral("DATE"), QStringLiteral("x")},
                                      {QStringLiteral("CITY"), QStringLiteral("Paris & Co")},
                                      {QStringLiteral("STATUS"), QStringLiteral("COMPLETED")}};
    EXPECT_EQ(outcomeEventFacts(event), withCity);
    // A venue that is set but empty still takes the third place from the city, which is still
    // filled in. Being present decides, not having text; a check for emptiness would bring the
    // city back.
    event.venueName = QString();
    EXPECT_EQ(outcomeEventFacts(event).at(2), (OutcomeFact{QStringLiteral("VENUE"), QString()}));
    // Facts without a value are left out entirely, so an event with nothing but a start gives the
    // DATE fact alone.
    EventRow bare;
    bare.startsAt = QStringLiteral("x");
    EXPECT_EQ(outcomeEventFacts(bare), (QList<OutcomeFact>{{QStringLiteral("DATE"), QStringLiteral("x")}}));
}

// The singular belongs to a count of 1, and 2 and 3 take the plural. The separating dot is part of
// the guest-linked text itself, so a caller adds none.
TEST(OutcomeRecordTextTest, CountTextsTakeTheirPlural)
{
    EXPECT_EQ(outcomeCompanionText(1), QStringLiteral("+ 1 companion"));
    EXPECT_EQ(outcomeCompanionText(3), QStringLiteral("+ 3 companions"));
    EXPECT_EQ(evidenceCountText(1), QStringLiteral("1 item"));
    EXPECT_EQ(evidenceCountText(2), QStringLiteral("2 items"));
    EXPECT_EQ(evidenceGuestLinkedText(1), QStringLiteral("\u00b7 1 guest-linked"));
}

TEST(OutcomeRecordTextTest, JobBadgesFollowStatusRunAndMode)
{
    EXPECT_EQ(captureJobStatusBadge(QStringLiteral("active")), (OutcomeBadge{QStringLiteral("ACTIVE"), OutcomeTint::success}));
    EXPECT_EQ(captureJobStatusBadge(QStringLiteral("cancelled")).tint, OutcomeTint::grey);
    EXPECT_EQ(captureJobStatusBadge(QStringLiteral("failed")).tint, OutcomeTint::alert);
    // A status with no tint of its own among those above is still shown, in upper case and with
    // the secondary tint.
    EXPECT_EQ(captureJobStatusBadge(QStringLiteral("paused")), (OutcomeBadge{QStringLiteral("PAUSED"), OutcomeTint::secondary}));

    CaptureJob job;
    // A job that has not run carries no run status, and that gives no badge at all, not an empty
    // one.
    EXPECT_FALSE(captureRunStatusBadge(job));
    job.lastRunSimulated = true;
    EXPECT_FALSE(captureModeBadge(job)) << "a mode without a run status shows no badge";
    job.lastRunStatus = QStringLiteral("failed");
    EXPECT_EQ(captureRunStatusBadge(job), (OutcomeBadge{QStringLiteral("RUN FAILED"), OutcomeTint::alert}));
    EXPECT_EQ(captureModeBadge(job)->text, QStringLiteral("SIMULATED"));
    job.lastRunSimulated = false;
    // The run badge has its own wording: "succeeded" reads "RUN COMPLETE", so it is not simply the
    // status in upper case behind a prefix.
    job.lastRunStatus = QStringLiteral("succeeded");
    EXPECT_EQ(captureModeBadge(job), (OutcomeBadge{QStringLiteral("LIVE"), OutcomeTint::success}));
    EXPECT_EQ(captureRunStatusBadge(job)->text, QStringLiteral("RUN COMPLETE"));
    // The flag has three states. With neither true nor false known, no mode is claimed, although
    // the run status is still set. The mode badge needs both values.
    job.lastRunSimulated.reset();
    EXPECT_FALSE(captureModeBadge(job));
}

// Two separate limits make a scope thin: fewer than 5 handles, or handles for less than a fifth of
// the attendees. Having no handles at all is reported on its own and wins over both.
TEST(OutcomeRecordTextTest, ScopeWarnsOfNoOrThinHandles)
{
    struct Case
    {
        qint64 attendees, handles;
        std::optional<QString> warning;
    };
    const QString none = QStringLiteral("\u00b7 NO HANDLES");
    const QString thin = QStringLiteral("\u00b7 THIN SCOPE");
    // 4 of 4 covers everybody but is too few. 5 of 25 is exactly 20 percent and passes, while 5 of
    // 26 is 19.2 percent and is thin. 6 handles with 0 attendees is thin as well, so a zero
    // attendee count must be handled without dividing by it.
    const Case cases[] = {
        {10, 0, none}, {0, 0, none}, {4, 4, thin}, {25, 5, std::nullopt}, {26, 5, thin}, {0, 6, thin},
        {12, 9, std::nullopt},
    };
    for (const Case &c : cases) {
        CaptureHandleQuality q;
        q.attendeeCount = c.attendees;
        q.normalizedCount = c.handles;
        const CaptureScopeLine line = captureScopeLine(q);
        EXPECT_EQ(line.warning ? std::optional<QString>(line.warning->text) : std::nullopt, c.warning)
            << c.handles << " of " << c.attendees;
    }
    // One attendee and one handle ask for the singular in both halves of the summary. Duplicates
    // and missing get different numbers, 2 and 3, so that a mix-up between them would show.
    CaptureHandleQuality one{1, 1, 1, 2, 3};
    const CaptureScopeLine line = captureScopeLine(one);
    EXPECT_EQ(line.summary, QStringLiteral("1 attendee, 1 Instagram handle"));
    EXPECT_EQ(line.duplicates, QStringLiteral("\u00b7 2 dup"));
    EXPECT_EQ(line.missing, QStringLiteral("\u00b7 3 missing"));
}

// Each kind of term has its own cap: 3 hashtags, 2 mentions and 2 keywords, so the 10 terms given
// leave 7. The order is hashtags, mentions, keywords.
TEST(OutcomeRecordTextTest, MatchTermsAreCappedAndPrefixedOnce)
{
    // Some terms already carry their sign and some do not. "#a" stays "#a" and "b" becomes "#b";
    // adding the sign blindly would give "##a". Plain keywords get no sign.
    CaptureKeywords keywords{{QStringLiteral("#a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
                             {QStringLiteral("@m"), QStringLiteral("n"), QStringLiteral("o")},
                             {QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")}};
    QStringList texts;
    for (const OutcomeBadge &term : captureMatchTerms(keywords))
        texts.append(term.text);
    EXPECT_EQ(texts, (QStringList{"#a", "#b", "#c", "@m", "@n", "k1", "k2"}));
    EXPECT_TRUE(captureMatchTerms(CaptureKeywords{}).isEmpty());
    EXPECT_TRUE(captureMatchTerms(std::nullopt).isEmpty());
}

TEST(OutcomeRecordTextTest, JobFiguresShowRejectedAndHeldOnlyWhenAny)
{
    CaptureJob job;
    job.recipientCount = 1;
    job.pendingCount = 2;
    // Approved was not set and still shows "0", so the three basic figures are there at zero too.
    // Rejected and held are also at their defaults here and give no figure.
    EXPECT_EQ(captureJobFigures(job), (QList<OutcomeFigure>{{"Scope", "1 attendees"}, {"Pending", "2"}, {"Approved", "0"}}));
    job.heldCount = 4;
    EXPECT_EQ(captureJobFigures(job).last(), (OutcomeFigure{"Held", "4"}));
}

TEST(OutcomeRecordTextTest, RunResultsShowWhatTheLastRunsBrought)
{
    using Rows = std::optional<QList<CaptureRunRow>>;
    struct Case
    {
        const char *name;
        std::function<void(CaptureJob &)> set;
        Rows rows;
        QList<OutcomeFigure> failures;
    };
    // Twenty characters, longer than the twelve that are shown of a dataset id.
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    const std::vector<Case> cases{
        {"nothing run", [](CaptureJob &) {}, std::nullopt, {}},
        {"only the stories dataset", [](CaptureJob &j) { j.lastStoriesRunDatasetId = QStringLiteral("d"); },
         std::nullopt, {}},
        {"only an error", [](CaptureJob &j) { j.lastRunError = QStringLiteral("boom"); },
         QList<CaptureRunRow>{{QString(), {}}}, {{"POSTS", "boom"}}},
        {"an empty error brings the block, not the line", [](CaptureJob &j) { j.lastRunError = QString(); },
         QList<CaptureRunRow>{{QString(), {}}}, {}},
        {"zeros that count and zeros that do not",
         [&](CaptureJob &j) {
             // Fetched is shown at 0, since a run that brought nothing is a result. Inferred at 0
             // is dropped, while a no-match count of 1 is shown. With no stories values the row
             // keeps an empty title.
             j.lastRunFetchedCount = 0;
             j.lastRunInferredCount = 0;
             j.lastRunNoMatchCount = 1;
             j.lastRunDatasetId = twenty;
         },
         QList<CaptureRunRow>{{QString(), {{"Fetched", "0"}, {"No-match", "1"}, {"Dataset", "abcdefghijkl"}}}}, {}},
        {"a stories status alone brings its row",
         [](CaptureJob &j) {
             // A stories status is enough to add a STORIES row, even without figures. As soon as
             // there are two rows the first one needs its title, so it changes from untitled to
             // "POSTS".
             j.lastRunMatchedCount = 3;
             j.lastStoriesRunStatus = QStringLiteral("succeeded");
         },
         QList<CaptureRunRow>{{"POSTS", {{"Matched", "3"}}}, {"STORIES", {}}}, {}},
        {"stories without posts",
         [](CaptureJob &j) {
             // The POSTS row stays first and empty when just the stories have values. The error
             // goes to the failures under its surface and does not become a figure in the row.
             j.lastStoriesFetchedCount = 5;
             j.lastStoriesRunError = QStringLiteral("late");
         },
         QList<CaptureRunRow>{{"POSTS", {}}, {"STORIES", {{"Fetched", "5"}}}}, {{"STORIES", "late"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureJob job;
        c.set(job);
        // Rows and failures are read from the job separately. An empty error shows why both are
        // checked: it brings the block in the first and no line in the second.
        EXPECT_EQ(captureRunRows(job), c.rows);
        EXPECT_EQ(captureRunFailures(job), c.failures);
    }
}

TEST(OutcomeRecordTextTest, DispatchLinesFollowTheSurfacesNoticeAndStatus)
{
    // These summaries differ in their status. A surface without one counts as dispatched, and its
    // absent run id is shown as a question mark.
    const SurfaceRunSummary bare{QStringLiteral("posts"), {}, {}, {}, {}};
    const SurfaceRunSummary failed{QStringLiteral("stories"), {}, QStringLiteral("failed"), {}, {}};
    const SurfaceRunSummary skipped{QStringLiteral("stories"), {}, QStringLiteral("skipped"), {}, {}};
    struct Case
    {
        const char *name;
        std::function<void(TriggerCaptureResult &)> set;
        QList<CaptureDispatchLine> lines;
    };
    const QString notice = QStringLiteral("APIFY_IG_SESSION_COOKIE not set \u2014 stories run dispatched best-effort");
    const std::vector<Case> cases{
        {"posts with no status or id", [&](TriggerCaptureResult &r) { r.posts = bare; },
         {{"POSTS", QStringLiteral("dispatched \u00b7 run_id=?"), OutcomeTint::success}}},
        {"stories off hide their line", [&](TriggerCaptureResult &r) {
             // The session cookie is missing here too, so this row also proves that the cookie
             // notice stays away when stories are off.
             r.stories = failed;
             r.storiesEnabled = false;
             r.simulated = false;
             r.storiesSessionCookiePresent = false;
         }, {}},
        {"live stories without the cookie", [&](TriggerCaptureResult &r) {
             // The notice needs all three conditions: stories enabled, a live run and no session
             // cookie. It follows the surface's own line and has no surface title.
             r.stories = failed;
             r.storiesEnabled = true;
             r.simulated = false;
             r.storiesSessionCookiePresent = false;
         },
         {{"STORIES", QStringLiteral("failed \u2014 unknown error"), OutcomeTint::alert}, {QString(), notice, OutcomeTint::tertiary}}},
        {"simulated runs need no cookie", [&](TriggerCaptureResult &r) {
             r.stories = skipped;
             r.storiesEnabled = true;
             r.simulated = true;
             r.storiesSessionCookiePresent = false;
         },
         {{"STORIES", QStringLiteral("skipped \u2014 stories disabled"), OutcomeTint::secondary}}},
        {"HTTP 399 is no failure line", [](TriggerCaptureResult &r) {
             r.httpStatus = 399;
             r.message = QStringLiteral("odd");
         }, {}},
        {"HTTP 400 with a message: the status, never the answer's words", [](TriggerCaptureResult &r) {
             // The message contains markup on purpose. Only the status number may reach the card,
             // so the server's text can neither be rendered nor read there. 400 is the first
             // status that counts as a failure; 399 above gives no line.
             r.httpStatus = 400;
             r.message = QStringLiteral("bad <b>job</b>");
         },
         {{QString(), QStringLiteral("HTTP 400"), OutcomeTint::tertiary}}},
        {"HTTP 500 without a message", [](TriggerCaptureResult &r) {
             r.httpStatus = 500;
             r.message = QString();
         },
         {{QString(), QStringLiteral("HTTP 500"), OutcomeTint::tertiary}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TriggerCaptureResult result;
        c.set(result);
        EXPECT_EQ(captureDispatchLines(result), c.lines);
    }
}

TEST(OutcomeRecordTextTest, LedgerTexts)
{
    EXPECT_EQ(ledgerRecipientCountText(1), QStringLiteral("1 recipient"));
    EXPECT_EQ(ledgerRecipientCountText(12), QStringLiteral("12 recipients"));
    // The comparison is exact, including case: "member" is one kind and "Member" falls to the
    // other, like a different word would. An absent kind stays absent and is not counted as
    // legacy.
    EXPECT_EQ(ledgerKindText(QStringLiteral("member")), QStringLiteral("ORVO"));
    EXPECT_EQ(ledgerKindText(QStringLiteral("Member")), QStringLiteral("LEGACY"));
    EXPECT_EQ(ledgerKindText(std::nullopt), std::nullopt);
    const QString dash = QStringLiteral("\u2014");
    // Half an hour before midnight UTC the local day can differ: one hour east of UTC it is
    // already 00:30 on 5 March. The expected day therefore takes the same way through local time.
    const QString day = QLocale().toString(QDateTime(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc()).toLocalTime(),
                                           QStringLiteral("d MMM yy"));
    EXPECT_EQ(ledgerLastCapturedText(QStringLiteral("2025-03-04T23:30:00Z")), day);
    EXPECT_EQ(ledgerLastCapturedText(QStringLiteral("2025-03-04T23:30:00.000Z")), day);
    // Unlike the event date, an unreadable capture time is not shown as it stands but becomes a
    // dash. That includes a bare date, which has no time of day.
    for (const char *unreadable : {"2025-03-04", "soon", ""})
        EXPECT_EQ(ledgerLastCapturedText(QLatin1String(unreadable)), dash) << unreadable;
    EXPECT_EQ(ledgerLastCapturedText(std::nullopt), dash);
}

TEST(OutcomeRecordTextTest, ThumbnailsComeFromTheSignedAddressElseAPublicHttpsOne)
{
    const QUrl signedUrl(QStringLiteral("https://backend.example/storage/v1/object/sign/orvo-capture-thumbnails/a.png?token=t"));
    // The table below keeps a raw pointer into these bytes, so they need a name and must live as
    // long as the table does.
    const QByteArray signedText = signedUrl.toString().toLatin1();
    struct Case
    {
        const char *name;
        const char *storagePath; // none: no path
        const char *thumbnailUrl;
        const char *sourceUrl;
        bool resolved;
        bool failed;
        const char *shown; // none: the placeholder
    };
    // With a storage path the signed address comes first. While it is still being resolved nothing
    // is shown, even with a public address at hand; that one steps in after signing has failed. In
    // the "plain http" row a usable source address exists and is not tried, so the first address
    // present decides and an unsuitable one gives the placeholder.
    const std::vector<Case> table{
        {"signed", "captures/a.png", "https://cdn.example/t.jpg", nullptr, true, false, signedText.constData()},
        {"still resolving", "captures/a.png", "https://cdn.example/t.jpg", nullptr, false, false, nullptr},
        {"signing failed", "captures/a.png", "https://cdn.example/t.jpg", nullptr, false, true, "https://cdn.example/t.jpg"},
        {"no path", nullptr, nullptr, "https://cdn.example/s.jpg", false, false, "https://cdn.example/s.jpg"},
        {"plain http", nullptr, "http://cdn.example/t.jpg", "https://cdn.example/s.jpg", false, false, nullptr},
        {"no host", nullptr, "https:///t.jpg", nullptr, false, false, nullptr},
        {"another scheme", nullptr, "file:///etc/passwd", nullptr, false, false, nullptr},
        {"nothing", nullptr, nullptr, nullptr, false, false, nullptr},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.name);
        ReviewQueueItem item;
        if (c.storagePath)
            item.thumbnailStoragePath = QString::fromLatin1(c.storagePath);
        if (c.thumbnailUrl)
            item.thumbnailUrl = QString::fromLatin1(c.thumbnailUrl);
        if (c.sourceUrl)
            item.thumbnailSourceUrl = QString::fromLatin1(c.sourceUrl);
        const std::optional<QUrl> shown =
            captureThumbnailAddress(item, c.resolved ? std::optional<QUrl>(signedUrl) : std::nullopt, c.failed);
        EXPECT_EQ(shown.has_value(), c.shown != nullptr);
        // Both sides must exist before either is read; the expectation above has already reported
        // a mismatch.
        if (shown && c.shown) {
            EXPECT_EQ(shown->toString(), QString::fromLatin1(c.shown));
        }
    }
}

// A queue row's texts: the name, the excerpt and the markers, each case one candidate.
TEST(OutcomeRecordTextTest, AQueueRowReadsItsNameExcerptAndMarkers)
{
    struct Case
    {
        const char *name;
        std::function<void(ReviewQueueItem &)> make;
        QString shownName;
        std::optional<QString> excerpt;
        // 0 without an excerpt, 1 when the title stands in for it and 2 for a caption.
        int excerptLines;
        QString match;
        std::optional<QString> surface;
    };
    const std::vector<Case> cases = {
        {"no handle, no title", [](ReviewQueueItem &) {}, QStringLiteral("Untitled"), std::nullopt, 0,
         QStringLiteral("EXPLICIT MATCH"), std::nullopt},
        {"an empty handle is none",
         [](ReviewQueueItem &i) {
             // Set but empty, so the name must fall through to the title and not become a lone
             // "@". The same title also serves as the excerpt.
             i.authorHandle = QString();
             i.title = QStringLiteral("Door & queue");
         },
         QStringLiteral("Door & queue"), QStringLiteral("Door & queue"), 1, QStringLiteral("EXPLICIT MATCH"), std::nullopt},
        {"a caption wins over the title, two lines",
         [](ReviewQueueItem &i) {
             i.authorHandle = QStringLiteral("ann");
             i.title = QStringLiteral("T");
             i.captionExcerpt = QStringLiteral("What a night");
         },
         QStringLiteral("@ann"), QStringLiteral("What a night"), 2, QStringLiteral("EXPLICIT MATCH"), std::nullopt},
        {"an empty caption falls back to the title",
         [](ReviewQueueItem &i) {
             i.title = QStringLiteral("T");
             i.captionExcerpt = QString();
         },
         QStringLiteral("T"), QStringLiteral("T"), 1, QStringLiteral("EXPLICIT MATCH"), std::nullopt},
        {"inferred with its confidence, a story",
         [](ReviewQueueItem &i) {
             i.matchType = QStringLiteral("ai_inferred_match");
             // 0.875 is 87.5 percent and is shown as 88, so the confidence is rounded, unlike the
             // outcome rates, which are cut.
             i.inferenceConfidence = 0.875;
             i.mediaSurface = QStringLiteral("story");
         },
         QStringLiteral("Untitled"), std::nullopt, 0, QStringLiteral("AI INFERRED \u00b7 88%"), QStringLiteral("STORY")},
        {"inferred without a confidence, a reel",
         [](ReviewQueueItem &i) {
             i.matchType = QStringLiteral("ai_inferred_match");
             i.mediaSurface = QStringLiteral("reel");
         },
         QStringLiteral("Untitled"), std::nullopt, 0, QStringLiteral("AI INFERRED"), QStringLiteral("REEL")},
        {"a confidence on an explicit match is not shown",
         [](ReviewQueueItem &i) {
             i.matchType = QStringLiteral("explicit_tag");
             // The confidence belongs to inferred matches and is ignored here. A feed post gets no
             // surface marker either, while a story and a reel do.
             i.inferenceConfidence = 0.9;
             i.mediaSurface = QStringLiteral("feed_post");
         },
         QStringLiteral("Untitled"), std::nullopt, 0, QStringLiteral("EXPLICIT MATCH"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReviewQueueItem item;
        c.make(item);
        const ReviewQueueRowText row = reviewQueueRowText(item);
        EXPECT_EQ(row.name, c.shownName);
        EXPECT_EQ(row.excerpt, c.excerpt);
        EXPECT_EQ(row.excerptLines, c.excerptLines);
        EXPECT_EQ(row.match, c.match);
        EXPECT_EQ(row.surface, c.surface);
    }
    // Recipient and media type are not in the table, so they are checked on a row of their own:
    // the name unchanged, the type in upper case.
    ReviewQueueItem item;
    item.recipientName = QStringLiteral("Smith & Co");
    item.mediaType = QStringLiteral("video");
    EXPECT_EQ(reviewQueueRowText(item).recipient, QStringLiteral("Smith & Co"));
    EXPECT_EQ(reviewQueueRowText(item).mediaType, QStringLiteral("VIDEO"));
    EXPECT_FALSE(reviewQueueRowText(ReviewQueueItem{}).mediaType) << "left out when absent";
}

} // namespace
} // namespace orvo::test
