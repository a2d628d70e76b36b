// The desk while the console itself refuses writes: a read-only workspace
// (as the standing access check reports it) and a paused session. Every
// control that would write is off and says why, nothing is sent, and reading
// goes on.
#include "publishing/desk/DeskViewFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/board/views/EditorialBoardToolbar.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialConflictBar.h"
#include "publishing/screens/desk/EditorialContributorInspector.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialShortlistRows.h"
#include "publishing/forms/views/EditorialIssueFormView.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

namespace orvo::test {
namespace {

// One way for the console to refuse writes, with the steps into it and out of it. The tests run
// the cases one after another on the same desk, so allow() must fully undo refuse().
struct GuardCase
{
    const char *name;
    // The exact reason expected on the controls. It is compared word for word, so a control that
    // is off for some other reason does not pass where its tooltip is checked.
    QString sentence;
    // Whether the desk can be read meanwhile.
    bool reads;
    std::function<void()> refuse;
    std::function<void()> allow;
};

class DeskWriteGuardTest : public DeskViewTest
{
protected:
    // The guard's settings are static and outlive the fixture, so they are put back here and not
    // at the end of a test, which a failed ASSERT would skip. The base fixture is torn down last.
    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        DeskViewTest::TearDown();
    }

    // Searches only the record inside the inspector's scroll area and gives null while the
    // inspector, its area or the record is absent. Callers look the button up anew each time
    // instead of keeping the pointer, since the record may be replaced when the desk changes.
    QAbstractButton *inspectorButton(const char *name)
    {
        auto *inspector = view->findChild<EditorialContributorInspector *>();
        QWidget *record = inspector && inspector->scrollArea() ? inspector->scrollArea()->widget() : nullptr;
        return record ? record->findChild<QAbstractButton *>(QString::fromLatin1(name)) : nullptr;
    }
    // Counts the mutate calls made so far. Comparing the count before and after an attempt is how
    // the test shows that nothing was sent.
    qsizetype mutations() const { return calls(EditorialDeskState::kMutateProcedure); }
    QList<GuardCase> guardCases();
};


// The lambdas capture this, so the list may be used only while the fixture lives. Each entry
// brings its own sentence, so the tests need not know which refusal they are looking at.
QList<GuardCase> DeskWriteGuardTest::guardCases()
{
    return {
        {"read-only workspace", workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly), true,
         [this] {
             // Changes the answer first and then runs the standing check, so that the refusal
             // reaches the desk through the access check and not through a flag set by the test.
             states.answerAccess({{QStringLiteral("is_read_only"), true}});
             await(appState().checkStandingAccess(), kStandInFinishes);
         },
         [this] {
             states.answerAccess({{QStringLiteral("is_read_only"), false}});
             await(appState().checkStandingAccess(), kStandInFinishes);
         }},
        // The backend session not active under an open gate: the guard refuses
        // every data call, reads too, so only the writes are looked at.
        {"session paused", workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused), false,
         [this] {
             // The session state is changed directly on the guard, so guardChanged() follows to
             // make the desk look at it again.
             ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
             desk().guardChanged();
         },
         [this] {
             ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
             desk().guardChanged();
         }},
    };
}

