// The Settings pages in the console's shell over the demo workspace, under a
// read-only workspace and a paused session (see support/ReadOnlyTable.h).
#include "settings/SettingsState.h"
#include "settings/views/AboutView.h"
#include "settings/views/ContactEmailEditor.h"
#include "settings/views/DocumentsSettingsView.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SettingsModule.h"
#include "settings/views/TeamInviteRows.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"
#include "support/ReadOnlyTable.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class SettingsReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

// The Settings frame on `page` once its page of type View is built and
// `ready` says its reads answered.
template <typename View>
QWidget *settingsPage(ReadOnlyShell &console, SettingsSubarea page, const std::function<bool(View &)> &ready)
{
    console.session().settingsState().setSubarea(page);
    View *view = nullptr;
    waitUntil(
        [&] {
            auto *frame = console.stage().moduleView<SettingsModule>();
            view = frame ? qobject_cast<View *>(frame->page()) : nullptr;
            // The profile's reads and what follows them (the shell's context) ended too.
            return view && view->isVisible() && ready(*view) && !console.session().settingsState().profileReading();
        },
        kStandInFinishes);
    // The page's sections fill in as their reads answer.
    QTest::qWait(200);
    return view;
}

// A paired device's sheet left open as the workspace turns read-only or the
// session pauses: its send goes off with the reason while it is open.
ReadOnlyRow deviceSheetRow(ReadOnlyShell &console, void (VarrowView::*ask)(const VarrowDevice &), const char *send)
{
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console, ask]() -> QWidget * {
        auto *view = qobject_cast<VarrowView *>(
            settingsPage<VarrowView>(console, SettingsSubarea::varrow, [](VarrowView &page) {
                return page.findChild<QWidget *>(QStringLiteral("devicesTable")) != nullptr;
            }));
        const QList<VarrowDevice> devices = console.session().settingsState().varrowDevices();
        if (!view || devices.isEmpty())
            return nullptr;
        (view->*ask)(devices.first());
        return readOnlySheet(console);
    };
    row.writeControls = {QString::fromUtf8(send)};
    return row;
}

