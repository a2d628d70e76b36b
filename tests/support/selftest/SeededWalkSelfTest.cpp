// The seeded walk's own cases: what its screen rules and its newer moves
// must catch, on a screen of its own (ToyNoteScreen.h) broken on purpose,
// and that the same screen unbroken walks clean.
#include "ToyNoteScreen.h"

#include "support/DemoWorkspaceTest.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkSteady.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

namespace orvo::test {
namespace {

// A save of another test's, its answer whatever comes.
QCoro::Task<void> saveElsewhere(const BackendClient &client)
{
    try {
        QCoro::Task<QJsonValue> saving =
            client.rest().rpc(QString::fromLatin1(kToySave), {{"p_id", "n3"}, {"p_text", "Another test's save"}});
        co_await std::move(saving);
    } catch (...) {
    }
}

class SeededWalkSelfTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        notes = installToyNotes(standIn);
        for (const char *id : {"n1", "n2", "n3"})
            notes->byId.insert(QString::fromLatin1(id), QStringLiteral("Note ") + QString::fromLatin1(id));
    }

    // The trace replayed over the screen with `faults`; with `cover`, a
    // panel of that name over its window, shown or not.
    WalkResult walk(const QString &trace, ToyNoteScreen::Faults faults, const char *cover = nullptr,
                    bool coverShown = true)
    {
        screen = std::make_unique<ToyNoteScreen>(runs.manager().client(), states.state(), runs.keychain, faults);
        if (cover) {
            auto *panel = new QWidget(screen.get());
            panel->setObjectName(QString::fromLatin1(cover));
            panel->setGeometry(screen->rect());
            panel->setVisible(coverShown);
        }
        store = std::make_unique<ToyNoteWalkStore>(notes, *screen);
        WalkContext context{standIn, states.state(), runs.manager().client().network(), &runs.keychain, session};
        context.requestsEnd = requestsEnd;
        SeededWalk walked(context, *store);
        return walked.replay(WalkTrace::parse(trace));
    }

    // A walk of `steps` drawn steps of the seed, by a store of that name.
    WalkResult drawn(std::uint64_t seed, int steps, const char *name = "toy-notes")
    {
        // A walk that signed out leaves the console so: the next one walks
        // a workspace signed in to again.
        if (!states.state().phase().isReady())
            session = &workspace.open();
        screen = std::make_unique<ToyNoteScreen>(runs.manager().client(), states.state(), runs.keychain,
                                                 ToyNoteScreen::Faults{});
        store = std::make_unique<ToyNoteWalkStore>(notes, *screen);
        store->rename(QString::fromLatin1(name));
        WalkContext context{standIn, states.state(), runs.manager().client().network(), &runs.keychain, session};
        SeededWalk walked(context, *store);
        return walked.run(seed, steps);
    }

    static bool broke(const WalkResult &result, WalkRule rule, const char *words)
    {
        for (const WalkChecks::Failure &f : result.failures) {
            if (f.rule == rule && f.what.contains(QString::fromUtf8(words)))
                return true;
        }
        return false;
    }

    std::shared_ptr<ToyNotes> notes;
    std::unique_ptr<ToyNoteScreen> screen;
    std::unique_ptr<ToyNoteWalkStore> store;
    std::chrono::milliseconds requestsEnd = kStandInFinishes;
};

// Each screen rule, broken on the screen, is found by the walk's own reading
// of it (the store gives its screen and nothing else); the same screen
// unbroken walks the same trace clean.
struct ScreenRuleCase
{
    const char *name;
    const char *trace;
    ToyNoteScreen::Faults faults;
    WalkRule rule;
    const char *words;
    // What the screen holds when sound (a cover of its own, say).
    ToyNoteScreen::Faults sound = {};
};

