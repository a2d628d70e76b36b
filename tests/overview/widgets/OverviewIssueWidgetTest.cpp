#include "overview/widgets/OverviewWidgetFixture.h"

#include "design/kit/ThemedWidgets.h"

#include "app/session/WorkspaceSession.h"
#include "overview/views/widgets/OverviewIssueWidget.h"
#include "overview/views/widgets/OverviewOneLineLabel.h"
#include "platform/json/UuidText.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"

#include <QAbstractButton>
#include <QTest>

namespace orvo::test {
namespace {

QString fullText(const QWidget &widget, const char *name)
{
    const auto *label = widget.findChild<OverviewOneLineLabel *>(QString::fromLatin1(name));
    return label ? label->fullText() : QStringLiteral("<none>");
}

class OverviewIssueWidgetTest : public OverviewWidgetTest
{
protected:
    // The order matters: the base class prepares the session, editorial access arrives later and
    // has to be waited for, and the desk needs its tenant before it reads. A failed assertion here
    // keeps the test body from running on a half-loaded desk.
    void SetUp() override
    {
        OverviewWidgetTest::SetUp();
        ASSERT_TRUE(waitUntil([&] { return publishing().editorialAccess().has_value(); }, kStandInFinishes));
        desk().adoptTenant(localbackend::demo::tenantId());
        await(desk().refreshIfNeeded(false), kStandInFinishes);
        ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
        ASSERT_TRUE(desk().selectedIssueRecord());
        ASSERT_EQ(desk().selectedIssueRecord()->name, QStringLiteral("Spring 2027"));
    }

    PublishingState &publishing() const { return session->publishingState(); }
    EditorialDeskState &desk() const { return publishing().editorialDesk(); }
    // Null when the desk's board is of another type, so callers check it before use.
    EditorialBoardState *board() const { return dynamic_cast<EditorialBoardState *>(&desk().board()); }

    // Pass another awaited state when the widget cannot reach its face, for example without a
    // selected issue; otherwise the wait runs out and fails. The widget has no parent, so the
    // returned pointer is its only owner.
    std::unique_ptr<OverviewIssueWidget> show(bool plan, WidgetSize size, bool editing = false,
                                              OverviewIssueWidget::Shown awaited = OverviewIssueWidget::Shown::face)
    {
        auto widget = std::make_unique<OverviewIssueWidget>(plan, size, editing, &session->appState(), &publishing(),
                                                            nullptr);
        widget->resize(overviewWidgetCell(size));
        widget->show();
        // This has to be an expectation, because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(waitUntil([&] { return widget->shown() == awaited; }, kStandInFinishes));
        return widget;
    }

    // A null target ends only this function and not the calling test, which goes on with the
    // failure recorded.
    void press(OverviewIssueWidget &widget, QWidget *target)
    {
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton);
        // The target must be set as soon as the click returns. Without this check a click that was
        // ignored would pass the wait below at once.
        EXPECT_TRUE(widget.requested());
        EXPECT_TRUE(waitUntil([&] { return !widget.requested(); }, kStandInFinishes));
    }

    // The story is closed first because an open one makes the next opening refuse with "Finish the
    // open edit first."
    void backToOverview()
    {
        desk().closeStory();
        ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    }

