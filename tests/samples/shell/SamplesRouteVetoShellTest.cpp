// The Samples desk's route veto in the console's own shell.
#include "support/DemoWorkspaceTest.h"
#include "support/ShellSheetStage.h"

#include "samples/SamplesLiveSettled.h"
#include "samples/SamplesState.h"

#include "app/shell/TovelShellView.h"

#include <QAbstractButton>
#include <QLabel>

namespace orvo::test {
namespace {

// Drives the Samples desk through the real shell and checks that work held by the desk keeps the
// shell from switching modules. One test follows a single edit from unsaved, through a save caught
// midway, to recorded, trying to leave at each stage. The other puts the desk into a held state,
// compares the sidebar rows with the desk's own hold reason, then releases it and expects the rows
// back. Both go through the desk's state object and look at the result in the shell, so waits are
// needed wherever loading or redrawing happens later.
class SamplesRouteVetoShellTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        // The stage is built on the session, so the base set-up has to run first.
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::samples);
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the stage refers to the session and must be gone before the base
        // tears down.
        stage.reset();
        DemoWorkspaceTest::TearDown();
    }

    SamplesState &desk() { return session->samplesState(); }

    // The sidebar's rows that lead away from Samples, as drawn.
    QList<QAbstractButton *> rowsAway() const
    {
        QList<QAbstractButton *> rows;
        for (QAbstractButton *row : stage->shell().findChildren<QAbstractButton *>()) {
            // The second prefix test drops every row whose name begins with row:samples, not just
            // an exact match. Hidden rows are left out too, so callers judge only what is drawn.
            if (row->objectName().startsWith(QLatin1String("row:")) && !row->objectName().startsWith(QLatin1String("row:samples"))
                && row->isVisible())
                rows.append(row);
        }
        return rows;
    }

    std::unique_ptr<ShellSheetStage> stage;
};

TEST_F(SamplesRouteVetoShellTest, TheShellStaysOnSamplesWhileASaveIsPendingOrAnEditUnsaved)
{
    // Opening Samples loads the demo supplier's desk.
    ASSERT_TRUE(waitUntil([&] { return samplesLiveSettled(desk()) && desk().loans().value(); }, kStandInFinishes));
    // These counts belong to the demo data and change with it.
    EXPECT_EQ(desk().stock().value()->size(), 50);
    EXPECT_EQ(desk().requests().value()->size(), 15);
    EXPECT_EQ(desk().loans().value()->size(), 6);

    const QUuid unit = desk().stock().value()->first().unitId;
    ASSERT_TRUE(await(desk().loadDetail(unit, true), kStandInFinishes));
    // The detail is loaded for editing first; this text is the one the save must still carry at
    // the end.
    ASSERT_TRUE(desk().setEditText(SamplesEditField::pieceName, QStringLiteral("Unsaved name")));
    EXPECT_FALSE(stage->shell().switchToModule(TovelModule::directory)) << "an unsaved edit";
    // The refusal is checked twice: by the returned value, and by the selection, which must not
    // have moved.
    EXPECT_EQ(stage->app().selectedModule(), TovelModule::samples);

    // Armed before the save starts, so that the save's own request is the one held back. The task
    // is kept in a variable so it can be awaited after the release.
    standIn.suspendNext(QStringLiteral("orvo_sample_upsert_piece"));
    QCoro::Task<void> saving = desk().saveCatalogueChanges();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(desk().setEditText(SamplesEditField::pieceName, QStringLiteral("Typed meanwhile")))
        << "the field is locked while its save is out";
    EXPECT_FALSE(stage->shell().switchToModule(TovelModule::directory)) << "a pending save";
    EXPECT_EQ(stage->app().selectedModule(), TovelModule::samples);

    // Release comes before the await; while the request is suspended the save cannot finish.
    standIn.releaseSuspended();
    await(std::move(saving), kStandInFinishes);
    ASSERT_TRUE(desk().notice());
    EXPECT_EQ(desk().notice()->code, "recorded");
    // The text refused during the save must not have slipped in: the field still reads as it was
    // saved.
    EXPECT_EQ(desk().editFields().pieceName, "Unsaved name");
    EXPECT_TRUE(stage->shell().switchToModule(TovelModule::directory)) << "settled";
    EXPECT_EQ(stage->app().selectedModule(), TovelModule::directory);
}

