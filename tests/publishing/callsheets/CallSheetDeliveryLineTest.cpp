// A delivery pane's line measures as QLabel measures the same wrapped text:
// its hints and its height at every width, for texts that fit on one line,
// wrap, cannot wrap, or run right to left, so the team rows lay out as a
// plain label's would.
#include "design/theme/Fonts.h"
#include "publishing/callsheets/views/CallSheetSlotRow.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace orvo::test {
namespace {

TEST(CallSheetDeliveryLine, MeasuresAsAPlainWrappedLabel)
{
    registerBundledFonts();
    const QString texts[] = {
        QString(),
        QStringLiteral("Ana"),
        QStringLiteral("DIRECTOR OF PHOTOGRAPHY"),
        QStringLiteral("+44 20 7946 0958"),
        QStringLiteral("first.assistant.camera@studio-production.example"),
        QStringLiteral("Remove Maximiliane Josephine Oberhauser-Wittgenstein von Lindenfels from the sheet?"),
        QStringLiteral("Antidisestablishmentarianismfloccinaucinihilipilification"),
        QStringLiteral("Trailing spaces   "),
        QStringLiteral("Two\nlines"),
        QStringLiteral("إزالة المصور الرئيسي من ورقة الاستدعاء"),
        QStringLiteral("撮影監督の山田太郎さんを呼び出しシートから外しますか"),
        QStringLiteral("Crew 🎬 on set 📸 at dawn"),
    };
    const QFont fonts[] = {interFont(14, FontWeight::Bold), monoFont(10), interFont(12)};
    for (const QFont &font : fonts) {
        for (const QString &text : texts) {
            SCOPED_TRACE(font.family().toStdString() + " " + std::to_string(font.pointSize()) + ": "
                         + text.toStdString());
            CallSheetDeliveryLine line(text, font, palette::entry(palette::Name::textPrimary), nullptr);
            QLabel label;
            label.setTextFormat(Qt::PlainText);
            label.setText(text);
            label.setFont(font);
            label.setWordWrap(true);
            EXPECT_EQ(line.sizeHint(), label.sizeHint());
            EXPECT_EQ(line.minimumSizeHint(), label.minimumSizeHint());
            // Widths around the text's own: where it just fits and just wraps.
            const int natural = QFontMetrics(font).horizontalAdvance(text);
            for (const int width : {0, 1, 40, 120, natural - 1, natural, natural + 1, 300, 760, 4000}) {
                SCOPED_TRACE(width);
                EXPECT_EQ(line.heightForWidth(width), label.heightForWidth(width));
            }
            // A line shown again with another text measures the new one.
            line.showText(text + QStringLiteral(" and a good deal more besides"));
            label.setText(text + QStringLiteral(" and a good deal more besides"));
            EXPECT_EQ(line.sizeHint(), label.sizeHint());
            EXPECT_EQ(line.heightForWidth(120), label.heightForWidth(120));
        }
    }
}

} // namespace
} // namespace orvo::test
