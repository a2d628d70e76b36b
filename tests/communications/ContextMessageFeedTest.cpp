// The painted discussion feed on its own: its scroll keeping, which rows it
// measures and paints, the read marks, the day headings and the row controls.
#include "communications/views/ContextFeedPosition.h"
#include "communications/views/ContextMessageFeed.h"

#include "ContextFeedFixture.h"

#include "design/composer/TovelMessageComposer.h"

#include "support/Await.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using namespace context_feed;

// The steps run in one feed and build on each other: every one starts from the rows and scroll
// position the last one left, so moving a step changes what the later ones test.
TEST(ContextMessageFeedTest, ScrolledUpAColleaguesMessageDoesNotScrollAndTheOperatorsNoteGoesToTheBottom)
{
    ShownFeed shown;
    ContextFeedContent c = content(40);
    shown.show(c);
    // Later steps scroll 200 points up from the end. A range over 400 keeps that place clear of
    // the top as well as of the 20-point zone in which the feed follows.
    ASSERT_GT(shown.bar().maximum(), 400);
    EXPECT_EQ(shown.bar().value(), shown.bar().maximum()) << "opening shows the end";

    // Near the end (under 20 points) the feed still follows.
    shown.bar().setValue(shown.bar().maximum() - 10);
    shown.settle();
    c.rows.append(row(message(40)));
    shown.show(c);
    EXPECT_EQ(shown.bar().value(), shown.bar().maximum());

    // 200 points is ten times the 20-point limit, so the feed no longer follows; the 10 points
    // above were still within it.
    shown.bar().setValue(shown.bar().maximum() - 200);
    shown.settle();
    // Rows are added below the reading place, so an unchanged scroll value means that the same
    // text is still in view.
    const int readingAt = shown.bar().value();
    c.rows.append(row(message(41)));
    shown.show(c);
    EXPECT_EQ(shown.bar().value(), readingAt) << "a colleague's message leaves the operator where they read";

    const QUuid note = QUuid::createUuid();
    // The second argument is the id of a note on its way. The rows in c are unchanged here, so the
    // jump to the end comes from the new id alone and not from a new row.
    shown.show(c, note);
    EXPECT_EQ(shown.bar().value(), shown.bar().maximum()) << "the operator's own note brings the end into view";

    // "Sending…" only after half a second, afresh for every note.
    EXPECT_FALSE(shown.feed->sendingShown()) << "a note confirmed within half a second never says it";
    // The first note is still going, so the flag has to turn on by itself. The wait allows two
    // seconds for a half-second delay, to leave room on a slow machine.
    EXPECT_TRUE(waitUntil([&] { return shown.feed->sendingShown(); }, std::chrono::seconds(2)));
    // The flag is on just before this call, so a new id must both clear it at once and start the
    // delay again.
    shown.show(c, QUuid::createUuid());
    EXPECT_FALSE(shown.feed->sendingShown());

    // Scrolled up while it goes, a colleague's message read in beside it (the
    // window read moves on by one) leaves the operator where they read.
    const QUuid going = QUuid::createUuid();
    // A third new id brings the end into view, as above, and the test then scrolls up by hand.
    // Showing the same id again below must not jump a second time: a note scrolls the feed when it
    // first appears, not on every refresh while it goes.
    shown.show(c, going);
    shown.bar().setValue(shown.bar().maximum() - 200);
    shown.settle();
    const int besideAt = shown.bar().value();
    // One row leaves at the front and one joins at the end, so the count stays at 42. A feed that
    // looked for new messages by row count alone would see no change here.
    c.rows.removeFirst();
    c.rows.append(row(message(43)));
    shown.show(c, going);
    EXPECT_EQ(shown.bar().value(), besideAt) << "a colleague's message beside the note on its way";

    // Scrolled up while it goes, its confirmation lands where the note was.
    shown.bar().setValue(shown.bar().maximum() - 200);
    shown.settle();
    const int confirmedAt = shown.bar().value();
    // The operator's own message now comes as an ordinary row, and show is called without an id.
    // That a row is the operator's own is therefore not enough to scroll; only a new id on its way
    // does that.
    c.rows.append(row(message(42, kOperator)));
    shown.show(c);
    EXPECT_EQ(shown.bar().value(), confirmedAt) << "the confirmation leaves the operator where they read";
}

