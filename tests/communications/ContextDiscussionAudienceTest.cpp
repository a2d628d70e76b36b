// Who a discussion reaches: archived conversations, the private options and
// private replies, and mentions.
#include "communications/ContextDiscussionViewFixture.h"

namespace orvo::test {
namespace {

// Goes into the one archived conversation through the history menu and back through a button,
// waiting each time for the store's page to become the other conversation. The draft typed before
// the first move is the thing that must survive both.
TEST_F(ContextDiscussionViewTest, AnArchivedConversationOpensFromTheHistoryAndLeadsBackToTheActiveOne)
{
    auto view = makeView("ateliers");
    showAndSettle(*view);
    // Both this and the active thread's id are copies, because opening the archived conversation
    // replaces the store's page while the values read here are still compared afterwards.
    const std::optional<ContextArchive> archive = view->store().page()->archive;
    ASSERT_TRUE(archive && archive->history.size() == 1);
    const QUuid active = *view->store().page()->threadId;
    QToolButton *history = view->historyMenuButton();
    ASSERT_TRUE(shown(history));
    EXPECT_EQ(history->text(), QStringLiteral("Archived conversations (1)"));
    // Its items are built as it opens.
    openMenuOnItem(*history->menu(), *history, 0);
    ASSERT_EQ(history->menu()->actions().size(), 1);
    // The expected date goes through archiveDateText itself, so this pins how the title is put
    // together and not how a date is formatted.
    EXPECT_EQ(history->menu()->actions().first()->text(),
              QStringLiteral("Discussion 1 · ") + ContextDiscussionView::archiveDateText(archive->history.first().date));
    EXPECT_FALSE(shown(button(*view, QStringLiteral("Open active conversation")))) << "the active one is shown";

    // What was typed is protected before the view moves, and is back with the active one.
    type(*view, QStringLiteral("Kept while reading the archive"));
    history->menu()->actions().first()->trigger();
    // Waiting for just any page would be satisfied by the one being left. A set archivedAt is what
    // tells the archived page from the active one.
    ASSERT_TRUE(waitUntil([&] { return view->store().page() && view->store().page()->archive->archivedAt; },
                          kStandInFinishes));
    EXPECT_EQ(view->branch(), archive->history.first().id);
    const QLabel *line = named<QLabel>(*view, "discussion-archived-line");
    ASSERT_TRUE(shown(line));
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Discussion 1 · Archived "))) << line->text().toStdString();
    EXPECT_FALSE(shown(view->composer()));
    EXPECT_FALSE(shown(named(*view, "discussion-read-only"))) << "an archived conversation is not read-only, it is over";
    EXPECT_FALSE(shown(view->followButton()));

    QAbstractButton *openActive = button(*view, QStringLiteral("Open active conversation"));
    ASSERT_TRUE(shown(openActive));
    openActive->click();
    // The thread id is compared for the same reason: the archived page is still a page until the
    // active one has replaced it.
    ASSERT_TRUE(waitUntil([&] { return view->store().page() && view->store().page()->threadId == active; },
                          kStandInFinishes));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Kept while reading the archive"));

    // Dates that are no dates show as sent.
    EXPECT_EQ(ContextDiscussionView::archiveDateText(QStringLiteral("last spring")), QStringLiteral("last spring"));
}

// Each case runs the same clicks and differs only in what happens between opening the sheet and
// pressing its button. Archiving may go out only if the discussion is still as it was when the
// sheet opened; otherwise no request leaves and a notice says why. The last part covers a sheet
// that is still up when the view is hidden.
TEST_F(ContextDiscussionViewTest, ArchivingAsksThenChecksTheDiscussionAgainBeforeAnythingLeaves)
{
    open("ateliers");
    const qint64 last = store->page()->messages.last().sequence;
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    QJsonObject *thread = threadRow(*store->page()->threadId);
    ASSERT_TRUE(thread);
    struct Case
    {
        // Handed to SCOPED_TRACE, so a failure inside the loop names the case it came from.
        const char *name;
        // What happens to the discussion while the sheet is up.
        std::function<void()> meanwhile;
        // Whether the archive request is expected to leave; false means nothing is sent and the
        // notice appears instead.
        bool archives;
    };
    // The order matters. The unchanged case expects the request to carry the sequence read above,
    // and the colleague's message in the second case takes the number after it: if that sequence
    // is 7, the message becomes 8, and an unchanged case run later would no longer find 7 at the
    // end.
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"a colleague wrote", [&] { colleagueWrites(last + 1, QStringLiteral("One more thing")); }, false},
        {"the audience changed",
         [&] { thread->insert("audience_revision", thread->value("audience_revision").toInteger(1) + 1); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView("ateliers");
        showAndSettle(*view);
        QToolButton *archive = view->archiveButton();
        ASSERT_TRUE(shown(archive));
        ASSERT_TRUE(waitUntil([&] { return archive->isEnabled(); }, kStandInFinishes)) << "once the input is open";
        EXPECT_EQ(archive->toolTip(), QStringLiteral("Archive conversation"));
        EXPECT_EQ(archive->accessibleName(), QStringLiteral("Archive conversation"));
        // The requests of an earlier case would otherwise still be listed. The unchanged case
        // leaves one archive request behind, which would make the next case's list non-empty
        // although it sent nothing.
        standIn.clearRequests();

        // Back sends nothing; Escape is back.
        archive->click();
        ASSERT_TRUE(view->archiveSheet()->isShown());
        auto *sheet = qobject_cast<OrvoRemovalSheet *>(view->archiveSheet()->content());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->questionLabel()->text(), QStringLiteral("Archive this conversation for the team?"));
        EXPECT_EQ(sheet->removeButton()->text(), QStringLiteral("[ ARCHIVE ]"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_FALSE(view->archiving());
        EXPECT_FALSE(view->archiveSheet()->isRequested());

        // This second click is the one that counts: it takes a new selection from the page, since
        // Escape dropped the first one along with its sheet.
        archive->click();
        ASSERT_TRUE(view->archiving());
        c.meanwhile();
        // The store takes the change in while the sheet is still up. The button then has to weigh
        // the page the operator was asked about against the page as it is now, which is the check
        // this test is about.
        await(view->store().read(), kStandInFinishes);
        // Looked up again, because the earlier pointer belongs to the sheet that Escape closed and
        // reopening may have built another.
        sheet = qobject_cast<OrvoRemovalSheet *>(view->archiveSheet()->content());
        ASSERT_TRUE(sheet);
        sheet->removeButton()->click();
        EXPECT_FALSE(view->archiveSheet()->isRequested());
        // The requests are listed only after the view has settled. Read sooner, an empty list
        // would prove nothing for the two cases that expect one.
        ASSERT_TRUE(settled(*view));
        const QList<localbackend::HttpRequest> sent = standIn.rpcRequests(mutate);
        if (!c.archives) {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(view->store().notice(), QString::fromUtf8(ContextDiscussionView::kArchiveChangedText));
            EXPECT_TRUE(shown(archive)) << "the operator can look again and ask again";
            continue;
        }
        ASSERT_EQ(sent.size(), 1);
        // The request names the last message the operator had in view, so the service can tell
        // which state of the conversation was meant.
        EXPECT_EQ(bodyValue(QJsonDocument::fromJson(sent.first().body).object(), QStringLiteral("message_sequence")).toInteger(), last);
        ASSERT_TRUE(waitUntil([&] { return view->store().page() && view->store().page()->archive->archivedAt; },
                              kStandInFinishes));
        EXPECT_FALSE(shown(archive)) << "an archived conversation is archived once";
        EXPECT_FALSE(shown(view->followButton()));
        // The record's conversation starts again for the next case.
        thread->remove("archived_at");
    }

    // Leaving the view takes the sheet down: its selection was of the page that left with the store.
    auto view = makeView("ateliers");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->archiveButton()->isEnabled(); }, kStandInFinishes));
    view->archiveButton()->click();
    ASSERT_TRUE(view->archiveSheet()->isShown());
    view->hide();
    EXPECT_FALSE(view->archiveSheet()->isRequested());
    EXPECT_FALSE(view->archiving());
}

