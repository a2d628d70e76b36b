#include "app/launch/LoginView.h"
#include "app/launch/LaunchTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;
using namespace std::chrono_literals;

constexpr char kEligibility[] = "orvo_check_email_eligible_for_login";
const QString kOtpPath = QStringLiteral("/auth/v1/otp");
const QString kVerifyPath = QStringLiteral("/auth/v1/verify");

class LoginViewTest : public LaunchScreenTest
{
protected:
    void TearDown() override
    {
        view.reset();
        LaunchScreenTest::TearDown();
    }

    // A sign-in screen over a signed-out state.
    LoginView &show(LoginPurpose purpose = LoginPurpose::firstTime)
    {
        AppState &s = quietState();
        AppStateTestAccess::setPhase(s, AppPhase::of(Kind::unauthenticated));
        view = std::make_unique<LoginView>(s, purpose);
        view->resize(900, 760);
        view->show();
        return *view;
    }

    void type(QLineEdit *field, const QString &text) { QTest::keyClicks(field, text); }
    void pressReturn(QLineEdit *field) { QTest::keyClick(field, Qt::Key_Return); }

    bool waitIdle() { return waitUntil([this] { return !view->isLoading(); }, kAuthFinishes); }

    // Types the demo address and has the code sent; ends on the code form.
    void reachCodeForm(const QString &address = email())
    {
        type(view->emailField(), address);
        QTest::mouseClick(view->sendButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return view->phase() == LoginPhase::code && !view->isLoading(); }, kAuthFinishes));
    }

    QString mailedCode() { return standInAuth->lastCode(email()).value_or(QString()); }

    std::unique_ptr<LoginView> view;
};

TEST_F(LoginViewTest, AddressIsValidWhenItContainsAnAddressAnywhere)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    const Case cases[]{
        {"", false},
        {"demo@orvo-tovel.test", true},
        {"  Demo@Orvo-Tovel.TEST  ", true},
        {"please write to demo@orvo-tovel.test today", true},
        {"first.last+tag%x@sub.example.co", true},
        {"demo@localhost", false},
        {"demo@orvo-tovel.t", false},
        {"@orvo-tovel.test", false},
        {"demo orvo-tovel.test", false},
    };
    LoginView &screen = show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(LoginView::isValidAddress(text), c.valid);
        screen.emailField()->clear();
        type(screen.emailField(), text);
        EXPECT_EQ(screen.sendButton()->isEnabled(), c.valid);
    }
}

// An empty address: the button is disabled and Return does nothing.
TEST_F(LoginViewTest, ReturnWithoutAnAddressSendsNothing)
{
    LoginView &screen = show();
    pressReturn(screen.emailField());
    QTest::qWait(50);
    EXPECT_FALSE(screen.isLoading());
    EXPECT_EQ(callsOf(kEligibility), 0);
    EXPECT_TRUE(bodiesAt(kOtpPath).isEmpty());
}

// The address goes to the check and the code request exactly as typed; only
// the receipt shows it trimmed and in lower case.
TEST_F(LoginViewTest, AddressWithBlanksAndCapitalsIsSentAsTyped)
{
    const QString typed = QStringLiteral("  Demo@Orvo-Tovel.TEST ");
    LoginView &screen = show();
    type(screen.emailField(), typed);
    pressReturn(screen.emailField());
    ASSERT_TRUE(waitUntil([&] { return screen.phase() == LoginPhase::code; }, kAuthFinishes));
    EXPECT_FALSE(screen.isLoading());

    const QList<localbackend::RpcCall> checks = rest().rpcCalls(QString::fromLatin1(kEligibility));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first().params, QJsonObject({{QStringLiteral("p_email"), typed}}));
    const QList<QJsonObject> requests = bodiesAt(kOtpPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().value(QStringLiteral("email")).toString(), typed);

    EXPECT_TRUE(screen.showsReceipt());
    EXPECT_TRUE(screen.receipt()->isVisibleTo(&screen));
    EXPECT_EQ(screen.receiptAddressLabel()->text(), QStringLiteral("demo@orvo-tovel.test"));
    EXPECT_EQ(screen.email(), typed);
    EXPECT_TRUE(screen.otpCode().isEmpty());
}

