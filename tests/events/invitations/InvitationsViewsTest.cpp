// The Invitations tab, the save-the-date section and the hero editor
// rendered offscreen over the demo workspace and the stand-in, with their
// screenshots in both looks.
#include "events/invitations/InvitationsTestSupport.h"

#include "backend/BackendFailureText.h"

#include "design/images/CachedRemoteImage.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "events/preview/views/InvitationPreviewPane.h"
#include "events/service/EventsService.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/invitations/EditStdHeroSheet.h"
#include "events/views/invitations/EventInvitationPreviewTab.h"
#include "events/views/invitations/EventStdSection.h"
#include "events/views/invitations/StdHeroEditorModel.h"
#include "localbackend/Fault.h"
#include "support/InkContrast.h"
#include "support/WriteControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo::test {
namespace {

class InvitationsViewsTest : public InvitationsTest
{
protected:
    void SetUp() override
    {
        InvitationsTest::SetUp();
        // A function-local static runs its initialiser once per process, so the fonts are
        // registered by the first test here and not again for the later ones. The result is not
        // checked, hence the Q_UNUSED.
        static const bool fonts = [] { return registerBundledFonts() > 0; }();
        Q_UNUSED(fonts);
        // The default locale is process-wide. Fixing it keeps text formatted through a default
        // QLocale from following the machine that runs the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        context.tenantId = localbackend::demo::tenantId();
        context.tenantName = QStringLiteral("Orvo Demo Studio");
    }

    // Adds an event with the details the summary and the preview draw from, and answers its id.
    // The status is the one field a caller varies, since it decides what the save-the-date section
    // offers.
    QUuid richEvent(const QString &status = QStringLiteral("planning"))
    {
        // The start is counted from today, 21 days ahead, so the event stays upcoming whenever the
        // test runs. The RSVP deadline below is a fixed date instead.
        return addEvent(QStringLiteral("Autumn Collection Dinner"), QStringLiteral("dinner"),
                        {{QStringLiteral("status"), status},
                         {QStringLiteral("starts_at"), eventsDaysFromNow(21)},
                         {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                         {QStringLiteral("venue_name"), QStringLiteral("Maison Verre")},
                         {QStringLiteral("address"), QStringLiteral("12 Rue des Archives")},
                         {QStringLiteral("city"), QStringLiteral("Paris")},
                         {QStringLiteral("rsvp_deadline"), QStringLiteral("2031-04-20T18:00:00Z")},
                         {QStringLiteral("description_short"), QStringLiteral("We'd love to have you at the table.")},
                         {QStringLiteral("about_this_event"), QStringLiteral("Six courses, one long table, a short film.")},
                         {QStringLiteral("about_this_event_enabled"), true}});
    }

    // A save-the-date sent to legacy guests and live in the app.
    void sentAndLive(const QUuid &eventId)
    {
        // Writes the state row directly, keyed by the event's id text, without going through the
        // enable, send or activate calls. The counts are stated here and not derived from guest
        // rows: 12 of 12 legacy guests sent, 8 members. Call it before openAndLoad, which is when
        // the store reads it.
        mail->stdStates.insert(uuidText(eventId),
                               QJsonObject{{QStringLiteral("std_enabled"), true},
                                           {QStringLiteral("std_status"), QStringLiteral("sent")},
                                           {QStringLiteral("std_sent_at"), QStringLiteral("2031-03-01T17:30:00Z")},
                                           {QStringLiteral("std_member_status"), QStringLiteral("activated")},
                                           {QStringLiteral("legacy_total"), 12},
                                           {QStringLiteral("legacy_sent"), 12},
                                           {QStringLiteral("legacy_saved"), 3},
                                           {QStringLiteral("legacy_dismissed"), 1},
                                           {QStringLiteral("member_total"), 8},
                                           {QStringLiteral("member_sent"), 8},
                                           {QStringLiteral("member_saved"), 5},
                                           {QStringLiteral("member_dismissed"), 0}});
    }


    // Workspace id and name handed to the tab, the detail view and the section when they are
    // built; SetUp fills it before any test body runs.
    TenantContext context;
};

TEST_F(InvitationsViewsTest, TabShowsTheCardAndSummaryAndFollowsTheStore)
{
    const QUuid eventId = richEvent();
    openAndLoad(eventId);
    EventInvitationPreviewTab tab(*store, context, &images(), *store->selectedEvent);
    tab.resize(1100, 820);
    tab.show();
    QCoreApplication::processEvents();

    // Reads the rows afresh on each call, so the same lambda serves before and after a publish. A
    // caption that is not shown gives a null string, which fails the comparison instead of
    // crashing.
    const auto valueOf = [&](const QString &caption) {
        for (const invitation_tab::SummaryRow &row : tab.shownSummary())
            if (row.caption == caption)
                return row.value;
        return QString();
    };
    EXPECT_EQ(valueOf(QStringLiteral("VENUE")), QStringLiteral("Maison Verre"));
    // The row shows a length and not the text: "Six courses, one long table, a short film." from
    // richEvent is 42 characters with its spaces and punctuation.
    EXPECT_EQ(valueOf(QStringLiteral("ABOUT THIS EVENT")), QStringLiteral("42 CHARS"));
    EXPECT_EQ(tab.pane()->mode(), InvitationPreviewMode::member);
    EXPECT_EQ(tab.pane()->draft().title, QStringLiteral("Autumn Collection Dinner"));
    // Folded, the pane is capped at 460 pixels although the tab is 1100 wide; the rest of the row
    // belongs to the summary. The expand step further down checks that this cap is lifted and put
    // back.
    EXPECT_LE(tab.pane()->width(), 460);
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        // The scope object holds the look for one pass of the loop, so it has to stay a named
        // local: a temporary would be gone before the screenshot is taken.
        EventsThemeScope theme(mode);
        store->publish();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(tab, QStringLiteral("invitations-tab-alone-") + mode));
    }

