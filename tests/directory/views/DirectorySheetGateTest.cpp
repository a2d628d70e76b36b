/*
 * Checks that the contact editors' sheets obey both the session gate and their own form. Each test
 * attaches a local store to the application state, builds the editors over it and compares a
 * sheet's visibility with the request kept in the store's screen state. Closing the gate hides a
 * sheet but leaves its request alone, whereas dismissing the dialog clears the request.
 */
#include "DirectoryViewsTestSupport.h"

#include "appstate/AppState.h"
#include "design/sheet/SheetHost.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/module/DirectoryContactEditors.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/StandIn.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The contact sheets follow the session gate of the application state the
// store belongs to.
class DirectorySheetGateTest : public ::testing::Test
{
protected:
    // Declaration order matters: console is built from standIn, and states from both, and members
    // are initialised in the order they are declared.
    StandIn standIn;
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
};

TEST_F(DirectorySheetGateTest, AClosedGateHidesTheSheetAndKeepsItsRequest)
{
    AppState &app = states.quietState();
    DirectoryState store;
    store.attach(&app);
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    // Declared before the editors, which receive its address, so that it outlives them.
    QWidget host;
    DirectoryContactEditors editors(store, std::nullopt, &host);
    host.show();
    const LegacyContact lee = directoryViewsLegacy(QStringLiteral("Lee"));
    screen.setEditingLegacyContact(lee);
    ASSERT_TRUE(editors.editSheet()->isShown());

    app.setSessionGate(TovelSessionGate::signInRequired);
    EXPECT_FALSE(editors.editSheet()->isShown());
    EXPECT_EQ(screen.editingLegacyContact(), lee) << "hiding for the gate writes nothing back";
    // A request made behind the closed gate is kept rather than refused; it takes effect when the
    // gate opens below.
    screen.setLinkingLegacyContact(lee);
    screen.setShowLinkSheet(true);
    EXPECT_FALSE(editors.linkSheet()->isShown()) << "nothing opens while the gate is closed";

    app.setSessionGate(TovelSessionGate::open);
    EXPECT_TRUE(editors.editSheet()->isShown());
    EXPECT_TRUE(editors.linkSheet()->isShown());
    // Rejecting the dialog is the operator's own dismissal, so unlike the gate it does write back
    // and turns the request off.
    editors.linkSheet()->dialog()->reject();
    EXPECT_FALSE(screen.showLinkSheet());
}

// The edit sheet hosts the contact form; closing the dialog itself asks the
// form, so typed input is never dropped with the window.
TEST_F(DirectorySheetGateTest, ClosingTheEditSheetAsksTheFormFirst)
{
    AppState &app = states.quietState();
    DirectoryState store;
    store.attach(&app);
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    QWidget host;
    DirectoryContactEditors editors(store, std::nullopt, &host);
    host.show();
    screen.setEditingLegacyContact(directoryViewsLegacy(QStringLiteral("Lee")));
    ASSERT_TRUE(editors.editSheet()->isShown());
    auto *form = qobject_cast<LegacyContactFormView *>(editors.editSheet()->content());
    ASSERT_NE(form, nullptr);

    form->model()->setText(LegacyContactField::notes, QStringLiteral("Met at the spring salon"));
    // close() returns false when the widget turns the close event down, which is how the form's
    // objection shows here.
    EXPECT_FALSE(editors.editSheet()->dialog()->close());
    EXPECT_TRUE(editors.editSheet()->isShown()) << "typed input keeps the sheet open";
    EXPECT_TRUE(screen.editingLegacyContact().has_value());

    // Emptying the notes takes back the only edit made, so the form has nothing left to protect
    // even though it is still editing Lee.
    form->model()->setText(LegacyContactField::notes, QString());
    editors.editSheet()->dialog()->close();
    EXPECT_FALSE(screen.editingLegacyContact().has_value()) << "with nothing typed the form closes at once";
    EXPECT_FALSE(editors.editSheet()->isShown());
}

} // namespace
} // namespace orvo::test