TEST_F(LoginViewTest, ReceiptAddressTrimsOnlySpacesAndTabs)
{
    EXPECT_EQ(LoginView::receiptAddress(QStringLiteral("\t A@B.CO \t")), QStringLiteral("a@b.co"));
    EXPECT_EQ(LoginView::receiptAddress(QStringLiteral("\nA@B.CO")), QStringLiteral("\na@b.co"));
    EXPECT_EQ(LoginView::receiptAddress(QStringLiteral("   ")), QString());
}

// Every way a send fails leaves the address form with the exact message and
// everything typed kept, ready to try again.
TEST_F(LoginViewTest, SendFailuresShowTheirMessageAndKeepTheAddress)
{
    struct Case
    {
        const char *name;
        QString address;
        std::function<void(localbackend::LocalBackend &)> fault;
        QString message;
    };
    const QList<Case> cases{
        {"not attached", QStringLiteral("someone@elsewhere.test"), nullptr, LoginView::notEligibleText()},
        {"check fails", email(),
         [](localbackend::LocalBackend &b) { b.addFault(rpcMatch(kEligibility), localbackend::Fault::status(500)); },
         LoginView::sendFailedText()},
        {"check answers garbage", email(),
         [](localbackend::LocalBackend &b) {
             b.addFault(rpcMatch(kEligibility), localbackend::Fault::status(200, "{\"rows\": 1}"));
         },
         LoginView::sendFailedText()},
        {"code request fails", email(),
         [](localbackend::LocalBackend &b) {
             b.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), kOtpPath),
                        localbackend::Fault::status(503));
         },
         LoginView::sendFailedText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend->clearFaults();
        if (c.fault)
            c.fault(*backend);
        LoginView &screen = show();
        type(screen.emailField(), c.address);
        QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return screen.errorMessage().has_value(); }, kAuthFinishes));
        EXPECT_EQ(screen.errorMessage(), c.message);
        EXPECT_EQ(screen.errorLabel()->text(), c.message);
        EXPECT_TRUE(screen.errorLabel()->isVisibleTo(&screen));
        EXPECT_EQ(screen.phase(), LoginPhase::email);
        EXPECT_FALSE(screen.isLoading());
        EXPECT_EQ(screen.email(), c.address);
        EXPECT_TRUE(screen.sendButton()->isEnabled());
        EXPECT_TRUE(screen.emailField()->isEnabled());
    }
}

TEST_F(LoginViewTest, ControlsWaitWhileASendIsInFlight)
{
    LoginView &screen = show();
    type(screen.emailField(), email());
    suspendNext(kEligibility);
    QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSuspended());
    EXPECT_TRUE(screen.isLoading());
    EXPECT_FALSE(screen.emailField()->isEnabled());
    EXPECT_FALSE(screen.sendButton()->isEnabled());
    EXPECT_EQ(screen.sendButton()->text(), QStringLiteral("Sending"));
    pressReturn(screen.emailField());
    backend->releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return screen.phase() == LoginPhase::code && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(callsOf(kEligibility), 1) << "one press, one check";

    // A resend in the code phase holds the code form's controls the same way.
    suspendNext(kEligibility);
    QTest::mouseClick(screen.resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSuspended());
    EXPECT_FALSE(screen.resendButton()->isEnabled());
    EXPECT_FALSE(screen.codeField()->isEnabled());
    EXPECT_FALSE(screen.signInButton()->isEnabled());
    EXPECT_EQ(screen.signInButton()->text(), QStringLiteral("Signing in"));
    EXPECT_TRUE(screen.differentAddressButton()->isEnabled());
    backend->releaseSuspended();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen.phase(), LoginPhase::code);
    EXPECT_EQ(bodiesAt(kOtpPath).size(), 2);
}

