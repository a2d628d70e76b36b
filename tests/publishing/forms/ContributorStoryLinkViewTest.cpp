// The contributor link sheet offscreen over the stand-in's desk: the role
// menu and "[ LINK ]", the notice and the missing-details line, and
// screenshots in both looks.
#include "ContributorStoryLinkFixture.h"

#include "design/controls/EditorialCreationSheet.h"
#include "publishing/forms/ContributorStoryLink.h"
#include "publishing/forms/views/ContributorStoryLinkView.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace orvo::test {
namespace {

class ContributorStoryLinkViewTest : public ContributorStoryLinkDeskTest
{
protected:
    void SetUp() override
    {
        ContributorStoryLinkDeskTest::SetUp();
        storiesLoaded();
    }
    EditorialEntry bo() { return entry(kDeskEntryBo); }
    static void chooseRole(ContributorStoryLinkView &view, const QString &label)
    {
        for (QAction *action : view.findChild<QMenu *>(QStringLiteral("storyRoleChoices"))->actions())
            if (action->text() == label)
                action->trigger();
    }

    int closed = 0;
};

TEST_F(ContributorStoryLinkViewTest, AHeldRoleKeepsLinkOffAndAnotherLinksAndCloses)
{
    ContributorStoryLinkView view(desk(), bo(), [this] { ++closed; }, {});
    view.show();
    EXPECT_EQ(view.roleField()->value(), QStringLiteral("Stylist"));
    EXPECT_EQ(view.findChild<QMenu *>(QStringLiteral("storyRoleChoices"))->actions().size(), 39);
    view.link().choose(desk().storyData()->stories.first());
    EXPECT_FALSE(view.linkButton()->isEnabled()) << "Bo is a stylist of the Story already";
    chooseRole(view, QStringLiteral("Stylist assistant"));
    EXPECT_EQ(view.roleField()->value(), QStringLiteral("Stylist assistant"));
    ASSERT_TRUE(view.linkButton()->isEnabled());
    EXPECT_FALSE(view.unavailableLine()->isVisible());

    view.linkButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kStandInFinishes));
    const QJsonObject payload = lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_payload")).toObject();
    EXPECT_EQ(payload.size(), 7);
    EXPECT_EQ(payload.value(QStringLiteral("role_key")).toString(), QStringLiteral("stylist_assistant"));
}

TEST_F(ContributorStoryLinkViewTest, ARefusalShowsTheDesksNoticeAndMissingDetailsSaySo)
{
    ContributorStoryLinkView view(desk(), bo(), [this] { ++closed; }, {});
    view.show();
    chooseRole(view, QStringLiteral("Stylist assistant"));
    view.link().choose(desk().storyData()->stories.first());
    // A definite refusal: the sheet stays with the choices made and says why.
    refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("23505"), QStringLiteral("candidate already added"));
    view.linkButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !desk().writing() && desk().notice(); }, kStandInFinishes));
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(desk().pending()) << "nothing left to settle";
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.noticeLine()->isVisible());
    EXPECT_EQ(view.noticeLine()->text(), QStringLiteral("That record already exists."));
    EXPECT_EQ(view.link().role(), QStringLiteral("stylist_assistant"));
    EXPECT_TRUE(view.linkButton()->isEnabled()) << "the operator may try again";

    // An answer that leaves the outcome open keeps the change for review: its
    // notice shows with the review actions, not twice.
    standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    view.linkButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !desk().writing() && desk().pending(); }, kStandInFinishes));
    EXPECT_EQ(closed, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.noticeLine()->isVisible());
    bool shown = false;
    for (QLabel *label : view.findChildren<QLabel *>())
        shown |= label->isVisible() && label->text() == *desk().notice();
    EXPECT_TRUE(shown);
    EXPECT_EQ(view.link().role(), QStringLiteral("stylist_assistant"));
    EXPECT_TRUE(view.link().selection());

    EditorialEntry unknown = bo();
    unknown.referenceId.reset();
    ContributorStoryLinkView missing(desk(), unknown, {}, {});
    missing.show();
    missing.link().choose(desk().storyData()->stories.first());
    EXPECT_TRUE(missing.unavailableLine()->isVisible());
    EXPECT_EQ(missing.unavailableLine()->text(), QString::fromUtf8(ContributorStoryLink::kDetailsUnavailableText));
    EXPECT_FALSE(missing.linkButton()->isEnabled());
}

TEST_F(ContributorStoryLinkViewTest, Screenshots)
{
    saveThemeScreenshots(QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-forms")),
                         QStringLiteral("contributor-story-link"), [&](QWidget &window) {
                             auto *view = new ContributorStoryLinkView(desk(), bo(), {}, {}, &window);
                             view->link().choose(desk().storyData()->stories.first());
                             return view;
                         });
}

} // namespace
} // namespace orvo::test
