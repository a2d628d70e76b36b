#include "events/overview/EventOverviewTestSupport.h"

#include "design/images/CachedRemoteImage.h"
#include "events/preview/views/CachedRemoteVideo.h"
#include "design/sheet/SheetHost.h"
#include "events/service/EventMedia.h"
#include "events/views/overview/EventOverviewTab.h"
#include "localbackend/storage/StorageService.h"
#include "support/ScreenRefresh.h"
#include "backend/ReadOnlyGuardURLProtocol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>

namespace orvo::test {
namespace {

class OverviewTabTest : public EventsStateTest
{
protected:
    // Loads the event first, as the tab is built from the store's selected event. EXPECT is used
    // since gtest's ASSERT macros need a function that returns void. The caller owns the tab,
    // which must go before the store it refers to.
    std::unique_ptr<EventOverviewTab> openTab(const QUuid &eventId, bool readOnly = false, int width = 1200)
    {
        openAndLoad(eventId);
        EXPECT_TRUE(store->selectedEvent);
        auto tab = std::make_unique<EventOverviewTab>(*store, *store->selectedEvent, readOnly);
        tab->resize(width, 1400);
        tab->show();
        // Lets the pending show and layout events run, so texts and widths are settled when a test
        // reads them.
        QApplication::processEvents();
        return tab;
    }
    // The tab in a scrolling frame of the overview's width, saved in the
    // dark and the light look as `prefix` + the look's name.
    static void shootBothLooks(QScrollArea &frame, std::unique_ptr<EventOverviewTab> tab, const QString &prefix)
    {
        frame.setWidgetResizable(true);
        frame.resize(1100, 1000);
        // The scroll area takes ownership in setWidget(), hence release(). The caller's pointer is
        // empty from here on and the tab is reached through frame.widget().
        tab->setParent(nullptr);
        frame.setWidget(tab.release());
        frame.show();
        for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
            // The look lasts for one round of the loop. Events are processed before the picture is
            // taken, so the widgets have taken on the new look.
            OverviewThemeScope theme(mode);
            QApplication::processEvents();
            // Saves the tab itself rather than the frame, so the picture is not cut to the part
            // scrolled into view.
            EXPECT_TRUE(saveOverviewScreenshot(*frame.widget(), prefix + mode));
        }
    }
    // Labels of the danger buttons on show, in a fixed order so that lists can be compared. A
    // button that is hidden or does not exist is left out; a disabled one is still listed.
    QStringList dangerButtons(const EventOverviewTab &tab) const
    {
        QStringList names;
        for (const QString &name : {QStringLiteral("cancelEvent"), QStringLiteral("archiveEvent"),
                                   QStringLiteral("deleteEvent")}) {
            // Visibility is asked relative to the tab, so the answer does not depend on the tab
            // itself being on screen.
            if (QAbstractButton *button = tab.button(name); button && button->isVisibleTo(&tab))
                names.append(button->text());
        }
        return names;
    }
};

TEST_F(OverviewTabTest, CardsShowTheEventsDetailsAndRules)
{
    const QUuid eventId = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                                   {{QStringLiteral("seated_capacity"), 80},
                                    {QStringLiteral("description_short"), QStringLiteral("Black tie, please.")},
                                    {QStringLiteral("personal_note_enabled"), false},
                                    {QStringLiteral("about_this_event"), QStringLiteral("Three courses by the water.")},
                                    {QStringLiteral("companions_enabled"), true},
                                    {QStringLiteral("companions_mode"), QStringLiteral("hybrid")},
                                    {QStringLiteral("companions_max"), 1},
                                    {QStringLiteral("companions_max_vip"), 2},
                                    {QStringLiteral("reminder_mode"), QStringLiteral("t_minus_24h")},
                                    {QStringLiteral("collect_dietary_requirements"), true}});
    auto tab = openTab(eventId);
    EXPECT_EQ(tab->textOf(QStringLiteral("factType")), QStringLiteral("Dinner"));
    EXPECT_EQ(tab->textOf(QStringLiteral("factCapacity")), QStringLiteral("80"));
    // The note's text is still shown to the operator when the note is switched off, with HIDDEN
    // beside it.
    EXPECT_EQ(tab->textOf(QStringLiteral("personalNote")), QStringLiteral("Black tie, please."));
    EXPECT_EQ(tab->textOf(QStringLiteral("personalNoteHidden")), QStringLiteral("HIDDEN"));
    EXPECT_EQ(tab->textOf(QStringLiteral("aboutThisEventHidden")), QStringLiteral("HIDDEN"));
    // Both limits appear because they are set apart: 1 companion for a guest and 2 for a VIP.
    EXPECT_EQ(tab->textOf(QStringLiteral("factCompanions")), QStringLiteral("Up to 1 · VIP up to 2"));
    EXPECT_EQ(tab->textOf(QStringLiteral("factReminder")), QStringLiteral("24 hours before"));
    EXPECT_EQ(tab->textOf(QStringLiteral("factDietary")), QStringLiteral("Collected with the RSVP"));
    // The test sets none of the next three fields, so these are the texts for details not given.
    EXPECT_EQ(tab->textOf(QStringLiteral("factSeatingPreferences")), QStringLiteral("Not requested"));
    EXPECT_EQ(tab->textOf(QStringLiteral("factAtCapacity")), QStringLiteral("Keep RSVP open"));
    EXPECT_EQ(tab->textOf(QStringLiteral("factDeadline")), QStringLiteral("—"));
    // The hero column's empty state; no badge.
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("heroEmpty")));
    // With neither a hero nor a save-the-date there is nothing to tell apart, so the badge and the
    // second panel are not created at all.
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("heroBadge")));
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("stdHeroPanel")));
}

