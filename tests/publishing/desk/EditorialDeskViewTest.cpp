// The desk screen's frame over the stand-in's desk: which page each load
// phase shows, the first-Issue state, the unfinished-booking banner, the
// keyboard refresh and the desk sheet router.
#include "publishing/desk/DeskViewFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/panel/EditorialEmptyState.h"
#include "design/sheet/SheetHost.h"
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/forms/views/EditorialIssueFormView.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "support/GroundClicks.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

using namespace std::chrono_literals;

namespace orvo::test {
namespace {

// Searches the view's whole subtree by object name and gives null when no child of type T carries
// it, so most callers assert the result before using it. With the default T, a widget of whatever
// class matches by name alone.
template <typename T = QWidget>
T *deskChild(QWidget &view, const char *name)
{
    return view.findChild<T *>(QString::fromLatin1(name));
}

// Finds the first empty state beneath the page, at whatever depth. findChild() does not consider
// the page itself, so where the page is the empty state, as on the denied page, the test casts the
// page instead.
EditorialEmptyState *shownEmptyState(QWidget &page)
{
    return page.findChild<EditorialEmptyState *>();
}

TEST_F(DeskViewTest, AnOperatorWithoutEditorialAccessSeesTheAccessRequiredState)
{
    // Set before showDesk(), so that access is already missing when the desk first loads and the
    // content is asserted without a wait.
    data->canRead = false;
    EditorialDeskView &desk = showDesk();
    ASSERT_EQ(desk.content(), EditorialDeskView::Content::denied);
    QWidget *page = deskChild(desk, "deskDenied");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    auto *state = qobject_cast<EditorialEmptyState *>(page);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->title(), QStringLiteral("Editorial Desk access required"));
    EXPECT_EQ(state->detail(), QStringLiteral("Your existing document services remain available."));
    EXPECT_FALSE(desk.removalRow()->isVisible()) << "no removal notice without read access";
    screenshots(QStringLiteral("denied"));
}

TEST_F(DeskViewTest, ADeskThatCannotBeReadOffersTryAgainWhichLoadsIt)
{
    // Every read of the access fails until the fault goes (the activation refresh reads too).
    const quint64 fault = standIn.addFault(
        rpc(EditorialDeskState::kAccessProcedure),
        localbackend::Fault::respond(localbackend::HttpResponse::json(
                                         400, QJsonObject{{"code", "XX000"}, {"message", "internal"}}))
            .persistent());
    // No saved copy to fall back on.
    desk().reset(true);
    EditorialDeskView &desk = showDesk();
    ASSERT_EQ(desk.content(), EditorialDeskView::Content::failed);
    QWidget *page = deskChild(desk, "deskFailed");
    ASSERT_NE(page, nullptr);
    // Here the empty state is a child of the page, next to which the retry button is looked up
    // separately by its own name.
    EditorialEmptyState *state = shownEmptyState(*page);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->title(), QStringLiteral("Editorial Desk could not be opened"));
    EXPECT_EQ(state->detail(), QStringLiteral("Your pending input is preserved."));
    auto *retry = deskChild<QAbstractButton>(desk, "tryAgain");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("[ TRY AGAIN ]"));
    screenshots(QStringLiteral("failed"));

    // The fault has to go before the click. While it stands, the retry would get the same 400
    // answer and the wait for the shortlist would run out.
    standIn.removeFault(fault);
    retry->click();
    EXPECT_TRUE(waitUntil([&] { return desk.content() == EditorialDeskView::Content::shortlist; }, kStandInFinishes));
}

