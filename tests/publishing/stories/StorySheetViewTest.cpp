// The Story sheet's widgets, offscreen against the stand-in's desk: load
// states, Escape, the menus, candidate rows, outputs and history; and the
// screenshots of its pages in both themes.
#include "publishing/stories/StorySheetFixture.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/controls/OrvoFilterMenu.h"
#include "publishing/board/views/EditorialBoardConfirmation.h"
#include "publishing/production/views/EditorialScopeFormView.h"
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "support/GroundClicks.h"
#include "support/ThemeScreenshots.h"
#include "support/WriteControls.h"
#include "support/WriteGuardCases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace orvo::test {
namespace {

class StorySheetViewTest : public StorySheetTest
{
protected:
    // Can be called more than once in a test, as the status menu test does to show one Story after
    // another.
    EditorialStorySheetView &show(const QString &story = kDeskStory)
    {
        // The view refers to the sheet, so the old view goes before open() puts another sheet in
        // place.
        view.reset();
        open(story);
        // An empty item maker will do here: tests that open an item sheet build the view
        // themselves with storySheetItemMaker().
        view = std::make_unique<EditorialStorySheetView>(*sheet, StorySheetItemMaker());
        view->resize(1160, 840);
        view->show();
        // Lets posted events run, so the widgets are laid out before a test looks at them.
        QCoreApplication::processEvents();
        return *view;
    }
    template <typename T = QWidget>
    T *part(const QString &name) const
    {
        // Gives the first match, or null when the page does not show that widget. Look a part up
        // again after anything that rebuilds the page, since a pointer from before may be to a
        // deleted widget.
        return view->findChild<T *>(name);
    }
    QStringList labels(const QString &name) const
    {
        QStringList texts;
        for (QLabel *label : view->findChildren<QLabel *>(name))
            texts.append(label->text());
        return texts;
    }
    // Writes a menu as strings to compare: a separator is "-" and a disabled entry gets a leading
    // "!", so a disabled "Resume Story" would read "!Resume Story". The order is that of the
    // menu's actions.
    static QStringList menuItems(OrvoFilterMenu *menu)
    {
        QStringList items;
        for (QAction *action : menu->menu()->actions())
            // As the menu draws it: a lone "&" would mark a shortcut.
            items.append(action->isSeparator() ? QStringLiteral("-")
                                               : (action->isEnabled() ? QString() : QStringLiteral("!")) + action->iconText());
        return items;
    }
    QString screenshotDir() const { return QDir::current().absoluteFilePath(QStringLiteral("screenshots/story-sheet")); }
    void screenshots(const QString &name)
    {
        // The maker gives a new view on the same sheet with the window as its parent, which then
        // owns it. What a shot shows must therefore be set on the sheet or the desk beforehand,
        // not on an earlier view.
        saveThemeScreenshots(
            screenshotDir(), name,
            [this](QWidget &window) { return new EditorialStorySheetView(*sheet, StorySheetItemMaker(), &window); },
            QSize(1160, 840));
    }

