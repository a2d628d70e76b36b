// The popover, what a refresh keeps of the operator's work, read marks and
// authors' photos.
#include "communications/ContextDiscussionViewFixture.h"

namespace orvo::test {
namespace {

// The popover names its record once, in the thread's header, whose row ends
// with the close button.
TEST_F(ContextDiscussionViewTest, ThePopoversHeaderNamesTheRecordOnceAndCloses)
{
    // Declared before the popover, which takes it as parent, so the window outlives it and would
    // delete it at the end of the test if the close button did not.
    QWidget window;
    window.resize(700, 760);
    window.show();
    // release() ends the unique_ptr's ownership, so the view is in the popover's hands from here
    // and the raw pointer must not be used once the popover has gone.
    auto *thread = makeView("coast", Presentation::popover).release();
    // A QPointer turns null when its object is destroyed. The last expectation relies on that: it
    // tells a popover that was deleted from one that was merely hidden.
    QPointer<ContextDiscussionPopover> popover = new ContextDiscussionPopover(thread, &window);
    popover->show();
    ASSERT_TRUE(waitUntil([&] { return thread->store().phase() == Phase::loaded; }, kStandInFinishes));
    int named = 0;
    // Hidden labels are skipped and the whole text has to match, whatever its case. A second
    // visible label with the title would make the count 2, and a longer text that merely contains
    // the title is not counted.
    for (const QLabel *label : popover->findChildren<QLabel *>())
        named += label->isVisible() && label->text().compare(QStringLiteral("The Northern Coast"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(named, 1) << "the record's title once";
    QToolButton *close = thread->closeButton();
    ASSERT_TRUE(shown(close));
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close discussion"));
    // Sharing a parent makes the two x() values below comparable, since x() is relative to the
    // parent widget.
    EXPECT_EQ(close->parentWidget(), thread->followButton()->parentWidget()) << "in the header's row";
    EXPECT_GT(close->x(), thread->followButton()->x()) << "at its end";
    close->click();
    // Deferred deletes wait for the event loop, which the test does not return to after the click.
    // Sending them here lets the popover be destroyed before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull()) << "closed";
}

TEST_F(ContextDiscussionViewTest, ThePopoverStaysOnTheAnchorsScreen)
{
    const QRect screen(0, 0, 1440, 900);
    // The expected points below are written for a size of 380 by 520; a change of kSize changes
    // them too.
    const QSize size = ContextDiscussionPopover::kSize;
    struct Case
    {
        const char *name;
        QRect anchor;
        QPoint at;
    };
    // The first case puts the right edges together: 600 + 24 - 380 = 244, and the top 6 below the
    // anchor: 100 + 24 + 6 = 130. At y 700 the bottom would be 730 + 520 = 1250, past 900, so it
    // goes above: 700 - 6 - 520 = 174. Near the left edge 10 + 24 - 380 = -346 becomes 0; near the
    // right edge 1074 becomes 1440 - 380 = 1060. At y 450 below ends at 1000 and above starts at
    // -76, so the top is held at 0.
    const Case cases[] = {
        {"under the anchor, right edges aligned", QRect(600, 100, 24, 24), QPoint(624 - 380, 130)},
        {"no room below: above", QRect(600, 700, 24, 24), QPoint(624 - 380, 700 - 6 - 520)},
        {"left edge", QRect(10, 100, 24, 24), QPoint(0, 130)},
        {"right edge", QRect(1430, 100, 24, 24), QPoint(1440 - 380, 130)},
        {"no room above or below: inside the screen", QRect(600, 450, 24, 24), QPoint(244, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContextDiscussionPopover::placement(c.anchor, size, QRect(0, 0, 1440, 900)), c.at);
        // Checks the rule apart from the exact points: the whole popover rectangle lies within the
        // screen, in the cases with no room on one side as well.
        EXPECT_TRUE(screen.contains(QRect(ContextDiscussionPopover::placement(c.anchor, size, screen), size)));
    }
}

TEST_F(ContextDiscussionViewTest, ThePopoverStaysOpenBehindItsRemovalConfirmation)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    auto *popover = new ContextDiscussionPopover(leadView().release(), &host);
    // The popover also has host as its parent. Declared after host, this owner is destroyed first
    // and the popover leaves host's child list; in the opposite order it would be deleted twice.
    std::unique_ptr<ContextDiscussionPopover> owned(popover);
    popover->show();
    ContextDiscussionView &thread = *popover->thread();
    ASSERT_TRUE(waitUntil([&] { return thread.store().phase() == Phase::loaded; }, kStandInFinishes));
    // The row is hovered before its remove control is asked for, and it has to be a message by the
    // operator. The click then raises the question and removes nothing yet.
    hoverRowBy(thread, QString::fromLatin1(localbackend::demo::kOperatorName));
    thread.feed()->control(ContextMessageFeed::Control::remove)->click();
    ASSERT_TRUE(thread.removalConfirmation()->isPresented());
    QWidget *sheet = thread.removalConfirmation()->sheet();
    ASSERT_TRUE(sheet);

    // A press in the sheet, or in another window, while the question is up.
    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(10, 10));
    // host lies outside the popover, so this is the press that closes it when no question is up,
    // as the end of the test shows.
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(popover->isVisible()) << "the popover stays behind its confirmation";
    EXPECT_TRUE(thread.removalConfirmation()->isPresented());

    // Cancelling answers the question without removing the message, so the popover's behaviour
    // afterwards depends on the confirmation being gone and not on a changed feed.
    thread.removalConfirmation()->sheet()->card()->cancelButton()->click();
    // The same press at the same place as before. The one difference is that the question has been
    // answered, which ties the earlier staying open to the confirmation.
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(popover->isVisible()) << "once answered, a press outside closes it again";
}

TEST_F(ContextDiscussionViewTest, RefreshesKeepTheOperatorsWork)
{
    // Held outside the row because its lambdas share the view by reference: the first creates it
    // and the later ones use it, so it has to live until the row has run.
    std::unique_ptr<ContextDiscussionView> view;
    // The entries run from building the screen and putting the operator's work in place to three
    // legs: a read with nothing changed, a read after a colleague's message, and the operator's
    // own reaction. The predicates after them tell when the message and the reaction have reached
    // the feed.
    runScreenRefreshRow({
        "Discussion",
        [&]() -> QWidget * {
            view = makeView("coast", Presentation::conversation);
            // Kept small so that the messages overflow the feed; without a scroll range there
            // would be no scroll position to keep.
            view->resize(480, 560);
            showAndSettle(*view);
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            EXPECT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
            type(*view, QStringLiteral("Ferry & tides"));
            QPlainTextEdit *field = view->composer()->field();
            QTextCursor cursor = field->textCursor();
            // Sets the anchor at 2, then moves the caret to 5 with the anchor kept, which selects
            // "rry" in "Ferry & tides". textCursor() returns a copy, so nothing changes in the
            // field until setTextCursor.
            cursor.setPosition(2);
            cursor.setPosition(5, QTextCursor::KeepAnchor);
            field->setTextCursor(cursor);
            QScrollBar *bar = view->feed()->verticalScrollBar();
            EXPECT_GT(bar->maximum(), 0) << "the feed scrolls";
            // With a maximum of 100 this gives 53, away from both ends, so a jump to the top or to
            // the newest message would show as a change of position.
            bar->setValue(bar->maximum() / 2 + 3);
            QApplication::processEvents();
            // The work to keep is the field with its text and selection, and the feed with its
            // scroll position. The second place is for an open menu's item, which this screen does
            // not have.
            return ScreenWork{field, nullptr, view->feed(), {}};
        },
        [&] { await(view->store().read(), kStandInFinishes); },
        [&] {
            open("coast"); // the fixture's store names the thread the colleague writes in
            colleagueWrites(5, QStringLiteral("The tide table is in the sheet."));
            await(view->store().read(), kStandInFinishes);
        },
        [&] {
            // A copy of the fourth row's message, so it does not depend on the feed's rows while
            // they are replaced. The colleague's message goes in at the end, which leaves index 3
            // on the same message for the check below.
            const ContextMessage mina = view->feed()->content().rows.at(3).message;
            await(view->store().react(mina, QStringLiteral("🔥")), kStandInFinishes);
        },
        [&](QWidget &) {
            return view->feed()->content().rows.last().message.body == QStringLiteral("The tide table is in the sheet.");
        },
        [&](QWidget &) {
            // Reactions are optional, and a message without them counts as not yet updated. The
            // emoji has to be marked as the operator's own; the same emoji from someone else is
            // not enough.
            const std::optional<QList<ContextReaction>> &reactions = view->feed()->content().rows.at(3).message.reactions;
            return reactions && std::any_of(reactions->begin(), reactions->end(), [](const ContextReaction &r) {
                       return r.emoji == QStringLiteral("🔥") && r.mine;
                   });
        },
        {},
        nullptr,
        "the feed left near its end follows it, so what comes in is in view",
    });
}

// Sending brings the end into view; once the operator has scrolled up to a
// row, the note's confirmation landing late leaves them on it, and the next
// note they send brings the end back.
TEST_F(ContextDiscussionViewTest, ALateConfirmationOfTheOperatorsNoteKeepsTheRowTheyScrolledTo)
{
    std::unique_ptr<ContextDiscussionView> view = makeView("coast", Presentation::conversation);
    view->resize(480, 560);
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    QScrollBar *bar = view->feed()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the feed scrolls";
    // The test for a positive maximum matters: a feed that cannot scroll has value and maximum
    // both 0 and would otherwise count as being at its end.
    const auto atEnd = [&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); };
    const auto send = [&](const QString &text) {
        // Starts from the top, so that finding the feed at its end afterwards proves that sending
        // moved it there.
        bar->setValue(0);
        QApplication::processEvents();
        type(*view, text);
        pressReturn(*view);
    };

    // Set before the note is sent, because it catches the next request of this name. Holding it
    // keeps the note unconfirmed while the operator scrolls away.
    standIn.suspendNext(QStringLiteral("orvo_tovel_mutate_context"));
    send(QStringLiteral("Ferry & tides"));
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_TRUE(waitUntil([&] { return view->store().sendingNote() && atEnd(); }, kStandInFinishes))
        << "the note on its way is in view";
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    // Read back after the events have run, so the comparison uses the position the bar settled on
    // and not the one asked for.
    const int readingAt = bar->value();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil(
        [&] {
            // Three things have to hold together: the store is idle, no note is on its way, and
            // the last row carries the text. Until then the confirmation has not fully landed and
            // an unchanged scroll position would prove nothing.
            const QList<ContextMessageRowValue> &shownRows = view->feed()->content().rows;
            return !view->store().busy() && !view->store().sendingNote() && !shownRows.isEmpty()
                   && shownRows.last().message.body == QStringLiteral("Ferry & tides");
        },
        kStandInFinishes))
        << "the note is confirmed in the feed";
    // Lets the layout for the new row, and whatever that queues in turn, run before the position
    // is compared; a jump that came late would otherwise slip past the check.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), readingAt) << "the confirmation leaves the operator on the row they scrolled to";