    // The store's copy changes: the tab follows it.
    store->selectedEvent->venueName = QStringLiteral("Atelier Nord");
    // The store's copy was changed in place, which tells nobody; publish() is what makes the tab
    // read it again. No events are processed before the checks, so both the summary and the pane
    // have to follow within this call.
    store->publish();
    EXPECT_EQ(valueOf(QStringLiteral("VENUE")), QStringLiteral("Atelier Nord"));
    EXPECT_EQ(tab.pane()->draft().venueName, QStringLiteral("Atelier Nord"));

    // Expanded (the desktop e-mail's own control), the pane takes the row
    // and the summary goes.
    tab.pane()->setMode(InvitationPreviewMode::desktop);
    // The test switches to the desktop mode first because the expand control belongs to it. The
    // assertion guards the dereference on the next line.
    ASSERT_TRUE(tab.pane()->expandButton());
    tab.pane()->expandButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tab.previewExpanded());
    EXPECT_TRUE(tab.summary()->isHidden());
    // Hiding the summary widget is not enough: shownSummary() has to answer no rows while the
    // preview is expanded, and all six again once it is folded.
    EXPECT_TRUE(tab.shownSummary().isEmpty());
    EXPECT_GT(tab.pane()->maximumWidth(), 460);
    tab.pane()->expandButton()->click();
    // The second click folds the pane again, checked without a turn of the event loop, so the
    // summary and the 460 cap must be back when click() returns.
    EXPECT_FALSE(tab.summary()->isHidden());
    EXPECT_EQ(tab.pane()->maximumWidth(), 460);
    EXPECT_EQ(tab.shownSummary().size(), 6);
}

TEST_F(InvitationsViewsTest, DetailShowsTheInvitationsTabAndTheSectionWhileNotActive)
{
    const QUuid planning = richEvent();
    openAndLoad(planning);
    // Chosen before the view is built, so its first drawing already has the Invitations tab as its
    // content.
    store->detailTab = EventDetailTab::invitations;
    EventDetailView detail(*store, context);
    detail.resize(1180, 1180);
    detail.show();
    QCoreApplication::processEvents();
    // The cast gives null for any other widget class, so this checks which tab was built and not
    // just that there is one.
    EXPECT_TRUE(qobject_cast<EventInvitationPreviewTab *>(detail.tabContent()));
    ASSERT_TRUE(qobject_cast<EventStdSection *>(detail.stdSection()));
    QWidget *section = detail.stdSection();
    // A redraw of the detail keeps the same section.
    store->publish();
    // Compared by address: a publish may redraw what is inside the section but must not replace
    // the widget. A new one would start folded and lose what the operator had opened.
    EXPECT_EQ(detail.stdSection(), section);

    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        store->publish();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(detail, QStringLiteral("invitations-tab-") + mode));
    }

    // An active event has no save-the-date band.
    events->events.last().insert(QStringLiteral("status"), QStringLiteral("active"));
    events->publishEvents();
    await(store->refreshEvent(planning, true), kStandInFinishes);
    QCoreApplication::processEvents();
    EXPECT_FALSE(detail.stdSection());
}