    // Declared in the derived class, so it is destroyed before the fixture's own members, the
    // sheet it refers to among them.
    std::unique_ptr<EditorialStorySheetView> view;
};

TEST_F(StorySheetViewTest, SaysWhenTheStoryCouldNotBeRefreshedAndTriesAgain)
{
    // The refusal is in place before the load, so the desk's read of Stories fails and its phase
    // is failed, not merely lacking this Story. That phase sets this message apart from "Story
    // unavailable" in the next test.
    refuse(EditorialDeskState::kStoriesProcedure, QStringLiteral("XX000"), QStringLiteral("Failed for the test."));
    load();
    // A new id, so no row in the data can match it until the test adds one.
    const QUuid story = QUuid::createUuid();
    show(story.toString(QUuid::WithoutBraces));
    ASSERT_EQ(desk().storyPhase(), EditorialLoad::failed);
    ASSERT_TRUE(part<QLabel>(QStringLiteral("storyUnavailable")));
    EXPECT_EQ(part<QLabel>(QStringLiteral("storyUnavailable"))->text(), QStringLiteral("Story could not be refreshed"));
    EXPECT_TRUE(part(QStringLiteral("closeStory"))->isEnabled()) << "the header stays";

    // The fault is lifted and a row with the asked-for id added before the retry, so the same
    // sheet can find its Story on the second read.
    standIn.clearFaults();
    QJsonObject made = data->stories[0];
    made.insert(QStringLiteral("id"), story.toString(QUuid::WithoutBraces));
    made.insert(QStringLiteral("title"), QStringLiteral("Late Story"));
    data->stories.append(made);
    part<QAbstractButton>(QStringLiteral("retryStory"))->click();
    // The retry reads the desk asynchronously; the title appearing is the sign that the Story
    // arrived and the message gave way to the page.
    ASSERT_TRUE(waitUntil([&] { return part(QStringLiteral("storyTitle")) != nullptr; }, kStandInFinishes));
    EXPECT_EQ(part<QAbstractButton>(QStringLiteral("storyTitle"))->text(), QStringLiteral("Late Story"));
}

TEST_F(StorySheetViewTest, ASheetForAStoryTheDeskLacksSaysItIsUnavailable)
{
    // Here the load succeeds and only the id is unknown, so the sheet says the Story is
    // unavailable rather than that a refresh failed.
    loaded();
    show(QUuid::createUuid().toString(QUuid::WithoutBraces));
    ASSERT_TRUE(part<QLabel>(QStringLiteral("storyUnavailable")));
    EXPECT_EQ(part<QLabel>(QStringLiteral("storyUnavailable"))->text(), QStringLiteral("Story unavailable"));
}

// Controls already off while another Story's write is out say why once the
// console refuses writes too, though nothing else they follow moved.
TEST_F(StorySheetViewTest, ControlsOffDuringAWriteSayWhyOnceWritesAreRefused)
{
    loaded();
    show();
    // A second sheet on the same desk: its write holds up the whole desk, and so turns off
    // controls in the sheet on view.
    EditorialStorySheet other(desk(), QUuid(kSheetOtherStory), [] {}, QSize(1200, 900));
    // The answer is held back, so the write stays out for the whole loop below.
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    // The task starts running as soon as it is called. It is kept in a variable so it can be
    // finished at the end of the test.
    QCoro::Task<void> selecting = other.toggleCandidateSelection(*candidate(kSheetOtherCandidate));
    ASSERT_TRUE(standIn.waitForSuspended());
    QCoreApplication::processEvents();
    const QStringList controls{QStringLiteral("addCandidateFromOverview"), QStringLiteral("storyConcept")};
    for (const QString &name : controls) {
        ASSERT_NE(part(name), nullptr) << name.toStdString();
        ASSERT_FALSE(part(name)->isEnabled()) << name.toStdString() << " is off while the write is out";
    }
    for (const WriteGuardCase &c : writeGuardCases(appState())) {
        SCOPED_TRACE(c.name);
        // The guard case puts the console in a state that refuses writes, guardChanged() has the
        // desk take notice, and processing events lets the view follow.
        c.close();
        desk().guardChanged();
        QCoreApplication::processEvents();
        // Only the tooltip is checked. The controls were off already, so their enabled state does
        // not change, and a view that refreshed on that change alone would go on showing no
        // reason.
        for (const QString &name : controls)
            EXPECT_EQ(shownToolTip(*part(name)), c.why) << name.toStdString();
        // Opened again before the next case, so each reason is seen on its own.
        c.open();
        desk().guardChanged();
        QCoreApplication::processEvents();
    }
    // The write is let go and its task run to the end while `other` still exists, since the task
    // is working on that sheet.
    standIn.releaseSuspended();
    run(std::move(selecting));
}

// The outputs' and the Team page's write controls go off saying why while
// the console refuses writes, and come back on after.
TEST_F(StorySheetViewTest, OutputAndTeamControlsSayWhyWhileWritesAreRefused)
{
    // Makes the candidate bookable, so that the booking button is among the controls that start
    // out on.
    data->candidates[0].insert(QStringLiteral("booking_available"), true);
    loaded();
    show();
    // Each entry names the button that brings a group of controls up and the controls to check
    // once it is clicked.
    const struct
    {
        const char *page;
        const char *opener;
        QStringList controls;
    } pages[] = {
        // The Overview's outputs first: the Team page replaces it.
        {"the outputs", "additionalOutputs",
         {QStringLiteral("addOutput"), QStringLiteral("outputAppearance"), QStringLiteral("outputEdit"),
          QStringLiteral("outputArchive")}},
        {"the Team page", "storyPageTeam",
         {QStringLiteral("addPerson"), QStringLiteral("candidateRole"), QStringLiteral("candidateConsideration"),
          QStringLiteral("candidateSelection"), QStringLiteral("candidateBooking"), QStringLiteral("candidateRemoval")}},
    };
    // Tells the desk that the guard moved and lets the view catch up; needed after closing a guard
    // and after opening it.
    const auto settle = [this] {
        desk().guardChanged();
        QCoreApplication::processEvents();
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.page);
        part<QAbstractButton>(QString::fromLatin1(page.opener))->click();
        QCoreApplication::processEvents();
        for (const QString &name : page.controls) {
            ASSERT_TRUE(part(name)) << name.toStdString();
            // A control that was off from the start would pass the refusal check below for the
            // wrong reason, so it has to be on first.
            ASSERT_TRUE(part(name)->isEnabled()) << name.toStdString() << " is on while writes may be made";
        }
        for (const WriteGuardCase &c : writeGuardCases(appState())) {
            SCOPED_TRACE(c.name);
            c.close();
            settle();
            // Each part is looked up afresh, so the check holds even if the view rebuilt its
            // widgets when the guard changed.
            for (const QString &name : page.controls) {
                EXPECT_FALSE(part(name)->isEnabled()) << name.toStdString();
                EXPECT_EQ(shownToolTip(*part(name)), c.why) << name.toStdString();
            }
            c.open();
            settle();
            // This also gives the next case its starting point: the controls must be on before
            // another guard closes.
            for (const QString &name : page.controls)
                EXPECT_TRUE(part(name)->isEnabled()) << name.toStdString() << " is on again";
        }
    }
}

