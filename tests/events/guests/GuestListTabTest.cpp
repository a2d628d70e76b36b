// The guest list tab over the stand-in: the table and totals of a real
// roster, the header's sorting, load failures against refused actions, the
// RSVP override with its confirmation e-mail, removal, opening a guest, a
// roster longer than one backend answer, and reads the paused session refuses.
#include "events/guests/GuestListTestSupport.h"

#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "backend/BackendFailureText.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelRequestFacts.h"
#include "events/guestlist/GuestListActions.h"
#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "support/ScreenRefresh.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>

namespace orvo::test {
namespace {

QString guestsProcedure()
{
    return QString::fromLatin1(EventsService::kEventGuestsProcedure);
}

// Names come in the order and form the table shows them, in capitals and in the chosen name order:
// "ANA COLE", later "COLE ANA". They differ in this from the row's displayName, which other tests
// look up.
QStringList lineNames(EventGuestsView &view)
{
    QStringList names;
    for (const GuestTableLine &line : view.table()->model()->lines())
        names.append(line.name);
    return names;
}

class GuestListTabTest : public GuestListTest
{
};

TEST_F(GuestListTabTest, ShowsTheRosterWithTotalsAndSortsFromTheHeader)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"), QStringLiteral("dinner"));
    const QJsonObject ana = addGuest(event, QStringLiteral("Ana Cole"));
    // Only Ana gets an invitation and an answer, so she alone is counted as confirmed while Zoe
    // counts just as invited.
    setInvitation(event, ana, {{"invitation_lifecycle", "issued"}, {"rsvp_status", "accepted"}});
    addGuest(event, QStringLiteral("Zoe Adams"));
    addLegacy(event, QStringLiteral("Bo Diaz"),
              {{"is_vip", true}});
    auto view = openTab(event);

    EXPECT_EQ(view->contentState(), QStringLiteral("table"));
    EXPECT_EQ(lineNames(*view), (QStringList{"ANA COLE", "BO DIAZ", "ZOE ADAMS"}));
    // Ana and Zoe are the 2 members and Bo the 1 legacy guest, which makes 3 pax; the confirmed
    // side counts Ana only.
    EXPECT_EQ(view->totals()->text(),
              QStringLiteral("INVITED MEMBERS 2 LEGACY 1 PAX 3 | CONFIRMED MEMBERS 1 LEGACY 0 TOTAL 1"));
    // The line is read before any sorting below, which can put another guest first.
    const GuestTableLine &anaLine = view->table()->model()->lines().first();
    EXPECT_EQ(anaLine.invitation.caption, QStringLiteral("ISSUED"));
    EXPECT_EQ(anaLine.rsvp.shown, QStringLiteral("accepted"));

    // TYPE: members first; again: legacy first.
    GuestTableHeader *header = view->table()->header();
    // The header's signal is emitted directly, without a mouse click. Asking for the same column
    // twice turns its direction round.
    emit header->sortRequested(GuestSortColumn::type);
    EXPECT_EQ(lineNames(*view), (QStringList{"ANA COLE", "ZOE ADAMS", "BO DIAZ"}));
    emit header->sortRequested(GuestSortColumn::type);
    // Only the types change places: within the members Ana still comes before Zoe, so names stay
    // ascending when the type order is reversed.
    EXPECT_EQ(lineNames(*view), (QStringList{"BO DIAZ", "ANA COLE", "ZOE ADAMS"}));
    // The name switch sorts by name in last-name form.
    emit header->nameModeToggled();
    // The switch also takes the sorting away from the type column, and starts ascending although
    // type was last sorted the other way: Adams, Cole, Diaz.
    EXPECT_EQ(store->guestSortColumn, GuestSortColumn::name);
    EXPECT_EQ(lineNames(*view), (QStringList{"ADAMS ZOE", "COLE ANA", "DIAZ BO"}));

