// The Samples frame over a desk signed in to the stand-in's demo supplier:
// what it shows for each session state, the banner, the notice bar, and the
// live refresh it asks for once the desk is idle again.
#include "samples/state/SamplesDeskFixture.h"
#include "samples/SamplesAnotherOperator.h"
#include "samples/SamplesLiveSettled.h"

#include "design/controls/DeskSearchToolbar.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Palette.h"

#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesNoticeBar.h"
#include "samples/views/SamplesSheetHeading.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "support/ScreenRefresh.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

class SamplesFrameTest : public SamplesDeskFixture
{
protected:
    SamplesFrame &frame()
    {
        if (!m_frame) {
            m_frame = std::make_unique<SamplesFrame>(*desk);
            m_frame->resize(900, 600);
            m_frame->show();
        }
        return *m_frame;
    }

    // A new desk, as the shell makes one, under a new frame.
    SamplesFrame &freshFrame()
    {
        m_frame.reset();
        remake();
        return frame();
    }

    SamplesNoticeBar &noticeBar() { return *frame().findChild<SamplesNoticeBar *>(); }

    void TearDown() override
    {
        m_frame.reset();
        SamplesDeskFixture::TearDown();
    }

private:
    std::unique_ptr<SamplesFrame> m_frame;
};

TEST(SamplesDormantViewTest, AWindowWithoutADeskSaysSoAndShowsNothingElse)
{
    std::unique_ptr<QWidget> view(makeSamplesModuleView(nullptr, nullptr));
    auto *status = qobject_cast<SamplesStatus *>(view.get());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->title(), "Samples is not connected");
    EXPECT_EQ(status->detail(), "This window has no Samples desk. This is not a missing catalogue.");
    EXPECT_FALSE(view->findChild<SamplesNoticeBar *>());
    EXPECT_FALSE(view->findChild<SamplesPageHeading *>());
}

struct FrameStateRow
{
    const char *name;
    std::function<void(SamplesState &desk, std::function<void()> open)> arrange;
    // The status title shown instead of an area; empty when an area shows.
    QString status;
    QString areaObject;
    QString banner;
};

TEST_F(SamplesFrameTest, EachSessionStateShowsItsStatusOrTheAreaUnderTheRightBanner)
{
    const QString workspaceBanner = QStringLiteral("This workspace is read-only. Changes stay off.");
    const QString serverBanner = QStringLiteral("The server says this supplier is read-only. Changes stay off.");
    const FrameStateRow rows[] = {
        {"idle before the shell opens the session", [](SamplesState &, auto) {},
         QStringLiteral("Signing in to the local supplier"), {}, {}},
        {"ready on the inventory", [](SamplesState &, auto open) { open(); }, {}, QStringLiteral("samplesAreaInventory"),
         {}},
        {"ready, switched to loans",
         [](SamplesState &d, auto open) {
             open();
             d.setArea(SamplesArea::loans);
         },
         {}, QStringLiteral("samplesAreaLoans"), {}},
        {"area switched while signing in changes nothing",
         [](SamplesState &d, auto) { d.setArea(SamplesArea::requests); },
         QStringLiteral("Signing in to the local supplier"), {}, {}},
        {"expired keeps the area readable",
         [](SamplesState &d, auto open) {
             open();
             d.applyFailure(SamplesFailure(QStringLiteral("session_expired"), false), SamplesRetry::session);
         },
         {}, QStringLiteral("samplesAreaInventory"), {}},
        {"read-only workspace",
         [](SamplesState &d, auto open) {
             d.setWorkspaceReadOnly(true);
             open();
         },
         {}, QStringLiteral("samplesAreaInventory"), workspaceBanner},
        {"the server's refusal wins over the workspace flag",
         [](SamplesState &d, auto open) {
             d.setWorkspaceReadOnly(true);
             open();
             d.applyFailure(SamplesFailure(QStringLiteral("tenant_read_only"), false), std::nullopt);
         },
         {}, QStringLiteral("samplesAreaInventory"), serverBanner},
    };
    for (const FrameStateRow &row : rows) {
        SCOPED_TRACE(row.name);
        SamplesFrame &shown = freshFrame();
        row.arrange(*desk, [this] { open(); });
        EXPECT_EQ(shown.bannerText(), row.banner);
        if (row.status.isEmpty()) {
            ASSERT_TRUE(shown.areaView());
            EXPECT_EQ(shown.areaView()->objectName(), row.areaObject);
            EXPECT_TRUE(shown.areaView()->isVisible());
        } else {
            EXPECT_FALSE(shown.areaView());
            EXPECT_TRUE(shown.status()->isVisible());
            EXPECT_EQ(shown.status()->title(), row.status);
            EXPECT_FALSE(shown.status()->detail());
        }
    }
}

