/*
 * Checks the catalogue rules that turn the desk's stories and filters into visible rows, then the
 * table model that presents those rows. The fixture fills a fake desk with two current stories and
 * one archived one, and the tests change the desk's data or filters in place before asking again.
 * The rules are free functions that take the data, the filters and a locale, while the model is
 * built on the desk and picks up changes when reload() is called.
 */
#include "StoryCatalogueTestSupport.h"

#include "publishing/catalogue/views/EditorialStoryCatalogueModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// A fixed locale keeps title and name ordering independent of the machine that runs the tests.
const QLocale kCatalogueLocale(QStringLiteral("en_US"));

QStringList titles(const QList<EditorialStory> &stories)
{
    QStringList out;
    for (const EditorialStory &story : stories)
        out.append(story.title);
    return out;
}

class StoryCatalogueRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The older story is listed first on purpose: with the default sort the rows come out as
        // Night swim, Dawn run, so an unsorted result would show. Night swim alone has a format,
        // an owner and an issue, which lets a filter on any of these tell the two current stories
        // apart.
        EditorialStoryWorkspace workspace;
        night = catalogueStory(QStringLiteral("Night swim"), QStringLiteral("2026-03-02T10:00:00Z"));
        night.formatName = QStringLiteral("Portfolio");
        night.ownerId = owner;
        night.issueId = spring;
        dawn = catalogueStory(QStringLiteral("Dawn run"), QStringLiteral("2026-03-01T10:00:00Z"));
        archived = catalogueStory(QStringLiteral("Old news"), QStringLiteral("2026-01-01T10:00:00Z"));
        archived.archived = true;
        workspace.stories = {dawn, night, archived};
        workspace.owners = {EditorialChoice{owner, QStringLiteral("Cy")}};
        desk.data = workspace;
    }

    // Computed afresh on each call, so a test can change desk.filters or desk.data and see the
    // effect at once.
    QStringList visible() const { return titles(visibleStories(desk.data, desk.filters, kCatalogueLocale)); }

    const QUuid owner = QUuid::createUuid();
    const QUuid spring = QUuid::createUuid();
    EditorialStory night;
    EditorialStory dawn;
    EditorialStory archived;
    FakeStoryDesk desk;
};

TEST_F(StoryCatalogueRulesTest, SearchLooksAtTitleConceptAndFormatOnly)
{
    // Title, concept and format are searched as one joined text without regard to case. That is
    // why "swim concept" matches across the end of the title and the concept that follows it, and
    // "PORTFOLIO" finds the format "Portfolio".
    const struct {
        const char *query;
        QStringList expected;
    } cases[] = {
        {"", {"Night swim", "Dawn run"}},
        {" ", {"Night swim", "Dawn run"}}, // the searched text always holds the separating spaces
        {"swim concept", {"Night swim"}},
        {"PORTFOLIO", {"Night swim"}},
        {"Cy", {}},     // the owner's name is not searched
        {"Bo Li", {}},  // nor the owner name on the story
        {"dawn", {"Dawn run"}},
    };
    for (const auto &c : cases) {
        desk.filters.query = QString::fromLatin1(c.query);
        EXPECT_EQ(visible(), c.expected) << c.query;
    }
}