    // Rows carry an id or index after a fixed prefix, so they are found by the prefix at any
    // depth. Tests take the first entry as the first row.
    static QList<QWidget *> childrenNamed(QWidget &widget, const QString &prefix)
    {
        QList<QWidget *> found;
        for (QWidget *child : widget.findChildren<QWidget *>()) {
            if (child->objectName().startsWith(prefix))
                found.append(child);
        }
        return found;
    }
};

// The demo's spring Issue: the plan's name and counts at every size and its
// positions at m only; production rows by size; only the production plate
// names the Issue.
TEST_F(OverviewIssueWidgetTest, ShowsTheSpringIssueAtEachSize)
{
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        auto plan = show(true, size);
        ASSERT_EQ(plan->shown(), OverviewIssueWidget::Shown::face);
        EXPECT_EQ(fullText(*plan, "issueName"), QStringLiteral("Spring 2027"));
        // Only the wording is compared, so the demo may change its number of stories as long as
        // the plural stays right.
        EXPECT_TRUE(fullText(*plan, "issueCounts").contains(QStringLiteral(" stories · ")));
        EXPECT_EQ(childText(*plan, "widgetTitle"), QStringLiteral("EDITORIAL PLAN"));
        // The plan has this label too but keeps it hidden, so the check is for hidden and not for
        // missing.
        EXPECT_TRUE(plan->findChild<QWidget *>(QStringLiteral("plateIssueName"))->isHidden());
        const QList<QWidget *> positions = childrenNamed(*plan, QStringLiteral("position-"));
        EXPECT_EQ(positions.size(), size == WidgetSize::m ? 3 : 0);

        auto production = show(false, size);
        ASSERT_EQ(production->shown(), OverviewIssueWidget::Shown::face);
        EXPECT_EQ(childText(*production, "widgetTitle"), QStringLiteral("PRODUCTION"));
        EXPECT_EQ(fullText(*production, "plateIssueName"), QStringLiteral("Spring 2027"));
        EXPECT_FALSE(production->findChild<QWidget *>(QStringLiteral("plateIssueName"))->isHidden());
        const QList<QWidget *> actions = childrenNamed(*production, QStringLiteral("action-"));
        ASSERT_FALSE(actions.isEmpty());
        EXPECT_EQ(actions.size(), size == WidgetSize::s ? 1 : 3);
        for (QWidget *action : actions) {
            EXPECT_TRUE(action->accessibleName().startsWith(QStringLiteral("Spring 2027 · ")));
            // The tooltip and the accessible name carry the same text; plainToolTip wraps it so
            // that a title with "&" or a tag is not read as rich text.
            EXPECT_EQ(action->toolTip(), plainToolTip(action->accessibleName())) << "shown as typed";
            EXPECT_NE(fullText(*action, "actionStage"), QStringLiteral("<none>"));
        }
    }
}

// "Choose an issue in Desk" without a selected Issue; an opening whose Issue
// is no longer the desk's after its read refuses; loading while the desk has
// not loaded.
TEST_F(OverviewIssueWidgetTest, ChooseAndLoadingStates)
{
    auto widget = show(true, WidgetSize::m);
    desk().clearSelectedIssue();
    // No wait is needed: the widget follows the desk's selection within the call that clears it.
    EXPECT_EQ(widget->shown(), OverviewIssueWidget::Shown::chooseIssue);
    EXPECT_EQ(childText(*widget, "issueChoose"), QStringLiteral("Choose an issue in Desk"));
    auto production = show(false, WidgetSize::s, false, OverviewIssueWidget::Shown::chooseIssue);
    // The opening's desk read selects the spring Issue again: the Issue
    // asked for (none) is no longer the desk's, so nothing opens.
    press(*production, production->findChild<QWidget *>(QStringLiteral("issueChoose")));
    EXPECT_TRUE(desk().selectedIssue());
    EXPECT_EQ(production->notice(), QStringLiteral("This issue is unavailable."));
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);

    desk().reset(false);
    // Built directly and never shown, because this is about the state a new widget starts in while
    // the desk has no data.
    auto loading = std::make_unique<OverviewIssueWidget>(true, WidgetSize::m, false, &session->appState(),
                                                         &publishing(), nullptr);
    EXPECT_EQ(loading->shown(), OverviewIssueWidget::Shown::loading);
}

