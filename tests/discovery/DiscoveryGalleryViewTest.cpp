// The Discovery gallery and its cards offscreen: the acting card, the
// columns that fit the width, its states and selection, and the card sheen.
#include "DiscoveryViewFixture.h"

#include "design/theme/DesignTestSupport.h"
#include "discovery/views/CardHoverSheen.h"
#include "discovery/views/DiscoveryDetailColumn.h"
#include "discovery/views/DiscoveryGalleryView.h"
#include "discovery/views/NewestMemberCard.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QTest>

#include <chrono>
#include <tuple>

namespace orvo::test {
namespace {

TEST_F(DiscoveryViewTest, OnlyTheActingCardShowsSendingAndTheOthersWait)
{
    addNetwork("m-1", "Ada", {{"member_since", "2026-12-01"}});
    addNetwork("m-2", "Bea", {{"member_since", "2026-11-01"}});
    DiscoveryGalleryView gallery(*state, nullptr);
    // 548 less the 48 of side padding leaves 500, a width that takes two columns, so both cards
    // stand side by side.
    gallery.resize(548, 900);
    gallery.show();
    ASSERT_TRUE(waitUntil([&] { return gallery.cards().size() == 2; }));
    // Must come before the click, as it applies to the next call of this procedure.
    standIn.suspendNext(procedure(DiscoveryService::kRequestConnectionProcedure));
    gallery.cards().first()->requestButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(gallery.cards().at(0)->strip(), NewestMemberCard::Strip::sending);
    EXPECT_EQ(gallery.cards().at(1)->strip(), NewestMemberCard::Strip::button);
    // The waiting card keeps its button and its usual caption; being disabled is the sole
    // difference.
    EXPECT_FALSE(gallery.cards().at(1)->requestButton()->isEnabled());
    EXPECT_EQ(gallery.cards().at(1)->requestButton()->text(), QStringLiteral("[ REQUEST CONNECTION ]"));
    standIn.releaseSuspended();
    // The end of the action and the card's new strip are awaited one after the other, and the
    // count is asked again so that first() is not called on an empty list.
    ASSERT_TRUE(waitUntil([&] { return !state->actionInProgress(); }));
    ASSERT_TRUE(waitUntil([&] {
        return gallery.cards().size() == 2 && gallery.cards().first()->strip() == NewestMemberCard::Strip::requested;
    }));
}

TEST_F(DiscoveryViewTest, GalleryColumnsFitTheWidth)
{
    EXPECT_EQ(DiscoveryGalleryView::columnCount(500), 2);
    // Two columns of 242 fill 484 of the 500, which leaves 16 over for the space between them.
    EXPECT_DOUBLE_EQ(DiscoveryGalleryView::columnWidth(500), 242);
    EXPECT_EQ(DiscoveryGalleryView::columnCount(209), 1);
    // Even no width at all gives one column, so the count is never zero here.
    EXPECT_EQ(DiscoveryGalleryView::columnCount(0), 1);
    EXPECT_LE(DiscoveryGalleryView::columnWidth(2000), 290);

    // Five cards are more than one row holds in either case: two columns give rows of 2, 2 and 1,
    // one column gives five rows.
    for (int n = 0; n < 5; ++n)
        addNetwork(QStringLiteral("m-%1").arg(n), QStringLiteral("Member %1").arg(n));
    DiscoveryGalleryView gallery(*state, nullptr);
    for (const auto &[width, columns] : QList<std::pair<int, int>>{{500, 2}, {200, 1}}) {
        SCOPED_TRACE(width);
        gallery.resize(width + 48, 1200); // the gallery's own padding, 24 each side
        gallery.show();
        ASSERT_TRUE(waitUntil([&] { return gallery.cards().size() == 5 && gallery.body() == DiscoveryGalleryView::Body::grid; }));
        // On the second pass the cards and the grid are already there and the wait returns at
        // once, so pending layout work has to run here before positions are read.
        QCoreApplication::processEvents();
        // Cards that share the first card's y make up the first row; counting them gives the
        // columns really laid out, not the computed number.
        const int top = gallery.cards().first()->y();
        int inFirstRow = 0;
        for (NewestMemberCard *card : gallery.cards()) {
            inFirstRow += card->y() == top ? 1 : 0;
            EXPECT_LE(card->width(), 290);
        }
        EXPECT_EQ(inFirstRow, columns);
    }
}

TEST_F(DiscoveryViewTest, GalleryStatesAndSelection)
{
    const QString newest = procedure(DiscoveryService::kNewestMembersProcedure);
    // Set before the column is shown, so that its first load already meets the failure.
    standIn.fail(newest, QStringLiteral("XX000"), QStringLiteral("down"));
    DiscoveryDetailColumn column(*state, nullptr);
    column.resize(600, 800);
    column.show();
    ASSERT_NE(column.gallery(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !state->newestLoading() && state->newestError(); }));
    EXPECT_EQ(column.gallery()->bannerText(), QStringLiteral("Could not load."));
    EXPECT_EQ(column.gallery()->body(), DiscoveryGalleryView::Body::nothing);

