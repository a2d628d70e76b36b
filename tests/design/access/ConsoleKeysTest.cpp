// The keyboard rules every widget keeps (access/ConsoleKeys.h), installed on
// the test application by the console's look as on the console's.
#include "design/access/ConsoleKeys.h"
#include "design/kit/AccessibleControl.h"
#include "design/surfaces/FocusRing.h"
#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/controls/AuthPrimaryButton.h"
#include "design/controls/AuthQuietButton.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/theme/DesignTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace orvo {
namespace {

QString accessibleNameOf(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

struct ButtonKind
{
    const char *name;
    std::function<QAbstractButton *(QWidget *parent)> make;
    // A stock push button in a dialog takes Return however it was focused
    // (the toolkit's own default-button rule).
    bool dialogsGiveItReturn = false;
};

const std::vector<ButtonKind> &buttonKinds()
{
    static const std::vector<ButtonKind> kinds = {
        {"Primary", [](QWidget *p) { return new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), p); }},
        {"Secondary", [](QWidget *p) { return new OrvoSecondaryButton(QStringLiteral("[ EDIT ]"), p); }},
        {"Compact", [](QWidget *p) { return new OrvoCompactButton(QStringLiteral("OPEN"), OrvoCompactButton::Kind::secondary, p); }},
        {"AuthPrimary", [](QWidget *p) { return new AuthPrimaryButton(QStringLiteral("Send access code"), p); }},
        {"AuthQuiet", [](QWidget *p) { return new AuthQuietButton(QStringLiteral("Resend code"), p); }},
        {"Chip", [](QWidget *p) { return new DeskFilterChip(QStringLiteral("All"), false, p); }},
        {"FlatPush",
         [](QWidget *p) {
             auto *button = new QPushButton(QStringLiteral("Archive"), p);
             button->setFlat(true);
             return button;
         },
         true},
        {"Tool",
         [](QWidget *p) {
             auto *button = new QToolButton(p);
             button->setToolTip(QStringLiteral("Refresh"));
             button->setAutoRaise(true);
             return button;
         }},
    };
    return kinds;
}

// A focused push button acts on Return and Enter as on Space, in a dialog
// too (not its default button); one the program focused leaves Return to
// the screen.
class FocusedButtonKeysTest : public ::testing::TestWithParam<std::size_t>
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_dialog);
        m_before = new QLineEdit(&m_dialog);
        layout->addWidget(m_before);
        m_button = buttonKinds().at(GetParam()).make(&m_dialog);
        m_button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(m_button);
        m_default = new QPushButton(QStringLiteral("Default"), &m_dialog);
        m_default->setDefault(true);
        layout->addWidget(m_default);
        ASSERT_TRUE(test::activate(&m_dialog));
    }

    // Tabs from the field before it, as the operator does.
    void tabToButton()
    {
        m_before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_before, Qt::Key_Tab);
        ASSERT_TRUE(m_button->hasFocus());
    }

    QDialog m_dialog;
    QLineEdit *m_before = nullptr;
    QAbstractButton *m_button = nullptr;
    QPushButton *m_default = nullptr;
};

TEST_P(FocusedButtonKeysTest, ReturnEnterAndSpaceEachPressItOnce)
{
    QSignalSpy pressed(m_button, &QAbstractButton::clicked);
    QSignalSpy defaults(m_default, &QAbstractButton::clicked);
    tabToButton();
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                         std::pair{Qt::Key_Enter, Qt::KeypadModifier},
                                         std::pair{Qt::Key_Space, Qt::NoModifier}}) {
        const qsizetype before = pressed.size();
        QTest::keyClick(m_button, key, modifiers);
        EXPECT_EQ(pressed.size(), before + 1) << "key " << key;
    }
    EXPECT_EQ(defaults.size(), 0) << "the dialog's default button stays unpressed";
    EXPECT_TRUE(m_dialog.isVisible());
}

TEST_P(FocusedButtonKeysTest, ReturnOnAButtonTheProgramFocusedGoesToTheScreen)
{
    QSignalSpy pressed(m_button, &QAbstractButton::clicked);
    QSignalSpy defaults(m_default, &QAbstractButton::clicked);
    m_button->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_button, Qt::Key_Return);
    const bool itsOwn = buttonKinds().at(GetParam()).dialogsGiveItReturn;
    EXPECT_EQ(pressed.size(), itsOwn ? 1 : 0);
    EXPECT_EQ(defaults.size(), itsOwn ? 0 : 1) << "the dialog's own Return";
}