// The plan opens the Issue on "By Issue" and a placed Story selected on the
// board; production opens a Story with its entry step, every owner shown
// and the table scrolled to it.
TEST_F(OverviewIssueWidgetTest, OpensTheIssueAndItsStories)
{
    auto plan = show(true, WidgetSize::m);
    press(*plan, plan->findChild<QWidget *>(QStringLiteral("issueHeading")));
    EXPECT_FALSE(plan->notice());
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::publishing);
    EXPECT_EQ(desk().deskPage(), QStringLiteral("By Issue"));
    // The desk also keeps the last plan page by itself, so both values must name the page that was
    // opened.
    EXPECT_EQ(desk().lastPlanPage(), QStringLiteral("By Issue"));
    EXPECT_FALSE(desk().openedStory());
    backToOverview();

    // The spring board's first positions are open slots: one opens the Issue.
    QWidget *open = childrenNamed(*plan, QStringLiteral("position-")).value(0);
    ASSERT_TRUE(open);
    EXPECT_EQ(fullText(*open, "positionTitle"), QStringLiteral("Open slot"));
    press(*plan, open);
    EXPECT_EQ(desk().deskPage(), QStringLiteral("By Issue"));
    EXPECT_FALSE(desk().openedStory());
    backToOverview();

    // A paused Story opens from the plan, selected on the board.
    std::optional<QUuid> paused;
    // The id is looked up in the desk's own data, so the test does not depend on a fixed demo id.
    // If several stories are paused, the last one is taken.
    for (const EditorialStory &story : desk().storyData()->stories) {
        if (story.issueId == desk().selectedIssue() && story.stage == QLatin1String("paused"))
            paused = story.id;
    }
    ASSERT_TRUE(paused);
    // The request is made directly because a paused story need not be among the three positions on
    // the face. It takes the same issue and story pair that a press would produce.
    plan->request({desk().selectedIssue(), paused});
    ASSERT_TRUE(waitUntil([&] { return !plan->requested(); }, kStandInFinishes));
    EXPECT_FALSE(plan->notice());
    EXPECT_EQ(desk().openedStory(), paused);
    // Guards the next line, since board() may return null.
    ASSERT_TRUE(board());
    EXPECT_EQ(board()->selected(), paused);
    EXPECT_FALSE(desk().storyEntryAction) << "a plan opening takes no entry step";
    backToOverview();

    auto production = show(false, WidgetSize::m);
    QWidget *first = childrenNamed(*production, QStringLiteral("action-")).value(0);
    ASSERT_TRUE(first);
    // The row's name holds the story id after the prefix. It is read before the press, so the
    // later comparisons do not need the row to outlive the opening.
    const QString storyText = first->objectName().mid(QStringLiteral("action-").size());
    press(*production, first);
    EXPECT_FALSE(production->notice());
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::publishing);
    EXPECT_EQ(desk().deskPage(), QStringLiteral("Production"));
    ASSERT_TRUE(desk().openedStory());
    EXPECT_EQ(uuidText(*desk().openedStory()), storyText);
    EXPECT_EQ(desk().productionScrollPosition().id(), storyText);
    EXPECT_EQ(desk().filters().productionOwner, QStringLiteral("All owners"));
    EXPECT_TRUE(desk().storyEntryAction);
}

