/*
 * Runs the collaborator sheet through the shared gate-flip check, to see that a typed name is
 * still there afterwards. The test supplies a row of three callbacks, which open the sheet, type
 * into it and read it back, and runSheetGateFlipRow decides when to call them. The event must be
 * loaded in the staged shell before the row runs.
 */
#include "SharingTestSupport.h"

#include "events/views/module/EventDetailView.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"

#include <QLineEdit>

namespace orvo::test {
namespace {

class CollabSheetGateFlipTest : public SharingViewTest
{
};

// The collaborator sheet's new-link form, asked for as the guest list asks,
// over the event's detail in the console's shell.
TEST_F(CollabSheetGateFlipTest, TypedInputSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    const QUuid eventId = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                                   {{QStringLiteral("starts_at"), eventsDaysFromNow(12)}});
    ShellSheetStage stage(*session, TovelModule::events);
    openAndLoad(eventId);
    EventDetailView *shown = stage.moduleView<EventDetailView>();
    ASSERT_NE(shown, nullptr);
    // The field is looked up from the sheet at each use, so no pointer to an old form is kept. It
    // is null when the content is missing or of another type.
    auto field = [](SheetHost &sheet) {
        auto *collab = qobject_cast<GuestListCollabSheet *>(sheet.content());
        return collab ? collab->nameField() : nullptr;
    };
    const SheetGateFlipRow row{
        "collaborator sheet",
        [&]() -> SheetHost * {
            requestGuestListShareSheet(*store, eventId);
            // Waits for the form and for the end of the shares' loading, so typing does not start
            // under a running load. A timeout gives the row a null sheet.
            const bool open = waitUntil(
                [&] { return shown->shareSheetHost()->content() && !store->isLoadingShares; }, kStandInFinishes);
            return open ? shown->shareSheetHost()->sheet() : nullptr;
        },
        [&](SheetHost &sheet, const QString &text) {
            QLineEdit *name = field(sheet);
            ASSERT_NE(name, nullptr);
            typeIntoLineEdit(*name, text);
        },
        [&](SheetHost &sheet) { return field(sheet) ? field(sheet)->text() : QString(); }};
    runSheetGateFlipRow(stage.stage(), row);
}

} // namespace
} // namespace orvo::test
