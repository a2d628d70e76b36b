/*
 * Drives the sign-in screen with synthetic key presses and clicks over a signed-out state and
 * checks what it shows: texts, enabled controls, keyboard focus and the change between the address
 * form and the code form. A test calls show() first, which fills the fixture's one view, and goes
 * through reachCodeForm() when it needs a mailed code. Sends and sign-ins finish later, so tests
 * wait until the view stops loading before they check the result. To look at the waiting state
 * they hold a request with suspendNext() before the click and let it go with releaseSuspended().
 */
#include "app/launch/LoginView.h"
#include "app/launch/LoginTestSupport.h"
#include "design/theme/Fonts.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;
using namespace std::chrono_literals;

// What an operator sees and presses on the sign-in screen; the workflow
// behind it is LoginModelTest's.
class LoginViewTest : public SignInTest
{
protected:
    void TearDown() override
    {
        // The view was built on the base fixture's state, so it is destroyed before the base class
        // tears down.
        view.reset();
        SignInTest::TearDown();
    }

    // A sign-in screen over a signed-out state.
    LoginView &show(LoginPurpose purpose = LoginPurpose::firstTime)
    {
        // The new view is built before the assignment destroys the old one. A reference from an
        // earlier show() dangles after that, so don't use it past a second call.
        view = std::make_unique<LoginView>(signedOutState(), purpose);
        view->resize(900, 760);
        view->show();
        return *view;
    }

    // The events go straight to the given field, whichever widget has the focus. Text lands at the
    // cursor, so a field that already holds something has to be cleared first.
    void type(QLineEdit *field, const QString &text) { QTest::keyClicks(field, text); }
    void pressReturn(QLineEdit *field) { QTest::keyClick(field, Qt::Key_Return); }

    // Holds at once when nothing is loading, so call it after the press that starts the work.
    bool waitIdle() { return waitUntil([this] { return !view->isLoading(); }, kAuthFinishes); }

    // Types the demo address and has the code sent; ends on the code form.
    void reachCodeForm(const QString &address = email())
    {
        type(view->emailField(), address);
        QTest::mouseClick(view->sendButton(), Qt::LeftButton);
        // Both conditions matter, because the form's controls stay disabled while loading.
        // ASSERT_TRUE returns from this helper alone and needs it to be void; the calling test
        // goes on after a failure here.
        ASSERT_TRUE(waitUntil([this] { return view->phase() == LoginPhase::code && !view->isLoading(); }, kAuthFinishes));
    }

    // The field that has the keyboard (or gets it when the window is active).
    bool hasFocus(const QLineEdit *field) const { return view->focusWidget() == field; }

    // Null until show(); waitIdle(), hasFocus() and reachCodeForm() dereference it without a
    // check.
    std::unique_ptr<LoginView> view;
};

// What is typed reaches the model as typed, and the send button follows it.
TEST_F(LoginViewTest, TypedAddressDecidesTheSendButton)
{
    LoginView &screen = show();
    EXPECT_TRUE(hasFocus(screen.emailField()));
    EXPECT_FALSE(screen.sendButton()->isEnabled());
    EXPECT_EQ(screen.sendButton()->text(), QStringLiteral("Send access code"));
    // One address without a dot in its domain, one with outer spaces and capitals. The expected
    // button state is asked of isValidAddress(), so this pins the link between the two and not
    // which addresses are valid.
    for (const QString &text : {QStringLiteral("demo@localhost"), QStringLiteral("  Demo@Orvo-Tovel.TEST  ")}) {
        screen.emailField()->clear();
        type(screen.emailField(), text);
        EXPECT_EQ(screen.model().email(), text);
        EXPECT_EQ(screen.email(), text);
        EXPECT_EQ(screen.sendButton()->isEnabled(), LoginModel::isValidAddress(text)) << text.toStdString();
    }
}

// An empty address: the button is disabled and Return does nothing.
TEST_F(LoginViewTest, ReturnWithoutAnAddressSendsNothing)
{
    LoginView &screen = show();
    pressReturn(screen.emailField());
    // Runs the event loop for a moment, so that a request started by mistake would show up in the
    // counts below.
    QTest::qWait(50);
    EXPECT_FALSE(screen.isLoading());
    EXPECT_EQ(callsOf(kEligibility), 0);
    EXPECT_TRUE(bodiesAt(otpPath()).isEmpty());
}