    // Held again so that the end is seen while the second note is still on its way: the scroll
    // then comes from sending and not from the confirmation.
    standIn.suspendNext(QStringLiteral("orvo_tovel_mutate_context"));
    send(QStringLiteral("And the light"));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(waitUntil([&] { return view->store().sendingNote() && atEnd(); }, kStandInFinishes))
        << "their next note brings the end into view";
    standIn.releaseSuspended();
    EXPECT_TRUE(settled(*view));
}

// A read of the discussion a colleague changed (its audience) lands while the
// operator's note is on its way: the note stays in the feed and out of the
// composer until its send ends. Refused for the audience it no longer names,
// its text comes back with the reason; taken before the change, it is
// confirmed in the feed.
TEST_F(ContextDiscussionViewTest, ANoteOnItsWayStaysWhileAReadOfAChangedDiscussionLands)
{
    open("coast");
    // Points into the service's own data. Both cases raise the audience revision through it, which
    // is how the discussion changes without the view taking part.
    QJsonObject *thread = threadRow(*store->page()->threadId);
    ASSERT_TRUE(thread);
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    struct Case
    {
        const char *name;
        localbackend::Fault fault;
        bool refused;
    };
    // In the first case the service handles the note only after the audience has changed, so it
    // refuses it. In the second it has already stored the note and only the answer is late, so the
    // change does not affect it.
    const Case cases[] = {
        {"held before the service handles it", localbackend::Fault::suspend(), true},
        {"handled, its answer held", localbackend::Fault::holdAnswer(), false},
    };
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView("coast", Presentation::conversation);
        showAndSettle(*view);
        ASSERT_TRUE(waitUntil([&] { return view->store().inputReady() && view->composer()->field()->isEnabled(); },
                              kStandInFinishes));
        // The number makes each text unique ("take 1", "take 2"), so that counting messages with
        // this body never picks up the other case's note.
        const QString note = QStringLiteral("Ferry & tides, take %1").arg(++sent);
        standIn.addFault(StandIn::rpcMatch(mutate), c.fault);
        view->composer()->field()->selectAll(); // over what an earlier case kept typed
        type(*view, note);
        pressReturn(*view);
        // Waits for the point each case is about: the request held and unhandled, or the message
        // stored once while its answer is held. Changing the audience earlier would blur the two.
        ASSERT_TRUE(waitUntil([&] { return c.refused ? !standIn.suspendedRequests().isEmpty() : messagesWithBody(note) == 1; },
                              kStandInFinishes));

        // An absent revision counts as 1, so the first change writes 2. Each case raises it again,
        // which makes the revision the view loaded before sending out of date both times.
        thread->insert("audience_revision", thread->value("audience_revision").toInteger(1) + 1);
        await(view->store().read(), kStandInFinishes);
        // The read has finished and the send has not. Without this the checks on the note below
        // could pass or fail on a send that had already ended.
        ASSERT_TRUE(view->store().busy()) << "the send is still out";
        const std::optional<ContextDiscussionState::SendingNote> &shownNote = view->feed()->content().note;
        EXPECT_TRUE(shownNote && shownNote->text == note) << "the note on its way stays in the feed";
        EXPECT_TRUE(view->composer()->text().isEmpty()) << "and out of the composer, as while any note goes";

        standIn.releaseSuspended();
        ASSERT_TRUE(settled(*view));
        EXPECT_FALSE(view->store().sendingNote());
        ASSERT_TRUE(view->store().page());
        // The read landed during the send, yet the page is checked for the new revision only after
        // the send has settled.
        EXPECT_EQ(view->store().page()->audienceRevision, thread->value("audience_revision").toInteger())
            << "the change shows once the send ended";
        if (c.refused) {
            EXPECT_EQ(messagesWithBody(note), 0);
            EXPECT_EQ(view->store().notice().value_or(QString()),
                      QStringLiteral("Someone changed this record. Review the latest version before applying your changes."));
            EXPECT_EQ(view->composer()->text(), note) << "what was typed comes back";
            // A refused note ends here; the checks that follow are for a note the service
            // accepted.
            continue;
        }
        EXPECT_FALSE(view->store().notice());
        EXPECT_TRUE(view->composer()->text().isEmpty());
        ASSERT_TRUE(waitUntil(
            [&] {
                const QList<ContextMessageRowValue> &rows = view->feed()->content().rows;
                return !rows.isEmpty() && rows.last().message.body == note;
            },
            kStandInFinishes))
            << "confirmed in the feed";
    }
}