TEST_F(InvitationsViewsTest, SectionEnabledShowsBothChannelsWithTheirActions)
{
    const QUuid eventId = richEvent();
    sentAndLive(eventId);
    // Two invited guests on top of the seeded state. The expected figures stay at 12 because they
    // come from the state row and not from counting guests.
    addInvitedLegacy(eventId, 2);
    openAndLoad(eventId);
    EventStdSection section(*store, context, &images(), *store->selectedEvent);
    section.resize(1100, 300);
    section.show();
    EXPECT_FALSE(section.isExpanded());
    // The folded band still sums up both channels: 12 and 3 are the seeded legacy counts, 8 the
    // member count, and "live" stands for the activated member status.
    EXPECT_EQ(section.textOf(QStringLiteral("stdSummary")),
              QStringLiteral("Legacy: 12 issued \u00B7 3 saved  \u00B7  In-app: live (8)"));
    section.setExpanded(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(section.textOf(QStringLiteral("stdLegacyStatus")),
              QStringLiteral("DATE-HOLD SENT \u2014 12 legacy guests on the hold list"));
    EXPECT_EQ(section.textOf(QStringLiteral("legacy:issued")), QStringLiteral("12"));
    EXPECT_EQ(section.textOf(QStringLiteral("member:saved")), QStringLiteral("5"));
    // Looked up after expanding, as the actions belong to the unfolded band. button() answers null
    // for a control that is not offered, so the text is read only after this assertion.
    ASSERT_TRUE(section.button(QStringLiteral("stdSend")));
    EXPECT_EQ(section.button(QStringLiteral("stdSend"))->text(), QStringLiteral("[ SEND TO NEW GUESTS ]"));
    EXPECT_TRUE(section.button(QStringLiteral("stdDeactivate")));
    // Sent and live: nothing to disable.
    EXPECT_FALSE(section.button(QStringLiteral("stdDisable")));

    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        store->publish();
        section.adjustSize();
        // The two looks may need different heights, so the hint is taken again after the publish,
        // and the width is put back to 1100 after adjustSize() has changed it.
        section.resize(1100, section.sizeHint().height());
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(section, QStringLiteral("std-section-enabled-") + mode));
    }

    // The deactivation asks first and closes when the call returns.
    section.button(QStringLiteral("stdDeactivate"))->click();
    ASSERT_TRUE(section.deactivateSheet()->isShown());
    // The confirm button is looked up inside the sheet's own content, by object name; the
    // section's button of the first click is a different control. Until this one is clicked,
    // nothing is deactivated.
    auto *confirm = section.deactivateSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
    ASSERT_TRUE(confirm);
    confirm->click();
    // The sheet stops being requested when the call has come back, so waiting for it also makes
    // the feedback below ready to read.
    ASSERT_TRUE(waitUntil([&] { return !section.deactivateSheet()->isRequested(); }, kStandInFinishes));
    EXPECT_EQ(store->stdMemberFeedback, QStringLiteral("Save-the-Date deactivated for Orvo members"));
    EXPECT_EQ(section.textOf(QStringLiteral("stdMemberFeedback")), QStringLiteral("Save-the-Date deactivated for Orvo members"));
    // The section has gone round to offering activation, so the change reached its controls and
    // not just the feedback line.
    EXPECT_TRUE(section.button(QStringLiteral("stdActivate")));
}

