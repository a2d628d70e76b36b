// The discussion view's phases, the composer's typed text and sending, leaving
// and coming back, and the page's audience line and header.
#include "communications/ContextDiscussionViewFixture.h"

namespace orvo::test {
namespace {

// The read call is faulted before the view exists, so each case sees its refusal on the first
// opening. Denied and unavailable show a fixed sentence without a button; a plain server failure
// leaves the load text empty and offers Try again. In all three the composer is hidden and the
// feed has no rows.
TEST_F(ContextDiscussionViewTest, WithoutAPageEachPhaseShowsItsStateAndOnlyAFailureOffersTryAgain)
{
    struct Case
    {
        const char *name;
        HttpResponse answer;
        const char *text;
        bool tryAgain;
    };
    const Case cases[] = {
        {"lost access", postgrestError(403, "42501", "permission denied"), ContextDiscussionView::kDeniedText, false},
        {"unavailable", postgrestError(400, "P0002", "discussion not found"), ContextDiscussionView::kUnavailableText,
         false},
        {"failed", postgrestError(500, "XX000", "failed"), "", true},
    };
    const QString tryAgain = QString::fromUtf8(ContextDiscussionView::kTryAgainText);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearFaults();
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")),
                         Fault::respond(c.answer).persistent());
        auto view = makeView("coast");
        showAndSettle(*view);
        EXPECT_EQ(loadText(*view), QString::fromUtf8(c.text));
        EXPECT_EQ(shown(button(*view, tryAgain)), c.tryAgain);
        EXPECT_FALSE(shown(view->composer()));
        EXPECT_EQ(rows(*view), 0);
        if (!c.tryAgain)
            continue;
        // Try again opens the same discussion once the backend answers.
        standIn.clearFaults();
        // The same view is used again. The fault has to be gone before this click, since a
        // persistent one would answer the second read with the same 500.
        button(*view, tryAgain)->click();
        ASSERT_TRUE(waitUntil([&] { return view->store().page().has_value(); }, kStandInFinishes));
        EXPECT_FALSE(shown(button(*view, tryAgain)));
        // The feed must show one row per message of the page just read; the case began with none.
        EXPECT_EQ(rows(*view), view->store().page()->messages.size());
        EXPECT_TRUE(shown(view->composer()));
    }
}

// "@" and part of a name typed in the field list the colleagues whose name
// holds it, by the caret: in a discussion with notes and in one with none
// yet (whose field offered no one; only the "@" menu listed them).
TEST_F(ContextDiscussionViewTest, TypingAtAndPartOfANameListsTheMatchingColleagues)
{
    // The page and the saved input become ready at different moments, so each round waits for both
    // before it types.
    for (const char *key : {"coast", "dunes"}) {
        SCOPED_TRACE(key);
        auto view = makeView(key);
        showAndSettle(*view);
        ASSERT_EQ(view->store().phase(), Phase::loaded);
        ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
        view->activateWindow();
        // The text ends in "@Rh" with the caret behind the h, so "Rh" is the part of a name looked
        // for. The words before the "@" play no part in it.
        type(*view, QStringLiteral("Note for @Rh"));
        const ComposerMentionPanel *panel = view->composer()->field()->mentionPanel();
        ASSERT_TRUE(panel && panel->isVisible()) << "no colleague offered for \"@Rh\"";
        QStringList names;
        for (const MentionCandidate &choice : panel->choices())
            names.append(choice.name);
        // The whole list is compared, so a second colleague or the same one listed twice fails the
        // test as well.
        EXPECT_EQ(names, QStringList{QStringLiteral("Rhea Vance")});
    }
}