    // The search filters at once; a search that finds no one says so.
    view->searchField()->setText(QStringLiteral("zz"));
    // In Qt setText does not emit textEdited, which is kept for the user's own edits, so the
    // signal is emitted by hand to stand for typing.
    emit view->searchField()->textEdited(QStringLiteral("zz"));
    EXPECT_EQ(view->contentState(), QStringLiteral("empty"));
    EXPECT_EQ(view->emptyText(), QStringLiteral("// NO_MATCHING_GUESTS"));
}

TEST_F(GuestListTabTest, ScreenshotsInBothLooks)
{
    const QUuid event = addEvent(QStringLiteral("Autumn Show"), QStringLiteral("show"));
    const QStringList names{"Ana Cole", "Bruno Marsh", "Chiara Vidal", "Dario Keane", "Elif Sarat", "Farah Nodd"};
    for (const QString &name : names) {
        const QJsonObject guest = addGuest(event, name);
        // Names beginning with A or D accept, here Ana and Dario, and the other four stay pending,
        // so both looks show the two states side by side.
        setInvitation(event, guest, {{"invitation_lifecycle", "issued"},
                                     {"rsvp_status", name.startsWith(u'A') || name.startsWith(u'D') ? "accepted"
                                                                                                     : "pending"}});
    }
    addLegacy(event, QStringLiteral("Greta Lind"),
              {{"is_vip", true}});
    QJsonObject &legacy = events->legacyGuests[uuidText(event)].last();
    legacy.insert(QStringLiteral("companions"), QJsonArray{QJsonObject{{"name", "Hugo Lind"}}});
    legacy.insert(QStringLiteral("rsvp_status"), QStringLiteral("accepted"));
    // A null e-mail puts a guest without an address into the picture as well.
    addLegacy(event, QStringLiteral("Ines Okafor"), {{"primary_email", QJsonValue()}});
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        // The tab is opened anew inside the theme's scope, so it is built in the look being
        // pictured.
        auto view = openTab(event);
        ASSERT_EQ(view->contentState(), QStringLiteral("table"));
        EXPECT_TRUE(saveGuestListScreenshot(*view, QStringLiteral("guest-list-") + mode));
    }
}

TEST_F(GuestListTabTest, FailedLoadOffersRetryWhileRefusedActionsDoNot)
{
    const QUuid event = addEvent(QStringLiteral("Launch"));
    // The number returned is kept so that exactly this fault can be lifted before the retry.
    const quint64 down = standIn.addFault(
        StandIn::rpcMatch(guestsProcedure()),
        localbackend::Fault::status(400, R"({"code":"P0001","message":"the guest list is down","details":null,"hint":null})"));
    auto view = openTab(event);
    EXPECT_EQ(view->contentState(), QStringLiteral("failed"));
    ASSERT_TRUE(view->bannerText().has_value());
    EXPECT_EQ(view->bannerButton()->text(), QStringLiteral("[ RETRY ]"));
    // After a failed load the totals say they are unavailable; zeros would read as an empty guest
    // list.
    EXPECT_EQ(view->totals()->text(), QStringLiteral("GUEST TOTALS UNAVAILABLE"));

    // Retry reloads the three parts at once.
    standIn.removeFault(down);
    // Counted after the failed load, so that the later check for one more request measures the
    // retry alone.
    const qsizetype before = standIn.rpcRequests(guestsProcedure()).size();
    view->bannerButton()->click();
    // The error is part of the condition because it still stands from the first load: the wait
    // cannot pass before the retry has begun and succeeded.
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingGuests && !store->guestsError; }));
    // The view redraws a turn after the store changes.
    ASSERT_TRUE(waitUntil([&] { return view->contentState() == QStringLiteral("empty"); }));
    EXPECT_EQ(standIn.rpcRequests(guestsProcedure()).size(), before + 1);
    EXPECT_FALSE(view->bannerText().has_value());
    EXPECT_EQ(view->emptyText(), QStringLiteral("// NO_GUESTS_YET\nAdd Orvo members or legacy contacts to the guest list."));

    // A refused removal is an action error: told in the banner, the totals stay.
    const QJsonObject guest = addGuest(event, QStringLiteral("Ana Cole"));
    RunningTask(store->loadGuests(event)).finish();
    standIn.fail(QStringLiteral("orvo_console_remove_guest"), QStringLiteral("P0001"), QStringLiteral("the guest is checked in"));
    const UnifiedGuestRow row = view->table()->model()->lines().first().row;
    // Removal takes two steps: the first notes the row in question, and the second acts on it and
    // sends the request.
    view->actions()->askRemoval(row);
    view->actions()->confirmRemoval();
    ASSERT_TRUE(waitUntil([&] { return store->guestActionError.has_value(); }));
    ASSERT_TRUE(view->bannerText().has_value());
    EXPECT_EQ(view->bannerButton()->text(), QStringLiteral("[ DISMISS ]"));
    // With no legacy guest the LEGACY parts are left out altogether; compare the first test, where
    // one legacy guest brings them in, even with a confirmed count of 0.
    EXPECT_EQ(view->totals()->text(), QStringLiteral("INVITED MEMBERS 1 PAX 1 | CONFIRMED MEMBERS 0 TOTAL 0"));
    EXPECT_EQ(view->contentState(), QStringLiteral("table"));
    view->bannerButton()->click();
    EXPECT_FALSE(view->bannerText().has_value());
    Q_UNUSED(guest);
}

