#include "design/theme/OrvoProxyStyle.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include "support/CaptionRing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTimeEdit>
#include <QToolButton>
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

// The first column of `field` whose pixels carry its text: ink well apart
// from the fill, inside the frame (the middle rows only, where the outline
// runs straight up and down).
int firstTextColumn(QWidget *field)
{
    const QImage shot = test::grabImage(field);
    const QColor fill = palette::surface();
    for (int x = 3; x < shot.width() - 3; ++x) {
        for (int y = shot.height() / 4; y < shot.height() * 3 / 4; ++y) {
            const QColor seen = test::pixel(shot, x, y);
            if (std::abs(seen.red() - fill.red()) + std::abs(seen.green() - fill.green())
                    + std::abs(seen.blue() - fill.blue())
                > 150)
                return x;
        }
    }
    return -1;
}

// One column of a form: a text field, a drop-down, an editable drop-down
// and a time field of one width start their text at one place.
TEST(OrvoProxyStyle, FieldsOfAFormStartTheirTextTogether)
{
    test::ScopedAppearance light(Appearance::Light);
    OrvoProxyStyle style;
    QWidget window;
    window.setStyle(&style);
    window.setPalette(style.standardPalette());
    auto *layout = new QVBoxLayout(&window);
    const QString text = QStringLiteral("19:00");
    auto *edit = new QLineEdit(text, &window);
    auto *choice = new QComboBox(&window);
    choice->addItem(text);
    auto *editable = new QComboBox(&window);
    editable->setEditable(true);
    editable->addItem(text);
    auto *time = new QTimeEdit(QTime(19, 0), &window);
    for (QWidget *field : std::initializer_list<QWidget *>{edit, choice, editable, time}) {
        field->setStyle(&style);
        field->setFixedWidth(220);
        layout->addWidget(field);
    }
    for (QLineEdit *inner : {editable->lineEdit(), time->findChild<QLineEdit *>()}) {
        if (inner)
            inner->setStyle(&style);
    }
    window.show();
    QCoreApplication::processEvents();

    const int start = firstTextColumn(edit);
    ASSERT_GT(start, 0);
    for (const auto &[name, field] : {std::pair{"drop-down", static_cast<QWidget *>(choice)},
                                      std::pair{"editable drop-down", static_cast<QWidget *>(editable)},
                                      std::pair{"time field", static_cast<QWidget *>(time)}}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(firstTextColumn(field), start, 1) << "the text field's text starts at " << start;
    }

    // At its own width a drop-down still has room for its longest choice.
    QComboBox hugging;
    hugging.setStyle(&style);
    hugging.addItems({QStringLiteral("Screening"), QStringLiteral("Private dinner party")});
    hugging.setCurrentIndex(1);
    hugging.resize(hugging.sizeHint());
    QStyleOptionComboBox option;
    option.initFrom(&hugging);
    option.editable = false;
    const QRect room = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &hugging);
    EXPECT_GE(room.width() - 2, hugging.fontMetrics().horizontalAdvance(hugging.currentText()));
    QTimeEdit huggingTime(QTime(23, 59));
    huggingTime.setStyle(&style);
    huggingTime.resize(huggingTime.sizeHint());
    huggingTime.show();
    QCoreApplication::processEvents();
    const QLineEdit *editor = huggingTime.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The editor's own cursor margin of 2 points each side.
    EXPECT_GE(editor->width() - 4, editor->fontMetrics().horizontalAdvance(editor->text())) << editor->text().toStdString();

    // So does a date field with its calendar, its date clear of the chevron.
    for (const QDate day : {QDate(2026, 10, 27), QDate(2036, 9, 30)}) {
        QDateEdit date(day);
        date.setStyle(&style);
        date.setCalendarPopup(true);
        date.setDisplayFormat(QStringLiteral("d MMM yyyy"));
        date.resize(date.sizeHint());
        date.show();
        QCoreApplication::processEvents();
        const QLineEdit *dateEditor = date.findChild<QLineEdit *>();
        ASSERT_NE(dateEditor, nullptr);
        SCOPED_TRACE(dateEditor->text().toStdString());
        EXPECT_GE(dateEditor->width() - 4, dateEditor->fontMetrics().horizontalAdvance(dateEditor->text()));
        QStyleOptionComboBox chevron;
        chevron.initFrom(&date);
        const QRect arrow = style.subControlRect(QStyle::CC_ComboBox, &chevron, QStyle::SC_ComboBoxArrow, &date);
        EXPECT_LE(dateEditor->geometry().left() + 2 + dateEditor->fontMetrics().horizontalAdvance(dateEditor->text()),
                  arrow.left());
    }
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