TEST_F(SamplesFrameTest, AnExpiredSessionOffersToSignInAgainAboveTheArea)
{
    open();
    frame();
    EXPECT_FALSE(noticeBar().isVisible()) << "no notice, no bar";
    desk->applyFailure(SamplesFailure(QStringLiteral("session_expired"), false), SamplesRetry::session);
    EXPECT_TRUE(noticeBar().isVisible());
    EXPECT_EQ(noticeBar().actionCaption(), "[ SIGN IN AGAIN ]");
    EXPECT_EQ(noticeBar().findChild<QLabel *>(QStringLiteral("samplesNoticeCode"))->text(), "session_expired");
}

TEST_F(SamplesFrameTest, AFailedFirstReadFailsTheSessionAndSigningInAgainShowsTheArea)
{
    // The supplier's database without the Samples procedures answers the
    // desk's first read so.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered")),
                     localbackend::Fault::status(404, R"j({"code":"PGRST202","message":"Could not find the function"})j"));
    frame();
    open();
    ASSERT_EQ(desk->session().kind, SamplesSession::Case::failed);
    EXPECT_FALSE(frame().areaView()) << "no area over a failed session";
    EXPECT_TRUE(frame().status()->isVisible());
    EXPECT_EQ(frame().status()->title(), "Samples is not installed");
    EXPECT_EQ(frame().status()->detail(), "This workspace does not have Samples yet.");
    ASSERT_TRUE(noticeBar().isVisible());
    EXPECT_EQ(noticeBar().actionCaption(), "[ SIGN IN AGAIN ]");

    noticeBar().findChild<QAbstractButton *>(QStringLiteral("samplesNoticeAction"))->click();
    ASSERT_TRUE(waitUntil([&] { return desk->session().isReady() && desk->stock().value(); }, kStandInFinishes));
    ASSERT_TRUE(frame().areaView());
    EXPECT_EQ(frame().areaView()->objectName(), "samplesAreaInventory");
    EXPECT_FALSE(frame().status()->isVisible());
    EXPECT_FALSE(noticeBar().isVisible()) << "the new session's read went through";
}

TEST_F(SamplesFrameTest, TheNoticeBarOffersTheRetryOfItsNoticeOrADismiss)
{
    struct Row
    {
        std::optional<SamplesRetry> retry;
        QString caption;
    };
    const Row rows[] = {
        {SamplesRetry::stock, QStringLiteral("[ RELOAD ]")},
        {SamplesRetry::detail, QStringLiteral("[ RELOAD ]")},
        {SamplesRetry::save, QStringLiteral("[ RETRY THE SAME REQUEST ]")},
        {SamplesRetry::inventoryOrder, QStringLiteral("[ RETRY THE SAME REQUEST ]")},
        {std::nullopt, QString()},
    };
    open();
    frame();
    auto *dismiss = noticeBar().findChild<QAbstractButton *>(QStringLiteral("samplesNoticeDismiss"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.caption.toStdString());
        desk->applyFailure(SamplesFailure(QStringLiteral("network"), false), row.retry);
        ASSERT_TRUE(noticeBar().isVisible());
        EXPECT_EQ(noticeBar().actionCaption(), row.caption);
        EXPECT_EQ(dismiss->isVisible(), !row.retry);
    }
    EXPECT_EQ(dismiss->accessibleName(), "Dismiss notice");
    // While the desk works, a retry would repeat what it may still be doing.
    desk->applyFailure(SamplesFailure(QStringLiteral("unreachable"), true), SamplesRetry::movement);
    auto *action = noticeBar().findChild<QAbstractButton *>(QStringLiteral("samplesNoticeAction"));
    desk->setBusy(true);
    EXPECT_FALSE(action->isEnabled()) << "off while the desk is busy";
    desk->setBusy(false);
    EXPECT_TRUE(action->isEnabled());
    desk->applyFailure(SamplesFailure(QStringLiteral("network"), false), std::nullopt);
    dismiss->click();
    EXPECT_FALSE(desk->notice());
    EXPECT_FALSE(noticeBar().isVisible());
}

