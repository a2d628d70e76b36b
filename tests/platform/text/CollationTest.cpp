/*
 * Checks which locale the console's collator sorts by and the order it gives. The fixture makes C
 * the process-wide default while the ordering test builds its collators without naming a locale;
 * the other test passes locales in explicitly.
 */
#include "platform/text/Collation.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvo {
namespace {

// The default locale as a machine without LANG has it, put back after.
class CollationUnderC : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(m_before); }

private:
    // Filled when the fixture is constructed, which comes before SetUp(), so it holds the default
    // from before the change.
    QLocale m_before;
};

struct OrderCase
{
    const char *what;
    // By value, "Issue 9" comes before "Issue 10"; compared as text, the 1 would sort before the
    // 9.
    DigitRuns digits;
    QStringList given;
    QStringList ordered;
};

TEST_F(CollationUnderC, OrdersAsTheConsolesEnglish)
{
    const OrderCase cases[] = {
        {"digit runs by value", DigitRuns::ByValue, {"Issue 10", "Issue 9", "Issue 1"}, {"Issue 1", "Issue 9", "Issue 10"}},
        {"case ignored", DigitRuns::AsText, {"zoë", "Adam", "bea"}, {"Adam", "bea", "zoë"}},
        {"accents beside their letter", DigitRuns::AsText, {"NOÉMIE", "ÉLODIE", "Zed", "Emma"}, {"ÉLODIE", "Emma", "NOÉMIE", "Zed"}},
        {"accented capitals among the rest", DigitRuns::ByValue, {"Örebro", "Oslo", "Paris", "Ålesund"},
         {"Ålesund", "Örebro", "Oslo", "Paris"}},
    };
    for (const OrderCase &c : cases) {
        const QCollator collator = consoleCollator(c.digits);
        EXPECT_EQ(collator.locale().language(), QLocale::English) << c.what;
        QStringList sorted = c.given;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        EXPECT_EQ(sorted, c.ordered) << c.what;
    }
}

TEST(Collation, KeepsAnyOtherLocale)
{
    EXPECT_EQ(collationLocale(QLocale(QLocale::Swedish)).language(), QLocale::Swedish);
    EXPECT_EQ(consoleCollator(DigitRuns::ByValue, QLocale(QLocale::German)).locale().language(), QLocale::German);
    // C is replaced by English, while Swedish and German above pass through unchanged.
    EXPECT_EQ(collationLocale(QLocale::c()).language(), QLocale::English);
}

} // namespace
} // namespace orvo
