#include "design/images/ImageMemoryTier.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

ImageMemoryTier::Entry memoryEntry(qint64 cost)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    return {image, QStringLiteral("url-x"), cost};
}

TEST(ImageMemoryTier, DefaultsTo200EntriesAnd50MiB)
{
    ImageMemoryTier memory;
    for (int i = 0; i < 201; ++i)
        memory.insert(QString::number(i), memoryEntry(1));
    EXPECT_EQ(memory.count(), 200);
    EXPECT_FALSE(memory.find(QStringLiteral("0")));
    EXPECT_TRUE(memory.find(QStringLiteral("200")));

    ImageMemoryTier bytes;
    bytes.insert(QStringLiteral("a"), memoryEntry(30 * 1024 * 1024));
    bytes.insert(QStringLiteral("b"), memoryEntry(20 * 1024 * 1024));
    EXPECT_EQ(bytes.totalCost(), 50 * 1024 * 1024);
    bytes.insert(QStringLiteral("c"), memoryEntry(1));
    EXPECT_FALSE(bytes.find(QStringLiteral("a")));
    EXPECT_EQ(bytes.totalCost(), 20 * 1024 * 1024 + 1);
}

TEST(ImageMemoryTier, EvictsTheLeastRecentlyUsedFirst)
{
    ImageMemoryTier memory(3, 100);
    memory.insert(QStringLiteral("a"), memoryEntry(10));
    memory.insert(QStringLiteral("b"), memoryEntry(10));
    memory.insert(QStringLiteral("c"), memoryEntry(10));
    ASSERT_TRUE(memory.find(QStringLiteral("a"))); // a is now the most recent
    memory.insert(QStringLiteral("d"), memoryEntry(10));
    EXPECT_TRUE(memory.find(QStringLiteral("a")));
    EXPECT_FALSE(memory.find(QStringLiteral("b")));

    // Cost: a big entry pushes out as many of the least recently used as it
    // needs (c, then d; a was looked up last and stays).
    memory.insert(QStringLiteral("e"), memoryEntry(85));
    EXPECT_EQ(memory.count(), 2);
    EXPECT_EQ(memory.totalCost(), 95);
    EXPECT_FALSE(memory.find(QStringLiteral("c")));
    EXPECT_FALSE(memory.find(QStringLiteral("d")));
    EXPECT_TRUE(memory.find(QStringLiteral("a")));
}

TEST(ImageMemoryTier, ReplacingAndRemovingKeepTheCostRight)
{
    ImageMemoryTier memory(10, 100);
    memory.insert(QStringLiteral("a"), memoryEntry(40));
    memory.insert(QStringLiteral("a"), memoryEntry(30));
    EXPECT_EQ(memory.count(), 1);
    EXPECT_EQ(memory.totalCost(), 30);
    memory.remove(QStringLiteral("a"));
    memory.remove(QStringLiteral("missing"));
    EXPECT_EQ(memory.count(), 0);
    EXPECT_EQ(memory.totalCost(), 0);

    // An entry dearer than the whole budget is not kept and evicts nothing.
    memory.insert(QStringLiteral("b"), memoryEntry(10));
    memory.insert(QStringLiteral("huge"), memoryEntry(101));
    EXPECT_FALSE(memory.find(QStringLiteral("huge")));
    EXPECT_TRUE(memory.find(QStringLiteral("b")));
}

} // namespace
} // namespace orvo
