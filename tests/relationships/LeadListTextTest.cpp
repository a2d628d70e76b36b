// A lead row's line of text: drawn without being measured only when it
// surely fits, and then exactly as the elided form would have drawn it.
#include "design/theme/Fonts.h"
#include "relationships/views/leads/LeadListText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Checks two functions against Qt's own text measurement: leadListTextFitsUnmeasured, which tells
// whether a line fits a width, and drawLeadListLine, which paints it. The fit answer may be a
// cautious no but not a wrong yes, so one test sweeps widths and another lists inputs that must be
// refused. The drawing test renders the same text by both routes into images and compares the
// pixels.
QFont leadTextSpaced()
{
    QFont font = interFont(12);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    return font;
}

// Never a text claimed to fit that its shaped width does not.
TEST(LeadListText, ATextClaimedToFitFitsShaped)
{
    const QStringList texts{QStringLiteral("ATELIER MAISON 12"), QStringLiteral("Lead 4711"),
                            QStringLiteral("Call about the spring cover"), QStringLiteral("WWWWWWWWWWWW"),
                            QStringLiteral("fi fl ffi AV To Wa"), QStringLiteral("Café Élysée · ANNUAL"),
                            QStringLiteral("iiiiiiiiiiiiiiiiiiii")};
    const QList<QFont> fonts{interFont(14, FontWeight::Bold), interFont(12), monoFont(10)};
    for (const QFont &font : fonts) {
        const QFontMetricsF metrics(font);
        for (const QString &text : texts) {
            // A no is accepted at these widths; what fails is a yes at a width below the measured
            // advance.
            for (qreal width = 8; width < 420; width += 3.5) {
                if (leadListTextFitsUnmeasured(text, font, width))
                    EXPECT_LE(metrics.horizontalAdvance(text), width) << text.toStdString() << " at " << width;
            }
            // Wide enough, it is drawn unmeasured.
            EXPECT_TRUE(leadListTextFitsUnmeasured(text, font, metrics.horizontalAdvance(text) * 1.3))
                << text.toStdString();
        }
    }
}

TEST(LeadListText, MeasuresWhatItCannotBound)
{
    struct Case
    {
        const char *name;
        QString text;
        QFont font;
        qreal width;
    };
    // The first four cases have a width of 400, ample for such short texts, so the refusal has to
    // come from the characters or the font. The last one is plain text refused for its width of
    // 60.
    const QList<Case> cases{
        {"beyond Latin-1", QStringLiteral("Łódź studio"), interFont(12), 400},
        {"an emoji", QStringLiteral("Shoot \U0001F4F7"), interFont(12), 400},
        {"letter-spaced", QStringLiteral("Lead 1"), leadTextSpaced(), 400},
        {"a control character", QStringLiteral("Lead\t1"), interFont(12), 400},
        {"too long", QStringLiteral("Call about the spring cover and the summer issue"), interFont(12), 60},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(leadListTextFitsUnmeasured(c.text, c.font, c.width)) << c.name;
}

QImage leadTextDrawn(const QString &text, qreal width, bool reference)
{
    // The image is 20 wider than the cell, which starts at 4, so 16 columns remain to its right.
    // Text spilling out of the cell therefore shows up in the comparison.
    QImage image(int(width) + 20, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(interFont(14, FontWeight::Bold));
    painter.setPen(Qt::black);
    const QRectF rect(4, 4, width, 20);
    if (reference) {
        // The reference measures first: elidedText shortens the line to the cell's width, and the
        // result is drawn with the same alignment.
        painter.drawText(rect, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                         QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, rect.width()));
    } else {
        drawLeadListLine(painter, rect, text, Qt::AlignLeft | Qt::AlignVCenter);
    }
    return image;
}

TEST(LeadListText, DrawsAsTheElidedFormDoes)
{
    for (const QString &text : {QStringLiteral("ATELIER MAISON 12"), QStringLiteral("ŁÓDŹ ATELIER"),
                                QStringLiteral("A NAME FAR TOO LONG FOR ITS NARROW CELL")}) {
        for (const qreal width : {60.0, 180.0, 400.0})
            EXPECT_EQ(leadTextDrawn(text, width, false), leadTextDrawn(text, width, true))
                << text.toStdString() << " at " << width;
    }
}

} // namespace
} // namespace orvo::test