// A paused session refuses the guest reads before they leave the console:
// over a roster shown nothing changes; a roster not read yet says why, with
// its retry.
TEST_F(GuestListTabTest, ReadsRefusedByThePausedSessionLeaveAShownRosterAlone)
{
    const QUuid event = addEvent(QStringLiteral("Recital"));
    addGuest(event, QStringLiteral("Ana Cole"));
    addLegacy(event, QStringLiteral("Ben Ruiz"));
    // The expected words are worked out from the same facts the app uses, a session that is there
    // but paused, so the test follows the text if it is reworded.
    TovelRequestFacts paused;
    paused.paused = true;
    paused.hasSession = true;
    const QString pausedText = backend_failure_text::forFacts(paused);
    // The three parts are awaited one after another, so each has ended, refused or not, before
    // anything is checked.
    const auto readAgain = [&](const QUuid &shown) {
        await(store->loadGuests(shown), kStandInFinishes);
        await(store->loadLegacyGuests(shown), kStandInFinishes);
        await(store->loadInvitations(shown), kStandInFinishes);
    };
    const auto pause = [] { ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none); };
    // An ASSERT that fails returns from the test at once; the scope guard still sets the session
    // active, so a pause cannot leak into later tests.
    const auto resume = qScopeGuard([] { ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active); });

    {
        SCOPED_TRACE("roster shown");
        auto view = openTab(event);
        ASSERT_EQ(view->contentState(), QStringLiteral("table"));
        // Names and totals are taken before the pause, so the checks compare with what was really
        // on screen.
        const QStringList names = lineNames(*view);
        const QString totals = view->totals()->text();
        pause();
        readAgain(event);
        // A pending redraw has to run first; otherwise the table could look unchanged only because
        // it had not been drawn again yet.
        QCoreApplication::processEvents();
        EXPECT_FALSE(store->guestsError || store->legacyGuestsError || store->invitationsError);
        EXPECT_EQ(view->contentState(), QStringLiteral("table"));
        EXPECT_EQ(lineNames(*view), names);
        EXPECT_FALSE(view->bannerText().has_value()) << "no load error, no retry";
        EXPECT_EQ(view->totals()->text(), totals);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    }
    {
        SCOPED_TRACE("roster never read");
        const QUuid unread = addEvent(QStringLiteral("Matinee"));
        // The first read fails with a server error, so this roster has never been loaded and the
        // banner begins with a text other than the paused one.
        const quint64 down = standIn.addFault(
            StandIn::rpcMatch(guestsProcedure()),
            localbackend::Fault::status(400, R"({"code":"P0001","message":"down","details":null,"hint":null})"));
        auto view = openTab(unread);
        ASSERT_EQ(view->contentState(), QStringLiteral("failed"));
        // The fault is lifted before the pause, so the text awaited below can come only from the
        // refused session and not from the server.
        standIn.removeFault(down);
        pause();
        readAgain(unread);
        ASSERT_TRUE(waitUntil([&] { return view->bannerText() == std::optional<QString>(pausedText); }));
        EXPECT_EQ(view->contentState(), QStringLiteral("failed"));
        EXPECT_EQ(view->bannerButton()->text(), QStringLiteral("[ RETRY ]"));
    }
}

