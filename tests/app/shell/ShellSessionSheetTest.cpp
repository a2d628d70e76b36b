// A session sheet over a window: it follows the gate, and only the operator's
// close dismisses it.
#include "app/shell/ShellSheetsFixture.h"

#include "app/shell/SessionSheet.h"

#include <QDialog>
#include <QSignalSpy>
#include <QWidget>

namespace orvo::test {
namespace {

// A sheet over a window, counting what it builds and what it reports.
struct SheetProbe
{
    explicit SheetProbe(AppState &state)
        : sheet(
              state, &window,
              [this](QDialog &) -> QWidget * {
                  ++built;
                  return nullptr;
              },
              [this] { ++dismissed; })
        , requestedChanges(&sheet, &SessionSheet::requestedChanged)
    {
        window.resize(400, 300);
        window.show();
    }
    QWidget window;
    int built = 0;
    int dismissed = 0;
    SessionSheet sheet;
    QSignalSpy requestedChanges;
};

// Window-modal, opened without blocking, taken down and brought back by the
// gate without a dismissal; only the operator's close clears the request.
TEST_F(ShellSheetsTest, SheetFollowsTheGateAndOnlyTheOperatorDismisses)
{
    AppState &s = readyState();
    s.setSessionGate(TovelSessionGate::open);
    SheetProbe probe(s);
    probe.sheet.setRequested(true); // returns at once: no nested loop
    ASSERT_TRUE(probe.sheet.isShown());
    QDialog *first = probe.sheet.dialog();
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->parentWidget(), &probe.window);
    EXPECT_EQ(probe.built, 1);

    s.setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(probe.sheet.isShown());
    EXPECT_TRUE(probe.sheet.isRequested());
    EXPECT_EQ(probe.dismissed, 0);
    EXPECT_EQ(probe.requestedChanges.count(), 0);

    s.setSessionGate(TovelSessionGate::open);
    ASSERT_TRUE(probe.sheet.isShown());
    EXPECT_EQ(probe.sheet.dialog(), first) << "the same sheet comes back, with what it holds";
    EXPECT_EQ(probe.built, 1);

    probe.sheet.dialog()->reject();
    EXPECT_FALSE(probe.sheet.isShown());
    EXPECT_FALSE(probe.sheet.isRequested());
    EXPECT_EQ(probe.dismissed, 1);
    ASSERT_EQ(probe.requestedChanges.count(), 1);
    EXPECT_EQ(probe.requestedChanges.at(0).at(0).toBool(), false);
}

struct GateCase
{
    const char *name;
    TovelSessionGate appGate;
    std::optional<TovelSessionGate> hostGate;
    bool shown;
};

TEST_F(ShellSheetsTest, EffectiveGateDecidesWhetherTheSheetShows)
{
    const QList<GateCase> cases{
        {"open", TovelSessionGate::open, std::nullopt, true},
        {"sign-in required", TovelSessionGate::signInRequired, std::nullopt, false},
        {"storage unavailable", TovelSessionGate::storageUnavailable, std::nullopt, false},
        {"host open over recovering", TovelSessionGate::recovering, TovelSessionGate::open, true},
        {"host recovering over open", TovelSessionGate::open, TovelSessionGate::recovering, false},
    };
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState();
        s.setSessionGate(c.appGate);
        SheetProbe probe(s);
        probe.sheet.setHostGate(c.hostGate);
        probe.sheet.setRequested(true);
        EXPECT_EQ(probe.sheet.isShown(), c.shown);
        EXPECT_TRUE(probe.sheet.isRequested());
    }
}

// What the caller does while the gate is closed stands once it opens again.
TEST_F(ShellSheetsTest, CallersChoiceWhileClosedDecidesOnReopening)
{
    AppState &s = readyState();
    s.setSessionGate(TovelSessionGate::signInRequired);
    SheetProbe asked(s);
    asked.sheet.setRequested(true);
    SheetProbe withdrawn(s);
    withdrawn.sheet.setRequested(true);
    s.setSessionGate(TovelSessionGate::storageUnavailable);
    withdrawn.sheet.setRequested(false);

    s.setSessionGate(TovelSessionGate::open);
    EXPECT_TRUE(asked.sheet.isShown());
    EXPECT_FALSE(withdrawn.sheet.isShown());
    EXPECT_EQ(withdrawn.built, 0);
    EXPECT_EQ(asked.dismissed + withdrawn.dismissed, 0);
}

} // namespace
} // namespace orvo::test