TEST_F(LoginViewTest, ResendFailureShowsItsMessageUnderTheCode)
{
    LoginView &screen = show();
    reachCodeForm();
    type(screen.codeField(), QStringLiteral("1234"));
    backend->addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), kOtpPath), localbackend::Fault::status(500));
    QTest::mouseClick(screen.resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.errorMessage().has_value() && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(screen.phase(), LoginPhase::code);
    EXPECT_EQ(screen.errorLabel()->text(), LoginView::sendFailedText());
    EXPECT_TRUE(screen.errorLabel()->isVisibleTo(&screen));
    EXPECT_EQ(screen.otpCode(), QStringLiteral("1234"));
}

// "Sign in" waits for six characters as the reader counts them; Return
// before that sends nothing.
TEST_F(LoginViewTest, ShortCodeKeepsSignInDisabled)
{
    struct Case
    {
        const char *name;
        QString code;
        bool enabled;
    };
    const QString thumbsUp = QStringLiteral("\U0001F44D\U0001F3FD"); // two code points, one character
    const QList<Case> cases{
        {"five digits", QStringLiteral("12345"), false},
        {"six digits", QStringLiteral("123456"), true},
        {"six of any kind", QStringLiteral("ab c-!"), true},
        {"longer than eight", QStringLiteral("1234567890"), true},
        {"five characters in eight units", QStringLiteral("1234") + thumbsUp, false},
        {"six characters with an emoji", QStringLiteral("12345") + thumbsUp, true},
    };
    LoginView &screen = show();
    reachCodeForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen.codeField()->clear();
        screen.codeField()->insert(c.code);
        EXPECT_EQ(screen.signInButton()->isEnabled(), c.enabled);
        if (!c.enabled) {
            pressReturn(screen.codeField());
            EXPECT_FALSE(screen.isLoading());
        }
    }
    QTest::qWait(50);
    EXPECT_TRUE(bodiesAt(kVerifyPath).isEmpty());
}

TEST_F(LoginViewTest, WrongCodeShowsTheInvalidTextAndKeepsIt)
{
    LoginView &screen = show();
    reachCodeForm();
    const QString wrong = mailedCode() == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    type(screen.codeField(), wrong);
    pressReturn(screen.codeField());
    ASSERT_TRUE(waitUntil([&] { return screen.errorMessage().has_value() && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(screen.errorLabel()->text(), QStringLiteral("That code is invalid or has expired. Request another."));
    EXPECT_EQ(screen.phase(), LoginPhase::code);
    EXPECT_EQ(screen.otpCode(), wrong);
    EXPECT_EQ(screen.email(), email());
    const QList<QJsonObject> verifies = bodiesAt(kVerifyPath);
    ASSERT_EQ(verifies.size(), 1);
    EXPECT_EQ(verifies.first().value(QStringLiteral("token")).toString(), wrong);

    // The next attempt clears the message as it starts, and the right code signs in.
    screen.codeField()->clear();
    type(screen.codeField(), mailedCode());
    suspendNext(kResolve);
    QTest::mouseClick(screen.signInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSuspended());
    EXPECT_FALSE(screen.errorMessage().has_value());
    EXPECT_FALSE(screen.errorLabel()->isVisibleTo(&screen));
    backend->releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return state().phase().isReady(); }, kAuthFinishes));
}

