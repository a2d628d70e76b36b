// The commission and booking review sheets and the contact selector on the
// stand-in's desk, offscreen: what the operator sees and can press, and
// screenshots in both themes under
// build/tests/publishing/stories/screenshots/story-reviews/.
#include "publishing/stories/StoriesFixture.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/controls/DeskButtonChrome.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "design/surfaces/OrvoIridescentRevealBorderModifier.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/ThemeManager.h"
#include "publishing/stories/EditorialBookingReview.h"
#include "publishing/stories/EditorialCandidateDirectoryForm.h"
#include "publishing/stories/EditorialCommissionReview.h"
#include "publishing/stories/views/EditorialBookingReviewView.h"
#include "publishing/stories/views/EditorialCandidateDirectoryFormView.h"
#include "publishing/stories/views/EditorialCommissionReviewView.h"
#include "publishing/stories/views/EditorialContactSelectorView.h"
#include "support/InkContrast.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/contactform/DirectoryCreationAdapter.h"
#include "directory/contactform/LegacyContactFormTypes.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace orvo::test {
namespace {

// The path is relative: screenshots() resolves it against the current directory, so the shots land
// under whichever directory the test is run from.
const QString kReviewShotsDir = QStringLiteral("screenshots/story-reviews");

// Builds one booking route as the options read returns it. The fingerprint is derived from the
// key, so "direct" gives "fp-direct" and "agent" gives "fp-agent", which keeps two routes distinct
// without the caller naming both values.
QJsonObject reviewRoute(const char *key, const char *address, bool representative = false)
{
    QJsonObject route{{"key", key},        {"fingerprint", QStringLiteral("fp-%1").arg(key)},
                      {"label", "Direct"}, {"name", "Ada Marsh"},
                      {"channel", "email"}, {"address", address},
                      {"source_label", "Directory"}};
    // Inserting under a key that exists replaces its value, so a representative's route carries
    // "Noor Agency" in place of "Ada Marsh". The label stays "Direct" and the source stays
    // "Directory"; the id and the capacity are what set it apart.
    if (representative) {
        route.insert(QStringLiteral("representative_id"), QStringLiteral("7d000000-0000-4000-8000-0000000000e1"));
        route.insert(QStringLiteral("name"), QStringLiteral("Noor Agency"));
        route.insert(QStringLiteral("capacity"), QStringLiteral("BOOKING AGENT"));
    }
    return route;
}

// Starts each test from a Story that can be booked: it has an active commission, its first
// candidate is selected, and that candidate has a single route. Tests then take away or add one
// thing in `data` before the desk reads it, so a failure points at that one change.
class EditorialStoryReviewViewTest : public StoriesTest
{
protected:
    void SetUp() override
    {
        // The base runs first because it sets up the desk and its rows; the inserts below index
        // stories[0] and candidates[0], which must exist by then.
        StoriesTest::SetUp();
        registerBundledFonts();
        data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
        data->candidates[0].insert(QStringLiteral("selected"), true);
        data->candidates[0].insert(QStringLiteral("booking_routes"), QJsonArray{reviewRoute("direct", "ada@marsh.example")});
    }
    void TearDown() override
    {
        // Theme and motion are shared by the whole process, so a mode or an override left by one
        // test would carry into the next. The empty optional removes the override instead of
        // forcing either value.
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        MotionPreference::shared().setReduceMotionOverride(std::nullopt);
        StoriesTest::TearDown();
    }
    // The sheet in a window of its own, active so its keys reach it.
    template <typename View>
    View *shown(View *view)
    {
        // A second call destroys the previous window together with the sheet inside it, so a
        // pointer from an earlier shown() is dead after the next one. The new sheet is built
        // before this runs, as the argument, so for a moment both sheets exist on the same desk.
        window = std::make_unique<QWidget>();
        // Parented before the window is shown, so the sheet appears with it; a child added to a
        // visible window would need a show() of its own. From here the window owns the sheet.
        view->setParent(window.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return view;
    }
    EditorialBookingReviewView *bookingView()
    {
        // Returns only after the options have been read, since the routes and the decision depend
        // on them. The wait is an EXPECT because ASSERT cannot be used in a function that returns
        // a value: on a timeout the failure is recorded and the test goes on with an unloaded
        // sheet.
        auto *view = shown(new EditorialBookingReviewView(desk(), QUuid(kDeskCandidate), {}));
        EXPECT_TRUE(waitUntil([&] { return view->review().phase() == EditorialLoad::loaded; }, kStandInFinishes));
        return view;
    }
    // `arrange` runs once the window is shown, before the grab.
    void screenshots(const QString &name, const std::function<QWidget *(QWidget &window)> &make,
                     const std::function<void()> &arrange = {})
    {
        // The order in the callback matters: `arrange` changes the sheet, the events then let
        // labels and layouts catch up, and only after that is the shot sized to its contents.
        // Sizing first would keep the size of the sheet before it was arranged.
        saveThemeScreenshots(QDir::current().absoluteFilePath(kReviewShotsDir), name, make, {},
                             [&](QWidget &shot) -> QWidget * {
                                 if (arrange)
                                     arrange();
                                 QApplication::processEvents();
                                 shot.adjustSize();
                                 return &shot;
                             });
    }
    // Counts the calls to the desk's mutate procedure whatever their action, so comparing the
    // count before and after a key press shows that nothing at all was sent, not merely that one
    // action was not.
    qsizetype writes() const { return calls(EditorialDeskState::kMutateProcedure); }

    std::unique_ptr<QWidget> window;
};

// One mode of the commission sheet. `commissioned` says whether the seeded commission stays on the
// Story, `reverse` is what the intent asks for, and `name` becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct CommissionViewCase
{
    const char *name;
    bool reverse;
    bool commissioned;
    const char *title;
    const char *caption;
};

// The first two rows open the sheet with the same intent and differ only in the Story's data. The
// title therefore has to come from whether a commission exists, while the button's caption follows
// the direction alone.
const CommissionViewCase kCommissionViewCases[] = {
    {"Commission", false, false, "Commission this Story?", "[ COMMISSION STORY ]"},
    {"Recommission", false, true, "Recommission this Story?", "[ COMMISSION STORY ]"},
    {"Reverse", true, true, "Reverse this commission?", "[ REVERSE COMMISSION ]"},
};

class EditorialCommissionViewModeTest : public EditorialStoryReviewViewTest,
                                        public ::testing::WithParamInterface<CommissionViewCase>
{
};

TEST_P(EditorialCommissionViewModeTest, ShowsTheModesTextsAndReasonField)
{
    // SetUp seeds a commission, so the uncommissioned row removes it, and does so before loaded()
    // so that the desk reads the Story without one.
    if (!GetParam().commissioned)
        data->stories[0].remove(QStringLiteral("commission"));
    loaded();
    auto *view = shown(new EditorialCommissionReviewView(
        desk(), EditorialCommissionIntent{.story = deskStory(), .reverse = GetParam().reverse}));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("reviewTitle"))->text(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(view->decisionButton()->text(), QString::fromUtf8(GetParam().caption));
    // reasonField() is null unless the sheet reverses a commission, so callers must check it
    // before typing; the refused-decision test below does.
    EXPECT_EQ(view->reasonField() != nullptr, GetParam().reverse);
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("storyTitle"))->text(), QStringLiteral("Coast"));
}

