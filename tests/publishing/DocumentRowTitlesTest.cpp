// A letter's or a call sheet's title on its painted row: two lines that keep
// to the row, the second cut with "…" when the title goes on, whatever the
// script (a run without spaces once ran past the row uncut).
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/letters/views/LettersListView.h"
#include "support/HostileTextTable.h"

#include <QFontMetricsF>
#include <QStringList>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

struct RowTitles
{
    const char *list;
    QFont font;
    std::function<QStringList(const QString &, int)> lines;
};

TEST(DocumentRowTitles, KeepToTheRowAndCutWithAnEllipsis)
{
    const std::vector<RowTitles> lists{
        {"letters", letterRowTitleFont(), [](const QString &title, int width) { return letterRowTitleLines(title, width); }},
        {"call sheets", callSheetRowTitleFont(), [](const QString &title, int width) { return callSheetRowTitleLines(title, width); }},
    };
    std::vector<HostileSample> samples{{"a short title", QStringLiteral("Salt & Cedar")},
                                       {"typed line breaks", QStringLiteral("Linen\nSummer\nlookbook")}};
    for (const HostileTextSet &set : hostileTextSets())
        samples.insert(samples.end(), set.samples.cbegin(), set.samples.cend());
    constexpr int width = 200;
    for (const RowTitles &list : lists) {
        SCOPED_TRACE(list.list);
        for (const HostileSample &sample : samples) {
            SCOPED_TRACE(sample.name);
            const QStringList lines = list.lines(sample.text, width);
            ASSERT_FALSE(lines.isEmpty());
            ASSERT_LE(lines.size(), 2);
            for (const QString &line : lines) {
                EXPECT_FALSE(line.contains(u'\n')) << "a typed break drawn as a line of its own";
                EXPECT_LE(QFontMetricsF(list.font).horizontalAdvance(line), width)
                    << line.toStdString() << " runs past the row";
            }
            const bool whole = lines.join(QString()).remove(u' ')
                               == QString(sample.text).remove(u' ').remove(u'\n');
            EXPECT_TRUE(whole || lines.last().endsWith(QChar(0x2026)))
                << "cut without \"…\": " << lines.join(u'|').toStdString();
        }
    }
}

} // namespace
} // namespace orvo::test
