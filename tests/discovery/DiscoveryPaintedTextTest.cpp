// The texts Discovery paints itself (the newest members' cards, its one-line
// labels) given the world's text: initials by whole characters, the card's
// city and chips row kept to the card with "…" where it is cut, and Arabic
// drawn without the tracking that would part its letters.
#include "design/theme/Fonts.h"
#include "discovery/views/DiscoveryViewParts.h"
#include "support/HostileTextTable.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

// True when a UTF-16 surrogate has lost its partner. U+1F44B is stored as the two units D83D DC4B,
// so a cut between them leaves D83D last in the text and the answer is true. A cut between whole
// code points, such as a dropped skin tone or joiner, goes unnoticed here; the exact expected
// strings catch that. Empty text answers false.
bool holdsHalfACharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The end check comes first, so at(i + 1) is not read past the last unit.
        if (c.isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return true;
        if (c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

TEST(DiscoveryPaintedText, CardInitialsAreWholeCharacters)
{
    struct Case
    {
        const char *name;
        QString expected;
    };
    // Only the first two words give an initial, so the flag in the second case is left out. A
    // joined emoji counts as one character, and a combining mark stays with its own letter: the
    // acute follows the E, while the diaeresis belongs to the e of the second word and goes with
    // it.
    const std::vector<Case> cases{
        {"Jo Park", QStringLiteral("JP")},
        {"Studio \U0001F469\u200D\U0001F3A8 \U0001F1EB\U0001F1F7", QString::fromUtf8("S\U0001F469\u200D\U0001F3A8")},
        {"\U0001F44B\U0001F3FD Noa", QString::fromUtf8("\U0001F44B\U0001F3FDN")},
        {"E\u0301lodie Zoe\u0308", QString::fromUtf8("E\u0301Z")},
        {"\u6771\u4EAC \u7F8E\u8853", QString::fromUtf8("\u6771\u7F8E")},
    };
    for (const Case &each : cases) {
        const QString initials = cardInitials(QString::fromUtf8(each.name));
        EXPECT_EQ(initials, each.expected) << each.name;
        EXPECT_FALSE(holdsHalfACharacter(initials)) << each.name;
    }
}

TEST(DiscoveryPaintedText, TheCardsCityAndChipsRowKeepsToTheCard)
{
    // Both fonts start with tracking, so a spacing of 0 on an Arabic part can only come from the
    // row having removed it.
    const QFont cityFont = withTracking(monoFont(9), 0.3);
    const QFont chipFont = withTracking(monoFont(8, FontWeight::Bold), 0.4);
    struct Case
    {
        const char *what;
        QString city;
        QStringList chips;
    };
    const QString arabic = QString::fromUtf8("مؤسسة الفنون المعاصرة في الدار البيضاء");
    const std::vector<Case> cases{
        {"a short city and chips", QStringLiteral("PARIS"), {QStringLiteral("MODEL"), QStringLiteral("STYLIST")}},
        {"a 300-character city", hostileLongLine().toUpper(), {QStringLiteral("MODEL")}},
        {"a 240-character run as a chip", QStringLiteral("LYON"), {hostileUnbrokenRun()}},
        {"chips alone, one too wide", QString(), {hostileUnbrokenRun(), QStringLiteral("MODEL")}},
        {"an Arabic city", arabic, {QStringLiteral("MODEL")}},
        {"a Japanese city", QString::fromUtf8("東京現代美術館特別展覧会のための撮影準備と衣装合わせの詳細な予定表"), {}},
    };
    for (const qreal width : {120.0, 200.0}) {
        for (const Case &each : cases) {
            SCOPED_TRACE(std::string(each.what) + " in " + std::to_string(int(width)));
            const QList<CardRowPart> row = cardChipRow(each.city, each.chips, cityFont, chipFont, width);
            // Stops the test here on an empty row, because row.first() is read further down.
            ASSERT_FALSE(row.isEmpty());
            // Each part adds its width and a gap of 5, so starting at -5 takes off the one gap too
            // many: parts of 40 and 30 give -5 + 45 + 35 = 75. A chip's width also includes 10 of
            // padding around its text.
            qreal total = -5;
            for (const CardRowPart &part : row) {
                total += part.width + 5;
                const QStringList whole = part.chip ? each.chips : QStringList{each.city};
                EXPECT_TRUE(whole.contains(part.text) || part.text.endsWith(QChar(0x2026)))
                    << part.text.toStdString() << " is cut without \"…\"";
                // The text fits the room the row gives it.
                EXPECT_LE(QFontMetricsF(part.font).horizontalAdvance(part.text), part.width - (part.chip ? 10 : 0) + 0.5);
                // Judged part by part: the Latin chip beside an Arabic city is not held to this.
                if (hostile_detail::hasArabic(part.text))
                    EXPECT_EQ(part.font.letterSpacing(), 0) << "Arabic letters are not spaced apart";
            }
            EXPECT_LE(total, width + 0.5) << "the row runs past the card";
            // With no city the row starts with a chip, so the order is checked only when there is
            // one.
            if (!each.city.isEmpty())
                EXPECT_FALSE(row.first().chip) << "the city leads the row";
        }
    }
}

TEST(DiscoveryPaintedText, OneLineLabelsDrawArabicWithoutTracking)
{
    const QFont tracked = withTracking(monoFont(11), 0.3);
    // Declared before the labels, so it is destroyed after them. The other way round, the parent
    // would delete children that live on the stack.
    QWidget parent;
    DiscoveryLabel arabic(QString::fromUtf8("مؤسسة الفنون المعاصرة"), tracked, palette::entry(palette::Name::textPrimary),
                          &parent);
    DiscoveryLabel latin(QStringLiteral("Maison Verrier"), tracked, palette::entry(palette::Name::textPrimary), &parent);
    EXPECT_EQ(arabic.drawnFont().letterSpacing(), 0);
    EXPECT_EQ(latin.drawnFont().letterSpacing(), tracked.letterSpacing());
    // A label given Arabic later draws it unspaced too.
    latin.setText(QString::fromUtf8("الدار البيضاء"));
    // The same label drew Latin with tracking a moment ago, so the font has to follow the current
    // text and not the one given at construction.
    EXPECT_EQ(latin.drawnFont().letterSpacing(), 0);
}

} // namespace
} // namespace orvo::test