// The text is followed through three places: the store's input, which has it as soon as it is
// typed, the protected copy, which comes a little later, and the posted message. The field is
// emptied once the note is posted.
TEST_F(ContextDiscussionViewTest, TypedTextIsProtectedAndLeavesTheFieldOnlyOnceSent)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    // The demo's coast already has messages, so the new row is counted against this number and not
    // against zero.
    const int before = rows(*view);
    type(*view, QStringLiteral("Ferry & tides"));
    EXPECT_EQ(view->store().input().text, QStringLiteral("Ferry & tides"));
    // The store's journal scope is the key its protected copy is filed under. It is an optional,
    // so it is read after the page has loaded.
    const QString key = *view->store().journalScope();
    // Typing does not wait for the write, so the protected copy is polled. Until the first write
    // lands there may be no copy at all, hence the check of the optional before its text.
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<ContextSavedInput> saved = protectedInput(key);
            return saved && saved->text == QStringLiteral("Ferry & tides");
        },
        kStandInFinishes))
        << "protected shortly after typing";

    // Shift+Return is a new line; Return sends.
    QTest::keyClick(view->composer()->field(), Qt::Key_Return, Qt::ShiftModifier);
    // The field still holds the first line and the new line, so this makes the body "Ferry &
    // tides", a line break and "B". Had Shift+Return sent the note, the body looked for below
    // would not exist.
    type(*view, QStringLiteral("B"));
    pressReturn(*view);
    ASSERT_TRUE(settled(*view));
    // The row is awaited on its own after the view has settled, so the test does not rely on the
    // feed having it at that moment.
    ASSERT_TRUE(waitUntil([&] { return rows(*view) == before + 1; }, kStandInFinishes));
    EXPECT_EQ(messagesWithBody(QStringLiteral("Ferry & tides\nB")), 1);
    EXPECT_TRUE(view->composer()->text().isEmpty());
    EXPECT_FALSE(view->composer()->composerDisabled());

    // Blanks never send.
    type(*view, QStringLiteral("   "));
    EXPECT_FALSE(view->composer()->sendButton()->isEnabled());
    // The key takes another path than the button, so a disabled button alone would not prove this.
    // Busy is read straight after the press, before a send that had begun could finish.
    pressReturn(*view);
    EXPECT_FALSE(view->store().busy());
}

// A colleague chosen in the composer goes with the note as its mention; the
// operator is never offered.
TEST_F(ContextDiscussionViewTest, AColleagueChosenInTheComposerIsMentionedInTheNote)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    ComposerTextField *field = view->composer()->field();
    field->setFocus();
    // With nothing behind the "@" there is no name to narrow the list by, which makes this the
    // place where the operator would turn up if they were offered.
    type(*view, QStringLiteral("Ask @"));
    for (const MentionCandidate &offered : field->choices())
        EXPECT_NE(offered.id, actor()) << "the operator is not offered";
    // The field now reads "Ask @rhe". The lower-case r still finds Rhea Vance, so the match
    // ignores case, and one choice is left for Return to take.
    type(*view, QStringLiteral("rhe"));
    ASSERT_EQ(field->choices().size(), 1);
    // With the list open, Return takes the choice and does not send: "@rhe" is replaced by "@Rhea
    // Vance" and a space, so the words typed next follow on directly.
    pressReturn(*view);
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Ask @Rhea Vance "));
    // The choice is held in two forms that have to agree: tokens, which carry the id with its
    // place in the text, and the plain list of ids. The tokens are optional, so their presence is
    // checked before they are read.
    ASSERT_TRUE(view->store().input().mentionTokens.has_value());
    ASSERT_EQ(view->store().input().mentionTokens->size(), 1);
    const QUuid rhea = view->store().input().mentionTokens->first().id;
    EXPECT_EQ(view->store().input().mentions, QList<QUuid>{rhea});
    type(*view, QStringLiteral("about the ferry"));
    // No list is open any more, so this second Return sends the note.
    pressReturn(*view);
    ASSERT_TRUE(settled(*view));
    const QString body = QStringLiteral("Ask @Rhea Vance about the ferry");
    ASSERT_TRUE(waitUntil([&] { return messagesWithBody(body) == 1; }, kStandInFinishes));
    // The wait above left one message with this body, so the checks inside the loop run once.
    // Other messages of the demo are passed over.
    for (const QJsonObject &m : data->messages) {
        if (m.value(QStringLiteral("body")).toString() != body)
            continue;
        const QJsonArray mentions = m.value(QStringLiteral("mentions")).toArray();
        ASSERT_EQ(mentions.size(), 1);
        // The stored id is parsed before it is compared, so upper or lower case and braces in its
        // text make no difference.
        EXPECT_EQ(QUuid(mentions.first().toObject().value(QStringLiteral("id")).toString()), rhea);
        EXPECT_EQ(mentions.first().toObject().value(QStringLiteral("label")).toString(), QStringLiteral("Rhea Vance"));
    }
}