// The band is drawn again on every change of the store: the new drawing
// shows at once, so a page laying out before the event loop turns never
// finds the band empty (it would shrink and clamp the operator's scroll).
TEST_F(InvitationsViewsTest, SectionDrawnAgainKeepsItsHeightThroughTheNextLayout)
{
    const QUuid eventId = richEvent();
    sentAndLive(eventId);
    openAndLoad(eventId);
    // Each pass builds a section of its own, so the folded and the expanded band are both measured
    // from a first drawing.
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "folded");
        EventStdSection section(*store, context, &images(), *store->selectedEvent);
        section.resize(1100, 300);
        section.show();
        section.setExpanded(expanded);
        QCoreApplication::processEvents();
        const int drawn = section.sizeHint().height();
        // Guards the comparison below: if the band were empty to begin with, the height before and
        // after would agree and the test would pass without proving anything.
        ASSERT_GT(drawn, 16);
        // No processEvents() may come between this publish and the layout pass. A turn of the
        // event loop would carry out queued shows and hide the very state being checked, in which
        // the new drawing is there but no event has been handled yet.
        store->publish();
        // Laid out as the page is on its next request, before any queued show.
        section.layout()->activate();
        EXPECT_EQ(section.sizeHint().height(), drawn);
    }
}

// The band drawn again keeps the operator's focus on the control of the
// same name: hidden with the old drawing, it would go along the Tab chain,
// and the page around the band would scroll to wherever it landed.
TEST_F(InvitationsViewsTest, SectionDrawnAgainKeepsTheOperatorsFocus)
{
    const QUuid eventId = richEvent();
    sentAndLive(eventId);
    openAndLoad(eventId);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    // A focusable neighbour on either side of the section gives a lost focus somewhere to go.
    // Without them it could stay in the section for want of another widget, and the test would not
    // notice.
    auto *before = new QPushButton(QStringLiteral("Before"), &window);
    column->addWidget(before);
    auto *section = new EventStdSection(*store, context, &images(), *store->selectedEvent, &window);
    column->addWidget(section);
    column->addWidget(new QPushButton(QStringLiteral("After"), &window));
    window.resize(1100, 400);
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() answers a widget only while one of the application's windows is
    // active, so the focus checks would fail for the wrong reason without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    section->setExpanded(true);
    QCoreApplication::processEvents();
    for (const QString &name : {QStringLiteral("stdSend"), QStringLiteral("stdDeactivate")}) {
        SCOPED_TRACE(name.toStdString());
        // A QPointer turns null when its widget is destroyed. That is how the test later tells a
        // replaced button from one that was merely updated.
        const QPointer<QAbstractButton> button = section->button(name);
        ASSERT_TRUE(button);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), button.data());
        store->publish();
        // processEvents() does not carry out deleteLater() when called outside a running event
        // loop, so the deferred deletions are sent by hand. Otherwise the old button would still
        // exist and the check for a redraw would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_FALSE(button) << "drawn again";
        // The name is looked up again, because the focus has to be on the new button; the old one
        // is gone by now.
        EXPECT_EQ(QApplication::focusWidget(), section->button(name));
    }
}

// Every legacy guest on the hold list e-mailed already: the send's
// confirmation opens with its send off, and says why on it.
TEST_F(InvitationsViewsTest, SendConfirmationWithNobodyLeftSaysWhyItsSendIsOff)
{
    const QUuid eventId = richEvent();
    // All 12 legacy guests of this state are already sent and no further guest is added, which
    // leaves the confirmation with nobody to send to. The section's own send button is still
    // offered.
    sentAndLive(eventId);
    openAndLoad(eventId);
    EventStdSection section(*store, context, &images(), *store->selectedEvent);
    section.show();
    section.setExpanded(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(section.button(QStringLiteral("stdSend")));
    section.button(QStringLiteral("stdSend"))->click();
    ASSERT_TRUE(section.sendSheet()->isShown());
    auto *confirm = section.sendSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(confirm->isEnabled());
    // Asks for a reason that is not blank, without fixing its wording.
    EXPECT_FALSE(shownToolTip(*confirm).trimmed().isEmpty());
}

TEST_F(InvitationsViewsTest, FailedEnableShowsItsErrorOnTheDisabledCard)
{
    const QUuid eventId = richEvent();
    openAndLoad(eventId);
    EventStdSection section(*store, context, &images(), *store->selectedEvent);
    section.resize(1100, 90);
    section.show();
    ASSERT_TRUE(section.button(QStringLiteral("stdEnable")));
    // The call is held on arrival, so the state while it runs can be looked at without racing the
    // answer. The fault has to be in place before the click that sends the call.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetStdEnabledProcedure)),
                     localbackend::Fault::suspend());
    section.button(QStringLiteral("stdEnable"))->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    // While the call runs the button gives way to a progress indicator.
    EXPECT_FALSE(section.button(QStringLiteral("stdEnable")));
    // Set while the call is still held and before it is released, so that the released call meets
    // this failure. The text is one the section must not show.
    standIn.fail(QString::fromLatin1(EventsService::kSetStdEnabledProcedure), QStringLiteral("P0001"),
                 QStringLiteral("Save-the-dates are not available for this workspace."));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !store->isUpdatingStdEnabled; }, kStandInFinishes));
    QCoreApplication::processEvents();
    // The console's sentence, never the server's text.
    EXPECT_EQ(section.textOf(QStringLiteral("stdError")), QString::fromLatin1(backend_failure_text::kGeneral));
    // With the call over the button is back, so the operator can try again beside the error.
    EXPECT_TRUE(section.button(QStringLiteral("stdEnable")));

    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        store->publish();
        section.resize(1100, section.sizeHint().height());
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(section, QStringLiteral("std-section-disabled-error-") + mode));
    }
}

