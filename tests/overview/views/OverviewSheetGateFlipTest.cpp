// The Overview's edit sheets in the console's shell, through the gate-flip
// table: the add-widget, reset and picker sheets hold no typed input, so each is
// the same sheet after the gate, a recovery and a module switch, and closes
// with the window; the clocks' search and the season filters' typed city
// are kept through all of them.
#include "app/session/WorkspaceSession.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "overview/OverviewState.h"
#include "overview/layout/OverviewLayoutState.h"
#include "overview/views/OverviewEditSheets.h"
#include "overview/views/OverviewModuleView.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// What a sheet without a field shows: its header's first line.
QString sheetHeading(SheetHost &sheet)
{
    QWidget *content = sheet.content();
    if (!content)
        return {};
    const QList<QLabel *> labels = content->findChildren<QLabel *>();
    return labels.isEmpty() ? QString() : labels.first()->text();
}

TEST(OverviewSheetGateFlipTest, EditSheetsSurviveTheGateTheModuleSwitchAndCloseWithTheWindow)
{
    StandIn standIn;
    standIn.installDemo();
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    ShellSheetStage stage(session, TovelModule::overview);
    auto *view = stage.moduleView<OverviewModuleView>();
    ASSERT_TRUE(view) << "the shell shows the Overview's own screen";
    auto *state = session.findChild<OverviewState *>();
    ASSERT_TRUE(waitUntil([&] { return view->canEdit(); }, kStandInFinishes));

    const auto opened = [&](std::function<void()> open) {
        return [&, open]() -> SheetHost * {
            // The module's view may have been built again by the switch.
            view = stage.moduleView<OverviewModuleView>();
            if (!state->editSession().isEditing())
                view->beginEditing();
            open();
            SheetHost *shown = nullptr;
            waitUntil([&] { return (shown = shownSheetUnder(stage.shell())) != nullptr; }, kStandInFinishes);
            return shown;
        };
    };
    // A widget of the type in the draft, for its picker.
    const auto draftWidgetOf = [&](const char *type) {
        std::optional<QUuid> target;
        for (const OverviewWidgetInstance &widget : state->editSession().draft()) {
            if (widget.typeID == QLatin1String(type))
                target = widget.instanceID;
        }
        return target;
    };
    const auto picker = [&](const char *type, OverviewEditSession::PickerKind kind) {
        return [&, type, kind] {
            OverviewEditSession &edit = state->editSession();
            std::optional<QUuid> target = draftWidgetOf(type);
            if (!target) {
                edit.addWidget(*overviewWidgetDefinition(QString::fromLatin1(type)), state->availableWidgetDefinitions());
                target = edit.draft().last().instanceID;
            }
            edit.presentPicker(*target, kind);
        };
    };
    // A widget of the type in the draft, for its settings sheet.
    const auto settings = [&](const char *type, OverviewEditSheet::Kind kind) {
        return [&, type, kind] {
            const std::optional<QUuid> target = draftWidgetOf(type);
            ASSERT_TRUE(target) << "the starter layout has one";
            state->editSession().setSheet(OverviewEditSheet{kind, std::nullopt, std::nullopt, *target});
        };
    };
    const auto nothingToType = [](SheetHost &, const QString &) {};
    const SheetGateFlipRow rows[] = {
        {"add widget", opened([&] { view->presentAddWidget(); }), nothingToType, sheetHeading, false,
         QStringLiteral("Add Widget")},
        {"reset", opened([&] { view->presentReset(); }), nothingToType, sheetHeading, false,
         QStringLiteral("RESET OVERVIEW")},
        {"event picker", opened(picker("events.rsvp", OverviewEditSession::PickerKind::event)), nothingToType,
         sheetHeading, false, QStringLiteral("SELECT EVENT")},
        {"call-sheet picker", opened(picker("publishing.callSheet", OverviewEditSession::PickerKind::callSheet)),
         nothingToType, sheetHeading, false, QStringLiteral("SELECT CALL SHEET")},
        {"letter picker", opened(picker("publishing.lor", OverviewEditSession::PickerKind::lor)), nothingToType,
         sheetHeading, false, QStringLiteral("SELECT LOR")},
        {"world clock settings", opened(settings("utility.worldClocks", OverviewEditSheet::Kind::clocks)),
         typeIntoSheetLineEdit(QStringLiteral("clockSearch")), readSheetLineEdit(QStringLiteral("clockSearch"))},
        {"season filters", opened(settings("utility.seasonCalendar", OverviewEditSheet::Kind::season)),
         typeIntoSheetLineEdit(QStringLiteral("seasonCityText")), readSheetLineEdit(QStringLiteral("seasonCityText"))},
    };
    for (const SheetGateFlipRow &row : rows)
        runSheetGateFlipRow(stage.stage(), row);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
}

} // namespace
} // namespace orvo::test