TEST_F(GuestListTabTest, AcceptedLegacyRsvpOffersTheConfirmationEmail)
{
    const QUuid event = addEvent(QStringLiteral("Press Day"));
    addLegacy(event, QStringLiteral("Bo Diaz"));
    addLegacy(event, QStringLiteral("Cy Ray"));
    auto view = openTab(event);
    // It returns a copy, which stays usable after the table is redrawn and is used again near the
    // end of the test. A name that is not found gives a default line, not an error.
    const auto lineOf = [&](const QString &name) {
        for (const GuestTableLine &held : view->table()->model()->lines()) {
            if (held.row.displayName == name)
                return held;
        }
        return GuestTableLine{};
    };
    const GuestTableLine line = lineOf(QStringLiteral("Bo Diaz"));
    // Another guest's refusal stands on the guest list's line meanwhile.
    standIn.fail(QStringLiteral("orvo_tovel_set_legacy_contact_vip"), QStringLiteral("P0001"),
                 QStringLiteral("Not allowed."));
    view->actions()->toggleVip(lineOf(QStringLiteral("Cy Ray")).row);
    ASSERT_TRUE(waitUntil([&] { return store->guestActionError.has_value(); }));
    // The menu is declared after the view and so is deleted before it. In the other order, a menu
    // that is the view's child would be deleted twice.
    std::unique_ptr<QMenu> menu(view->rsvpMenu(line, view.get()));
    QStringList items;
    // A star marks the checked status: Bo has not answered, so the list reads "PENDING*" and the
    // rest stand plain.
    for (QAction *action : menu->actions())
        items.append(action->text() + (action->isChecked() ? QStringLiteral("*") : QString()));
    EXPECT_EQ(items, (QStringList{"PENDING*", "ACCEPTED", "DECLINED", "UNAVAILABLE"}));

    // The stand-in reports an accepted transition with a token: the prompt asks.
    standIn.answer(QStringLiteral("orvo_tovel_set_legacy_guest_rsvp"),
                   QJsonArray{QJsonObject{{"success", true}, {"status", "accepted"}, {"invite_token", "tok-1"},
                                          {"accepted_transition", true}}});
    // Index 1 is ACCEPTED in the list just checked; the answer must be queued by now, as the
    // trigger sends the request.
    menu->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return view->actions()->pendingEmail().has_value(); }));
    EXPECT_EQ(view->actions()->confirmationIdentity(), QStringLiteral("rsvp-email"));
    ASSERT_TRUE(waitUntil([&] { return view->emailSheet()->isShown(); }));
    view->actions()->sendConfirmationEmail();
    // The pending e-mail is cleared as soon as sending starts, before the function has answered,
    // so the prompt is not held open by a slow send.
    EXPECT_FALSE(view->actions()->pendingEmail().has_value());
    ASSERT_TRUE(waitUntil([&] {
        return !standIn.functions().calls(QStringLiteral("orvo-send-rsvp-confirmation")).isEmpty();
    }));
    // The stand-in knows no invitation of that token and refuses: the note
    // says so with the reason, the RSVP change stays.
    ASSERT_TRUE(waitUntil([&] { return view->actions()->rsvpInfoMessage().has_value(); }));
    EXPECT_TRUE(view->actions()->rsvpInfoMessage()->startsWith(
        QStringLiteral("Couldn't send the confirmation email to Bo Diaz. ")));
    EXPECT_FALSE(view->actions()->rsvpInfoMessage()->contains(QStringLiteral("Cy Ray")))
        << "the note tells this e-mail's reason only: " << view->actions()->rsvpInfoMessage()->toStdString();
    ASSERT_TRUE(waitUntil([&] { return view->infoSheet()->isShown(); }));
    // The first note has to go before the next change; if it stayed, the wait for a message below
    // would pass on the old text.
    view->actions()->dismissInfo();

    // Without a token the note says no e-mail went out.
    standIn.answer(QStringLiteral("orvo_tovel_set_legacy_guest_rsvp"),
                   QJsonArray{QJsonObject{{"success", true}, {"accepted_transition", true}}});
    // This calls the action directly, past the menu, with the row copied at the start, which still
    // says pending. The answer again reports an accepted transition, so the missing token is what
    // makes the difference.
    view->actions()->setRsvp(line.row, QStringLiteral("accepted"));
    ASSERT_TRUE(waitUntil([&] { return view->actions()->rsvpInfoMessage().has_value(); }));
    EXPECT_EQ(*view->actions()->rsvpInfoMessage(),
              QStringLiteral("Bo Diaz was marked as accepted. No confirmation email was sent because no invitation has "
                             "been issued for this guest yet."));
}