// Escape takes away one layer at a time, and `closed` must stay 0 until there is neither a hint
// nor an edit left to end.
TEST_F(StorySheetViewTest, EscapeTakesTheHintThenTheEditThenCloses)
{
    loaded();
    show();
    // With a hint up, the first Escape is spent on it and the sheet stays open.
    sheet->setCommissionHint(QStringLiteral("commission"));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->commissionHint());
    EXPECT_EQ(closed, 0);

    part<QAbstractButton>(QStringLiteral("storyTitle"))->click();
    auto *field = part<QLineEdit>(QStringLiteral("storyEditField"));
    ASSERT_TRUE(field);
    // The field opens holding "Coast", so typing "line" gives "Coastline". The text now differs
    // from the saved title, which is why Escape asks before dropping it.
    QTest::keyClicks(field, QStringLiteral("line"));
    EXPECT_EQ(sheet->text(), QStringLiteral("Coastline"));
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(view->confirmation()->isPresented());
    ASSERT_TRUE(view->confirmation()->card());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(view->confirmation()->card()->cancelButton()->text(), QStringLiteral("[ KEEP EDITING ]"));
    // Keeping the edit must also return the focus to the field, or the next Escape would not
    // arrive there.
    view->confirmation()->card()->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(part(QStringLiteral("storyEditField"))->hasFocus()) << "back in the field";
    QTest::keyClick(part(QStringLiteral("storyEditField")), Qt::Key_Escape);
    ASSERT_TRUE(view->confirmation()->isPresented()) << "a second Escape asks again";
    // Confirming drops the edit and its field, which leaves nothing between the next Escape and
    // closing the sheet.
    view->confirmation()->card()->confirmButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(part(QStringLiteral("storyEditField")));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