TEST_F(StoryCatalogueRulesTest, ArchiveOwnerStageAndIssueFilters)
{
    // The archived filter switches between two sets and does not add to the list: when on, the two
    // current stories disappear.
    desk.filters.archived = true;
    EXPECT_EQ(visible(), QStringList{QStringLiteral("Old news")});
    desk.filters.archived = false;

    desk.filters.owner = uuidText(owner);
    EXPECT_EQ(visible(), QStringList{QStringLiteral("Night swim")});
    // An id that belongs to no story hides everything; it does not fall back to showing all
    // owners. The filter is then put back to "All owners" so that the issue checks start from the
    // full list.
    desk.filters.owner = uuidText(QUuid::createUuid());
    EXPECT_TRUE(visible().isEmpty());
    desk.filters.owner = QStringLiteral("All owners");

    // The archived story has no issue either, but stays out because the archived filter is off
    // again.
    desk.filters.issue = QStringLiteral("No issue");
    EXPECT_EQ(visible(), QStringList{QStringLiteral("Dawn run")});
    desk.filters.issue = uuidText(spring);
    EXPECT_EQ(visible(), QStringList{QStringLiteral("Night swim")});
    desk.filters.issue = uuidText(spring).toLower(); // ids compare as upper-case text
    EXPECT_TRUE(visible().isEmpty());
    desk.filters.issue = QStringLiteral("All issues");

    // The stage filter holds the label shown to the user, "In development", and not the stored
    // stage value.
    desk.filters.stage = QStringLiteral("Commissioned");
    EXPECT_TRUE(visible().isEmpty());
    desk.filters.stage = QStringLiteral("In development");
    EXPECT_EQ(visible().size(), 2);
}

TEST_F(StoryCatalogueRulesTest, SortOrders)
{
    // The twin shares Dawn run's creation time and follows it in the list, which makes the tie
    // visible in both date orders.
    EditorialStory twin = catalogueStory(QStringLiteral("Issue 10"), dawn.createdAt);
    EditorialStory two = catalogueStory(QStringLiteral("issue 2"), QStringLiteral("2026-02-01T00:00:00Z"));
    desk.data->stories = {dawn, twin, night, two};

    desk.filters.sort = QStringLiteral("Newest first");
    EXPECT_EQ(visible(), (QStringList{"Night swim", "Dawn run", "Issue 10", "issue 2"})); // equal dates keep server order
    desk.filters.sort = QStringLiteral("Oldest first");
    // Turning the order round does not turn ties round: Dawn run still precedes Issue 10, as in
    // the list. Sorting newest first and reversing the result would swap them.
    EXPECT_EQ(visible(), (QStringList{"issue 2", "Dawn run", "Issue 10", "Night swim"}));
    desk.filters.sort = story_catalogue::titleAToZ();
    // Titles compare without regard to case and with digits read as numbers, so 2 comes before 10.
    // A plain character comparison would give Dawn run, Issue 10, Night swim, issue 2.
    EXPECT_EQ(visible(), (QStringList{"Dawn run", "issue 2", "Issue 10", "Night swim"}));
    EXPECT_EQ(titles(visibleStories(desk.data, desk.filters, QLocale::c())),
              (QStringList{"Dawn run", "issue 2", "Issue 10", "Night swim"}))
        << "a machine without LANG orders as the console's English";
    // An unknown sort text acts as newest first, so a stale or foreign value still gives a usable
    // order.
    desk.filters.sort = QStringLiteral("Something else");
    EXPECT_EQ(visible().first(), QStringLiteral("Night swim"));
}

TEST_F(StoryCatalogueRulesTest, OwnerChoicesAddUnavailableOwnersOnce)
{
    const QUuid gone = QUuid::createUuid();
    // Both stories point to an owner id that is missing from the owners list. They share that id
    // under two names, so one choice is expected, with the name from the first story.
    EditorialStory a = catalogueStory(QStringLiteral("A"), QStringLiteral("1"));
    a.ownerId = gone;
    a.ownerName = QStringLiteral("Ada");
    EditorialStory b = a;
    b.ownerName = QStringLiteral("Ada Renamed");
    b.archived = true;
    desk.data->stories.append({a, b});
    desk.data->owners.append(EditorialChoice{owner, QStringLiteral("Cy again")}); // a repeated id: the first stays

    const QList<EditorialChoice> choices = storyOwnerChoices(desk.data, kCatalogueLocale);
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices.at(0).name, QStringLiteral("Ada · Unavailable"));
    EXPECT_EQ(choices.at(1).name, QStringLiteral("Cy"));
    // Without loaded data there are no choices, not even for owners.
    EXPECT_TRUE(storyOwnerChoices(std::nullopt).isEmpty());
}