TEST(ContextMessageFeedTest, OnlyRowsInViewArePaintedAndARowIsLaidOutAgainOnlyWhenItChanged)
{
    ShownFeed shown;
    ContextFeedContent c = content(2000);
    shown.show(c);
    // repaint paints before it returns, so the list of painted rows read next belongs to the
    // content just shown.
    shown.feed->viewport()->repaint();
    const QList<int> painted = shown.feed->paintedRows();
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_LT(painted.size(), 12);
    // Rows are counted from 0, so the newest of 2000 is 1999. It is painted because a feed opens
    // at its end.
    EXPECT_EQ(painted.last(), 1999);

    // The count runs on for the life of the feed. The checks below compare against this start: no
    // more for equal rows, one more for the reactions, then two more for rows 5 and 6, which makes
    // layouts + 3.
    const int layouts = shown.feed->layouts();
    // The view makes new rows on every change of its store; equal ones keep their measure.
    shown.show(c);
    EXPECT_EQ(shown.feed->layouts(), layouts);

    // Taken before the reactions are added, since the row is measured again by the next show.
    const int height = shown.feed->rowRect(1998).height();
    c.rows[1998].message.reactions = QList<ContextReaction>{{QStringLiteral("🔥"), 2, true}};
    shown.show(c);
    EXPECT_EQ(shown.feed->layouts(), layouts + 1) << "only the row whose message changed";
    EXPECT_GT(shown.feed->rowRect(1998).height(), height) << "its reactions add a line";

    // Two rows change by one field each, and neither field is part of the message. Both rows are
    // far above the view, so the comparison covers the whole row value and rows out of view as
    // well.
    c.rows[5].canWrite = false;
    c.rows[6].authority = QStringLiteral("a2");
    shown.show(c);
    EXPECT_EQ(shown.feed->layouts(), layouts + 3) << "permissions and access count too";
}