TEST_F(DeskViewTest, AWorkspaceWithoutIssuesAsksForTheFirstOneOnlyOfThoseWhoMayWrite)
{
    data->issues.clear();
    data->entries.clear();
    struct Case
    {
        const char *name;
        bool canWrite;
    };
    // Both roles run through the same steps in one test body, so each round has to leave no view
    // and no loaded desk behind for the next one.
    for (const Case c : {Case{"editor", true}, Case{"reader", false}}) {
        SCOPED_TRACE(c.name);
        data->canWrite = c.canWrite;
        EditorialDeskView &desk = showDesk();
        ASSERT_TRUE(waitUntil([&] { return desk.content() == EditorialDeskView::Content::firstIssue; }));
        if (c.canWrite) {
            // The local reference named desk hides the fixture's desk() function, hence this->.
            // The first-Issue page can be on screen before the right to write is known, so the
            // editor's round waits for it; the reader's round has no such change to wait for.
            ASSERT_TRUE(waitUntil([&] { return this->desk().canWrite(); }, kStandInFinishes));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(shownEmptyState(*deskChild(desk, "deskFirstIssue"))->title(), QStringLiteral("Your first Issue"));
        auto *create = deskChild<QAbstractButton>(desk, "createFirstIssue");
        auto *note = deskChild<QLabel>(desk, "firstIssueNote");
        // The button and the note exclude each other: an editor sees only the button, a reader
        // only the note. The note's text is compared in both rounds, because the label exists even
        // while hidden.
        EXPECT_EQ(create->isVisible(), c.canWrite);
        EXPECT_EQ(note->isVisible(), !c.canWrite);
        EXPECT_EQ(note->text(), QStringLiteral("An editor can create the first Issue."));
        if (c.canWrite) {
            // The click is followed along its path: it sets the sheet value in the view state at
            // once, and the sheet host shows the matching form a little later, hence the wait
            // before the form's type is examined.
            create->click();
            EXPECT_EQ(desk.viewState().sheet, EditorialSheet::newIssue);
            ASSERT_TRUE(waitUntil([&] { return desk.sheets().deskSheet().isShown(); }));
            EXPECT_NE(qobject_cast<EditorialBoardNewIssueFormView *>(desk.sheets().deskSheet().content()), nullptr);
            desk.viewState().dismissSheet();
        }
        // The view is destroyed before the state it displays is reset. The tenant is then adopted
        // again, so that the next round's showDesk() has one to load for.
        view.reset();
        this->desk().reset(false);
        this->desk().adoptTenant(localbackend::demo::tenantId());
    }
}

TEST_F(DeskViewTest, TheBookingBannerFollowsTheHeldReviewTheOpenStoryAndPendingChanges)
{
    // This reference hides the fixture's member of the same name, so within this test view is the
    // desk view itself and desk() is the state behind it.
    EditorialDeskView &view = showDesk();
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
    keptScope = *desk().scope();
    EXPECT_FALSE(view.bookingBanner()->isVisible());
    EditorialCandidate candidate;
    candidate.id = QUuid(kDeskCandidate);
    candidate.storyId = QUuid(kDeskStory);
    ASSERT_TRUE(await(desk().holdBookingReview(candidate, QStringLiteral("agent"), QStringLiteral("fp"), std::nullopt)));
    ASSERT_TRUE(view.bookingBanner()->isVisible());
    // Both buttons are looked up once and used to the end of the test, which relies on the banner
    // hiding and showing the same widgets instead of building new ones.
    auto *resume = deskChild<QAbstractButton>(view, "continueReview");
    auto *cancel = deskChild<QAbstractButton>(view, "cancelReview");
    EXPECT_TRUE(resume->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());

    desk().openStory(QUuid(kDeskStory));
    EXPECT_FALSE(view.bookingBanner()->isVisible()) << "hidden while a Story is open";
    desk().closeStory();
    EXPECT_TRUE(view.bookingBanner()->isVisible()) << "back once the Story closes";

    // A write on its way: neither button may act.
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    // The suspension is arranged first, so the request is sure to be caught. The write is started
    // without awaiting it, since its answer is being held back and an await here would sit until
    // its time ran out. The result is dropped; only the state during the write matters.
    QCoro::connect(desk().mutate(QStringLiteral("archive_entry"), archiveAda()), &desk(), [](bool) {});
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(resume->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    // The buttons may act again only when the write is over and has left no pending change, so the
    // wait asks for both conditions before the button is examined.
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !desk().writing() && !desk().pending(); }, kStandInFinishes));
    EXPECT_TRUE(cancel->isEnabled());

    // Shows that a stored copy exists before the cancel, so that its absence afterwards can be put
    // down to the click.
    ASSERT_TRUE(journal(QStringLiteral(":booking-review")).has_value());
    cancel->click();
    // The banner and the review in memory must be gone as soon as the click returns, while the
    // stored copy is given time to go, which is why only the last of the three checks waits.
    EXPECT_FALSE(view.bookingBanner()->isVisible());
    EXPECT_FALSE(desk().bookingReview().has_value());
    EXPECT_TRUE(waitUntil([&] { return !journal(QStringLiteral(":booking-review")); })) << "the held copy is gone";
}