// A verified code hands over to the state, which resolves the workspace; the
// screen itself stays until the application replaces it.
TEST_F(LoginViewTest, VerifiedCodeCompletesTheSignIn)
{
    LoginView &screen = show();
    reachCodeForm();
    type(screen.codeField(), mailedCode());
    QTest::mouseClick(screen.signInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return state().phase().isReady() && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_TRUE(phases.contains(Kind::resolvingTenant));
    EXPECT_EQ(auth().currentSession()->user.email, email());
    EXPECT_EQ(screen.phase(), LoginPhase::code);
    EXPECT_FALSE(screen.errorMessage().has_value());
}

TEST_F(LoginViewTest, DifferentAddressKeepsTheAddressAndClearsTheCode)
{
    LoginView &screen = show();
    reachCodeForm();
    type(screen.codeField(), QStringLiteral("987654"));
    QTest::mouseClick(screen.differentAddressButton(), Qt::LeftButton);
    EXPECT_EQ(screen.phase(), LoginPhase::email);
    EXPECT_EQ(screen.email(), email());
    EXPECT_TRUE(screen.otpCode().isEmpty());
    EXPECT_FALSE(screen.showsReceipt());
    EXPECT_FALSE(screen.errorMessage().has_value());
    EXPECT_TRUE(screen.emailField()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.codeField()->isVisibleTo(&screen));

    // The next successful send shows an empty code field.
    QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.phase() == LoginPhase::code && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_TRUE(screen.otpCode().isEmpty());
    EXPECT_FALSE(screen.signInButton()->isEnabled());
}

TEST_F(LoginViewTest, ReceiptHidesAfterItsTime)
{
    LoginView &screen = show();
    screen.setReceiptDuration(100ms);
    reachCodeForm();
    EXPECT_TRUE(waitUntil([&] { return !screen.showsReceipt() && !screen.receipt()->isVisibleTo(&screen); }, kAuthFinishes));
    EXPECT_EQ(screen.phase(), LoginPhase::code);
}

TEST_F(LoginViewTest, PurposeDecidesSubtitleAndSignOut)
{
    LoginView &first = show(LoginPurpose::firstTime);
    EXPECT_EQ(first.signOutButton(), nullptr);
    EXPECT_TRUE(visibleTexts(&first).contains(QStringLiteral("The operating desk for your organization.")));
    EXPECT_EQ(first.footerLabel()->text(), QStringLiteral("ORVO TOVEL %1 (%2)").arg(clientVersion().toUpper()).arg(clientBuild()));

    LoginView &again = show(LoginPurpose::again);
    const QStringList texts = visibleTexts(&again);
    EXPECT_TRUE(texts.contains(QStringLiteral("Sign in again to continue.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("[ SIGN OUT ]")));
    ASSERT_NE(again.signOutButton(), nullptr);
    EXPECT_EQ(again.signOutButton()->accessibleName(), QStringLiteral("Sign out"));

    // Sign-out stays usable while a send waits, and signs out.
    type(again.emailField(), email());
    suspendNext(kEligibility);
    QTest::mouseClick(again.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSuspended());
    EXPECT_TRUE(again.signOutButton()->isEnabled());
    QTest::mouseClick(again.signOutButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return state().phase().kind == Kind::unauthenticated; }, kAuthFinishes));
    EXPECT_TRUE(phases.contains(Kind::signingOut));
    backend->releaseSuspended();
    EXPECT_TRUE(waitIdle());
}

// For people to look at: each form in both looks.
TEST_F(LoginViewTest, Screenshots)
{
    ScopedReduceMotion still;
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ScopedAppearance look(appearance);
        LoginView &screen = show();
        EXPECT_TRUE(colorNear(pixel(grabImage(&screen), 4, 4), palette::canvas(appearance)));
        EXPECT_TRUE(saveShot(&screen, QStringLiteral("login-address"), appearance));
        type(screen.emailField(), QStringLiteral("someone@elsewhere.test"));
        QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return screen.errorMessage().has_value(); }, kAuthFinishes));
        EXPECT_TRUE(saveShot(&screen, QStringLiteral("login-not-attached"), appearance));
        screen.emailField()->clear();
        reachCodeForm();
        type(screen.codeField(), QStringLiteral("1234"));
        EXPECT_TRUE(saveShot(&screen, QStringLiteral("login-code"), appearance));
        EXPECT_TRUE(saveShot(&show(LoginPurpose::again), QStringLiteral("login-again"), appearance));
    }
}

} // namespace
} // namespace orvo::test