const ScreenRuleCase kScreenRuleCases[] = {
    {"AReloadDropsTheSelection", "seed 1: op:select; op:reload", {.reloadDropsTheSelection = true}, WalkRule::steady,
     "moved the list"},
    {"AListReadBegunBeforeAChangeUndoesIt", "seed 1: stale:reload@select", {.reloadDropsTheSelection = true},
     WalkRule::steady, "the answer of a reload begun before select"},
    {"ASaveStaysOnInAReadOnlyWorkspace", "seed 1: session:readOnly", {.saveStaysOnWhenBlocked = true}, WalkRule::saysWhy,
     "\"SAVE NOTE\" (saveNote) is on while writes are blocked"},
    {"ADraftOutlivesTheSignOut", "seed 1: op:type; session:signOut", {.draftOutlivesTheSignOut = true},
     WalkRule::inputKept, "outlived the sign-out"},
    {"ADraftOutlivesASignOutMeetingItsKeychainWrite", "seed 1: session:signOut/keychainWrite",
     {.draftOutlivesTheSignOut = true}, WalkRule::inputKept, "outlived the sign-out"},
    {"ASaveShownDoneComesBackUnfinished", "seed 1: op:type; op:save", {.offersASaveBack = true},
     WalkRule::doneStaysDone, "yet the screen offers a change back"},
    {"ASummaryOfFailuresSaysNotWhy", "seed 1: op:summarise", {.summaryWithoutWhy = true}, WalkRule::summarySaysWhy,
     "without saying why they failed"},
    {"ASummaryOfFailuresSaysNotWhatIsLeft", "seed 1: op:summarise", {.summaryWithoutWhy = true},
     WalkRule::summarySaysWhy, "without saying what is left to do"},
    {"ARefusalHidesTheServicesReason", "seed 1: net:RefusedWithCode@save; op:type; op:save",
     {.refusalWithoutReason = true}, WalkRule::refusalSaysWhy, "shows none of its reasons"},
    {"ARefusalsReasonIsSaidOnlyUnderTheSheetItWasPressedFrom", "seed 1: net:RefusedWithCode@save; op:type; op:save",
     {.refusalUnderTheSheet = true}, WalkRule::refusalSaysWhy, "shows none of its reasons", {.editsOnASheet = true}},
    {"ASaveIsOffSayingARightWhileEveryRightIsGranted", "seed 1: op:type",
     {.offByAGrantedRight = true}, WalkRule::saysWhy, "is off saying \"Your role can read the notes but not change them.\"",
     {.offUntilTyped = true}},
    {"TheSelectionIsGoneOnceTheSignInScreenLifts", "seed 1: op:select; session:signInRequired; session:back",
     {.coverDropsTheSelection = true}, WalkRule::steady, "the way back from under the shell's cover",
     {.cover = true}},
};

class SeededWalkScreenRuleTest : public SeededWalkSelfTest,
                                 public ::testing::WithParamInterface<std::tuple<std::size_t, bool>>
{
};