// A note written for the people a private history held when the page was
// read: a colleague admits someone before it goes, and the service refuses
// it for the audience it named. The reason shows, the note stays typed, the
// page shows who reads it now, and sending again goes to them.
TEST_F(ContextDiscussionViewTest, ANoteForAnAudienceAColleagueChangedIsRefusedKeptAndTheNewAudienceShown)
{
    open("coast");
    // The id is copied out of the fixture store's page and then handed to the view, which opens
    // this branch instead of the record's own discussion.
    const QUuid privateThread = store->page()->branches.first().id;
    QJsonObject *thread = threadRow(privateThread);
    ASSERT_TRUE(thread);
    auto view = makeView("coast", Presentation::conversation, privateThread);
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->composer()->field()->isEnabled() && view->store().inputReady(); },
                          kStandInFinishes));
    // A full copy, so the audience as the operator saw it stays at hand for the comparisons below
    // after the view's own page has been read again.
    const ContextPage before = *view->store().page();
    std::optional<ContextPerson> admitted;
    // Takes the first person on the page who is neither the operator nor already admitted; the
    // test on admitted keeps later matches from replacing the first.
    for (const ContextPerson &person : before.people)
        if (person.id != actor() && !holdsGrantIn(before, person.id) && !admitted)
            admitted = person;
    ASSERT_TRUE(admitted) << "someone a colleague can admit";
    const auto postedHere = [&] {
        return std::count_if(data->messages.cbegin(), data->messages.cend(), [&](const QJsonObject &m) {
            return m.value("thread_id").toString() == lowerUuidText(privateThread);
        });
    };
    const qsizetype postedBefore = postedHere();

    const QString note = QStringLiteral("Only for the two of us & the agent");
    type(*view, note);
    // toArray() returns a copy, so the longer list has to be put back into the row before the
    // service sees the new person.
    QJsonArray grants = thread->value("grants").toArray();
    grants.append(lowerUuidText(admitted->id));
    thread->insert("grants", grants);
    // Nothing tells the view about this. If its page was read at revision 3, the row now says 4
    // while the note still goes out for 3. Awaiting a read here would hand the view the new
    // revision and the refusal would never happen.
    thread->insert("audience_revision", before.audienceRevision + 1);
    pressReturn(*view);
    // Not being busy could also hold just after the key press, before the send has begun; the
    // notice is the sign that an answer came back.
    ASSERT_TRUE(waitUntil([&] { return !view->store().busy() && view->store().notice(); }, kStandInFinishes));
    EXPECT_EQ(postedHere(), postedBefore) << "not posted to an audience the operator did not see";
    EXPECT_EQ(view->store().notice().value_or(QString()),
              QStringLiteral("Someone changed this record. Review the latest version before applying your changes."));
    EXPECT_FALSE(view->store().input().pending) << "a definite no ends the change";
    EXPECT_EQ(view->composer()->text(), note) << "what was typed stays";
    ASSERT_TRUE(view->store().page());
    // The test asked for no read, so the view must have fetched the page again by itself after the
    // refusal.
    EXPECT_EQ(view->store().page()->audienceRevision, before.audienceRevision + 1);
    EXPECT_TRUE(holdsGrantIn(view->store().page(), admitted->id)) << "the audience it would reach is shown";

    // Sent again, it names the audience shown and goes.
    pressReturn(*view);
    ASSERT_TRUE(settled(*view));
    // One more than before both attempts: the refused one left no row, and the note must not
    // arrive twice.
    ASSERT_TRUE(waitUntil([&] { return postedHere() == postedBefore + 1; }, kStandInFinishes));
    EXPECT_TRUE(view->composer()->text().isEmpty());
}