TEST_F(SamplesFrameTest, ARecordedNoticeTakesNoSpace)
{
    open();
    frame();
    const QUuid unit = desk->stock().value()->first().unitId;
    ASSERT_TRUE(await(desk->loadDetail(unit, true), kStandInFinishes));
    ASSERT_TRUE(desk->setEditText(SamplesEditField::pieceName, QStringLiteral("Renamed coat")));
    await(desk->saveCatalogueChanges(), kStandInFinishes);
    ASSERT_TRUE(desk->notice());
    ASSERT_EQ(desk->notice()->code, "recorded");
    EXPECT_FALSE(noticeBar().isVisible());
}

TEST_F(SamplesFrameTest, ALiveChangeHeldBackByAnUnsavedEditIsAppliedOnceTheEditIsDiscarded)
{
    open();
    frame();
    // The opening's own live pass ends first: only the held change is judged.
    ASSERT_TRUE(waitUntil([&] { return samplesLiveSettled(*desk); }, kStandInFinishes));
    const QUuid unit = desk->stock().value()->first().unitId;
    ASSERT_TRUE(await(desk->loadDetail(unit, true), kStandInFinishes));
    ASSERT_TRUE(desk->setEditText(SamplesEditField::pieceName, QStringLiteral("Unsaved name")));
    const int passes = desk->livePasses();
    desk->requestLiveRefresh();
    EXPECT_TRUE(desk->liveRefreshPending());
    EXPECT_FALSE(desk->liveRefreshRunning()) << "an unsaved edit holds the change back";
    desk->discardCatalogueEdits();
    EXPECT_TRUE(waitUntil([&] { return desk->livePasses() > passes; }, kStandInFinishes))
        << "the frame asks for the refresh once the desk is idle";
    EXPECT_FALSE(desk->liveRefreshPending());
}

TEST_F(SamplesFrameTest, ReconnectingTheFeedWaitsForHeldWorkThenCatchesUp)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return samplesLiveSettled(*desk); }, kStandInFinishes));
    const QUuid unit = desk->stock().value()->first().unitId;
    ASSERT_TRUE(await(desk->loadDetail(unit, true), kStandInFinishes));
    ASSERT_TRUE(desk->setEditText(SamplesEditField::pieceName, QStringLiteral("Unsaved name")));
    const QUuid generation = desk->liveGeneration();
    await(desk->reconnectLive(), kStandInFinishes);
    EXPECT_EQ(desk->liveGeneration(), generation) << "an unsaved edit keeps the feed as it is";

    desk->discardCatalogueEdits();
    ASSERT_TRUE(waitUntil([&] { return !desk->liveRefreshRunning(); }, kStandInFinishes));
    const int passes = desk->livePasses();
    await(desk->reconnectLive(), kStandInFinishes);
    EXPECT_NE(desk->liveGeneration(), generation) << "a new live session";
    EXPECT_TRUE(waitUntil([&] { return desk->liveConnected(); }, kStandInFinishes)) << "the new feed joins";
    EXPECT_TRUE(waitUntil([&] { return desk->livePasses() > passes; }, kStandInFinishes)) << "one catch-up read";
}

