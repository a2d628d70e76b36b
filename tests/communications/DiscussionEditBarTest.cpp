// An edit the operator keeps for a message the discussion's window does not
// show: the thread says so above the composer, reads the window around the
// message on [ SHOW MESSAGE ], says when the server no longer holds it, and
// [ DISCARD EDIT ] ends the edit so every other control answers again.
#include "communications/CommunicationsFixture.h"

#include "DiscussionScreenKit.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAbstractButton>
#include <QLabel>

namespace orvo::test {
namespace {

using Phase = ContextDiscussionState::Phase;

class DiscussionEditBarTest : public DiscussionTest
{
protected:
    // The view goes before the base fixture is torn down, since its store works against what that
    // fixture set up. GoogleTest runs this even when an ASSERT ended the body early, so the page
    // size of 6 is undone on that path too.
    void TearDown() override
    {
        view.reset();
        if (data)
            data->pageSize = 50;
        DiscussionTest::TearDown();
    }

    // Needs a view already made. A loaded phase alone is not enough: the input must be ready and
    // no work under way before the test types or presses.
    bool idle() const
    {
        return view->store().phase() == Phase::loaded && view->store().inputReady() && !view->store().busy();
    }
    // Null when no child has that object name; the callers use the result unchecked.
    QWidget *bar() const { return view->findChild<QWidget *>(QStringLiteral("editElsewhere")); }
    QAbstractButton *button(const char *name) const { return view->findChild<QAbstractButton *>(QString::fromLatin1(name)); }
    QString barText() const { return view->findChild<QLabel *>(QStringLiteral("editElsewhereText"))->text(); }

    // Needs a loaded page with a thread id, as both are dereferenced unchecked.
    void colleaguePosts(int notes)
    {
        const QString thread = lowerUuidText(*view->store().page()->threadId);
        // New notes continue from the thread's own highest sequence, other threads ignored: if
        // that is 4, eight notes take 5 to 12 and sort as the newest.
        qint64 sequence = 0;
        for (const QJsonObject &m : data->messages)
            if (m.value(QStringLiteral("thread_id")).toString() == thread)
                sequence = std::max(sequence, m.value(QStringLiteral("sequence")).toInteger());
        for (int n = 1; n <= notes; ++n)
            data->messages.append(QJsonObject{{"id", lowerUuidText(QUuid::createUuid())}, {"thread_id", thread},
                                              {"sequence", sequence + n}, {"revision", 1},
                                              {"actor_id", lowerUuidText(QUuid::createUuid())}, {"actor_kind", "operator"},
                                              {"actor_name", "Rhea Vance"}, {"body", QStringLiteral("Note %1").arg(n)},
                                              {"created_at", "2026-03-01T10:00:00Z"}, {"mentions", QJsonArray{}},
                                              {"reactions", QJsonObject{}}});
    }

    std::unique_ptr<ContextDiscussionView> view;
};

TEST_F(DiscussionEditBarTest, AnEditWhoseMessageIsNotShownKeepsAWayToItAndAWayOut)
{
    // Set before the view is made so that its first read already uses the small window.
    data->pageSize = 6;
    view = std::make_unique<ContextDiscussionView>(
        ContextDiscussionView::Inputs{story("coast"), actor(), tenant(), std::nullopt, std::nullopt,
                                      ContextDiscussionPresentation::embedded},
        makeStore());
    view->resize(480, 640);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return idle(); }, kStandInFinishes));
    // The operator's own note, then its edit begun in its row.
    walkTypeIntoText(view->composer()->field(), QStringLiteral("Ferry at 9 & the van at 10"));
    view->composer()->sendButton()->click();
    // The count of exactly one also catches a note sent twice.
    ASSERT_TRUE(waitUntil([&] { return idle() && messagesWithBody(QStringLiteral("Ferry at 9 & the van at 10")) == 1; },
                          kStandInFinishes));
    QUuid own;
    for (const QJsonObject &m : data->messages)
        if (m.value(QStringLiteral("body")).toString() == QLatin1String("Ferry at 9 & the van at 10"))
            own = QUuid(m.value(QStringLiteral("id")).toString());
    const std::optional<int> row = feedRowOf(*view->feed(), own);
    ASSERT_TRUE(row);
    ASSERT_TRUE(pressRowControl(*view->feed(), *row, ContextMessageFeed::Control::edit));
    walkTypeIntoText(view->feed()->editor(), QStringLiteral("Ferry at 9:30"));
    // The edit is held in the store's input, not in the row, which is why it can outlast the row.
    ASSERT_EQ(view->store().input().editingId, own);
    EXPECT_FALSE(bar()->isVisible()) << "the row shows its editor";

    // A colleague's notes push it out of the window read.
    colleaguePosts(8);
    // Eight newer notes against a window of six leave no room for the operator's own.
    await(view->store().read(), kStandInFinishes);
    ASSERT_FALSE(feedRowOf(*view->feed(), own));
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(barText(), QStringLiteral("You are editing a message that is not shown here."));

    // The way to it: the window around the message, its editor as typed.
    button("showEditedMessage")->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && feedRowOf(*view->feed(), own).has_value(); }, kStandInFinishes));
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(view->feed()->cancelButton()->isVisible());
    EXPECT_EQ(view->store().input().editText, QStringLiteral("Ferry at 9:30"));

    // Gone from the server: said, and only the way out is offered.
    data->messages.removeIf([&](const QJsonObject &m) { return QUuid(m.value(QStringLiteral("id")).toString()) == own; });
    // This read only shows the row missing, as before, so the bar still offers the way to it;
    // pressing that is what reveals the deletion.
    await(view->store().read(), kStandInFinishes);
    ASSERT_TRUE(bar()->isVisible());
    button("showEditedMessage")->click();
    // The hidden button is waited for along with idle, because it marks that the answer was taken
    // in.
    ASSERT_TRUE(waitUntil([&] { return idle() && !button("showEditedMessage")->isVisible(); }, kStandInFinishes));
    EXPECT_EQ(barText(), QStringLiteral("The message you were editing is no longer in this discussion. "
                                        "Your edit is kept until you discard it."));
    EXPECT_TRUE(view->store().input().editingId) << "kept until the operator says";

    button("discardEdit")->click();
    // Checked with no wait: the click runs its handlers before it returns, so discarding must take
    // effect at once.
    EXPECT_FALSE(view->store().input().editingId);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(view->store().conversationActionsReady()) << "the other controls answer again";
}

} // namespace
} // namespace orvo::test
