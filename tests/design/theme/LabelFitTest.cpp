// Labels that hold data keep to their room: a tracked one-line label keeps
// Arabic letters joined whatever text it is given later, and a wrapping
// label given a most of lines takes no more height than those lines, its
// last line cut and its whole text in its tooltip.
#include "design/kit/ElidedLabel.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QString>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace orvo {
namespace {

TEST(LabelFit, ATrackedLabelDropsItsTrackingOnlyForLettersThatJoin)
{
    // Declared before the labels, so each label on the stack is destroyed first and leaves its
    // parent; the window never deletes a stack object.
    QWidget window;
    const QFont tracked = withTracking(interFont(12), 0.4);
    struct Case
    {
        const char *what;
        QString first;
        // Whether letter spacing should be non-zero with the first text; trackedThen says the same
        // for the text that replaces it. Hebrew is right-to-left but its letters do not join, so
        // that case expects the tracking to stay.
        bool trackedFirst;
        QString then;
        bool trackedThen;
    };
    const Case cases[] = {
        {"Latin, then Arabic", QStringLiteral("Studio Nord"), true, QString::fromUtf8("مؤسسة الفنون"), false},
        {"Arabic, then Latin", QString::fromUtf8("مؤسسة الفنون"), false, QStringLiteral("Studio Nord"), true},
        {"Latin, then Hebrew", QStringLiteral("Studio Nord"), true, QString::fromUtf8("סטודיו לעיצוב"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ElidedLabel label(c.first, tracked, dynamicColor(Qt::white, Qt::black), Qt::ElideRight, &window);
        EXPECT_EQ(label.font().letterSpacing() != 0, c.trackedFirst) << label.font().letterSpacing();
        // The font must be chosen again on every change of text, in both directions: dropped when
        // Arabic arrives, and brought back from the tracked font when Latin follows it.
        label.setFullText(c.then);
        EXPECT_EQ(label.font().letterSpacing() != 0, c.trackedThen) << label.font().letterSpacing();
    }
}

TEST(LabelFit, AWrappingLabelDrawsArabicJoinedWhateverTextItIsGiven)
{
    QWidget window;
    WrappingLabel label(QString(), withTracking(interFont(24), -0.6), dynamicColor(Qt::white, Qt::black), &window);
    // The tracking here is negative, so the checks ask for a spacing other than zero, not above
    // it.
    EXPECT_NE(label.drawnFont().letterSpacing(), 0) << "an empty text keeps the tracking";
    label.setText(QString::fromUtf8("مؤسسة الفنون المعاصرة"));
    EXPECT_EQ(label.drawnFont().letterSpacing(), 0);
    label.setText(QStringLiteral("Studio Nord"));
    EXPECT_NE(label.drawnFont().letterSpacing(), 0);
}

TEST(LabelFit, AWrappingLabelTakesAtMostItsLines)
{
    QWidget window;
    const QFont font = interFont(12);
    const qreal line = QFontMetricsF(font).height();
    QString words;
    // The phrase is 30 characters long, so the loop stops after 20 rounds at exactly 600, ending
    // in a space.
    while (words.size() < 600)
        words += QStringLiteral("Maison Verrier communications ");
    struct Case
    {
        const char *what;
        QString text;
        int maximumLines;
        int lines; // lines of height at 200 points
    };
    const Case cases[] = {
        {"words past two lines", words, 2, 2},
        {"a run without spaces past two lines", QString(400, u'W'), 2, 2},
        {"a text of one line", QStringLiteral("Studio"), 2, 1},
        {"no most of lines", QString(400, u'W'), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WrappingLabel label(c.text, font, dynamicColor(Qt::white, Qt::black), &window);
        label.setMaximumLines(c.maximumLines);
        const int height = label.heightForWidth(200);
        if (c.lines > 0) {
            // A line's height may be fractional, so two pixels are allowed either way: at 14.5 a
            // line, two lines may measure 27 to 31.
            EXPECT_LE(height, int(std::ceil(line * c.lines)) + 2);
            EXPECT_GE(height, int(line * c.lines) - 2);
        } else {
            EXPECT_GT(height, int(line * 5)) << "without a most, every line is shown";
        }
        EXPECT_EQ(label.text(), c.text) << "the whole text stays the label's";
        // A text cut after its lines is whole in the label's tooltip.
        label.resize(200, height);
        // The tooltip belongs to the whole application, not to one label, so an earlier case's is
        // dismissed before this hover.
        QToolTip::hideText();
        // Sent straight to the label, the event is handled before sendEvent returns, with no
        // pointer or hover delay.
        QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), label.mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(&label, &hover);
        // "Studio" fills one line of its two and is not cut; the unlimited case has 0 equal to 0,
        // so the first condition keeps it out.
        const bool cut = c.maximumLines > 0 && c.lines == c.maximumLines;
        // Whitespace is removed from both sides, so line breaks or a lost trailing space do not
        // matter, while every other character and its order do.
        if (cut)
            EXPECT_EQ(QToolTip::text().remove(QRegularExpression(QStringLiteral("\\s"))),
                      QString(c.text).remove(QRegularExpression(QStringLiteral("\\s"))));
        else
            EXPECT_FALSE(QToolTip::isVisible()) << "a text shown whole has no tooltip";
        QToolTip::hideText();
    }
}

} // namespace
} // namespace orvo