// The decision refused with a code the desk names: the change ends, and its
// reason is said on the sheet the operator pressed on, not only on the desk
// under it.
TEST_P(EditorialCommissionViewModeTest, ARefusedDecisionSaysTheServicesReasonOnTheSheet)
{
    if (!GetParam().commissioned)
        data->stories[0].remove(QStringLiteral("commission"));
    loaded();
    auto *view = shown(new EditorialCommissionReviewView(
        desk(), EditorialCommissionIntent{.story = deskStory(), .reverse = GetParam().reverse}));
    // The spy is attached before the click, since it records only signals sent after it exists and
    // the check at the end relies on it having seen the whole exchange.
    QSignalSpy closed(view, &EditorialCommissionReviewView::closeRequested);
    // Only the reversing sheet has the field, and its decision stays off until a reason is typed.
    // The other two modes can be pressed as they open.
    if (view->reasonField())
        QTest::keyClicks(view->reasonField(), QStringLiteral("rights lapsed"));
    // The failure is set on the mutate procedure alone, so the sheet's reads still succeed and the
    // refusal can come only from the decision.
    standIn.fail(QString::fromLatin1(EditorialDeskState::kMutateProcedure), QStringLiteral("23502"),
                 QStringLiteral("Refused for the test."));
    ASSERT_TRUE(view->decisionButton()->isEnabled());
    view->decisionButton()->click();
    // All three must hold: the write has ended, no change is left pending, and a notice has
    // arrived. The notice is dereferenced on the next line, so the ASSERT also keeps an empty
    // optional from being read.
    ASSERT_TRUE(waitUntil([&] { return !desk().writing() && !desk().pending() && desk().notice(); }, kStandInFinishes));
    const QString reason = *desk().notice();
    // Looks the labels up again on every poll, so a label the sheet adds after the refusal is
    // found too. A label counts only if it is visible and its whole text equals the desk's notice;
    // a hidden or partial one does not satisfy the operator.
    const auto saidOnTheSheet = [&] {
        const QList<QLabel *> labels = view->findChildren<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(),
                           [&](const QLabel *label) { return label->isVisible() && label->text() == reason; });
    };
    EXPECT_TRUE(waitUntil(saidOnTheSheet, kStandInFinishes)) << "the sheet says nothing of \"" << reason.toStdString() << "\"";
    EXPECT_EQ(closed.size(), 0) << "a refused decision keeps the sheet";
}