INSTANTIATE_TEST_SUITE_P(ConsoleKeys, FocusedButtonKeysTest, ::testing::Range(std::size_t(0), buttonKinds().size()),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return std::string(buttonKinds().at(info.param).name);
                         });

TEST(ConsoleKeysTest, ReturnLeavesACheckBoxAlone)
{
    QWidget window;
    auto *box = new QCheckBox(QStringLiteral("VIP"), &window);
    ASSERT_TRUE(test::activate(&window));
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isChecked());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
}

// Tab and Shift+Tab leave a multi-line field without typing; Ctrl+Tab types
// the tab character.
template <typename Field>
void expectTabLeaves()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *field = new Field(&window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(field);
    layout->addWidget(after);
    ASSERT_TRUE(test::activate(&window));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("Vegan"));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Vegan"));
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Vegan\t"));
}

TEST(ConsoleKeysTest, TabLeavesAPlainTextField) { expectTabLeaves<QPlainTextEdit>(); }
TEST(ConsoleKeysTest, TabLeavesARichTextField) { expectTabLeaves<QTextEdit>(); }

TEST(ConsoleKeysTest, TabPassesOverAScrollAreaToWhatItHolds)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *area = new QScrollArea(&window);
    auto *inside = new QLineEdit;
    area->setWidget(inside);
    layout->addWidget(before);
    layout->addWidget(area);
    ASSERT_TRUE(test::activate(&window));
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(inside->hasFocus());
}

// A click on a console button (which takes no focus from a click) leaves
// the keys in the field being typed, whatever holds the button: a page's
// scroll area, a page that takes the keys from its ground, both. A click on
// the ground (and on a scroll area's bar) still gives the container the keys.
// A container that stays a Tab stop (a list) is still one.
struct GroundCase
{
    const char *name;
    bool scrolls;
    bool page;
    bool tabStop = false;
};

class GroundFocusTest : public ::testing::TestWithParam<GroundCase>
{
};

TEST_P(GroundFocusTest, AButtonLeavesTheKeysAndTheGroundTakesThem)
{
    const GroundCase c = GetParam();
    QWidget window;
    window.resize(400, 300);
    auto *outer = new QVBoxLayout(&window);
    auto *page = new QWidget(&window);
    if (c.tabStop)
        takeFocusFromGroundAsTabStop(*page);
    else if (c.page)
        takeFocusFromGround(*page);
    outer->addWidget(page);
    auto *pageLayout = new QVBoxLayout(page);
    QScrollArea *area = nullptr;
    auto *content = new QWidget;
    content->setMinimumHeight(c.scrolls ? 900 : 200);
    if (c.scrolls) {
        area = new QScrollArea(page);
        area->setWidgetResizable(true);
        area->setWidget(content);
        pageLayout->addWidget(area);
    } else {
        content->setParent(page);
        pageLayout->addWidget(content);
    }
    auto *column = new QVBoxLayout(content);
    auto *field = new QLineEdit(content);
    auto *button = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, content);
    column->addWidget(field);
    column->addWidget(button);
    column->addStretch(1);
    ASSERT_TRUE(test::activate(&window));
    QWidget *ground = c.scrolls ? static_cast<QWidget *>(area) : page;

    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus()) << "the keys went to "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                   : "nothing");

    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(content->width() / 2, content->height() - 10));
    EXPECT_TRUE(ground->hasFocus()) << "a click on the ground";
    if (area) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::mouseClick(area->verticalScrollBar(), Qt::LeftButton);
        EXPECT_TRUE(area->hasFocus()) << "a click on its bar";
    }
    // Tab still passes over the containers to the controls.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Tab);
    EXPECT_EQ(page->hasFocus(), c.tabStop) << "Tab from the last control";
}

INSTANTIATE_TEST_SUITE_P(Containers, GroundFocusTest,
                         ::testing::Values(GroundCase{"ScrollArea", true, false}, GroundCase{"Page", false, true},
                                           GroundCase{"ScrollAreaInAPage", true, true},
                                           GroundCase{"TabStopPage", false, true, true}),
                         [](const ::testing::TestParamInfo<GroundCase> &info) { return std::string(info.param.name); });