// The menu's three kinds of item act differently. Going back only posts a pointer on the signal
// bus, adding someone opens a confirmation before any request, and removing someone sends its
// request at once. For the last two, the request body is checked first and then the grants on the
// page that follows.
TEST_F(ContextDiscussionViewTest, ThePrivateOptionsGoBackAdmitAfterAskingAndWithdrawAtOnce)
{
    open("coast");
    const QUuid parent = *store->page()->threadId;
    const QUuid privateThread = store->page()->branches.first().id;
    QJsonObject *thread = threadRow(privateThread);
    ASSERT_TRUE(thread);
    // The operator and one colleague hold access; the others may be admitted.
    std::optional<ContextPerson> granted;
    for (const ContextPerson &person : store->page()->people)
        if (person.id != actor() && !granted)
            granted = person;
    ASSERT_TRUE(granted);
    // Replaces whatever grants the row held, before any of the views below reads it. With exactly
    // these two, the menu must offer one removal and an addition for every other person on the
    // page.
    thread->insert("grants", QJsonArray{lowerUuidText(actor()), lowerUuidText(granted->id)});

    // Only a private continuation in Conversations has the menu.
    for (const Presentation presentation : {Presentation::embedded, Presentation::popover}) {
        auto other = makeView("coast", presentation, privateThread);
        showAndSettle(*other);
        EXPECT_FALSE(shown(other->privateOptionsButton()));
    }
    auto internal = makeView("coast", Presentation::conversation);
    showAndSettle(*internal);
    EXPECT_FALSE(shown(internal->privateOptionsButton())) << "the internal discussion has no private options";

    auto view = makeView("coast", Presentation::conversation, privateThread);
    showAndSettle(*view);
    QToolButton *options = view->privateOptionsButton();
    ASSERT_TRUE(shown(options));
    EXPECT_EQ(options->accessibleName(), QStringLiteral("Existing private discussion options"));
    ASSERT_TRUE(waitUntil([&] { return options->isEnabled(); }, kStandInFinishes)) << "once the input is open";
    const ContextPage page = *view->store().page();
    // The order is part of what is checked: the way back, then the additions in the page's order,
    // then the removal. With the operator, A (admitted), B and C on the page, that is Back to
    // Discussion, Add B…, Add C…, Remove A.
    QStringList expected{QStringLiteral("Back to Discussion")};
    std::optional<ContextPerson> admitted;
    for (const ContextPerson &person : page.people)
        if (person.id != actor() && person.id != granted->id) {
            expected.append(plainActionText(QStringLiteral("Add ") + person.name + QStringLiteral("…")));
            admitted = admitted ? admitted : person;
        }
    ASSERT_TRUE(admitted) << "someone to admit";
    expected.append(plainActionText(QStringLiteral("Remove ") + granted->name));
    // Emitting aboutToShow lets the menu fill itself without popping up. The action is looked up
    // by its title on every call because admitting or withdrawing someone changes the items, so a
    // pointer from an earlier call should not be kept.
    const auto item = [&](const QString &text) -> QAction * {
        emit options->menu()->aboutToShow();
        for (QAction *action : options->menu()->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    };
    QStringList titles;
    emit options->menu()->aboutToShow();
    for (const QAction *action : options->menu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, expected) << "the operator is neither admitted nor withdrawn";

    std::optional<ContextPointer> opened;
    // The bus is shared, so the connection is tied to the view as its context object and ends when
    // the view is destroyed.
    QObject::connect(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen, view.get(),
                     [&](const ContextPointer &pointer) { opened = pointer; });
    item(QStringLiteral("Back to Discussion"))->trigger();
    ASSERT_TRUE(opened);
    // The parent is the thread the record opened with when no branch was asked for. The pointer
    // names that discussion as a whole, without singling out a message in it.
    EXPECT_EQ(opened->thread, parent);
    EXPECT_FALSE(opened->message);

    // Admitting asks first; Cancel sends nothing.
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    const QString addTitle = plainActionText(QStringLiteral("Add ") + admitted->name + QStringLiteral("…"));
    // From here on the list holds only what the additions send, so after Cancel it must be empty
    // and after confirming its first entry is the one to inspect.
    standIn.clearRequests();
    item(addTitle)->trigger();
    ASSERT_TRUE(view->shareHistoryConfirmation()->isPresented());
    EXPECT_EQ(view->adding()->id, admitted->id);
    OrvoConfirmationCard *card = view->shareHistoryConfirmation()->sheet()->card();
    EXPECT_EQ(card->texts().title, QStringLiteral("Share this private history?"));
    card->cancelButton()->click();
    EXPECT_TRUE(standIn.rpcRequests(mutate).isEmpty());

    // Asked a second time from the start, since Cancel ended the first attempt. The same item must
    // still be there, as nobody has been admitted yet.
    item(addTitle)->trigger();
    view->shareHistoryConfirmation()->sheet()->card()->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !standIn.rpcRequests(mutate).isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    QJsonObject body = QJsonDocument::fromJson(standIn.rpcRequests(mutate).first().body).object();
    // The case of the id matters in both directions: the request carries it in upper case, while
    // the rows edited above hold their ids in lower case.
    EXPECT_EQ(bodyValue(body, QStringLiteral("person_id")), QJsonValue(uuidText(admitted->id))) << "upper-case text";
    // The acknowledgement travels with the request, so the service learns that the question about
    // sharing the history was answered.
    EXPECT_EQ(bodyValue(body, QStringLiteral("history_acknowledged")), QJsonValue(true));
    ASSERT_TRUE(waitUntil([&] { return holdsGrantIn(view->store().page(), admitted->id); }, kStandInFinishes));

    // Withdrawing needs no question.
    standIn.clearRequests();
    item(plainActionText(QStringLiteral("Remove ") + granted->name))->trigger();
    ASSERT_TRUE(waitUntil([&] { return !standIn.rpcRequests(mutate).isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    body = QJsonDocument::fromJson(standIn.rpcRequests(mutate).first().body).object();
    EXPECT_EQ(bodyValue(body, QStringLiteral("person_id")), QJsonValue(uuidText(granted->id)));
    // The request having left is not enough; the page must also have been read again without this
    // person's grant.
    ASSERT_TRUE(waitUntil([&] { return !holdsGrantIn(view->store().page(), granted->id); }, kStandInFinishes));
}

// A colleague picked from the "@" list with the mouse goes into the note;
// the popover or inbox the thread is in stays open, with its conversation.
TEST_F(ContextDiscussionViewTest, AMentionChosenWithTheMouseKeepsItsHostOpen)
{
    // Used on both hosts. Selecting everything first makes the typed text replace what the field
    // held, so the resulting text can be compared whole.
    const auto chooseFirst = [](ContextDiscussionView &view) {
        view.composer()->field()->setFocus();
        view.composer()->field()->selectAll();
        type(view, QStringLiteral("Ask @"));
        ComposerTextField *field = view.composer()->field();
        ComposerMentionPanel *list = field->mentionPanel();
        // ASSERT_TRUE cannot be used here: it returns without a value, and this lambda returns a
        // QString. The expectation records the failure and the early return below keeps a missing
        // list from being used.
        EXPECT_TRUE(list && list->isVisible());
        if (!list)
            return QString();
        // Read before the click, while the list still offers its choices; row 0, clicked next, is
        // the row of this first choice.
        const QString first = list->choices().value(0).name;
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(0).center());
        // Carries out pending deleteLater() calls now. A host that closed itself because of the
        // click would otherwise still exist for the checks that follow, and they would pass
        // wrongly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first;
    };

    QWidget window;
    window.resize(700, 760);
    window.show();
    // The unique_ptr gives the view up here. The test never deletes it on its own afterwards, only
    // the popover it is handed to.
    auto *thread = makeView("coast", Presentation::popover).release();
    // A QPointer turns null when its object is destroyed, so the check after the click can notice
    // a popover that is gone instead of reading freed memory.
    QPointer<ContextDiscussionPopover> popover = new ContextDiscussionPopover(thread, &window);
    popover->show();
    ASSERT_TRUE(waitUntil([&] { return thread->store().phase() == Phase::loaded && thread->store().inputReady(); },
                          kStandInFinishes));
    const QString colleague = chooseFirst(*thread);
    ASSERT_TRUE(popover) << "the popover is still there";
    EXPECT_TRUE(popover->isVisible());
    // Choosing completes the name after the typed "@" and adds a space: with a first choice called
    // Rhea Vance the field holds "Ask @Rhea Vance ".
    EXPECT_EQ(thread->composer()->text(), QStringLiteral("Ask @") + colleague + QLatin1Char(' '));
    EXPECT_TRUE(thread->store().page().has_value()) << "its discussion still open";
    delete popover;

    // The panel makes its conversation view through this factory, which lets the fixture supply
    // the store while the parent passed in takes ownership of the view.
    ContextConversationsPanel panel(
        makeInbox(),
        [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
            return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
        },
        [](const ContextDestination &) {}, &window);
    panel.store().open(ContextPointer{demoThread("coast"), std::nullopt});
    // The panel has no thread until it has built one, so the pointer is tested before its store is
    // asked.
    ASSERT_TRUE(waitUntil([&] { return panel.thread() && panel.thread()->store().phase() == Phase::loaded
                                       && panel.thread()->store().inputReady(); },
                          kStandInFinishes));
    QPointer<ContextDiscussionView> conversation = panel.thread();
    const QString mentioned = chooseFirst(*conversation);
    EXPECT_TRUE(panel.isVisible()) << "the inbox stays open";
    ASSERT_TRUE(conversation) << "with its conversation";
    EXPECT_TRUE(panel.store().destination().has_value());
    EXPECT_EQ(conversation->composer()->text(), QStringLiteral("Ask @") + mentioned + QLatin1Char(' '));
}

// Replying privately says so above the composer, which then holds the
// private reply's own input; "Back to Discussion" brings the team note back,
// and the private reply on its way shows where it is written.
TEST_F(ContextDiscussionViewTest, APrivateReplyIsNamedCanBeLeftAndShowsWhileSent)
{
    auto view = makeView("coast", Presentation::conversation);
    view->resize(520, 760);
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    // This draft marks the team's input. It has to come back after the private reply is left,
    // after the view is hidden and shown, and after each private send.
    type(*view, QStringLiteral("Team note draft"));
    // The feed's controls act on the hovered row, so a message by the person to be answered is
    // hovered first and its reply menu used.
    const auto replyPrivately = [&] {
        hoverRowBy(*view, QStringLiteral("Oskar Berg"));
        QToolButton *reply = view->feed()->control(ContextMessageFeed::Control::reply);
        ASSERT_TRUE(reply->menu());
        for (QAction *action : reply->menu()->actions())
            if (action->text() == QLatin1String("Reply privately")) {
                // Triggering may rebuild the menu: its other actions are gone.
                action->trigger();
                break;
            }
        // All three have to hold before anything is typed: the reply is named, its own input has
        // been read, and the store is idle. Typing earlier would race with the exchange of one
        // input for the other.
        ASSERT_TRUE(waitUntil([&] { return view->store().privateReply() && view->store().inputReady() && !view->store().busy(); },
                              kStandInFinishes));
    };
    replyPrivately();
    // Kept and asked again after the reply is left, so the view has to hide this widget and not
    // delete it.
    QWidget *header = named(*view, "discussion-private-header");
    ASSERT_TRUE(shown(header)) << "the private reply is named";
    EXPECT_EQ(named<QLabel>(*view, "discussion-private-name")->text(), QStringLiteral("Private Oskar Berg"));
    EXPECT_TRUE(view->composer()->text().isEmpty()) << "its own input";
    // The discussion's messages wait, and say why.
    hoverRowBy(*view, QStringLiteral("Mina Sato"));
    QToolButton *react = view->feed()->control(ContextMessageFeed::Control::reaction);
    EXPECT_FALSE(react->isEnabled());
    EXPECT_TRUE(react->toolTip().contains(QStringLiteral("Back to Discussion"))) << react->toolTip().toStdString();

    QAbstractButton *back = button(*view, QStringLiteral("Back to Discussion"));
    ASSERT_TRUE(shown(back));
    // Leaving waits on the keychain (the private input saved, the team note
    // read): the composer is off meanwhile, or what is typed then would be
    // dropped as the team note comes back.
    keychain.setDelay(std::chrono::milliseconds(200));
    back->click();
    // Nothing is awaited between the click and this check, so the click itself must turn the
    // composer off, before the delayed keychain answers.
    EXPECT_TRUE(view->composer()->composerDisabled()) << "the composer takes input while the team note is read";
    EXPECT_FALSE(view->composer()->sendButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !view->store().privateReply() && view->store().inputReady() && !view->store().busy(); },
                          kStandInFinishes));
    keychain.setDelay(std::chrono::milliseconds(0));
    EXPECT_FALSE(view->composer()->composerDisabled());
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Team note draft")) << "the team note is back";
    EXPECT_FALSE(shown(header));
    // Showing the view again loads the page and the saved input afresh. A private reply still kept
    // in that input would be resumed at this point.
    view->hide();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded && view->store().inputReady(); },
                          kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    EXPECT_FALSE(view->store().privateReply().has_value()) << "left for good, not resumed";
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Team note draft"));

    replyPrivately();
    type(*view, QStringLiteral("Privately noted"));
    standIn.suspendNext(QStringLiteral("orvo_tovel_send_private_reply"));
    pressReturn(*view);
    ASSERT_TRUE(standIn.waitForSuspended());
    // A second feed, apart from the discussion's own. The note on its way must appear in this one
    // and be absent from view->feed().
    auto *sending = named<ContextMessageFeed>(*view, "discussion-private-sending");
    ASSERT_TRUE(shown(sending)) << "the private reply on its way, in the writing area";
    ASSERT_TRUE(sending->content().note.has_value());
    EXPECT_EQ(sending->content().note->text, QStringLiteral("Privately noted"));
    EXPECT_EQ(sending->content().noteAuthor, QString::fromLatin1(localbackend::demo::kOperatorName));
    EXPECT_FALSE(view->feed()->content().note.has_value()) << "not in the discussion's feed";
    EXPECT_TRUE(waitUntil([&] { return sending->sendingShown(); }, std::chrono::seconds(2))) << "\"Sending…\" after a moment";
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !view->store().privateReply() && !view->store().busy(); }, kStandInFinishes));
    EXPECT_FALSE(shown(sending));
    EXPECT_EQ(messagesWithBody(QStringLiteral("Privately noted")), 1);
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Team note draft")) << "back to the team note once sent";

    // Sent on a slow keychain: the way back to the team note outlasts the
    // send, and the composer stays off until that note is back, or what is
    // typed then would be dropped as it comes.
    replyPrivately();
    type(*view, QStringLiteral("Noted on a slow keychain"));
    // Slowed only once the private input is ready, so the delay falls on the send and on the way
    // back to the team note.
    keychain.setDelay(std::chrono::milliseconds(200));
    pressReturn(*view);
    ASSERT_TRUE(view->composer()->composerDisabled());
    // Waits for the composer and not for the store, because the moment it turns on is what
    // matters: by then the private reply must be gone and the team note already in the field.
    ASSERT_TRUE(waitUntil([&] { return !view->composer()->composerDisabled(); }, kStandInFinishes));
    EXPECT_FALSE(view->store().privateReply().has_value()) << "the composer takes input while the team note is read";
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Team note draft"));
    keychain.setDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitUntil([&] { return !view->store().privateReply() && !view->store().busy(); }, kStandInFinishes));
    EXPECT_EQ(messagesWithBody(QStringLiteral("Noted on a slow keychain")), 1);
}