TEST_F(OverviewTabTest, TheDangerZoneFollowsStatusArchiveAndAccess)
{
    struct Case
    {
        const char *name;
        QJsonObject extra;
        bool readOnly;
        // The exact labels expected, in the order dangerButtons() lists them.
        QStringList buttons;
        bool enabled;
    };
    // Cancelling is offered for the status "active" in just that spelling: "planning" and "Active"
    // both lose the button. An archived event loses all three, while a read-only workspace keeps
    // them on show but disabled.
    const QList<Case> cases{
        {"active", {}, false, {"[ CANCEL EVENT ]", "[ ARCHIVE EVENT ]", "[ DELETE EVENT ]"}, true},
        {"planning", {{QStringLiteral("status"), QStringLiteral("planning")}}, false,
         {"[ ARCHIVE EVENT ]", "[ DELETE EVENT ]"}, true},
        {"Active in capitals", {{QStringLiteral("status"), QStringLiteral("Active")}}, false,
         {"[ ARCHIVE EVENT ]", "[ DELETE EVENT ]"}, true},
        {"archived", {{QStringLiteral("archived_at"), QStringLiteral("2031-01-01T10:00:00Z")}}, false, {}, true},
        {"read-only", {}, true, {"[ CANCEL EVENT ]", "[ ARCHIVE EVENT ]", "[ DELETE EVENT ]"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = addEvent(QStringLiteral("Case"), QStringLiteral("meeting"), c.extra);
        // A read-only tab is one of a read-only workspace: in a ready
        // workspace its access decides, not the flag the tab is made with.
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(c.readOnly);
        // The flag is static and would outlive this test, so it is put back even when an assertion
        // leaves early. The guard is made before the tab, so the tab is destroyed first, still
        // under the flag it was tested with.
        const auto writable = qScopeGuard([] { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false); });
        auto tab = openTab(eventId, c.readOnly);
        EXPECT_EQ(dangerButtons(*tab), c.buttons);
        // The zone may be missing, as an archived event has no buttons to put in it. Its enabled
        // state is then not checked.
        if (auto *zone = tab->findChild<QWidget *>(QStringLiteral("dangerZone"))) {
            EXPECT_EQ(zone->isEnabled(), c.enabled);
        }
        EXPECT_EQ(tab->button(QStringLiteral("editMedia"))->isEnabled(), !c.readOnly);
    }
}

TEST_F(OverviewTabTest, ColumnsFollowTheWidth)
{
    const QUuid eventId = addEvent(QStringLiteral("Wide"));
    // The switch is tried on both sides of its limit: 999 pixels give one column and 1000 give
    // two.
    auto tab = openTab(eventId, false, 999);
    EXPECT_FALSE(tab->isTwoColumns());
    tab->resize(1000, 1400);
    QApplication::processEvents();
    EXPECT_TRUE(tab->isTwoColumns());
    tab->resize(1100, 1400);
    QApplication::processEvents();
    // The media column is checked to the pixel, so a change to the column proportions or spacing
    // is likely to fail here.
    EXPECT_EQ(tab->findChild<QWidget *>(QStringLiteral("overviewMedia"))->width(), 396);
}

TEST_F(OverviewTabTest, TheGuestSnapshotFollowsTheRoster)
{
    const QUuid eventId = addEvent(QStringLiteral("Snapshot"));
    addGuest(eventId, QStringLiteral("Ines Duval"));
    addGuest(eventId, QStringLiteral("Tomas Brandt"));
    addGuest(eventId, QStringLiteral("Amara Okafor"));
    auto tab = openTab(eventId);
    EXPECT_EQ(tab->textOf(QStringLiteral("count:invited")), QStringLiteral("3"));
    EXPECT_EQ(tab->textOf(QStringLiteral("count:pending")), QStringLiteral("3"));
    // No guest has answered, so all three count as invited and pending, and all three are still
    // expected at the door.
    EXPECT_EQ(tab->textOf(QStringLiteral("caption:checkedIn")), QStringLiteral("of 3 expected"));

    // A reload once totals are shown keeps them until it ends.
    store->isLoadingLegacyGuests = true;
    // The flag is set straight on the store, so the tab learns of it only through this call.
    store->publish();
    EXPECT_TRUE(tab->textOf(QStringLiteral("snapshotUpdating")).isEmpty());
    EXPECT_EQ(tab->textOf(QStringLiteral("count:invited")), QStringLiteral("3"));
    store->isLoadingLegacyGuests = false;
    // A failed load is treated differently from a running one: the old totals are taken down,
    // since they may no longer be true.
    store->invitationsError = QStringLiteral("Could not load.");
    store->publish();
    EXPECT_EQ(tab->textOf(QStringLiteral("snapshotUnavailable")),
              QStringLiteral("Guest totals are unavailable. Refresh the guest list to try again."));
    EXPECT_TRUE(tab->textOf(QStringLiteral("count:invited")).isEmpty());
    // With the error gone the same totals return from the roster the store still holds, without a
    // new load.
    store->invitationsError.reset();
    store->publish();
    EXPECT_EQ(tab->textOf(QStringLiteral("count:invited")), QStringLiteral("3"));
    EXPECT_TRUE(tab->textOf(QStringLiteral("snapshotUnavailable")).isEmpty());

    // A tab opened while the roster is still loading has no totals yet: it
    // says it is updating, then shows them.
    store->isLoadingGuests = true;
    store->publish();
    // A second tab is needed here. The first has already shown totals and would keep them, so it
    // could not show the state of having none.
    EventOverviewTab opened(*store, *store->selectedEvent, false);
    opened.resize(1200, 1400);
    opened.show();
    QApplication::processEvents();
    EXPECT_EQ(opened.textOf(QStringLiteral("snapshotUpdating")), QStringLiteral("Updating guest summary…"));
    EXPECT_TRUE(opened.textOf(QStringLiteral("count:invited")).isEmpty());
    store->isLoadingGuests = false;
    store->publish();
    EXPECT_TRUE(opened.textOf(QStringLiteral("snapshotUpdating")).isEmpty());
    EXPECT_EQ(opened.textOf(QStringLiteral("count:invited")), QStringLiteral("3"));
}

// A row of the refresh table: the tab in the detail's scrolling frame,
// scrolled down, "[ ARCHIVE EVENT ]" focused, through a read of the event and
// its roster that changes nothing, a guest added from another device, and the
// operator's own guest added here.
TEST_F(OverviewTabTest, TheTabIsARowOfTheRefreshTable)
{
    const QUuid eventId = addEvent(QStringLiteral("Steady Supper"), QStringLiteral("dinner"),
                                   {{QStringLiteral("seated_capacity"), 40}});
    addGuest(eventId, QStringLiteral("Ines Duval"));
    addGuest(eventId, QStringLiteral("Tomas Brandt"));
    const QUuid ownMember = QUuid::createUuid();
    // This person is a member but not yet a guest, so the last step has somebody to add.
    events->addMember(QJsonObject{
        {QStringLiteral("member_id"), uuidText(ownMember)},
        {QStringLiteral("display_name"), QStringLiteral("Amara Okafor")},
        {QStringLiteral("email"), QStringLiteral("amara@example.test")},
        {QStringLiteral("tenant_is_vip"), false}});
    // Frame and tab pointer are declared outside the row because its steps share them by
    // reference.
    QScrollArea frame;
    // Turns null by itself when the frame deletes the tab, so invited() then gives an empty string
    // instead of reading a dead widget.
    QPointer<EventOverviewTab> tab;
    const auto invited = [&] { return tab ? tab->textOf(QStringLiteral("count:invited")) : QString(); };
    // The steps run on one screen: open it, scroll and focus, reload with nothing new, reload with
    // a guest added elsewhere, add a guest here. The last two functions tell when a change has
    // arrived. The invited count goes from 2 to 3 with the guest from elsewhere and to 4 with the
    // operator's own.
    runScreenRefreshRow({
        "Event overview",
        [&]() -> QWidget * {
            auto opened = openTab(eventId, false, 1100);
            tab = opened.get();
            frame.setWidgetResizable(true);
            frame.resize(1100, 500);
            opened->setParent(nullptr);
            frame.setWidget(opened.release());
            frame.show();
            // Keyboard focus needs an active window, and a later step gives it to the archive
            // button.
            QApplication::setActiveWindow(&frame);
            QApplication::processEvents();
            EXPECT_EQ(invited(), QStringLiteral("2"));
            return &frame;
        },
        [&](QWidget &) {
            // Layout requests are delivered first, so the scroll bar's maximum is final before a
            // position is worked out from it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // A spot away from both ends, so that a jump to the top or bottom would be noticed.
            // With a maximum of 200 it is 107.
            frame.verticalScrollBar()->setValue(frame.verticalScrollBar()->maximum() / 2 + 7);
            tab->button(QStringLiteral("archiveEvent"))->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            return ScreenWork{nullptr, nullptr, &frame, {}};
        },
        [&] {
            // Both the event and its roster are read again while the backend's data is the same,
            // so nothing on screen has a reason to move.
            await(store->refreshEvent(eventId, true), kStandInFinishes);
            await(store->loadEventDetail(eventId, true), kStandInFinishes);
        },
        [&] {
            // Added in the backend behind the store's back, so it shows only after the load that
            // follows.
            addGuest(eventId, QStringLiteral("Lena Vogt"));
            await(store->loadEventDetail(eventId, true), kStandInFinishes);
        },
        [&] { EXPECT_TRUE(await(store->addGuest(eventId, ownMember), kStandInFinishes)); },
        [&](QWidget &) { return invited() == QLatin1String("3"); },
        [&](QWidget &) { return invited() == QLatin1String("4"); },
    });
}

TEST_F(OverviewTabTest, EditMediaAsksForTheEditSheetAtItsHeroSection)
{
    const QUuid eventId = addEvent(QStringLiteral("Media"));
    auto tab = openTab(eventId);
    // Checked first, so that it is the click that turns the flag on.
    ASSERT_FALSE(store->showEditSheet);
    tab->button(QStringLiteral("editMedia"))->click();
    EXPECT_TRUE(store->showEditSheet);
    // The button leaves two marks in the store: that the sheet is wanted, and that it starts at
    // the hero section.
    EXPECT_TRUE(store->editStartsAtHero);
}

TEST_F(OverviewTabTest, AConfirmedCancellationShowsProgressThenItsFailureInTheTab)
{
    const QUuid eventId = addEvent(QStringLiteral("Night Market"));
    auto tab = openTab(eventId);
    tab->button(QStringLiteral("cancelEvent"))->click();
    // The sheet is not taken to be open right after the click, so its content is fetched only once
    // it is shown.
    ASSERT_TRUE(waitUntil([&] { return tab->cancelSheet()->isShown(); }, std::chrono::seconds(5)));
    QWidget *content = tab->cancelSheet()->content();
    auto *confirm = content->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
    auto *reason = content->findChild<QPlainTextEdit *>(QStringLiteral("cancellationReason"));
    ASSERT_TRUE(confirm && reason);
    EXPECT_FALSE(confirm->isEnabled());
    // Spaces and a line break are no reason, so the button stays off until real text is typed.
    reason->setPlainText(QStringLiteral(" \n "));
    EXPECT_FALSE(confirm->isEnabled());
    reason->setPlainText(QStringLiteral("The roof is unsafe."));
    EXPECT_TRUE(confirm->isEnabled());

    // The refusal arrives a moment later, so the running state can be seen.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_set_event_status")),
                     localbackend::Fault::status(200, R"([{"success": false, "message": "NOT_AUTHORIZED"}])")
                         .after(std::chrono::milliseconds(600)));
    confirm->click();
    // The sheet closes on the click, before any answer. These checks must run within the 600
    // milliseconds the refusal is held back.
    EXPECT_FALSE(tab->cancelSheet()->isShown());
    EXPECT_EQ(tab->textOf(QStringLiteral("cancelEvent")), QStringLiteral("[ CANCELLING… ]"));
    // While one action runs the other two buttons are off, in line with the actions object
    // refusing a second press.
    EXPECT_FALSE(tab->button(QStringLiteral("archiveEvent"))->isEnabled());
    EXPECT_FALSE(tab->button(QStringLiteral("deleteEvent"))->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !tab->actions().isRunning(); }, kStandInFinishes));
    // The code in the answer's body is shown to the operator as a readable sentence.
    EXPECT_EQ(tab->textOf(QStringLiteral("dangerError")), QStringLiteral("Not authorized."));
    EXPECT_EQ(tab->textOf(QStringLiteral("cancelEvent")), QStringLiteral("[ CANCEL EVENT ]"));
    EXPECT_TRUE(tab->button(QStringLiteral("archiveEvent"))->isEnabled());
    EXPECT_EQ(tab->cancellationReason(), QStringLiteral("The roof is unsafe.")) << "the reason stays typed";
}

