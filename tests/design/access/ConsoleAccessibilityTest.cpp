// How the console's controls read to assistive technology, with the
// console's look installed on the test application as on the console's.
#include "design/controls/DeskSearchToolbar.h"
#include "design/kit/AccessibleControl.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace orvo {
namespace {

// A picker given a name (its title, shown beside it or not at all) reads as
// that name, with its current choice as its value, whatever the platform
// names a picker by; one without a name still reads as its choice. Opening
// it through the action interface shows its choices.
TEST(ConsoleAccessibilityTest, APickerReadsAsItsTitleWithItsChoiceAsItsValue)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *titled = new QComboBox(&window);
    titled->addItems({QStringLiteral("Choose a loaded unit"), QStringLiteral("Knit top · XS")});
    titled->setAccessibleName(QStringLiteral("Unit"));
    auto *untitled = new QComboBox(&window);
    untitled->addItems({QStringLiteral("Good"), QStringLiteral("Worn")});
    layout->addWidget(titled);
    layout->addWidget(untitled);
    window.show();

    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(titled);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->role(), QAccessible::ComboBox);
    EXPECT_EQ(reading->text(QAccessible::Name), QStringLiteral("Unit"));
    EXPECT_EQ(reading->text(QAccessible::Value), QStringLiteral("Choose a loaded unit"));
    titled->setCurrentIndex(1);
    EXPECT_EQ(reading->text(QAccessible::Value), QStringLiteral("Knit top · XS"));
    EXPECT_EQ(reading->text(QAccessible::Name), QStringLiteral("Unit"));

    QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(untitled);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->text(QAccessible::Name), QStringLiteral("Good"));

    ASSERT_NE(reading->actionInterface(), nullptr);
    EXPECT_TRUE(reading->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    reading->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(titled->view()->isVisible()) << "its choices show";
    titled->hidePopup();
}

// A filter chip reads as a button that is selected or not (the state, not
// a description); a label that shows only a picture is a decoration nothing
// reads, unless it is named or takes a text.
TEST(ConsoleAccessibilityTest, ChipsSaySelectedAndPicturesAreDecorations)
{
    QWidget window;
    auto *chip = new DeskFilterChip(QStringLiteral("Orvo"), false, &window);
    auto *glass = new QLabel(&window);
    QPixmap dot(12, 12);
    dot.fill(Qt::white);
    glass->setPixmap(dot);
    auto *star = new QLabel(&window);
    star->setPixmap(dot);
    star->setAccessibleName(QStringLiteral("VIP"));
    window.show();

    QAccessibleInterface *chipReading = QAccessible::queryAccessibleInterface(chip);
    ASSERT_NE(chipReading, nullptr);
    EXPECT_EQ(chipReading->role(), QAccessible::Button);
    EXPECT_EQ(chipReading->text(QAccessible::Name), QStringLiteral("Orvo"));
    EXPECT_TRUE(chipReading->state().selectable);
    EXPECT_FALSE(chipReading->state().selected);
    chip->setSelected(true);
    EXPECT_TRUE(chipReading->state().selected);
    EXPECT_TRUE(chip->accessibleDescription().isEmpty());

    EXPECT_TRUE(QAccessible::queryAccessibleInterface(glass)->state().invisible);
    QAccessibleInterface *starReading = QAccessible::queryAccessibleInterface(star);
    EXPECT_FALSE(starReading->state().invisible);
    EXPECT_EQ(starReading->text(QAccessible::Name), QStringLiteral("VIP"));
    glass->setText(QStringLiteral("Search"));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(glass)->state().invisible);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(glass)->text(QAccessible::Name), QStringLiteral("Search"));
}

// A text drawn only of symbols (an empty state's "▤") is a decoration as a
// picture is; a text with a word or a figure in it, or a named symbol, reads.
TEST(ConsoleAccessibilityTest, ATextOfSymbolsAloneIsADecoration)
{
    struct Row
    {
        const char *what;
        QString text;
        QString name;
        bool read;
    };
    const Row rows[] = {
        {"a drawn symbol", QStringLiteral("\u25a4"), {}, false},
        {"symbols and spaces", QStringLiteral(" \u2630 \u2713 "), {}, false},
        {"a bullet", QStringLiteral("\u2022"), {}, false},
        {"a drag handle", QStringLiteral("\u2261"), {}, false},
        {"a named symbol", QStringLiteral("\u2605"), QStringLiteral("VIP"), true},
        {"a symbol before words", QStringLiteral("\u2713  Trusted"), {}, true},
        {"a figure", QStringLiteral("3"), {}, true},
        {"a dash for no value", QStringLiteral("\u2014"), {}, true},
        {"a word", QStringLiteral("Search"), {}, true},
    };
    for (const bool setLater : {false, true}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.what) + (setLater ? ", set after it was first read" : ""));
            QWidget window;
            auto *label = setLater ? new QLabel(&window) : new QLabel(row.text, &window);
            if (!row.name.isEmpty())
                label->setAccessibleName(row.name);
            window.show();
            QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(label);
            ASSERT_NE(reading, nullptr);
            if (setLater)
                label->setText(row.text);
            EXPECT_EQ(!reading->state().invisible, row.read);
            if (row.read)
                EXPECT_FALSE(reading->text(QAccessible::Name).isEmpty());
            else
                EXPECT_TRUE(reading->text(QAccessible::Name).isEmpty());
        }
    }
}