TEST(ContextMessageFeedTest, ARowIsMarkedReadOnceSeenWhileItsWindowIsInFront)
{
    ShownFeed shown;
    QList<qint64> reached;
    // Connected before the first show, so that a report sent too early would be caught as well.
    QObject::connect(shown.feed, &ContextMessageFeed::reached, [&](qint64 sequence) { reached.append(sequence); });

    // A second window takes the activation, which leaves the feed visible but inactive. Visible
    // rows alone must not count as read.
    QWidget other;
    other.resize(200, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    shown.show(content(30));
    EXPECT_TRUE(reached.isEmpty()) << "rows in view of an inactive window are not read";

    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    ASSERT_TRUE(waitUntil([&] { return !reached.isEmpty(); }, std::chrono::seconds(2)));
    // Sequences start at 1 where row indexes start at 0: the 30 rows carry 1 to 30, and row 0 is
    // sequence 1.
    EXPECT_EQ(reached.last(), 30) << "the last row is in view";
    EXPECT_FALSE(reached.contains(1)) << "the first row is scrolled away";

    const qsizetype once = reached.size();
    // Two ways to a second report are tried: asking for the check directly, and showing newly made
    // but equal rows.
    shown.feed->checkReached();
    shown.show(content(30));
    EXPECT_EQ(reached.size(), once) << "a row is reported once";

    // The window is still in front, so bringing the first row into view is all that is needed to
    // report it.
    shown.bar().setValue(0);
    ASSERT_TRUE(waitUntil([&] { return reached.contains(1); }, std::chrono::seconds(2)));

    // The same messages in another thread are new rows to read.
    ContextFeedContent elsewhere = content(30);
    // Only the scope differs from what was shown before. What has been reported is remembered per
    // scope, so the same sequences are reported again under a new one.
    elsewhere.readScope = QStringLiteral("another");
    const qsizetype before = reached.size();
    shown.show(elsewhere);
    ASSERT_TRUE(waitUntil([&] { return reached.size() > before; }, std::chrono::seconds(2)));
}

TEST(ContextMessageFeedTest, DayHeadingsAndTimes)
{
    const QDate today(2026, 3, 10);
    // Noon local time is written out in UTC, and the label has to turn it back into local time
    // before comparing days. In a zone 13 hours ahead, noon on the 10th is 23:00 on the 9th in
    // UTC, and must still read TODAY.
    const QDateTime noon(today, QTime(12, 0));
    const QString todayText = noon.toUTC().toString(Qt::ISODate);
    const QString yesterday = noon.addDays(-1).toUTC().toString(Qt::ISODate);
    const QString lastWeek = noon.addDays(-7).toUTC().toString(Qt::ISODate);
    EXPECT_EQ(discussionDayLabel(todayText, today), QStringLiteral("TODAY"));
    EXPECT_EQ(discussionDayLabel(yesterday, today), QStringLiteral("YESTERDAY"));
    // Older days use the short date of the default locale in capitals. The expected text is built
    // from the same locale, so the test doesn't depend on the machine's language.
    EXPECT_EQ(discussionDayLabel(lastWeek, today),
              QLocale().toString(today.addDays(-7), QLocale::ShortFormat).toUpper());
    EXPECT_EQ(discussionDayLabel(QStringLiteral("2026-03-01"), today), QStringLiteral("2026-03-01"))
        << "a plain date is no date-time: its first ten characters";

    ContextMessage odd = message(0);
    // This can't be read as a date-time, yet it holds a clock time. That time starts at index 8,
    // not at 11 as in an ISO text; a fixed cut of five characters from 11 would give 30:00 instead
    // of 09:30.
    odd.createdAt = QStringLiteral("someday 09:30:00");
    EXPECT_EQ(discussionTimeText(odd), QStringLiteral("09:30"));
    // The edit adds a mark only: its own time, 11:00, is not shown, and the time of writing stays.
    odd.editedAt = QStringLiteral("2026-03-01T11:00:00Z");
    EXPECT_EQ(discussionTimeText(odd), QStringLiteral("09:30 · edited"));

    // Two on one day share a heading, the next day has its own; the popover has none.
    ShownFeed shown;
    ContextFeedContent c;
    c.rows = {row(message(0, kColleague, QStringLiteral("2026-03-01T09:00:00Z"))),
              row(message(1, kColleague, QStringLiteral("2026-03-01T09:30:00Z"))),
              row(message(2, kColleague, QStringLiteral("2026-03-02T09:00:00Z")))};
    shown.show(c);
    // A heading shows as extra room above a row. QRect::bottom() is the last line inside the
    // rectangle, hence the - 1: a row with bottom 99 followed by one with top 108 leaves a gap of
    // 8. Up to 4 points over the normal spacing still counts as no heading.
    const auto headed = [&](int index) {
        const int gap = index == 0 ? ContextMessageFeed::kPadding
                                   : shown.feed->rowRect(index).top() - shown.feed->rowRect(index - 1).bottom() - 1;
        return gap > ContextMessageFeed::kSpacing + 4;
    };
    // The first row has no row above it to measure from, so its heading is checked by its distance
    // from the top.
    EXPECT_TRUE(shown.feed->rowRect(0).top() > ContextMessageFeed::kPadding);
    EXPECT_FALSE(headed(1));
    EXPECT_TRUE(headed(2));
    c.dayHeadings = false;
    shown.show(c);
    // With headings off, the first row starts exactly at the padding, with no room kept for a
    // heading.
    EXPECT_EQ(shown.feed->rowRect(0).top(), ContextMessageFeed::kPadding);
    EXPECT_FALSE(headed(2));
}

// One row value and whether each of the four controls should be visible on it; what is printed
// when a check fails, to tell the cases apart.
struct ControlsCase
{
    const char *what;
    ContextMessageRowValue value;
    bool react, reply, edit, remove;
};

TEST(ContextMessageFeedTest, TheControlsStripOffersWhatTheMessageAllows)
{
    ContextMessage own = message(0, kOperator);
    ContextMessage removed = message(0, kOperator);
    removed.removedAt = QStringLiteral("2026-03-01T12:00:00Z");
    ContextMessage noReactions = message(0);
    // The reactions are optional: a message without the field loses React, but keeps Reply.
    noReactions.reactions.reset();
    ContextMessageRowValue editing = row(own);
    editing.editing = true;
    ContextMessageRowValue otherCantWrite = row(message(0));
    otherCantWrite.canWrite = false;
    // The cases fix which rule wins. Removal overrides ownership and hides all four controls, an
    // open edit hides only edit and remove, and missing write access leaves React and Reply
    // visible.
    const std::vector<ControlsCase> cases{
        {"the operator's own message", row(own), true, true, true, true},
        {"a colleague's message", row(message(0)), true, true, false, false},
        {"a colleague's, without write access", otherCantWrite, true, true, false, false},
        {"a removed message, even the operator's", row(removed), false, false, false, false},
        {"the operator's own, in edit", editing, true, true, false, false},
        {"no reactions field: no React", row(noReactions), false, true, false, false},
    };
    for (const ControlsCase &c : cases) {
        // Every case gets a new feed, so no hover or control state carries over from the one
        // before.
        ShownFeed shown;
        ContextFeedContent feed;
        feed.rows = {c.value};
        shown.show(feed);
        shown.feed->hoverRow(0);
        // isVisibleTo asks whether the control would show if the feed did, so the answer doesn't
        // depend on the state of the window around it.
        const auto offered = [&](Control control) { return shown.feed->control(control)->isVisibleTo(shown.feed); };
        EXPECT_EQ(offered(Control::reaction), c.react) << c.what;
        EXPECT_EQ(offered(Control::reply), c.reply) << c.what;
        EXPECT_EQ(offered(Control::edit), c.edit) << c.what;
        EXPECT_EQ(offered(Control::remove), c.remove) << c.what;
    }
}

// Without a pointer: the messages are one Tab stop, read as a list; it
// starts on the newest, Up and Down move along them (the screen reader is
// told which), and Tab goes on to that message's controls.
TEST(ContextMessageFeedTest, TheKeyboardMovesAlongTheMessagesAndReachesTheirControls)
{
    ShownFeed shown;
    ContextFeedContent feed = content(3);
    // The middle row is the operator's own, so that one step up from the newest lands where edit
    // is offered.
    feed.rows[1] = row(message(1, kOperator));
    shown.show(feed);
    QWidget *rows = shown.feed->widget();
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->focusPolicy() & Qt::TabFocus) << "the messages take Tab";
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(rows);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());

    // The window gave its one control the focus as it showed: it comes again.
    rows->clearFocus();
    rows->setFocus(Qt::TabFocusReason);
    ShownFeed::settle();
    ASSERT_TRUE(rows->hasFocus());
    EXPECT_EQ(shown.feed->hoveredRow(), std::optional<int>(2)) << "the newest first";
    // The children of the accessible list have the same indexes as the rows, and their focused
    // state has to move together with the hovered row.
    EXPECT_TRUE(list->child(2)->state().focused);
    QTest::keyClick(rows, Qt::Key_Up);
    ShownFeed::settle();
    ASSERT_EQ(shown.feed->hoveredRow(), std::optional<int>(1));
    EXPECT_TRUE(list->child(1)->state().focused);
    EXPECT_FALSE(list->child(2)->state().focused);
    EXPECT_TRUE(shown.feed->control(Control::edit)->isVisibleTo(shown.feed)) << "the operator's own: edit is offered";

    // Tab goes on to the message's controls, the message staying the one shown.
    QTest::keyClick(rows, Qt::Key_Tab);
    ShownFeed::settle();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(shown.feed->control(Control::reaction) == focused || shown.feed->control(Control::reply) == focused)
        << focused->metaObject()->className();
    EXPECT_EQ(shown.feed->hoveredRow(), std::optional<int>(1));
    // Focus goes back to the messages before Down is pressed twice. From row 1 the first press
    // reaches row 2 and the second has nowhere to go; from row 2 neither moves.
    rows->clearFocus();
    rows->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Down);
    EXPECT_EQ(shown.feed->hoveredRow(), std::optional<int>(2)) << "never past the newest";
}