// The row's name replaces the default index, so the last row runs as
// EditorialCommissionReviewView/EditorialCommissionViewModeTest.ShowsTheModesTextsAndReasonField/Reverse
// and can be picked out with a filter.
INSTANTIATE_TEST_SUITE_P(EditorialCommissionReviewView, EditorialCommissionViewModeTest,
                         ::testing::ValuesIn(kCommissionViewCases),
                         [](const ::testing::TestParamInfo<CommissionViewCase> &row) { return std::string(row.param.name); });

// Return is the decision's key, but only while the button is enabled.
TEST_F(EditorialStoryReviewViewTest, CommissionReverseSendsOnReturnOnlyWithAReason)
{
    loaded();
    auto *view = shown(new EditorialCommissionReviewView(
        desk(), EditorialCommissionIntent{.story = deskStory(), .reverse = true}));
    QSignalSpy closed(view, &EditorialCommissionReviewView::closeRequested);
    view->reasonField()->setFocus();
    // Three spaces are text in the field but no reason, so the decision must stay off. They are
    // left there on purpose, and the steps below build on them.
    QTest::keyClicks(view->reasonField(), QStringLiteral("   "));
    EXPECT_FALSE(view->decisionButton()->isEnabled());
    const qsizetype before = writes();
    QTest::keyClick(view->reasonField(), Qt::Key_Return);
    // Lets anything the key press may have queued run before the count is compared; without it a
    // late send could be missed.
    QApplication::processEvents();
    EXPECT_EQ(writes(), before) << "spaces only: nothing is sent";

    // Escape with a reason typed asks first; keeping it leaves the text.
    QTest::keyClick(view->reasonField(), Qt::Key_Escape);
    // Blank text is judged in two ways: it is too little to enable the decision, yet it is enough
    // for closing to ask before throwing it away.
    ASSERT_TRUE(view->confirmation()->isPresented());
    // The key goes to the card, not to the field, because the card is in front and answers for
    // itself. The first Escape asked to close the sheet; this one only dismisses the question, so
    // the sheet and its text must both survive.
    QTest::keyClick(view->confirmation()->findChild<OrvoConfirmationCard *>(), Qt::Key_Escape);
    EXPECT_FALSE(view->confirmation()->isPresented()) << "Escape on the card keeps reviewing";
    EXPECT_FALSE(view->review().discardAsked());
    EXPECT_EQ(view->review().reason(), QStringLiteral("   "));

    // The keys are added to the three spaces already there, so the field now holds "   rights
    // lapsed ". It contains more than spaces, which turns the decision on.
    QTest::keyClicks(view->reasonField(), QStringLiteral("rights lapsed "));
    ASSERT_TRUE(view->decisionButton()->isEnabled());
    QTest::keyClick(view->reasonField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 1; }, kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();
    // The reason is sent exactly as typed, with its leading and trailing spaces. Blankness is
    // tested to enable the button, but the text itself is not trimmed on the way out.
    EXPECT_EQ(sentPayload("story_reverse_commission").value(QStringLiteral("reason")).toString(),
              QStringLiteral("   rights lapsed "));
}

TEST_F(EditorialStoryReviewViewTest, CommissionReviewScreenshots)
{
    data->stories[0].remove(QStringLiteral("commission"));
    loaded();
    screenshots(QStringLiteral("commission-review"), [&](QWidget &shot) -> QWidget * {
        auto *view = new EditorialCommissionReviewView(desk(), EditorialCommissionIntent{.story = deskStory()}, &shot);
        return view;
    });
    screenshots(QStringLiteral("commission-review-reverse"), [&](QWidget &shot) -> QWidget * {
        auto *view = new EditorialCommissionReviewView(
            desk(), EditorialCommissionIntent{.story = deskStory(), .reverse = true}, &shot);
        // The field and the review are each given the reason, so the shot does not depend on the
        // field handing on text that was set from code instead of typed.
        view->reasonField()->setText(QStringLiteral("Rights lapsed"));
        view->review().setReason(QStringLiteral("Rights lapsed"));
        return view;
    });
}