TEST_F(DeskWriteGuardTest, EveryWriteControlIsOffAndSaysWhyWhileTheConsoleRefusesWrites)
{
    const QList<GuardCase> cases = guardCases();
    showDesk();
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
    await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes);
    desk().selectEntry(QUuid(kDeskEntryAda));
    // The pick button is the inspector control watched below, so its record has to be there before
    // the first refusal.
    ASSERT_TRUE(waitUntil([&] { return inspectorButton("pick"); }));
    // The toolbar needs the concrete board class. static_cast does not check this at run time, so
    // it holds only while the desk's board really is an EditorialBoardState.
    auto &board = static_cast<EditorialBoardState &>(desk().board());
    // Built on its own with callbacks that do nothing, since only its buttons' state matters. It
    // shares the desk and board with the view and so has to follow the same refusal.
    EditorialBoardToolbar toolbar(desk(), board, false, [](EditorialBoardEditor) {}, [] {});

    for (const GuardCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round must start with writing allowed, or a button found off below would prove
        // nothing about the refusal.
        ASSERT_TRUE(desk().canWrite());
        ASSERT_TRUE(inspectorButton("pick")->isEnabled());
        c.refuse();
        ASSERT_EQ(desk().guardRefusal(), c.sentence);
        // Taken before the controls are tried, as the figure that the count must still equal after
        // the key press and the direct calls below.
        const qsizetype sent = mutations();

        // The desk's own controls.
        EXPECT_FALSE(desk().canWrite());
        EXPECT_EQ(editorialWriteUnavailableReason(desk(), view->viewState()), c.sentence) << "header and Issue menu";
        ASSERT_TRUE(waitUntil([&] { return inspectorButton("pick") && !inspectorButton("pick")->isEnabled(); }));
        EXPECT_EQ(inspectorButton("pick")->toolTip(), c.sentence);
        const EditorialEntry ada = *desk().selectedEntryRecord();
        EXPECT_FALSE(canPick(desk(), ada)) << "the shortlist's star";
        // The same rectangle and width go into the geometry and the help call, so the centre of
        // the pick button computed here is the very point the help is asked about.
        const ShortlistRowGeometry row = ShortlistRowGeometry::of(QRectF(0, 0, 900, 64), 900);
        EXPECT_EQ(shortlistRowHelp(QRectF(0, 0, 900, 64), 900, ada, row.pickButton().center(), desk().guardRefusal()),
                  c.sentence);
        EXPECT_FALSE(toolbar.undoButton().isEnabled());
        EXPECT_EQ(toolbar.undoButton().toolTip(), c.sentence);
        EXPECT_FALSE(toolbar.addButton().isEnabled());
        EXPECT_FALSE(board.canWrite());

        // The forms.
        {
            SheetHost &sheet = view->sheets().deskSheet();
            view->viewState().setSheet(EditorialSheet::renameIssue);
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditorialIssueFormView *>(sheet.content()); }));
            auto *issue = qobject_cast<EditorialIssueFormView *>(sheet.content());
            issue->nameField()->setText(QStringLiteral("Renamed"));
            // QLineEdit emits textEdited only for a user's typing, not for setText(), so it is
            // emitted by hand. The form then has a changed name, and an unchanged one cannot be
            // the reason that saving is off.
            emit issue->nameField()->textEdited(QStringLiteral("Renamed"));
            EXPECT_FALSE(issue->saveButton()->isEnabled());
            EXPECT_EQ(issue->saveButton()->toolTip(), c.sentence);
            // Return could submit the form even with its button off. Whether it did shows in the
            // count of mutations further down.
            QTest::keyClick(issue->nameField(), Qt::Key_Return);
            view->viewState().setSheet(EditorialSheet::add);
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditorialPersonFormView *>(sheet.content()); }));
            auto *person = qobject_cast<EditorialPersonFormView *>(sheet.content());
            EXPECT_FALSE(person->primaryButton()->isEnabled());
            EXPECT_EQ(person->primaryButton()->toolTip(), c.sentence);
            view->viewState().setSheet(std::nullopt);
        }

        // Pressed anyway: nothing leaves, nothing is kept to retry.
        await(desk().togglePick(QUuid(kDeskEntryAda)), kStandInFinishes);
        await(board.undo(), kStandInFinishes);
        EXPECT_FALSE(mutate("archive_entry", archiveAda()));
        QCoreApplication::processEvents();
        // Covers the Return key, the pick, the undo and the archive together: had one of them gone
        // out, the count would be higher than before.
        EXPECT_EQ(mutations(), sent);
        // A refused pick must not be treated like a failed one: nothing may be queued, no retry
        // notice shown and no change left pending.
        EXPECT_TRUE(desk().pickQueue().isEmpty());
        EXPECT_NE(desk().notice(), EditorialDeskState::pickRetryNotice());
        EXPECT_FALSE(desk().pending());

        // Reading goes on.
        if (c.reads) {
            // Only the read-only case gets here, since the paused session refuses reads as well.
            // The selection goes to Issue B and back to A with Ada selected, because the next
            // round expects the inspector as it was.
            load(true);
            EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
            await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes);
            EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueB));
            await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes);
            desk().selectEntry(QUuid(kDeskEntryAda));
        }

        c.allow();
        recoverIfNeeded();
        EXPECT_FALSE(desk().guardRefusal());
        // Waiting for the button to come back on both checks the recovery and restores the
        // starting point that the next case asserts.
        ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return inspectorButton("pick") && inspectorButton("pick")->isEnabled(); }));
    }
}