// The frame through the refresh table: a live pass and a stock reload that
// bring nothing new rebuild nothing; another operator's change and the
// operator's own save show, and the search typed in the frame's area, its
// caret, selection and focus stay.
TEST_F(SamplesFrameTest, EveryRefreshKeepsWhatTheOperatorIsDoingInTheFrame)
{
    const auto model = [](QWidget &screen) { return screen.findChild<SamplesInventoryView *>()->model(); };
    const auto holds = [&](QWidget &screen, const QString &name) {
        for (const SamplesStockUnit &unit : model(screen)->units())
            if (unit.pieceName == name)
                return true;
        return false;
    };
    const auto pass = [&] {
        const int passes = desk->livePasses();
        desk->requestLiveRefresh();
        EXPECT_TRUE(waitUntil([&] { return desk->livePasses() > passes && samplesLiveSettled(*desk); },
                              kStandInFinishes));
        QCoreApplication::processEvents();
    };
    const auto knit = [&](int skip) {
        for (const SamplesStockUnit &row : *desk->stock().value())
            if (row.pieceName.startsWith(u"Knit") && skip-- == 0)
                return row;
        return SamplesStockUnit{};
    };
    const ScreenRefreshRow row{
        "Samples frame",
        [&]() -> QWidget * {
            open();
            SamplesFrame &shown = frame();
            if (!waitUntil([&] { return samplesLiveSettled(*desk); }, kStandInFinishes))
                return nullptr;
            shown.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
            return &shown;
        },
        [&](QWidget &screen) {
            QLineEdit *search = screen.findChild<DeskSearchToolbar *>()->field();
            search->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(search, QStringLiteral("Knit"));
            selectInLineEdit(*search, 1, 2);
            return ScreenWork{search, nullptr, nullptr, {}};
        },
        [&] {
            pass();
            await(desk->retry(SamplesRetry::stock), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&] {
            another_operator::edit(another_operator::desk(standIn.backend())->pieces, knit(1).pieceId, "name",
                                   QStringLiteral("Knit top, theirs"));
            pass();
        },
        [&] {
            ASSERT_TRUE(await(desk->loadDetail(knit(2).unitId, false), kStandInFinishes));
            ASSERT_TRUE(desk->setEditText(SamplesEditField::pieceName, QStringLiteral("Knit top, mine")));
            await(desk->saveCatalogueChanges(), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&](QWidget &screen) { return holds(screen, QStringLiteral("Knit top, theirs")); },
        [&](QWidget &screen) { return holds(screen, QStringLiteral("Knit top, mine")); },
    };
    runScreenRefreshRow(row);
}

TEST(SamplesSheetHeadingTest, ALockedCloseButtonDoesNotCloseUntilUnlocked)
{
    int closes = 0;
    SamplesSheetHeading heading(QStringLiteral("A long sheet title"), std::nullopt, [&] { ++closes; });
    heading.show();
    EXPECT_FALSE(heading.findChild<QLabel *>(QStringLiteral("samplesSheetSubtitle"))->isVisible());
    EXPECT_EQ(heading.closeButton()->accessibleName(), "Close");
    EXPECT_EQ(heading.closeButton()->toolTip(), "Close");
    heading.setLocked(true);
    QTest::mouseClick(heading.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 0);
    heading.setLocked(false);
    QTest::mouseClick(heading.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    heading.setSubtitle(QString());
    EXPECT_TRUE(heading.findChild<QLabel *>(QStringLiteral("samplesSheetSubtitle"))->isVisible())
        << "an empty subtitle still takes its line";
}

TEST(SamplesComponentsTest, APillIsMutedWhenNeutralAmberForAttentionElseGreen)
{
    struct Row
    {
        bool attention;
        bool neutral;
        QColor colour;
    };
    const Row rows[] = {
        {false, false, palette::accent()},
        {true, false, palette::warning()},
        {true, true, palette::textMuted()},
        {false, true, palette::textMuted()},
    };
    for (const Row &row : rows) {
        SamplesStatusPill pill(QStringLiteral("READY"), row.attention, row.neutral);
        EXPECT_EQ(pill.colour(), row.colour) << row.attention << row.neutral;
    }
    SamplesPageHeading heading(QStringLiteral("inventory"), QStringLiteral("Your catalogue."));
    EXPECT_EQ(heading.findChild<QLabel *>(QStringLiteral("samplesPageArea"))->text(), "/ INVENTORY");
    EXPECT_EQ(heading.toolTip(), plainToolTip(QStringLiteral("Your catalogue.")));
    SamplesField field(QStringLiteral("Agency reference"));
    field.setDisabled(true);
    EXPECT_FALSE(field.edit()->isEnabled());
    EXPECT_EQ(field.edit()->accessibleName(), "Agency reference");
}

} // namespace
} // namespace orvo::test
