/*
 * Opens the create and edit event sheets inside a shell stage and hands each to
 * runSheetGateFlipRow, together with one callback that types into a named line edit and one that
 * reads it back. Both rows share one stage, one module view and one store, so the store's show
 * flags are lowered after each row before the next one opens its sheet.
 */
#include "events/forms/EventFormsTestSupport.h"

#include "events/views/module/EventsModuleView.h"
#include "events/views/forms/EventFormSheets.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAbstractButton>

namespace orvo::test {
namespace {

// The Events screen's sheets that hold typed input, opened the way the
// operator opens them.
class EventSheetGateFlipTest : public EventFormsTest
{
};

TEST_F(EventSheetGateFlipTest, TypedInputSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    const QUuid id = addEvent(QStringLiteral("Gate Dinner"), QStringLiteral("dinner"));
    ShellSheetStage stage(*session, TovelModule::events);
    EventsModuleView *module = stage.moduleView<EventsModuleView>();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(waitUntil([&] { return module->area() == EventsModuleView::Area::list; }, kStandInFinishes));
    EventFormSheets *sheets = module->formSheets();

    const SheetGateFlipRow rows[] = {
        {"create event form",
         [&] {
             module->newEventButton()->click();
             return sheets->createSheet();
         },
         typeIntoSheetLineEdit(QStringLiteral("title")), readSheetLineEdit(QStringLiteral("title"))},
        {"edit event form",
         [&] {
             // The event and the starting place are set before publish, so whatever reacts to it
             // finds them together with the raised flag.
             store->selectedEvent = storedEvent(id);
             store->editStartsAtHero = false;
             store->showEditSheet = true;
             store->publish();
             return sheets->editSheet();
         },
         typeIntoSheetLineEdit(QStringLiteral("venueName")), readSheetLineEdit(QStringLiteral("venueName"))},
    };
    for (const SheetGateFlipRow &row : rows) {
        runSheetGateFlipRow(stage.stage(), row);
        store->showCreateSheet = false;
        store->showEditSheet = false;
        store->publish();
    }
}

} // namespace
} // namespace orvo::test