TEST(ContextMessageFeedTest, ReturnOnAFocusedControlRunsItOnceAndTheReplyMenuOffersAPrivateReply)
{
    ShownFeed shown;
    ContextFeedContent c;
    c.rows = {row(message(0, kOperator)), row(message(1))};
    c.rows[1].canPrivateReply = true;
    shown.show(c);
    int removals = 0;
    QObject::connect(shown.feed, &ContextMessageFeed::removeRequested, [&](const ContextMessage &m) {
        // Counted rather than noted as a yes or no, so that a Return handled twice also fails.
        ++removals;
        EXPECT_EQ(m.id, nth(0));
    });
    int windowKeys = 0;
    // Counts the keys that reach the window itself. A key that the focused control accepts is not
    // passed up to its parents, so it never arrives here; returning false lets every event go on
    // as usual.
    struct KeyCounter : QObject
    {
        int *count;
        explicit KeyCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } counter(&windowKeys);
    shown.window.installEventFilter(&counter);
    shown.feed->hoverRow(0);
    QToolButton *remove = shown.feed->control(Control::remove);
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Return);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(windowKeys, 0) << "the key goes no further";

    // Row 1 allows a private reply and row 0 does not. The reply control follows the hovered row:
    // it has a menu here and none once row 0 is hovered again below.
    shown.feed->hoverRow(1);
    QToolButton *reply = shown.feed->control(Control::reply);
    ASSERT_TRUE(reply->menu());
    QStringList items;
    for (const QAction *action : reply->menu()->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Reply here"), QStringLiteral("Reply privately")}));
    int privately = 0;
    QObject::connect(shown.feed, &ContextMessageFeed::privateReplyRequested, [&](const ContextMessage &) { ++privately; });
    // Index 1 is "Reply privately", as the check of the menu's texts has just made sure.
    reply->menu()->actions().at(1)->trigger();
    EXPECT_EQ(privately, 1);
    shown.feed->hoverRow(0);
    EXPECT_FALSE(shown.feed->control(Control::reply)->menu()) << "one's own message: a single reply button";
}

