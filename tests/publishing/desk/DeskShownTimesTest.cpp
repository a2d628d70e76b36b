// The desk's history days with the computer in one zone and the entry logged
// in UTC: an entry (on a Story's sheet, a relationship's page or its entry's
// detail) is dated by the operator's own day across a summer-time gap and
// fold, at midnight and at 24:00; a due date is the day it writes, on the
// desk's Leads page too.
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "editorial/EditorialJSON.h"
#include "publishing/stories/StorySheetState.h"
#include "relationships/RelationshipHistory.h"
#include "relationships/RelationshipRecords.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/views/page/RelationshipSubPageHost.h"
#include "relationships/views/page/RelationshipUnfinishedEditNotice.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"

#include "support/ShownTimesTable.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

// The day on the relationship page's history, from the logged instant as the server writes it.
QString historyPlateDay(const char *createdAt)
{
    return historyEntryDateText(QString::fromLatin1(createdAt));
}

QString storyHistoryDay(const char *createdAt)
{
    return EditorialStorySheet::historyDay(QString::fromLatin1(createdAt));
}

// The actor's name has an ampersand and mixed case because the line shows it in capitals: "Ana &
// Co" has to come out as "ANA & CO", with the ampersand kept.
QString entryDetailLine(const char *createdAt)
{
    TovelRelationshipEvent entry;
    entry.createdAt = QString::fromLatin1(createdAt);
    entry.actorName = QStringLiteral("Ana & Co");
    return entryDetailMetaLine(entry);
}

// Builds the smallest change record that sets a due date, {"after": {"due_date": day}} with
// nothing before it, and reads the first row made from it. With no rows it answers an empty
// string, so the case fails on a comparison instead of reading past an empty list.
QString dueDateChange(const char *day)
{
    TovelRelationshipEvent entry;
    EditorialJSON::Object after;
    after.insert(QStringLiteral("due_date"), EditorialJSON::string(QString::fromLatin1(day)));
    EditorialJSON::Object changes;
    changes.insert(QStringLiteral("after"), EditorialJSON::object(after));
    entry.changes = EditorialJSON::object(changes);
    const QList<RelationshipChangeRow> rows = changeRows(entry, {});
    return rows.isEmpty() ? QString() : rows.first().value;
}

// The due tag a lead's inspector on the desk's Leads page shows.
QString leadDueTag(const char *dueDate)
{
    // The format leaves out the year, so 2026-03-08 reads "Due 8 MAR".
    return QStringLiteral("Due ") + formatRelationshipDate(QString::fromLatin1(dueDate), QStringLiteral("d MMM"));
}

class DeskShownTimes : public ::testing::TestWithParam<ShownTimeRow>
{
public:
    // Each row names the widget, the case, the computer's zone, a function that makes the text and
    // the text expected. The function is called when the row runs, not while the table is built,
    // so the day is worked out under that row's zone.
    static std::vector<ShownTimeRow> rows()
    {
        const char *story = shownOn<EditorialStorySheetView>();
        const char *page = shownOn<TovelRelationshipWorkspaceView>();
        const char *detail = shownOn<RelationshipSubPageHost>();
        const char *desk = shownOn<EditorialDeskView>();
        // The middle dot that parts the day from the name in the entry's detail.
        const QString dot = QStringLiteral(" \u00B7 ");
        // Logged instants move with the zone: 03:30 UTC on 6 June is 20:30 on 5 June in Los
        // Angeles, and 09:30 UTC on 1 November is the second 01:30 there, as the clocks went back
        // at 09:00 UTC. 24:00 on 5 June is the start of 6 June. Due dates do not move:
        // 2026-03-08T00:00:00Z would be 16:00 on 7 March in Los Angeles if read as an instant, yet
        // the tag must say 8 MAR.
        return {
            {story, "entry logged on the evening before UTC's day", "America/Los_Angeles",
             [] { return storyHistoryDay("2026-06-06T03:30:00Z"); }, QStringLiteral("5 JUN 2026")},
            {story, "entry logged in the summer-time gap's night", "America/Los_Angeles",
             [] { return storyHistoryDay("2026-03-08T10:30:00Z"); }, QStringLiteral("8 MAR 2026")},
            {story, "entry logged at midnight", "Europe/Paris", [] { return storyHistoryDay("2026-03-07T23:00:00Z"); },
             QStringLiteral("8 MAR 2026")},
            {page, "entry logged on the evening before UTC's day", "America/Los_Angeles",
             [] { return historyPlateDay("2026-06-06T03:30:00Z"); }, QStringLiteral("5 JUN 2026")},
            {page, "entry logged in the fold, the second 01:30", "America/Los_Angeles",
             [] { return historyPlateDay("2026-11-01T09:30:00Z"); }, QStringLiteral("1 NOV 2026")},
            {page, "entry logged at 24:00, the next midnight", "UTC", [] { return historyPlateDay("2026-06-05T24:00:00Z"); },
             QStringLiteral("6 JUN 2026")},
            {page, "due date set, a day no zone moves", "Asia/Tokyo", [] { return dueDateChange("2026-06-05"); },
             QStringLiteral("5 JUN 2026")},
            {page, "due date set, seen west of UTC", "America/Los_Angeles", [] { return dueDateChange("2026-06-05"); },
             QStringLiteral("5 JUN 2026")},
            {desk, "lead due on a day, seen east of UTC", "Pacific/Kiritimati", [] { return leadDueTag("2026-03-08"); },
             QStringLiteral("Due 8 MAR")},
            {desk, "lead due on a day, seen west of UTC", "Pacific/Pago_Pago", [] { return leadDueTag("2026-03-08"); },
             QStringLiteral("Due 8 MAR")},
            {desk, "lead due on New York's summer-time night, seen there", "America/New_York",
             [] { return leadDueTag("2026-03-08"); }, QStringLiteral("Due 8 MAR")},
            {desk, "lead due date sent as UTC's midnight, seen west of UTC", "America/Los_Angeles",
             [] { return leadDueTag("2026-03-08T00:00:00Z"); }, QStringLiteral("Due 8 MAR")},
            {detail, "entry logged on the evening before UTC's day", "America/Los_Angeles",
             [] { return entryDetailLine("2026-06-06T03:30:00Z"); }, QStringLiteral("5 JUN 2026") + dot + QStringLiteral("ANA & CO")},
            {detail, "entry logged a minute after midnight east of UTC", "Pacific/Kiritimati",
             [] { return entryDetailLine("2026-01-01T00:01:00+14:00"); }, QStringLiteral("1 JAN 2026") + dot + QStringLiteral("ANA & CO")},
        };
    }
};

TEST_P(DeskShownTimes, ShowsEachDayAsTheOperatorsOwn)
{
    // The expected texts have English month names with the day first, so the locale is fixed
    // instead of taken from the computer. The default holds for the whole process, hence the
    // return to the C locale afterwards.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    runShownTimeRow(GetParam());
    QLocale::setDefault(QLocale::c());
}

INSTANTIATE_TEST_SUITE_P(Desk, DeskShownTimes, ::testing::ValuesIn(DeskShownTimes::rows()), shownTimeCaseName);

} // namespace
} // namespace orvo::test