TEST_P(SeededWalkScreenRuleTest, FindsTheFaultAndNothingElse)
{
    const auto [index, broken] = GetParam();
    const ScreenRuleCase &c = kScreenRuleCases[index];
    const WalkResult result = walk(QString::fromUtf8(c.trace), broken ? c.faults : c.sound);
    if (broken) {
        EXPECT_TRUE(broke(result, c.rule, c.words)) << result.report();
    } else {
        EXPECT_TRUE(result.ok()) << "the unbroken screen holds: " << result.report();
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, SeededWalkScreenRuleTest,
                         ::testing::Combine(::testing::Range(std::size_t(0), std::size(kScreenRuleCases)),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, bool>> &info) {
                             return std::string(kScreenRuleCases[std::get<0>(info.param)].name)
                                    + (std::get<1>(info.param) ? "_Broken" : "_Sound");
                         });

// Under one of the shell's covers (the sign-in screen, the storage-unavailable
// panel) the page below is out of reach, so a control on it that stays on
// while writes are blocked is not the operator's to press; once the cover
// is hidden the walk reads the page again and finds it.
class SeededWalkCoverTest : public SeededWalkSelfTest,
                            public ::testing::WithParamInterface<std::tuple<const char *, bool>>
{
};

TEST_P(SeededWalkCoverTest, ReadsThePageOnlyWhileNoCoverIsUp)
{
    const auto [cover, shown] = GetParam();
    const WalkResult result = walk(QStringLiteral("seed 1: session:readOnly"), {false, true, false}, cover, shown);
    if (shown) {
        EXPECT_TRUE(result.ok()) << "the page under " << cover << " was read: " << result.report();
    } else {
        EXPECT_TRUE(broke(result, WalkRule::saysWhy, "\"SAVE NOTE\" (saveNote) is on while writes are blocked"))
            << result.report();
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, SeededWalkCoverTest,
                         ::testing::Combine(::testing::Values("signInAgain", "storageUnavailable"), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<const char *, bool>> &info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_Shown" : "_Hidden");
                         });

// A store's seed draws its own steps (the store's name and the seed
// together), the same ones each time; its trace names the seed it drew from.
TEST_F(SeededWalkSelfTest, EachStoreDrawsItsOwnStepsForASeed)
{
    const WalkResult first = drawn(7, 6);
    const WalkResult again = drawn(7, 6);
    const WalkResult other = drawn(7, 6, "toy-others");
    EXPECT_TRUE(first.ok()) << first.report();
    EXPECT_EQ(first.trace.seed, walkSeedOf(QStringLiteral("toy-notes"), 7));
    EXPECT_EQ(first.trace.steps, again.trace.steps) << first.trace.text().toStdString();
    EXPECT_NE(first.trace.steps, other.trace.steps) << first.trace.text().toStdString();
}

// Every fifth seed ends with the operator signing out, a first draft being
// typed; every other of them while a write of the draft's protected copy
// is still out at a slow keychain.
TEST_F(SeededWalkSelfTest, EveryFifthSeedSignsOut)
{
    const WalkResult fifth = drawn(5, 6);
    const WalkResult tenth = drawn(10, 6);
    ASSERT_FALSE(fifth.trace.steps.isEmpty());
    ASSERT_FALSE(tenth.trace.steps.isEmpty());
    EXPECT_EQ(fifth.trace.steps.last(), QStringLiteral("session:signOut")) << fifth.trace.text().toStdString();
    EXPECT_EQ(tenth.trace.steps.last(), QStringLiteral("session:signOut/keychainWrite")) << tenth.trace.text().toStdString();
    EXPECT_TRUE(fifth.ok()) << fifth.report();
    EXPECT_TRUE(tenth.ok()) << tenth.report();
    EXPECT_EQ(runs.keychain.delay().count(), 0) << "the walk's end puts the keychain back";
}

// A walk begun on a console an earlier walk signed out of (the guard put
// back as that walk found it): the way back from a cover leaves the guard
// shut, as the console's own access reading does with nobody signed in, and
// no control is judged as if writes could go.
TEST_F(SeededWalkSelfTest, TheWayBackOpensNoGuardForASignedOutConsole)
{
    const WalkResult out = walk(QStringLiteral("seed 1: op:type; session:signOut"), {});
    ASSERT_TRUE(out.ok()) << out.report();
    ASSERT_FALSE(states.state().hasSignedInSession());
    screen.reset();
    const WalkResult after = walk(QStringLiteral("seed 1: session:signInRequired; session:back"), {});
    EXPECT_TRUE(after.ok()) << after.report();
}

// Consecutive seeds aim in turn at the rare moves the store offers: a few
// seeds draw every one of them.
TEST_F(SeededWalkSelfTest, ConsecutiveSeedsDrawEveryRareMoveTheStoreOffers)
{
    QStringList steps;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const WalkResult result = drawn(seed, 10);
        EXPECT_TRUE(result.ok()) << result.report();
        steps += result.trace.steps;
    }
    const QString all = steps.join(u';');
    for (const char *move : {"session:storage", "session:signInRequired", "session:ended", "keychain:failsAfterReceipt/read",
                             "keychain:failsAfterReceipt/write", "keychain:failsAfterReceipt/remove", "keychain:refusing",
                             "keychain:slow", "keychain:unreadable"})
        EXPECT_TRUE(steps.contains(QString::fromLatin1(move))) << move << " in " << all.toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("net:Late@list")) || steps.contains(QStringLiteral("net:SlowAnswer@list")))
        << all.toStdString();
}

// A lost answer's notice is the end the operator must check: no change
// shown done came back.
TEST_F(SeededWalkSelfTest, ALostAnswersNoticeIsNoChangeComingBack)
{
    const WalkResult result = walk(QStringLiteral("seed 1: net:AppliedThen504@save; op:type; op:save; op:save"), {});
    EXPECT_TRUE(result.ok()) << result.report();
}

// The colleague acting while the answer is held: after the operator's
// request was made at the stand-in, before the console heard of it.
TEST_F(SeededWalkSelfTest, TheColleagueActsWhileTheAnswerIsHeld)
{
    const WalkResult result = walk(QStringLiteral("seed 1: held:rename@save; op:select; op:save"), {});
    EXPECT_TRUE(result.ok()) << result.report();
    EXPECT_TRUE(store->colleagueInside) << "the colleague ran inside the request";
    EXPECT_EQ(store->colleagueSawTheSaveMade, 1) << "the save was made when the colleague acted";
    EXPECT_EQ(store->colleagueSawTheConsoleAnswered, 0) << "and its answer not yet heard";
    EXPECT_EQ(screen->saved(), 1) << "the answer came after";
}