// Each refusal shows its text with Retry and leaves Publishing as it was.
TEST_F(OverviewIssueWidgetTest, RefusedOpeningsChangeNothing)
{
    // The hooks and their owner are declared before the cases because the lambdas hold references
    // to them and the app state is given their addresses.
    OpenEditorHooks editor;
    VetoingHooks veto;
    QObject owner;
    struct Case
    {
        const char *name;
        bool plan;
        // Brings about the obstacle and returns the target to ask for. It runs only after the
        // widget has reached its face and the desk's page has been noted.
        std::function<OverviewIssueWidget::Target()> arrange;
        QString notice;
    };
    // This target is valid in itself, so in the cases that use it the refusal can come only from
    // the open edit.
    const auto issueOnly = [this] { return OverviewIssueWidget::Target{desk().selectedIssue(), std::nullopt}; };
    const std::vector<Case> cases{
        {"a story open on the desk", true,
         [&] {
             // A random id is enough: a story being open is what blocks, whichever story it is.
             desk().openStory(QUuid::createUuid());
             return issueOnly();
         },
         QStringLiteral("Finish the open edit first.")},
        {"an editor open in the window", false,
         [&] {
             session->appState().setWorkspaceHooks(&owner, &editor);
             return issueOnly();
         },
         QStringLiteral("Finish the open edit first.")},
        {"a module holding unsaved work", true,
         [&] {
             session->appState().setWorkspaceHooks(&owner, &veto);
             return issueOnly();
         },
         QStringLiteral("Finish the open edit first.")},
        {"another issue", true,
         [] { return OverviewIssueWidget::Target{QUuid::createUuid(), std::nullopt}; },
         QStringLiteral("This issue is unavailable.")},
        {"a story the desk does not hold", true,
         [this] {
             return OverviewIssueWidget::Target{desk().selectedIssue(), QUuid::createUuid()};
         },
         QStringLiteral("This story is unavailable.")},
        {"a paused story from production", false,
         [this] {
             // The plan opens the same kind of story; production refuses it, as paused stories are
             // never among its actions.
             for (const EditorialStory &story : desk().storyData()->stories) {
                 if (story.issueId == desk().selectedIssue() && story.stage == QLatin1String("paused"))
                     return OverviewIssueWidget::Target{story.issueId, story.id};
             }
             // A fatal assertion cannot be used in a lambda that returns a target, so the failure
             // is recorded and an empty target returned.
             ADD_FAILURE() << "the spring Issue has a paused Story";
             return OverviewIssueWidget::Target{};
         },
         QStringLiteral("This story is unavailable.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = show(c.plan, WidgetSize::m);
        const QString page = desk().deskPage();
        // The board's selection is noted as well, because an opening of a story would change it
        // along with the page.
        const std::optional<QUuid> selected = board() ? board()->selected() : std::nullopt;
        widget->request(c.arrange());
        ASSERT_TRUE(waitUntil([&] { return !widget->requested(); }, kStandInFinishes));
        EXPECT_EQ(widget->notice(), c.notice);
        EXPECT_EQ(widget->shown(), OverviewIssueWidget::Shown::notice);
        EXPECT_EQ(childText(*widget, "issueNotice"), c.notice);
        EXPECT_TRUE(widget->findChild<QAbstractButton *>(QStringLiteral("issueRetry")));
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_EQ(desk().deskPage(), page);
        EXPECT_EQ(board() ? board()->selected() : std::nullopt, selected);
        // Both kinds of obstacle are removed after every case, whichever one was used. Left in
        // place, a hook or an open story would refuse the next case for the wrong reason.
        session->appState().clearWorkspaceHooks(&owner);
        desk().closeStory();
    }

    // Editing: the face takes no press and a request opens nothing.
    auto editing = show(true, WidgetSize::m, true);
    QTest::mouseClick(editing->findChild<QWidget *>(QStringLiteral("issueHeading")), Qt::LeftButton);
    // Checked without a wait: an accepted click would have set the target before it returned.
    EXPECT_FALSE(editing->requested());
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
}

// A failed desk read shows "Issue could not be opened." with Retry, which
// reads the desk again.
TEST_F(OverviewIssueWidgetTest, AFailedDeskReadOffersRetry)
{
    const QString stories = QString::fromLatin1(EditorialDeskState::kStoriesProcedure);
    // SetUp has already loaded the desk, so it is reset for the refresh to read again. The failure
    // is set before that refresh, or the read would succeed.
    desk().reset(true);
    standIn.fail(stories, QStringLiteral("P0001"), QStringLiteral("down"));
    await(desk().refreshIfNeeded(false), kStandInFinishes);
    ASSERT_EQ(desk().phase(), EditorialLoad::failed);
    for (const bool plan : {true, false}) {
        auto widget = show(plan, WidgetSize::s, false, OverviewIssueWidget::Shown::notice);
        EXPECT_EQ(childText(*widget, "issueNotice"), QStringLiteral("Issue could not be opened."));
    }
    auto widget = show(true, WidgetSize::m, false, OverviewIssueWidget::Shown::notice);
    // Counted before the click, so only a read caused by Retry can satisfy the wait. The outcome
    // of that read is not part of this test.
    const qsizetype reads = standIn.callsOf(stories).size();
    widget->findChild<QAbstractButton *>(QStringLiteral("issueRetry"))->click();
    EXPECT_TRUE(waitUntil([&] { return standIn.callsOf(stories).size() > reads; }, kStandInFinishes))
        << "Retry reads the desk again";
}

} // namespace
} // namespace orvo::test
