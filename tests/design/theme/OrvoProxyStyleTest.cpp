#include "design/theme/OrvoProxyStyle.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(OrvoProxyStyle, PaletteRolesComeFromTheDesignPalette)
{
    for (Appearance a : {Appearance::Dark, Appearance::Light}) {
        const QPalette p = orvoQPalette(a);
        EXPECT_EQ(p.color(QPalette::Window), palette::canvas(a));
        EXPECT_EQ(p.color(QPalette::Base), palette::surface(a));
        EXPECT_EQ(p.color(QPalette::Text), palette::textPrimary(a));
        EXPECT_EQ(p.color(QPalette::WindowText), palette::textPrimary(a));
        EXPECT_EQ(p.color(QPalette::Highlight), palette::selectionFill(a));
        EXPECT_EQ(p.color(QPalette::PlaceholderText), palette::textSecondary(a));
        EXPECT_NEAR(p.color(QPalette::Disabled, QPalette::Text).alphaF(), 0.45, 1e-3);
    }
}

TEST(OrvoProxyStyle, StockWidgetsWearThePalette)
{
    test::ScopedAppearance light(Appearance::Light);
    OrvoProxyStyle style;
    QWidget window;
    window.setStyle(&style);
    window.setPalette(style.standardPalette());
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    edit->setStyle(&style);
    edit->setText(QStringLiteral("Ada"));
    auto *check = new QCheckBox(QStringLiteral("Remember"), &window);
    check->setStyle(&style);
    check->setChecked(true);
    layout->addWidget(edit);
    layout->addWidget(check);
    window.resize(240, 90);
    window.show();

    const QImage shot = test::grabImage(edit);
    // Inside the field: the surface; on its top edge: the one-point frame, the
    // ink at 30 %.
    EXPECT_TRUE(test::colorNear(test::pixel(shot, shot.width() - 10, shot.height() / 2), palette::surface()));
    EXPECT_TRUE(test::colorNear(test::pixel(shot, shot.width() / 2, 0),
                                test::over(palette::surface(), palette::textPrimary(), 0.3), 12));

    // A checked box is filled with the accent.
    QStyleOptionButton option;
    option.initFrom(check);
    const QRect box = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    const QImage checkShot = test::grabImage(check);
    EXPECT_TRUE(test::colorNear(test::pixel(checkShot, box.left() + 2, box.top() + 2), palette::accentFill(), 12));
}

TEST(OrvoProxyStyle, ScrollBarsHaveNoArrowButtons)
{
    OrvoProxyStyle style;
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(&style);
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.resize(10, 200);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 300;
    option.pageStep = 100;
    option.sliderPosition = 300;
    option.sliderValue = 300;
    EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar).isEmpty());
    EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar).isEmpty());
    const QRect slider = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    // A quarter of the range is visible: the handle is a quarter long and, at
    // the end, touches the bottom.
    EXPECT_EQ(slider.height(), 50);
    EXPECT_EQ(slider.bottom(), 199);
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(5, 10), &bar),
              QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent), 10);
}

} // namespace
} // namespace orvo
