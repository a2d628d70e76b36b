// The Events screen's sheets that send, opened the way the operator opens
// them in the console's shell, each held at the stand-in while every way out
// is tried: a new event and an event's changed venue. Each stays saying why,
// and the answer ends it: saved, the sheet closes; refused, the sheet says so
// with what was typed still in it.
#include "events/forms/EventFormsTestSupport.h"

#include "design/controls/DeskButtonChrome.h"
#include "events/views/forms/EventFormSheets.h"
#include "events/views/module/EventsModuleView.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ShellSheetStage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace orvo::test {
namespace {

class EventSheetsHeldWhileSendingTest : public EventFormsTest
{
};

// Null when the sheet has no content or no line edit with that object name, so callers check the
// result before using it.
QLineEdit *sheetField(SheetHost &sheet, const char *name)
{
    return sheet.content() ? sheet.content()->findChild<QLineEdit *>(QString::fromLatin1(name)) : nullptr;
}

// Types `text` at the end of the sheet's field `name`.
bool typeInto(SheetHost *sheet, const char *name, const QString &text)
{
    // A null host counts as a failure just like a missing field, which lets the open callbacks
    // pass on the result of createSheet or editSheet unchecked.
    QLineEdit *field = sheet ? sheetField(*sheet, name) : nullptr;
    if (!field)
        return false;
    field->setFocus();
    // Moves the cursor to the end without selecting, so the typed keys add to the text the sheet
    // loaded and do not replace it.
    field->end(false);
    QTest::keyClicks(field, text);
    return true;
}

QAbstractButton *sheetButton(SheetHost &sheet, const char *name)
{
    return sheet.content() ? sheet.content()->findChild<QAbstractButton *>(QString::fromLatin1(name)) : nullptr;
}

TEST_F(EventSheetsHeldWhileSendingTest, EverySheetThatSendsStaysUntilItsAnswerComes)
{
    const QUuid id = addEvent(QStringLiteral("Held Dinner"), QStringLiteral("dinner"));
    ShellSheetStage stage(*session, TovelModule::events);
    EventsModuleView *module = stage.moduleView<EventsModuleView>();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(waitUntil([&] { return module->area() == EventsModuleView::Area::list; }, kStandInFinishes));
    EventFormSheets *sheets = module->formSheets();

    // Saved, the sheet closes; refused, it says why and keeps `field` as typed.
    const auto ends = [](bool refused, const char *field, QString typed) {
        // Captures by value because the returned check runs after this call has ended, when the
        // parameters are gone.
        return [=](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            auto *error = sheet.content() ? sheet.content()->findChild<QLabel *>(QStringLiteral("errorLine")) : nullptr;
            QLineEdit *kept = sheetField(sheet, field);
            // Compares only the end of the field, because the edit rows type after whatever venue
            // was already there. If the first edit row has saved " & terrace", the refused one may
            // start from that text and still match.
            return sheet.isShown() && error && error->isVisible() && !error->text().isEmpty() && kept
                   && kept->text().endsWith(typed);
        };
    };
    const auto createRow = [&](const char *name, bool refused) {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QStringLiteral("orvo_console_create_event");
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        const QString typed = QStringLiteral("Held launch & supper");
        // `typed` is copied because it is local to createRow and the callback runs later; the
        // module and sheets live in the test body and can be held by reference.
        row.open = [&, typed]() -> SheetHost * {
            module->newEventButton()->click();
            SheetHost *sheet = sheets->createSheet();
            return typeInto(sheet, "title", typed) ? sheet : nullptr;
        };
        row.send = [](SheetHost &sheet) {
            QAbstractButton *create = sheetButton(sheet, "createEvent");
            ASSERT_NE(create, nullptr);
            // Waits for the button first, since click() on a disabled button does nothing and the
            // row would then have no call to hold.
            ASSERT_TRUE(waitUntil([&] { return create->isEnabled(); }, kStandInFinishes));
            create->click();
        };
        row.ownClose = [](SheetHost &sheet) { return sheetButton(sheet, "cancel"); };
        row.ended = ends(refused, "title", typed);
        return row;
    };
    const auto editRow = [&](const char *name, bool refused) {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QStringLiteral("orvo_console_update_event");
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        const QString typed = QStringLiteral(" & terrace");
        row.open = [&, typed]() -> SheetHost * {
            store->selectedEvent = storedEvent(id);
            store->editStartsAtHero = false;
            store->showEditSheet = true;
            store->publish();
            SheetHost *sheet = sheets->editSheet();
            return typeInto(sheet, "venueName", typed) ? sheet : nullptr;
        };
        // Returns nothing, as the ASSERT macros need; a failed one leaves this callback only, not
        // the whole test.
        row.send = [](SheetHost &sheet) {
            QAbstractButton *save = sheetButton(sheet, "saveChanges");
            ASSERT_NE(save, nullptr);
            ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }, kStandInFinishes));
            save->click();
        };
        row.ownClose = [](SheetHost &sheet) { return sheetButton(sheet, "cancel"); };
        row.ended = ends(refused, "venueName", typed);
        return row;
    };
    // Each sheet runs once saved and once refused, all on the same stage and store.
    const SheetHeldWhileSendingRow rows[] = {
        createRow("new event", false),
        createRow("new event, refused", true),
        editRow("event's venue", false),
        editRow("event's venue, refused", true),
    };
    for (const SheetHeldWhileSendingRow &row : rows) {
        runSheetHeldWhileSendingRow(standIn, *stage.shell().window(), row);
        // A refused row ends with its sheet still shown, so both flags are lowered here whatever
        // the outcome; otherwise the next row would start with the old sheet up.
        store->showCreateSheet = false;
        store->showEditSheet = false;
        store->publish();
        // Lets events already queued by the publish run before the next row opens its sheet.
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace orvo::test
