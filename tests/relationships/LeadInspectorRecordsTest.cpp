// The inspector's derived lists: which history entries it shows and how
// each is titled, the Issues of an entry, and the lead's linked Stories with
// the notice for those the desk does not hold.
#include "relationships/leads/LeadInspectorRecords.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Pads the number with zeros to the twelve digits of the last group, so 10 ends in "000000000010".
// Different numbers give different ids, which lets the tests name events, leads, Issues and
// Stories by small numbers.
QUuid inspectorRecordsId(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Without a lead the event's opportunityId stays unset, as for an entry that belongs to the
// relationship alone.
TovelRelationshipEvent inspectorRecordsEvent(int n, std::optional<int> lead, const char *type, const char *title)
{
    TovelRelationshipEvent event;
    event.id = inspectorRecordsId(n);
    if (lead)
        event.opportunityId = inspectorRecordsId(*lead);
    event.eventType = QString::fromLatin1(type);
    event.title = QString::fromLatin1(title);
    return event;
}

QStringList inspectorRecordsTitles(const QList<TovelRelationshipEvent> &events)
{
    QStringList titles;
    for (const TovelRelationshipEvent &event : events)
        titles.append(event.title);
    return titles;
}

TEST(LeadInspectorRecords, RecentHistoryKeepsTheLeadsUpdatesAndCompletedEdits)
{
    // Maps the id of an event to the step that event completed. Event 3 is in it and event 2 is
    // not, which is the one difference between the two edits that counts.
    const QHash<QUuid, QString> completed{{inspectorRecordsId(3), QStringLiteral("Book the studio")}};
    // For lead 100, event 2 drops out as an edit that completed nothing, and events 4 and 5
    // because they are not this lead's. Event 7 would qualify, but three entries have been found
    // by then. The result keeps the order of the input.
    const QList<TovelRelationshipEvent> events{
        inspectorRecordsEvent(1, 100, "call_pitch", "pitch"),
        inspectorRecordsEvent(2, 100, "opportunity_edit", "edit, no step"),
        inspectorRecordsEvent(3, 100, "opportunity_edit", "edit that completed"),
        inspectorRecordsEvent(4, 200, "team_note", "another lead"),
        inspectorRecordsEvent(5, std::nullopt, "relationship_note", "no lead"),
        inspectorRecordsEvent(6, 100, "event_add", "added"),
        inspectorRecordsEvent(7, 100, "published", "fourth, cut"),
    };
    EXPECT_EQ(inspectorRecordsTitles(leadRecentHistory(events, inspectorRecordsId(100), completed)),
              (QStringList{"pitch", "edit that completed", "added"}));
    // A lead without entries gets an empty list, whatever the map holds.
    EXPECT_TRUE(leadRecentHistory(events, inspectorRecordsId(300), completed).isEmpty());
}

TEST(LeadInspectorRecords, HistoryTitles)
{
    // Ids 1 and 2 both have a step here and id 3 has none. The first row therefore shows that
    // having a step is not enough to replace a title: the type of the event counts too.
    const QHash<QUuid, QString> completed{{inspectorRecordsId(1), QStringLiteral("Send the deck")},
                                          {inspectorRecordsId(2), QStringLiteral("Book the studio")}};
    struct Case
    {
        int id;
        const char *type;
        const char *title;
        const char *shown;
    };
    const Case cases[] = {
        // An update keeps its own title, also when it set a step later done.
        {1, "call_pitch", "Call with Ana", "Call with Ana"},
        // A completing edit reads as the step it completed.
        {2, "opportunity_edit", "", "Book the studio"},
        // Any other entry: the history's own wording.
        {3, "opportunity_edit", "", "Opportunity details updated"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        const TovelRelationshipEvent event = inspectorRecordsEvent(c.id, 100, c.type, c.title);
        EXPECT_EQ(leadHistoryTitle(event, completed), QString::fromUtf8(c.shown));
    }
}

// The names are joined in the order of the Issues passed in, not in the order the entry lists
// them.
TEST(LeadInspectorRecords, HistoryIssuesFollowTheWorkspaceOrder)
{
    EditorialIssue spring;
    spring.id = inspectorRecordsId(10);
    spring.name = QStringLiteral("Spring & Summer");
    EditorialIssue winter;
    winter.id = inspectorRecordsId(11);
    winter.name = QStringLiteral("Winter");
    TovelRelationshipEvent event = inspectorRecordsEvent(1, 100, "call_pitch", "Call");
    // Winter comes first here, yet Spring leads the text. The id 99 matches no Issue and is
    // skipped without leaving an extra separator, and the names are shown in capitals.
    event.contextIssues = {winter.id, inspectorRecordsId(99), spring.id};
    EXPECT_EQ(leadHistoryIssues(event, {spring, winter}), QStringLiteral("SPRING & SUMMER / WINTER"));
    event.contextIssues = {inspectorRecordsId(99)};
    // With no known Issue left the text is empty. QString() also equals an empty string that is
    // not null, so the check does not tell the two apart.
    EXPECT_EQ(leadHistoryIssues(event, {spring, winter}), QString());
}

TEST(LeadInspectorRecords, LinkedStoriesAndTheirNotice)
{
    const LeadStoryChoice harbour{inspectorRecordsId(21), QStringLiteral("Harbour Light"), QStringLiteral("Planning")};
    const LeadStoryChoice night{inspectorRecordsId(22), QStringLiteral("City at Night"), QStringLiteral("Production")};
    // On the desk but not linked by the lead, so it must not be shown.
    const LeadStoryChoice other{inspectorRecordsId(23), QStringLiteral("Not linked"), QStringLiteral("Planning")};
    TovelOpportunity lead;
    // Linked in another order than the desk lists them, one the desk lacks.
    lead.storyIds = {night.id, inspectorRecordsId(29), harbour.id};
    struct Case
    {
        const char *name;
        QList<LeadStoryChoice> desk;
        // Decides how a gap is worded: while the desk is loading, a missing Story may still
        // arrive.
        EditorialLoad phase;
        QStringList shown;
        std::optional<QString> notice;
    };
    // The lead links Stories 22, 29 and 21. The first row shows 21 before 22, as the desk lists
    // them, and 29 causes the notice. In the second row 22 and 29 are missing, but the desk is
    // still loading, so the text speaks of opening. In the third the load has failed, so the
    // missing Stories are called unavailable.
    const Case cases[] = {
        {"one missing", {harbour, other, night}, EditorialLoad::loaded, {"Harbour Light", "City at Night"},
         QStringLiteral("Some linked Stories are unavailable.")},
        {"desk still opening", {harbour}, EditorialLoad::loading, {"Harbour Light"}, QStringLiteral("Opening linked Stories…")},
        {"no Story data", {}, EditorialLoad::failed, {}, QStringLiteral("Some linked Stories are unavailable.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LeadLinkedStories linked = leadLinkedStories(c.desk, c.phase, lead);
        QStringList titles;
        for (const LeadStoryChoice &story : linked.stories)
            titles.append(story.title);
        // Compares the titles as a list, so the order counts as well as which Stories are present.
        EXPECT_EQ(titles, c.shown);
        EXPECT_EQ(linked.notice, c.notice);
    }
    // Nothing linked: no rows and no notice, whatever the desk is doing.
    EXPECT_EQ(leadLinkedStories({harbour}, EditorialLoad::loading, TovelOpportunity()).notice, std::nullopt);
}

} // namespace
} // namespace orvo::test