// The title being typed keeps the keys while the sheet's page buttons (which
// take no focus from a click) are clicked; a click on the sheet's own ground
// still gives the sheet the keys, so Escape reaches it.
TEST_F(StorySheetViewTest, AClickOnAButtonLeavesTheKeysInTheTitleAndTheGroundTakesThem)
{
    loaded();
    show();
    // A widget has the focus only within the active window, so without this the hasFocus() checks
    // could not hold.
    QApplication::setActiveWindow(view.get());
    part<QAbstractButton>(QStringLiteral("storyTitle"))->click();
    QLineEdit *field = nullptr;
    // A hidden field takes no click, so the test waits until it is visible.
    ASSERT_TRUE(waitUntil([&] {
        field = part<QLineEdit>(QStringLiteral("storyEditField"));
        return field && field->isVisible();
    }));
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("line"));
    ASSERT_TRUE(field->hasFocus());
    // While an edit is open the sheet stays on its page, so these clicks should change nothing.
    // What matters is the focus: a changed title whose field loses it is committed.
    for (const char *name : {"storyPageTeam", "storyPageFiles", "storyPageOverview"}) {
        auto *button = part<QAbstractButton>(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Looked up again after each click: a null here means the click ended the edit.
        auto *typed = part<QLineEdit>(QStringLiteral("storyEditField"));
        ASSERT_TRUE(typed) << name << " ended the edit";
        EXPECT_TRUE(typed->hasFocus()) << name << " gave the keys to " << keysHolder();
        EXPECT_EQ(typed->text(), QStringLiteral("Coastline"));
    }

    // Asks for a point of the page's bare ground, as a click on a button or field would test
    // something else.
    const std::optional<QPoint> ground = pageGroundPoint(*view);
    ASSERT_TRUE(ground);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, *ground);
    EXPECT_TRUE(view->hasFocus()) << "a click on the sheet's ground gave the keys to " << keysHolder();
    // The key goes to whichever widget has the focus, as real typing would, so this proves that
    // Escape reaches the sheet from there and not only when sent to it directly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(view->confirmation()->isPresented()) << "Escape asks before the edit goes";
}

// A rebuild replaces the focused field, and losing the focus normally commits a changed title.
// This pins down that a rebuild does not count as the operator leaving the field.
TEST_F(StorySheetViewTest, ABuildAgainDuringATitleEditKeepsItOpenAndSendsNothing)
{
    loaded();
    show();
    part<QAbstractButton>(QStringLiteral("storyTitle"))->click();
    QApplication::setActiveWindow(view.get());
    auto *field = part<QLineEdit>(QStringLiteral("storyEditField"));
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("line"));
    sheet->setShowRemoved(true); // what the page shows changes: the body is built again
    // Two rounds, so that work posted during the first, such as a commit after lost focus, would
    // also have run before the test checks that nothing was sent.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent().isEmpty()) << "the title went nowhere";
    EXPECT_EQ(sheet->editing(), QStringLiteral("title"));
    // The field is looked up again after the rebuild. It must show the text held by the sheet, not
    // the saved title, and have the focus so typing can go on.
    auto *again = part<QLineEdit>(QStringLiteral("storyEditField"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), QStringLiteral("Coastline"));
    EXPECT_TRUE(again->hasFocus());
}

TEST_F(StorySheetViewTest, RequirementsOpenTheRequirementsEditorAndItsCloseEndsTheRequest)
{
    // The requirements button is shown only for a Story with a format, so the Story gets one
    // before the load.
    data->stories[0].insert(QStringLiteral("format_id"), kStoriesFormatEssay);
    data->stories[0].insert(QStringLiteral("format_name"), QStringLiteral("essay"));
    loaded();
    open();
    // The real item maker, in lower case, because this test needs the editor itself; the empty one
    // used by show() would supply no form.
    view = std::make_unique<EditorialStorySheetView>(*sheet, storySheetItemMaker());
    view->show();
    part<QAbstractButton>(QStringLiteral("storyRequirements"))->click();
    SheetHost *host = view->itemSheet(StorySheetItem::scope);
    // The click only makes the request; the host shows its content later, so the form cannot be
    // fetched before this.
    ASSERT_TRUE(waitUntil([&] { return host->isShown(); }, kStandInFinishes));
    auto *form = qobject_cast<EditorialScopeFormView *>(host->content());
    ASSERT_TRUE(form);
    form->cancel();
    // Cancelling the form must clear the sheet's intent as well. If that were left set, the view
    // would still take the editor as asked for.
    ASSERT_TRUE(waitUntil([&] { return !sheet->scopeIntent(); }, kStandInFinishes));
    EXPECT_FALSE(host->isRequested());
}