// A flat button ("Letterhead settings", a caption that acts) is as large as
// its caption: reached by the keyboard, its ring runs round it and leaves
// every letter as it was, with an icon before the caption too.
TEST(OrvoProxyStyle, AFlatButtonsFocusRingLeavesItsCaptionClear)
{
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        for (const bool withIcon : {false, true}) {
            SCOPED_TRACE(testing::Message() << (appearance == Appearance::Dark ? "dark" : "light")
                                            << (withIcon ? ", with an icon" : ""));
            test::ScopedAppearance scoped(appearance);
            const test::CaptionRing ring = test::captionRingInRow(orvoQPalette(appearance), [&](QWidget &window) {
                auto *button = new QPushButton(QStringLiteral("Letterhead settings"), &window);
                button->setFlat(true);
                button->setFont(monoFont(11));
                if (withIcon) {
                    QPixmap mark(12, 12);
                    mark.fill(palette::textPrimary(appearance));
                    button->setIcon(QIcon(mark));
                }
                return button;
            });
            EXPECT_EQ(ring.captionPixelsChanged, 0) << "pixels of the caption the focus changed";
            EXPECT_GT(ring.ringAbove, 0) << "the ring runs above the caption";
        }
    }
}

// The columns a picture's ink spans: pixels that stand out from its top-left one.
int inkWidth(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QColor ground = image.pixelColor(0, 0);
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            if (std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green())
                    + std::abs(seen.blue() - ground.blue())
                > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

// A flat button is as wide as its caption; a letter whose ink reaches past
// its advance (a bold "W" in the mono face, a tracked caption) still shows
// whole at the button's own width: its caption spans as many columns as in
// a button with room to spare.
TEST(OrvoProxyStyle, AFlatButtonShowsItsWholeCaption)
{
    test::ScopedAppearance light(Appearance::Light);
    struct Case
    {
        const char *caption;
        QFont font;
    };
    for (const Case &c : {Case{"WITHDRAW LETTER", withTracking(monoFont(10, FontWeight::Bold), 0.12)},
                          Case{"Letterhead settings", monoFont(11)}, Case{"Wave to Yves", interFont(12)},
                          Case{"VOLUME", withTracking(monoFont(9, FontWeight::Medium), 0.4)}}) {
        SCOPED_TRACE(c.caption);
        QWidget window;
        window.setPalette(orvoQPalette(Appearance::Light));
        window.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(20, 10, 20, 10);
        auto *button = new QPushButton(QString::fromLatin1(c.caption), &window);
        button->setFlat(true);
        button->setFont(c.font);
        row->addWidget(button);
        row->addStretch(1);
        window.resize(400, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int atItsWidth = inkWidth(window.grab(button->geometry()).toImage());
        button->setFixedWidth(button->sizeHint().width() + 40);
        QApplication::processEvents();
        const int withRoom = inkWidth(window.grab(button->geometry()).toImage());
        ASSERT_GT(withRoom, 0);
        EXPECT_EQ(atItsWidth, withRoom) << "columns of the caption cut at the button's width";
    }
}

// A tool button whose caption says it opens a list draws as one without a
// menu: no arrow in its corner.
TEST(OrvoProxyStyle, AMenuButtonCanLeaveOutItsArrow)
{
    test::ScopedAppearance light(Appearance::Light);
    QWidget window;
    window.setPalette(orvoQPalette(Appearance::Light));
    auto *row = new QHBoxLayout(&window);
    const auto atButton = [&] {
        auto *button = new QToolButton(&window);
        button->setText(QStringLiteral("@"));
        button->setAutoRaise(true);
        button->setFixedSize(28, 28);
        row->addWidget(button);
        return button;
    };
    QToolButton *plain = atButton();
    QToolButton *withMenu = atButton();
    QMenu menu;
    menu.addAction(QStringLiteral("@Rhea Vance"));
    withMenu->setMenu(&menu);
    withMenu->setPopupMode(QToolButton::InstantPopup);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage bare = plain->grab().toImage();
    EXPECT_NE(withMenu->grab().toImage(), bare) << "the style marks a menu by default";
    hideMenuArrow(withMenu);
    EXPECT_EQ(withMenu->grab().toImage(), bare);
}

} // namespace
} // namespace orvo