// An answer that leaves the outcome open and one that settles it both give the text back, but
// differ in what follows. An open outcome keeps the operation saved, holds the composer and offers
// the check; a definite refusal leaves the operator free to edit and send again.
TEST_F(ContextDiscussionViewTest, AFailedSendPutsTheTextBackInTheField)
{
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    const QString checkOrRetry = QStringLiteral("[ CHECK / RETRY ]");
    struct Case
    {
        const char *name;
        Fault fault;
        // Whether the operation is still saved after the failure. The notice is expected either
        // way; the check button and the held composer follow this value.
        bool pending;
    };
    // A dropped answer and a 503 do not tell the client whether the note was posted, so both leave
    // the operation pending. The 400 says it was refused, so nothing is left to check.
    const Case cases[] = {
        {"lost answer", Fault::applyThenDrop(), true},
        {"server fault", Fault::respond(postgrestError(503, "XX000", "unavailable")), true},
        {"definite refusal", Fault::respond(postgrestError(400, "22023", "Refused for the test.")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString body = QStringLiteral("Note after ") + QString::fromLatin1(c.name);
        auto view = makeView("coast");
        showAndSettle(*view);
        type(*view, body);
        // The fault is added after the view has opened and the text is typed. It matches the
        // mutate call alone, so reads are answered as usual.
        standIn.addFault(StandIn::rpcMatch(mutate), c.fault);
        // The check after an unclear answer fails too: the operation stays saved.
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")),
                         Fault::respond(postgrestError(500, "XX000", "check failed")));
        pressReturn(*view);
        // A send that began and ended before the wait first looked is never seen as busy. The
        // notice it left then shows that it took place.
        ASSERT_TRUE(waitUntil([&] { return view->store().busy(); }, kStandInFinishes) || view->store().notice());
        ASSERT_TRUE(settled(*view));
        // The faults go before the session is recovered and before the check button is pressed, so
        // none that is left over can answer those later calls.
        standIn.clearFaults();
        AppState &app = session->appState();
        // An unclear answer can leave the session recovering, and a paused session holds the
        // composer by itself. It is brought back first, so that a held composer below can be put
        // down to the saved operation.
        if (app.sessionGate() == TovelSessionGate::recovering)
            finish(app.handleRecovered());

        EXPECT_EQ(view->composer()->text(), body) << "the text is back in the field";
        ASSERT_TRUE(shown(named(*view, "discussion-notice")));
        EXPECT_EQ(view->store().input().pending.has_value(), c.pending);
        // The field and the protected copy are checked apart: text shown in the field but missing
        // from the journal would be lost with the view.
        EXPECT_EQ(protectedInput(*view->store().journalScope())->text, body) << "the journal keeps it";
        EXPECT_EQ(shown(button(*view, checkOrRetry)), c.pending);
        // A saved operation holds the composer until it is checked.
        EXPECT_EQ(view->composer()->composerDisabled(), c.pending);
        if (!c.pending) {
            // The refused note must not have been stored. No check button is offered in this case,
            // so the round ends here.
            EXPECT_EQ(messagesWithBody(body), 0);
            continue;
        }
        button(*view, checkOrRetry)->click();
        ASSERT_TRUE(waitUntil([&] { return !view->store().input().pending; }, kStandInFinishes));
        ASSERT_TRUE(settled(*view));
        EXPECT_EQ(messagesWithBody(body), 1) << "posted once";
        EXPECT_TRUE(view->composer()->text().isEmpty());
        EXPECT_FALSE(shown(button(*view, checkOrRetry)));
    }
}

// An unconfirmed operation under a paused session: both of its actions ask
// the service, so they are off and say why, a press sends nothing, and once
// the session is back the retry posts the note once.
TEST_F(ContextDiscussionViewTest, AnUnconfirmedOperationWaitsOutAPausedSession)
{
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    const QString body = QStringLiteral("Note kept over a pause");
    auto view = makeView("coast");
    showAndSettle(*view);
    type(*view, body);
    // Two faults are needed to leave the operation unconfirmed: the first loses the answer to the
    // send, the second fails the check that follows it. With the first alone the check could
    // settle the matter.
    standIn.addFault(StandIn::rpcMatch(mutate), Fault::applyThenDrop());
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")),
                     Fault::respond(postgrestError(500, "XX000", "check failed")));
    pressReturn(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().canCheckPending(); }, kStandInFinishes));
    standIn.clearFaults();
    AppState &app = session->appState();
    // The lost answer may itself have paused the session. That pause is ended first, so the one
    // set further down is the test's own and starts from a known state.
    if (app.sessionGate() == TovelSessionGate::recovering)
        finish(app.handleRecovered());
    ASSERT_TRUE(waitUntil([&] { return !view->store().busy(); }, kStandInFinishes));
    // Requests are counted, not messages. A press that reached the service and was turned away
    // there would add no message but would still show up here.
    const auto sent = [&] {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests())
            count += StandIn::rpcMatch(mutate).matches(request);
        return count;
    };

    // The pause is set in two places, the app's gate and the guard's session state, and both are
    // put back later. The events are then processed so the buttons have taken it in before they
    // are looked at.
    app.setSessionGate(TovelSessionGate::recovering);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    QCoreApplication::processEvents();
    const qsizetype before = sent();
    for (OrvoCompactButton *action : {view->checkRetryButton(), view->reviewUnsentButton()}) {
        SCOPED_TRACE(action->text().toStdString());
        // The buttons stay visible while they are off, since a hidden one could not show its
        // reason.
        EXPECT_TRUE(action->isVisible());
        EXPECT_FALSE(action->isEnabled());
        // If there were no refusal sentence, the fallback would be an empty string and an empty
        // tooltip would match it. The next check rules that out.
        EXPECT_EQ(action->toolTip(), workspaceGuardRefusalSentence(&app).value_or(QString())) << "it says why";
        EXPECT_FALSE(action->toolTip().isEmpty());
        QTest::mouseClick(action, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(sent(), before) << "nothing was sent";
    EXPECT_TRUE(view->store().input().pending.has_value()) << "the operation stays saved";

    // The guard is active before the gate opens, so anything that reacts to the gate finds a
    // session it can use.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    app.setSessionGate(TovelSessionGate::open);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->checkRetryButton()->isEnabled());
    view->checkRetryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view->store().input().pending; }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    // The note was applied before its answer was lost, so the retry must end with the one message
    // already there.
    EXPECT_EQ(messagesWithBody(body), 1) << "posted once";
}