TEST(ContextMessageFeedTest, ReactionChipsAndThePicker)
{
    struct Label
    {
        ContextReaction reaction;
        const char *tip;
        const char *name;
    };
    // The flag in the third field decides the wording: a reaction that includes one's own offers
    // removal, any other offers to join in.
    for (const Label &l : {Label{{QStringLiteral("👍"), 3, true}, "Remove your 👍 reaction", "👍, 3 reactions, including yours"},
                           Label{{QStringLiteral("🔥"), 1, false}, "React with 🔥", "🔥, 1 reactions"}}) {
        EXPECT_EQ(reactionToolTip(l.reaction), QString::fromUtf8(l.tip));
        EXPECT_EQ(reactionAccessibleName(l.reaction), QString::fromUtf8(l.name));
    }
    EXPECT_EQ(contextReactionChoices().size(), 10);

    ShownFeed shown;
    ContextFeedContent c;
    ContextMessage m = message(0);
    m.reactions = QList<ContextReaction>{{QStringLiteral("👍"), 3, true}, {QStringLiteral("🔥"), 1, false}};
    c.rows = {row(m)};
    shown.show(c);
    QStringList reacted;
    // Starts as true, so the check at the end fails if no signal ever came. Every reaction
    // overwrites it, so the value checked is the one from the picker, not from the chip clicked
    // first.
    bool pickerOpenWhenSent = true;
    QObject::connect(shown.feed, &ContextMessageFeed::reacted, [&](const ContextMessage &, const QString &emoji) {
        reacted.append(emoji);
        pickerOpenWhenSent = shown.feed->reactionPicker() && shown.feed->reactionPicker()->isVisible();
    });
    // The chip rectangles are in the coordinates of the feed's inner widget, which is why their
    // centres can be clicked on it directly.
    const QList<QRect> chips = shown.feed->chipRects(0);
    ASSERT_EQ(chips.size(), 2);
    QTest::mouseClick(shown.feed->widget(), Qt::LeftButton, {}, chips.at(1).center());
    EXPECT_EQ(reacted, QStringList{QStringLiteral("🔥")});

    shown.feed->hoverRow(0);
    shown.feed->control(Control::reaction)->click();
    QWidget *picker = shown.feed->reactionPicker();
    ASSERT_TRUE(picker);
    QToolButton *heart = nullptr;
    for (QToolButton *b : picker->findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("❤️"))
            heart = b;
    ASSERT_TRUE(heart);
    EXPECT_EQ(heart->toolTip(), QStringLiteral("React with ❤️"));
    heart->click();
    EXPECT_EQ(reacted.last(), QStringLiteral("❤️"));
    EXPECT_FALSE(pickerOpenWhenSent) << "the picker closes before the reaction leaves";

    // Without write access the chips do nothing.
    c.rows[0].canWrite = false;
    shown.show(c);
    // The rectangles are read again because the changed row has been laid out anew. The count then
    // stays at 2, one reaction from the chip and one from the picker.
    QTest::mouseClick(shown.feed->widget(), Qt::LeftButton, {}, shown.feed->chipRects(0).at(0).center());
    EXPECT_EQ(reacted.size(), 2);
}

