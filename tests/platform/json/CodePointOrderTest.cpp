/*
 * Checks that compareCodePoints and CodePointLess order strings by Unicode code point. UTF-16 unit
 * order differs from that when a surrogate pair meets a unit from U+E000 up: U+1F600 begins with
 * the unit D83D, which is below E000 although the code point is above. The first test compares
 * pairs in both directions, the second uses the comparator for a sort and as the order of a map.
 */
#include "platform/json/CodePointOrder.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace orvo {
namespace {

// Reduces a result to -1, 0 or 1, so that the tests rely on its sign and not its size: 5 gives 1 -
// 0, -3 gives 0 - 1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

struct OrderCase
{
    QString a;
    QString b;
    int expected; // sign of compareCodePoints(a, b)
};

TEST(CodePointOrder, ComparesByCodePointNotUtf16Unit)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");       // a surrogate pair: D83D DE00
    const QString privateUse = QString(QChar(0xE000));             // above the surrogate range as a unit
    const QString replacement = QString(QChar(0xFFFD));
    const OrderCase cases[] = {
        {QString(), QString(), 0},
        {QString(), QStringLiteral("a"), -1},
        {QStringLiteral("a"), QStringLiteral("ab"), -1},
        {QStringLiteral("B"), QStringLiteral("a"), -1},            // no case folding
        {QStringLiteral("2026-03-01T09:30:00Z"), QStringLiteral("2026-03-01T10:00:00Z"), -1},
        {QStringLiteral("é"), QStringLiteral("z"), 1},
        {emoji, privateUse, 1},                                     // U+1F600 > U+E000
        {emoji, replacement, 1},                                    // U+1F600 > U+FFFD
        {QStringLiteral("x") + emoji, QStringLiteral("x") + replacement, 1},
        {QString(QChar(0xD7FF)), emoji, -1},                        // below the surrogates stays below
        {emoji, QString::fromUcs4(U"\U0001F601"), -1},
        {QString::fromUcs4(U"\U00010000"), QString::fromUcs4(U"\U0010FFFF"), -1},
        {emoji, emoji, 0},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " vs " + c.b.toStdString());
        EXPECT_EQ(sign(compareCodePoints(c.a, c.b)), c.expected);
        // Swapped arguments must flip the sign. This catches a comparison that handles the
        // surrogate pair on one side alone, which would also break std::sort.
        EXPECT_EQ(sign(compareCodePoints(c.b, c.a)), -c.expected);
    }
    // The plain UTF-16 comparison gets the surrogate case backwards.
    EXPECT_LT(QString::compare(emoji, privateUse), 0);
}

TEST(CodePointOrder, SortsCursors)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QStringList cursors{emoji, QString(QChar(0xFFFD)), QStringLiteral("b"), QStringLiteral("a"), QString(QChar(0xE000))};
    std::sort(cursors.begin(), cursors.end(), CodePointLess());
    EXPECT_EQ(cursors, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(QChar(0xE000)),
                                    QString(QChar(0xFFFD)), emoji}));

    std::map<QString, int, CodePointLess> byCursor{{emoji, 2}, {QString(QChar(0xFFFD)), 1}};
    // U+FFFD comes before the emoji; in unit order the first entry would be the emoji, with value
    // 2.
    EXPECT_EQ(byCursor.begin()->second, 1);
    EXPECT_EQ(byCursor.find(QStringView(emoji))->second, 2); // transparent lookup
}

} // namespace
} // namespace orvo