// The view is closed by hiding and opened by showing, with the same object throughout. The host's
// target message belongs to the main discussion, so it goes with reads of that discussion and not
// with those of another thread.
TEST_F(ContextDiscussionViewTest, LeavingClosesTheStoreAndReturningReopensWithTheTypedText)
{
    // The fixture's own store reads the page first, to get the id of a message that really exists
    // before the view is made with it.
    open("coast");
    const QUuid targetId = store->page()->messages.first().id;
    const QString read = QStringLiteral("orvo_tovel_read_context");
    auto view = makeView("coast", Presentation::embedded, std::nullopt, targetId);
    showAndSettle(*view);
    EXPECT_EQ(standIn.callsOf(read).last().value("p_message_id").toString(), uuidText(targetId));
    type(*view, QStringLiteral("Half-typed"));

    view->hide();
    // Closed is taken as not having a page and listening at the same time; a page kept for display
    // while the listening has stopped would pass.
    EXPECT_FALSE(view->store().page().has_value() && view->store().listening()) << "closed";
    view->show();
    // The text comes back with the saved input, which can be ready later than the page, so both
    // are awaited before the field is read.
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded && view->store().inputReady(); },
                          kStandInFinishes));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Half-typed"));

    // Another thread opens without the host's target; its failure offers the way back,
    // which passes the target again.
    const QUuid elsewhere = QUuid::createUuid();
    view->setBranch(elsewhere);
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::unavailable; }, kStandInFinishes));
    EXPECT_EQ(standIn.callsOf(read).last().value("p_thread_id").toString(), uuidText(elsewhere));
    // A target sent along here would ask for a message of the main discussion inside another
    // thread.
    EXPECT_TRUE(standIn.callsOf(read).last().value("p_message_id").isNull());
    QAbstractButton *back = button(*view, QStringLiteral("Back to internal discussion"));
    ASSERT_TRUE(shown(back));
    back->click();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded; }, kStandInFinishes));
    EXPECT_EQ(standIn.callsOf(read).last().value("p_message_id").toString(), uuidText(targetId));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Half-typed")) << "kept across the threads";
}