TEST(ContextMessageFeedTest, TheEditorSavesOnlyAValidTextAndFocusFollowsEditMode)
{
    ShownFeed shown;
    ContextFeedContent c;
    c.rows = {row(message(0, kOperator)), row(message(1))};
    c.rows[0].editing = true;
    c.rows[0].editSnapshot = QStringLiteral("Draft");
    shown.show(c);
    shown.feed->setEditText(QStringLiteral("Draft"));
    ComposerTextField *editor = shown.feed->editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus()) << "editing starts in the editor";
    // The editor's box has to lie within its row, so the row must have been measured with room for
    // it.
    EXPECT_TRUE(shown.feed->rowRect(0).contains(editor->parentWidget()->geometry()));
    QStringList edited;
    // Connected after the first text was set, so the list holds just what the loop below puts in.
    QObject::connect(shown.feed, &ContextMessageFeed::editTextEdited, [&](const QString &t) { edited.append(t); });
    struct Length
    {
        QString text;
        bool saves;
    };
    // 2000 characters are allowed and 2001 are not, and four characters of white space count as
    // empty. The valid text must come last: it turns saving on again for the Return below.
    for (const Length &l : {Length{QString(2000, QLatin1Char('x')), true}, Length{QString(2001, QLatin1Char('x')), false},
                            Length{QStringLiteral("  \n "), false}, Length{QStringLiteral("Fine"), true}}) {
        editor->setPlainText(l.text);
        EXPECT_EQ(shown.feed->saveButton()->isEnabled(), l.saves) << l.text.size();
    }
    EXPECT_EQ(edited.last(), QStringLiteral("Fine")) << "what is typed is handed on";
    int saved = 0;
    QObject::connect(shown.feed, &ContextMessageFeed::editSaved, [&] { ++saved; });
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(saved, 1);

    // The edit flag and its snapshot are cleared together, as they were set together.
    c.rows[0].editing = false;
    c.rows[0].editSnapshot.reset();
    shown.show(c);
    EXPECT_FALSE(editor->isVisible());
    // Nothing in this test hovers a row, so the feed itself has to bring the controls to row 0
    // before its edit control can take the focus.
    EXPECT_TRUE(shown.feed->control(Control::edit)->hasFocus()) << "editing ends on the row's edit control";
}

