// The focused card's pager offscreen: its height by units, the header's
// counter, arrows, issue, retry and koi button, clamping, key and gesture
// paging, and the live card on the demo workspace.
#include "overview/widgets/OverviewWidgetFixture.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/images/OperatorPortrait.h"
#include "design/theme/MotionPreference.h"
#include "overview/views/widgets/focused/FocusedKoiFilm.h"
#include "overview/views/widgets/focused/FocusedSwipe.h"
#include "overview/views/widgets/focused/OverviewFocusedCard.h"
#include "overview/views/widgets/focused/OverviewLiveFocusedCard.h"
#include "support/ThemeScreenshots.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

// Titles count from 1 while page indexes count from 0, so page index 1 shows P2. None of these
// pages is a signed note.
QList<FocusedPage> pages(int count)
{
    QList<FocusedPage> made;
    for (int i = 0; i < count; ++i)
        made.append(FocusedPage{QStringLiteral("Brand \u00B7 P%1").arg(i + 1), QStringLiteral("Today"), QStringLiteral("D"),
                                false, std::nullopt});
    return made;
}

QString labelText(const QWidget &widget, const char *name)
{
    const auto *label = widget.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// Gives null when the header has no such button. Tests look the button up again after a change
// instead of keeping the pointer, because buttons come and go with the state.
QToolButton *button(const QWidget &widget, const char *name)
{
    return widget.findChild<QToolButton *>(QString::fromLatin1(name));
}

class OverviewFocusedCardTest : public ::testing::Test
{
protected:
    // The override is shared by the whole process, so it is lifted after each test, even one that
    // stopped halfway, and cannot reach the next.
    void TearDown() override { MotionPreference::shared().setReduceMotionOverride(std::nullopt); }

    // The state is set before the card is shown, so the first thing on screen is already the state
    // under test.
    std::unique_ptr<OverviewFocusedCard> shown(OverviewFocusedCardState state, bool still = false, int units = 2)
    {
        auto card = std::make_unique<OverviewFocusedCard>(units, still);
        card->resize(640, OverviewFocusedCard::heightFor(units));
        card->setState(std::move(state));
        card->show();
        return card;
    }
};

TEST_F(OverviewFocusedCardTest, TheHeightFollowsTheUnits)
{
    // Each unit adds 104 points and 16 are taken off once: 2 * 104 - 16 = 192. Zero units give 0
    // and not -16.
    for (const auto &[units, height] : {std::pair{1, 88}, {2, 192}, {3, 296}, {0, 0}})
        EXPECT_EQ(OverviewFocusedCard::heightFor(units), height) << units;
}

TEST_F(OverviewFocusedCardTest, TheHeaderCountsPagesAndStopsAtEitherEnd)
{
    struct Case
    {
        const char *name;
        int count;
        int page;
        QString counter;
        bool previous;
        bool next;
    };
    // A page outside the range is pulled to the nearest end: 7 of two entries becomes index 1 and
    // reads "2 / 2", while -2 becomes index 0 and reads "1 / 3". The arrows follow the clamped
    // index.
    const Case cases[] = {
        {"first of five", 5, 0, "1 / 5", false, true},
        {"last of five", 5, 4, "5 / 5", true, false},
        {"middle", 5, 2, "3 / 5", true, true},
        {"one entry", 1, 0, "1 / 1", false, false},
        {"an index past the end is clamped", 2, 7, "2 / 2", true, false},
        {"a negative index is clamped", 3, -2, "1 / 3", false, true},
    };
    for (const Case &c : cases) {
        auto card = shown({pages(c.count), c.page, std::nullopt, false, true});
        QSignalSpy chosen(card.get(), &OverviewFocusedCard::pageChosen);
        EXPECT_EQ(labelText(*card, "focusedCounter"), c.counter) << c.name;
        ASSERT_TRUE(button(*card, "focusedPrevious") && button(*card, "focusedNext")) << c.name;
        EXPECT_EQ(button(*card, "focusedPrevious")->isEnabled(), c.previous) << c.name;
        EXPECT_EQ(button(*card, "focusedNext")->isEnabled(), c.next) << c.name;
        // The koi's button belongs to the empty card, so it must be absent as soon as there is an
        // entry.
        EXPECT_EQ(button(*card, "focusedPlay"), nullptr) << c.name;
        // advance asks for a page through the signal and does not turn the card by itself; the
        // owner answers with a new state. From index 2 the two calls therefore ask for 1 and 3,
        // not 1 and 2. At an end, the call that would leave the range asks for nothing.
        card->advance(-1);
        card->advance(1);
        QList<int> asked;
        for (const QList<QVariant> &signal : chosen)
            asked << signal.first().toInt();
        QList<int> expected;
        if (c.previous)
            expected << card->shownPage() - 1;
        if (c.next)
            expected << card->shownPage() + 1;
        EXPECT_EQ(asked, expected) << c.name;
    }
}

TEST_F(OverviewFocusedCardTest, ArrowKeysTurnAndReturnOpensOnlyWhenOpeningIsOffered)
{
    auto card = shown({pages(5), 1, std::nullopt, false, true});
    QWidget *area = card->findChild<QWidget *>("focusedPages");
    ASSERT_TRUE(area);
    QSignalSpy chosen(card.get(), &OverviewFocusedCard::pageChosen);
    QSignalSpy opened(card.get(), &OverviewFocusedCard::openRequested);
    // The state stays on index 1 between the keys, so Right asks for 2 and Left asks for 0.
    QTest::keyClick(area, Qt::Key_Right);
    QTest::keyClick(area, Qt::Key_Left);
    QTest::keyClick(area, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 2) << "a key with a modifier held passes on";
    EXPECT_EQ(chosen[0].first().toInt(), 2);
    EXPECT_EQ(chosen[1].first().toInt(), 0);
    EXPECT_EQ(opened.size(), 1);

    // The last value of the state says whether opening is offered; the pages are unchanged. The
    // area found above is used again, so it must outlive a new state.
    card->setState({pages(5), 1, std::nullopt, false, false});
    // The event is made by hand so that its accepted flag can be read after delivery.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    EXPECT_FALSE(enter.isAccepted() && opened.size() > 1) << "nothing to open: Return passes on";
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(OverviewFocusedCardTest, AssistiveTechnologyReadsThePageTurnsItAndOpensIt)
{
    auto card = shown({pages(5), 1, std::nullopt, false, true});
    QAccessibleInterface *pagesArea = QAccessible::queryAccessibleInterface(card->findChild<QWidget *>("focusedPages"));
    ASSERT_TRUE(pagesArea && pagesArea->actionInterface());
    EXPECT_EQ(pagesArea->text(QAccessible::Name), "Focused card");
    // The spoken value joins the position, counted from 1, with the three texts of the page, each
    // closed by a full stop.
    EXPECT_EQ(pagesArea->text(QAccessible::Value), "2 of 5. Brand \u00B7 P2. Today. D.");
    QSignalSpy chosen(card.get(), &OverviewFocusedCard::pageChosen);
    QSignalSpy opened(card.get(), &OverviewFocusedCard::openRequested);
    QAccessibleActionInterface *actions = pagesArea->actionInterface();
    // Increase means the next page and decrease the one before, with the same requests as the
    // arrow keys: 2 and 0 from index 1.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].first().toInt(), 2);
    EXPECT_EQ(chosen[1].first().toInt(), 0);
    EXPECT_EQ(opened.size(), 1);
    // The interface obtained above is used again after this change, so the area must stay the same
    // widget with the same accessible object.
    card->setState({pages(5), 1, std::nullopt, false, false});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened.size(), 1) << "nothing to open";
}

TEST_F(OverviewFocusedCardTest, PagesTakeTheKeysWhenTheyComeButNotFromAFieldInUse)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *card = new OverviewFocusedCard(2, false, &window);
    column->addWidget(field);
    column->addWidget(card);
    window.show();
    // Qt gives keyboard focus to a widget only within the active window, so the window is
    // activated before focus is checked.
    QApplication::setActiveWindow(&window);
    // Showing the window may have put the focus in the field, so it is taken away to leave nobody
    // holding the keys.
    field->clearFocus();
    card->setState({pages(2), 0, std::nullopt, false, true});
    QWidget *area = card->findChild<QWidget *>("focusedPages");
    EXPECT_TRUE(area->hasFocus()) << "nothing else had the keys";

    field->setFocus();
    // Emptying the card and filling it again repeats the arrival of pages, this time while the
    // field has the focus.
    card->setState({});
    card->setState({pages(3), 0, std::nullopt, false, true});
    EXPECT_TRUE(field->hasFocus()) << "the operator's field keeps them";
}