// A change left pending on the conflict bar: the buttons that would send it
// follow the console's refusal while the bar shows, off saying why, and come
// back on once writes may go again.
TEST_F(DeskWriteGuardTest, ConflictBarSendsOnlyWhileTheConsoleAllowsWrites)
{
    // One way to leave a change on the conflict bar, with the caption of the button that would
    // send it. leave() must end with a pending change, which the loop asserts straight after.
    struct Pending
    {
        const char *name;
        QString button;
        std::function<void()> leave;
    };
    const QList<Pending> pendings{
        {"answer lost", QStringLiteral("[ RETRY ]"),
         [this] {
             standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                              localbackend::Fault::respond(localbackend::HttpResponse::json(
                                  500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
             EXPECT_FALSE(mutate("archive_entry", archiveAda()));
             recoverIfNeeded();
             // The recovery may already have brought the pending change to light; the desk is
             // loaded again only if it has not.
             if (!desk().pending())
                 load();
         }},
        {"changed meanwhile, reviewed", QStringLiteral("[ APPLY MY CHANGES ]"),
         [this] {
             // The stored entry moves to revision 5 while the write is built with 1, so the two
             // disagree and the write fails. Reviewing the latest version is then what turns the
             // bar's offer into applying the changes.
             data->entries[0].insert(QStringLiteral("revision"), 5);
             EXPECT_FALSE(mutate("archive_entry", archiveAda(1)));
             await(desk().reviewLatest(), kStandInFinishes);
             EXPECT_TRUE(desk().conflictReviewed());
         }},
    };
    showDesk();
    auto *bar = view->findChild<EditorialConflictBar *>();
    ASSERT_TRUE(bar);
    // Finds a button by its caption after running queued events, and gives null if none matches.
    // isVisibleTo(bar) asks whether the button would show within the bar, regardless of whether
    // the widgets above the bar are visible.
    const auto shown = [bar](const QString &caption) -> QAbstractButton * {
        QCoreApplication::processEvents();
        for (QAbstractButton *b : bar->buttons())
            if (b->text() == caption && b->isVisibleTo(bar))
                return b;
        return nullptr;
    };
    for (const Pending &p : pendings) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
        p.leave();
        ASSERT_TRUE(desk().pending());
        ASSERT_TRUE(shown(p.button));
        ASSERT_TRUE(shown(p.button)->isEnabled());
        // Both refusals are tried on the same pending change, which must outlast them. Two
        // pendings with two refusals each make four combinations.
        for (const GuardCase &c : guardCases()) {
            SCOPED_TRACE(c.name);
            c.refuse();
            // The button is looked up again at each poll, so the check still holds if the bar
            // replaces its buttons when the refusal arrives.
            ASSERT_TRUE(waitUntil([&] { return shown(p.button) && !shown(p.button)->isEnabled(); }));
            EXPECT_EQ(shown(p.button)->toolTip(), c.sentence);
            c.allow();
            recoverIfNeeded();
            ASSERT_TRUE(waitUntil([&] { return shown(p.button) && shown(p.button)->isEnabled(); }, kStandInFinishes));
            // The reason has to go together with the refusal; a tooltip left behind would explain
            // a button that works.
            EXPECT_TRUE(shown(p.button)->toolTip().isEmpty());
        }
        // Gives up the pending change, so that the next way of leaving one starts from a desk that
        // has none.
        await(desk().keepCurrentVersion(), kStandInFinishes);
        ASSERT_FALSE(desk().pending());
    }
}

} // namespace
} // namespace orvo::test