TEST_F(DeskViewTest, CtrlRReadsTheDeskAgainUnlessADeskSheetIsOpen)
{
    EditorialDeskView &view = showDesk();
    ASSERT_EQ(view.content(), EditorialDeskView::Content::shortlist);
    ASSERT_TRUE(waitUntil([&] { return !desk().writing(); }));
    // Counted once the desk is at rest, so that the shortcut has to account for exactly one
    // further access call: with 2 calls before, the wait ends at 3.
    qsizetype before = calls(EditorialDeskState::kAccessProcedure);
    QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return calls(EditorialDeskState::kAccessProcedure) == before + 1; }, kStandInFinishes));
    EXPECT_EQ(view.content(), EditorialDeskView::Content::shortlist) << "the content stays on screen";

    // The refresh has to finish before the count is taken again. A read still going on from the
    // first shortcut could otherwise be mistaken for one caused by the keys below.
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded; }, kStandInFinishes));
    before = calls(EditorialDeskState::kAccessProcedure);
    // Plain R is pressed while no sheet is open, so only the missing Ctrl can hold it back. The
    // sheet value is set after it, so that the following Ctrl+R is held back by the sheet alone.
    QTest::keyClick(&view, Qt::Key_R);
    view.viewState().setSheet(EditorialSheet::add);
    QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
    // Gives a read that a key had wrongly queued the chance to go out, since a count compared at
    // once could miss it.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls(EditorialDeskState::kAccessProcedure), before) << "plain R and Ctrl+R under a sheet read nothing";
}

TEST_F(DeskViewTest, TheDeskSheetShowsTheFormOfItsValueAndKeepsItWhileTheGateIsClosed)
{
    EditorialDeskView &view = showDesk();
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
    // The rename form takes its name from the selected Issue, so the selection must be complete
    // before the sheet value is set.
    await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes);
    SheetHost &sheet = view.sheets().deskSheet();

    view.viewState().setSheet(EditorialSheet::renameIssue);
    ASSERT_TRUE(waitUntil([&] { return sheet.isShown(); }));
    // The class of the sheet's content tells which form the value has led to, and the cast gives
    // null for a different one.
    auto *rename = qobject_cast<EditorialIssueFormView *>(sheet.content());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->nameField()->text(), QStringLiteral("Issue A")) << "the form for the selected Issue";

    // Another value replaces the form.
    view.viewState().setSheet(EditorialSheet::add);
    // isShown() alone could already be true because of the rename form, so the wait also asks for
    // the new form's type.
    ASSERT_TRUE(waitUntil([&] { return sheet.isShown() && qobject_cast<EditorialPersonFormView *>(sheet.content()); }));

    // Closing the gate takes the sheet down without touching the value behind it. Opening the gate
    // must therefore bring the sheet back with no second setSheet().
    appState().setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(sheet.isShown());
    EXPECT_EQ(view.viewState().sheet, EditorialSheet::add) << "the driving value survives the gate";
    appState().setSessionGate(TovelSessionGate::open);
    ASSERT_TRUE(sheet.isShown());

    // A Story opened under a desk sheet waits for it to close.
    desk().openStory(QUuid(kDeskStory));
    // isRequested() is the stricter question here: the Story sheet must not even be asked for
    // while the desk sheet's value is set, whatever is visible at the moment.
    EXPECT_FALSE(view.sheets().storySheet().isRequested());
    // reject() is also what Escape leads to in a QDialog, so this dismisses the sheet as a user
    // would. Once the value is cleared, the Story opened earlier takes its turn without being
    // opened again.
    sheet.dialog()->reject();
    ASSERT_TRUE(waitUntil([&] { return !view.viewState().sheet; })) << "the framework's dismissal clears the value";
    EXPECT_TRUE(view.sheets().storySheet().isRequested());
    view.sheets().storySheet().dialog()->reject();
    EXPECT_FALSE(desk().openedStory()) << "closing the Story sheet clears the opened Story, only that";
    EXPECT_FALSE(view.viewState().sheet);
}

TEST_F(DeskViewTest, AFailedReadWithASavedDeskKeepsTheDeskOnScreenAsTheSavedCopy)
{
    EditorialDeskView &view = showDesk();
    // The saved copy must be on disk before the fault is added. Without one, the failing read
    // would lead to the failed page, as in the test where the desk was reset first.
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite() && desk().savedOnDisk(); }, kStandInFinishes));
    // Added after the first load has succeeded, and persistent, so that the refresh and whatever
    // access read follows it fail alike and the desk stays on its saved copy.
    standIn.addFault(rpc(EditorialDeskState::kAccessProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                      400, QJsonObject{{"code", "XX000"}, {"message", "internal"}}))
                         .persistent());
    QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return desk().usingSavedCopy(); }, kStandInFinishes));
    EXPECT_EQ(view.content(), EditorialDeskView::Content::shortlist) << "the saved desk, not the failed state";
    screenshots(QStringLiteral("saved-copy"));
}