// A button without a caption reads its tooltip, without the key hint, and
// follows it; a name given by the program, or a caption, stays.
TEST(ConsoleKeysTest, AButtonWithoutACaptionIsNamedByItsToolTip)
{
    QWidget window;
    auto *settings = new QToolButton(&window);
    settings->setToolTip(QStringLiteral("Settings (Ctrl+,)"));
    auto *theme = new QToolButton(&window);
    theme->setToolTip(QStringLiteral("Switch to Day Mode"));
    auto *named = new QToolButton(&window);
    named->setAccessibleName(QStringLiteral("Close inspector"));
    named->setToolTip(QStringLiteral("Hide inspector"));
    auto *captioned = new QPushButton(QStringLiteral("[ IMPORT CSV ]"), &window);
    captioned->setToolTip(QStringLiteral("Import contacts"));
    window.show();
    EXPECT_EQ(accessibleNameOf(settings), QStringLiteral("Settings"));
    EXPECT_EQ(accessibleNameOf(theme), QStringLiteral("Switch to Day Mode"));
    theme->setToolTip(QStringLiteral("Switch to Night Mode"));
    EXPECT_EQ(accessibleNameOf(theme), QStringLiteral("Switch to Night Mode"));
    EXPECT_EQ(accessibleNameOf(named), QStringLiteral("Close inspector"));
    named->setToolTip(QStringLiteral("Show inspector"));
    EXPECT_EQ(accessibleNameOf(named), QStringLiteral("Close inspector"));
    // A framed caption is read by its words, not bracket by bracket in capitals.
    EXPECT_EQ(accessibleNameOf(captioned), QStringLiteral("Import CSV"));
}

TEST(ConsoleKeysTest, AKeyHintInBracketsIsNoPartOfTheName)
{
    for (const auto &[tip, name] : {std::pair{"Settings (Ctrl+,)", "Settings"},
                                    std::pair{"Orvo — Overview (Ctrl+1)", "Orvo — Overview"},
                                    std::pair{"Refresh", "Refresh"},
                                    std::pair{"<p style='white-space:pre'>Remove member</p>", "Remove member"},
                                    std::pair{"  ", ""}}) {
        EXPECT_EQ(nameFromToolTip(QString::fromUtf8(tip)), QString::fromUtf8(name)) << tip;
    }
}


// A list draws at most its current item's focus: the keyboard's focus rings
// the list itself, inside its edge; a click's does not.
TEST(ConsoleKeysTest, AListTheKeyboardFocusedIsRinged)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *list = new QListView(&window);
    list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(before);
    layout->addWidget(list);
    ASSERT_TRUE(test::activate(&window));
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(showsFocusRing(list));
    before->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(showsFocusRing(list));
    list->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(showsFocusRing(list));
}


TEST(ConsoleKeysTest, TabPassesOverASelectableLabel)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *label = new QLabel(QStringLiteral("ana@studio.test"), &window);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(label);
    layout->addWidget(after);
    ASSERT_TRUE(test::activate(&window));
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // A click still gives it the keys.
    EXPECT_EQ(label->focusPolicy(), Qt::ClickFocus);
}


// A date field is one stop: Tab and Shift+Tab leave it at once (the stock
// field steps through its day, month and year first), the arrows still
// move between its parts.
TEST(ConsoleKeysTest, TabLeavesADateFieldWhoseArrowsMoveBetweenItsParts)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *date = new QDateEdit(QDate(2027, 3, 14), &window);
    date->setDisplayFormat(QStringLiteral("dd MM yyyy"));
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(date);
    layout->addWidget(after);
    ASSERT_TRUE(test::activate(&window));
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(date->hasFocus());
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(date->hasFocus());
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());

    date->setFocus(Qt::TabFocusReason);
    date->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Up);
    EXPECT_EQ(date->date(), QDate(2027, 4, 14)) << "the arrows reach the month";
}