    // The good answer replaces the failure before retry is clicked, as the click starts the next
    // load.
    standIn.answer(newest, QJsonArray{networkRow("m-1", "Ada")});
    column.gallery()->findChild<QAbstractButton *>(QStringLiteral("retry"))->click();
    ASSERT_TRUE(waitUntil([&] { return column.gallery()->body() == DiscoveryGalleryView::Body::grid; }));
    EXPECT_TRUE(column.gallery()->bannerText().isEmpty());

    QTest::mouseClick(column.gallery()->cards().first()->portrait(), Qt::LeftButton);
    EXPECT_EQ(state->selectedMemberId(), QStringLiteral("m-1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(column.gallery(), nullptr);
    EXPECT_EQ(column.shownMemberId(), QStringLiteral("m-1"));

    // Counted just before the selection is cleared, so the check below sees the one load caused by
    // the gallery's return, whatever came earlier.
    const qsizetype loads = newestCalls().size();
    state->setSelectedMemberId(std::nullopt);
    ASSERT_NE(column.gallery(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return newestCalls().size() == loads + 1; })); // back on screen: loads again
}

TEST_F(DiscoveryViewTest, CardSheenPassesOncePerEntryAndNotWithReducedMotion)
{
    using Inputs = CardHoverSheen::Inputs;
    const Inputs rest = CardHoverSheen::inputsAt(std::nullopt);
    EXPECT_FLOAT_EQ(rest.progress, -0.5f);
    EXPECT_FLOAT_EQ(rest.intensity, 0.0f);
    // Times outside 0 to 1 give the same inputs as the nearer end. Between them progress runs from
    // -0.4 to 1.4, which puts it at 0.5 halfway, where intensity reaches 0.1 after starting from 0
    // and before returning to it.
    for (const auto &[t, progress, intensity] : QList<std::tuple<double, float, float>>{
             {-1, -0.4f, 0.0f}, {0, -0.4f, 0.0f}, {0.5, 0.5f, 0.1f}, {1, 1.4f, 0.0f}, {2, 1.4f, 0.0f}}) {
        SCOPED_TRACE(t);
        const Inputs at = CardHoverSheen::inputsAt(t);
        EXPECT_NEAR(at.progress, progress, 1e-5);
        EXPECT_NEAR(at.intensity, intensity, 1e-5);
    }

    {
        ScopedReduceMotion motion(false);
        CardHoverSheen sheen;
        EXPECT_FALSE(sheen.isAnimating());
        sheen.setHovered(true);
        EXPECT_TRUE(sheen.isPassing());
        EXPECT_TRUE(sheen.isAnimating());
        const Inputs early = sheen.currentInputs();
        sheen.setHovered(false);
        sheen.setHovered(true); // re-entering during the pass starts nothing new
        EXPECT_GE(sheen.currentInputs().progress, early.progress);
        ASSERT_TRUE(waitUntil([&] { return !sheen.isPassing(); }, std::chrono::seconds(5)));
        EXPECT_FALSE(sheen.isAnimating());
    }
    {
        // With reduced motion the hover starts no pass at all, so there is nothing to wait for.
        ScopedReduceMotion motion(true);
        CardHoverSheen sheen;
        sheen.setHovered(true);
        EXPECT_FALSE(sheen.isPassing());
        EXPECT_FALSE(sheen.isAnimating());
    }
}

} // namespace
} // namespace orvo::test
