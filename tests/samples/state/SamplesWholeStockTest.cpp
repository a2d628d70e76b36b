// A narrowed inventory (a search, a collection, a stock status) and a new
// item read the rest of the stock: what the list says it holds, or does not,
// is what the workspace holds, not what the first pages happened to bring.
#include "samples/state/SamplesDeskFixture.h"

#include "localbackend/Fault.h"
#include "samples/SamplesAnotherOperator.h"
#include "platform/json/JsonReader.h"
#include "samples/SamplesStockFilter.h"

namespace orvo::test {
namespace {

namespace other = another_operator;

const QString kStockRead = QStringLiteral("orvo_sample_list_stock_ordered");

class SamplesWholeStockTest : public SamplesDeskFixture
{
protected:
    // The workspace's stock as the stand-in lists it, in its order.
    QList<QJsonObject> held() const
    {
        return other::desk(standIn.backend())->orderedStock(lowerUuidText(localbackend::demo::tenantId()));
    }

    // The units the workspace holds under the desk's narrowing now.
    QSet<QUuid> matching() const
    {
        SamplesStockFilter filter;
        filter.setQuery(desk->inventorySearch());
        QSet<QUuid> out;
        for (const QJsonObject &row : held()) {
            SamplesStockUnit unit = SamplesStockUnit::fromJson(JsonReader::fromValue(row));
            if (filter.passes(unit, std::numeric_limits<qsizetype>::max(), desk->collectionFilter(),
                              desk->inventoryStatus()))
                out.insert(unit.unitId);
        }
        return out;
    }

    QSet<QUuid> shown() const
    {
        QSet<QUuid> out;
        for (const SamplesStockUnit &unit : desk->visibleStock())
            out.insert(unit.unitId);
        return out;
    }

    bool settled() const { return !desk->busy() && !desk->stockCompleting() && desk->stock().isCurrent(); }
};

TEST_F(SamplesWholeStockTest, ANarrowedListReadsTheRestOfTheStock)
{
    const QList<QJsonObject> stock = held();
    ASSERT_GT(stock.size(), 100) << "the demo's stock spans pages";
    const QJsonObject last = stock.last();
    struct Case
    {
        const char *name;
        std::function<void()> narrow;
    };
    const Case cases[] = {
        {"a search for a piece on the last page",
         [&] { desk->setInventorySearch(last.value("piece_name").toString().toUpper()); }},
        {"its reference", [&] { desk->setInventorySearch(last.value("agency_reference").toString()); }},
        {"a collection chosen from a later page, then a first page read again",
         [&] {
             await(desk->loadStock(false, true), kStandInFinishes);
             await(desk->loadStock(false, true), kStandInFinishes);
             const SamplesStockUnit later = desk->stock().value()->last();
             desk->setCollectionFilter(later.collectionId);
             ASSERT_TRUE(waitUntil([&] { return settled(); }, kStandInFinishes));
             // As after a recorded write: the list starts again from its first page.
             await(desk->loadStock(true, true), kStandInFinishes);
         }},
        {"a stock status", [&] { desk->setInventoryStatus(QStringLiteral("away")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remake();
        open();
        ASSERT_TRUE(desk->stockMore());
        c.narrow();
        ASSERT_TRUE(waitUntil([&] { return settled(); }, kStandInFinishes));
        const QSet<QUuid> expected = matching();
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(shown(), expected);
        EXPECT_FALSE(desk->stockMore()) << "the rest was read";
    }

    // An unnarrowed list stays page by page.
    remake();
    open();
    desk->setInventorySearch(QStringLiteral("   "));
    ASSERT_TRUE(waitUntil([&] { return settled(); }, kStandInFinishes));
    EXPECT_EQ(desk->stock().value()->size(), 50);
    EXPECT_TRUE(desk->stockMore());
}

// A write's reload reads the first page again while the rest is being read:
// the read goes on from the new first page, to the end.
TEST_F(SamplesWholeStockTest, AFirstPageReadAgainMeanwhileDoesNotEndTheRead)
{
    open();
    const QJsonObject last = held().last();
    standIn.suspendNext(kStockRead);
    desk->setInventorySearch(last.value("piece_name").toString());
    ASSERT_TRUE(standIn.waitForSuspended(1));
    await(desk->loadStock(true, true), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return settled() && standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    EXPECT_FALSE(desk->stockMore()) << "the rest was read";
    EXPECT_EQ(shown(), matching());
}

TEST_F(SamplesWholeStockTest, AFailedPageStopsTheReadAndSaysTheListIsNotCurrent)
{
    open();
    const QJsonObject last = held().last();
    standIn.addFault(StandIn::rpcMatch(kStockRead), localbackend::Fault::status(503));
    desk->setInventorySearch(last.value("piece_name").toString());
    ASSERT_TRUE(waitUntil([&] { return !desk->stockCompleting(); }, kStandInFinishes));
    EXPECT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::stale) << "no match is no answer then";
    EXPECT_TRUE(desk->stockMore());
}

// A new item goes wherever the stock's order puts it: the list reads on
// until it holds it, and what hid it is let go so it shows, selected.
TEST_F(SamplesWholeStockTest, ACreatedItemIsListedAndShownWhateverHidItBefore)
{
    open();
    desk->setInventorySearch(QStringLiteral("no piece is called this"));
    ASSERT_TRUE(waitUntil([&] { return settled(); }, kStandInFinishes));
    desk->setInventoryStatus(QStringLiteral("exception"));
    ASSERT_TRUE(waitUntil([&] { return settled(); }, kStandInFinishes));
    desk->openCreator();
    desk->chooseCreatorCollection(std::nullopt);
    SamplesCreateDraft texts;
    texts.brand = QStringLiteral("Zebra Atelier");
    texts.collection = QStringLiteral("Zz Resort");
    texts.piece = QStringLiteral("Silk scarf");
    ASSERT_TRUE(desk->setCreatorTexts(texts));
    const QUuid unit = desk->creator()->unitId;
    await(desk->createCatalogueItem(true), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return settled(); }, kStandInFinishes));
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, "recorded");
    EXPECT_EQ(desk->revealedUnit(), unit);
    EXPECT_TRUE(shown().contains(unit)) << "search \"" << desk->inventorySearch().toStdString() << "\", status "
                                        << desk->inventoryStatus().toStdString();
    EXPECT_EQ(desk->inventoryStatus(), "all");
    EXPECT_TRUE(desk->inventorySearch().isEmpty());

    // Opening another unit moves the operator on.
    await(desk->selectUnit(desk->stock().value()->first().unitId), kStandInFinishes);
    EXPECT_FALSE(desk->revealedUnit());
}

} // namespace
} // namespace orvo::test