// A sheet the operator opened before the workspace turned read-only: its
// confirm goes off and says why, and comes back once writes do.
TEST_F(OverviewTabTest, AnOpenConfirmationFollowsTheWorkspacesWrites)
{
    const QUuid eventId = addEvent(QStringLiteral("Night Market"));
    auto tab = openTab(eventId);
    // Covers the whole loop: if an assertion leaves the test while the workspace is read-only,
    // later tests still find it writable.
    const auto writable = qScopeGuard([] { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false); });
    struct Sheet
    {
        const char *button;
        SheetHost *sheet;
    };
    for (const Sheet &s : {Sheet{"cancelEvent", tab->cancelSheet()}, Sheet{"archiveEvent", tab->archiveSheet()},
                           Sheet{"deleteEvent", tab->deleteSheet()}}) {
        SCOPED_TRACE(s.button);
        tab->button(QString::fromLatin1(s.button))->click();
        ASSERT_TRUE(waitUntil([&] { return s.sheet->isShown(); }, std::chrono::seconds(5)));
        QWidget *content = s.sheet->content();
        auto *confirm = content->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
        ASSERT_TRUE(confirm);
        // The cancellation sheet alone has this field, and its confirm stays off until a reason is
        // typed.
        if (auto *reason = content->findChild<QPlainTextEdit *>(QStringLiteral("cancellationReason")))
            reason->setPlainText(QStringLiteral("The roof is unsafe."));
        // Must hold beforehand, otherwise the disabled state below could come from something other
        // than the workspace.
        ASSERT_TRUE(confirm->isEnabled());
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
        // The signal follows the flag, so whoever reads the flag on hearing it finds the new
        // value.
        emit appState().phaseChanged();
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_EQ(confirm->toolTip(), QStringLiteral("This workspace is read-only."));
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        emit appState().phaseChanged();
        EXPECT_TRUE(confirm->isEnabled());
        // Closes the sheet without confirming, so the event is still there for the next sheet in
        // the loop.
        s.sheet->dialog()->reject();
        ASSERT_TRUE(waitUntil([&] { return !s.sheet->isShown(); }, std::chrono::seconds(5)));
    }
}