TEST_F(StorySheetViewTest, AnotherIssueIsCheckedConfirmedAndTheStoryMoves)
{
    loaded();
    open();
    view = std::make_unique<EditorialStorySheetView>(*sheet, storySheetItemMaker());
    view->show();
    auto *issues = part<OrvoFilterMenu>(QStringLiteral("storyIssueMenu"));
    ASSERT_TRUE(issues);
    EXPECT_EQ(menuItems(issues), (QStringList{"No issue yet", "Issue A", "Issue B"}));
    // Entry 2 is "Issue B", counting from "No issue yet" at 0. Choosing it sends no move yet: it
    // opens an assignment for the operator to confirm.
    issues->menu()->actions().at(2)->trigger();
    SheetHost *host = view->itemSheet(StorySheetItem::assignment);
    ASSERT_TRUE(waitUntil([&] { return host->isShown(); }, kStandInFinishes));
    EXPECT_EQ(sheet->assignmentIntent()->target, QStringLiteral("Issue B"));
    auto *confirmation = qobject_cast<EditorialBoardConfirmation *>(host->content());
    ASSERT_TRUE(confirmation);
    confirmation->confirmButton().click();
    // The intent goes once the move has finished, so the payload, the Story and the issue line are
    // checked only after it.
    ASSERT_TRUE(waitUntil([&] { return !sheet->assignmentIntent(); }, kStandInFinishes));
    EXPECT_EQ(sentPayload("board_reassign").value(QStringLiteral("target_issue_id")).toString(), kDeskIssueB);
    EXPECT_EQ(sheet->currentStory()->issueId, QUuid(kDeskIssueB));
    EXPECT_EQ(sheet->issueLine(), QStringLiteral("ISSUE B"));
}

TEST_F(StorySheetViewTest, TheFormatEntryOpensTheFormatChoices)
{
    loaded();
    // The "format" entry is handed to the desk before the sheet exists, since the sheet picks it
    // up when it appears. That is why the sheet is built here by hand instead of through open().
    desk().openStory(QUuid(kDeskStory), std::nullopt, QStringLiteral("format"));
    sheet = std::make_unique<EditorialStorySheet>(desk(), QUuid(kDeskStory), [] {}, QSize(1200, 900));
    sheet->appear();
    view = std::make_unique<EditorialStorySheetView>(*sheet, StorySheetItemMaker());
    view->show();
    auto *format = part<OrvoFilterMenu>(QStringLiteral("storyFormatMenu"));
    ASSERT_TRUE(format);
    ASSERT_TRUE(waitUntil([&] { return format->menu()->isVisible(); }, kStandInFinishes));
    // The request is used up once the menu is open, so a later redraw does not open the menu
    // again.
    EXPECT_FALSE(sheet->choosingFormat());
    // An open popup holds the mouse and keys, so it is closed before the test ends.
    format->menu()->close();
}