// The "@" beside the composer lists who may be mentioned and puts the one
// chosen at the caret, each choice again; the operator is never listed.
TEST_F(ContextDiscussionViewTest, TheMentionMenuOffersTheColleaguesAndInsertsTheOneChosen)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    QToolButton *menu = view->mentionMenuButton();
    ASSERT_TRUE(shown(menu));
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Mention colleague"));
    EXPECT_EQ(menu->text(), QStringLiteral("@"));
    emit menu->menu()->aboutToShow();
    QStringList items;
    for (QAction *action : menu->menu()->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("@Rhea Vance"), QStringLiteral("@Oskar Berg"), QStringLiteral("@Mina Sato")}))
        << "the page's people but the operator, in their order";

    type(*view, QStringLiteral("Thanks "));
    // Opens and searches the menu anew for each choice, as a user would, so the second choice does
    // not rely on actions that the first one may have replaced.
    const auto choose = [&](const QString &item) {
        emit menu->menu()->aboutToShow();
        for (QAction *action : menu->menu()->actions())
            if (action->text() == item) {
                // Triggering may rebuild the menu: its other actions are gone.
                action->trigger();
                break;
            }
    };
    // Step by step, "Thanks " becomes "Thanks @Mina Sato ", typing adds "and ", and the second
    // choice adds "@Mina Sato ". Each insertion brings its own trailing space.
    choose(QStringLiteral("@Mina Sato"));
    type(*view, QStringLiteral("and "));

    choose(QStringLiteral("@Mina Sato"));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Thanks @Mina Sato and @Mina Sato "));
    ASSERT_TRUE(view->store().input().mentionTokens.has_value());
    // The text names her twice but the input lists her once: tokens stand for the people
    // mentioned, not for the places where they are named.
    ASSERT_EQ(view->store().input().mentionTokens->size(), 1) << "one mention of her";
    EXPECT_EQ(view->store().input().mentionTokens->first().id, demoPerson("mina"));
    // A widget has keyboard focus only while its window is active, which a test run cannot count
    // on, so focus is required only when the window has it.
    EXPECT_TRUE(view->composer()->field()->hasFocus() || !view->isActiveWindow());

    // Off with the composer.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    // The read-only flag lives outside the store, so changed() is emitted by hand to have the view
    // look at it again. The flag is static and is put back below, or it would carry over into
    // later tests.
    emit view->store().changed();
    EXPECT_FALSE(menu->isEnabled());
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
}