const std::vector<ReadOnlyRowEntry> &SettingsReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"Documents", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] {
                 return settingsPage<DocumentsSettingsView>(console, SettingsSubarea::documents,
                                                            [](DocumentsSettingsView &view) {
                                                                return view.findChild<QPlainTextEdit *>(
                                                                           QStringLiteral("footer"))
                                                                    != nullptr;
                                                            });
             };
             // "[ SAVED ]" reads as no change to the caption rule.
             row.writeControls = {QStringLiteral("defaultsSave")};
             return row;
         }},
        {"Account", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] {
                 return settingsPage<ProfileView>(console, SettingsSubarea::account, [](ProfileView &view) {
                     return view.findChild<QWidget *>(QStringLiteral("accountNameEdit")) != nullptr;
                 });
             };
             // The operator's own name; their photo passes the guard (the welcome step sets it).
             row.writeControls = {QStringLiteral("accountNameEdit")};
             return row;
         }},
        {"AccountNameEditor", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] {
                 // The name's editor left open with a name typed, as the
                 // workspace turns read-only under it.
                 SettingsState &store = console.session().settingsState();
                 store.setEditedOperatorName(QStringLiteral("Ana & Lis Ruiz"));
                 store.setEditingOperatorName(true);
                 return settingsPage<ProfileView>(console, SettingsSubarea::account, [](ProfileView &view) {
                     return view.findChild<QWidget *>(QStringLiteral("accountNameSave")) != nullptr;
                 });
             };
             row.writeControls = {QStringLiteral("accountNameSave")};
             // Leaving the editor changes nothing.
             row.notWrites = {QStringLiteral("accountNameCancel")};
             return row;
         }},
        {"Team", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] {
                 return settingsPage<TeamView>(console, SettingsSubarea::team, [](TeamView &view) {
                     return view.findChild<QWidget *>(QStringLiteral("teamMembersTable")) != nullptr;
                 });
             };
             // The members' remove buttons are icons.
             row.writeControls = {QStringLiteral("teamInvite"), QStringLiteral("memberRemove")};
             // The invitations' rows paint their actions; their menu holds the same.
             row.writeActions = [](QWidget &screen) {
                 QList<QAction *> actions;
                 if (TeamInvitesList *list = invitesListIn(screen)) {
                     for (const InviteRowAction action : {InviteRowAction::resend, InviteRowAction::revoke, InviteRowAction::remove})
                         actions.append(list->menuAction(action));
                 }
                 return actions;
             };
             row.paintedControls = [](QWidget &screen, WriteBlock block) {
                 TeamInvitesList *list = invitesListIn(screen);
                 ASSERT_NE(list, nullptr);
                 ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() > 0; }, kStandInFinishes));
                 const TeamInvite invite = list->invitesModel()->inviteAt(0);
                 for (const InviteRowAction action : inviteRowActions(invite)) {
                     SCOPED_TRACE(inviteActionLabel(action).toStdString());
                     EXPECT_FALSE(list->actionsOn());
                     EXPECT_TRUE(saysWriteBlock(list->actionToolTip(action), block))
                         << "it says why: " << list->actionToolTip(action).toStdString();
                     EXPECT_TRUE(saysWriteBlock(list->menuAction(action)->toolTip(), block)) << "and in its menu";
                     EXPECT_FALSE(clickInviteAction(screen, invite.id, action));
                 }
             };
             return row;
         }},
        {"InviteForm", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 if (!settingsPage<TeamView>(console, SettingsSubarea::team, [](TeamView &view) {
                         return view.findChild<QWidget *>(QStringLiteral("teamMembersTable")) != nullptr;
                     }))
                     return nullptr;
                 // A form left open, filled in, as the workspace is read-only
                 // (its access read again under it).
                 SettingsState &store = console.session().settingsState();
                 store.setInviteName(QStringLiteral("Ana Ruiz"));
                 store.setInviteEmail(QStringLiteral("ana.ruiz@orvo-tovel.test"));
                 store.setShowInviteSheet(true);
                 return readOnlySheet(console);
             };
             row.writeControls = {QStringLiteral("inviteSend")};
             return row;
         }},
        {"Devices", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] {
                 return settingsPage<VarrowView>(console, SettingsSubarea::varrow, [](VarrowView &view) {
                     return view.findChild<QWidget *>(QStringLiteral("devicesTable")) != nullptr;
                 });
             };
             row.writeControls = {QStringLiteral("[ RENAME ]")};
             // Reading the list again changes nothing.
             row.notWrites = {QStringLiteral("devicesRefresh")};
             return row;
         }},
        {"RenameDevice", TovelModule::settings,
         [](ReadOnlyShell &console) { return deviceSheetRow(console, &VarrowView::askToRename, "renameSave"); }},
        {"RevokeDevice", TovelModule::settings,
         [](ReadOnlyShell &console) { return deviceSheetRow(console, &VarrowView::askToRevoke, "revokeDeviceConfirm"); }},
        {"Sending", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] {
                 // Its records and DMARC check read too: a read answered late is no write of the row's.
                 // (They come through the domain function, which a read-only workspace's guard refuses.)
                 SettingsState &store = console.session().settingsState();
                 const bool recordsRefused = console.block() == WriteBlock::readOnlyWorkspace;
                 return settingsPage<ProfileView>(console, SettingsSubarea::sendingAndDomains,
                                                  [&store, recordsRefused](ProfileView &view) {
                     return view.findChild<QWidget *>(QStringLiteral("sendingConfigured")) != nullptr
                            && (recordsRefused || (!store.dnsRecords().isEmpty() && store.dmarcCheck().has_value()));
                 });
             };
             // Checking the status is an edge-function call the guard refuses.
             row.writeControls = {QStringLiteral("sendingCheckStatus"), QStringLiteral("sendingEdit"),
                                  QStringLiteral("sendingRemove"), QStringLiteral("contactEmailEdit")};
             // The records are read by the same function: a read-only workspace
             // may have none to copy; where they are, copying and exporting work.
             row.stillWorks = [](QWidget &screen) {
                 for (const char *name : {"sendingCopyAll", "sendingExport"}) {
                     for (QAbstractButton *button : screen.findChildren<QAbstractButton *>(QLatin1String(name)))
                         EXPECT_TRUE(!button->isVisible() || button->isEnabled()) << name;
                 }
             };
             return row;
         }},
        {"Organisation", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] {
                 return settingsPage<ProfileView>(console, SettingsSubarea::organisation, [](ProfileView &view) {
                     return view.findChild<QWidget *>(QStringLiteral("brandCard-mark")) != nullptr
                            && view.findChild<QWidget *>(QStringLiteral("artworkInk-wordmark")) != nullptr;
                 });
             };
             // Replacing a picture names no change in its caption. An ink menu shows only with
             // its picture's preview, which a paused session may take away: where it shows, the
             // block turning it off finds it.
             row.writeControls = {QStringLiteral("artworkUpload-mark"), QStringLiteral("artworkUpload-wordmark"),
                                  QStringLiteral("artworkUpload-wordmark_dark")};
             return row;
         }},
        {"About", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] {
                 return settingsPage<AboutView>(console, SettingsSubarea::about, [](AboutView &) { return true; });
             };
             // Checking for a release reads the public manifest.
             row.notWrites = {QStringLiteral("aboutCheckAgain")};
             return row;
         }},
    };
    return table;
}

TEST_P(SettingsReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsReadOnlyTest, readOnlyCases(SettingsReadOnlyTest::rows()),
                         readOnlyCaseName(SettingsReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