TEST_F(OverviewTabTest, DeletingGoesThroughTheWarningAndNoKeyConfirmsIt)
{
    // The title has quotation marks and an emoji of its own, which must come through unchanged
    // inside the question's quotation marks.
    const QUuid eventId = addEvent(QStringLiteral("Pop-up “Nº 5” ✨"));
    auto tab = openTab(eventId);
    tab->button(QStringLiteral("deleteEvent"))->click();
    ASSERT_TRUE(waitUntil([&] { return tab->deleteSheet()->isShown(); }, std::chrono::seconds(5)));
    QWidget *content = tab->deleteSheet()->content();
    EXPECT_EQ(content->findChild<QLabel *>(QStringLiteral("confirmWarning"))->text(),
              QStringLiteral("THIS ACTION CANNOT BE UNDONE"));
    EXPECT_EQ(content->findChild<QLabel *>(QStringLiteral("confirmQuestion"))->text(),
              QStringLiteral("Permanently delete “Pop-up “Nº 5” ✨”?"));
    auto *confirm = content->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
    ASSERT_TRUE(confirm);
    // An empty shortcut means no key combination presses this button. Deleting takes a deliberate
    // click.
    EXPECT_TRUE(confirm->shortcut().isEmpty());
    confirm->click();
    EXPECT_FALSE(tab->deleteSheet()->isShown());
    // Two waits, as the two ends change at different moments: the backend drops the row first, and
    // the store clears its selection once the answer is in.
    ASSERT_TRUE(waitUntil([&] { return !events->event(uuidText(eventId)); }, kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return !store->selectedEvent; }, kStandInFinishes));
}