TEST_F(StorySheetViewTest, FormatMenuWithoutFormatsOffersTheStartersAndNewFormat)
{
    // With no formats on the desk every starter is offered, "New Essay…" included. Where a format
    // named "essay" exists, that starter is left out.
    data->formats.clear();
    loaded();
    show();
    auto *menu = part<OrvoFilterMenu>(QStringLiteral("storyFormatMenu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->value(), QStringLiteral("Format not selected"));
    EXPECT_EQ(menuItems(menu), (QStringList{"Format not selected", "-", "New Portrait & Interview\u2026",
                                            "New Fashion Editorial\u2026", "New Essay\u2026",
                                            "New Editorial & Interview\u2026", "New custom format\u2026"}));
    EXPECT_FALSE(part(QStringLiteral("storyRequirements"))) << "no requirements without a format";
}

// Each case becomes a Story of its own, all added before a single load, and is then shown in turn.
// An active commission offers its reversal, a reversed one offers commissioning again, and a
// paused Story lists commissioning but disabled.
TEST_F(StorySheetViewTest, StatusMenuFollowsTheCommission)
{
    struct Case
    {
        const char *name;
        QJsonObject commission;
        QString stage;
        QStringList items;
    };
    const std::vector<Case> cases{
        {"commissioned", storiesActiveCommission(), "planning", {"Reverse commission\u2026", "Pause Story", "-", "Archive Story"}},
        {"paused", {}, "paused", {"!Commission Story\u2026", "Resume Story", "-", "Archive Story"}},
        {"reversed", [] {
             QJsonObject reversed = storiesActiveCommission();
             reversed.insert(QStringLiteral("state"), QStringLiteral("reversed"));
             return reversed;
         }(), "planning",
         {"Recommission Story\u2026", "Pause Story", "-", "Archive Story"}},
    };
    QStringList ids;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QJsonObject row = data->stories[0];
        // The ids end in 100, 101 and 102, in the order of the cases, so ids[i] belongs to
        // cases[i].
        ids.append(QStringLiteral("75000000-0000-4000-8000-00000000010%1").arg(i));
        row.insert(QStringLiteral("id"), ids.last());
        row.insert(QStringLiteral("commissioning_available"), true);
        row.insert(QStringLiteral("stage"), cases[i].stage);
        // An empty object means no commission: the key is left out of the row rather than sent as
        // an empty commission.
        if (!cases[i].commission.isEmpty())
            row.insert(QStringLiteral("commission"), cases[i].commission);
        data->stories.append(row);
    }
    loaded();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A new sheet and view for each Story, so nothing of the previous case's menu remains.
        show(ids[qsizetype(i)]);
        auto *menu = part<OrvoFilterMenu>(QStringLiteral("storyStatusMenu"));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menuItems(menu), cases[i].items);
        EXPECT_TRUE(menu->isEnabled());
    }
}

// A booking fixes the person, the role and the selection, so those controls and the removal are
// off. Consideration can still change, and the booking button turns into a release.
TEST_F(StorySheetViewTest, ABookedCandidateCanOnlyBeReleased)
{
    data->candidates[0].insert(QStringLiteral("selected"), true);
    data->candidates[0].insert(QStringLiteral("booking_available"), true);
    data->candidates[0].insert(QStringLiteral("booking"), storiesBookedBooking());
    loaded();
    show();
    part<QAbstractButton>(QStringLiteral("storyPageTeam"))->click();
    ASSERT_TRUE(part(QStringLiteral("storyTeamPage")));
    // The widgets below are looked up inside this row, so a same-named control elsewhere on the
    // page cannot answer for it.
    QWidget *row = part(QStringLiteral("candidateRow"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("bookingBadge"))->text(), QStringLiteral("BOOKED"));
    EXPECT_FALSE(row->findChild<QWidget *>(QStringLiteral("candidateRole"))->isEnabled());
    EXPECT_FALSE(row->findChild<QWidget *>(QStringLiteral("candidateSelection"))->isEnabled());
    EXPECT_TRUE(row->findChild<QWidget *>(QStringLiteral("candidateConsideration"))->isEnabled());
    auto *booking = row->findChild<QAbstractButton *>(QStringLiteral("candidateBooking"));
    ASSERT_TRUE(booking);
    EXPECT_EQ(booking->text(), QStringLiteral("[ RELEASE ]"));
    EXPECT_TRUE(booking->isEnabled());
    auto *removal = row->findChild<QAbstractButton *>(QStringLiteral("candidateRemoval"));
    EXPECT_EQ(removal->text(), QStringLiteral("[ REMOVE ]"));
    EXPECT_FALSE(removal->isEnabled());
}