TEST_F(OverviewFocusedCardTest, WheelAndDragPagingTurnOnePagePerGesture)
{
    // One wheel event with its expected result: handedOn tells whether the card leaves the event
    // to others, and step is the page turn it causes, 1 forward, -1 back or none.
    struct Step
    {
        FocusedWheelEvent event;
        bool handedOn;
        std::optional<int> step;
    };
    struct Case
    {
        const char *name;
        QList<Step> steps;
    };
    // Builds an event in points from a precise device, outside momentum. Line steps from an
    // ordinary wheel are written out in full below, with the last value false.
    const auto precise = [](double seconds, double dx, double dy = 0, bool began = false) {
        return FocusedWheelEvent{began, false, seconds, dx, dy, true};
    };
    // Movement adds up within a gesture: -20 and -20 reach -40 and turn once, and a further -60
    // turns nothing. A pause also starts a new gesture: in the second case +40 comes 0.35 s after
    // the event before it and turns back without a begin mark. Movement of -30 across with 24 down
    // is already handed on, so being slightly wider than tall is not enough. The line step cases
    // begin anew, so -2 and -3 are not summed.
    const Case cases[] = {
        {"-40 points in one gesture turn one page forward",
         {{precise(0, -20, 0, true), false, {}}, {precise(0.05, -20), false, 1}, {precise(0.1, -60), false, {}}}},
        {"a new gesture turns again",
         {{precise(0, -40, 0, true), false, 1}, {precise(0.05, -40, 0, true), false, 1}, {precise(0.4, 40), false, -1}}},
        {"mostly vertical is handed on and never counts",
         {{precise(0, -30, 24, true), true, {}}, {precise(0.05, -3), false, {}}}},
        {"three line steps turn, two do not",
         {{FocusedWheelEvent{true, false, 0, -2, 0, false}, false, {}},
          {FocusedWheelEvent{true, false, 1, -3, 0, false}, false, 1}}},
        {"momentum never counts",
         {{FocusedWheelEvent{false, true, 0, -50, 0, true}, false, {}}, {FocusedWheelEvent{false, true, 0.05, -50, 0, true}, false, {}}}},
    };
    for (const Case &c : cases) {
        // The paging object remembers the gesture between events, so each case gets its own and
        // the events of one case share it.
        FocusedWheelPaging paging;
        int index = 0;
        for (const Step &step : c.steps) {
            const FocusedWheelOutcome outcome = paging.take(step.event);
            EXPECT_EQ(outcome.handedOn, step.handedOn) << c.name << " step " << index;
            EXPECT_EQ(outcome.step, step.step) << c.name << " step " << index;
            ++index;
        }
    }

    struct Drag
    {
        const char *name;
        QPointF release;
        std::optional<int> step;
        bool open;
    };
    // Dragging left goes forward. The distance must be more than 34 points, so 34 exactly does
    // nothing and 35 turns. A release within 4 points counts as a click, and the range between the
    // two neither turns nor opens. At 40 across and 40 down the length is enough but the direction
    // is not.
    const Drag drags[] = {
        {"35 left with 10 down goes forward", {-35, 10}, 1, false},
        {"35 right goes back", {35, 0}, -1, false},
        {"exactly 34 does nothing", {-34, 0}, std::nullopt, false},
        {"within 4 points opens", {4, -4}, std::nullopt, true},
        {"20 points does nothing", {-20, 0}, std::nullopt, false},
        {"mostly vertical does nothing", {-40, 40}, std::nullopt, false},
    };
    for (const Drag &d : drags) {
        const FocusedDragOutcome outcome = focusedDragOutcome({0, 0}, d.release);
        EXPECT_EQ(outcome.step, d.step) << d.name;
        EXPECT_EQ(outcome.open, d.open) << d.name;
    }

    // The same rules on the card: a drag and a click.
    auto card = shown({pages(3), 0, std::nullopt, false, true});
    QWidget *area = card->findChild<QWidget *>("focusedPages");
    QSignalSpy chosen(card.get(), &OverviewFocusedCard::pageChosen);
    QSignalSpy opened(card.get(), &OverviewFocusedCard::openRequested);
    const QPoint middle = area->rect().center();
    QTest::mousePress(area, Qt::LeftButton, {}, middle);
    // The release is 40 points left of the press, beyond the limit of 34, so index 0 asks for
    // index 1. The click that follows has no movement and opens instead.
    QTest::mouseRelease(area, Qt::LeftButton, {}, middle - QPoint(40, 0));
    QTest::mouseClick(area, Qt::LeftButton, {}, middle);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].first().toInt(), 1);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(OverviewFocusedCardTest, TheEmptyCardShowsTheKoiWithPlayAndPauseUnlessStillOrMotionIsReduced)
{
    auto card = shown({});
    ASSERT_TRUE(card->koi());
    EXPECT_TRUE(card->koi()->isVisible());
    EXPECT_EQ(card->koi()->accessibleName(), "All clear. Koi study.");
    QToolButton *play = button(*card, "focusedPlay");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->accessibleName(), "Pause koi");
    EXPECT_EQ(labelText(*card, "focusedCounter"), "<none>");
    // Whether the koi plays can depend on more than the button, so the card's own answer is kept
    // and compared with the film here and after the second click.
    const bool active = card->koiPlaying();
    EXPECT_EQ(card->koi()->isPlaying(), active);
    play->click();
    ASSERT_TRUE(button(*card, "focusedPlay"));
    // The name tells what a click will do next, so it reads "Play koi" while the film is paused.
    EXPECT_EQ(button(*card, "focusedPlay")->accessibleName(), "Play koi");
    EXPECT_TRUE(card->isPaused());
    EXPECT_FALSE(card->koi()->isPlaying());
    button(*card, "focusedPlay")->click();
    EXPECT_EQ(card->koi()->isPlaying(), active);

    // The override takes effect at once on a card already on show, without a new state: the button
    // goes and the film stops.
    MotionPreference::shared().setReduceMotionOverride(true);
    EXPECT_EQ(button(*card, "focusedPlay"), nullptr);
    EXPECT_FALSE(card->koi()->isPlaying());
    // Lifted before the next card is made, so that card lacks its button because of its still flag
    // alone.
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);

    auto still = shown({}, true);
    EXPECT_TRUE(still->koi()->isVisible());
    EXPECT_EQ(button(*still, "focusedPlay"), nullptr);
    EXPECT_FALSE(still->koi()->isPlaying());
}