// A card pressed as a whole reads as a button named by the texts it shows,
// and is pressed through the action interface.
TEST(ConsoleAccessibilityTest, ACardReadsAsAButtonNamedByItsTexts)
{
    class Card : public QWidget
    {
    public:
        int pressed = 0;

    protected:
        void keyPressEvent(QKeyEvent *event) override
        {
            if (event->key() == Qt::Key_Return)
                ++pressed;
        }
    } card;
    auto *layout = new QVBoxLayout(&card);
    layout->addWidget(new QLabel(QStringLiteral("Night Tailoring")));
    layout->addWidget(new QLabel(QStringLiteral("21 Jan 2027")));
    card.setFocusPolicy(Qt::StrongFocus);
    setAccessibleControl(&card);
    card.show();
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(&card);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->role(), QAccessible::Button);
    EXPECT_EQ(reading->text(QAccessible::Name), QStringLiteral("Night Tailoring, 21 Jan 2027"));
    EXPECT_EQ(reading->childCount(), 0) << "its texts are read once, as its name";
    ASSERT_NE(reading->actionInterface(), nullptr);
    reading->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(card.pressed, 1);
}

// A button reads as the words of its caption, not as it is drawn: brackets,
// a disclosure triangle and capitals are not spelt, whether the caption was
// there when the button was first read or came later (a wizard's forward
// button turns "[ CONTINUE ]" into "[ IMPORT 30 CONTACTS ]").
TEST(ConsoleAccessibilityTest, AButtonReadsAsTheWordsOfItsCaption)
{
    struct Case
    {
        QString caption;
        QString accessibleName;
        QString heard;
    };
    const Case cases[] = {
        {QStringLiteral("[ CONTINUE ]"), {}, QStringLiteral("Continue")},
        {QStringLiteral("[ IMPORT 30 CONTACTS ]"), {}, QStringLiteral("Import 30 contacts")},
        {QStringLiteral("\u25B6  [ MORE OPTIONS ]"), {}, QStringLiteral("More options")},
        {QStringLiteral("[ SAVING\u2026 ]"), {}, QStringLiteral("Saving\u2026")},
        {QStringLiteral("[ EXPORT PDF ]"), {}, QStringLiteral("Export PDF")},
        {QStringLiteral("EDIT"), QStringLiteral("EDIT CLOCKS for World Clocks"),
         QStringLiteral("Edit clocks for World Clocks")},
        {QStringLiteral("[ REMOVE ]"), QStringLiteral("Remove Ana Souza"), QStringLiteral("Remove Ana Souza")},
        {QStringLiteral("Open SS27"), {}, QStringLiteral("Open SS27")},
        {QStringLiteral("OK"), {}, QStringLiteral("OK")},
        {QStringLiteral("ALL LORS \u2197"), {}, QStringLiteral("All LORs")},
        {QStringLiteral("[ EXPORT PDFS ]"), {}, QStringLiteral("Export PDFs")},
        {QStringLiteral("[ + CONTACT ]"), {}, QStringLiteral("Add contact")},
        {QStringLiteral("[ + ADD WIDGET ]"), {}, QStringLiteral("Add widget")},
        {QStringLiteral("// BACK"), {}, QStringLiteral("Back")},
        {QStringLiteral("// REMOVE_WORDMARK"), {}, QStringLiteral("Remove wordmark")},
        {QStringLiteral("[ ENTER ORVO TOVEL ]"), {}, QStringLiteral("Enter Orvo Tovel")},
    };
    for (const Case &c : cases) {
        for (const bool captionLater : {false, true}) {
            QPushButton button(captionLater ? QString() : c.caption);
            button.setAccessibleName(c.accessibleName);
            button.show();
            QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(&button);
            ASSERT_NE(reading, nullptr);
            (void)reading->text(QAccessible::Name);
            if (captionLater)
                button.setText(c.caption);
            EXPECT_EQ(reading->text(QAccessible::Name), c.heard)
                << qPrintable(c.caption) << (captionLater ? " (caption set after the first read)" : "");
            EXPECT_EQ(reading->role(), QAccessible::Button) << qPrintable(c.caption);
        }
    }

    QPushButton glyphs(QStringLiteral("[ \u22EF ]"));
    glyphs.setToolTip(QStringLiteral("More guest list actions"));
    glyphs.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&glyphs)->text(QAccessible::Name),
              QStringLiteral("More guest list actions"))
        << "a caption of glyphs alone reads as the tooltip";

    QToolButton icon;
    icon.setToolTip(QStringLiteral("Settings (Ctrl+,)"));
    icon.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&icon)->text(QAccessible::Name), QStringLiteral("Settings"))
        << "a button without a caption reads as its tooltip";
}

} // namespace
} // namespace orvo