// The keychain's moves: the removal a receipt leads to fails once, so the
// protected copy stays; a slow keychain is put back at the walk's end.
TEST_F(SeededWalkSelfTest, TheKeychainFailsOnceAfterAReceipt)
{
    const auto draftKept = [&] { return runs.keychain.item(QString::fromLatin1(kToyDraftService), QStringLiteral("n1")).has_value(); };
    WalkResult result = walk(QStringLiteral("seed 1: op:type; op:save"), {});
    EXPECT_TRUE(result.ok()) << result.report();
    EXPECT_FALSE(draftKept()) << "saved, the copy goes";
    screen.reset();
    result = walk(QStringLiteral("seed 1: keychain:failsAfterReceipt/remove; keychain:slow; op:type; op:save"), {});
    EXPECT_TRUE(result.ok()) << result.report();
    EXPECT_TRUE(draftKept()) << "the removal after the receipt failed";
    EXPECT_EQ(runs.keychain.failingRemovals(), 0) << "once";
    EXPECT_EQ(runs.keychain.delay().count(), 0) << "the walk's end puts the keychain back";
}

// The walk waits for its own requests only: a reply an earlier test left
// running on the console's manager (on a path the walk's write shares) holds
// no step up and is not the walk's to time out; one of the walk's own that
// never ends fails the step that waited for it, naming it, rather than
// letting the step be judged while the write is still out.
TEST_F(SeededWalkSelfTest, AStepWaitsForItsOwnRequestsAndFailsWhenOneNeverEnds)
{
    requestsEnd = std::chrono::milliseconds(2000);
    QNetworkAccessManager *network = runs.manager().client().network();
    const QString savePath = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(kToySave);

    // Another test's save, made before the walk began, its answer stalled
    // at the stand-in.
    const quint64 foreignStall = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(kToySave)),
                                                  localbackend::Fault::applyThenStallAfter(0));
    auto elsewhere = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(saveElsewhere(runs.manager().client()), elsewhere);
    ASSERT_TRUE(waitUntil([&] { return notes->saves > 0; }, kStandInFinishes)) << "the foreign save reached the stand-in";
    QPointer<QNetworkReply> foreign;
    for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
        if (reply->isRunning() && reply->url().path() == savePath)
            foreign = reply;
    }
    ASSERT_TRUE(foreign) << "its reply runs";
    const WalkResult clean = walk(QStringLiteral("seed 1: net:AppliedThenTimedOut@save; op:type; op:save"), {});
    EXPECT_TRUE(clean.ok()) << "a reply running before the walk began is not the walk's: " << clean.report();
    EXPECT_TRUE(foreign && foreign->isRunning()) << "the walk's time-out ended a reply that is not its own";
    if (foreign)
        foreign->abort();
    standIn.removeFault(foreignStall);
    EXPECT_TRUE(waitUntil([&] { return elsewhere->done; }, kStandInFinishes));

    // The walk's own save, made at the stand-in, its answer never ending:
    // the step that waits for it (a block's check of the controls, the
    // settle's landing of every answer) fails, naming the request.
    const char *waits[] = {"seed 1: op:press; session:paused", "seed 1: op:press"};
    for (const char *trace : waits) {
        SCOPED_TRACE(trace);
        screen.reset();
        const quint64 stall = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(kToySave)),
                                               localbackend::Fault::applyThenStallAfter(0));
        const WalkResult stuck = walk(QString::fromUtf8(trace), {});
        EXPECT_TRUE(broke(stuck, WalkRule::settles, kToySave)) << "the request still out is named: " << stuck.report();
        standIn.removeFault(stall);
        write_fault_detail::timeOutReplies(network, savePath, false);
    }
}

