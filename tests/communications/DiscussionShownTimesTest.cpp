// A discussion's times are the operator's own moments: each post and archive
// reads on this computer's clock and calendar, whatever day it is in UTC,
// across a fold and at midnight, in a discussion and in the conversations
// panel alike.
#include "communications/discussion/ContextRecords.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"

#include "design/time/RecordDate.h"

#include "support/ShownTimesTable.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

// Fills in only an id and the creation time and leaves the rest of the message at its defaults,
// then asks the function the views use. The result depends on the time zone in force at the moment
// of the call.
QString postTime(const char *createdAt)
{
    ContextMessage message;
    message.id = QUuid::createUuid();
    message.createdAt = QString::fromLatin1(createdAt);
    return discussionTimeText(message);
}

// Today is passed in, so "TODAY" and "YESTERDAY" do not depend on the date the test runs.
QString postDay(const char *createdAt, QDate today)
{
    return discussionDayLabel(QString::fromLatin1(createdAt), today);
}

// Each row carries its zone, a lambda for the shown text and the expected text. The lambda puts
// the conversion off until the row runs, not when the table is built.
class DiscussionShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    static std::vector<ShownTimeRow> rows()
    {
        const char *discussion = shownOn<ContextDiscussionView>();
        // The conversations panel shows a conversation's posts in the same feed.
        const char *conversations = shownOn<ContextConversationsPanel>();
        // Los Angeles is at UTC-7 from 8 March 2026, so 03:30Z on the 9th is 20:30 on the 8th; the
        // winter offset would give 19:30. New York leaves summer time at 06:00Z on 1 November, so
        // 06:30Z is the second 01:30. In Paris 23:00Z on 7 March is midnight starting the 8th. In
        // Tokyo 16:00Z on the 8th is 01:00 on the 9th, which is yesterday on the 10th.
        return {
            {conversations, "post on the evening before UTC's day, summer time begun", "America/Los_Angeles",
             [] { return postTime("2026-03-09T03:30:00Z"); }, QStringLiteral("20:30")},
            {conversations, "post in the fold's second 01:30", "America/New_York",
             [] { return postTime("2026-11-01T06:30:00Z"); }, QStringLiteral("01:30")},
            {conversations, "post's day at midnight", "Europe/Paris",
             [] { return postDay("2026-03-07T23:00:00Z", QDate(2026, 3, 8)); }, QStringLiteral("TODAY")},
            {discussion, "post on the evening before UTC's day, summer time begun", "America/Los_Angeles",
             [] { return postTime("2026-03-09T03:30:00Z"); }, QStringLiteral("20:30")},
            {discussion, "post's day on the evening before UTC's day", "America/Los_Angeles",
             [] { return postDay("2026-03-09T03:30:00Z", QDate(2026, 3, 8)); }, QStringLiteral("TODAY")},
            {discussion, "post's day in the morning after UTC's day", "Asia/Tokyo",
             [] { return postDay("2026-03-08T16:00:00Z", QDate(2026, 3, 10)); }, QStringLiteral("YESTERDAY")},
            {discussion, "post at midnight", "Europe/Paris", [] { return postTime("2026-03-07T23:00:00.500Z"); },
             QStringLiteral("00:00")},
            {discussion, "post's day at midnight", "Europe/Paris",
             [] { return postDay("2026-03-07T23:00:00Z", QDate(2026, 3, 8)); }, QStringLiteral("TODAY")},
            {discussion, "post in the fold's second 01:30", "America/New_York",
             [] { return postTime("2026-11-01T06:30:00Z"); }, QStringLiteral("01:30")},
            {discussion, "archived on the evening before UTC's day", "America/Los_Angeles",
             [] { return ContextDiscussionView::archiveDateText(QStringLiteral("2026-03-09T03:30:00Z")); },
             formattedRecordDate(QDateTime(QDate(2026, 3, 8), QTime(12, 0))) + QStringLiteral(" 20:30")},
        };
    }
};

TEST_P(DiscussionShownTimes, ShowsTheOperatorsClock)
{
    runShownTimeRow(GetParam());
}

// GoogleTest asks for the rows while it registers tests, before any fixture exists, which is why
// rows() is static.
INSTANTIATE_TEST_SUITE_P(Discussions, DiscussionShownTimes, ::testing::ValuesIn(DiscussionShownTimes::rows()),
                         shownTimeCaseName);

} // namespace
} // namespace orvo::test