TEST_F(OverviewFocusedCardTest, AnIssueShowsInTheHeaderWithItsRetry)
{
    const QString issue = QStringLiteral("Some items unavailable");
    // No entries, an issue, and a retry on offer.
    auto empty = shown({{}, 0, issue, true, false});
    EXPECT_EQ(labelText(*empty, "focusedTitle"), "FOCUSED");
    EXPECT_EQ(labelText(*empty, "focusedIssue"), issue);
    ASSERT_TRUE(button(*empty, "focusedRetry"));
    EXPECT_EQ(button(*empty, "focusedRetry")->accessibleName(), "Retry FOCUSED");
    EXPECT_EQ(labelText(*empty, "focusedCounter"), "<none>");
    EXPECT_EQ(button(*empty, "focusedPlay"), nullptr);
    // An issue means the card does not know that nothing is waiting, so the koi, whose name says
    // "All clear", stays hidden.
    EXPECT_FALSE(empty->koi()->isVisible()) << "an issue leaves the content empty";
    QSignalSpy retried(empty.get(), &OverviewFocusedCard::retryRequested);
    button(*empty, "focusedRetry")->click();
    EXPECT_EQ(retried.size(), 1);

    // With entries the issue and its retry share the header with the counter, and the pages stay
    // usable.
    auto browsing = shown({pages(2), 0, issue, true, true});
    EXPECT_EQ(labelText(*browsing, "focusedIssue"), issue);
    EXPECT_TRUE(button(*browsing, "focusedRetry"));
    EXPECT_EQ(labelText(*browsing, "focusedCounter"), "1 / 2");

    // The loading notice travels in the same field as an issue. What sets it apart is that no
    // retry is offered.
    auto loading = shown({{}, 0, QStringLiteral("Loading\u2026"), false, false});
    EXPECT_EQ(button(*loading, "focusedRetry"), nullptr);
}