// An edit open while writes are refused: its buttons are off and each says why.
TEST(ContextMessageFeedTest, AnEditWhoseMessageCannotBeSavedSaysWhyOnBothButtons)
{
    ShownFeed shown;
    ContextFeedContent c;
    c.rows = {row(message(0, kOperator))};
    c.rows[0].editing = true;
    c.rows[0].editSnapshot = QStringLiteral("Draft");
    // "Draft" would be a valid text, so it is the missing write access that turns saving off. The
    // reason shown belongs to the whole feed, not to the row.
    c.rows[0].canWrite = false;
    c.refusal = QStringLiteral("Sign in again to make changes.");
    shown.show(c);
    shown.feed->setEditText(QStringLiteral("Draft"));
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(shown.feed->saveButton()),
                                    static_cast<QAbstractButton *>(shown.feed->cancelButton())}) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_EQ(button->toolTip(), *c.refusal) << button->text().toStdString();
    }
}

TEST(ContextMessageFeedTest, AssistiveTechnologyReadsEachRowAndPressesItsQuote)
{
    ShownFeed shown;
    ContextFeedContent c = content(3);
    // The quote points at the first message; its id, nth(0), is what must come back when the quote
    // is pressed.
    c.rows[1].message.reply = ContextReference{true, nth(0), nth(9), QStringLiteral("Rhea Vance"), QStringLiteral("Earlier")};
    c.rows[1].message.reactions = QList<ContextReaction>{{QStringLiteral("👍"), 3, true}};
    c.rows[2].message.removedAt = QStringLiteral("2026-03-01T11:00:00Z");
    shown.show(c);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(shown.feed->widget());
    ASSERT_TRUE(list);
    ASSERT_GE(list->childCount(), 3);
    const auto name = [&](int i) { return list->child(i)->text(QAccessible::Name); };
    EXPECT_TRUE(name(0).startsWith(QStringLiteral("Mina Sato, "))) << name(0).toStdString();
    EXPECT_TRUE(name(1).contains(QStringLiteral("Reply to Rhea Vance: Earlier")));
    EXPECT_TRUE(name(1).contains(QStringLiteral("👍, 3 reactions, including yours")));
    EXPECT_TRUE(name(2).contains(QStringLiteral("Message removed")));
    // Only the sizes are compared: accessible rectangles are in screen coordinates, while rowRect
    // is in the feed's own.
    EXPECT_EQ(list->child(1)->rect().size(), shown.feed->rowRect(1).size());

    std::optional<ContextReference> opened;
    QObject::connect(shown.feed, &ContextMessageFeed::referenceOpened, [&](const ContextReference &r) { opened = r; });
    // Rows with and without a quote both have an action interface. What differs is its list of
    // names: press for this row, empty for row 0.
    QAccessibleActionInterface *action = list->child(1)->actionInterface();
    ASSERT_TRUE(action);
    ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    // Checked straight after the press without waiting, so the signal has to be sent during
    // doAction; the check also guards the access to the optional below.
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->messageId, nth(0));
    EXPECT_TRUE(list->child(0)->actionInterface()->actionNames().isEmpty()) << "a row without a quote has nothing to press";
}

} // namespace
} // namespace orvo::test
