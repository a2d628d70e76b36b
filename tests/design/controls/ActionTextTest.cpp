// Data text in actions, buttons and check boxes shows as typed and makes no
// shortcut; shortcut hints name keys as this platform writes them.
#include "design/kit/ActionText.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "support/ShownAsTyped.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The lone "&" and the "&" with no spaces around it are the edge cases. The last sample adds an
// accented letter and a character that takes two UTF-16 units in a QString.
const QStringList kActionTextData{QStringLiteral("Food & Drink"), QStringLiteral("Black&White"),
                                  QStringLiteral("&"), QStringLiteral("Plain"),
                                  QStringLiteral("Caf\u00e9 & \U0001F30A")};

TEST(ActionTextTest, DataShowsAsTypedInEveryKindOfControl)
{
    for (const QString &text : kActionTextData) {
        SCOPED_TRACE(text.toStdString());
        QWidget window;
        auto *push = new QPushButton(plainActionText(text), &window);
        auto *tool = new QToolButton(&window);
        tool->setText(plainActionText(text));
        auto *check = new QCheckBox(plainActionText(text), &window);
        auto *desk = new OrvoCompactButton(plainActionText(text), OrvoCompactButton::Kind::secondary, &window);
        auto *menu = new QMenu(&window);
        menu->addAction(plainActionText(text));
        QMenu *sub = menu->addMenu(plainActionText(text));
        auto *chip = new OrvoFilterMenu(&window);
        // The chip gets the raw text while the other controls get plainActionText. Its menu action
        // must still read back as typed, so the escaping has to happen inside the chip; escaping
        // here as well would double it.
        chip->addChoice(text);
        chip->setValue(text);
        // QAbstractButton takes a shortcut from a single "&" in its text, so an unescaped
        // "Black&White" could claim Alt+W. The menu entries are not buttons and are checked
        // through their text instead.
        for (const QAbstractButton *button : std::initializer_list<const QAbstractButton *>{push, tool, check, desk})
            EXPECT_TRUE(button->shortcut().isEmpty()) << button->metaObject()->className() << " takes a shortcut";
        EXPECT_EQ(test::readActionText(sub->title()).shown, text);
        EXPECT_EQ(test::readActionText(chip->menu()->actions().first()->text()).shown, text)
            << "a chip's choice is data";
        test::expectShownAsTyped(window, {text});
    }
}

TEST(ActionTextTest, TheShownTextReadsShortcutMarksAsTheControlsDo)
{
    struct Row {
        const char *text;
        const char *shown;
        bool marksShortcut;
    };
    // In the first row the "&" marks the space after it and is dropped, which leaves two spaces. A
    // trailing "&" has nothing to mark, so it vanishes without making a shortcut.
    for (const Row &row : {Row{"Food & Drink", "Food  Drink", true}, Row{"Food && Drink", "Food & Drink", false},
                           Row{"&File", "File", true}, Row{"Save&", "Save", false}, Row{"", "", false}}) {
        const test::ShownActionText read = test::readActionText(QString::fromUtf8(row.text));
        EXPECT_EQ(read.shown, QString::fromUtf8(row.shown)) << row.text;
        EXPECT_EQ(read.marksShortcut, row.marksShortcut) << row.text;
    }
}

// A desk button draws its caption as the stock buttons do: the escaped "&"
// is drawn once and measured once.
TEST(ActionTextTest, ADeskButtonMeasuresItsCaptionAsShown)
{
    OrvoCompactButton escaped(plainActionText(QStringLiteral("A & B")), OrvoCompactButton::Kind::secondary, nullptr);
    OrvoCompactButton typed(QStringLiteral("A + B"), OrvoCompactButton::Kind::secondary, nullptr);
    const QFontMetricsF metrics(escaped.font());
    // Both captions show three characters in the same kind of button, so the widths differ only by
    // "&" against "+". Measuring the escaped "A && B" as written would add a whole extra "&". The
    // tolerance of 1 covers rounding to whole points.
    EXPECT_NEAR(escaped.sizeHint().width() - typed.sizeHint().width(),
                metrics.horizontalAdvance(u'&') - metrics.horizontalAdvance(u'+'), 1.0);
}

TEST(ActionTextTest, ShortcutTextIsThePlatformsOwn)
{
    EXPECT_EQ(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Return)), QStringLiteral("Ctrl+Return"));
    // Qt also writes a comma between the chords of a longer sequence; here it is the key itself.
    EXPECT_EQ(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Comma)), QStringLiteral("Ctrl+,"));
}

} // namespace
} // namespace orvo