// A keychain that takes its time: leaving writes the typed text at once, and
// coming straight back reads it only after that write, never the older copy.
TEST_F(ContextDiscussionViewTest, LeavingAndComingBackAtOnceOverASlowKeychainKeepsTheTypedText)
{
    // The slow keychain, the queue and the view are declared in the order they depend on each
    // other, so they are destroyed in the reverse order and none outlives what it uses.
    DelayedKeychain slow(keychain, std::chrono::milliseconds(120));
    ContextDraftQueue queue(slow);
    // The view gets this queue in place of the fixture's, so its reads and writes both pass
    // through the slow keychain.
    auto view = makeView("coast", Presentation::embedded, std::nullopt, std::nullopt, &queue);
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    const QString key = *view->store().journalScope();
    type(*view, QStringLiteral("Typed before leaving"));

    // Nothing is processed between the two calls, so the write begun by hiding is still out when
    // showing asks for the saved input. A read that overtook it would return what was there before
    // the typing.
    view->hide();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded && view->store().inputReady(); },
                          kStandInFinishes));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Typed before leaving"));
    type(*view, QStringLiteral("!"));
    // The first wait shows that no write for this key is still scheduled. A write already handed
    // to the slow keychain can be under way even then, so the second wait looks for the stored
    // text itself.
    ASSERT_TRUE(waitUntil([&] { return !queue.hasScheduled(key); }, kStandInFinishes));
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<ContextSavedInput> saved = protectedInput(key);
            return saved && saved->text.endsWith(QLatin1Char('!'));
        },
        kStandInFinishes));
    EXPECT_EQ(protectedInput(key)->text, QStringLiteral("Typed before leaving!"));
    // The view goes while its queue and the keychain still stand, because closing it can hand over
    // one more write. The pause is several times the 120 ms delay, which leaves room for writes
    // that run one after another.
    view.reset();
    // The queue's last writes land before the keychain goes.
    pauseFor(std::chrono::milliseconds(600));
}

