// Settings in the console's shell over the demo workspace: what the operator
// types into the Team page's invite form and the Documents page's defaults
// editor survives the gate, a trip to another module and the window's close.
#include "settings/SettingsState.h"
#include "settings/views/DocumentDefaultsEditor.h"
#include "settings/views/DocumentsSettingsView.h"
#include "settings/views/SettingsModule.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamView.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class SettingsShellGateFlipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standIn.installDemo();
        session = &workspace.open();
    }
    void TearDown() override
    {
        stage.reset();
        workspace.clear();
        states.clear();
        runs.clear();
    }
    // Settings on `page`, leaving for Publishing.
    SettingsModule *showSettings(SettingsSubarea page)
    {
        session->settingsState().setSubarea(page);
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::settings, TovelModule::publishing);
        return stage->moduleView<SettingsModule>();
    }

    StandIn standIn;
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    ReadyWorkspace workspace{states};
    WorkspaceSession *session = nullptr;
    std::unique_ptr<ShellSheetStage> stage;
};

TEST_F(SettingsShellGateFlipTest, TheInviteFormsTypedEmailSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    SettingsModule *module = showSettings(SettingsSubarea::team);
    ASSERT_NE(module, nullptr);
    const auto email = [](SheetHost &sheet) -> QLineEdit * {
        auto *form = sheet.content() ? sheet.content()->findChild<InviteForm *>() : nullptr;
        if (!form)
            form = qobject_cast<InviteForm *>(sheet.content());
        return form ? form->emailField() : nullptr;
    };
    const SheetGateFlipRow row{
        "invite form",
        [this]() -> SheetHost * {
            TeamView *team = nullptr;
            waitUntil([&] {
                SettingsModule *frame = stage->moduleView<SettingsModule>();
                team = frame ? qobject_cast<TeamView *>(frame->page()) : nullptr;
                return team != nullptr;
            }, kStandInFinishes);
            if (!team)
                return nullptr;
            team->openInviteForm();
            SheetHost *sheet = team->inviteSheet();
            waitUntil([&] { return sheet && sheet->isShown(); }, kStandInFinishes);
            return sheet;
        },
        [email](SheetHost &sheet, const QString &text) {
            QLineEdit *field = email(sheet);
            ASSERT_NE(field, nullptr);
            typeIntoLineEdit(*field, text);
        },
        [email](SheetHost &sheet) { return email(sheet) ? email(sheet)->text() : QString(); }};
    runSheetGateFlipRow(stage->stage(), row);
}

// The defaults editor is a page, not a sheet: its footer draft lives in the
// Publishing store, so the page built again after the gate, the recovery
// and the trip away shows what was typed.
TEST_F(SettingsShellGateFlipTest, TheDefaultsEditorsTypedFooterSurvivesTheGateAndTheModuleSwitch)
{
    ASSERT_NE(showSettings(SettingsSubarea::documents), nullptr);
    const auto footer = [this]() -> QPlainTextEdit * {
        QPlainTextEdit *field = nullptr;
        waitUntil([&] {
            SettingsModule *frame = stage->moduleView<SettingsModule>();
            field = frame ? frame->findChild<QPlainTextEdit *>(QStringLiteral("footer")) : nullptr;
            return field && !field->isReadOnly() && field->isVisible();
        }, kStandInFinishes);
        return field;
    };
    const QString text = QStringLiteral("Typed before the gate flipped & kept");
    QPlainTextEdit *field = footer();
    ASSERT_NE(field, nullptr) << "the editor shows its footer once the defaults are read";
    field->setFocus();
    field->selectAll();
    field->insertPlainText(text);
    ASSERT_EQ(field->toPlainText(), text);

    AppState &app = stage->app();
    const SheetGateFlipStage flip = stage->stage();
    const auto expectFooter = [&](const char *after) {
        QPlainTextEdit *now = footer();
        ASSERT_NE(now, nullptr) << after;
        EXPECT_EQ(now->toPlainText(), text) << after;
    };

    app.setSessionGate(TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    app.setSessionGate(TovelSessionGate::open);
    expectFooter("the gate");

    await(app.handle(TovelRequestDisposition::retryWhenConnected()));
    ASSERT_EQ(app.sessionGate(), TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    await(app.handleRecovered());
    ASSERT_EQ(app.sessionGate(), TovelSessionGate::open);
    expectFooter("a recovery");

    flip.leaveModule();
    QCoreApplication::processEvents();
    flip.returnToModule();
    QCoreApplication::processEvents();
    expectFooter("the module switch");
}

} // namespace
} // namespace orvo::test