// The same three legs while the operator edits their own message in place.
TEST_F(ContextDiscussionViewTest, RefreshesKeepTheMessageEditorAsTyped)
{
    std::unique_ptr<ContextDiscussionView> view;
    runScreenRefreshRow({
        "DiscussionEditing",
        [&]() -> QWidget * {
            view = leadView();
            showAndSettle(*view);
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            EXPECT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
            hoverRowBy(*view, QString::fromLatin1(localbackend::demo::kOperatorName));
            view->feed()->control(ContextMessageFeed::Control::edit)->click();
            ComposerTextField *editor = view->feed()->editor();
            editor->setFocus();
            editor->selectAll();
            // Typed over the selection made just before, so the draft replaces the message's old
            // text instead of being added to it.
            QTest::keyClicks(editor, QStringLiteral("Draft on Friday & Monday"));
            QTextCursor cursor = editor->textCursor();
            // Selects positions 6 to 12, "on Fri" in the draft. A refresh that filled the editor
            // again from the stored message would lose both the text and this selection.
            cursor.setPosition(6);
            cursor.setPosition(12, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
            return ScreenWork{editor, nullptr, nullptr, {}, {}};
        },
        [&] { await(view->store().read(), kStandInFinishes); },
        [&] {
            // Opens the subject taken from the view's own inputs, so the fixture's store and the
            // view are on the same discussion when the colleague writes.
            await(store->open(view->inputs().subject, std::nullopt, actor(), tenant()), kStandInFinishes);
            colleagueWrites(9, QStringLiteral("Friday works for Verrier."));
            await(view->store().read(), kStandInFinishes);
        },
        [&] {
            // The first row stays first when a message is added at the end, so the reaction check
            // can find it by the same position.
            const ContextMessage rhea = view->feed()->content().rows.first().message;
            await(view->store().react(rhea, QStringLiteral("✅")), kStandInFinishes);
        },
        [&](QWidget &) { return view->feed()->content().rows.last().message.body == QStringLiteral("Friday works for Verrier."); },
        [&](QWidget &) {
            const std::optional<QList<ContextReaction>> &reactions = view->feed()->content().rows.first().message.reactions;
            return reactions && std::any_of(reactions->begin(), reactions->end(),
                                            [](const ContextReaction &r) { return r.emoji == QStringLiteral("✅") && r.mine; });
        },
    });
}

// And while the operator picks a colleague from the composer's "@" list.
TEST_F(ContextDiscussionViewTest, RefreshesKeepTheMentionListOpen)
{
    std::unique_ptr<ContextDiscussionView> view;
    runScreenRefreshRow({
        "DiscussionMentioning",
        [&]() -> QWidget * {
            view = makeView("coast");
            showAndSettle(*view);
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            EXPECT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
            type(*view, QStringLiteral("Ask @"));
            // Moves through the list before the choice is recorded, so a refresh that put the list
            // back to its starting choice would be noticed.
            QTest::keyClick(view->composer()->field(), Qt::Key_Down);
            ComposerTextField *field = view->composer()->field();
            const QString text = field->toPlainText();
            const int caret = field->textCursor().position();
            // Kept as an id and not as an index: if a refresh reorders the list, the highlight has
            // to follow the person. An index out of range gives a default value here instead of a
            // crash.
            const QUuid picked = field->choices().value(field->choiceIndex()).id;
            // The other places are empty since an open list is neither a selection, a menu item
            // nor a scroll position; a check of its own covers it. It captures by value because it
            // runs after these locals are gone, and the panel is tested for null before it is
            // used.
            return ScreenWork{nullptr, nullptr, nullptr, {}, [field, text, caret, picked] {
                                  return field->mentionPanel() && field->mentionPanel()->isVisible()
                                         && field->toPlainText() == text && field->textCursor().position() == caret
                                         && field->choices().value(field->choiceIndex()).id == picked;
                              }};
        },
        [&] { await(view->store().read(), kStandInFinishes); },
        [&] {
            open("coast");
            colleagueWrites(5, QStringLiteral("The tide table is in the sheet."));
            await(view->store().read(), kStandInFinishes);
        },
        [&] {
            const ContextMessage mina = view->feed()->content().rows.at(3).message;
            await(view->store().react(mina, QStringLiteral("🔥")), kStandInFinishes);
        },
        [&](QWidget &) {
            return view->feed()->content().rows.last().message.body == QStringLiteral("The tide table is in the sheet.");
        },
        [&](QWidget &) {
            const std::optional<QList<ContextReaction>> &reactions = view->feed()->content().rows.at(3).message.reactions;
            return reactions && std::any_of(reactions->begin(), reactions->end(),
                                            [](const ContextReaction &r) { return r.emoji == QStringLiteral("🔥") && r.mine; });
        },
    });
}

TEST_F(ContextDiscussionViewTest, ANarrowHeaderPutsTheBadgeUnderTheTitle)
{
    struct Case
    {
        const char *name;
        Presentation presentation;
        int width;
        bool narrow;
    };
    const Case cases[] = {
        {"wide", Presentation::embedded, 480, false},
        {"narrow", Presentation::embedded, 200, true},
        {"narrow conversation", Presentation::conversation, 200, true},
        // The popover's own header always holds the badge beside its title.
        {"popover", Presentation::popover, 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView("coast", c.presentation);
        view->resize(c.width, 640);
        showAndSettle(*view);
        QApplication::processEvents();
        EXPECT_EQ(view->headerIsNarrow(), c.narrow);
        const QWidget *title = named(*view, "discussion-title");
        const QWidget *badge = named(*view, "discussion-badge");
        ASSERT_TRUE(shown(title) && shown(badge));
        // Both edges are mapped to the view, since the title and the badge may sit in different
        // parents. With a title from 10 to 30, a badge whose top is at 30 or more counts as under
        // it, and a smaller value as beside it.
        const int titleBottom = title->mapTo(view.get(), QPoint(0, title->height())).y();
        const int badgeTop = badge->mapTo(view.get(), QPoint(0, 0)).y();
        EXPECT_EQ(badgeTop >= titleBottom, c.narrow) << "the badge " << (c.narrow ? "under" : "beside") << " the title";
        EXPECT_GE(badge->width(), badge->sizeHint().width()) << "the badge is never cut";
        // Widened again, the badge goes back beside the title.
        view->resize(600, 640);
        QApplication::processEvents();
        // 600 is wide enough for every case, so those that started narrow also prove the way back,
        // and the layout does not stay as it was first chosen.
        EXPECT_FALSE(view->headerIsNarrow());
    }
}

// The operator's own change and its check are left empty here, so this screen goes through two
// legs: a read with nothing changed and one that brings a colleague's message.
TEST_F(ContextDiscussionViewTest, RefreshesKeepTheArchivedConversationsMenuOpenOnItsItem)
{
    std::unique_ptr<ContextDiscussionView> view;
    runScreenRefreshRow({
        "Archived conversations",
        [&]() -> QWidget * {
            view = makeView("ateliers");
            showAndSettle(*view);
            return view.get();
        },
        [&](QWidget &) {
            QToolButton *history = view->historyMenuButton();
            EXPECT_TRUE(shown(history));
            // The work to keep is the menu, open with its first item current; there is no text
            // field or scroll position to compare.
            return ScreenWork{nullptr, openMenuOnItem(*history->menu(), *history, 0), nullptr, {}};
        },
        [&] { await(view->store().read(), kStandInFinishes); },
        [&] {
            open("ateliers");
            colleagueWrites(2, QStringLiteral("Visits move to Tuesday."));
            await(view->store().read(), kStandInFinishes);
        },
        {},
        [&](QWidget &) {
            return view->feed()->content().rows.last().message.body == QStringLiteral("Visits move to Tuesday.");
        },
        {},
    });
}

TEST_F(ContextDiscussionViewTest, MessagesSeenInTheActiveWindowAreMarkedReadOnTheServer)
{
    // Read marks are kept by thread and person: both ids as lower-case text with a colon between
    // them.
    const QString key = lowerUuidText(localbackend::demo::demo_directory_detail::stableId(
                            QStringLiteral("communications/thread/coast")))
                        + QLatin1Char(':') + lowerUuidText(actor());
    // An unknown key reads as 0, so the assertion that follows, expecting 2, also shows that the
    // key was built correctly.
    const auto readTo = [&] { return data->marks.value(key).value("read_sequence").toInteger(); };
    ASSERT_EQ(readTo(), 2);
    QWidget other;
    other.show();
    auto view = makeView("coast");
    // Shown, then put behind another window before its page arrives.
    view->show();
    // Lets the events of showing the view run first, so that they do not come after the switch and
    // make it the active window again.
    QApplication::processEvents();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(view->isActiveWindow());
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded; }, kStandInFinishes));
    // That nothing is sent can only be seen by allowing time for it: a mark sent when the page
    // loaded gets a chance to arrive before the value is checked.
    QTest::qWait(50);
    EXPECT_EQ(readTo(), 2) << "nothing is read while the window is behind another";
    // Activating the window is the only thing that changes here, so the move of the mark from 2 to
    // 4 comes from that and not from a new load.
    QApplication::setActiveWindow(view.get());
    EXPECT_TRUE(waitUntil([&] { return readTo() == 4; }, kStandInFinishes)) << "the last message shown is read";
}

