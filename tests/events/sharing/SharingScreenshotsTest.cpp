/*
 * Takes events of the demo season through the sharing and sending views and saves a picture at
 * each stop, first dark, then light. Both looks run in one test over the same store, and nothing
 * is reset between them, so links made or revoked and mail sent in the dark pass carry over into
 * the light one. The sheets hang off the detail shown last, so the dinner has to be on screen
 * before its sharing sheet is asked for.
 */
#include "events/sharing/SharingTestSupport.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace orvo::test {
namespace {

// The demo workspace's own season, as a signed-in operator sees it.
class SharingScreenshotsTest : public SharingViewTest
{
protected:
    // GoogleTest runs the constructor before SetUp, so the flag is already off when the base
    // fixtures set up.
    SharingScreenshotsTest() { ownEventsArea = false; }

    // Gives a copy of the first row with exactly this title, or nullopt; the copy stays usable
    // when the store's list is replaced.
    std::optional<EventRow> demoEvent(const QString &title) const
    {
        for (const EventRow &row : std::as_const(store->events)) {
            if (row.title == title)
                return row;
        }
        return std::nullopt;
    }
};

// The detail of an upcoming dinner, a past show and a cancelled event with
// their send blocks, the sharing sheet with a link just made, and a send's
// outcome and result, in both looks.
TEST_F(SharingScreenshotsTest, DemoSeasonDetailSharingAndSends)
{
    await(store->loadEvents(true), kStandInFinishes);
    const std::pair<const char *, const char *> details[] = {{"Autumn Collectors' Dinner", "upcoming-dinner"},
                                                             {"Resort Runway Show", "past-show"},
                                                             {"Archive Sample Sale", "cancelled"}};
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        for (const auto &[title, name] : details) {
            SCOPED_TRACE(title);
            const std::optional<EventRow> event = demoEvent(QString::fromUtf8(title));
            ASSERT_TRUE(event) << "the demo season has it";
            // Builds a new view into detail and destroys the one before, so no pointer into an
            // earlier detail may be kept.
            showDetail(event->id);
            QCoreApplication::processEvents();
            EXPECT_TRUE(saveEventsScreenshot(*detail, QStringLiteral("sharing-detail-%1-%2").arg(QString::fromLatin1(name), mode)));
        }

        // The dinner: its sharing sheet with a link just made.
        const std::optional<EventRow> dinner = demoEvent(QStringLiteral("Autumn Collectors' Dinner"));
        // The loop above left the cancelled event on screen, and openShareSheet waits on the host
        // of the current detail.
        showDetail(dinner->id);
        GuestListCollabSheet *sheet = openShareSheet(dinner->id);
        ASSERT_TRUE(sheet);
        EXPECT_GT(sheet->linksList()->linksModel()->rowCount(), 0) << "the demo dinner is shared already";
        sheet->nameField()->setText(mode == QLatin1String("dark") ? QStringLiteral("Maison Ardent Production")
                                                                   : QStringLiteral("Atelier Nord Casting"));
        sheet->emailField()->setText(QStringLiteral("production@ardent.example"));
        sheet->passwordField()->setText(QStringLiteral("harbour-lights"));
        sheet->createButton()->click();
        // Creation ends in two places, the sheet's own flag and the store's reading of the links.
        // Waiting for both keeps a half-updated list out of the picture.
        ASSERT_TRUE(waitUntil([&] { return !sheet->isCreating() && !store->isLoadingShares; }, kStandInFinishes));
        ASSERT_TRUE(sheet->justCreated()) << store->shareError.value_or(QString()).toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(*sheet, QStringLiteral("sharing-sheet-") + mode));
        // One link revoked, as the list shows it.
        if (store->guestListShares.first().status == QStringLiteral("active")) {
            // Reached while the first link is still active; one revoked earlier is pictured as it
            // stands.
            await(store->revokeGuestListShare(store->guestListShares.first().id, dinner->id), kStandInFinishes);
            QCoreApplication::processEvents();
        }
        auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("sheetScroll"));
        ASSERT_TRUE(scroll);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(*sheet, QStringLiteral("sharing-sheet-links-") + mode));
        sheet->button(QStringLiteral("done"))->click();
        // The sheet pointer must not be used from here on, as the host has let go of its content.
        ASSERT_TRUE(waitUntil([&] { return !detail->shareSheetHost()->content(); }, kStandInFinishes));

        // A send and its outcome: the invitations where any are left, then
        // a reminder and its result.
        if (QAbstractButton *send = detail->button(QStringLiteral("sendInvitations")); send && send->isEnabled()) {
            send->click();
            detail->sendSheets()->invitationsSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
            ASSERT_TRUE(waitUntil([&] { return !store->isSendingLegacyInvitations(); }, kStandInFinishes));
        }
        await(store->sendReminders(dinner->id), kStandInFinishes);
        // The store's task can end before the view has reacted, so the result sheet itself is
        // waited for.
        ASSERT_TRUE(waitUntil([&] { return detail->sendSheets()->resultSheet()->isShown(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(*detail->sendSheets()->resultSheet()->content(),
                                         QStringLiteral("sharing-send-result-") + mode));
        detail->sendSheets()->resultSheet()->dialog()->reject();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(*detail, QStringLiteral("sharing-send-row-") + mode));
    }
}

} // namespace
} // namespace orvo::test