TEST_F(EditorialStoryReviewViewTest, BookingReviewBooksOnReturnOverTheOnlyRoute)
{
    loaded();
    EditorialBookingReviewView *view = bookingView();
    QSignalSpy closed(view, &EditorialBookingReviewView::closeRequested);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Mark as booked"));
    const QStringList texts = view->shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Direct contact")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ada@marsh.example")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Photographer \u00b7 Coast")));
    // isVisibleTo(view) asks whether the selector was hidden within the sheet, whatever the state
    // of the window around it. With one route there is nothing to choose, so the summary stands in
    // for the selector.
    EXPECT_FALSE(view->selector()->isVisibleTo(view)) << "one route: its summary";
    // Nothing has been pressed or chosen yet: the only route counts as chosen once the options are
    // loaded, and a booking needs no reason, so the decision is already on.
    ASSERT_TRUE(view->decisionButton()->isEnabled());
    QTest::keyClick(view->decisionButton(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 1; }, kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();
    // The key comes from the route seeded in SetUp, which shows that the route taken without a
    // choice is the one that is sent.
    EXPECT_EQ(sentPayload("candidate_book").value(QStringLiteral("route_key")).toString(), QStringLiteral("direct"));
}

// The review sheets' decisions, the new Story's create and an output's save
// follow the console's refusal while open: off, with the refusal's sentence
// on the button itself, and back on after.
TEST_F(EditorialStoryReviewViewTest, TheDecisionSaysWhyItIsOffWhileChangesAreRefused)
{
    loaded();
    // Takes one button through a full refusal and back. The first ASSERT returns from the lambda
    // before any state is touched; once the state is changed only EXPECTs follow, so the session
    // is opened again even when a check fails and the next form starts from an open desk.
    const auto refusedWhileOpen = [&](QAbstractButton *decide) {
        ASSERT_TRUE(decide->isEnabled());
        // The guard's session state and the app's gate are separate values, so both are moved
        // together here and both are put back below. The guard's is set through a static call and
        // would otherwise outlast this form.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        appState().setSessionGate(TovelSessionGate::recovering);
        QApplication::processEvents();
        EXPECT_FALSE(decide->isEnabled());
        // Checked before the comparison below, because a missing refusal falls back to an empty
        // string there and would match an empty tooltip.
        EXPECT_FALSE(decide->toolTip().isEmpty()) << "the reason is on the button";
        EXPECT_EQ(decide->toolTip(), desk().guardRefusal().value_or(QString()));
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        appState().setSessionGate(TovelSessionGate::open);
        QApplication::processEvents();
        EXPECT_TRUE(decide->isEnabled());
    };
    {
        SCOPED_TRACE("booking");
        refusedWhileOpen(bookingView()->decisionButton());
    }
    {
        SCOPED_TRACE("commission");
        auto *view = shown(new EditorialCommissionReviewView(desk(), EditorialCommissionIntent{.story = deskStory()}));
        refusedWhileOpen(view->decisionButton());
    }
    {
        SCOPED_TRACE("new Story");
        auto *view = shown(new EditorialNewStoryFormView(desk(), EditorialNewStoryOrigin{}, [] {}));
        // The lambda needs a button that is on to begin with, so the form gets a title before it
        // is handed over.
        QTest::keyClicks(view->titleField(), QStringLiteral("Tides"));
        refusedWhileOpen(view->createButton());
    }
    {
        SCOPED_TRACE("output");
        // The outputs must be known and not empty before first() is called on them; this relies on
        // the output that the base fixture seeds.
        ASSERT_TRUE(desk().storyData() && !desk().storyData()->outputs.isEmpty());
        auto *view = shown(new EditorialOutputFormView(desk(), QUuid(kDeskStory), desk().storyData()->outputs.first(), [] {}));
        refusedWhileOpen(view->saveButton());
    }
}

// The candidate left the desk's data: only the reason and a close that
// does not ask (the header's close button still asks).
TEST_F(EditorialStoryReviewViewTest, UnavailableCandidateClosesWithoutAsking)
{
    loaded();
    // A fresh random id matches no candidate on the desk. bookingView() cannot be used here, as it
    // waits for the options to load and this sheet never starts that read.
    auto *view = shown(new EditorialBookingReviewView(desk(), QUuid::createUuid(), {}));
    EXPECT_TRUE(view->shownTexts().contains(
        QStringLiteral("This candidate is unavailable. Refresh the Story before continuing.")));
    EXPECT_FALSE(view->decisionButton()->isVisibleTo(view));
    EXPECT_EQ(view->review().phase(), EditorialLoad::idle) << "nothing to read";
    QSignalSpy closed(view, &EditorialBookingReviewView::closeRequested);
    // The close button is found by its caption among the buttons the sheet shows. The count below
    // must be exactly one, so two visible buttons with this caption, or none, would fail the test.
    for (QAbstractButton *button : view->findChildren<QAbstractButton *>()) {
        if (button->text() == QLatin1String("[ CLOSE ]") && button->isVisibleTo(view))
            button->click();
    }
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(view->review().closeDecisionAsked());
}

// One state in which the sheet opens but cannot book. `change` is a plain function pointer, so the
// lambdas in the table may not capture; their `auto &` parameter takes its type from this
// signature.
struct BookingNoticeCase
{
    const char *name;
    void (*change)(localbackend::EditorialDeskStandIn &);
    const char *notice;
};