TEST_F(InvitationsViewsTest, CancelledEventOffersNoSendsButStillTheSwitchOff)
{
    const QUuid eventId = richEvent(QStringLiteral("cancelled"));
    // One member guest, added before the load, is what the "1 member" in the status line below
    // counts, in the singular.
    addMemberGuestEverywhere(eventId, QStringLiteral("Ada Quill"));
    openAndLoad(eventId);
    // Switched on through the store, since a cancelled event's section is not expected to offer
    // it. It is awaited before the section is built, so the first drawing already shows the
    // enabled state.
    await(store->setStdEnabled(eventId, true), kStandInFinishes);
    EventStdSection section(*store, context, &images(), *store->selectedEvent);
    section.setExpanded(true);
    // Editing, sending and both member actions are gone for a cancelled event. The loop names the
    // button in its message, as the four checks share one line.
    for (const char *name : {"stdEdit", "stdSend", "stdActivate", "stdDeactivate"})
        EXPECT_FALSE(section.button(QString::fromLatin1(name))) << name;
    ASSERT_TRUE(section.button(QStringLiteral("stdDisable")));
    EXPECT_EQ(section.textOf(QStringLiteral("stdMemberStatus")),
              QStringLiteral("Not activated — 1 member will see the date-hold card"));
    // Unlike the deactivation of the in-app card, this click starts the call directly, with no
    // confirmation sheet; the flag tells when it has ended.
    section.button(QStringLiteral("stdDisable"))->click();
    ASSERT_TRUE(waitUntil([&] { return !store->isUpdatingStdEnabled; }, kStandInFinishes));
    EXPECT_TRUE(section.button(QStringLiteral("stdEnable")));
}

