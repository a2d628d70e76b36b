// The Team page's invite sheet in the console's shell over the demo
// workspace, its invitation held at the stand-in while every way out is
// tried: it stays saying why, and the answer ends it: sent, the sheet
// closes; refused, the sheet says so with the address still in it.
#include "settings/SettingsState.h"
#include "settings/views/SettingsModule.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamView.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ShellSheetStage.h"
#include "support/ShellWorkspaceTest.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace orvo::test {
namespace {

class SettingsSheetsHeldWhileSendingTest : public ShellWorkspaceTest
{
};

TEST_F(SettingsSheetsHeldWhileSendingTest, TheInviteSheetStaysUntilItsAnswerComes)
{
    session->settingsState().setSubarea(SettingsSubarea::team);
    stage = std::make_unique<ShellSheetStage>(*session, TovelModule::settings, TovelModule::publishing);
    ASSERT_NE(stage->moduleView<SettingsModule>(), nullptr);
    const auto inviteRow = [&](const char *name, QString email, bool refused) {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QStringLiteral("orvo_tovel_invite_team_member");
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        row.open = [this, email]() -> SheetHost * {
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
            if (!sheet || !waitUntil([&] { return sheet->isShown() && qobject_cast<InviteForm *>(sheet->content()); },
                                     kStandInFinishes))
                return nullptr;
            auto *form = qobject_cast<InviteForm *>(sheet->content());
            // The last invitation's reload of the list ends before the fields take typing.
            if (!waitUntil([&] { return form->emailField()->isEnabled(); }, kStandInFinishes))
                return nullptr;
            for (const auto &[field, text] : {std::pair{form->nameField(), QStringLiteral("Held Colleague")},
                                              std::pair{form->emailField(), email}}) {
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, text);
            }
            return sheet;
        };
        row.send = [](SheetHost &sheet) {
            auto *form = qobject_cast<InviteForm *>(sheet.content());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(waitUntil([&] { return form->sendButton()->isEnabled(); }, kStandInFinishes));
            form->sendButton()->click();
        };
        row.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
            auto *form = qobject_cast<InviteForm *>(sheet.content());
            return form ? form->cancelButton() : nullptr;
        };
        row.ended = [refused, email](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            auto *form = qobject_cast<InviteForm *>(sheet.content());
            return sheet.isShown() && form && !(form->errorText() + form->noteText()).isEmpty()
                   && form->emailField()->text() == email;
        };
        return row;
    };
    const SheetHeldWhileSendingRow rows[] = {
        inviteRow("team invite", QStringLiteral("held.colleague@example.test"), false),
        inviteRow("team invite, refused", QStringLiteral("refused.colleague@example.test"), true),
    };
    for (const SheetHeldWhileSendingRow &row : rows) {
        runSheetHeldWhileSendingRow(standIn, *stage->shell().window(), row);
        // The operator closes a refused sheet; the next row opens its own.
        if (auto *form = stage->shell().findChild<InviteForm *>())
            form->cancel();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace orvo::test