// With the inspector open the shortlist narrows, but the search field keeps
// room for its whole placeholder.
TEST_F(DeskViewTest, TheSearchPlaceholderFitsWithTheInspectorOpen)
{
    // The field's share of the window shrinks with the width, so the placeholder is measured at a
    // wide, a middle and a narrow size.
    for (const QSize size : {QSize(1208, 760), QSize(1000, 700), QSize(900, 640)}) {
        SCOPED_TRACE(size.width());
        EditorialDeskView &view = showDesk(size);
        ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
        EditorialDeskState::Filters filters = desk().filters();
        // The inspector needs both the filter that makes it visible and a selected entry to show.
        // The check that it is visible guards the measurement, which would be too generous with
        // the inspector absent.
        filters.inspectorVisible = true;
        desk().setFilters(filters);
        desk().selectEntry(QUuid(kDeskEntryAda));
        QCoreApplication::processEvents();
        auto *inspector = view.findChild<QWidget *>(QStringLiteral("contributorInspector"));
        ASSERT_TRUE(inspector && inspector->isVisible());
        auto *search = view.findChild<QLineEdit *>(QStringLiteral("shortlistSearch"));
        ASSERT_TRUE(search);
        ASSERT_TRUE(search->isVisible());
        // Asks the style for the text area instead of guessing at its padding. initFrom() fills in
        // the rectangle, state and font metrics but not the frame's line width, so that is set
        // separately before the contents rectangle is requested.
        QStyleOptionFrame option;
        option.initFrom(search);
        option.lineWidth = search->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, search);
        const QRect text = search->style()->subElementRect(QStyle::SE_LineEditContents, &option, search)
                               .marginsRemoved(search->textMargins());
        // The clear button's place is kept whether or not it shows.
        const int clear = search->height();
        // The clear button is counted as a square as wide as the field is high. For a contents
        // width of 200 and a height of 32, for instance, 200 - 4 - 32 leaves 164 pixels for the
        // placeholder.
        EXPECT_GE(text.width() - 4 - clear, search->fontMetrics().horizontalAdvance(search->placeholderText()))
            << "field " << search->width();
    }
}

// The search being typed keeps the keys while the list's sort captions and
// the inspector's toggle (which take no focus from a click) are clicked; a click on the desk's own ground still
// gives the desk the keys, so Ctrl+R reaches it.
TEST_F(DeskViewTest, AClickOnAButtonLeavesTheKeysInTheSearchAndTheGroundTakesThem)
{
    EditorialDeskView &view = showDesk();
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
    // A widget has the keyboard focus only in the active window, so without this the hasFocus()
    // checks could fail whatever the buttons do.
    QApplication::setActiveWindow(&view);
    auto *search = view.findChild<QLineEdit *>(QStringLiteral("shortlistSearch"));
    ASSERT_TRUE(search && search->isVisible());
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("Ad"));
    ASSERT_TRUE(search->hasFocus());
    QStringList clicked;
    for (QAbstractButton *button : view.findChildren<QAbstractButton *>()) {
        const QString name = button->objectName();
        // Narrows the clicks to the visible buttons that are meant to leave the focus alone. Other
        // buttons may rightly take it, or open something that does.
        if (!(name.startsWith(QLatin1String("sort:")) || name == QLatin1String("inspectorToggle")) || !button->isVisible())
            continue;
        QTest::mouseClick(button, Qt::LeftButton);
        // Events are run before the check, so that a focus change posted by the click is noticed
        // too.
        QCoreApplication::processEvents();
        EXPECT_TRUE(search->hasFocus()) << name.toStdString() << " gave the keys to " << keysHolder();
        clicked.append(name);
    }
    // Keeps the loop from passing on nothing: if the object names changed, no button would match
    // and no expectation would have run. At least two buttons have to be clicked.
    ASSERT_GT(clicked.size(), 1) << "the desk shows its list's sort captions and the inspector's toggle";
    EXPECT_EQ(search->text(), QStringLiteral("Ad"));

    // The point is optional, so it is asserted before use. The click then goes to the view itself,
    // which must take the focus away from the search field.
    const std::optional<QPoint> ground = pageGroundPoint(view);
    ASSERT_TRUE(ground);
    QTest::mouseClick(&view, Qt::LeftButton, {}, *ground);
    EXPECT_TRUE(view.hasFocus()) << "a click on the desk's ground gave the keys to " << keysHolder();
}