TEST_F(InvitationsViewsTest, HeroSheetOffersWhatTheImageAllows)
{
    const QUuid eventId = richEvent();
    openAndLoad(eventId);
    EditStdHeroSheet sheet(*store, *store->selectedEvent, &images());
    const QString picked = writeFile(QStringLiteral("hero.png"), pictureBytes("PNG", QColor(0xC8, 0x7F, 0x4A)));
    // Stands in for the file dialog, which would block an offscreen run. It answers the path at
    // once, so the click on the choose button completes the pick before it returns.
    sheet.setFilePicker([picked](QWidget *) { return picked; });
    sheet.show();
    // The event has no hero image yet, so there is nothing to remove. The save button, in
    // contrast, is shown but off until something is picked.
    EXPECT_FALSE(sheet.button(QStringLiteral("stdHeroRemove")));
    ASSERT_TRUE(sheet.button(QStringLiteral("stdHeroSave")));
    EXPECT_FALSE(sheet.button(QStringLiteral("stdHeroSave"))->isEnabled());
    EXPECT_EQ(sheet.button(QStringLiteral("stdHeroChoose"))->text(), QStringLiteral("[ CHOOSE IMAGE\u2026 ]"));

    sheet.button(QStringLiteral("stdHeroChoose"))->click();
    EXPECT_EQ(sheet.button(QStringLiteral("stdHeroChoose"))->text(), QStringLiteral("[ REPLACE\u2026 ]"));
    EXPECT_TRUE(sheet.button(QStringLiteral("stdHeroSave"))->isEnabled());
    ASSERT_TRUE(sheet.button(QStringLiteral("stdHeroDiscard")));
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // Not rebuilt: the discard link's amber follows the theme by itself.
        EventsThemeScope theme(look == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        // Read right after the look changes, with no publish in between: the colour has to follow
        // the theme on the existing button.
        EXPECT_EQ(sheet.button(QStringLiteral("stdHeroDiscard"))->palette().color(QPalette::ButtonText),
                  palette::warning(look));
    }
    {
        // Its ink reads on the sheet after each switch while it shows.
        EventsThemeScope theme(QStringLiteral("dark"));
        // One pointer serves both switches, so the link must survive them. The scope starts in
        // dark, which makes the switch to light a real change and the one back to dark another.
        QAbstractButton *discard = sheet.button(QStringLiteral("stdHeroDiscard"));
        for (const char *mode : {"light", "dark"}) {
            SCOPED_TRACE(mode);
            ThemeManager::shared().setMode(QString::fromLatin1(mode));
            QCoreApplication::processEvents();
            // The sheet is grabbed and not the button alone, cut to the button's rectangle in the
            // sheet's coordinates. The picture then holds the caption on the background it really
            // stands on.
            const QImage picture = sheet.grab(QRect(discard->mapTo(&sheet, QPoint()), discard->size())).toImage();
            EXPECT_GE(inkContrast(picture), 4.5) << "the discard caption against the box";
        }
    }
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        store->publish();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(sheet, QStringLiteral("std-hero-sheet-") + mode));
    }

    bool closed = false;
    // Connected before the click, so a close request cannot slip by unnoticed.
    QObject::connect(&sheet, &EditStdHeroSheet::closeRequested, [&] { closed = true; });
    sheet.button(QStringLiteral("stdHeroSave"))->click();
    // The saving flag is up as soon as click() returns, and cancelling is off while it is, so the
    // sheet cannot be left halfway through a save.
    EXPECT_TRUE(store->isSavingStdHero());
    EXPECT_FALSE(sheet.button(QStringLiteral("stdHeroCancel"))->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return closed; }, kStandInFinishes)) << sheet.errorText().toStdString();
    EXPECT_TRUE(store->stdHeroMediaURL);
}

// A file that starts like an image and then breaks off is refused in the
// sheet with a plain line; the stored picture stays and nothing is sent.
TEST_F(InvitationsViewsTest, HeroSheetRefusesAnUnreadableImageAndKeepsTheStoredOne)
{
    // The image cache fetches the stored picture without the session's client;
    // trusted first, since the store's warm-up may fetch it as soon as it is saved.
    standIn.trustProcessWide();
    const QUuid eventId = richEvent();
    openAndLoad(eventId);
    ASSERT_TRUE(await(store->saveStdHero(eventId, pictureBytes("PNG", QColor(0xC8, 0x7F, 0x4A))), kStandInFinishes));
    ASSERT_TRUE(store->selectedEvent && store->selectedEvent->stdHeroImagePath);
    // Kept as a copy, to compare with whatever the store's event holds at the end.
    const std::optional<QString> storedPath = store->selectedEvent->stdHeroImagePath;
    // Counted after the save that set the test up, whose own call is thereby part of the baseline.
    // The same number at the end means the refused file caused no call.
    const qsizetype heroCalls = standIn.callsOf(QString::fromLatin1(EventsService::kSetStdHeroProcedure)).size();

    EditStdHeroSheet sheet(*store, *store->selectedEvent, &images());
    const QByteArray whole = pictureBytes("PNG", QColor(0x3B, 0x82, 0xF6));
    // The first half of a real PNG keeps its signature, so the file passes as an image by its
    // opening bytes and fails when it is decoded.
    const QString broken = writeFile(QStringLiteral("broken.png"), whole.left(whole.size() / 2));
    sheet.setFilePicker([broken](QWidget *) { return broken; });
    sheet.show();
    // The sheet rebuilds its body: any picture of the stored image counts.
    const auto storedShown = [&sheet] {
        // Searched again on each poll, since a rebuild replaces these widgets and a pointer kept
        // from before could be stale. A picture counts once it is visible and has loaded, not when
        // its widget merely exists.
        const QList<CachedRemoteImage *> stored = sheet.findChildren<CachedRemoteImage *>(QStringLiteral("stdHeroStored"));
        return std::any_of(stored.begin(), stored.end(), [](const CachedRemoteImage *image) {
            return image->isVisible() && !image->image().isNull();
        });
    };
    ASSERT_TRUE(waitUntil(storedShown, kStandInFinishes)) << "the stored picture shows";
    sheet.button(QStringLiteral("stdHeroChoose"))->click();
    EXPECT_TRUE(waitUntil(storedShown, kStandInFinishes)) << "the stored picture still shows";
    EXPECT_EQ(sheet.errorText(), QString::fromLatin1(StdHeroEditorModel::kUnreadableText));
    ASSERT_TRUE(sheet.button(QStringLiteral("stdHeroSave")));
    EXPECT_FALSE(sheet.button(QStringLiteral("stdHeroSave"))->isEnabled()) << "nothing to save";
    EXPECT_TRUE(sheet.button(QStringLiteral("stdHeroRemove"))) << "the stored picture is still the one shown";
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        store->publish();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(sheet, QStringLiteral("std-hero-sheet-unreadable-") + mode));
    }
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kSetStdHeroProcedure)).size(), heroCalls);
    EXPECT_EQ(store->selectedEvent->stdHeroImagePath, storedPath);
}