// While the workspace takes no changes the RSVP menu's statuses are off and
// its first entry says why; they are on again once it takes them.
TEST_F(GuestListTabTest, RsvpMenuIsOffWhileTheWorkspaceTakesNoChanges)
{
    const QUuid event = addEvent(QStringLiteral("Press Day"));
    addLegacy(event, QStringLiteral("Bo Diaz"));
    auto view = openTab(event);
    const GuestTableLine line = view->table()->model()->lines().constFirst();
    // Each call builds a new menu, so the entries reflect the workspace's state at that moment;
    // separators are passed over because they carry no status.
    const auto entries = [&] {
        std::unique_ptr<QMenu> menu(view->rsvpMenu(line, view.get()));
        QStringList shown;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                shown.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        }
        return shown;
    };
    // The constructor turns read-only on and the destructor turns it off, so the end of the inner
    // block restores the workspace however the block is left.
    struct ReadOnlyWhileHere
    {
        ReadOnlyWhileHere() { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true); }
        ~ReadOnlyWhileHere() { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false); }
    };
    {
        const ReadOnlyWhileHere readOnly;
        // There are five entries against four afterwards: the reason is added in front, and the
        // statuses are disabled but stay listed.
        EXPECT_EQ(entries(), (QStringList{"This workspace is read-only. (off)", "PENDING (off)", "ACCEPTED (off)",
                                          "DECLINED (off)", "UNAVAILABLE (off)"}));
    }
    EXPECT_EQ(entries(), (QStringList{"PENDING", "ACCEPTED", "DECLINED", "UNAVAILABLE"}));
}

TEST_F(GuestListTabTest, RemovalIsConfirmedThenCarriedOut)
{
    const QUuid event = addEvent(QStringLiteral("Atelier Night"));
    addGuest(event, QStringLiteral("Ana Cole"));
    addLegacy(event, QStringLiteral("Bo Diaz"));
    auto view = openTab(event);
    const UnifiedGuestRow member = view->table()->model()->lines().at(0).row;
    const UnifiedGuestRow legacy = view->table()->model()->lines().at(1).row;
    EXPECT_EQ(view->actions()->removalQuestion(member), QStringLiteral("Remove Ana Cole from \u201CAtelier Night\u201D?"));
    // Only a member's removal is described as touching the Orvo app; a legacy guest's text must
    // not mention it.
    EXPECT_TRUE(GuestListActions::removalConsequence(member).contains(QStringLiteral("Orvo app")));
    EXPECT_FALSE(GuestListActions::removalConsequence(legacy).contains(QStringLiteral("Orvo app")));

    // The table's signal only raises the question, identified by the guest's id; the guest stays
    // on the list until confirmRemoval.
    emit view->table()->removeClicked(legacy);
    EXPECT_EQ(view->actions()->confirmationIdentity(), QStringLiteral("remove-") + uuidText(legacy.id));
    ASSERT_TRUE(waitUntil([&] { return view->removalSheet()->isShown(); }));
    view->actions()->confirmRemoval();
    ASSERT_TRUE(waitUntil([&] { return store->legacyGuests.isEmpty(); }));
    EXPECT_EQ(lineNames(*view), (QStringList{"ANA COLE"}));
}

TEST_F(GuestListTabTest, ClickingARowSelectsItsGuestForTheDetailSheet)
{
    const QUuid event = addEvent(QStringLiteral("Atelier Night"));
    addLegacy(event, QStringLiteral("Bo Diaz"));
    auto view = openTab(event);
    const UnifiedGuestRow row = view->table()->model()->lines().first().row;
    // The position comes from the cell's own rectangle, so the click lands on the right column
    // whatever its width.
    view->table()->clickLine(0, view->table()->cellRect(0, GuestColumns::name).center().x(), QPoint());
    // A legacy guest opens the legacy guest's sheet, never the member's.
    EXPECT_EQ(store->selectedLegacyGuestId, row.id);
    EXPECT_FALSE(store->selectedGuestId.has_value());
    // A click on the VIP star marks the guest and opens nothing else.
    store->selectedLegacyGuestId.reset();
    // The selection was cleared just above, so an id found after this click could only have been
    // set by the star. The mark itself goes through the backend and is therefore awaited.
    view->table()->clickLine(0, view->table()->cellRect(0, GuestColumns::vip).center().x(), QPoint());
    EXPECT_FALSE(store->selectedLegacyGuestId.has_value());
    ASSERT_TRUE(waitUntil([&] { return store->legacyGuests.first().isVip == true; }));
}