// The desk's stock buttons that give way once clicked (the booking banner's
// cancel, the saved copy's refresh, the inspector's close) leave the keys in
// the search being typed; Tab still stops at each.
TEST_F(DeskViewTest, AButtonThatGivesWayLeavesTheKeysInTheSearch)
{
    // Builds a new failing answer for each use. It is not made persistent, because the refresh
    // clicked later in that case has to succeed without the fault being removed by hand.
    const auto down = [] {
        return localbackend::Fault::respond(
            localbackend::HttpResponse::json(500, QJsonObject{{"code", "XX000"}, {"message", "down"}}));
    };
    // One button and its surroundings: bring() puts the desk in the state that shows the button,
    // and done() turns true once the click has had its effect.
    struct Case
    {
        const char *name;
        const char *button;
        std::function<void()> bring;
        std::function<bool()> done;
    };
    // The lambdas reach the view through the fixture's member when they run, not when the list is
    // built. At this point no view is shown yet, and each round replaces it.
    const QList<Case> cases{
        {"cancel review", "cancelReview",
         [&] {
             ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
             EditorialCandidate candidate;
             candidate.id = QUuid(kDeskCandidate);
             candidate.storyId = QUuid(kDeskStory);
             ASSERT_TRUE(await(desk().holdBookingReview(candidate, QStringLiteral("agent"), QStringLiteral("fp"),
                                                        std::nullopt)));
         },
         [&] { return !view->bookingBanner()->isVisible(); }},
        {"saved copy refresh", "savedCopyRefresh",
         [&] {
             // Once written, the desk has a saved copy to fall back on.
             ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
             standIn.addFault(rpc(EditorialDeskState::kContributorsProcedure), down());
             // Loads again with only the contributors' read failing, which leaves the desk on its
             // saved copy with the notice that the refresh belongs to.
             load();
             ASSERT_TRUE(desk().mirrorNotice());
         },
         [&] { return !desk().mirrorNotice() && desk().phase() == EditorialLoad::loaded; }},
        {"inspector close", "close",
         [&] {
             EditorialDeskState::Filters filters = desk().filters();
             filters.inspectorVisible = true;
             desk().setFilters(filters);
             desk().selectEntry(QUuid(kDeskEntryAda));
         },
         [&] {
             // The inspector may be hidden or be removed altogether when it closes; either counts
             // as closed.
             QWidget *inspector = deskChild(*view, "contributorInspector");
             return !inspector || !inspector->isVisible();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorialDeskView &shown = showDesk();
        ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
        QApplication::setActiveWindow(&shown);
        keptScope = *desk().scope();
        c.bring();
        // The lookup is repeated until the button is visible, as it may appear some time after
        // bring() returns. A QPointer becomes null by itself if the widget is destroyed, where a
        // plain pointer would dangle.
        QPointer<QAbstractButton> button;
        ASSERT_TRUE(waitUntil(
            [&] {
                button = deskChild<QAbstractButton>(shown, c.button);
                return button && button->isVisible();
            },
            kStandInFinishes));
        auto *search = shown.findChild<QLineEdit *>(QStringLiteral("shortlistSearch"));
        ASSERT_TRUE(search && search->isVisible());
        search->setFocus(Qt::TabFocusReason);
        // Each Tab is sent to the widget that holds the focus at that moment, since the previous
        // Tab moved it. The limit of 80 makes an unreachable button fail the test instead of
        // looping for ever.
        for (int tabs = 0; tabs < 80 && !button->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(button->hasFocus()) << "Tab reaches it";

        // The Tab walk left the focus on the button, so the search is clicked, emptied and typed
        // into afresh. That puts the cursor behind "Ad" with nothing selected, the state the click
        // on the button must preserve.
        QTest::mouseClick(search, Qt::LeftButton);
        search->clear();
        QTest::keyClicks(search, QStringLiteral("Ad"));
        ASSERT_TRUE(search->hasFocus());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil(c.done, kStandInFinishes));
        QCoreApplication::processEvents();
        EXPECT_TRUE(search->hasFocus()) << c.button << " gave the keys to " << keysHolder();
        // Typing goes on after what was typed (keys handed back by Tab would select it all).
        QTest::keyClicks(search, QStringLiteral("a"));
        // The text shows more than hasFocus() can: had "Ad" been selected when the focus came
        // back, the next key would have replaced it and left "a" instead of "Ada".
        EXPECT_EQ(search->text(), QStringLiteral("Ada"));
        view.reset();
        desk().reset(false);
        desk().adoptTenant(localbackend::demo::tenantId());
    }
}

TEST_F(DeskViewTest, TheSheetsAreSizedFromTheDesksOwnWindow)
{
    EditorialDeskView &view = showDesk({1000, 700});
    // The viewport in the view state has to match the view's size from the first showing on, and
    // then follow a resize without a new load.
    EXPECT_EQ(view.viewState().viewport, QSize(1000, 700));
    view.resize(1600, 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.viewState().viewport, QSize(1600, 1000));
}

TEST_F(DeskViewTest, AnotherContextOfTheTenantKeepsTheSheetsAnotherTenantClosesThem)
{
    EditorialDeskView &view = showDesk();
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
    view.viewState().setSheet(EditorialSheet::add);
    // A default destination is enough, because the test only asks whether one is still held after
    // each change of context.
    view.viewState().update(view.viewState().discussionDestination, EditorialDiscussionDestination{});

    // Flipping the read-only flag makes this context differ from the current one while the tenant
    // id stays the same, so what is tested is a change within one tenant.
    TenantContext renamed = session->context();
    renamed.isReadOnly = !renamed.isReadOnly;
    view.adoptContext(renamed);
    EXPECT_EQ(desk().documentContext, renamed);
    EXPECT_EQ(view.viewState().sheet, EditorialSheet::add);
    EXPECT_TRUE(view.viewState().discussionDestination.has_value());

    // Starts from the session's own context and changes only the tenant id, so that the id alone
    // must account for the sheets closing.
    TenantContext other = session->context();
    other.tenantId = QUuid(QStringLiteral("0b000000-0000-4000-8000-0000000000ff"));
    view.adoptContext(other);
    EXPECT_FALSE(view.viewState().sheet);
    EXPECT_FALSE(view.viewState().discussionDestination);
    EXPECT_EQ(desk().tenant(), other.tenantId) << "the desk task starts again for the new tenant";
}

TEST_F(DeskViewTest, LosingAccessClosesTheSheetsAndEndsTheRoutedDiscussion)
{
    EditorialDeskView &view = showDesk();
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
    view.viewState().setSheet(EditorialSheet::add);
    // A random id will do, as the test only looks at whether the value is held or cleared.
    view.viewState().update(view.viewState().discussionOpportunity, std::optional<QUuid>(QUuid::createUuid()));
    view.viewState().update(view.viewState().discussionHasOrigin, true);
    ASSERT_TRUE(view.sheets().deskSheet().isRequested());

    data->canRead = false;
    // The next refresh finds the access gone (Ctrl+R waits for the sheet).
    ASSERT_NO_THROW(await(desk().refreshIfNeeded(false), kStandInFinishes));
    // The sheets close as a consequence of the denied phase, so that phase must be reached before
    // they are examined.
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::denied; }, kStandInFinishes));
    EXPECT_EQ(view.content(), EditorialDeskView::Content::denied);
    EXPECT_FALSE(view.viewState().sheet);
    EXPECT_FALSE(view.sheets().deskSheet().isRequested());
    EXPECT_FALSE(view.viewState().discussionOpportunity) << "the relationship page closes";
    EXPECT_FALSE(view.sheets().relationshipSheet().isRequested());
    EXPECT_FALSE(view.viewState().discussionHasOrigin);
}

// The size is worked out by a static function from the window size alone, so this test needs
// neither the fixture nor a desk.
TEST(DeskSheetSizes, TheAgencyLibraryKeeps32PointsToTheWindowWithinItsLimits)
{
    // 1000 x 700 less 32 on each side gives 936 x 636. For 700 x 500 that would be 636 x 436,
    // which the lower limit raises to 680 x 480. For 1600 x 1000 it would be 1536 x 936, which the
    // upper limit cuts to 1050 x 760.
    const struct
    {
        QSize window;
        QSize library;
    } cases[] = {{{1000, 700}, {936, 636}}, {{700, 500}, {680, 480}}, {{1600, 1000}, {1050, 760}}};
    for (const auto &c : cases)
        EXPECT_EQ(EditorialDeskSheets::agencyLibrarySize(c.window), c.library) << c.window.width();
}

} // namespace
} // namespace orvo::test
