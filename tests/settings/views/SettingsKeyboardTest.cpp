// The Settings pages in the console's shell over the demo workspace, as the
// keyboard and a screen reader meet them (see support/KeyboardTable.h).
#include "settings/SettingsState.h"
#include "settings/views/AboutView.h"
#include "settings/views/CallSheetSetupPreview.h"
#include "settings/views/DocumentsSettingsView.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SettingsModule.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"
#include "design/sheet/SheetHost.h"
#include "support/KeyboardTable.h"
#include "support/SheetGateFlip.h"

#include <QDialog>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Runs the shared keyboard check on the seven Settings pages and on two sheets opened from them,
// inside the console's shell. A table row holds a name and functions, so nothing is opened until
// its case runs; then its open function picks the page in the settings state, waits for the view
// and its reads, and returns the widget to check, or null if it did not come up. The cases and
// their names are made from the same table.
class SettingsKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    // Static and public because the instantiation at the end of the file calls it without a
    // fixture object.
    static const std::vector<KeyboardRowEntry> &rows();
};

// The shell's window on the Settings page `page` once its view of type View
// is built and `ready` says its reads answered.
template <typename View>
QWidget *keyboardSettingsPage(KeyboardConsole &console, SettingsSubarea page,
                              const std::function<bool(View &)> &ready)
{
    // Asked for before the session is used, since the session is made as the page first opens.
    TovelShellView &shell = console.shell(TovelModule::settings);
    console.session().settingsState().setSubarea(page);
    View *view = nullptr;
    waitUntil(
        [&] {
            auto *frame = console.stage().moduleView<SettingsModule>();
            // Looked up again at each poll, as the frame may not exist yet and its page can be
            // replaced. The cast turns a page of another type into null, but it cannot tell
            // Account, Organisation and Sending apart, which share ProfileView; for those, the
            // ready test has to name a widget of the wanted page.
            view = frame ? qobject_cast<View *>(frame->page()) : nullptr;
            // The null test comes first because ready takes the view by reference.
            return view && view->isVisible() && ready(*view) && !console.session().settingsState().profileReading();
        },
        kStandInFinishes);
    // Null means the last poll found no page of this type. A view that was found but not yet ready
    // when the time ran out still goes on to the check.
    if (!view)
        return nullptr;
    // The page's sections fill in as their reads answer.
    pauseFor(std::chrono::milliseconds(300));
    return shell.window();
}

// Opens nothing itself: the outer function makes the row once a console is given, and the row's
// open function brings up the page when called. The page, the ready test and the labels are
// captured by value because the table lives on after this call; the console is held by reference
// and must outlive the row.
template <typename View>
KeyboardRowEntry pageRow(const char *name, SettingsSubarea page, std::function<bool(View &)> ready,
                         QStringList labels = {})
{
    return {name, [page, ready, labels](KeyboardConsole &console) {
                KeyboardRow row;
                row.open = [&console, page, ready] { return keyboardSettingsPage<View>(console, page, ready); };
                row.labels = labels;
                return row;
            }};
}

// The search covers all descendants, so the named widget may sit at any depth in the view.
bool hasChild(QWidget &view, const char *name)
{
    return view.findChild<QWidget *>(QLatin1String(name)) != nullptr;
}

const std::vector<KeyboardRowEntry> &SettingsKeyboardTest::rows()
{
    // Built at the first call and then kept, so the references handed out stay valid and each
    // caller sees the same rows.
    static const std::vector<KeyboardRowEntry> table = {
        pageRow<ProfileView>("Account", SettingsSubarea::account,
                             [](ProfileView &view) { return hasChild(view, "accountNameEdit"); }),
        pageRow<ProfileView>("Organisation", SettingsSubarea::organisation,
                             [](ProfileView &view) {
                                 return hasChild(view, "brandCard-mark") && hasChild(view, "artworkInk-wordmark");
                             }),
        pageRow<DocumentsSettingsView>("Documents", SettingsSubarea::documents,
                                       [](DocumentsSettingsView &view) {
                                           // The sample call sheet rendered, or its render ended.
                                           auto *preview = view.findChild<CallSheetSetupPreview *>();
                                           // The footer must exist, and a preview, if there is
                                           // one, must have ended as pdf or failed. A page with a
                                           // footer and no preview is ready at once.
                                           return view.findChild<QPlainTextEdit *>(QStringLiteral("footer"))
                                                      != nullptr
                                                  && (!preview
                                                      || preview->shown() == CallSheetSetupPreview::Shown::pdf
                                                      || preview->shown() == CallSheetSetupPreview::Shown::failed);
                                       }),
        pageRow<ProfileView>("Sending", SettingsSubarea::sendingAndDomains,
                             [](ProfileView &view) { return hasChild(view, "sendingConfigured"); }),
        pageRow<TeamView>("Team", SettingsSubarea::team,
                          [](TeamView &view) { return hasChild(view, "teamMembersTable"); }),
        pageRow<VarrowView>("Devices", SettingsSubarea::varrow,
                            [](VarrowView &view) { return hasChild(view, "devicesTable"); }),
        pageRow<AboutView>("About", SettingsSubarea::about, [](AboutView &) { return true; }),
        {"RenameDevice",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             // The return type is spelled out because the body returns both nullptr and a widget
             // pointer, from which none could be deduced.
             row.open = [&console]() -> QWidget * {
                 // The session is made as the page first opens.
                 QWidget *window =
                     keyboardSettingsPage<VarrowView>(console, SettingsSubarea::varrow, [&console](VarrowView &page) {
                         // The table alone is not enough here, as the sheet needs a device to
                         // rename.
                         return hasChild(page, "devicesTable")
                                && !console.session().settingsState().varrowDevices().isEmpty();
                     });
                 auto *view = window ? window->findChild<VarrowView *>() : nullptr;
                 const QList<VarrowDevice> devices = console.session().settingsState().varrowDevices();
                 // The wait may have run out with the list still empty, and first() must not be
                 // called on an empty list.
                 if (!view || devices.isEmpty())
                     return nullptr;
                 view->askToRename(devices.first());
                 SheetHost *sheet = nullptr;
                 // The lookup is assigned inside the condition, so the sheet found by the last
                 // poll is kept, and it stays null if none appeared in time.
                 waitUntil([&] { return (sheet = shownSheetUnder(console.stage().shell())) != nullptr; },
                           kStandInFinishes);
                 return sheet ? sheet->dialog() : nullptr;
             };
             return row;
         }},
        {"InviteForm",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             row.open = [&console]() -> QWidget * {
                 if (!keyboardSettingsPage<TeamView>(console, SettingsSubarea::team, [](TeamView &view) {
                         return hasChild(view, "teamMembersTable");
                     }))
                     return nullptr;
                 // Opened through the settings state, where the rename sheet goes through its
                 // view; the team page is already up by then.
                 console.session().settingsState().setShowInviteSheet(true);
                 SheetHost *sheet = nullptr;
                 waitUntil([&] { return (sheet = shownSheetUnder(console.stage().shell())) != nullptr; },
                           kStandInFinishes);
                 return sheet ? sheet->dialog() : nullptr;
             };
             return row;
         }},
    };
    return table;
}

TEST_P(SettingsKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

// The table is read while the tests are being registered, before a case has its console, so rows
// must hold functions and not widgets. A row added to the table gets its case and name from here.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsKeyboardTest, keyboardCases(SettingsKeyboardTest::rows()),
                         keyboardCaseName(SettingsKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