TEST_F(GuestListTabTest, ARosterLongerThanOneAnswerIsFullyLoaded)
{
    const QUuid event = addEvent(QStringLiteral("Big Show"), QStringLiteral("show"));
    QList<QJsonObject> &guests = events->guests[uuidText(event)];
    for (int i = 0; i < 1500; ++i) {
        guests.append(QJsonObject{{"out_id", uuidText(QUuid::createUuid())},
                                  {"out_event_id", uuidText(event)},
                                  {"out_member_id", uuidText(QUuid::createUuid())},
                                  {"out_display_name", QStringLiteral("Guest %1").arg(i, 4, 10, QLatin1Char('0'))}});
    }
    auto view = openTab(event);
    EXPECT_EQ(store->guests.size(), 1500);
    EXPECT_EQ(view->table()->model()->rowCount(), 1500);
    // 1500 rows come as a page of 1000 and one of 500; the second is not full, so no third request
    // follows.
    EXPECT_EQ(standIn.rpcRequests(guestsProcedure()).size(), 2) << "two pages of at most 1000 rows";
    EXPECT_EQ(view->table()->model()->lines().last().name, QStringLiteral("GUEST 1499"));
}

// A row of the refresh table: the search typed with a selection in it, the
// roster scrolled off a row boundary and the "more" menu open on its item,
// through a read that changes nothing, another guest's new name and the
// operator's own VIP mark.
TEST_F(GuestListTabTest, TheGuestListIsARowOfTheRefreshTable)
{
    const QUuid event = addEvent(QStringLiteral("Gala"), QStringLiteral("dinner"));
    QList<QJsonObject> guests;
    for (int n = 0; n < 40; ++n)
        guests.append(addGuest(event, QStringLiteral("Guest %1").arg(n, 2, 10, QLatin1Char('0'))));
    // Declared out here because the steps below share the view and the refresh run receives only a
    // plain pointer to it; this owner keeps it alive throughout.
    std::unique_ptr<EventGuestsView> view;
    // The pointer leads into the table's present lines, so it is looked up anew for each use and
    // not kept across a read. Companion lines are skipped so that the id finds the guest's own
    // line.
    const auto lineOf = [&](const QJsonObject &guest) -> const GuestTableLine * {
        const QUuid id(guest.value(QStringLiteral("out_id")).toString());
        for (const GuestTableLine &line : view->table()->model()->lines())
            if (!line.isCompanion() && line.row.id == id)
                return &line;
        return nullptr;
    };
    const auto readAgain = [&] {
        await(store->loadGuests(event), kStandInFinishes);
        await(store->loadLegacyGuests(event), kStandInFinishes);
        await(store->loadInvitations(event), kStandInFinishes);
        await(store->loadLegacyInvitations(event), kStandInFinishes);
    };
    // The steps are told apart by position: name, opening the view, the operator's work, a read
    // without changes, another guest's change, the operator's own change, and a check for each of
    // the two changes.
    runScreenRefreshRow({
        "Guest list",
        [&]() -> QWidget * {
            view = openTab(event, QSize(1180, 520));
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            // All 40 names contain "Guest", so the search field holds typed text while no row is
            // filtered out and the list stays long enough to scroll.
            QTest::keyClicks(view->searchField(), QStringLiteral("Guest"));
            QCoreApplication::processEvents();
            EXPECT_EQ(view->table()->model()->rowCount(), 40);
            selectInLineEdit(*view->searchField(), 1, 3);
            QAbstractScrollArea *scroll = view->table()->table()->listView();
            // Pending layout requests are delivered first, because until then the scroll bar may
            // have no range and its maximum could read 0.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the roster scrolls";
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
            QAbstractButton *more = view->button(QStringLiteral("moreActions"));
            // The menu is opened last, since an open popup takes the keyboard and would get in the
            // way of typing in the search field.
            QMenu *menu = openMenuOnItem(*view->moreMenu(), *more, 0);
            EXPECT_NE(menu->activeAction(), nullptr) << "on an item";
            return ScreenWork{view->searchField(), menu, scroll, {}};
        },
        readAgain,
        [&] {
            for (QJsonObject &guest : events->guests[uuidText(event)])
                if (guest.value(QStringLiteral("out_id")) == guests.at(3).value(QStringLiteral("out_id")))
                    guest.insert(QStringLiteral("out_display_name"), QStringLiteral("Guest 03 & Co"));
            readAgain();
        },
        [&] {
            const GuestTableLine *line = lineOf(guests.at(20));
            // A failed ASSERT leaves only this step, not the whole test, but it keeps the null
            // line from being used below.
            ASSERT_NE(line, nullptr);
            await(store->toggleVip(line->row, event), kStandInFinishes);
        },
        [&](QWidget &) { return lineOf(guests.at(3)) && lineOf(guests.at(3))->name == QLatin1String("GUEST 03 & CO"); },
        [&](QWidget &) { return lineOf(guests.at(20)) && lineOf(guests.at(20))->row.isVip; },
    });
}

} // namespace
} // namespace orvo::test