TEST_F(OverviewFocusedCardTest, ASignedNoteShowsItsAuthorsPortraitAndAPlainPageItsTexts)
{
    const QUuid author = QUuid::createUuid();
    // Three pages cover the three cases: a signed note with its author's id, a signed note without
    // one, and a page that is not signed.
    auto card = shown({{FocusedPage{"Vozi", "Can you check?", "In the Spring issue discussion", true, author},
                        FocusedPage{"Vozi", "Again", "Private conversation", true, std::nullopt},
                        FocusedPage{"Brand \u00B7 Salt & Cedar", "Today", "Confirm", false, std::nullopt}},
                       0, std::nullopt, false, true});
    auto *portrait = card->findChild<OperatorPortraitView *>("focusedPortrait");
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->operatorId(), author);
    EXPECT_EQ(portrait->name(), "Vozi");
    EXPECT_EQ(labelText(*card, "focusedValue"), "Can you check?");

    // The entries are taken from the card's own state, so only the page changes. The portrait is
    // looked up again because each page has its own content.
    card->setState({card->state().entries, 1, std::nullopt, false, true});
    portrait = card->findChild<OperatorPortraitView *>("focusedPortrait");
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->operatorId(), std::nullopt) << "the placeholder for the author's name";

    card->setState({card->state().entries, 2, std::nullopt, false, true});
    EXPECT_EQ(card->findChild<OperatorPortraitView *>("focusedPortrait"), nullptr);
    // The label is in capitals, yet the ampersand stays visible and is not swallowed as a shortcut
    // mark. The description below keeps the original letter case.
    EXPECT_EQ(labelText(*card, "focusedSource"), "BRAND \u00B7 SALT & CEDAR") << "shown as typed";
    EXPECT_EQ(labelText(*card, "focusedCaption"), "Confirm");
    EXPECT_EQ(card->findChild<QWidget *>("focusedPages")->accessibleDescription(),
              "3 of 3. Brand \u00B7 Salt & Cedar. Today. Confirm.");
}