// Return sends; the code form opens with the receipt showing the address
// trimmed and in lower case, and the code field takes the keyboard, set in
// its face (given only when the form is first shown).
TEST_F(LoginViewTest, SentCodeOpensTheCodeFormWithItsReceipt)
{
    const QString typed = QStringLiteral("  Demo@Orvo-Tovel.TEST ");
    LoginView &screen = show();
    type(screen.emailField(), typed);
    pressReturn(screen.emailField());
    ASSERT_TRUE(waitUntil([&] { return screen.phase() == LoginPhase::code && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(bodiesAt(otpPath()).size(), 1);

    // isVisibleTo() asks whether the widget would show with the screen, so the check does not
    // depend on the window system having exposed the window.
    EXPECT_TRUE(screen.receipt()->isVisibleTo(&screen));
    EXPECT_EQ(screen.receiptAddressLabel()->text(), QStringLiteral("demo@orvo-tovel.test"));
    EXPECT_TRUE(visibleTexts(&screen).contains(QStringLiteral("Access code sent to")));
    EXPECT_FALSE(screen.emailField()->isVisibleTo(&screen));
    EXPECT_TRUE(screen.codeField()->isVisibleTo(&screen));
    EXPECT_TRUE(hasFocus(screen.codeField()));
    // QFontInfo reports the font that was really matched, not the one requested, so a bundled face
    // that failed to load would show here.
    const QFontInfo face(screen.codeField()->font());
    EXPECT_EQ(face.family(), faceFamily(FontFace::JetBrainsMonoBold));
    EXPECT_EQ(face.weight(), faceWeight(FontFace::JetBrainsMonoBold));
    EXPECT_EQ(face.pixelSize(), 20);
    // Trimming and lower case apply to the receipt; the address itself stays as typed, spaces
    // included.
    EXPECT_EQ(screen.email(), typed);
    EXPECT_TRUE(screen.otpCode().isEmpty());
    EXPECT_FALSE(screen.signInButton()->isEnabled());
}

// A failed send shows its message under the address, keeps the address and
// gives the field back its keyboard.
TEST_F(LoginViewTest, SendFailureShowsItsMessageUnderTheAddress)
{
    LoginView &screen = show();
    EXPECT_FALSE(screen.errorLabel()->isVisibleTo(&screen));
    type(screen.emailField(), QStringLiteral("someone@elsewhere.test"));
    QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
    // The message alone is not enough to wait for: the enabled and focus checks below hold once
    // loading has ended.
    ASSERT_TRUE(waitUntil([&] { return screen.errorMessage().has_value() && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(screen.errorLabel()->text(), QStringLiteral("This address is not attached to an organization."));
    EXPECT_TRUE(screen.errorLabel()->isVisibleTo(&screen));
    EXPECT_EQ(screen.phase(), LoginPhase::email);
    EXPECT_EQ(screen.email(), QStringLiteral("someone@elsewhere.test"));
    EXPECT_TRUE(screen.sendButton()->isEnabled());
    EXPECT_TRUE(screen.emailField()->isEnabled());
    EXPECT_TRUE(hasFocus(screen.emailField()));
}

// Holds the eligibility check open, first for a send and then for a resend, to see which controls
// are blocked meanwhile.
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
    // The field is disabled by now, so this Return must not start a second send; the call count
    // below proves it.
    pressReturn(screen.emailField());
    backend->releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return screen.phase() == LoginPhase::code && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(callsOf(kEligibility), 1) << "one press, one check";
    EXPECT_EQ(screen.sendButton()->text(), QStringLiteral("Send access code"));

    // A resend in the code phase holds the code form's controls the same way.
    suspendNext(kEligibility);
    QTest::mouseClick(screen.resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSuspended());
    EXPECT_FALSE(screen.resendButton()->isEnabled());
    EXPECT_FALSE(screen.codeField()->isEnabled());
    EXPECT_FALSE(screen.signInButton()->isEnabled());
    // The button shows its busy label during a resend too, though no code is being verified.
    EXPECT_EQ(screen.signInButton()->text(), QStringLiteral("Signing in"));
    EXPECT_TRUE(screen.differentAddressButton()->isEnabled());
    backend->releaseSuspended();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen.phase(), LoginPhase::code);
    EXPECT_EQ(bodiesAt(otpPath()).size(), 2);
    EXPECT_EQ(screen.signInButton()->text(), QStringLiteral("Sign in"));
    EXPECT_TRUE(screen.codeField()->isEnabled());
    // A disabled widget loses the focus in Qt, so the view has to hand it back once the field is
    // enabled again.
    EXPECT_TRUE(hasFocus(screen.codeField()));
}

// A failed resend leaves the operator on the code form with the digits typed so far.
TEST_F(LoginViewTest, ResendFailureShowsItsMessageUnderTheCode)
{
    LoginView &screen = show();
    reachCodeForm();
    type(screen.codeField(), QStringLiteral("1234"));
    // Added after reachCodeForm(), whose own send goes to the same path and has to succeed.
    backend->addFault(otpMatch(), localbackend::Fault::status(500));
    QTest::mouseClick(screen.resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.errorMessage().has_value() && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(screen.phase(), LoginPhase::code);
    EXPECT_EQ(screen.errorLabel()->text(), QStringLiteral("Could not send the code. Try again in a moment."));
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
    // Each of the emoji's two code points takes two UTF-16 units. The first code is 4 + 4 = 8
    // units and 4 + 2 = 6 code points but 5 characters, so counting units or code points would
    // wrongly enable the button. The second is 9 units, 7 code points and 6 characters.
    const QList<Case> cases{
        {"five characters in eight units", QStringLiteral("1234") + thumbsUp, false},
        {"six characters with an emoji", QStringLiteral("12345") + thumbsUp, true},
    };
    LoginView &screen = show();
    reachCodeForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen.codeField()->clear();
        // Inserted in one piece, because keyClicks() sends a key event for each UTF-16 unit and
        // would split the emoji.
        screen.codeField()->insert(c.code);
        // The whole text arrives, nine units in the second case, so the field does not cut the
        // code at six units.
        EXPECT_EQ(screen.model().code(), c.code);
        EXPECT_EQ(screen.signInButton()->isEnabled(), c.enabled);
        // Return is pressed for the short code alone; with six characters it would start a sign-in
        // and spoil the check that nothing was sent to verify.
        if (!c.enabled) {
            pressReturn(screen.codeField());
            EXPECT_FALSE(screen.isLoading());
        }
    }
    QTest::qWait(50);
    EXPECT_TRUE(bodiesAt(verifyPath()).isEmpty());
}

// A refused code keeps the form, the typed code and the focus; the message goes when the next
// attempt starts, not when that attempt ends.
TEST_F(LoginViewTest, WrongCodeShowsTheInvalidTextUntilTheNextAttempt)
{
    LoginView &screen = show();
    reachCodeForm();
    // Picked after the code was mailed, since wrongCode() compares against the last one sent:
    // 000000, or 111111 if that happens to be the mailed code.
    const QString wrong = wrongCode();
    type(screen.codeField(), wrong);
    pressReturn(screen.codeField());
    ASSERT_TRUE(waitUntil([&] { return screen.errorMessage().has_value() && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(screen.errorLabel()->text(), QStringLiteral("That code is invalid or has expired. Request another."));
    EXPECT_TRUE(screen.errorLabel()->isVisibleTo(&screen));
    EXPECT_EQ(screen.phase(), LoginPhase::code);
    EXPECT_EQ(screen.otpCode(), wrong);
    EXPECT_TRUE(hasFocus(screen.codeField()));

    // The next attempt clears the message as it starts, and the right code signs in.
    screen.codeField()->clear();
    type(screen.codeField(), mailedCode());
    // Holds the sign-in at the access call, so that the cleared message can be seen while the
    // attempt still runs.
    suspendNext(kResolve);
    QTest::mouseClick(screen.signInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSuspended());
    EXPECT_FALSE(screen.errorLabel()->isVisibleTo(&screen));
    backend->releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return state().phase().isReady() && !screen.isLoading(); }, kAuthFinishes));
    // Success shows in the app's phase; the view itself stays on its code form.
    EXPECT_EQ(screen.phase(), LoginPhase::code);
}

// Going back keeps the address, so a new send needs no typing, but drops the code even when it was
// complete.
TEST_F(LoginViewTest, DifferentAddressShowsTheAddressFormAndClearsTheCodeField)
{
    LoginView &screen = show();
    reachCodeForm();
    type(screen.codeField(), QStringLiteral("987654"));
    QTest::mouseClick(screen.differentAddressButton(), Qt::LeftButton);
    EXPECT_EQ(screen.phase(), LoginPhase::email);
    EXPECT_EQ(screen.email(), email());
    EXPECT_TRUE(screen.otpCode().isEmpty());
    EXPECT_TRUE(screen.emailField()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.codeField()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.receipt()->isVisibleTo(&screen));
    EXPECT_TRUE(hasFocus(screen.emailField()));

    // The next successful send shows an empty code field.
    QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.phase() == LoginPhase::code && !screen.isLoading(); }, kAuthFinishes));
    EXPECT_TRUE(screen.otpCode().isEmpty());
    EXPECT_FALSE(screen.signInButton()->isEnabled());
    EXPECT_TRUE(screen.receipt()->isVisibleTo(&screen));
}

TEST_F(LoginViewTest, ReceiptHidesAfterItsTime)
{
    LoginView &screen = show();
    // Set before the code is sent, so that the receipt opened by this send gets the short time.
    screen.model().setReceiptDuration(100ms);
    reachCodeForm();
    // The receipt may already be gone when reachCodeForm() returns, so the test does not check
    // that it was visible first.
    EXPECT_TRUE(waitUntil([&] { return !screen.receipt()->isVisibleTo(&screen); }, kAuthFinishes));
    EXPECT_FALSE(screen.model().showsReceipt());
    EXPECT_EQ(screen.phase(), LoginPhase::code);
    EXPECT_TRUE(screen.codeField()->isVisibleTo(&screen));
}

TEST_F(LoginViewTest, PurposeDecidesSubtitleAndSignOut)
{
    LoginView &first = show(LoginPurpose::firstTime);
    EXPECT_EQ(first.signOutButton(), nullptr);
    EXPECT_EQ(first.purpose(), LoginPurpose::firstTime);
    EXPECT_TRUE(visibleTexts(&first).contains(QStringLiteral("The operating desk for your organization.")));
    EXPECT_EQ(first.footerLabel()->text(), QStringLiteral("ORVO TOVEL %1 (%2)").arg(clientVersion().toUpper()).arg(clientBuild()));

    // This destroys the first view; the reference above must not be used from here on.
    LoginView &again = show(LoginPurpose::again);
    EXPECT_EQ(again.purpose(), LoginPurpose::again);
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
    // The state was unauthenticated before the click as well, so the recorded signingOut phase is
    // what shows that a sign-out ran.
    EXPECT_TRUE(phases.contains(Kind::signingOut));
    // The held request is let go after the sign-out, and its late answer must still end the
    // loading.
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
        // A pixel near the corner shows the bare canvas, which tells that the look was applied
        // before the pictures are saved.
        EXPECT_TRUE(colorNear(pixel(grabImage(&screen), 4, 4), palette::canvas(appearance)));
        EXPECT_TRUE(saveShot(&screen, QStringLiteral("login-address"), appearance));
        type(screen.emailField(), QStringLiteral("someone@elsewhere.test"));
        QTest::mouseClick(screen.sendButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return screen.errorMessage().has_value(); }, kAuthFinishes));
        EXPECT_TRUE(saveShot(&screen, QStringLiteral("login-not-attached"), appearance));
        // reachCodeForm() types into the field as it is, so the refused address has to go first.
        screen.emailField()->clear();
        reachCodeForm();
        type(screen.codeField(), QStringLiteral("1234"));
        EXPECT_TRUE(saveShot(&screen, QStringLiteral("login-code"), appearance));
        // Comes last in the loop body, because show() destroys the view that screen refers to.
        EXPECT_TRUE(saveShot(&show(LoginPurpose::again), QStringLiteral("login-again"), appearance));
    }
}

} // namespace
} // namespace orvo::test