// The tab as an operator sees it: details, the guest snapshot with counts, the
// hero image and the save-the-date panel, in both looks.
TEST_F(OverviewTabTest, Screenshots)
{
    standIn.trustProcessWide();
    const QUuid eventId = addEvent(QStringLiteral("Atelier Preview Dinner"), QStringLiteral("dinner"),
                                   {{QStringLiteral("seated_capacity"), 64},
                                    {QStringLiteral("rsvp_deadline"), QStringLiteral("2031-04-24T17:00:00Z")},
                                    {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                                    {QStringLiteral("description_short"),
                                     QStringLiteral("Join us for a first look at the autumn collection.")},
                                    {QStringLiteral("personal_note_enabled"), true},
                                    {QStringLiteral("companions_enabled"), true},
                                    {QStringLiteral("companions_max"), 1},
                                    {QStringLiteral("reminder_mode"), QStringLiteral("t_minus_24h")},
                                    {QStringLiteral("collect_dietary_requirements"), true},
                                    {QStringLiteral("collect_seating_preferences"), true}});
    const QString hero = event_media::eventFolder(events->tenant(), eventId) + QStringLiteral("/hero.png");
    // Stored before the event is opened, so the tab finds the picture as soon as it asks for it.
    ASSERT_TRUE(standIn.storage().putObject(overviewMediaBucket(), hero,
                                            overviewImageBytes("PNG", QSize(400, 500), QColor(0x2c, 0x3e, 0x50)),
                                            "image/png"));
    QJsonObject *row = events->event(uuidText(eventId));
    row->insert(QStringLiteral("invitation_media_path"), hero);
    // The kind is set with the path, since it decides whether the hero is shown as a picture or as
    // a video.
    row->insert(QStringLiteral("invitation_media_kind"), QStringLiteral("image"));
    events->publishEvents();
    addGuest(eventId, QStringLiteral("Ines Duval"));
    addGuest(eventId, QStringLiteral("Tomas Brandt"));
    addGuest(eventId, QStringLiteral("Amara Okafor"));
    // At 1100 pixels the tab is in two columns.
    auto tab = openTab(eventId, false, 1100);
    // Save-the-date on, without a picture of its own yet.
    StdEventState saveTheDate;
    saveTheDate.stdEnabled = true;
    // Put into the store after the tab is open, so the panel has to appear through publish() and
    // not just when a tab is built.
    store->stdState = saveTheDate;
    store->publish();
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("stdEmpty")));
    // The badge shows here because the save-the-date panel now stands beside the hero.
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("heroBadge")));
    // The search takes the first remote image in the tab. The save-the-date side is in its empty
    // state, so this is taken to be the hero's.
    auto *image = tab->findChild<CachedRemoteImage *>();
    ASSERT_TRUE(image);
    // The picture arrives after the tab is shown. Without this wait the screenshots could catch
    // the hero before it has loaded.
    EXPECT_TRUE(waitUntil([&] { return !image->image().isNull(); }, kStandInFinishes));

    // Declared here because it owns the tab after the call and is used again for the narrow
    // picture.
    QScrollArea frame;
    shootBothLooks(frame, std::move(tab), QStringLiteral("overview-"));
    // 900 pixels is below the limit of 1000, so this shot shows a single column. A widget without
    // a height for its width gives -1, and 1900 is used instead.
    frame.widget()->resize(900, frame.widget()->heightForWidth(900) > 0 ? frame.widget()->heightForWidth(900) : 1900);
    frame.resize(900, 1900);
    QApplication::processEvents();
    // The looks set inside the helper ended with its loop, so the dark one is chosen again. It
    // holds to the end of the test.
    OverviewThemeScope dark(QStringLiteral("dark"));
    QApplication::processEvents();
    EXPECT_TRUE(saveOverviewScreenshot(*frame.widget(), QStringLiteral("overview-narrow-dark")));
}