TEST_F(StorySheetViewTest, ListsOnlyArchivedOutputsWithRestoreOnly)
{
    // The one output listed is archived, so the list must show it and not the empty message.
    data->outputs[0].insert(QStringLiteral("archived"), true);
    loaded();
    show();
    part<QAbstractButton>(QStringLiteral("additionalOutputs"))->click();
    ASSERT_TRUE(part(QStringLiteral("storyOutputs")));
    EXPECT_FALSE(part(QStringLiteral("outputsEmpty")));
    EXPECT_EQ(labels(QStringLiteral("outputTitle")), QStringList{QStringLiteral("Print \u00b7 Archived")});
    EXPECT_EQ(labels(QStringLiteral("outputDetail")), QStringList{QStringLiteral("Issue A")});
    EXPECT_EQ(part<QAbstractButton>(QStringLiteral("outputArchive"))->text(), QStringLiteral("Restore"));
    EXPECT_TRUE(part(QStringLiteral("outputArchive"))->isEnabled());
    // An archived output cannot be changed until it is restored, so only the Restore button stays
    // on.
    EXPECT_FALSE(part(QStringLiteral("outputAppearance"))->isEnabled());
    EXPECT_FALSE(part(QStringLiteral("outputEdit"))->isEnabled());
    part<QAbstractButton>(QStringLiteral("outputArchive"))->click();
    ASSERT_TRUE(waitUntil([&] { return !data->outputs[0].value(QStringLiteral("archived")).toBool(); }, kStandInFinishes));
}

TEST_F(StorySheetViewTest, HistoryShowsTheDayOrThatItIsUnavailable)
{
    // Builds one history row about this Story, with a JSON null for its detail.
    const auto entry = [](qint64 id, const char *action, const char *when) {
        return QJsonObject{{"id", id},     {"object_id", kDeskStory},    {"action", action},
                           {"actor_name", "Dena Okoro"}, {"created_at", when}, {"detail", QJsonValue()}};
    };
    // The second entry has an empty date and an action the sheet may not know. It must still get a
    // line, with "Date unavailable" in place of the day.
    data->history = {entry(1, "story_edit", "2025-03-04T09:15:00Z"), entry(2, "story_unknown", "")};
    // Fixes the language and date order, so "4 MAR 2025" does not depend on the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    loaded();
    show();
    auto *disclosure = part<QAbstractButton>(QStringLiteral("historyDisclosure"));
    ASSERT_TRUE(disclosure);
    EXPECT_EQ(disclosure->text(), QStringLiteral("\u25b8 Story history (2)"));
    EXPECT_TRUE(labels(QStringLiteral("historyLine")).isEmpty()) << "collapsed at first";
    disclosure->click();
    EXPECT_EQ(labels(QStringLiteral("historyLine")),
              (QStringList{"Dena Okoro \u00b7 4 MAR 2025", "Dena Okoro \u00b7 Date unavailable"}));
}

TEST_F(StorySheetViewTest, AnEntryActionBringsItsCandidateIntoView)
{
    // Twelve copies of the first candidate, with ids ending in 100 to 111: the counter is padded
    // to two digits, so i = 11 gives the id in `last`.
    for (int i = 0; i < 12; ++i) {
        QJsonObject more = data->candidates[0];
        more.insert(QStringLiteral("id"), QStringLiteral("7c000000-0000-4000-8000-0000000001%1").arg(i, 2, 10, QLatin1Char('0')));
        data->candidates.append(more);
    }
    const QString last = QStringLiteral("7c000000-0000-4000-8000-000000000111");
    loaded();
    // The entry names both the page and the candidate, "team:" followed by the id. As with the
    // format entry, it must be on the desk before the sheet appears.
    desk().openStory(QUuid(kDeskStory), std::nullopt, QStringLiteral("team:") + last);
    sheet = std::make_unique<EditorialStorySheet>(desk(), QUuid(kDeskStory), [] {}, QSize(1200, 700));
    sheet->appear();
    view = std::make_unique<EditorialStorySheetView>(*sheet, StorySheetItemMaker());
    // At 652 pixels high the view cannot hold all the rows, so the last one is reached only by
    // scrolling.
    view->resize(1152, 652);
    view->show();
    // The pending scroll is cleared once the view has carried it out, so the scroll bar can be
    // read after this.
    ASSERT_TRUE(waitUntil([&] { return !sheet->pendingScroll(); }, kStandInFinishes));
    EXPECT_EQ(sheet->tab(), QStringLiteral("Team"));
    auto *scroll = part<QScrollArea>(QStringLiteral("storyScroll"));
    // A new scroll area starts at 0, so a greater value shows that the view moved.
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "scrolled down to the last row";
}