// A change of the store the sheet shows builds its controls again: the
// control the operator was on keeps the focus, so Tab goes on from it.
TEST_F(InvitationsViewsTest, HeroSheetKeepsTheFocusThroughAChangeOfTheStore)
{
    standIn.trustProcessWide();
    const QUuid eventId = richEvent();
    openAndLoad(eventId);
    // A stored picture is what makes the remove button appear, the first of the three controls the
    // loop goes through.
    ASSERT_TRUE(await(store->saveStdHero(eventId, pictureBytes("PNG", QColor(0xC8, 0x7F, 0x4A))), kStandInFinishes));
    EditStdHeroSheet sheet(*store, *store->selectedEvent, &images());
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    for (const QString &name : {QStringLiteral("stdHeroRemove"), QStringLiteral("stdHeroChoose"), QStringLiteral("stdHeroCancel")}) {
        SCOPED_TRACE(name.toStdString());
        const QPointer<QAbstractButton> button = sheet.button(name);
        ASSERT_TRUE(button);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), button.data());
        // The button's name makes the message different on each pass. The same text twice would be
        // no change to what the sheet shows, and the sheet then leaves its controls alone, so the
        // second pass would not test a rebuild.
        store->errorMessage = QStringLiteral("The events could not be read (%1).").arg(name);
        store->publish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_FALSE(button) << "built again";
        EXPECT_EQ(QApplication::focusWidget(), sheet.button(name));
        // With no widget given, QTest sends the key to the one that has the focus, as a real key
        // press would. The focus must then land on a child of the sheet.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        EXPECT_TRUE(next && sheet.isAncestorOf(next)) << "Tab went nowhere";
    }
}

// A change of the store the sheet does not show (another read answering
// late) leaves its controls as they are: the focused one is not replaced
// under the operator's keys or a screen reader.
TEST_F(InvitationsViewsTest, HeroSheetLeavesItsControlsThroughAChangeItDoesNotShow)
{
    const QUuid eventId = richEvent();
    openAndLoad(eventId);
    EditStdHeroSheet sheet(*store, *store->selectedEvent, &images());
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    const QPointer<QAbstractButton> choose = sheet.button(QStringLiteral("stdHeroChoose"));
    ASSERT_TRUE(choose);
    choose->setFocus(Qt::TabFocusReason);
    // Flipped and not set to a fixed value, so the store really changes whatever the flag was
    // before.
    store->isLoadingInvitations = !store->isLoadingInvitations;
    store->publish();
    // Sent here although no deletion is expected: a wrongly replaced button would otherwise still
    // be waiting for its deferred delete, and the check below would pass by mistake.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(choose) << "built again";
    EXPECT_EQ(QApplication::focusWidget(), choose.data());
}

} // namespace
} // namespace orvo::test
