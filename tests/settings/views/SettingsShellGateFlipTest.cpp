// Settings in the console's shell over the demo workspace: what the operator
// types into the Team page's invite form, the Documents page's defaults
// editor, the sending-domain form and the contact e-mail editor survives the
// gate, a trip to another module and (for the sheet) the window's close; a
// photo picked on the account page is stored though the gate flips and the
// page goes while it is on its way.
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"
#include "settings/views/OperatorPhotoEditor.h"
#include "settings/views/DocumentDefaultsEditor.h"
#include "settings/views/DocumentsSettingsView.h"
#include "settings/views/SettingsModule.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/ShellWorkspaceTest.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class SettingsShellGateFlipTest : public ShellWorkspaceTest
{
protected:
    // Settings on `page`, leaving for Publishing.
    SettingsModule *showSettings(SettingsSubarea page)
    {
        session->settingsState().setSubarea(page);
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::settings, TovelModule::publishing);
        return stage->moduleView<SettingsModule>();
    }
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

// A paired device's new name, typed in its sheet: the sheet is built again
// from the page after each move, the name with it.
TEST_F(SettingsShellGateFlipTest, ADevicesTypedNameSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    ASSERT_NE(showSettings(SettingsSubarea::varrow), nullptr);
    const auto field = [](SheetHost &sheet) -> QLineEdit * {
        return sheet.content() ? sheet.content()->findChild<QLineEdit *>(QStringLiteral("renameField")) : nullptr;
    };
    const SheetGateFlipRow row{
        "rename device",
        [this]() -> SheetHost * {
            VarrowView *view = nullptr;
            waitUntil([&] {
                SettingsModule *frame = stage->moduleView<SettingsModule>();
                view = frame ? qobject_cast<VarrowView *>(frame->page()) : nullptr;
                return view && !session->settingsState().varrowDevices().isEmpty();
            }, kStandInFinishes);
            if (!view)
                return nullptr;
            view->askToRename(session->settingsState().varrowDevices().first());
            SheetHost *sheet = view->renameSheet();
            waitUntil([&] { return sheet && sheet->isShown(); }, kStandInFinishes);
            return sheet;
        },
        [field](SheetHost &sheet, const QString &text) {
            QLineEdit *edit = field(sheet);
            ASSERT_NE(edit, nullptr);
            typeIntoLineEdit(*edit, text);
        },
        [field](SheetHost &sheet) { return field(sheet) ? field(sheet)->text() : QString(); }};
    runSheetGateFlipRow(stage->stage(), row);
}

// The editors on pages, not sheets: what they hold lives in a store (the
// defaults editor's footer in Publishing's, the sending-domain form's and the
// contact e-mail's in Settings'), so the page built again after the gate,
// the recovery and the trip away shows what was typed.
struct PageEditorRow
{
    const char *name;
    SettingsSubarea page;
    // Opens the editor on the shown page (a press, when it has to be opened).
    std::function<void(SettingsModule &frame)> open;
    // The field typed into, once it is on screen and editable.
    const char *field;
};

class SettingsPageEditorGateFlipTest : public SettingsShellGateFlipTest,
                                       public ::testing::WithParamInterface<PageEditorRow>
{
};

const PageEditorRow kPageEditorRows[] = {
    {"DefaultsFooter", SettingsSubarea::documents, [](SettingsModule &) {}, "footer"},
    {"SendingDomainForm", SettingsSubarea::sendingAndDomains,
     [](SettingsModule &frame) {
         QAbstractButton *edit = nullptr;
         waitUntil([&] {
             edit = frame.findChild<QAbstractButton *>(QStringLiteral("sendingEdit"));
             return edit && edit->isVisible();
         }, kStandInFinishes);
         ASSERT_NE(edit, nullptr);
         edit->click();
     },
     "sendingDomainField"},
    {"ContactEmail", SettingsSubarea::sendingAndDomains,
     [](SettingsModule &frame) {
         QAbstractButton *edit = nullptr;
         waitUntil([&] {
             edit = frame.findChild<QAbstractButton *>(QStringLiteral("contactEmailEdit"));
             return edit && edit->isVisible();
         }, kStandInFinishes);
         ASSERT_NE(edit, nullptr);
         edit->click();
     },
     "contactEmailField"},
};