TEST_F(StorySheetViewTest, Screenshots)
{
    // Fills in the concept, format and candidates, so the pages are pictured with content and not
    // in their empty states.
    data->stories[0].insert(QStringLiteral("concept"), QStringLiteral("Fishing towns along the northern coast."));
    data->stories[0].insert(QStringLiteral("format_id"), kStoriesFormatEssay);
    data->stories[0].insert(QStringLiteral("format_name"), QStringLiteral("essay"));
    data->stories[0].insert(QStringLiteral("commissioning_available"), true);
    data->candidates[0].insert(QStringLiteral("selected"), true);
    // Starts as a copy of the selected candidate and then differs in role, selection and
    // consideration, so the Team shot shows a row of either kind.
    QJsonObject alternative = data->candidates[0];
    alternative.insert(QStringLiteral("id"), QStringLiteral("7c000000-0000-4000-8000-000000000006"));
    alternative.insert(QStringLiteral("selected"), false);
    alternative.insert(QStringLiteral("role_key"), QStringLiteral("stylist"));
    alternative.insert(QStringLiteral("consideration"), QStringLiteral("preferred"));
    alternative.insert(QStringLiteral("identity"), deskIdentityJson(QStringLiteral("Bo Lind"), QStringLiteral("7d000000-0000-4000-8000-000000000002")));
    data->candidates.append(alternative);
    // The second entry is about the candidate; its detail carries the Story's id, which ties it to
    // this Story's history.
    data->history = {QJsonObject{{"id", 1}, {"object_id", kDeskStory}, {"action", "story_create"},
                                 {"actor_name", "Dena Okoro"}, {"created_at", "2026-11-02T09:00:00Z"}, {"detail", QJsonValue()}},
                     QJsonObject{{"id", 2}, {"object_id", kDeskCandidate}, {"action", "candidate_add"},
                                 {"actor_name", "Rae Owner"}, {"created_at", "2026-11-04T10:30:00Z"},
                                 {"detail", QJsonObject{{"story_id", kDeskStory}}}}};
    loaded();
    open();
    screenshots(QStringLiteral("overview"));
    // Both switches are set on the sheet, since each shot is taken from a newly made view that
    // would otherwise start collapsed.
    sheet->setShowOutputs(true);
    sheet->setProperty("storyHistoryExpanded", true);
    screenshots(QStringLiteral("outputs-history"));
    sheet->showPage(QStringLiteral("Team"));
    screenshots(QStringLiteral("team"));

    // Added only now, so the earlier shots show the Story without a commission. The forced load is
    // what brings the changed row to the desk.
    data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
    load(true);
    sheet->showPage(QStringLiteral("Overview"));
    screenshots(QStringLiteral("commission"));

    // The text must differ from what the edit began with, "Coast" against "Coastline", or asking
    // to close would raise no question to picture.
    sheet->beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
    sheet->setText(QStringLiteral("Coastline"));
    sheet->requestClose();
    ASSERT_TRUE(sheet->discard());
    screenshots(QStringLiteral("close-question"));
    for (const char *name : {"overview", "outputs-history", "team", "commission", "close-question"})
        EXPECT_TRUE(QFile::exists(QDir(screenshotDir()).filePath(QString::fromLatin1(name) + QStringLiteral("-dark.png"))));
}

} // namespace
} // namespace orvo::test
