// One message at a time: typed text through the gate, removal, replies,
// editing in place, and the screenshots.
#include "communications/ContextDiscussionViewFixture.h"

#include "support/InkContrast.h"

namespace orvo::test {
namespace {

// Runs the same round for both presentations: make a view, type, send the gate to recovering and
// back, leave, and make the view again. Both rounds open the "ateliers" discussion, so each types
// its own text; with one shared text the popover round could pass on what the embedded round had
// left behind.
TEST_F(ContextDiscussionViewTest, TypedTextSurvivesTheGateAndLeavingInEveryPresentation)
{
    QWidget window;
    window.resize(800, 600);
    auto *anchor = new QPushButton(QStringLiteral("Discuss"), &window);
    window.show();
    AppState &app = session->appState();
    for (const Presentation presentation : {Presentation::embedded, Presentation::popover}) {
        const bool popover = presentation == Presentation::popover;
        SCOPED_TRACE(popover ? "popover" : "embedded");
        const QString typed = popover ? QStringLiteral("Popover draft") : QStringLiteral("Embedded draft");
        // Returns a plain pointer because ownership moves on: the popover takes the released view,
        // while the embedded one becomes a child of the window. The pointer is taken before the
        // release, as the unique_ptr is empty afterwards.
        const auto make = [&]() -> ContextDiscussionView * {
            auto view = makeView("ateliers", presentation);
            ContextDiscussionView *shown = view.get();
            if (popover) {
                (new ContextDiscussionPopover(view.release(), anchor))->show();
            } else {
                // The window becomes the owner here, so the unique_ptr has to let go below or the
                // view would be deleted twice.
                view->setParent(&window);
                view->show();
                view.release();
            }
            // A loaded page is not enough: the saved text is compared, or new text typed, straight
            // after this returns, so the input has to be ready too. It is an EXPECT because an
            // ASSERT cannot stand in a lambda that returns a value.
            EXPECT_TRUE(waitUntil([&] { return shown->store().phase() == Phase::loaded && shown->store().inputReady(); },
                                  kStandInFinishes));
            return shown;
        };
        // The QPointer turns null when the view is destroyed, which gives both ways of leaving one
        // condition to wait for.
        QPointer<ContextDiscussionView> view = make();
        // The embedded round ends with its draft still saved for this discussion, so the popover
        // round would otherwise start with "Embedded draft" in the field.
        view->composer()->field()->clear();
        type(*view, typed);

        app.setSessionGate(TovelSessionGate::recovering);
        // The wait runs the event loop between the two gate changes, so that work queued by the
        // first can run before the second undoes it.
        QTest::qWait(50);
        app.setSessionGate(TovelSessionGate::open);
        EXPECT_EQ(view->composer()->text(), typed) << "kept across the gate";

        // Leaving: the popover closes (Escape), the embedded thread goes with its page.
        if (popover)
            QTest::keyClick(view->window(), Qt::Key_Escape);
        else
            delete view.data();
        ASSERT_TRUE(waitUntil([&] { return view.isNull(); }, kStandInFinishes));
        // A second view has to show the text, so nothing still held by the first one's widgets can
        // satisfy the check.
        view = make();
        EXPECT_EQ(view->composer()->text(), typed) << "back from the keychain";
        if (popover)
            view->window()->close();
        else
            delete view.data();
        ASSERT_TRUE(waitUntil([&] { return view.isNull(); }, kStandInFinishes));
    }
}

// Asks twice. The first question is cancelled and must send nothing; the second is confirmed after
// the message has moved on to a newer revision. If the operator saw revision 1, the feed shows 2
// by the time of the confirmation, and the request must still carry 1.
TEST_F(ContextDiscussionViewTest, RemovalAsksFirstAndSendsTheRevisionTheOperatorSaw)
{
    auto view = leadView();
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    const QString owner = QString::fromLatin1(localbackend::demo::kOperatorName);
    const int own = hoverRowBy(*view, owner);
    ASSERT_GE(own, 0);
    // A copy, not a reference: the read further down brings new content into the feed, and the
    // revision from before it is what the request is compared with.
    const ContextMessage seen = view->feed()->content().rows.at(own).message;
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    // Empties the log after loading, so that an empty list means no removal was sent and the first
    // entry is the removal itself.
    standIn.clearRequests();
    const auto removeControl = [&] { return view->feed()->control(ContextMessageFeed::Control::remove); };

    // Back: nothing leaves, the message stays.
    removeControl()->click();
    ASSERT_TRUE(view->removalConfirmation()->isPresented());
    OrvoConfirmationCard *card = view->removalConfirmation()->sheet()->card();
    EXPECT_EQ(card->texts().title, QStringLiteral("Remove message"));
    card->cancelButton()->click();
    EXPECT_FALSE(view->removalConfirmation()->isPresented());
    EXPECT_FALSE(view->removing());
    // Checked at once after the cancel; the same check follows the Return keys below, before the
    // one click that may send.
    EXPECT_TRUE(standIn.rpcRequests(mutate).isEmpty());

    // Asked again; a newer copy of the message arrives while the question is up.
    hoverRowBy(*view, owner);
    removeControl()->click();
    ASSERT_TRUE(view->removalConfirmation()->isPresented());
    QJsonObject *row = localbackend::procedure_kit::rowWithId(data->messages, lowerUuidText(seen.id));
    ASSERT_TRUE(row);
    row->insert("revision", seen.revision + 1);
    row->insert("edited_at", "2026-03-01T12:00:00Z");
    await(view->store().read(), kStandInFinishes);
    // Proves that the feed really holds the newer revision. Without this the last check could pass
    // simply because nothing had changed.
    ASSERT_EQ(view->feed()->content().rows.at(own).message.revision, seen.revision + 1);

    // Fetched again for the second question instead of reusing the pointer from the cancelled one.
    card = view->removalConfirmation()->sheet()->card();
    QTest::keyClick(card, Qt::Key_Return);
    // The key goes to the button as well as to the card, because a button that receives Return
    // directly could act on it without the card taking part.
    QTest::keyClick(card->confirmButton(), Qt::Key_Return);
    EXPECT_TRUE(view->removalConfirmation()->isPresented()) << "Return never confirms";
    EXPECT_TRUE(standIn.rpcRequests(mutate).isEmpty());
    card->confirmButton()->click();
    // Looked at straight after the click, before any events are processed, so the sheet has to
    // close within the click itself. The request leaves later and is waited for.
    EXPECT_FALSE(view->removalConfirmation()->isPresented()) << "closed before the removal leaves";
    ASSERT_TRUE(waitUntil([&] { return !standIn.rpcRequests(mutate).isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    const QJsonValue body = QJsonDocument::fromJson(standIn.rpcRequests(mutate).first().body).object();
    const QJsonValue id = bodyValue(body, QStringLiteral("message_id"));
    const QJsonValue revision = bodyValue(body, QStringLiteral("message_revision"));
    EXPECT_EQ(id, QJsonValue(uuidText(seen.id))) << "the id as upper-case text";
    // The type is asserted first because toInteger() gives 0 for a JSON string: a revision sent as
    // text would otherwise show up only as a puzzling wrong number.
    ASSERT_TRUE(revision.isDouble()) << "the revision as a number";
    EXPECT_EQ(revision.toInteger(), seen.revision) << "the revision seen when the operator asked";
}

// Covers the two directions of a reply: starting one fills the bar from the hovered message and
// cancelling clears both the bar and the store's replyTo, while clicking an existing quote sends a
// pointer over the shared signal bus.
TEST_F(ContextDiscussionViewTest, AReplyQuotesTheMessageAboveTheComposerAndAQuoteOpensItsThread)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    EXPECT_FALSE(shown(view->replyBar()));
    hoverRowBy(*view, QStringLiteral("Mina Sato"));
    view->feed()->control(ContextMessageFeed::Control::reply)->click();
    ASSERT_TRUE(shown(view->replyBar()));
    EXPECT_EQ(view->replyBar()->title(), QStringLiteral("Reply to Mina Sato"));
    EXPECT_EQ(view->replyBar()->excerpt(), QStringLiteral("Ferry leaves at 07:40, back at 18:10."));
    view->replyBar()->cancelButton()->click();
    EXPECT_FALSE(shown(view->replyBar()));
    EXPECT_FALSE(view->store().input().replyTo);

    // Oskar's message quotes Rhea's: the quote opens the thread at that message.
    std::optional<ContextPointer> opened;
    // The bus is shared and outlives this test. With the view as context the connection ends when
    // the view does, so a later signal cannot write into a local that is gone.
    QObject::connect(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen, view.get(),
                     [&](const ContextPointer &pointer) { opened = pointer; });
    const int quoting = hoverRowBy(*view, QStringLiteral("Oskar Berg"));
    // The rectangle is in the coordinates of the feed's widget, which is also where the click is
    // sent. An empty one would mean the row shows no quote, and its centre would point at nothing
    // useful.
    const QRect quote = view->feed()->quoteRect(quoting);
    ASSERT_FALSE(quote.isEmpty());
    QTest::mouseClick(view->feed()->widget(), Qt::LeftButton, {}, quote.center());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->thread, *view->store().page()->threadId);
    // The pointer has to name the quoted message, not the row that was clicked.
    EXPECT_EQ(opened->message, view->feed()->content().rows.at(quoting).message.reply->messageId);
}

// Follows one edit from the row's control to the stored message: the editor opens with the current
// body, every change reaches the store's editText, and Return means two things, choosing a
// colleague while the list is open and sending once it is closed.
TEST_F(ContextDiscussionViewTest, TheOwnMessageIsEditedInPlace)
{
    auto view = leadView();
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    hoverRowBy(*view, QString::fromLatin1(localbackend::demo::kOperatorName));
    view->feed()->control(ContextMessageFeed::Control::edit)->click();
    ASSERT_TRUE(view->store().input().editingId);
    ComposerTextField *editor = view->feed()->editor();
    ASSERT_TRUE(shown(editor));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("On it; draft tomorrow."));
    // Selecting everything makes the typed text replace the old body instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Draft on Friday & Monday"));
    EXPECT_EQ(view->store().input().editText, QStringLiteral("Draft on Friday & Monday")) << "kept as typed";
    // The editor offers colleagues too; the one chosen is mentioned by the edit.
    QTest::keyClicks(editor, QStringLiteral(" @"));
    ASSERT_FALSE(editor->choices().isEmpty());
    const MentionCandidate colleague = editor->choices().first();
    QTest::keyClick(editor, Qt::Key_Return);
    // Choosing a colleague completes the typed "@" with the name and a space after it. For a
    // colleague named "Ann" the body would be "Draft on Friday & Monday @Ann ", trailing space
    // included, and the stored message must match it exactly.
    const QString body = QStringLiteral("Draft on Friday & Monday @") + colleague.name + QLatin1Char(' ');
    EXPECT_EQ(view->store().input().editText, body);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return messagesWithBody(body) == 1; }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    for (const QJsonObject &m : data->messages) {
        if (m.value(QStringLiteral("body")).toString() != body)
            continue;
        const QJsonArray mentions = m.value(QStringLiteral("mentions")).toArray();
        ASSERT_EQ(mentions.size(), 1);
        // Compared as QUuid values, so the letter case of the stored id does not matter.
        EXPECT_EQ(QUuid(mentions.first().toObject().value(QStringLiteral("id")).toString()), colleague.id);
    }
    // The message is stored before the view has necessarily left editing, so the end of the edit
    // is waited for before the editor is expected to be hidden.
    ASSERT_TRUE(waitUntil([&] { return !view->store().input().editingId; }, kStandInFinishes));
    EXPECT_FALSE(shown(editor));
}

// The "@" beside the composer wears the theme's ink, in the theme it was
// made in and after each switch while the discussion is open.
TEST_F(ContextDiscussionViewTest, TheMentionButtonFollowsEachThemeSwitch)
{
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    QToolButton *mention = view->mentionMenuButton();
    ASSERT_TRUE(shown(mention));
    // The first pass sets the mode already in force and so checks the button as it was made; the
    // second and third are real switches, one in each direction.
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light, Appearance::Dark}) {
        const bool light = appearance == Appearance::Light;
        SCOPED_TRACE(light ? "light" : "dark");
        ThemeManager::shared().setMode(light ? QStringLiteral("light") : QStringLiteral("dark"));
        QApplication::processEvents();
        // Grabbed from the view at the button's place, not from the button alone, so the picture
        // includes the background the ink is measured against.
        const QImage picture = view->grab(QRect(mention->mapTo(view.get(), QPoint()), mention->size())).toImage();
        EXPECT_GE(inkContrast(picture), 4.5) << "the \"@\" against what it stands on";
    }
    // The theme manager is shared, so the mode is put back to dark whatever the loop ended on.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