// What the operator is in survives what does not touch it, and what is gone
// is no fault: the rows compared are the rows still listed.
TEST(SeededWalkSteady, ComparesWhatIsStillThere)
{
    QListWidget list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.show();
    list.setCurrentRow(1);
    const WalkSteadySnapshot before = WalkSteadySnapshot::of(&list, {});
    struct Case
    {
        const char *name;
        std::function<void()> change;
        bool moves;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"another row made current", [&] { list.setCurrentRow(2); }, true},
        {"the current row removed", [&] { delete list.takeItem(1); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        list.setCurrentRow(1);
        c.change();
        WalkChecks checks;
        before.compare(WalkSteadySnapshot::of(&list, {}), QStringLiteral("the step"), checks);
        EXPECT_EQ(checks.broke(WalkRule::steady), c.moves);
    }
}

// What is typed in the focused field stays; a field held empty and closed to
// typing while the operator's own write is out may get that write's text back
// as its answer lands, and only then.
TEST(SeededWalkSteady, KeepsWhatIsTypedInTheFocusedField)
{
    struct Case
    {
        const char *name;
        const char *before;
        bool readOnly;
        bool ownAnswers;
        bool moves;
    };
    const Case cases[] = {
        {"typed text replaced", "typed", false, false, true},
        {"typed text replaced as an own answer lands", "typed", false, true, true},
        {"held text replaced as an own answer lands", "typed", true, true, true},
        {"an open empty field filled as an own answer lands", "", false, true, true},
        {"a held empty field filled by another step", "", true, false, true},
        {"a held empty field filled as an own answer lands", "", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *field = new QPlainTextEdit(&window);
        window.show();
        field->setFocus();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        field->setPlainText(QString::fromLatin1(c.before));
        field->setReadOnly(c.readOnly);
        ASSERT_EQ(QApplication::focusWidget(), field);
        const WalkSteadySnapshot before = WalkSteadySnapshot::of(&window, {});
        field->setPlainText(QStringLiteral("the note that did not go"));
        field->moveCursor(QTextCursor::End);
        field->setReadOnly(false);
        WalkChecks checks;
        before.compare(WalkSteadySnapshot::of(&window, {}), QStringLiteral("the step"), checks, c.ownAnswers);
        EXPECT_EQ(checks.broke(WalkRule::steady), c.moves);
    }
}

// A window of the step's own opened over the screen and closed again leaves
// no window active offscreen (no window manager hands the activation back):
// the keys are where the screen's window keeps them. One that moved them
// there meanwhile moved them.
TEST(SeededWalkSteady, TheKeysAreWhereTheWindowKeepsThemWhileNoWindowIsActive)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "the window's focus moved to its field" : "the window's focus left on its list");
        QWidget window;
        auto *list = new QListWidget(&window);
        list->addItems({QStringLiteral("one"), QStringLiteral("two")});
        auto *field = new QPlainTextEdit(&window);
        field->move(0, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        list->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), list);
        const WalkSteadySnapshot before = WalkSteadySnapshot::of(&window, {});
        {
            QWidget sheet;
            auto *typed = new QLineEdit(&sheet);
            sheet.show();
            QApplication::setActiveWindow(&sheet);
            typed->setFocus();
            QCoreApplication::processEvents();
            sheet.close();
        }
        QApplication::setActiveWindow(nullptr);
        if (moved)
            field->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
        WalkChecks checks;
        before.compare(WalkSteadySnapshot::of(&window, {}), QStringLiteral("the step"), checks);
        EXPECT_EQ(checks.broke(WalkRule::steady), moved);
    }
}

// A 200 px view over a 1000 px column, shown.
struct TallColumnView
{
    QScrollArea area;
    QWidget *content = new QWidget;
    TallColumnView()
    {
        area.resize(200, 200);
        content->setFixedSize(180, 1000);
        area.setWidget(content);
        area.show();
    }
};

// A scroll area keeps its place; one whose content got shorter than the place
// shown stands at its new end, the nearest place left, which is no fault. A
// view left short of its end while its content is back is one. One the store
// says follows its end from a few points short of it may go to its new end
// as content comes, and only there.
TEST(SeededWalkSteady, AScrollKeepsItsPlaceOrTheNearestLeft)
{
    constexpr int kClamped = -1;
    constexpr int kNewEnd = -2;
    struct Case
    {
        const char *name;
        int heightAfter;
        int scrollAfter; // kClamped: where the view clamps it; kNewEnd: its new end
        bool follows;    // the store's followsItsEnd
        bool moves;
    };
    const Case cases[] = {
        {"the same content", 1000, kClamped, false, false},
        {"the content shorter than the place shown", 300, kClamped, false, false},
        {"the content shorter, the view at its top", 300, 0, false, true},
        {"the content as long, the view pulled up", 1000, 150, false, true},
        {"more content, the view taken to its new end", 1300, kNewEnd, false, true},
        {"more content, a view following its end taken there", 1300, kNewEnd, true, false},
        {"more content, a view following its end left short of it", 1300, 1000, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TallColumnView view;
        QScrollArea &area = view.area;
        QWidget *content = view.content;
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() - 5);
        const WalkSteadySnapshot before =
            WalkSteadySnapshot::of(&area, {}, false, [&c](const QAbstractScrollArea &) { return c.follows; });
        content->setFixedSize(180, c.heightAfter);
        QCoreApplication::sendPostedEvents();
        if (c.scrollAfter >= 0)
            area.verticalScrollBar()->setValue(c.scrollAfter);
        else if (c.scrollAfter == kNewEnd)
            area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        WalkChecks checks;
        before.compare(WalkSteadySnapshot::of(&area, {}), QStringLiteral("the step"), checks);
        EXPECT_EQ(checks.broke(WalkRule::steady), c.moves);
    }
}