// The sidebar turns off while the desk holds work, and each row it turns off
// says why on itself: what hovering it shows, and what is read aloud.
TEST_F(SamplesRouteVetoShellTest, TheSidebarSaysWhyItWaitsForTheDesksWork)
{
    ASSERT_TRUE(waitUntil([&] { return samplesLiveSettled(desk()) && desk().loans().value(); }, kStandInFinishes));
    const QUuid unit = desk().stock().value()->first().unitId;
    // Copied out of the desk, since the hold and release steps below use it by reference
    // throughout the loop.
    const SamplesLoan loan = desk().loans().value()->first();
    ASSERT_FALSE(loan.units.isEmpty());
    struct Held
    {
        const char *name;
        std::function<void()> hold;
        std::function<void()> release;
        // A fragment expected somewhere in the hold reason, in any letter case.
        const char *says;
        // The line of the page in hand that says it too, where the operator
        // looks (a tooltip alone is found by nobody who does not hover).
        const char *line;
    };
    const Held cases[] = {
        {"an unsaved edit",
         [&] {
             ASSERT_TRUE(await(desk().loadDetail(unit, true), kStandInFinishes));
             ASSERT_TRUE(desk().setEditText(SamplesEditField::pieceName, QStringLiteral("Unsaved name")));
         },
         [&] { desk().discardCatalogueEdits(); }, "unsaved", nullptr},
        {"a loan's units ticked",
         [&] {
             desk().setArea(SamplesArea::loans);
             desk().selectLoan(loan.loanId);
             // Release is the same call again: the first toggle ticks the unit, the second unticks
             // it, leaving nothing held.
             desk().toggleLoanUnit(loan.units.first().unitId);
         },
         [&] { desk().toggleLoanUnit(loan.units.first().unitId); }, "loan", "loanHoldReason"},
    };
    for (const Held &c : cases) {
        SCOPED_TRACE(c.name);
        c.hold();
        // The sidebar draws its rows anew on the next turn.
        QList<QAbstractButton *> rows;
        ASSERT_TRUE(waitUntil(
            [&] {
                // Looked up afresh on each poll, because redrawn rows replace the earlier ones.
                // The emptiness check matters: none_of is true for an empty list, so a sidebar
                // caught between drawings would otherwise pass.
                rows = rowsAway();
                return !rows.isEmpty()
                    && std::none_of(rows.cbegin(), rows.cend(), [](QAbstractButton *row) { return row->isEnabled(); });
            },
            kStandInFinishes));
        // The desk's reason is the single source here: tooltip, accessible description and page
        // line are each compared with this same text.
        const std::optional<QString> reason = desk().holdReason();
        ASSERT_TRUE(reason);
        EXPECT_TRUE(reason->contains(QLatin1String(c.says), Qt::CaseInsensitive)) << reason->toStdString();
        for (QAbstractButton *row : rows) {
            EXPECT_FALSE(row->isEnabled()) << row->objectName().toStdString();
            EXPECT_EQ(row->toolTip(), *reason) << row->objectName().toStdString();
            EXPECT_EQ(row->accessibleDescription(), *reason) << row->objectName().toStdString();
        }
        // Searches again on every call and returns null when no label of that name is visible, so
        // it serves both the wait for the line to appear and the later wait for it to go.
        const auto shownLine = [&]() -> QLabel * {
            for (QLabel *label : stage->shell().findChildren<QLabel *>(QLatin1String(c.line ? c.line : "")))
                if (label->isVisible())
                    return label;
            return nullptr;
        };
        if (c.line) {
            EXPECT_TRUE(waitUntil([&] { return shownLine() && shownLine()->text() == *reason; }, kStandInFinishes))
                << "the page says why the sidebar is off";
        }
        c.release();
        // The desk lets go at once, so this is read without waiting; the rows follow later and are
        // polled for.
        EXPECT_FALSE(desk().holdReason());
        ASSERT_TRUE(waitUntil(
            [&] {
                rows = rowsAway();
                return std::all_of(rows.cbegin(), rows.cend(), [](QAbstractButton *row) { return row->isEnabled(); });
            },
            kStandInFinishes));
        for (QAbstractButton *row : rows) {
            EXPECT_TRUE(row->isEnabled()) << row->objectName().toStdString();
            EXPECT_TRUE(row->accessibleDescription().isEmpty()) << row->objectName().toStdString();
        }
        if (c.line)
            EXPECT_TRUE(waitUntil([&] { return !shownLine(); }, kStandInFinishes)) << "nothing held, nothing said";
    }
}

} // namespace
} // namespace orvo::test