TEST_P(SettingsPageEditorGateFlipTest, TypedTextSurvivesTheGateTheRecoveryAndTheModuleSwitch)
{
    const PageEditorRow &row = GetParam();
    SettingsModule *module = showSettings(row.page);
    ASSERT_NE(module, nullptr);
    row.open(*module);
    const auto field = [this, &row]() -> QWidget * {
        QWidget *found = nullptr;
        waitUntil([&] {
            found = nullptr;
            SettingsModule *frame = stage->moduleView<SettingsModule>();
            if (!frame)
                return false;
            for (QWidget *candidate : frame->findChildren<QWidget *>(QLatin1String(row.field))) {
                auto *plain = qobject_cast<QPlainTextEdit *>(candidate);
                if (candidate->isVisible() && candidate->isEnabled() && !(plain && plain->isReadOnly()))
                    found = candidate;
            }
            return found != nullptr;
        }, kStandInFinishes);
        return found;
    };
    const auto text = [](QWidget *edit) {
        if (auto *line = qobject_cast<QLineEdit *>(edit))
            return line->text();
        auto *plain = qobject_cast<QPlainTextEdit *>(edit);
        return plain ? plain->toPlainText() : QString();
    };
    const QString typed = QStringLiteral("typed-before-the-gate.example & kept");
    QWidget *edit = field();
    ASSERT_NE(edit, nullptr) << "the editor shows its field once its values are read";
    edit->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(edit)) {
        line->selectAll();
        QTest::keyClicks(line, typed);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(edit)) {
        plain->selectAll();
        plain->insertPlainText(typed);
    }
    ASSERT_EQ(text(edit), typed);

    AppState &app = stage->app();
    const SheetGateFlipStage flip = stage->stage();
    const auto expectTyped = [&](const char *after) {
        QWidget *now = field();
        ASSERT_NE(now, nullptr) << after;
        EXPECT_EQ(text(now), typed) << after;
    };

    app.setSessionGate(TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    app.setSessionGate(TovelSessionGate::open);
    expectTyped("the gate");

    await(app.handle(TovelRequestDisposition::retryWhenConnected()));
    ASSERT_EQ(app.sessionGate(), TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    await(app.handleRecovered());
    ASSERT_EQ(app.sessionGate(), TovelSessionGate::open);
    // A page whose read after the recovery failed (seen under heavy load)
    // shows the last loaded values with RETRY; what was typed is among them
    // and comes back in the editor once the read is retried.
    if (row.page == SettingsSubarea::documents) {
        QAbstractButton *retry = nullptr;
        waitUntil([&] {
            SettingsModule *frame = stage->moduleView<SettingsModule>();
            retry = frame ? frame->findChild<QAbstractButton *>(QStringLiteral("defaultsRetry")) : nullptr;
            if (retry && retry->isVisible())
                return true;
            retry = nullptr;
            return field() != nullptr;
        }, kStandInFinishes);
        if (retry) {
            bool shown = false;
            for (const QLabel *value : stage->moduleView<SettingsModule>()->findChildren<QLabel *>())
                shown = shown || (value->isVisible() && value->text() == typed);
            EXPECT_TRUE(shown) << "the typed footer among the last loaded values";
            retry->click();
        }
    }
    expectTyped("a recovery");

    flip.leaveModule();
    QCoreApplication::processEvents();
    flip.returnToModule();
    QCoreApplication::processEvents();
    expectTyped("the module switch");
}

// The photo editor holds its picked photo while the save is out: the gate
// and a trip away (the page built again without it) do not lose it.
TEST_F(SettingsShellGateFlipTest, APickedPhotoIsStoredThoughTheGateAndTheModuleSwitch)
{
    SettingsModule *module = showSettings(SettingsSubarea::account);
    ASSERT_NE(module, nullptr);
    OperatorPhotoEditor *editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = module->findChild<OperatorPhotoEditor *>(QStringLiteral("operatorPhotoEditor"));
        return editor && editor->chooseButton()->isVisible();
    }, kStandInFinishes));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("me.png"));
    QImage picture(320, 320, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path, "PNG"));

    standIn.suspendNext(QLatin1String(OperatorPortraitStore::kWriteProcedure));
    QCoro::Task<void> saving = editor->save(path);
    QCoro::connect(std::move(saving), editor, [] {});
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(editor->holdsInput()) << "the picked photo is on its way";

    AppState &app = stage->app();
    app.setSessionGate(TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    app.setSessionGate(TovelSessionGate::open);
    const SheetGateFlipStage flip = stage->stage();
    flip.leaveModule();
    QCoreApplication::processEvents();
    flip.returnToModule();
    QCoreApplication::processEvents();

    standIn.releaseSuspended();
    OperatorPortraitStore &portraits = session->operatorPortraits();
    const QUuid actor = *app.workspaceUserId();
    EXPECT_TRUE(waitUntil([&] {
        return portraits.photos().value(actor).kind == OperatorPortraitStore::Photo::Kind::image;
    }, kStandInFinishes)) << "the photo is the operator's";
    EXPECT_FALSE(standIn.callsOf(QLatin1String(OperatorPortraitStore::kWriteProcedure)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsPageEditorGateFlipTest, ::testing::ValuesIn(kPageEditorRows),
                         [](const ::testing::TestParamInfo<PageEditorRow> &row) { return std::string(row.param.name); });

} // namespace
} // namespace orvo::test