TEST_F(StoryCatalogueRulesTest, FocusSteps)
{
    // The rows are Night swim, then Dawn run. Without a focused row a step down enters at the top
    // and a step up enters at the bottom; at either end a further step stays where it is.
    const QList<EditorialStory> rows = visibleStories(desk.data, desk.filters, kCatalogueLocale);
    EXPECT_EQ(storyFocusStep(rows, std::nullopt, +1), rows.first().id);
    EXPECT_EQ(storyFocusStep(rows, std::nullopt, -1), rows.last().id);
    EXPECT_EQ(storyFocusStep(rows, rows.first().id, -1), rows.first().id);
    EXPECT_EQ(storyFocusStep(rows, rows.last().id, +1), rows.last().id);
    EXPECT_EQ(storyFocusStep(rows, rows.first().id, +1), rows.at(1).id);
    EXPECT_EQ(storyFocusStep(rows, archived.id, +1), rows.first().id); // not visible: from nowhere
    // With no rows there is nothing to focus, so the result is empty and must be checked before
    // use.
    EXPECT_FALSE(storyFocusStep({}, std::nullopt, +1));
}

TEST_F(StoryCatalogueRulesTest, IssueNames)
{
    // An unloaded workspace, an unknown id and a missing id give the same text, so callers need no
    // separate case for them.
    EXPECT_EQ(storyIssueName(std::nullopt, spring), QStringLiteral("No issue"));
    EditorialWorkspace workspace;
    workspace.issues = {EditorialIssue{spring, QStringLiteral("Spring"), 1, true}};
    EXPECT_EQ(storyIssueName(workspace, spring), QStringLiteral("Spring"));
    EXPECT_EQ(storyIssueName(workspace, QUuid::createUuid()), QStringLiteral("No issue"));
    EXPECT_EQ(storyIssueName(workspace, std::nullopt), QStringLiteral("No issue"));
}

TEST_F(StoryCatalogueRulesTest, ModelKeepsRowsWhenTheStoriesStayTheSame)
{
    // The model compares the new rows with those it holds. Changed cell content is announced as a
    // data change, while a changed set or order of stories resets the model, which makes Qt views
    // drop their selection and current row.
    EditorialStoryCatalogueModel model(desk);
    model.setLocale(kCatalogueLocale);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(EditorialStoryCatalogueModel::StageColumn, Qt::Horizontal).toString(),
              QStringLiteral("EDITORIAL STAGE"));
    const QModelIndex first = model.index(0, EditorialStoryCatalogueModel::StoryColumn);
    EXPECT_EQ(first.data().toString(), QStringLiteral("Night swim"));
    EXPECT_EQ(first.data(EditorialStoryCatalogueModel::FormatRole).toString(), QStringLiteral("Portfolio"));
    EXPECT_EQ(model.index(1, 0).data(EditorialStoryCatalogueModel::FormatRole).toString(),
              QStringLiteral("Format not selected"));
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Open Story: Night swim"));
    // The story has an issue id, but the desk's issues are not loaded yet, so the name cannot be
    // found.
    EXPECT_EQ(model.index(0, EditorialStoryCatalogueModel::IssueColumn).data().toString(), QStringLiteral("No issue"));

    // The spies start after the first load and the locale change, so they count just what the two
    // reloads below emit.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    EditorialWorkspace workspace;
    workspace.issues = {EditorialIssue{spring, QStringLiteral("Spring"), 1, false}};
    // The stories are untouched and just the issue name becomes known, so the rows stay and one
    // data change covers it.
    desk.issues = workspace;
    model.reload();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model.index(0, EditorialStoryCatalogueModel::IssueColumn).data().toString(), QStringLiteral("Spring"));

    // Oldest first swaps the two rows, moving Dawn run from row 1 to row 0, and a moved row calls
    // for a reset.
    desk.filters.sort = QStringLiteral("Oldest first");
    model.reload();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowOf(dawn.id), 0);
}

} // namespace
} // namespace orvo::test
