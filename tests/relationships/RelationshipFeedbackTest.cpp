#include "RelationshipStateFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/DesignTestSupport.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "support/ScreenshotGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

namespace orvo::test {
namespace {

class RelationshipFeedbackTest : public RelationshipStateTest
{
protected:
    void SetUp() override
    {
        RelationshipStateTest::SetUp();
        // A fatal failure here skips the test body but not TearDown, which then meets an empty
        // `feedback`; resetting that is harmless.
        ASSERT_TRUE(loaded());
        feedback = std::make_unique<TovelRelationshipFeedback>(*store);
        feedback->resize(520, 160);
    }
    void TearDown() override
    {
        // Members are destroyed only after TearDown has run, so without this reset the block would
        // still refer to the store while the base fixture takes its own state down.
        feedback.reset();
        RelationshipStateTest::TearDown();
    }
    // The captions of the buttons an operator can see, enabled ones marked.
    QStringList row() const
    {
        QStringList shown;
        if (feedback->isHidden())
            return shown;
        // This order is fixed here and is not read from the layout. Expected lists must follow it:
        // check, retry, keep, apply.
        for (OrvoCompactButton *button :
             {feedback->checkButton(), feedback->retryButton(), feedback->keepButton(), feedback->applyButton()}) {
            // isHidden() tells of the widget itself, not of its ancestors, so the parent is asked
            // too: a button left unhidden inside a hidden row is not counted. A disabled retry
            // reads "[ RETRY ] (off)", so an expected caption without the suffix also asserts that
            // the button is enabled.
            if (!button->isHidden() && !button->parentWidget()->isHidden())
                shown.append(button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (off)")));
        }
        return shown;
    }
    void shoot(const QString &name)
    {
        feedback->show();
        const int height = feedback->heightForWidth(520);
        // heightForWidth() gives -1 when the layout has no height that depends on width; the size
        // hint then stands in.
        feedback->resize(520, height > 0 ? height : feedback->sizeHint().height());
        QCoreApplication::processEvents();
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/relationships"));
        QDir().mkpath(dir);
        for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
            ScopedAppearance theme(appearance);
            // Lets the events of the appearance change be handled before the grab, so each image
            // shows its own theme.
            QCoreApplication::processEvents();
            const QImage image = feedback->grab().toImage();
            EXPECT_TRUE(orvo::test::saveScreenshot(image, dir + QLatin1Char('/') + name +
                                   (appearance == Appearance::Dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
        }
    }

    std::unique_ptr<TovelRelationshipFeedback> feedback;
};

TEST_F(RelationshipFeedbackTest, NothingToSayTakesNoSpace)
{
    EXPECT_TRUE(feedback->isHidden());
    EXPECT_TRUE(row().isEmpty());
}

TEST_F(RelationshipFeedbackTest, AnUnclearSaveOffersCheckAndRetry)
{
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    EXPECT_FALSE(perform("relationship_note", {{QStringLiteral("id"), EditorialJSON::string(kStateRelationship)},
                                               {QStringLiteral("detail"), EditorialJSON::string(QStringLiteral("Called Inès & team"))}}));
    EXPECT_FALSE(feedback->isHidden());
    // The accented letter and the ampersand must come back exactly as typed.
    EXPECT_EQ(feedback->detail()->text(), QStringLiteral("Called Inès & team"));
    EXPECT_EQ(row(), (QStringList{QStringLiteral("[ CHECK CHANGE ]"), QStringLiteral("[ RETRY ]")}));
    shoot(QStringLiteral("feedback-unclear"));
}

// A read failing while a change may have been made leaves the change's own
// words on the block: "could not be refreshed. Try again." over its CHECK and
// RETRY would read as the change having failed.
TEST_F(RelationshipFeedbackTest, AnUnclearSaveKeepsItsWordsOverAFailedRead)
{
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    EXPECT_FALSE(perform("relationship_note", {{QStringLiteral("id"), EditorialJSON::string(kStateRelationship)},
                                               {QStringLiteral("detail"), EditorialJSON::string(QStringLiteral("Called"))}}));
    ASSERT_TRUE(store->notice().has_value());
    // Copied before the refresh, so the comparison below is with the words shown before the read
    // failed.
    const QString said = *store->notice();
    // Matches only the read procedure and is added after the save, so the 503 meets the refresh.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)), Fault::status(503));
    EXPECT_FALSE(refresh());
    ASSERT_TRUE(store->refreshNotice().has_value());
    EXPECT_EQ(feedback->message()->text(), said);
    EXPECT_EQ(row(), (QStringList{QStringLiteral("[ CHECK CHANGE ]"), QStringLiteral("[ RETRY ]")}));
}

TEST_F(RelationshipFeedbackTest, AReviewedConflictOffersKeepAndApplyButNoRetry)
{
    // The stored brand moves to revision 2 while the edit below still names revision 1, which
    // makes it a conflict.
    data->brands[0].insert(QStringLiteral("revision"), 2);
    EXPECT_FALSE(perform("brand_edit", {{QStringLiteral("id"), EditorialJSON::string(kStateBrand)},
                                        {QStringLiteral("revision"), EditorialJSON::number(1)},
                                        {QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Verrier"))}}));
    // Keep and apply are offered only after the check has run; until then the check stands alone.
    EXPECT_EQ(row(), (QStringList{QStringLiteral("[ CHECK CHANGE ]")}));
    await(store->checkOutcome(), kBackendFinishes);
    EXPECT_EQ(row(), (QStringList{QStringLiteral("[ CHECK CHANGE ]"), QStringLiteral("[ KEEP CURRENT ]"),
                                  QStringLiteral("[ APPLY MY INPUT ]")}));
    shoot(QStringLiteral("feedback-reviewed-conflict"));
    feedback->keepButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->pending().has_value(); }));
    EXPECT_TRUE(feedback->isHidden());
}

// Under a read-only workspace the block's sends are off and say why on
// themselves: the retry of an unclear save, the apply of a reviewed conflict.
TEST_F(RelationshipFeedbackTest, ItsSendsOffUnderABlockSayWhy)
{
    // Takes the button as a member pointer so that one routine serves both retry and apply. It
    // builds its own block while the workspace is read-only, and leaves the fixture's block alone.
    const auto blocked = [](OrvoCompactButton *(TovelRelationshipFeedback::*button)() const, TovelRelationshipState &state) {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
        TovelRelationshipFeedback shown(state);
        const bool off = !(shown.*button)()->isEnabled();
        const QString why = (shown.*button)()->toolTip();
        // The setting is static and would outlast this test. Both values are read before it is
        // lifted, since they describe the block under it.
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        EXPECT_TRUE(off);
        EXPECT_EQ(why, QStringLiteral("This workspace is read-only."));
    };
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    EXPECT_FALSE(perform("relationship_note", {{QStringLiteral("id"), EditorialJSON::string(kStateRelationship)},
                                               {QStringLiteral("detail"), EditorialJSON::string(QStringLiteral("Called"))}}));
    {
        SCOPED_TRACE("retry");
        blocked(&TovelRelationshipFeedback::retryButton, *store);
    }
    // The check finds it made.
    await(store->checkOutcome(), kBackendFinishes);
    // The unclear note has to be settled first, so that the pending change below is the brand
    // edit.
    ASSERT_TRUE(waitUntil([&] { return !store->pending().has_value(); }));

    data->brands[0].insert(QStringLiteral("revision"), 2);
    EXPECT_FALSE(perform("brand_edit", {{QStringLiteral("id"), EditorialJSON::string(kStateBrand)},
                                        {QStringLiteral("revision"), EditorialJSON::number(1)},
                                        {QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Verrier"))}}));
    await(store->checkOutcome(), kBackendFinishes);
    // Apply belongs to a conflict that has been checked, so the blocked button means nothing
    // before this holds.
    ASSERT_TRUE(store->reviewed());
    SCOPED_TRACE("apply");
    blocked(&TovelRelationshipFeedback::applyButton, *store);
}

TEST_F(RelationshipFeedbackTest, QuietSendingShowsNoRowAndARefreshNoticeComesFirst)
{
    // Set before the submit, so that the save is held in flight while the row is read.
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(4, true)));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(row().isEmpty());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !store->pending().has_value(); }, kBackendFinishes));

    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)), Fault::status(503));
    EXPECT_FALSE(refresh());
    // No change is pending now, so the failed read's own words take the message, unlike over an
    // unclear save.
    EXPECT_EQ(feedback->message()->text(), TovelRelationshipState::refreshFailedText());
}

} // namespace
} // namespace orvo::test
