/*
 * Checks the functions that turn samples codes, days and moments into screen text, then the values
 * that carry failure texts, load states and notices. The label tests pass literals and compare the
 * finished string: a missing value gives a fixed phrase, while a day or time that cannot be read
 * comes back as it was sent. Where the machine's time zone could change a result, a
 * test::MachineZone object lives around the calls, so the label must be built inside its block.
 * The rows of the parameterised suite therefore carry a callable, not a finished label.
 */
#include "design/time/MachineZone.h"
#include "support/ShownTimesTable.h"
#include "samples/records/SamplesLabels.h"
#include "samples/records/SamplesValues.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo {
namespace {

// The input is optional because an absent status and an empty one are separate inputs, and both
// must read "Not recorded".
struct LabelCase
{
    std::optional<QString> in;
    QString out;
};

TEST(SamplesLabels, StatusLabelsShowKnownCodesAndUnknownOnesUnderscoreFree)
{
    // A code outside the known set keeps its letter case and loses its underscores, so
    // "In_Transit" gives "In Transit". Known codes are matched exactly: " approved" with a leading
    // space is not found and comes back with the space still there.
    const LabelCase cases[] = {
        {std::nullopt, "Not recorded"},
        {"", "Not recorded"},
        {"approved", "Approved"},
        {"Approved", "Approved"}, // not a known code: shown unchanged
        {"in_transit", "in transit"},
        {"In_Transit", "In Transit"},
        {"agency_received", "Received, not inspected"},
        {"received_uninspected", "Received, not inspected"},
        {"preparing", "To prepare"},
        {"inspection_release", "Released to stock"},
        {"discrepancy", "Discrepancy"},
        {"staging", "Being prepared"},
        {" approved", " approved"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(samplesStatusLabel(c.in), c.out) << c.in.value_or("<none>").toStdString();
}

TEST(SamplesLabels, MovementKindsAndResults)
{
    EXPECT_EQ(samplesMovementKindLabel("agency"), "Return");
    EXPECT_EQ(samplesMovementKindLabel("inspection_hold"), "Hold");
    EXPECT_EQ(samplesMovementKindLabel(""), "Not recorded");
    // An empty kind falls back to a neutral sentence here, not to "Not recorded" as in the kind
    // label. "LOSS" falls back too, because case counts.
    EXPECT_EQ(samplesMovementResultText(""), "Movement recorded");
    EXPECT_EQ(samplesMovementResultText("agency"), "Return received");
    EXPECT_EQ(samplesMovementResultText("loss"), "Loss recorded");
    EXPECT_EQ(samplesMovementResultText("LOSS"), "Movement recorded");
}

TEST(SamplesLabels, DayLabelNamesTheServerDayInEveryZone)
{
    // The zones lie far apart on purpose. At 22:30 UTC on 9 March it is already 12:30 on 10 March
    // in Kiritimati, yet the label must say 9 March, so the day may not be converted to the
    // machine's zone.
    for (const char *zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles"}) {
        test::MachineZone machine(zone);
        SCOPED_TRACE(zone);
        EXPECT_EQ(samplesDayLabel(QStringLiteral("2025-03-09")), "9 Mar 2025");
        EXPECT_EQ(samplesDayLabel(QStringLiteral("2025-03-09T22:30:00Z")), "9 Mar 2025");
    }
    EXPECT_EQ(samplesDayLabel(QStringLiteral("next week")), "next week");
    // This text has the shape of a day but February has no 30th, so it is shown as sent and not
    // rolled over into March.
    EXPECT_EQ(samplesDayLabel(QStringLiteral("2025-02-30")), "2025-02-30");
    EXPECT_EQ(samplesDayLabel(QString()), "No date");
    EXPECT_EQ(samplesDayLabel(std::nullopt), "No date");
}

// A moment the operator's desk recorded reads in the computer's zone and names
// it, as the screens beside it do.
class SamplesShownTimes : public ::testing::TestWithParam<test::ShownTimeRow>
{
public:
    static std::vector<test::ShownTimeRow> rows()
    {
        // Returns a callable so that the label is made when it is called, not while the table is
        // being built under whatever zone is then set. It keeps the bare pointer, which is fine
        // for string literals because they outlive the table.
        const auto at = [](const char *text) { return [text] { return samplesTimeLabel(QString::fromLatin1(text)); }; };
        // Los Angeles is eight hours behind UTC in January, so 12:44 becomes 04:44. New York
        // leaves summer time at 06:00 UTC on 1 November 2026, so 06:30 UTC is the second 01:30 and
        // must say EST; 05:30 UTC would be the first, in EDT. Tokyo adds nine hours to 15:00,
        // which gives 00:00 on the next day.
        return {
            {"SamplesLoanDetail", "a movement recorded, zones apart", "America/Los_Angeles",
             at("2027-01-04T12:44:00Z"), QStringLiteral("4 Jan 2027, 04:44 PST")},
            {"SamplesLoanDetail", "a movement recorded in the fold's second 01:30", "America/New_York",
             at("2026-11-01T06:30:00Z"), QStringLiteral("1 Nov 2026, 01:30 EST")},
            {"SamplesLoanDetail", "a movement recorded just after the summer-time gap", "Europe/London",
             at("2026-03-29T01:00:00Z"), QStringLiteral("29 Mar 2026, 02:00 BST")},
            {"SamplesLoanDetail", "a movement recorded at midnight", "Asia/Tokyo", at("2026-03-08T15:00:00Z"),
             QStringLiteral("9 Mar 2026, 00:00 JST")},
        };
    }
};

TEST_P(SamplesShownTimes, ShowsTheComputersZoneByName)
{
    test::runShownTimeRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesShownTimes, ::testing::ValuesIn(SamplesShownTimes::rows()),
                         test::shownTimeCaseName);

TEST(SamplesLabels, TimeLabelReadsInternetDateTimesInTheMachineZone)
{
    {
        // The braces end this object's life before the Tokyo one is made, so the two zones do not
        // overlap.
        test::MachineZone machine("UTC");
        // Seconds and fractions are accepted but not shown. The offset is applied: 11:15 at +01:00
        // is 10:15 UTC.
        EXPECT_EQ(samplesTimeLabel(QStringLiteral("2025-03-09T10:15:30.123Z")), "9 Mar 2025, 10:15 UTC");
        EXPECT_EQ(samplesTimeLabel(QStringLiteral("2025-03-09T10:15:30Z")), "9 Mar 2025, 10:15 UTC");
        EXPECT_EQ(samplesTimeLabel(QStringLiteral("2025-03-09T11:15:30+01:00")), "9 Mar 2025, 10:15 UTC");
    }
    {
        test::MachineZone machine("Asia/Tokyo");
        EXPECT_EQ(samplesTimeLabel(QStringLiteral("2025-03-09T22:15:30Z")), "10 Mar 2025, 07:15 JST");
    }
    // Not internet date-times: shown as sent.
    for (const char *text : {"2025-03-09", "2025-03-09T10:15:30", "2025-03-09T10:15:30+0100", "yesterday"})
        EXPECT_EQ(samplesTimeLabel(QString::fromLatin1(text)), QString::fromLatin1(text));
    EXPECT_EQ(samplesTimeLabel(QString()), "No time");
}

TEST(SamplesValues, FailureTextsMatchCodesExactly)
{
    EXPECT_EQ(samplesFailureText("revision_conflict"),
              (SamplesFailureText{"This record changed",
                                  "It was reloaded. Review it again. The last action was not left as a success."}));
    EXPECT_EQ(samplesFailureText("tenant_read_only"),
              (SamplesFailureText{"This supplier is read-only", "The server refused the change."}));
    // The fallback for codes without a text of their own. "Revision_conflict" lands here because
    // of its capital letter.
    const SamplesFailureText general{"The server did not accept this", "The action was not marked complete."};
    for (const char *code : {"", "Revision_conflict", "request_failed", "order_changed"})
        EXPECT_EQ(samplesFailureText(QString::fromLatin1(code)), general) << code;
    EXPECT_EQ(samplesFailureNotice("unreachable", SamplesRetry::stock),
              (SamplesNotice{"The desk could not be reached",
                             "Retry sends the same request. Nothing was marked complete.", "unreachable",
                             SamplesRetry::stock}));
}

TEST(SamplesValues, LoadsAreasAndNotices)
{
    const QList<int> list{1, 2};
    // Stale data keeps the last list so it can still be shown, but does not count as current. The
    // failed, idle, loading and empty states hold no value.
    EXPECT_EQ(SamplesLoad<QList<int>>::stale(list, "unreachable").value(), list);
    EXPECT_FALSE(SamplesLoad<QList<int>>::failed("unreachable").value());
    EXPECT_FALSE(SamplesLoad<QList<int>>::idle().value());
    EXPECT_FALSE(SamplesLoad<QList<int>>::loading().value());
    EXPECT_FALSE(SamplesLoad<QList<int>>::empty().value());
    // A loaded list with no entries and the empty state are different values, although both are
    // current.
    EXPECT_NE(SamplesLoad<QList<int>>::loaded({}), SamplesLoad<QList<int>>::empty());
    EXPECT_TRUE(SamplesLoad<QList<int>>::loaded({}).isCurrent());
    EXPECT_TRUE(SamplesLoad<QList<int>>::empty().isCurrent());
    EXPECT_FALSE(SamplesLoad<QList<int>>::stale(list, "x").isCurrent());
    EXPECT_NE(SamplesLoad<QList<int>>::failed("a"), SamplesLoad<QList<int>>::failed("b"));

    EXPECT_EQ(samplesAreaFromRawValue("loans"), SamplesArea::loans);
    EXPECT_FALSE(samplesAreaFromRawValue("Inventory"));
    EXPECT_EQ(allSamplesAreas(), (QList<SamplesArea>{SamplesArea::inventory, SamplesArea::requests, SamplesArea::loans}));
    EXPECT_EQ(samplesPresentationFromRawValue("table"), SamplesPresentation::table);

    const SamplesNotice withRetry{"t", "d", "c", SamplesRetry::save};
    SamplesNotice without = withRetry;
    // Clearing the retry is the one difference between the two notices, so it must take part in
    // equality.
    without.retry.reset();
    EXPECT_NE(withRetry, without);
    EXPECT_NE(SamplesImageState::ready("a"), SamplesImageState::ready("b"));
    EXPECT_EQ(SamplesImageState::failed("pdf"), SamplesImageState::failed("pdf"));
}

} // namespace
} // namespace orvo
