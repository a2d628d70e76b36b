/*
 * Runs the real setup view over the onboarding fixture and checks it from outside, by typing,
 * clicking and pressing Return, then reading widgets, the model and the recorded requests. Each
 * test scripts the backend first where it needs a special answer, then builds the view, because
 * the view asks for the names as soon as it is made. From there the tests wait on a condition of
 * the model or a label rather than for a fixed time. The path runs from the identity step to the
 * mark step and then through entering, which ends in the ready phase, an offer to retry or an
 * error.
 */
#include "app/launch/OnboardingBrandTile.h"
#include "app/launch/OnboardingTestSupport.h"
#include "app/launch/OnboardingView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"
#include "localbackend/functions/FunctionsService.h"
#include "support/FitChecks.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

using Step = OnboardingModel::Step;

// What an operator sees and presses on the setup screen; the workflow behind
// it is OnboardingModelTest's.
class OnboardingViewTest : public OnboardingTest
{
protected:
    void SetUp() override
    {
        OnboardingTest::SetUp();
        registerBundledFonts();
    }
    // The view was built from the fixture's state and HTTP client, so it has to go before the base
    // class takes those down.
    void TearDown() override
    {
        view.reset();
        OnboardingTest::TearDown();
    }

    // The view must be shown, since isVisible() is false for the children of a hidden window. A
    // later call destroys the earlier view, which leaves references to it dangling, and it builds
    // the new one first, so a test that wants only one alive resets view beforehand.
    OnboardingView &makeView()
    {
        view = std::make_unique<OnboardingView>(state(), tenantId(), manager().client().http());
        view->resize(900, 860);
        view->show();
        return *view;
    }
    // Waits for a non-empty organisation name, so it suits only tests whose backend supplies one.
    bool prefilled() const
    {
        return waitUntil([this] { return !view->model().displayName().isEmpty(); }, kAuthFinishes);
    }
    // True at once when nothing is loading. Call it after the press that starts entering, which
    // sets the loading state before it returns.
    bool entered() const
    {
        return waitUntil([this] { return !view->model().isLoading(); }, kAuthFinishes);
    }
    // The directory is relative to where the test program is run. Both checks are non-fatal, so a
    // frame that is still moving fails the test but its picture is written all the same.
    void shoot(const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/launch"));
        QDir().mkpath(dir);
        EXPECT_EQ(placedLate(*view), QStringList()) << "the frame drawn now is the settled one";
        EXPECT_TRUE(orvo::test::saveScreenshot(grabImage(view.get()), QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    std::unique_ptr<OnboardingView> view;
};

TEST_F(OnboardingViewTest, IdentityStepShowsTheNamesAndContinueNeedsBoth)
{
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    EXPECT_EQ(v.displayNameField()->text(), QStringLiteral("Orvo Demo Studio"));
    EXPECT_EQ(v.operatorNameField()->text(), QStringLiteral("Dena Okoro"));
    // The organisation's name is shown but cannot be edited here; only the operator's name is.
    EXPECT_FALSE(v.displayNameField()->isEnabled());
    EXPECT_EQ(v.stepLabel()->text(), QStringLiteral("SETUP 01 — IDENTITY"));
    EXPECT_TRUE(v.continueButton()->isEnabled());
    EXPECT_FALSE(v.errorLabel()->isVisible());
    EXPECT_FALSE(v.continueReason()->isVisible());
    shoot(QStringLiteral("onboarding-identity"));
    v.hide();
    v.show();
    EXPECT_EQ(callsOf(kResolve), 2); // the sign-in's and the prefill's, not one per appearance

    // The empty string types nothing, so that round tests the cleared field itself. The two others
    // show that blanks do not count as a name.
    for (const QString typed : {"", "   ", " \t "}) {
        v.operatorNameField()->clear();
        QTest::keyClicks(v.operatorNameField(), typed);
        // A tab key press may move the focus instead of entering a character, so the model is
        // compared with what the field holds and not with the typed string.
        EXPECT_EQ(v.model().operatorName(), v.operatorNameField()->text());
        EXPECT_FALSE(v.continueButton()->isEnabled()) << typed.toStdString();
        // Return goes to the view, not the button, so the keyboard path has to respect the same
        // condition as the disabled button.
        QTest::keyClick(&v, Qt::Key_Return);
        EXPECT_EQ(v.model().step(), Step::identity);
    }
    // The field is not cleared after the last round, so "Ada" follows whatever blanks are left
    // there. That is why the check after going back looks only at the end of the text.
    QTest::keyClicks(v.operatorNameField(), QStringLiteral("Ada"));
    EXPECT_TRUE(v.continueButton()->isEnabled());
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(v.model().step(), Step::mark);
    EXPECT_EQ(v.stepLabel()->text(), QStringLiteral("SETUP 02 — YOUR MARK"));
    EXPECT_FALSE(v.operatorNameField()->isVisible());
    EXPECT_TRUE(v.enterButton()->isVisible());
    EXPECT_EQ(v.enterButton()->text(), QStringLiteral("[ ENTER ORVO TOVEL ]"));
    EXPECT_FALSE(v.removeMarkButton()->isVisible());
    EXPECT_FALSE(v.removeWordmarkButton()->isVisible());
    QTest::mouseClick(v.backButton(), Qt::LeftButton);
    EXPECT_EQ(v.stepLabel()->text(), QStringLiteral("SETUP 01 — IDENTITY"));
    EXPECT_TRUE(v.operatorNameField()->isVisible());
    EXPECT_TRUE(v.operatorNameField()->text().endsWith(QStringLiteral("Ada")));
    EXPECT_EQ(v.operatorNameField()->text(), v.model().operatorName());
}

// A name the model fills in while the operator waits shows in the field.
TEST_F(OnboardingViewTest, NamesArrivingLaterShowInTheFields)
{
    // Has to come before the view is made. The sign-in's own read is over by the end of SetUp(),
    // so the next one held is the prefill's.
    suspendNext(kResolve);
    OnboardingView &v = makeView();
    ASSERT_TRUE(waitForSuspended());
    EXPECT_TRUE(v.operatorNameField()->text().isEmpty());
    EXPECT_FALSE(v.continueButton()->isEnabled());
    EXPECT_FALSE(v.continueReason()->isVisible()) << "no reason before the answer";
    backend->releaseSuspended();
    ASSERT_TRUE(prefilled());
    EXPECT_EQ(v.displayNameField()->text(), QStringLiteral("Orvo Demo Studio"));
    EXPECT_EQ(v.operatorNameField()->text(), QStringLiteral("Dena Okoro"));
    EXPECT_TRUE(v.continueButton()->isEnabled());
}

// The organisation's name is the service's alone: without one on file, or
// when it cannot be read, CONTINUE stays off whatever is typed and says why.
TEST_F(OnboardingViewTest, WithoutTheOrganisationNameContinueSaysWhyItIsOff)
{
    // This answer replaces the fixture's computed one, so it has to say for itself that onboarding
    // is not completed.
    const auto unnamed = [](const QJsonValue &name) {
        return localbackend::RpcResult::value(QJsonArray{
            accessRow({{QStringLiteral("tenant_name"), name}, {QStringLiteral("onboarding_completed"), false}})});
    };
    localbackend::RestFailure unavailable =
        localbackend::RestFailure::withCode(QStringLiteral("57P01"), QStringLiteral("terminating connection"));
    unavailable.status = 503;
    const struct
    {
        const char *name;
        localbackend::RpcResult answer;
        QString reason;
    } cases[] = {
        {"blank", unnamed(QStringLiteral(" \t ")), OnboardingModel::organisationMissingText()},
        {"absent", unnamed(QJsonValue::Null), OnboardingModel::organisationMissingText()},
        {"unread", localbackend::RpcResult::failure(unavailable), OnboardingModel::organisationUnreadText()},
    };
    // One fresh view per case, because the names are read when a view is made and not each time it
    // appears.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is captured by copy, so the handler owns what it returns and does not depend
        // on the table.
        rest().setRpc(QString::fromLatin1(kResolve), [answer = c.answer](const localbackend::RpcCall &) { return answer; });
        view.reset();
        OnboardingView &v = makeView();
        // prefilled() would not do here, as it waits for an organisation name; the reason becoming
        // visible marks the end of the read instead.
        ASSERT_TRUE(waitUntil([&] { return v.continueReason()->isVisible(); }, kAuthFinishes));
        EXPECT_EQ(v.continueReason()->text(), c.reason);
        EXPECT_EQ(v.continueButton()->toolTip(), c.reason);
        v.operatorNameField()->clear();
        // With a valid operator name typed, the organisation's name is the one thing left that can
        // hold CONTINUE back.
        QTest::keyClicks(v.operatorNameField(), QStringLiteral("Ada"));
        EXPECT_FALSE(v.continueButton()->isEnabled());
        QTest::keyClick(&v, Qt::Key_Return);
        EXPECT_EQ(v.model().step(), Step::identity);
        EXPECT_TRUE(v.continueReason()->isVisible());
    }
}

TEST_F(OnboardingViewTest, PickedImagesShowOnTheirTilesAndRefusalsShowWhy)
{
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    QTest::mouseClick(v.continueButton(), Qt::LeftButton);
    EXPECT_EQ(v.markTile()->prompt(), QStringLiteral("[ SELECT MARK ]"));
    EXPECT_EQ(v.wordmarkTile()->prompt(), QStringLiteral("[ SELECT WORDMARK ]"));
    // The upper-case extension is part of the test: "mark.JPEG" has to be accepted like any other
    // image file.
    v.pickedLogoFile(file(QStringLiteral("mark.JPEG"), encoded(solid(300, 300), "JPG")));
    EXPECT_EQ(v.markTile()->prompt(), QStringLiteral("[ REPLACE ]"));
    EXPECT_EQ(v.markTile()->preview().size(), QSize(300, 300));
    EXPECT_TRUE(v.removeMarkButton()->isVisible());

    // At 100×100 both sides fall short of 256, so the pick is refused and the 300×300 image from
    // before stays.
    v.pickedLogoFile(file(QStringLiteral("small.png"), encoded(solid(100, 100), "PNG")));
    EXPECT_EQ(v.errorLabel()->text(), QStringLiteral("THE MARK MUST BE AT LEAST 256×256."));
    EXPECT_TRUE(v.errorLabel()->isVisible());
    EXPECT_EQ(v.markTile()->prompt(), QStringLiteral("[ REPLACE ]")); // the tile keeps its image

    // An accepted wordmark also clears the error that the refused mark left behind.
    v.pickedWordmarkFile(file(QStringLiteral("wide.png"), encoded(solid(900, 200, QImage::Format_ARGB32), "PNG")));
    EXPECT_FALSE(v.errorLabel()->isVisible());
    EXPECT_EQ(v.wordmarkTile()->prompt(), QStringLiteral("[ REPLACE ]"));
    EXPECT_TRUE(v.removeWordmarkButton()->isVisible());
    shoot(QStringLiteral("onboarding-mark"));
    QTest::mouseClick(v.removeWordmarkButton(), Qt::LeftButton);
    EXPECT_FALSE(v.removeWordmarkButton()->isVisible());
    EXPECT_EQ(v.wordmarkTile()->prompt(), QStringLiteral("[ SELECT WORDMARK ]"));
    QTest::mouseClick(v.removeMarkButton(), Qt::LeftButton);
    EXPECT_FALSE(v.removeMarkButton()->isVisible());
    EXPECT_TRUE(v.markTile()->preview().isNull());
}

// While entering runs the screen shows progress and holds its controls; a
// mark that could not be prepared turns Enter into RETRY, which Return presses.
TEST_F(OnboardingViewTest, EnteringShowsProgressAndAFailedMarkOffersRetry)
{
    int analyses = 0;
    auto *functions = backend->service<localbackend::FunctionsService>();
    functions->setFunction(QString::fromLatin1(kIngest), [&analyses](const localbackend::FunctionCall &call) {
        const QString slot = QJsonDocument::fromJson(call.request.body).object().value("slot").toString();
        // The counter moves only for the mark, because && stops before it for any other slot. The
        // first mark call sees 0 and fails, the second sees 1 and succeeds, and wordmark calls do
        // not use up the failure.
        const bool markFails = slot == QLatin1String("mark") && analyses++ == 0;
        // The failure is reported inside a 200 answer, so the app has to read the result for the
        // slot and cannot go by the HTTP status.
        return localbackend::HttpResponse::json(
            200, QJsonObject{{"results", QJsonObject{{slot, QJsonObject{{"normalised", markFails ? "failed" : "ok"}}}}}});
    });
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    v.operatorNameField()->setText(QStringLiteral("  Ada Lovelace\t"));
    QTest::mouseClick(v.continueButton(), Qt::LeftButton);
    v.pickedLogoFile(markFile());
    v.pickedWordmarkFile(wordmarkFile());

    QTest::mouseClick(v.enterButton(), Qt::LeftButton);
    // Checked straight after the click, with no waiting in between: the controls must be held
    // before the click returns, or a second press could start another run.
    EXPECT_TRUE(v.model().isLoading());
    EXPECT_FALSE(v.enterButton()->isVisible());
    EXPECT_TRUE(v.progress()->isVisible());
    EXPECT_FALSE(v.backButton()->isEnabled());
    EXPECT_FALSE(v.markTile()->isEnabled());
    EXPECT_FALSE(v.wordmarkTile()->isEnabled());
    EXPECT_FALSE(v.removeMarkButton()->isEnabled());
    ASSERT_TRUE(entered());
    EXPECT_TRUE(v.enterButton()->isVisible());
    EXPECT_FALSE(v.progress()->isVisible());
    EXPECT_EQ(v.enterButton()->text(), QStringLiteral("[ RETRY ]"));
    EXPECT_EQ(v.enterLabel(), QStringLiteral("[ RETRY ]"));
    EXPECT_EQ(v.errorLabel()->text(), QStringLiteral("THE MARK WAS SAVED, BUT IT COULD NOT BE PREPARED."));
    EXPECT_TRUE(v.errorLabel()->isVisible());
    EXPECT_TRUE(v.backButton()->isEnabled());
    shoot(QStringLiteral("onboarding-retry"));

    // Drops the first run's requests, so that the list below holds the retry alone.
    backend->clearRequests();
    QTest::keyClick(&v, Qt::Key_Return);
    ASSERT_TRUE(entered());
    // The retry resumes where the first run stopped. The mark is already stored, so it is only
    // analysed again and not uploaded, while the wordmark, not reached before, goes through all
    // its steps. Completion comes last, after both images.
    EXPECT_EQ(steps(),
              (QStringList{"analyse mark", "upload wordmark.png", kUpdateWordmark, "analyse wordmark", kComplete}));
    EXPECT_EQ(v.operatorNameField()->text(), QStringLiteral("  Ada Lovelace\t")); // the field keeps the blanks
    EXPECT_FALSE(v.errorLabel()->isVisible());
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::ready);
}

TEST_F(OnboardingViewTest, FailedCompletionShowsItsMessageAndEnterAgain)
{
    // The fault hits the completion procedure alone, so the prefill still works and the test can
    // reach the mark step.
    backend->addFault(rpcMatch(kComplete), localbackend::Fault::status(500, R"({"message":"boom"})"));
    OnboardingView &v = makeView();
    ASSERT_TRUE(prefilled());
    QTest::keyClick(&v, Qt::Key_Return);
    ASSERT_EQ(v.model().step(), Step::mark);
    QTest::mouseClick(v.enterButton(), Qt::LeftButton);
    ASSERT_TRUE(entered());
    EXPECT_EQ(state().phase().kind, AppPhase::Kind::error);
    EXPECT_EQ(v.errorLabel()->text(), QStringLiteral("SETUP FAILED. PLEASE TRY AGAIN."));
    EXPECT_TRUE(v.errorLabel()->isVisible());
    // A failed completion keeps the ordinary label; RETRY is for a mark that was saved but not
    // prepared.
    EXPECT_EQ(v.enterButton()->text(), QStringLiteral("[ ENTER ORVO TOVEL ]"));
    EXPECT_TRUE(v.enterButton()->isEnabled());
    EXPECT_EQ(v.operatorNameField()->text(), QStringLiteral("Dena Okoro"));
}

} // namespace
} // namespace orvo::test