TEST_F(ContextDiscussionViewTest, ThePageDecidesTheAudienceLineTheEmptyTextAndTheWritingArea)
{
    // The coast's private reply thread, granted to two colleagues, then archived.
    open("coast");
    ASSERT_FALSE(store->page()->branches.isEmpty());
    const QUuid privateThread = store->page()->branches.first().id;
    QJsonObject *thread = threadRow(privateThread);
    ASSERT_TRUE(thread);
    QJsonArray grants;
    QStringList names;
    for (const ContextPerson &person : store->page()->people) {
        // The first two people other than the operator are granted. Ids and names are gathered in
        // the same pass, so the names have the order of the grants, which the audience line is
        // expected to keep.
        if (person.id != actor() && grants.size() < 2) {
            grants.append(lowerUuidText(person.id));
            names.append(person.name);
        }
    }
    ASSERT_EQ(grants.size(), 2);
    thread->insert("grants", grants);

    auto view = makeView("coast", Presentation::embedded, privateThread);
    showAndSettle(*view);
    const QLabel *audience = named<QLabel>(*view, "discussion-audience");
    ASSERT_TRUE(shown(audience));
    EXPECT_EQ(audience->text(), QStringLiteral("Only ") + names.join(QStringLiteral(", ")));
    EXPECT_EQ(named<QLabel>(*view, "discussion-badge")->text(), QStringLiteral("PRIVATE"));
    EXPECT_TRUE(shown(view->composer()));

    // The row is archived while the view is closed. Showing it opens the discussion again, and
    // that read brings the new state.
    view->hide();
    thread->insert("archived_at", "2026-03-02T09:00:00Z");
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded; }, kStandInFinishes));
    EXPECT_FALSE(shown(view->composer()));
    // An archived conversation is not live: no "Read-only discussion", no empty text.
    EXPECT_FALSE(shown(named(*view, "discussion-read-only")));
    EXPECT_FALSE(shown(named(*view, "discussion-empty")));
}

TEST_F(ContextDiscussionViewTest, TheHeaderNamesTheAudienceAndFollowTogglesOnlyOnceRead)
{
    open("coast");
    const QUuid privateThread = store->page()->branches.first().id;
    // The badge depends on both the audience and the presentation: the internal discussion is
    // "INTERNAL TEAM" when embedded and "INTERNAL" in the popover, while a private thread reads
    // "PRIVATE" in both places tried. The record's title is expected in the popover alone.
    struct Case
    {
        const char *name;
        Presentation presentation;
        std::optional<QUuid> thread;
        const char *badge;
        bool recordTitle;
    };
    const Case cases[] = {
        {"embedded, internal", Presentation::embedded, std::nullopt, "INTERNAL TEAM", false},
        {"popover, internal", Presentation::popover, std::nullopt, "INTERNAL", true},
        {"popover, private", Presentation::popover, privateThread, "PRIVATE", true},
        {"conversation, private", Presentation::conversation, privateThread, "PRIVATE", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView("coast", c.presentation, c.thread);
        showAndSettle(*view);
        EXPECT_EQ(named<QLabel>(*view, "discussion-badge")->text(), QString::fromLatin1(c.badge));
        const QLabel *title = named<QLabel>(*view, "discussion-record-title");
        EXPECT_EQ(shown(title), c.recordTitle);
        if (c.recordTitle) {
            // The label shows the title in capitals; the tooltip keeps the record's own spelling.
            EXPECT_EQ(title->text(), QStringLiteral("THE NORTHERN COAST"));
            EXPECT_EQ(title->toolTip(), plainToolTip(QStringLiteral("The Northern Coast")));
        }
    }

    // Follow sends the negation of what the page says; the label follows the page read after it.
    auto view = makeView("coast", Presentation::popover);
    showAndSettle(*view);
    OrvoCompactButton *follow = view->followButton();
    // The test takes the state as it finds it and expects the opposite afterwards, so it holds
    // whether or not the demo's operator follows the coast.
    const bool before = view->store().page()->following;
    EXPECT_EQ(follow->text(), before ? QStringLiteral("Following") : QStringLiteral("Follow"));
    follow->click();
    // This is read before the change can have been answered. A second press now would be worked
    // out from a page that is about to be replaced.
    EXPECT_FALSE(follow->isEnabled()) << "one change at a time";
    ASSERT_TRUE(settled(*view));
    ASSERT_TRUE(waitUntil([&] { return view->store().page()->following != before; }, kStandInFinishes));
    // The default given to toBool makes a missing field fail. With before false the payload must
    // say true; if "following" were absent, toBool would return false and the comparison would not
    // hold.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_context_attention")).last().value("p_payload").toObject()
                  .value("following").toBool(before),
              !before);
    EXPECT_EQ(follow->text(), before ? QStringLiteral("Follow") : QStringLiteral("Following"));
    EXPECT_EQ(follow->kind(), before ? OrvoCompactButton::Kind::secondary : OrvoCompactButton::Kind::selected);
    EXPECT_TRUE(follow->isEnabled());
}