// The demo's own events, as the demo serves them: the hero media the
// stand-in holds shows in the overview, a picture for the dinner and the
// clip's poster for the show.
class DemoHeroOverviewTest : public OverviewTabTest
{
protected:
    // Set in the constructor because gtest runs it before SetUp(), so the base fixture can already
    // see the choice there.
    DemoHeroOverviewTest() { ownEventsArea = false; }
};

TEST_F(DemoHeroOverviewTest, TheDemoHeroesShowInBothLooks)
{
    standIn.trustProcessWide();
    struct Case
    {
        const char *name;
        // Fixed ids of events in the demo's data. They are opened directly, and no event is added
        // by this test.
        const char *eventId;
        // Selects which widget is expected in the hero box and what counts as loaded.
        bool video;
    };
    const Case cases[] = {{"image", "78765192-be5a-5c13-81c5-2bf9168eccb0", false},
                          {"video", "fb9b9c7a-ae9a-522b-8577-5a0e0bbc7298", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto tab = openTab(QUuid(QLatin1String(c.eventId)), false, 1100);
        // Asserted up front, as the image branch below searches inside this box without checking
        // it again.
        ASSERT_TRUE(tab->findChild<QWidget *>(QStringLiteral("heroMediaBox")));
        if (c.video) {
            auto *video = tab->findChild<CachedRemoteVideo *>();
            ASSERT_TRUE(video);
            // Waits for any end to loading, not for success. A clip that cannot play then fails at
            // the next check with its placeholder text, instead of running out the full 30
            // seconds.
            ASSERT_TRUE(waitUntil([&] { return video->state() != CachedRemoteVideo::State::loading; },
                                  std::chrono::seconds(30)));
            ASSERT_EQ(video->state(), CachedRemoteVideo::State::playing) << video->placeholderText().toStdString();
            // The poster must exist as well as the playing state, since it is the still picture of
            // the clip.
            EXPECT_FALSE(video->poster().isNull());
        } else {
            // Searched inside the hero box, so another remote image elsewhere in the tab cannot be
            // mistaken for the hero.
            auto *image = tab->findChild<QWidget *>(QStringLiteral("heroMediaBox"))->findChild<CachedRemoteImage *>();
            ASSERT_TRUE(image);
            EXPECT_TRUE(waitUntil([&] { return !image->image().isNull(); }, kStandInFinishes));
        }
        // A new frame for each case, which deletes its tab at the end of the round.
        QScrollArea frame;
        // The case and the look both go into the name, as in "overview-demo-image-hero-dark", so
        // the four pictures do not overwrite one another.
        shootBothLooks(frame, std::move(tab), QStringLiteral("overview-demo-%1-hero-").arg(QLatin1String(c.name)));
    }
}

} // namespace
} // namespace orvo::test