// An older input names its mentions without tokens: each one shows as a chip
// that takes the person out of the saved input at once.
TEST_F(ContextDiscussionViewTest, SavedMentionsShowAsChipsThatRemoveThem)
{
    open("coast");
    const QString key = *store->journalScope();
    // Closed before the keychain item under this key is replaced, which leaves the view's own
    // store as the one working with the input. The key has to be read while the store still has
    // its page.
    store->close();
    const QUuid rhea = demoPerson("rhea");
    const QUuid mina = demoPerson("mina");
    // An id that belongs to nobody on the page, so no chip can be made for it, yet it must not be
    // lost from the saved input either.
    const QUuid gone = QUuid::createUuid();
    ContextSavedInput older;
    older.text = QStringLiteral("See the ferry times");
    // Four ids give two chips: the unknown one has none, and Mina, listed twice, gets one.
    // Removing her chip drops both of her entries and leaves rhea and gone in their saved order.
    older.mentions = {mina, rhea, gone, mina};
    keychain.setItem(ContextDraftQueue::service(), key, older.toBody());

    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    QStringList chips;
    for (QAbstractButton *chip : view->savedMentionChips())
        chips.append(chip->text());
    EXPECT_EQ(chips, (QStringList{QStringLiteral("@Rhea Vance \u00D7"), QStringLiteral("@Mina Sato \u00D7")}))
        << "one per colleague offered, in the page's order";
    ASSERT_FALSE(view->savedMentionChips().isEmpty());
    EXPECT_EQ(view->savedMentionChips().last()->toolTip(), QStringLiteral("Remove saved mention"));
    view->savedMentionChips().last()->click();
    EXPECT_EQ(view->store().input().mentions, (QList<QUuid>{rhea, gone})) << "every time she was there; the rest stays";
    ASSERT_TRUE(waitUntil([&] { return protectedInput(key)->mentions == (QList<QUuid>{rhea, gone}); }, kStandInFinishes))
        << "protected at once";
    chips.clear();
    for (QAbstractButton *chip : view->savedMentionChips())
        chips.append(chip->text());
    EXPECT_EQ(chips, QStringList{QStringLiteral("@Rhea Vance \u00D7")});

    // Input saved with its tokens shows them in the field, and no chips.
    view.reset();
    // The input still carries its four plain mentions, so the absence of chips shows that tokens,
    // once present, take their place. The earlier view is destroyed first, so that it no longer
    // works on the item being replaced.
    older.mentionTokens = QList<ContextMention>{{rhea, QStringLiteral("Rhea Vance"), std::nullopt}};
    older.text = QStringLiteral("Ask @Rhea Vance");
    keychain.setItem(ContextDraftQueue::service(), key, older.toBody());
    view = makeView("coast");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    EXPECT_TRUE(view->savedMentionChips().isEmpty());
}