// Each row breaks one condition of a Story that could otherwise be booked. The first three are
// refusals with a sentence of their own. TwoRoutes is not refused: no route is chosen for the
// operator, so the decision waits, and the text looked for is the selector's heading.
const BookingNoticeCase kBookingNoticeCases[] = {
    {"NotSelected", [](auto &d) { d.candidates[0].insert(QStringLiteral("selected"), false); },
     "Select this person for the team before booking them."},
    {"NotCommissioned", [](auto &d) { d.stories[0].remove(QStringLiteral("commission")); },
     "Commission this Story before booking a contributor."},
    {"Paused", [](auto &d) { d.stories[0].insert(QStringLiteral("stage"), QStringLiteral("paused")); },
     "Resume this Story before making a new booking."},
    {"TwoRoutes",
     [](auto &d) {
         d.candidates[0].insert(QStringLiteral("booking_routes"),
                                QJsonArray{reviewRoute("direct", "ada@marsh.example"), reviewRoute("agent", "desk@noor.example", true)});
     },
     "Contact"},
};

class EditorialBookingNoticeTest : public EditorialStoryReviewViewTest,
                                   public ::testing::WithParamInterface<BookingNoticeCase>
{
};

// Each rule that stops a booking says why, and Return then sends nothing.
TEST_P(EditorialBookingNoticeTest, ReturnSendsNothingWhileBookingIsOff)
{
    // The change has to come before loaded(), because the sheet judges the Story and the candidate
    // by what the desk has read.
    GetParam().change(*data);
    loaded();
    EditorialBookingReviewView *view = bookingView();
    EXPECT_TRUE(view->shownTexts().contains(QString::fromUtf8(GetParam().notice))) << view->shownTexts().join('|').toStdString();
    EXPECT_FALSE(view->decisionButton()->isEnabled());
    const qsizetype before = writes();
    QTest::keyClick(view->decisionButton(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(writes(), before);
}

INSTANTIATE_TEST_SUITE_P(EditorialBookingReviewView, EditorialBookingNoticeTest, ::testing::ValuesIn(kBookingNoticeCases),
                         [](const ::testing::TestParamInfo<BookingNoticeCase> &row) { return std::string(row.param.name); });

TEST_F(EditorialStoryReviewViewTest, ReleaseReviewNeedsAReasonAndAsksBeforeClosing)
{
    // A booking in the state "booked" is what turns the same view from booking into release: the
    // title, the caption and the need for a reason all follow from the data, with no flag passed
    // to the sheet.
    QJsonObject booked = storiesBookedBooking();
    booked.insert(QStringLiteral("route_warning"), QStringLiteral("The agency changed its booking desk."));
    data->candidates[0].insert(QStringLiteral("booking"), booked);
    loaded();
    EditorialBookingReviewView *view = bookingView();
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Release this contributor?"));
    EXPECT_TRUE(view->shownTexts().contains(QStringLiteral("The agency changed its booking desk.")));
    EXPECT_EQ(view->decisionButton()->text(), QStringLiteral("[ RELEASE CONTRIBUTOR ]"));
    view->reasonField()->setFocus();
    // As on the commission sheet, spaces alone neither enable the decision nor count as an empty
    // field when the sheet is closed.
    QTest::keyClicks(view->reasonField(), QStringLiteral("  "));
    const qsizetype before = writes();
    QTest::keyClick(view->reasonField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(writes(), before);

    QTest::keyClick(view->reasonField(), Qt::Key_Escape);
    ASSERT_TRUE(view->confirmation()->isPresented()) << "always asks whether to keep it";
    QTest::keyClick(view->confirmation()->findChild<OrvoConfirmationCard *>(), Qt::Key_Escape);
    EXPECT_FALSE(view->confirmation()->isPresented());
    EXPECT_FALSE(view->review().closeDecisionAsked()) << "continue reviewing";

    QSignalSpy closed(view, &EditorialBookingReviewView::closeRequested);
    QTest::keyClicks(view->reasonField(), QStringLiteral("diary clash"));
    ASSERT_TRUE(view->decisionButton()->isEnabled());
    QTest::keyClick(view->reasonField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 1; }, kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();
    // The two spaces typed earlier are still in front: keeping the sheet open kept the text, and
    // the reason is sent untrimmed.
    EXPECT_EQ(sentPayload("candidate_release").value(QStringLiteral("reason")).toString(), QStringLiteral("  diary clash"));
}

TEST_F(EditorialStoryReviewViewTest, BookingReviewScreenshots)
{
    data->candidates[0].insert(QStringLiteral("booking_routes"),
                               QJsonArray{reviewRoute("direct", "ada@marsh.example"), reviewRoute("agent", "desk@noor.example", true)});
    loaded();
    // Takes one named set of shots. `view` is filled in by the maker and read by the arranging
    // step, which runs after it, so the step works on the sheet made for the shot at hand.
    const auto booking = [&](const QString &name, const QString &reason) {
        EditorialBookingReviewView *view = nullptr;
        screenshots(
            name,
            [&](QWidget &shot) -> QWidget * {
                view = new EditorialBookingReviewView(desk(), QUuid(kDeskCandidate), {}, &shot);
                return view;
            },
            [&] {
                ASSERT_TRUE(waitUntil([&] { return view->review().phase() == EditorialLoad::loaded; }, kStandInFinishes));
                // With several routes none is chosen at first, so the second one, the agent's, is
                // picked to show the sheet with a representative. The size check keeps index 1 in
                // range, and options() may be read only because the wait above saw the phase reach
                // loaded.
                if (view->review().options()->routes.size() > 1)
                    await(view->review().chooseRoute(view->review().options()->routes[1]), kStandInFinishes);
                view->reasonField()->setText(reason);
                view->review().setReason(reason);
            });
        // Ends this review on the desk before the caller changes the booking and loads again, so
        // the next set does not start on top of it.
        desk().cancelBookingReview();
    };
    booking(QStringLiteral("booking-review-book"), QString());

    // Starts from the booked row and overwrites only its state. The sheet then offers a booking
    // again, now for someone who was released before.
    QJsonObject released = storiesBookedBooking();
    released.insert(QStringLiteral("state"), QStringLiteral("released"));
    data->candidates[0].insert(QStringLiteral("booking"), released);
    // The desk still holds what it read earlier, so a change in `data` has no effect on the sheet
    // until the desk is loaded again.
    load();
    booking(QStringLiteral("booking-review-previously-released"), QString());

    data->candidates[0].insert(QStringLiteral("booking"), storiesBookedBooking());
    load();
    booking(QStringLiteral("booking-review-release"), QStringLiteral("Diary clash with the Lisbon shoot"));
}

TEST_F(EditorialStoryReviewViewTest, ContactSelectorListsRoutesAndFlashesOnlyWithMotion)
{
    // The selector is tested without a desk: it needs only a callback and a list of routes. The
    // agent's route has no address, to reach the fallback to the channel, and its name contains an
    // ampersand, which Qt menus would read as a shortcut mark.
    EditorialBookingRoute direct;
    direct.key = QStringLiteral("direct");
    direct.name = QStringLiteral("Ada Marsh");
    direct.channel = QStringLiteral("email");
    direct.address = QStringLiteral("ada@marsh.example");
    EditorialBookingRoute agent;
    agent.key = QStringLiteral("agent");
    agent.name = QStringLiteral("Noor & Co");
    agent.channel = QStringLiteral("email");
    agent.capacity = QStringLiteral("BOOKING AGENT");
    agent.representativeId = QUuid(QStringLiteral("7d000000-0000-4000-8000-0000000000e1"));
    const QList<EditorialBookingRoute> routes = {direct, agent};
    std::optional<QString> picked;
    auto *selector = shown(new EditorialContactSelectorView([&](const EditorialBookingRoute &route) { picked = route.key; }));
    selector->setRoutes(routes);
    EXPECT_EQ(selector->kindLabel()->text(), QStringLiteral("Contact")) << "a representative is on offer";
    EXPECT_EQ(selector->countLabel()->text(), QStringLiteral("2 contact options"));
    EXPECT_EQ(selector->routeMenu()->text(), QStringLiteral("Choose an email address"));
    EXPECT_FALSE(selector->detailLabel()->isVisibleTo(selector));
    EXPECT_FALSE(selector->pulse());

    // The menu lists the routes in the order given, so action 1 is the agent. Triggering it runs
    // the callback but moves nothing in the selector; the selection changes only through
    // setSelection(), which is called next.
    selector->routeMenu()->menu()->actions().at(1)->trigger();
    EXPECT_EQ(picked, QStringLiteral("agent"));
    EXPECT_EQ(selector->selector().selection, std::nullopt) << "the review chooses, not the selector";

    // Motion is forced on, so the flash below does not depend on the setting of the machine that
    // runs the test.
    MotionPreference::shared().setReduceMotionOverride(false);
    selector->setSelection(QStringLiteral("agent"));
    EXPECT_EQ(selector->kindLabel()->text(), QStringLiteral("Representative contact"));
    EXPECT_EQ(selector->routeMenu()->text(), QStringLiteral("email")) << "no address: the channel";
    EXPECT_EQ(selector->detailLabel()->text(), QStringLiteral("Noor & Co \u00b7 Booking Agent"));
    // When no icon text is set, iconText() is the action's text with its shortcut marks stripped.
    // An unescaped "&" would vanish here, so finding it shows that the name was escaped for the
    // menu.
    EXPECT_EQ(selector->routeMenu()->menu()->actions().at(1)->iconText(), QStringLiteral("Noor & Co \u00b7 Booking Agent \u00b7 email"))
        << "as typed, not a mnemonic";
    // The flash begins inside setSelection(), so it can be seen without waiting, and it must then
    // end by itself.
    EXPECT_TRUE(selector->pulse());
    ASSERT_TRUE(waitUntil([&] { return !selector->pulse(); }, std::chrono::seconds(5))) << "one short flash";

    MotionPreference::shared().setReduceMotionOverride(true);
    selector->setSelection(QStringLiteral("direct"));
    EXPECT_FALSE(selector->pulse());
    EXPECT_FALSE(selector->border()->isActive());
    EXPECT_EQ(selector->routeMenu()->text(), QStringLiteral("ada@marsh.example"));
    // The chosen route is checked in the menu's ink, seen on its surface in both themes.
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        ThemeManager::shared().setMode(appearance == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        // Action 0 is the direct route, selected just above, so its icon is the check mark. The
        // icon is fetched again after each theme change, so a mark still drawn in the other
        // theme's ink would fail on this surface.
        EXPECT_GE(iconContrastOn(selector->routeMenu()->menu()->actions().at(0)->icon(), palette::surface(appearance)), 3.0)
            << (appearance == Appearance::Light ? "light" : "dark");
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));

    // The shared preference allows motion again, so only the selector's own preview flag can hold
    // the flash back.
    MotionPreference::shared().setReduceMotionOverride(false);
    selector->setPreviewReduceMotion(true);
    selector->setSelection(QStringLiteral("agent"));
    EXPECT_FALSE(selector->pulse()) << "the preview flag counts as reduced motion";

    screenshots(QStringLiteral("contact-selector"), [&](QWidget &shot) -> QWidget * {
        auto *view = new EditorialContactSelectorView({}, &shot);
        view->setRoutes(routes);
        view->setSelection(QStringLiteral("agent"));
        // The shot is shrunk to fit its contents before it is grabbed; the minimum keeps the
        // selector at a fixed width.
        view->setMinimumWidth(540);
        return view;
    });
}

// A hand-typed person is offered the Directory; a person on file, their
// representative. Leaving either side sheet reads the options again.
TEST_F(EditorialStoryReviewViewTest, SideSheetsOpenOverTheReviewAndReadTheOptionsWhenTheyGo)
{
    data->candidates[0].insert(QStringLiteral("identity"), QJsonObject{{"state", "available"}, {"kind", "manual"},
                                                                       {"name", "Ann  Mary Lee"}, {"reference_revision", 3}});
    loaded();
    std::optional<RepresentationLinkEditorModel::Inputs> editor;
    EditorialStoryReviewSeams seams;
    // Takes the place of the real link editor: it keeps the inputs, whose callbacks are used
    // further down, and returns a bare label under the given parent, so the sheet has a widget to
    // place and own.
    seams.representativeEditor = [&](RepresentationLinkEditorModel::Inputs inputs, QWidget *parent) -> QWidget * {
        editor = std::move(inputs);
        return new QLabel(QStringLiteral("link editor"), parent);
    };
    auto *view = shown(new EditorialBookingReviewView(desk(), QUuid(kDeskCandidate), seams));
    ASSERT_TRUE(waitUntil([&] { return view->review().phase() == EditorialLoad::loaded; }, kStandInFinishes));
    ASSERT_TRUE(view->directoryButton()->isVisibleTo(view));
    EXPECT_FALSE(view->representativeButton()->isVisibleTo(view));
    view->directoryButton()->click();
    auto *form = qobject_cast<EditorialCandidateDirectoryFormView *>(view->sideSheet());
    ASSERT_TRUE(form);
    // With a side sheet open the request must not reach the review, or its question would come up
    // behind the form the operator is using.
    view->requestClose();
    EXPECT_FALSE(view->review().closeDecisionAsked()) << "the side sheet is in front";
    // Counted just before the side sheet closes, so the wait below demands exactly one further
    // read of the options.
    const qsizetype reads = calls(EditorialBookingReview::kOptionsProcedure);
    emit form->closeRequested();
    EXPECT_FALSE(view->sideSheet());
    ASSERT_TRUE(waitUntil([&] { return calls(EditorialBookingReview::kOptionsProcedure) == reads + 1; }, kStandInFinishes));

    data->candidates[0].insert(QStringLiteral("identity"),
                               deskIdentityJson(QStringLiteral("Ada Marsh"), QStringLiteral("7d000000-0000-4000-8000-000000000001")));
    QJsonObject identity = data->candidates[0].value(QStringLiteral("identity")).toObject();
    identity.insert(QStringLiteral("in_directory"), true);
    data->candidates[0].insert(QStringLiteral("identity"), identity);
    // The read begun by closing the side sheet must finish before another is started, so that the
    // one awaited next is the one that sees the changed identity.
    ASSERT_TRUE(waitUntil([&] { return view->review().phase() == EditorialLoad::loaded; }, kStandInFinishes));
    // Reading the options is enough to swap the two buttons: the desk itself is not loaded again
    // after the identity changes.
    await(view->review().loadOptions(), kStandInFinishes);
    ASSERT_TRUE(view->representativeButton()->isVisibleTo(view));
    view->representativeButton()->click();
    ASSERT_TRUE(view->sideSheet());
    EXPECT_EQ(view->sideSheet()->objectName(), QStringLiteral("representativeReview"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->canLink) << "revisions frozen before the editor is built";
    EXPECT_TRUE(editor->storyRecovery) << "the pending change shows under the source";
    // close() is the callback the sheet handed to the editor. Calling it stands for the editor
    // finishing, and the review has to take the side sheet away in answer.
    editor->close();
    EXPECT_FALSE(view->sideSheet());
}

TEST_F(EditorialStoryReviewViewTest, DirectorySheetShowsTheContactFormOnceTheDirectoryOpens)
{
    data->candidates[0].insert(QStringLiteral("identity"), QJsonObject{{"state", "available"}, {"kind", "manual"},
                                                                       {"name", "Ann  Mary Lee"}, {"reference_revision", 3}});
    loaded();
    std::optional<DirectoryCreationAdapter> given;
    EditorialStoryReviewSeams seams;
    seams.directoryForm = [&](DirectoryState &, DirectoryCreationAdapter adapter, QWidget *parent) -> QWidget * {
        given = std::move(adapter);
        return new QLabel(QStringLiteral("contact form"), parent);
    };
    auto *view = shown(new EditorialCandidateDirectoryFormView(desk(), desk().storyData()->candidates[0], seams));
    // The seam is called only once the Directory has opened, which happens after the view is
    // built, so the adapter has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return given.has_value(); }, kStandInFinishes));
    EXPECT_EQ(view->panel()->objectName(), QStringLiteral("contactSheet"));
    EXPECT_EQ(given->saveLabel, QStringLiteral("[ SAVE IN DIRECTORY ]"));
    EXPECT_TRUE(given->recovery && given->location) << "the pending review and the city fields are placed";
    QSignalSpy closed(view, &EditorialCandidateDirectoryFormView::closeRequested);
    // The adapter's cancel only asks for the form to be closed; removing it is left to whoever
    // listens to closeRequested.
    given->cancel();
    EXPECT_EQ(closed.size(), 1);
}

// The contact form is built once and keeps what was typed; its save follows
// the Directory right the desk reads while the sheet is open.
TEST_F(EditorialStoryReviewViewTest, DirectorySheetsSaveFollowsTheDirectoryRightWhileOpen)
{
    data->candidates[0].insert(QStringLiteral("identity"), QJsonObject{{"state", "available"}, {"kind", "manual"},
                                                                       {"name", "Ann  Mary Lee"}, {"reference_revision", 3}});
    loaded();
    // The test holds its own share of the model, so it can go on reading the adapter after the
    // seam has returned.
    std::shared_ptr<LegacyContactFormModel> model;
    EditorialStoryReviewSeams seams;
    seams.directoryForm = [&](DirectoryState &store, DirectoryCreationAdapter adapter, QWidget *parent) -> QWidget * {
        // Copied out first because the adapter is moved into the model's setup below and must not
        // be read after that.
        const auto location = adapter.location;
        model = LegacyContactFormModel::make(
            LegacyContactFormSetup::forStore(store, LegacyContactFormMode::create(), std::move(adapter)));
        auto *form = new QWidget(parent);
        // As the Directory's form places the based-in block over its model.
        if (location)
            location(*model, form);
        return form;
    };
    shown(new EditorialCandidateDirectoryFormView(desk(), desk().storyData()->candidates[0], seams));
    ASSERT_TRUE(waitUntil([&] { return model != nullptr; }, kStandInFinishes));
    ASSERT_TRUE(model->adapter());
    EXPECT_TRUE(model->adapter()->canSave);

    data->directoryCanWrite = false;
    // The right is changed on the service and reaches the open form only through this desk load.
    // The model is the same one throughout, so a form that took the right once, when it was built,
    // would fail here.
    await(desk().load(true, false, false), kStandInFinishes);
    ASSERT_TRUE(desk().access());
    // Checked on the desk first, so a failure tells whether the desk missed the change or the form
    // did not follow it.
    ASSERT_FALSE(desk().access()->directoryCanWrite.value_or(false));
    EXPECT_FALSE(model->adapter()->canSave) << "the save goes off with the right";
    data->directoryCanWrite = true;
    await(desk().load(true, false, false), kStandInFinishes);
    EXPECT_TRUE(model->adapter()->canSave) << "and comes back with it";
}

} // namespace
} // namespace orvo::test