// The operator's place, then the column laid out shorter before the next
// step (a piece rebuilt while a read is out), the bar clamped at its end: the
// step's answer going back towards the operator's place keeps it; going past
// it, or off both places, moves it.
TEST(SeededWalkSteady, AClampedBarGoesBackToWhereTheOperatorLeftIt)
{
    struct Case
    {
        const char *name;
        int heightAfter;
        int scrollAfter; // -1: the operator's place, -2: the new end, -3: left where it is, -4: past the place
        bool moves;
    };
    const Case cases[] = {
        {"laid out long again, back at the operator's place", 1000, -1, false},
        {"laid out long again, left at the clamp", 1000, -3, false},
        {"laid out a little longer, at the new end short of the place", 850, -2, false},
        {"laid out longer than before, past the place short of the end", 1300, -4, true},
        {"laid out long again, pulled up to the top", 1000, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TallColumnView view;
        QScrollArea &area = view.area;
        QWidget *content = view.content;
        QScrollBar *bar = area.verticalScrollBar();
        bar->setValue(bar->maximum() - 5);
        const int place = bar->value();
        WalkScrollPlaces places;
        places.note(WalkSteadySnapshot::of(&area, {}, true)); // the operator's step ends
        content->setFixedSize(180, 600);
        QCoreApplication::sendPostedEvents();
        ASSERT_LT(bar->value(), place);
        WalkSteadySnapshot before = WalkSteadySnapshot::of(&area, {});
        places.note(before);
        before.left = places.places;
        content->setFixedSize(180, c.heightAfter);
        QCoreApplication::sendPostedEvents();
        if (c.scrollAfter == -1)
            bar->setValue(place);
        else if (c.scrollAfter == -2)
            bar->setValue(bar->maximum());
        else if (c.scrollAfter == -4)
            bar->setValue(place + 100);
        else if (c.scrollAfter >= 0)
            bar->setValue(c.scrollAfter);
        WalkChecks checks;
        before.compare(WalkSteadySnapshot::of(&area, {}), QStringLiteral("the step"), checks);
        EXPECT_EQ(checks.broke(WalkRule::steady), c.moves);
    }
}

// A view that follows its end a turn after its content grew: the look after
// the step that grew it is taken once that turn has run, so the next step is
// not charged with the move.
TEST(SeededWalkSteady, ALookIsOfTheScreenAsItsQueuedTurnLeavesIt)
{
    TallColumnView view;
    QScrollArea &area = view.area;
    QWidget *content = view.content;
    QScrollBar *bar = area.verticalScrollBar();
    bar->setValue(bar->maximum());
    const WalkSteadySnapshot before = WalkSteadySnapshot::of(&area, {});
    // The step: more content, the end followed on the next turn.
    content->setFixedSize(180, 1300);
    QMetaObject::invokeMethod(&area, [bar] { bar->setValue(bar->maximum()); }, Qt::QueuedConnection);
    const WalkSteadySnapshot afterStep = WalkSteadySnapshot::of(&area, {});
    WalkChecks stepChecks;
    before.compare(afterStep, QStringLiteral("the step"), stepChecks);
    EXPECT_FALSE(stepChecks.broke(WalkRule::steady));
    // The next step moves nothing of its own.
    QCoreApplication::processEvents();
    WalkChecks nextChecks;
    afterStep.compare(WalkSteadySnapshot::of(&area, {}), QStringLiteral("the next step"), nextChecks);
    EXPECT_FALSE(nextChecks.broke(WalkRule::steady));
}

} // namespace
} // namespace orvo::test