// Each picture takes two callbacks: one makes the view into the given window and stores it in
// `shown`, the other brings that view into the wanted state and returns the widget to picture.
// `shown` owns nothing and points at the latest view made, so a second callback must run while
// that view's window still exists.
TEST_F(ContextDiscussionViewTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/discussion"));
    ContextDiscussionView *shown = nullptr;
    const auto thread = [&](Presentation presentation, std::optional<QUuid> branch) {
        // Presentation and branch are captured by value because the returned lambda outlives this
        // call; references to the parameters would dangle. The rest may stay by reference, as it
        // belongs to the test.
        return [&, presentation, branch](QWidget &window) -> QWidget * {
            shown = makeView("coast", presentation, branch).release();
            shown->setParent(&window);
            return shown;
        };
    };
    // Once the page is in, with a note being written.
    const auto loaded = [&](QWidget &window) -> QWidget * {
        EXPECT_TRUE(waitUntil([&] { return shown->store().phase() == Phase::loaded; }, kStandInFinishes));
        // The same callback serves the archived thread, so a view whose composer is hidden is
        // pictured without a draft.
        if (shown->composer()->isVisible())
            shown->composer()->field()->setPlainText(QStringLiteral("Drafting a note & a question"));
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("embedded"), thread(Presentation::embedded, std::nullopt), QSize(520, 620),
                         loaded);
    saveThemeScreenshots(dir, QStringLiteral("popover"), thread(Presentation::popover, std::nullopt), QSize(380, 560),
                         loaded);
    // The fixture's own store is opened just to look up a branch id on the page; the pictured view
    // is made separately.
    open("coast");
    saveThemeScreenshots(dir, QStringLiteral("private-reply"),
                         thread(Presentation::embedded, store->page()->branches.first().id), QSize(520, 420), loaded);
    open("ateliers");
    const QUuid archived = store->page()->archive->history.first().id;
    // Written out because `thread` makes views of "coast" only.
    const auto archivedThread = [&](QWidget &window) -> QWidget * {
        shown = makeView("ateliers", Presentation::embedded, archived).release();
        shown->setParent(&window);
        return shown;
    };
    saveThemeScreenshots(dir, QStringLiteral("archived"), archivedThread, QSize(520, 460), loaded);

    // A reply being written, the controls of the quoted row showing.
    const auto replying = [&](QWidget &window) -> QWidget * {
        loaded(window);
        hoverRowBy(*shown, QStringLiteral("Mina Sato"));
        // In a conversation the reply control is a menu: "Reply here".
        shown->feed()->control(ContextMessageFeed::Control::reply)->menu()->actions().first()->trigger();
        EXPECT_TRUE(waitUntil([&] { return shown->replyBar()->isVisible(); }, kStandInFinishes));
        hoverRowBy(*shown, QStringLiteral("Oskar Berg"));
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("reply"), thread(Presentation::conversation, std::nullopt), QSize(520, 640),
                         replying);
    // The removal confirmation over the lead's thread.
    const auto leadThread = [&](QWidget &window) -> QWidget * {
        shown = leadView().release();
        shown->setParent(&window);
        return shown;
    };
    const auto removal = [&](QWidget &window) -> QWidget * {
        loaded(window);
        hoverRowBy(*shown, QString::fromLatin1(localbackend::demo::kOperatorName));
        shown->feed()->control(ContextMessageFeed::Control::remove)->click();
        EXPECT_TRUE(shown->removalConfirmation()->isPresented());
        QApplication::processEvents();
        // The sheet is a window of its own over the thread's: both in one picture.
        QPixmap picture = window.grab();
        const QPixmap sheet = shown->removalConfirmation()->sheet()->grab();
        QPainter painter(&picture);
        // The shade goes over the thread before the sheet is drawn, so the sheet itself stays
        // undimmed.
        painter.fillRect(picture.rect(), QColor(0, 0, 0, 90));
        // Centred across and 40 down: a sheet 400 wide on a picture 520 wide would start at 60.
        painter.drawPixmap((picture.width() - sheet.width()) / 2, 40, sheet);
        // Drawing is finished before the label takes its copy of the pixmap.
        painter.end();
        auto *composed = new QLabel(&window);
        composed->setPixmap(picture);
        composed->resize(picture.size());
        // The label belongs to the window and goes with it, but stays hidden so that it does not
        // cover the thread.
        composed->hide();
        return composed;
    };
    saveThemeScreenshots(dir, QStringLiteral("removal"), leadThread, QSize(520, 560), removal);

    // The mention list by the caret, part of the popover's own picture.
    const auto mentioning = [&](QWidget &window) -> QWidget * {
        EXPECT_TRUE(waitUntil([&] { return shown->store().phase() == Phase::loaded && shown->store().inputReady(); },
                              kStandInFinishes));
        window.activateWindow();
        ComposerTextField *field = shown->composer()->field();
        field->setFocus();
        // Text already in the field, such as a restored draft, is replaced, so the list opens on
        // the "@" typed here.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Ferry times, @"));
        EXPECT_TRUE(field->mentionPanel() && field->mentionPanel()->isVisible());
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("mention-panel"), thread(Presentation::popover, std::nullopt), QSize(380, 560),
                         mentioning);

    // Writing a private reply in a conversation: its header, then the reply
    // on its way above the composer.
    const auto privately = [&](QWidget &window, bool sending) -> QWidget * {
        EXPECT_TRUE(waitUntil([&] { return shown->store().phase() == Phase::loaded && shown->store().inputReady(); },
                              kStandInFinishes));
        hoverRowBy(*shown, QStringLiteral("Oskar Berg"));
        for (QAction *action : shown->feed()->control(ContextMessageFeed::Control::reply)->menu()->actions())
            if (action->text() == QLatin1String("Reply privately")) {
                // Triggering may rebuild the menu: its other actions are gone.
                action->trigger();
                break;
            }
        // Choosing the private reply changes what the composer writes to, so readiness is waited
        // for again before typing.
        EXPECT_TRUE(waitUntil([&] { return shown->store().privateReply() && shown->store().inputReady(); }, kStandInFinishes));
        type(*shown, QStringLiteral("Only between us & the budget"));
        if (sending) {
            // Armed before Return is pressed; afterwards the request might already have been
            // answered, and there would be no reply on its way to picture.
            standIn.suspendNext(QStringLiteral("orvo_tovel_send_private_reply"));
            pressReturn(*shown);
            EXPECT_TRUE(standIn.waitForSuspended());
            auto *row = named<ContextMessageFeed>(*shown, "discussion-private-sending");
            EXPECT_TRUE(waitUntil([&] { return row && row->sendingShown(); }, std::chrono::seconds(2)));
        }
        // Drops the hover set above, so the row's controls are not in the picture.
        shown->feed()->hoverRow(std::nullopt);
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("private-continuation"), thread(Presentation::conversation, std::nullopt),
                         QSize(520, 700), [&](QWidget &window) { return privately(window, false); });
    saveThemeScreenshots(
        dir, QStringLiteral("private-sending"),
        [&](QWidget &window) -> QWidget * {
            // Each theme from the start: the reply held for the last one is let go, its input gone.
            standIn.releaseSuspended();
            finish(drafts->erase(actor(), tenant()));
            // Builds the maker and runs it at once, which lets the clean-up above come before the
            // view reads its saved input.
            return thread(Presentation::conversation, std::nullopt)(window);
        },
        QSize(520, 700), [&](QWidget &window) { return privately(window, true); });
    // The maker lets go of the previous theme's reply, and none runs after the last theme, so the
    // last one is released here.
    standIn.releaseSuspended();

    // An older input's saved mentions, as chips above the composer.
    open("coast");
    // The key is copied while the store is open, since it tells where the pictured view will look
    // for its saved input.
    const QString key = *store->journalScope();
    store->close();
    ContextSavedInput older;
    older.text = QStringLiteral("Check the ferry & the tides");
    older.mentions = {demoPerson("rhea"), demoPerson("mina")};
    saveThemeScreenshots(
        dir, QStringLiteral("saved-mentions"),
        [&](QWidget &window) -> QWidget * {
            // Written before the view is made, in every run of this callback, because the view
            // takes its saved input from here as it opens.
            keychain.setItem(ContextDraftQueue::service(), key, older.toBody());
            return thread(Presentation::embedded, std::nullopt)(window);
        },
        QSize(520, 620), [&](QWidget &window) -> QWidget * {
            // Waits for the chips themselves, which come from the saved input and not from the
            // page.
            EXPECT_TRUE(waitUntil([&] { return shown->store().inputReady() && !shown->savedMentionChips().isEmpty(); },
                                  kStandInFinishes));
            QApplication::processEvents();
            return &window;
        });
}

} // namespace
} // namespace orvo::test