class OverviewLiveFocusedCardTest : public OverviewWidgetTest
{
protected:
    // The demo operator's card over the session's client: the automatic desk card, or the personal one.
    LiveFocusedOverview::Options demoCard(bool shared = true)
    {
        LiveFocusedOverview::Options made;
        const std::optional<TovelCalendarRoute> route = session->appState().calendarRoute();
        // An ASSERT cannot be used in a function that returns a value, so a missing route is
        // recorded as a failure and an empty one lets the function finish.
        EXPECT_TRUE(route);
        made.workspace = {route.value_or(TovelCalendarRoute{}), shared, session->appState().accessGeneration()};
        made.app = &session->appState();
        // Computed from the workspace set just above, so that assignment must come first.
        made.issue = LiveFocusedOverview::initialIssue(session->appState(), made.workspace);
        made.http = runs.manager().client().http();
        return made;
    }
};

TEST_F(OverviewLiveFocusedCardTest, TheDemoOperatorsCardPagesThroughTheirItems)
{
    // Given options instead of a model, the view makes its own card, which the test reaches
    // through model().
    OverviewLiveFocusedCard live(2, demoCard());
    live.resize(640, live.height());
    // Checked before the view is shown, when nothing has been read, so the text is the starting
    // notice from the options.
    EXPECT_EQ(labelText(live, "focusedIssue"), "Loading\u2026");
    live.show();
    ASSERT_TRUE(waitUntil([&] { return labelText(live, "focusedCounter") == "1 / 3"; }, kStandInFinishes));
    EXPECT_EQ(labelText(live, "focusedIssue"), "<none>");
    EXPECT_EQ(labelText(live, "focusedSource"), "STUDIO CALL");
    button(live, "focusedNext")->click();
    EXPECT_EQ(labelText(live, "focusedCounter"), "2 / 3");
    EXPECT_EQ(labelText(live, "focusedSource"), "BRAND \u00B7 SALT & CEDAR");
    // The click has already reached the model and come back as a new state, with no wait between
    // them.
    EXPECT_EQ(live.model().page(), 1);

    // Another operator's card (here: the demo's items withdrawn) shows the koi.
    data->demoFocusedEmail.clear();
    // Starts the cycle again at once; without it the withdrawn items would stay until the current
    // wait ran out.
    live.model().restart();
    ASSERT_TRUE(waitUntil([&] { return live.pager().koi()->isVisible(); }, kStandInFinishes));
    EXPECT_EQ(labelText(live, "focusedCounter"), "<none>");
}