// Authors drawn in the feed show their photos from the source placed over
// the view; initials until the photo is there.
TEST_F(ContextDiscussionViewTest, AuthorsShowTheirPhotosFromThePortraitSource)
{
    const QUuid mina = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/person/mina"));
    // Stored with the service before the view is shown, so the photo is there to be found when
    // painting first asks for it.
    putOperatorPortrait(standIn.rest(), tenant(), mina, portraitPng(QSize(40, 40)));
    // Declared before the view, so it is destroyed after it and the view never holds a source that
    // has gone.
    OperatorPortraitStore photos(nullptr, runs.manager().client().http());
    photos.bind(tenant(), actor());
    auto view = makeView("coast");
    setOperatorPortraitSource(view.get(), &photos);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded; }, kStandInFinishes));
    QWidget *rows = view->feed()->viewport();
    // repaint() paints at once, without returning to the event loop. The photo's answer therefore
    // cannot have been handled before the next check, which sees the initials.
    rows->repaint();
    EXPECT_EQ(redPixels(rows->grab().toImage()), 0) << "initials while the photo is read";
    ASSERT_TRUE(waitUntil([&] { return !photos.operatorPortrait(mina).isNull(); }, kStandInFinishes))
        << "painting the row asked for the author's photo";
    // The photo has 40 by 40 = 1600 pixels; asking for just over 100 red ones leaves room for it
    // to be drawn smaller or with its corners cut.
    ASSERT_TRUE(waitUntil([&] { return redPixels(rows->grab().toImage()) > 100; }, std::chrono::seconds(2)))
        << "the row is painted again with the photo";
}

} // namespace
} // namespace orvo::test
