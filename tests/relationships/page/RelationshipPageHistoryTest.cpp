// The relationship page's history: the column's entries, linked Stories,
// an entry's detail and who may edit an update.
#include "RelationshipPageFixture.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST_F(RelationshipPageTest, TheHistoryColumnListsTheOpportunitysEntriesOrTheGeneralUpdates)
{
    const QString general = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000741");
    const QString otherRelationship = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000742");
    const QString spring = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000743");
    const QString plain = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000744");
    QJsonObject springNote = pageEvent(spring, "team_note", {{"opportunity_id", kStateLead}, {"relationship_id", kStateRelationship}});
    springNote.insert(QStringLiteral("context_issues"), QJsonArray{kPageIssueSpring});
    // The brand ids of the first two rows are crossed with their relationship ids, so only a match
    // on `relationship_id` picks `general` and leaves out `otherRelationship`.
    data->events = {pageEvent(general, "relationship_note", {{"relationship_id", kStateRelationship}, {"brand_id", kPageTalent}}),
                    pageEvent(otherRelationship, "relationship_note", {{"relationship_id", kPageTalent}, {"brand_id", kStateBrand}}),
                    springNote,
                    pageEvent(plain, "opportunity_edit", {{"opportunity_id", kStateLead}}),
                    pageEvent(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000745"), "team_note", {{"opportunity_id", kPageTalentLead}})};
    // The lead itself carries Autumn while Spring appears only in the note's context, so the
    // filter by Spring below has to look at the entry and not at the lead.
    data->opportunities.first().insert(QStringLiteral("issue_ids"), QJsonArray{kPageIssueAutumn});
    // Rows are set up before loading; a change to `data` after this point reaches the store only
    // through refresh().
    ASSERT_TRUE(loaded());
    // Turns entries into id text so that one comparison checks both which entries are listed and
    // their order.
    const auto ids = [](const QList<TovelRelationshipEvent> &events) {
        QStringList listed;
        for (const TovelRelationshipEvent &event : events)
            listed.append(lowerUuidText(event.id));
        return listed;
    };
    const auto shown = leadPage();
    // `plain` has no `relationship_id` and is still listed, so the opportunity id alone is enough.
    // The last row belongs to the talent's lead and drops out.
    EXPECT_EQ(ids(shown->historyColumnEvents()), (QStringList{spring, plain}));
    const QList<std::pair<QString, QUuid>> choices = shown->historyIssueChoices();
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices.at(1).first, QStringLiteral("Spring")) << "the workspace's Issue order";
    shown->setHistoryIssue(QUuid(kPageIssueSpring));
    EXPECT_EQ(shown->historyIssueMenuTitle(), QStringLiteral("Spring"));
    // `plain` has an empty `context_issues`, so it goes as soon as an Issue is chosen.
    EXPECT_EQ(ids(shown->historyColumnEvents()), QStringList{spring});
    shown->setGeneralUpdates(true);
    EXPECT_EQ(ids(shown->historyColumnEvents()), QStringList{general}) << "no Issue filter on general updates";
    EXPECT_TRUE(shown->historyIssueChoices().isEmpty());
    EXPECT_EQ(shown->historyBarTitle(), QStringLiteral("Maison Verrier"));
    shown->setGeneralUpdates(false);
    // The chosen Issue outlasts the switch to general updates and back: it is ignored there, not
    // cleared.
    EXPECT_EQ(ids(shown->historyColumnEvents()), QStringList{spring});
    // Selecting an opportunity clears the Issue filter, even when it is the one already shown.
    shown->selectOpportunity(QUuid(kStateLead));
    EXPECT_FALSE(shown->historyIssue().has_value());

    // A page entered through the brand reaches the same general update without setGeneralUpdates()
    // being called.
    const auto brandPage = page(RelationshipPageEntry::brand(QUuid(kStateBrand)));
    EXPECT_EQ(ids(brandPage->generalUpdateEvents()), QStringList{general});
}

TEST_F(RelationshipPageTest, LinkedStoriesFollowTheDesksListAndPhase)
{
    const QString missing = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000751");
    // Stored as Night, Coast, missing, the reverse of the desk's order, so the result shows which
    // order wins. The third id is on no desk row and is dropped, leaving two.
    data->opportunities.first().insert(QStringLiteral("story_ids"), QJsonArray{kPageStoryNight, kPageStoryCoast, missing});
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    const QList<RelationshipPageStory> linked = shown->linkedStories();
    ASSERT_EQ(linked.size(), 2);
    EXPECT_EQ(linked.first().title, QStringLiteral("Coast Portraits")) << "the desk's order";
    EXPECT_EQ(shown->issueLabel(linked.at(0).issueId), QStringLiteral("Spring"));
    EXPECT_EQ(shown->issueLabel(linked.at(1).issueId), QStringLiteral("No issue"));
    // An id that matches no Issue gets its own wording, distinct from a Story that has no Issue.
    EXPECT_EQ(shown->issueLabel(QUuid::createUuid()), QStringLiteral("Issue unavailable"));
    EXPECT_EQ(shown->linkedStorySubtitle(linked.at(1)), QStringLiteral("No issue \u00B7 Idea"));

    struct Case
    {
        EditorialLoad phase;
        bool stories;
        std::optional<QString> status;
    };
    // The unknown third id is still linked throughout, which is why a loaded desk with its full
    // list reports unavailable Stories. A loaded desk without a list gives the same text.
    const Case cases[] = {
        {EditorialLoad::idle, true, QStringLiteral("Opening linked Stories\u2026")},
        {EditorialLoad::loading, true, QStringLiteral("Opening linked Stories\u2026")},
        {EditorialLoad::denied, true, QStringLiteral("Linked Stories could not be loaded.")},
        {EditorialLoad::loaded, true, QStringLiteral("Some linked Stories are unavailable.")},
        {EditorialLoad::loaded, false, QStringLiteral("Some linked Stories are unavailable.")},
    };
    // Keeps a copy, since the loop empties the desk's list and the later steps need it back.
    const auto stories = desk.list;
    for (const Case &c : cases) {
        desk.phase = c.phase;
        desk.list = c.stories ? stories : std::nullopt;
        // No refresh is needed between cases, because the status is worked out from the desk at
        // each call. The phase number is printed to tell a failing case apart.
        EXPECT_EQ(shown->linkedStoriesStatus(), c.status) << int(c.phase);
    }
    desk.list = stories;
    desk.phase = EditorialLoad::failed;
    EXPECT_TRUE(shown->linkedStoriesFailed());
    // The retry goes through the desk's readStories(), so the counter moves from 0 to 1; nothing
    // earlier in the test may have asked for a read.
    shown->retryStoryReads();
    EXPECT_EQ(desk.reads, 1);

    desk.phase = EditorialLoad::loaded;
    // With the unknown id gone, each linked id is on the desk and the status disappears altogether
    // instead of turning into an empty string.
    data->opportunities.first().insert(QStringLiteral("story_ids"), QJsonArray{kPageStoryCoast});
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(shown->linkedStoriesStatus().has_value());
}

TEST_F(RelationshipPageTest, AnEntryDetailLinksItsOriginalItsCorrectionsAndItsStories)
{
    const QString original = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000791");
    const QString first = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000792");
    const QString second = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000793");
    const QJsonObject onLead{{"opportunity_id", kStateLead}};
    QJsonObject correctsFirst = pageEvent(first, "correction", onLead);
    // The link is stored on the correction and names the original. The page follows it in both
    // directions: supersededEntry() from the correction, supersedingEntries() from the original.
    correctsFirst.insert(QStringLiteral("supersedes"), original);
    QJsonObject correctsSecond = pageEvent(second, "correction", onLead);
    correctsSecond.insert(QStringLiteral("supersedes"), original);
    QJsonObject stories = pageEvent(original, "proposal", onLead);
    stories.insert(QStringLiteral("context_stories"), QJsonArray{kPageStoryNight, QStringLiteral("0a1b2c3d-0000-4000-8000-000000000794")});
    // The second correction is placed ahead of the first, so the order checked below can't come
    // from sorting by id.
    data->events = {correctsSecond, correctsFirst, stories};
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    // This copy is taken while the original is still held; the Story checks at the end use it
    // after the row has been removed.
    const TovelRelationshipEvent entry = *shownEvent(original);
    const QList<TovelRelationshipEvent> corrections = shown->supersedingEntries(entry);
    ASSERT_EQ(corrections.size(), 2);
    EXPECT_EQ(corrections.first().id, QUuid(second)) << "the store's order";
    EXPECT_EQ(shown->supersededEntry(*shownEvent(first))->id, QUuid(original));
    // The original is the last row, so this removes it and leaves both corrections pointing at an
    // id the store no longer has.
    data->events.removeLast();
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(shown->supersededEntry(*shownEvent(first)).has_value()) << "an original no longer held";

    const QList<RelationshipPageStory> linked = shown->entryStories(entry);
    // The entry names Night and an id the desk lacks, so two ids give one Story.
    ASSERT_EQ(linked.size(), 1) << "only the Stories the desk holds";
    EXPECT_EQ(shown->entryStoryLinkText(linked.first()), QStringLiteral("Night Markets \u00B7 No issue"));
    // Without a list the result is empty, though the entry still names its Stories.
    desk.list.reset();
    EXPECT_TRUE(shown->entryStories(entry).isEmpty());
}

TEST_F(RelationshipPageTest, OnlyTheAuthorWithWriteAccessMayEditOrDeleteAnUpdate)
{
    const QString own = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000761");
    const QString others = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000762");
    const QString recorded = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000763");
    const QString unrevised = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000764");
    const QString archivedLeads = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000765");
    const QString archivedLead = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000766");
    const QJsonObject onLead{{"opportunity_id", kStateLead}, {"relationship_id", kStateRelationship}};
    // The archived lead is in the same relationship as the open one, so being archived is what
    // sets it apart.
    data->opportunities.append(pageLead(archivedLead, kStateRelationship, "Old", "idea", true));
    // Each row after the first changes one thing that takes the buttons away: another actor, a
    // type that can't be edited, no note revision, or an archived lead. In `unrevised` the first
    // nullopt keeps the operator as actor and the second omits the revision.
    data->events = {pageEvent(own, "call_pitch", onLead),
                    pageEvent(others, "call_pitch", onLead, QStringLiteral("0a1b2c3d-0000-4000-8000-0000000007ff")),
                    pageEvent(recorded, "event_add", onLead),
                    pageEvent(unrevised, "call_pitch", onLead, std::nullopt, std::nullopt),
                    pageEvent(archivedLeads, "call_pitch", {{"opportunity_id", archivedLead}})};
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    const std::pair<QString, bool> expected[] = {
        {own, true}, {others, false}, {recorded, false}, {unrevised, false}, {archivedLeads, false}};
    // The entries come from the store and not from the history column, so the one on the archived
    // lead can be checked although the page shows a different lead.
    for (const auto &[id, buttons] : expected)
        EXPECT_EQ(shown->noteButtonsShown(*shownEvent(id)), buttons) << id.toStdString();
    EXPECT_TRUE(shown->noteEditEnabled());

    // While a form is open no entry offers the buttons.
    shown->beginNoteEdit(*shownEvent(own));
    EXPECT_FALSE(shown->noteButtonsShown(*shownEvent(own)));
    EXPECT_FALSE(shown->noteEditEnabled()) << "the page is dirty";
    EXPECT_FALSE(shown->canEditOpportunity());
    // The form has to be closed here; otherwise the last check would pass because of the open form
    // and not because write access was withdrawn.
    shown->cancelNoteEdit();

    data->editorialCanWrite = false;
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(shown->noteButtonsShown(*shownEvent(own)));
}

TEST_F(RelationshipPageTest, AnUpdateSavesWithinItsLimits)
{
    const QString titled = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000771");
    const QString untitled = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000772");
    // This entry gets a title that differs from its detail, so the title counts as its own and is
    // validated. The untitled one keeps the fixture's "Note" for both.
    QJsonObject withTitle = pageEvent(titled, "team_note", {{"opportunity_id", kStateLead}});
    withTitle.insert(QStringLiteral("title"), QStringLiteral("Deal"));
    withTitle.insert(QStringLiteral("detail"), QStringLiteral("Rates agreed"));
    data->events = {withTitle, pageEvent(untitled, "team_note", {{"opportunity_id", kStateLead}})};
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    // One visible character made of two UTF-16 units, a letter and a combining accent. 3000 of
    // them have a QString size of 6000 and must still pass, so the body limit can't be checked
    // with size().
    const QString accent = QStringLiteral("e\u0301");
    struct Case
    {
        const char *name;
        QString entry, title, body;
        bool saves;
    };
    // The limits are inclusive: 200 and 3000 pass, 201 and 3001 do not. Text of white space only
    // counts as empty in both fields, and an empty title is accepted only where the title is
    // derived.
    const Case cases[] = {
        {"a title of 200", titled, QString(200, QLatin1Char('t')), QStringLiteral("Body"), true},
        {"a title of 201", titled, QString(201, QLatin1Char('t')), QStringLiteral("Body"), false},
        {"an empty own title", titled, QStringLiteral("   "), QStringLiteral("Body"), false},
        {"a body of 3000 characters", titled, QStringLiteral("Deal"), accent.repeated(3000), true},
        {"a body of 3001 characters", titled, QStringLiteral("Deal"), accent.repeated(3001), false},
        {"a body of white space", titled, QStringLiteral("Deal"), QStringLiteral(" \n "), false},
        {"a derived title ignores the title field", untitled, QString(), QStringLiteral("Body"), true},
    };
    for (const Case &c : cases) {
        const TovelRelationshipEvent entry = *shownEvent(c.entry);
        shown->beginNoteEdit(entry);
        EXPECT_TRUE(shown->dirty());
        shown->setNoteTitle(c.title);
        shown->setNoteBody(c.body);
        // The check for a given entry and the state of the save button must agree in each case.
        EXPECT_EQ(shown->canSaveNote(entry), c.saves) << c.name;
        EXPECT_EQ(shown->noteSaveEnabled(), c.saves) << c.name;
        // Closes the form so that the next case starts from a page that is not dirty.
        shown->cancelNoteEdit();
    }
    // The form opens on the detail, or the title when the detail is empty.
    QJsonObject titleOnly = pageEvent(untitled, "team_note", {{"opportunity_id", kStateLead}});
    // Only the detail is blanked; the title stays "Note", which is the text the form falls back
    // to.
    titleOnly.insert(QStringLiteral("detail"), QString());
    data->events = {titleOnly};
    ASSERT_TRUE(refresh());
    // The body comes from the refreshed entry, so nothing typed in the cancelled cases above
    // carries over.
    shown->beginNoteEdit(*shownEvent(untitled));
    EXPECT_EQ(shown->noteBody(), QStringLiteral("Note"));
}

} // namespace
} // namespace orvo::test
