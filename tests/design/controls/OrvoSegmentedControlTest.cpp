#include "design/controls/OrvoSegmentedControl.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"
#include "design/theme/Fonts.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using test::colorNear;
using test::over;
using test::pixel;

class SegmentedControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_control.setItems({{QStringLiteral("day"), QStringLiteral("Day"), {}},
                            {QStringLiteral("week"), QStringLiteral("Week"), {}},
                            {QStringLiteral("month"), QStringLiteral("Month"), {}}});
        m_control.adjustSize();
        m_control.show();
    }

    std::vector<bool> selectedFlags() const
    {
        std::vector<bool> flags;
        for (int i = 0; i < m_control.count(); ++i)
            flags.push_back(m_control.segment(i)->isSelected());
        return flags;
    }

    // A point inside a segment, clear of its title and outline.
    QColor segmentFill(int index)
    {
        const QImage shot = test::grabImage(&m_control);
        const QRect g = m_control.segment(index)->geometry();
        return pixel(shot, g.left() + 4, g.center().y());
    }

    test::ScopedReduceMotion m_instant{true};
    OrvoSegmentedControl m_control;
};

TEST_F(SegmentedControlTest, ClickingASegmentWritesItsItem)
{
    QSignalSpy changes(&m_control, &OrvoSegmentedControl::selectionChanged);
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, false}));

    QTest::mouseClick(m_control.segment(1), Qt::LeftButton);
    EXPECT_EQ(m_control.selection().toString(), QStringLiteral("week"));
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, true, false}));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("week"));

    // Clicking the selected segment again keeps it selected and reports nothing new.
    QTest::mouseClick(m_control.segment(1), Qt::LeftButton);
    EXPECT_TRUE(m_control.segment(1)->isChecked());
    EXPECT_EQ(changes.size(), 1);

    // The caller's own write moves the selection too.
    m_control.setSelection(QStringLiteral("month"));
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, true}));
}

TEST_F(SegmentedControlTest, ASelectionOutsideTheItemsSelectsNothing)
{
    m_control.setSelection(QStringLiteral("year"));
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(m_control.selection().toString(), QStringLiteral("year")); // not corrected
}

TEST_F(SegmentedControlTest, SelectedAndHoveredLooks)
{
    for (Appearance a : {Appearance::Dark, Appearance::Light}) {
        test::ScopedAppearance theme(a);
        const QColor track = palette::surfaceInset();
        m_control.setSelection(QStringLiteral("day"));
        EXPECT_TRUE(colorNear(segmentFill(0), palette::selectionFill()));
        EXPECT_TRUE(colorNear(segmentFill(1), track));

        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(m_control.segment(1), &enter);
        EXPECT_TRUE(m_control.segment(1)->isHovered());
        EXPECT_TRUE(colorNear(segmentFill(1), over(track, palette::hoverWash()), 1));
        EXPECT_NE(segmentFill(1), track);
        // The selection wins over hover.
        QApplication::sendEvent(m_control.segment(0), &enter);
        EXPECT_TRUE(colorNear(segmentFill(0), palette::selectionFill()));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_control.segment(1), &leave);
        QApplication::sendEvent(m_control.segment(0), &leave);
        EXPECT_TRUE(colorNear(segmentFill(1), track));
    }
}

TEST_F(SegmentedControlTest, SymbolSegmentsShowTheIconWithTheTitleAsTooltip)
{
    QPixmap glyph(14, 14);
    glyph.fill(Qt::black);
    m_control.setItems({{1, QStringLiteral("List"), QIcon(glyph)}, {2, QStringLiteral("Grid"), {}}});
    OrvoSegmentButton *icon = m_control.segment(0);
    EXPECT_TRUE(icon->hasSymbol());
    EXPECT_EQ(icon->toolTip(), QStringLiteral("List"));
    EXPECT_EQ(icon->accessibleName(), QStringLiteral("List"));
    EXPECT_FALSE(m_control.segment(1)->hasSymbol());
    // The icon segment is the symbol's 14 points plus its padding.
    EXPECT_EQ(icon->sizeHint().width(), 14 + 24);
}

TEST_F(SegmentedControlTest, LongTitlesGrowAndFillingSharesTheWidth)
{
    const QString longTitle = QStringLiteral("Everything that was ever archived");
    m_control.setItems({{1, longTitle, {}}, {2, QStringLiteral("Live"), {}}});
    m_control.adjustSize();
    OrvoSegmentButton *segment = m_control.segment(0);
    const QFont font = segment->font();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_GE(segment->width(), QFontMetricsF(font).horizontalAdvance(longTitle) + 24);
    // A narrower control cannot squeeze a hugging segment.
    EXPECT_GE(m_control.minimumSizeHint().width(), segment->sizeHint().width());

    m_control.setItems({{1, QStringLiteral("A"), {}}, {2, QStringLiteral("Bbbbbbbb"), {}}});
    m_control.setFillsWidth(true);
    m_control.resize(400, m_control.sizeHint().height());
    QApplication::processEvents();
    EXPECT_NEAR(m_control.segment(0)->width(), m_control.segment(1)->width(), 1);
    EXPECT_GT(m_control.segment(0)->width(), 150);
}

} // namespace
} // namespace orvo