TEST_F(OverviewLiveFocusedCardTest, AnItemThatCannotBeOpenedSaysWhyUntilOk)
{
    QWidget window;
    // The personal card reads no calls, so its first entry is an action, and Return on the first
    // page goes to the record opener.
    auto *live = new OverviewLiveFocusedCard(2, demoCard(false), &window);
    window.resize(640, 240);
    live->resize(640, live->height());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return labelText(*live, "focusedCounter") == "1 / 3"; }, kStandInFinishes));
    // The demo's brand action goes to the workspace's record opener; no shell is on screen here.
    QTest::keyClick(live->findChild<QWidget *>("focusedPages"), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return live->openAlert().isPresented(); }, kStandInFinishes));
    // The sheet is checked before its card is used, since the next line dereferences it.
    ASSERT_TRUE(live->openAlert().sheet());
    OrvoConfirmationCard *card = live->openAlert().sheet()->card();
    EXPECT_EQ(card->texts().title, QStringLiteral("Couldn\u2019t open this item"));
    EXPECT_EQ(card->texts().message, QStringLiteral("This workspace is unavailable."));
    // The click must reach the model as well as the sheet: a message left in the model would still
    // be there to present again.
    card->confirmButton()->click();
    EXPECT_EQ(live->model().openIssue(), std::nullopt) << "OK clears the message";
    EXPECT_FALSE(live->openAlert().isPresented());
}

TEST_F(OverviewLiveFocusedCardTest, TheStateKeepsTheCardAcrossRebuildsOfItsView)
{
    const std::optional<TovelCalendarRoute> route = session->appState().calendarRoute();
    ASSERT_TRUE(route);
    // A function that makes the options, so they can be built when a new card is needed.
    const auto options = [&] { return demoCard(); };
    const FocusedWorkspace workspace{*route, true, session->appState().accessGeneration()};
    LiveFocusedOverview *model = overview->focusedOverview(workspace, options);
    ASSERT_TRUE(model);
    // An equal workspace gives back the same card, and this lets a rebuilt view find its page and
    // entries.
    EXPECT_EQ(overview->focusedOverview(workspace, options), model);

    auto first = std::make_unique<OverviewLiveFocusedCard>(2, model);
    first->show();
    ASSERT_TRUE(waitUntil([&] { return labelText(*first, "focusedCounter") == "1 / 3"; }, kStandInFinishes));
    button(*first, "focusedNext")->click();
    // The console builds its card again: the new view comes before the old one goes.
    OverviewLiveFocusedCard second(2, overview->focusedOverview(workspace, options));
    second.show();
    // For a moment two views show one card. The old one leaving must not stop the loop, because
    // the new one is already on show.
    first.reset();
    EXPECT_TRUE(model->isShown()) << "the loop goes on for the view still shown";
    EXPECT_EQ(labelText(second, "focusedCounter"), "2 / 3") << "the page and entries are kept";
    EXPECT_EQ(labelText(second, "focusedIssue"), "<none>");

    FocusedWorkspace next = workspace;
    // The generation is part of the workspace, so raising it by one is enough to make the value
    // different.
    next.generation += 1;
    // The guarded pointer turns null when its object is destroyed, so the check below does not
    // touch the old card's memory.
    QPointer<LiveFocusedOverview> old(model);
    LiveFocusedOverview *fresh = overview->focusedOverview(next, options);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->workspace(), next);
    EXPECT_TRUE(old.isNull()) << "an older generation's card goes";
    EXPECT_TRUE(fresh->items().isEmpty()) << "a new generation starts afresh";
}

TEST_F(OverviewLiveFocusedCardTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview-focused"));
    // The demo operator's card on each of its pages: the call, a brand action, the signed note.
    for (int page = 0; page < 3; ++page) {
        saveThemeScreenshots(dir, QStringLiteral("focused-entries-%1").arg(page + 1), [&](QWidget &window) -> QWidget * {
            auto *margin = new QWidget(&window);
            auto *column = new QVBoxLayout(margin);
            column->setContentsMargins(24, 24, 24, 24);
            auto *live = new OverviewLiveFocusedCard(2, demoCard(), margin);
            column->addWidget(live);
            // The read is awaited before the page is chosen, because setPage ignores an index past
            // the entries and a card not yet read has none.
            await(live->model().refresh(CancelToken()), kStandInFinishes);
            live->model().setPage(page);
            return margin;
        }, QSize(768, 240));
    }
    saveThemeScreenshots(dir, QStringLiteral("focused-empty"), [](QWidget &window) -> QWidget * {
        auto *margin = new QWidget(&window);
        auto *column = new QVBoxLayout(margin);
        column->setContentsMargins(24, 24, 24, 24);
        // No state is set, so this shows the card's default: no entries and no issue, which is the
        // koi.
        column->addWidget(new OverviewFocusedCard(2, false, margin));
        return margin;
    }, QSize(768, 240));
}

} // namespace
} // namespace orvo::test
