// A sheet whose change is out keeps its host through whatever the operator
// and the session can do meanwhile: the console recovering, a blip, the
// module access read again, the workspace turned read-only and back, the
// sign-in lost and given again, the saved sign-in unreadable and read again,
// the window's close (while signing in again too: answered, the sheet leaves
// the sign-in screen free), and a module switch made while the gate hid the
// sheet. The send's answer then lands in the same sheet, with what was typed.
#include "events/service/EventsService.h"
#include "events/views/forms/EventFormSheets.h"
#include "events/views/module/EventsModuleView.h"
#include "backend/SessionRestoreOutcome.h"
#include "backend/TovelRequestDisposition.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "support/ReadOnlyTable.h"
#include "design/controls/DeskButtonChrome.h"
#include "support/Await.h"

#include <QAbstractButton>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// One thing that happens while the sheet sends. run gets the whole console and has to leave the
// gate open again, which the loop checks after each move.
struct MidSendMove
{
    const char *name;
    std::function<void(ReadOnlyShell &)> run;
};

TEST(ShellSendingSheet, KeepsItsHostThroughEveryMoveWhileItSends)
{
    // One console, one sheet and one request serve the whole test: the moves run one after another
    // on the same objects, so their order matters and a sheet lost in one move ends the test.
    ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::events, ReadOnlyShell::ReadOnlyBy::membership);
    AppState &app = console.app();
    auto *module = console.stage().moduleView<EventsModuleView>();
    ASSERT_NE(module, nullptr);
    // The button can come late and be disabled at first, so both are waited for before the click.
    ASSERT_TRUE(waitUntil([&] { return module->newEventButton() && module->newEventButton()->isEnabled(); },
                          kStandInFinishes));
    module->newEventButton()->click();
    // The host, its dialog and the title field are held in QPointers, which turn null when the
    // object is deleted. That is how the loop can tell a lost sheet without touching freed memory.
    QPointer<SheetHost> sheet = module->formSheets()->createSheet();
    ASSERT_TRUE(waitUntil([&] { return sheet && sheet->isShown() && sheet->content(); }, kStandInFinishes));
    QPointer<QDialog> dialog = sheet->dialog();
    QPointer<QLineEdit> title = sheet->content()->findChild<QLineEdit *>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    const QString typed = QStringLiteral("Rose & Thorn supper");
    typeIntoLineEdit(*title, typed);
    // The hold is placed before the click; set afterwards, the answer could arrive first and no
    // move would meet a sheet that is still sending.
    console.standIn().suspendNext(QString::fromLatin1(EventsService::kCreateEventProcedure));
    auto *create = sheet->content()->findChild<QAbstractButton *>(QStringLiteral("createEvent"));
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(create->isEnabled());
    create->click();
    ASSERT_TRUE(console.standIn().waitForSuspended()) << "the create is out";
    ASSERT_TRUE(sheet->refusesClose()) << "the sheet sends";

    const MidSendMove moves[] = {
        {"a blip", [](ReadOnlyShell &c) {
             c.app().setSessionGate(TovelSessionGate::recovering);
             // A turn of the event loop between the two gate changes lets work queued by the
             // closed gate run before it opens again.
             QCoreApplication::processEvents();
             c.app().setSessionGate(TovelSessionGate::open);
         }},
        {"a recovery", [](ReadOnlyShell &c) {
             // Unlike the blip, which sets the gate directly, this goes through the app's own
             // handling of a failed request and of the recovery after it.
             await(c.app().handle(TovelRequestDisposition::retryWhenConnected()));
             QCoreApplication::processEvents();
             await(c.app().handleRecovered());
         }},
        {"the module access read again", [](ReadOnlyShell &c) { await(c.app().loadModuleAvailability()); }},
        {"read-only and back", [](ReadOnlyShell &c) {
             turnWorkspaceAccess(c, true);
             turnWorkspaceAccess(c, false);
         }},
        {"the sign-in lost and given again", [](ReadOnlyShell &c) {
             await(c.app().handleTerminalLoss());
             QCoreApplication::processEvents();
             await(c.app().completeSignIn());
         }},
        {"the saved sign-in unreadable and read again", [](ReadOnlyShell &c) {
             await(c.app().applyRestoreOutcome(SessionRestoreOutcome::storageFailure, true));
             QCoreApplication::processEvents();
             EXPECT_TRUE(c.app().phase().isReady()) << "the workspace stays on screen";
             EXPECT_EQ(c.app().sessionGate(), TovelSessionGate::storageUnavailable);
             // The retry reads the sign-in again and must bring the gate back to open, as the loop
             // requires.
             await(c.app().retryConnection());
         }},
        {"the window's close", [](ReadOnlyShell &c) {
             QWidget *window = c.shell().window();
             EXPECT_FALSE(window->close()) << "the window stays while the sheet sends";
         }},
        {"the window's close while signing in again", [&sheet](ReadOnlyShell &c) {
             await(c.app().handleTerminalLoss());
             QCoreApplication::processEvents();
             EXPECT_FALSE(c.shell().window()->close()) << "the window stays while the sheet sends";
             // A failed ASSERT leaves only this lambda, so completeSignIn() would not run; the
             // loop's check of the gate then ends the test.
             ASSERT_TRUE(sheet && sheet->closeRefusedNotice()) << "the sheet shows to say why";
             // Confirming the notice hides the sheet but must not destroy it: after the sign-in
             // below, the loop waits for the same sheet to show again.
             sheet->closeRefusedNotice()->sheet()->card()->confirmButton()->click();
             EXPECT_TRUE(waitUntil([&] { return !sheet->isShown(); }, kStandInFinishes))
                 << "answered, the sheet leaves the sign-in screen free";
             await(c.app().completeSignIn());
         }},
        {"a module switch behind the gate", [](ReadOnlyShell &c) {
             c.app().setSessionGate(TovelSessionGate::recovering);
             QCoreApplication::processEvents();
             // With the gate recovering, the switch is allowed although the sheet is still
             // sending. The gate then opens on Directory, and only the return to Events can bring
             // the sheet back.
             EXPECT_TRUE(c.shell().switchToModule(TovelModule::directory));
             QCoreApplication::processEvents();
             c.app().setSessionGate(TovelSessionGate::open);
             QCoreApplication::processEvents();
             EXPECT_TRUE(c.shell().switchToModule(TovelModule::events));
         }},
    };
    for (const MidSendMove &move : moves) {
        SCOPED_TRACE(move.name);
        move.run(console);
        QCoreApplication::processEvents();
        // processEvents() can leave deleteLater() calls queued. Delivering them here makes a host
        // already marked for deletion disappear now, so the QPointer checks below see it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(app.sessionGate(), TovelSessionGate::open);
        ASSERT_FALSE(sheet.isNull()) << "the sheet's host went while it sent";
        ASSERT_FALSE(dialog.isNull()) << "the sheet went while it sent";
        EXPECT_TRUE(waitUntil([&] { return sheet && sheet->isShown(); }, kStandInFinishes));
        // Comparing addresses rules out a new dialog built with the same text.
        EXPECT_EQ(sheet->dialog(), dialog.data()) << "the same sheet";
        ASSERT_FALSE(title.isNull());
        EXPECT_EQ(title->text(), typed);
        EXPECT_TRUE(sheet->refusesClose()) << "still sending";
        // Should a move have left the window hidden, it is shown again so that the next one starts
        // from a visible shell.
        if (QWidget *window = console.shell().window(); !window->isVisible())
            window->show();
    }
    console.standIn().releaseSuspended();
    // Either ending will do: the sheet is gone, or it is still there and no longer refuses to
    // close.
    EXPECT_TRUE(waitUntil([&] { return !sheet || !sheet->refusesClose(); }, kStandInFinishes));
    const QList<QJsonObject> sent = console.standIn().callsOf(QString::fromLatin1(EventsService::kCreateEventProcedure));
    // The calls are counted over the whole test, so a move that sent the create again would make
    // this 2. It also guards first() below against an empty list.
    ASSERT_EQ(sent.size(), 1) << "sent once, whatever came between";
    EXPECT_EQ(sent.first().value(QStringLiteral("p_title")).toString(), typed);
}

} // namespace
} // namespace orvo::test