TEST_F(ContextDiscussionViewTest, EarlierMessagesReadsBeforeTheFirstShownAndLatestComesBack)
{
    // The page size is set before the view opens, so the first read already gets two messages.
    // Going back brings two more with nothing before them: the coast's four messages make two full
    // pages.
    data->pageSize = 2;
    auto view = makeView("coast");
    showAndSettle(*view);
    const QString read = QStringLiteral("orvo_tovel_read_context");
    QAbstractButton *earlier = button(*view, QStringLiteral("Earlier messages"));
    QAbstractButton *latest = button(*view, QStringLiteral("Latest messages"));
    ASSERT_TRUE(shown(earlier));
    EXPECT_FALSE(shown(latest));
    // The sequence of the first message shown is the bound for the earlier read, and it is
    // exclusive: what comes back lies below it, so no message appears on both pages.
    const qint64 first = view->store().page()->messages.first().sequence;
    earlier->click();
    ASSERT_TRUE(waitUntil([&] { return view->store().page()->messages.first().sequence < first; }, kStandInFinishes));
    EXPECT_TRUE(view->store().readingHistory());
    EXPECT_EQ(standIn.callsOf(read).last().value("p_before").toInteger(), first);
    EXPECT_TRUE(shown(latest));
    EXPECT_FALSE(shown(earlier)) << "nothing before the first page";
    EXPECT_EQ(rows(*view), 2);
    latest->click();
    ASSERT_TRUE(waitUntil([&] { return view->store().page()->messages.first().sequence == first; }, kStandInFinishes));
    // A read without a bound asks for the latest messages. No note was posted in between, so the
    // window starts at the same sequence as at the opening.
    EXPECT_TRUE(standIn.callsOf(read).last().value("p_before").isNull());
    EXPECT_FALSE(shown(latest));
}

TEST_F(ContextDiscussionViewTest, APausedSessionHoldsTheComposerAndSaysWhyKeepingTheText)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    type(*view, QStringLiteral("Typed before the pause"));
    AppState &app = session->appState();
    // The checks follow without processing events, so the view has to take in the change of the
    // gate within this call. The same holds when the gate opens again.
    app.setSessionGate(TovelSessionGate::recovering);
    EXPECT_TRUE(view->composer()->composerDisabled());
    EXPECT_FALSE(view->composer()->toolTip().isEmpty());
    EXPECT_FALSE(view->followButton()->isEnabled());
    // The key is pressed although the composer is held: it must neither start a send nor clear
    // what was typed.
    pressReturn(*view);
    EXPECT_FALSE(view->store().busy()) << "nothing sent";
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Typed before the pause"));
    app.setSessionGate(TovelSessionGate::open);
    EXPECT_FALSE(view->composer()->composerDisabled());
    EXPECT_TRUE(view->composer()->toolTip().isEmpty());
}

// A sign-in asked for over a record with archived conversations: the read
// it refuses leaves the page as it was, and the strip's menu, off with the
// rest, says why as they do.
TEST_F(ContextDiscussionViewTest, TheArchivedConversationsMenuSaysWhyItIsOffWhileASignInIsAsked)
{
    auto view = makeView("ateliers");
    showAndSettle(*view);
    QToolButton *history = view->historyMenuButton();
    ASSERT_TRUE(shown(history) && history->isEnabled());
    AppState &app = session->appState();
    // The order matters: the session is lost first, so that the read after it is the one refused.
    // The page read earlier has to survive that refusal, or the menu would have nothing to list
    // and would be hidden.
    finish(app.handleTerminalLoss());
    finish(view->store().read());
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown(history));
    EXPECT_FALSE(history->isEnabled());
    // As both sides could be empty, the sentence is compared first and then required to say
    // something.
    EXPECT_EQ(history->toolTip(), workspaceGuardRefusalSentence(&app).value_or(QString()));
    EXPECT_FALSE(history->toolTip().isEmpty()) << "it says why";
}

} // namespace
} // namespace orvo::test