// A ring rising on the keyboard's focus shows whole: the scroll area it is
// in scrolls the few points Tab's own scroll leaves it cut by, at either
// edge; one taller than the viewport keeps what Tab did.
TEST(ConsoleKeysTest, AFocusRingScrollsIntoViewWhole)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QScrollArea(&window);
    area->setFixedHeight(200);
    area->setWidgetResizable(false);
    auto *page = new QWidget;
    page->resize(300, 1000);
    auto *card = new QFrame(page);
    card->setFocusPolicy(Qt::StrongFocus);
    card->setGeometry(20, 500, 200, 40);
    attachFocusRing(card, {6, 3});
    auto *tall = new QFrame(page);
    tall->setFocusPolicy(Qt::StrongFocus);
    tall->setGeometry(20, 600, 200, 390);
    attachFocusRing(tall, {6, 3});
    area->setWidget(page);
    layout->addWidget(area);
    ASSERT_TRUE(test::activate(&window));
    QScrollBar *bar = area->verticalScrollBar();
    const int seen = area->viewport()->height();
    struct Case
    {
        const char *name;
        int scrolled;     // the card's box just inside one edge
        bool ringBelow;   // the cut side
    };
    const Case cases[] = {{"bottom edge", 540 - seen, true}, {"top edge", 500, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        card->clearFocus();
        bar->setValue(c.scrolled);
        card->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QRect shown(card->mapTo(area->viewport(), QPoint(0, 0)), card->size());
        EXPECT_TRUE(showsFocusRing(card));
        if (c.ringBelow)
            EXPECT_LE(shown.bottom() + 5, seen - 1) << "the ring below the card shows";
        else
            EXPECT_GE(shown.top() - 5, 0) << "the ring above the card shows";
    }
    card->clearFocus();
    bar->setValue(650);
    tall->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 650) << "a card taller than the viewport is not scrolled";
}

// A ring around a control inside a plate shows over the plate's rim, a
// layer that hangs higher than the ring would (the plate fills its rail, so
// the rim grown past it does not fit there): the rim, drawn last, would wash
// the ring out where they cross.
TEST(ConsoleKeysTest, AFocusRingShowsOverAPlatesRimHungAboveIt)
{
    QWidget window;
    window.resize(260, 120);
    auto *rail = new QWidget(&window);
    rail->setGeometry(20, 20, 200, 60);
    auto *plate = new QWidget(rail);
    plate->setGeometry(0, 0, 200, 60);
    auto *control = new QFrame(plate);
    control->setFocusPolicy(Qt::StrongFocus);
    control->setGeometry(60, 20, 30, 16);
    attachFocusRing(control, {6, 3});
    auto *rim = new OrvoSurfaceOverlay(plate, QMargins(1, 1, 1, 1), OrvoSurfaceOverlay::Placement::Above,
                                       [](QPainter &painter, const QRectF &box) {
                                           QColor wash = palette::canvas();
                                           wash.setAlphaF(0.92);
                                           painter.fillRect(box, wash);
                                       });
    rim->setActive(true);
    ASSERT_TRUE(test::activate(&window));
    // The window's activation gave it the focus; the keyboard gives it again.
    control->clearFocus();
    const QRect around(control->mapTo(&window, QPoint(-8, -8)), control->size() + QSize(16, 16));
    const QImage unfocused = window.grab(around).toImage();
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(showsFocusRing(control));
    const QImage focused = window.grab(around).toImage();
    // WCAG's contrast of two opaque colours.
    const auto contrast = [](QRgb a, QRgb b) {
        const auto luminance = [](QRgb rgb) {
            const auto channel = [](int value) {
                const double c = value / 255.0;
                return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
        };
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    int strong = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            strong += contrast(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3.0 ? 1 : 0;
    EXPECT_GT(strong, 2 * (control->width() + control->height())) << "the ring shows all round, over the rim";
}

// A page shown in a sheet starts at its first control: the container
// itself takes no focus, controls hidden or off are passed over.
TEST(ConsoleKeysTest, TheFirstControlOfAContainerTakesTheFocus)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *page = new QWidget(&window);
    column->addWidget(page);
    auto *inside = new QVBoxLayout(page);
    auto *hidden = new QPushButton(QStringLiteral("Hidden"), page);
    hidden->hide();
    auto *off = new QPushButton(QStringLiteral("Off"), page);
    off->setEnabled(false);
    auto *label = new QLabel(QStringLiteral("Caption"), page);
    auto *first = new QLineEdit(page);
    auto *second = new QPushButton(QStringLiteral("Save"), page);
    for (QWidget *widget : {static_cast<QWidget *>(hidden), static_cast<QWidget *>(off), static_cast<QWidget *>(label),
                            static_cast<QWidget *>(first), static_cast<QWidget *>(second)})
        inside->addWidget(widget);
    auto *outside = new QPushButton(QStringLiteral("Outside"), &window);
    column->addWidget(outside);
    ASSERT_TRUE(test::activate(&window));
    outside->setFocus();
    EXPECT_TRUE(focusFirstControl(*page));
    EXPECT_TRUE(first->hasFocus());

    QWidget empty(&window);
    outside->setFocus();
    EXPECT_FALSE(focusFirstControl(empty)) << "a container without controls leaves the focus where it was";
    EXPECT_TRUE(outside->hasFocus());
}

} // namespace
} // namespace orvo
