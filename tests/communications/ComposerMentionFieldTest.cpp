// The composer's mention field: the query under the caret, the people
// offered, the panel's place on the screen, and the keys while it is open.
#include "design/composer/ComposerMentions.h"
#include "design/composer/TovelMessageComposer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Tests mentions in two layers. The first calls the functions that find a query under the caret,
// filter people, keep standing mentions and place the panel, with inputs and expected results side
// by side. The second types into a real field inside a shown, active window and reads back its
// choices, highlighted index, text, mentions and focus. Both draw on the same nine people, whose
// order and spelling the expected indexes and lists depend on.
MentionCandidate person(int n, const char *name)
{
    return {QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 7), QString::fromUtf8(name)};
}

// Nine people, one more than a list offers, so the cut at eight shows. "jo" is found in Jonas and
// inside Marjorie; adding or renaming a person can change the expected lists below.
const QList<MentionCandidate> kPeople = {
    person(1, "Jonas Berg"), person(2, "Rhea Vance"), person(3, "Marjorie Ode"), person(4, "Ana & Co"),
    person(5, "Bo Lind"),    person(6, "Cy Moss"),    person(7, "Di Park"),      person(8, "Ed Holm"),
    person(9, "Fay Nord"),
};

TEST(ComposerMentionsTest, AQueryOpensOnlyAfterWhiteSpaceWithinAHundredCharactersOnOneLine)
{
    // The @ counts towards the limit: 1 plus 99 letters is 100 and still a query, one letter more
    // is not.
    const QString hundred = QLatin1Char('@') + QString(99, QLatin1Char('a'));
    // The start is the index of the @, or empty where no query opens. Index and caret count UTF-16
    // units while the limit counts characters: 99 emoji take 198 units, so with the @ the caret
    // stands at 199 and the query still opens.
    const struct
    {
        const char *what;
        QString text;
        int caret;
        bool selection;
        std::optional<int> start;
    } cases[] = {
        {"a lone @", QStringLiteral("@"), 1, false, 0},
        {"after a space", QStringLiteral("see @an"), 7, false, 4},
        {"at a line's start", QStringLiteral("hi\n@an"), 6, false, 3},
        {"first and last name", QStringLiteral("@Jonas B"), 8, false, 0},
        {"inside an address", QStringLiteral("mail@jo"), 7, false, std::nullopt},
        {"after a parenthesis", QStringLiteral("(@jo"), 4, false, std::nullopt},
        {"a line break after the @", QStringLiteral("@jo\nx"), 5, false, std::nullopt},
        {"with a selection", QStringLiteral("@jo"), 3, true, std::nullopt},
        {"no @", QStringLiteral("hello"), 5, false, std::nullopt},
        {"100 characters", hundred, int(hundred.size()), false, 0},
        {"101 characters", hundred + QLatin1Char('a'), int(hundred.size()) + 1, false, std::nullopt},
        {"100 characters of emoji", QLatin1Char('@') + QString::fromUtf8("😀").repeated(99), 199, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MentionQuery> query = mentionQueryAt(c.text, c.caret, c.selection);
        ASSERT_EQ(query.has_value(), c.start.has_value());
        if (query) {
            EXPECT_EQ(query->start, *c.start);
            // The query runs from the @ up to the caret: in "see @an" it starts at 4 and has
            // length 3, which gives the caret 7.
            EXPECT_EQ(query->start + query->length, c.caret);
        }
    }
}

TEST(ComposerMentionsTest, ChoicesContainTheQueryInAnyCaseInTheHostsOrderAtMostEight)
{
    const auto names = [](const QList<MentionCandidate> &list) {
        QStringList out;
        for (const MentionCandidate &c : list)
            out.append(c.name);
        return out;
    };
    EXPECT_EQ(names(mentionChoices(kPeople, QStringLiteral("jo"))),
              (QStringList{QStringLiteral("Jonas Berg"), QStringLiteral("Marjorie Ode")}));
    EXPECT_EQ(mentionChoices(kPeople, QString()).size(), 8) << "an empty query offers the first eight";
    EXPECT_EQ(mentionChoices(kPeople, QString()).first().name, QStringLiteral("Jonas Berg"));
    EXPECT_TRUE(mentionChoices(kPeople, QStringLiteral("zz")).isEmpty());
}

TEST(ComposerMentionsTest, AMentionStandsOnlyWhereItsNameEnds)
{
    const QList<MentionCandidate> park{{QUuid::createUuid(), QStringLiteral("Jo Park")}};
    // A mention stands only if the character after the name cannot belong to the same word. A
    // comma or an emoji ends the name; a letter, digit, underscore, combining accent or zero-width
    // joiner carries it on.
    const struct
    {
        const char *text;
        bool stands;
    } cases[] = {
        {"@Jo Park", true},           {"@Jo Park, hello", true},      {"@Jo Park\U0001F4F8", true},
        {"@Jo Parker", false},        {"@Jo Park2", false},           {"@Jo Park\u0301", false},
        {"@Jo Park\u200D\U0001F4F8", false}, {"@Jo Park_x", false}, {"@Jo Park\u00e9", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mentionsStanding(park, QString::fromUtf8(c.text)).size(), c.stands ? 1 : 0) << c.text;
}

TEST(ComposerMentionsTest, ThePanelHangsUnderTheCaretAndStaysInsideTheScreen)
{
    const QRect screen(0, 0, 1440, 900);
    // Expected places follow from a few numbers. The height is 32 a row plus 8, so 40, 72 and 264;
    // the top is 5 under the caret, 100 + 16 + 5 = 121; the width is the field's, held between 230
    // and 340; the sides keep 8 from the screen's edge. At the bottom, 881 + 72 passes 900, so the
    // panel goes above the caret: 860 - 5 - 72 = 783.
    const struct
    {
        const char *what;
        int rows;
        int fieldWidth;
        QRect caret;
        QRect placed;
    } cases[] = {
        {"one row", 1, 300, QRect(100, 100, 1, 16), QRect(100, 121, 300, 40)},
        {"eight rows", 8, 300, QRect(100, 100, 1, 16), QRect(100, 121, 300, 264)},
        {"a narrow field", 1, 180, QRect(100, 100, 1, 16), QRect(100, 121, 230, 40)},
        {"a wide field", 1, 600, QRect(100, 100, 1, 16), QRect(100, 121, 340, 40)},
        {"the right edge", 1, 300, QRect(1436, 100, 1, 16), QRect(1440 - 300 - 8, 121, 300, 40)},
        {"the left edge", 1, 300, QRect(2, 100, 1, 16), QRect(8, 121, 300, 40)},
        {"the bottom edge", 2, 300, QRect(100, 860, 1, 16), QRect(100, 860 - 5 - 72, 300, 72)},
        {"a short screen", 8, 300, QRect(100, 120, 1, 16), QRect(100, 8, 300, 264)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // With a height of 300 the panel fits neither under the caret nor above it, where 120 - 5
        // - 264 is negative, so it is pushed to 8 from the top.
        const QRect shortScreen(0, 0, 1440, 300);
        const QRect &area = QByteArray(c.what) == "a short screen" ? shortScreen : screen;
        EXPECT_EQ(mentionPanelGeometry(c.rows, c.fieldWidth, c.caret, area), c.placed);
    }
}

// A field in a window of its own, with the people to mention and a button
// after it, as a composer has its send button.
struct ShownField
{
    ShownField()
    {
        // Sizes matter: the field ends at 360 in a window 400 high, which leaves 40 under it, too
        // little for a list of two rows at 72.
        window.resize(420, 400);
        field = new ComposerTextField(&window);
        field->setGeometry(10, 300, 400, 60);
        field->setMentionCandidates(kPeople);
        next = new QPushButton(QStringLiteral("Send"), &window);
        next->setGeometry(10, 365, 80, 28);
        window.show();
        window.activateWindow();
        // Focus takes effect only in an active window, so this waits before setFocus. It is an
        // EXPECT because a fatal assertion returns from its function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    void type(const QString &text) { QTest::keyClicks(field, text); }
    void key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(field, key, mods); }
    QStringList offered() const
    {
        QStringList out;
        for (const MentionCandidate &c : field->choices())
            out.append(c.name);
        return out;
    }
    QWidget window;
    ComposerTextField *field = nullptr;
    QPushButton *next = nullptr;
};

TEST(ComposerMentionFieldTest, ReturnChoosesWhileTheListIsOpenElseSendsAndShiftReturnBreaksTheLine)
{
    ShownField shown;
    QSignalSpy sent(shown.field, &ComposerTextField::submitted);
    shown.type(QStringLiteral("Hi @jo"));
    ASSERT_EQ(shown.offered(), (QStringList{QStringLiteral("Jonas Berg"), QStringLiteral("Marjorie Ode")}));
    ASSERT_TRUE(shown.field->mentionPanel() && shown.field->mentionPanel()->isVisible());
    EXPECT_TRUE(shown.field->hasFocus()) << "the panel never takes the focus";
    EXPECT_EQ(shown.field->mentionPanel()->focusPolicy(), Qt::NoFocus);

    // Two people are offered, so the index goes 0, 1, 0 with Down and back to 1 with Up, which is
    // Marjorie.
    shown.key(Qt::Key_Down);
    EXPECT_EQ(shown.field->choiceIndex(), 1);
    shown.key(Qt::Key_Down);
    EXPECT_EQ(shown.field->choiceIndex(), 0) << "Down on the last wraps to the first";
    shown.key(Qt::Key_Up);
    EXPECT_EQ(shown.field->choiceIndex(), 1) << "Up on the first wraps to the last";
    shown.key(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 0) << "Return with a list chooses, never sends";
    EXPECT_EQ(shown.field->toPlainText(), QStringLiteral("Hi @Marjorie Ode "));
    EXPECT_EQ(shown.field->textCursor().position(), shown.field->toPlainText().size());
    EXPECT_TRUE(shown.field->choices().isEmpty());
    EXPECT_FALSE(shown.field->mentionPanel()->isVisible());
    ASSERT_EQ(shown.field->mentions().size(), 1);
    EXPECT_EQ(shown.field->mentions().first().name, QStringLiteral("Marjorie Ode"));
    EXPECT_EQ(shown.field->extraSelections().size(), 1) << "the mention is coloured";

    shown.type(QStringLiteral("@r"));
    ASSERT_FALSE(shown.field->choices().isEmpty());
    shown.key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sent.count(), 0) << "Shift+Return never sends";
    EXPECT_TRUE(shown.field->toPlainText().endsWith(QStringLiteral("@r\n")));
    EXPECT_TRUE(shown.field->choices().isEmpty());

    shown.key(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 1) << "Return without a list sends";
    EXPECT_TRUE(shown.field->toPlainText().endsWith(QStringLiteral("\n"))) << "and inserts no line";
}

TEST(ComposerMentionFieldTest, EscapeClosesTheListUntilTheTextOrTheCaretMoves)
{
    ShownField shown;
    shown.type(QStringLiteral("@jo"));
    ASSERT_FALSE(shown.field->choices().isEmpty());
    shown.key(Qt::Key_Escape);
    EXPECT_TRUE(shown.field->choices().isEmpty());
    EXPECT_FALSE(shown.field->mentionPanel()->isVisible());
    EXPECT_TRUE(shown.field->hasFocus()) << "Escape stays in the field";
    // The caret now stands after "@j", a different query from the one closed, and both people
    // match it.
    shown.key(Qt::Key_Left);
    EXPECT_EQ(shown.offered(), (QStringList{QStringLiteral("Jonas Berg"), QStringLiteral("Marjorie Ode")}))
        << "a shorter query opens again";
    shown.key(Qt::Key_Right);
    EXPECT_TRUE(shown.field->choices().isEmpty()) << "back where Escape closed it, the text unchanged";
}

TEST(ComposerMentionFieldTest, AMentionLeavesWithItsTextAndTheHighlightFollowsItsPerson)
{
    ShownField shown;
    shown.type(QStringLiteral("@"));
    for (int i = 0; i < 4; ++i)
        shown.key(Qt::Key_Down);
    ASSERT_EQ(shown.field->choices().at(shown.field->choiceIndex()).name, QStringLiteral("Bo Lind"));
    shown.type(QStringLiteral("o"));
    // "o" leaves Jonas, Marjorie, Ana & Co and Bo ahead of the rest, so Bo moves from 4 to 3.
    EXPECT_EQ(shown.field->choiceIndex(), 3);
    EXPECT_EQ(shown.field->choices().at(shown.field->choiceIndex()).name, QStringLiteral("Bo Lind"))
        << "a person still listed stays highlighted, though their row moved";
    // With "o " Bo Lind is the sole match, because Co has nothing after its o. Removing the space
    // again keeps him highlighted, so Tab chooses him and not Jonas.
    shown.type(QStringLiteral(" "));
    EXPECT_EQ(shown.field->choiceIndex(), 0);
    shown.key(Qt::Key_Backspace);
    shown.key(Qt::Key_Tab);
    EXPECT_EQ(shown.field->toPlainText(), QStringLiteral("@Bo Lind ")) << "Tab chooses too";
    ASSERT_EQ(shown.field->mentions().size(), 1);

    // Deleting the name's last letter drops the mention and its colour, and offers the person again.
    shown.key(Qt::Key_Backspace);
    // The first Backspace took the space after the name, which leaves the mention standing; this
    // one takes the d.
    shown.key(Qt::Key_Backspace);
    EXPECT_TRUE(shown.field->mentions().isEmpty());
    EXPECT_TRUE(shown.field->extraSelections().isEmpty());
    EXPECT_EQ(shown.offered(), (QStringList{QStringLiteral("Bo Lind")}));

    // Chosen twice: one mention, at the end of the list; pasted text adds none.
    shown.key(Qt::Key_Return);
    shown.type(QStringLiteral("@jon"));
    shown.key(Qt::Key_Return);
    shown.type(QStringLiteral("@bo"));
    shown.key(Qt::Key_Return);
    // The text now reads @Bo Lind @Jonas Berg @Bo Lind, with three places but two people. Choosing
    // Bo again puts him behind Jonas.
    ASSERT_EQ(shown.field->mentions().size(), 2);
    EXPECT_EQ(shown.field->mentions().last().name, QStringLiteral("Bo Lind"));
    shown.field->insertPlainText(QStringLiteral("@Rhea Vance"));
    EXPECT_EQ(shown.field->mentions().size(), 2);
    EXPECT_EQ(shown.field->extraSelections().size(), 3) << "every standing mention is coloured";
}

TEST(ComposerMentionFieldTest, LosingTheFocusClosesTheListAndNamesShowAsTyped)
{
    ShownField shown;
    shown.type(QStringLiteral("@ana"));
    ASSERT_EQ(shown.offered(), (QStringList{QStringLiteral("Ana & Co")}));
    shown.key(Qt::Key_Return);
    EXPECT_EQ(shown.field->toPlainText(), QStringLiteral("@Ana & Co ")) << "\"&\" as typed";
    shown.key(Qt::Key_Backspace);
    shown.key(Qt::Key_Backspace);
    ASSERT_FALSE(shown.field->choices().isEmpty());
    // Declared after shown, so it is destroyed first and leaves the window's children before the
    // window deletes them.
    QLineEdit other(&shown.window);
    other.show();
    other.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(shown.field->choices().isEmpty());
    shown.field->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(shown.field->choices().isEmpty()) << "focus back without a change keeps it closed";
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The list belongs to the field's window: a click on it is a click inside
// that window (no host closes over it), it paints there, and Tab chooses
// though the focus could move on to the next control.
TEST(ComposerMentionFieldTest, TheListIsPartOfTheFieldsWindowAndTakesClicksAndTab)
{
    ShownField shown;
    shown.type(QStringLiteral("Ask @jo"));
    ComposerMentionPanel *panel = shown.field->mentionPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_FALSE(panel->isWindow()) << "no window of its own";
    EXPECT_EQ(panel->window(), &shown.window);
    EXPECT_TRUE(shown.window.rect().contains(panel->geometry())) << "inside the window";
    const QRect caret = shown.field->cursorRect();
    // cursorRect is in the viewport's coordinates, so it is mapped to the window, where the
    // panel's geometry is given.
    EXPECT_LT(panel->geometry().bottom(), shown.field->viewport()->mapTo(&shown.window, caret.topLeft()).y())
        << "above the caret's line, no room being under it";
    // Painted on the window: its rows show on the window's own picture.
    const QImage picture = shown.window.grab().toImage();
    const QPoint inRow = panel->mapTo(&shown.window, panel->rowRect(0).center());
    // Grabbing the window draws its child widgets but no separate window, so a list in a window of
    // its own would not show. The point (2, 2) lies outside the field, the button and the list.
    EXPECT_NE(picture.pixelColor(inRow), picture.pixelColor(QPoint(2, 2))) << "the list is drawn";

    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rowRect(1).center());
    EXPECT_EQ(shown.field->toPlainText(), QStringLiteral("Ask @Marjorie Ode "));
    EXPECT_TRUE(shown.field->hasFocus()) << "the click leaves the focus in the field";
    EXPECT_FALSE(panel->isVisible());

    shown.type(QStringLiteral("@bo"));
    ASSERT_EQ(shown.offered(), (QStringList{QStringLiteral("Bo Lind")}));
    shown.key(Qt::Key_Tab);
    EXPECT_EQ(shown.field->toPlainText(), QStringLiteral("Ask @Marjorie Ode @Bo Lind ")) << "Tab chooses";
    EXPECT_TRUE(shown.field->hasFocus()) << "and stays";
    // The list has closed, so this Tab moves the focus to the button, the next widget created in
    // the window.
    shown.key(Qt::Key_Tab);
    EXPECT_TRUE(shown.next->hasFocus()) << "without a list Tab moves on";
}

// Text the host puts back (a kept draft) opens no list; the operator's own
// next keystroke does.
TEST(ComposerMentionFieldTest, TextShownByTheHostOpensNoList)
{
    ShownField shown;
    TovelMessageComposer composer(QStringLiteral("Write note…"), QStringLiteral("Send"), &shown.window);
    composer.setGeometry(10, 200, 400, 40);
    composer.field()->setMentionCandidates(kPeople);
    composer.show();
    composer.field()->setFocus();
    // Typed by hand this would be a query with two matches, so the empty list comes from the way
    // the text arrived.
    composer.setText(QStringLiteral("Ping @Jo"));
    EXPECT_TRUE(composer.field()->choices().isEmpty());
    // The panel may not have been created yet, so a null pointer counts as not shown.
    EXPECT_FALSE(composer.field()->mentionPanel() && composer.field()->mentionPanel()->isVisible());
    // The query becomes "@Jon", which matches Jonas alone.
    QTest::keyClicks(composer.field(), QStringLiteral("n"));
    EXPECT_EQ(composer.field()->choices().size(), 1) << "typing opens it";
}

} // namespace
} // namespace orvo::test