// A private reply kept in the record's input is taken up in Conversations:
// the record's page and the popover lead there; the conversation resumes it.
TEST_F(ContextDiscussionViewTest, ASavedPrivateReplyLeadsToConversations)
{
    open("coast");
    const QString key = *store->journalScope();
    const QUuid thread = *store->page()->threadId;
    store->close();
    ContextSavedInput withIntent;
    // The reply points at the record's own discussion, the thread the button must lead to in the
    // two presentations that offer it.
    withIntent.privateIntent =
        ContextPrivateReply{demoPerson("oskar"), QStringLiteral("Oskar Berg"), QUuid::createUuid(), thread, std::nullopt};
    keychain.setItem(ContextDraftQueue::service(), key, withIntent.toBody());
    const QString label = QStringLiteral("Open saved private reply in Conversations");
    // The input is saved once and read by each view in turn. Conversations comes last, as the
    // presentation that takes the reply up, while the two before it merely offer the way there.
    for (const Presentation presentation : {Presentation::embedded, Presentation::popover, Presentation::conversation}) {
        SCOPED_TRACE(int(presentation));
        auto view = makeView("coast", presentation);
        // Declared inside the loop, so a pointer posted under one presentation cannot satisfy the
        // check for the next.
        std::optional<ContextPointer> posted;
        QObject::connect(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen, view.get(),
                         [&](const ContextPointer &pointer) { posted = pointer; });
        showAndSettle(*view);
        // Needed above all for the case where the button must be missing: before the saved input
        // has been read, it would be missing in any presentation.
        ASSERT_TRUE(waitUntil([&] { return view->store().inputReady() && !view->store().busy(); }, kStandInFinishes));
        QAbstractButton *open = button(*view, label);
        if (presentation == Presentation::conversation) {
            EXPECT_FALSE(shown(open)) << "never in Conversations itself";
            continue;
        }
        ASSERT_TRUE(shown(open));
        open->click();
        ASSERT_TRUE(posted.has_value());
        EXPECT_EQ(posted->thread, thread);
        EXPECT_FALSE(posted->message.has_value());
    }
}

} // namespace
} // namespace orvo::test
