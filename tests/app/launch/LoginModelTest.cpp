#include "app/launch/LoginModel.h"
#include "app/launch/LoginTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;
using namespace std::chrono_literals;

// The sign-in driven through its model alone, as the screen drives it.
class LoginModelTest : public SignInTest
{
protected:
    void TearDown() override
    {
        model.reset();
        SignInTest::TearDown();
    }

    LoginModel &make(LoginPurpose purpose = LoginPurpose::firstTime)
    {
        model = std::make_unique<LoginModel>(signedOutState(), purpose);
        return *model;
    }

    bool idle() { return waitUntil([this] { return !model->isLoading(); }, kAuthFinishes); }

    // Has the code sent to the address; ends on the code form.
    void reachCode(const QString &address = email())
    {
        model->setEmail(address);
        model->send();
        ASSERT_TRUE(waitUntil([this] { return model->phase() == LoginPhase::code && !model->isLoading(); },
                              kAuthFinishes));
    }

    std::unique_ptr<LoginModel> model;
};

TEST_F(LoginModelTest, AddressIsValidWhenItContainsAnAddressAnywhere)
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
    LoginModel &m = make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(LoginModel::isValidAddress(text), c.valid);
        m.setEmail(text);
        EXPECT_EQ(m.canSend(), c.valid);
    }
}

// Without an address-shaped part, a send asks nothing.
TEST_F(LoginModelTest, SendWithoutAnAddressAsksNothing)
{
    LoginModel &m = make();
    QSignalSpy loading(&m, &LoginModel::loadingChanged);
    for (const QString &text : {QString(), QStringLiteral("demo@localhost")}) {
        m.setEmail(text);
        m.send();
    }
    QTest::qWait(50);
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(callsOf(kEligibility), 0);
    EXPECT_TRUE(bodiesAt(otpPath()).isEmpty());
}

// The address goes to the check and the code request exactly as typed; only
// the receipt shows it trimmed and in lower case.
TEST_F(LoginModelTest, AddressWithBlanksAndCapitalsIsSentAsTyped)
{
    const QString typed = QStringLiteral("  Demo@Orvo-Tovel.TEST ");
    LoginModel &m = make();
    reachCode(typed);

    const QList<localbackend::RpcCall> checks = rest().rpcCalls(QString::fromLatin1(kEligibility));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first().params, QJsonObject({{QStringLiteral("p_email"), typed}}));
    const QList<QJsonObject> requests = bodiesAt(otpPath());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().value(QStringLiteral("email")).toString(), typed);

    EXPECT_TRUE(m.showsReceipt());
    EXPECT_EQ(m.sentTo(), QStringLiteral("demo@orvo-tovel.test"));
    EXPECT_EQ(m.email(), typed);
    EXPECT_TRUE(m.code().isEmpty());
    EXPECT_FALSE(m.errorMessage().has_value());
}

TEST_F(LoginModelTest, ReceiptAddressTrimsOnlySpacesAndTabs)
{
    EXPECT_EQ(LoginModel::receiptAddress(QStringLiteral("\t A@B.CO \t")), QStringLiteral("a@b.co"));
    EXPECT_EQ(LoginModel::receiptAddress(QStringLiteral("\nA@B.CO")), QStringLiteral("\na@b.co"));
    EXPECT_EQ(LoginModel::receiptAddress(QStringLiteral("   ")), QString());
}

// Every way a send fails leaves the address form with the exact message and
// the address kept, ready to try again; no code is requested after a check
// that did not pass.
TEST_F(LoginModelTest, SendFailuresShowTheirMessageAndKeepTheAddress)
{
    struct Case
    {
        const char *name;
        QString address;
        std::function<void()> fault;
        QString message;
        qsizetype codeRequests;
    };
    // The cases that replace the check's answer come last: faults go with
    // each case, answers stay.
    const QList<Case> cases{
        {"not attached", QStringLiteral("someone@elsewhere.test"), nullptr, LoginModel::notEligibleText(), 0},
        {"check fails", email(),
         [this] { backend->addFault(rpcMatch(kEligibility), localbackend::Fault::status(500)); },
         LoginModel::sendFailedText(), 0},
        {"check answers garbage", email(),
         [this] { backend->addFault(rpcMatch(kEligibility), localbackend::Fault::status(200, "{\"rows\": 1}")); },
         LoginModel::sendFailedText(), 0},
        {"check cut off", email(),
         [this] { backend->addFault(rpcMatch(kEligibility), localbackend::Fault::drop().persistent()); },
         LoginModel::sendFailedText(), 0},
        {"code request fails", email(), [this] { backend->addFault(otpMatch(), localbackend::Fault::status(503)); },
         LoginModel::sendFailedText(), 1},
        {"check answers false", email(),
         [this] { answer(kEligibility, QJsonArray{QJsonObject{{QStringLiteral("eligible"), false}}}); },
         LoginModel::notEligibleText(), 0},
        {"check answers no rows", email(), [this] { answer(kEligibility, QJsonArray{}); },
         LoginModel::notEligibleText(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend->clearFaults();
        backend->clearRequests();
        if (c.fault)
            c.fault();
        LoginModel &m = make();
        m.setEmail(c.address);
        m.send();
        EXPECT_TRUE(m.isLoading());
        EXPECT_FALSE(m.canSend());
        ASSERT_TRUE(idle());
        EXPECT_EQ(m.errorMessage(), c.message);
        EXPECT_EQ(m.phase(), LoginPhase::email);
        EXPECT_FALSE(m.showsReceipt());
        EXPECT_EQ(m.email(), c.address);
        EXPECT_TRUE(m.canSend());
        EXPECT_EQ(bodiesAt(otpPath()).size(), c.codeRequests);
    }
}

// With this computer's clock behind the server's certificate, the sign-in
// says the clock is wrong: trying again in a moment would not help.
TEST_F(LoginModelTest, AClockBehindTheCertificateIsToldAsTheClock)
{
    localbackend::LocalBackend::Options options;
    options.certificateValidFrom = 2h;
    StandIn ahead(options);
    ConsoleRuns runs{ahead};
    ConsoleStates states{ahead, runs};
    AppState &signedOut = states.quietState();
    AppStateTestAccess::setPhase(signedOut, AppPhase::of(Kind::unauthenticated));
    LoginModel m(signedOut, LoginPurpose::firstTime);

    m.setEmail(email());
    m.send();
    ASSERT_TRUE(waitUntil([&m] { return !m.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(m.errorMessage(), LoginModel::clockWrongText());
    EXPECT_EQ(m.phase(), LoginPhase::email);
    EXPECT_TRUE(m.canSend());
    EXPECT_TRUE(ahead.backend().requests().isEmpty());
}

// One send at a time: pressing again while one runs asks nothing more, and
// the next send clears the previous message as it starts.
TEST_F(LoginModelTest, OneSendAtATime)
{
    LoginModel &m = make();
    m.setEmail(QStringLiteral("someone@elsewhere.test"));
    m.send();
    ASSERT_TRUE(idle());
    ASSERT_EQ(m.errorMessage(), LoginModel::notEligibleText());

    m.setEmail(email());
    suspendNext(kEligibility);
    m.send();
    ASSERT_TRUE(waitForSuspended());
    EXPECT_TRUE(m.isLoading());
    EXPECT_FALSE(m.errorMessage().has_value());
    m.send();
    m.verify();
    backend->releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return m.phase() == LoginPhase::code && !m.isLoading(); }, kAuthFinishes));
    EXPECT_EQ(callsOf(kEligibility), 2) << "one press, one check";
    EXPECT_EQ(bodiesAt(otpPath()).size(), 1);
}

TEST_F(LoginModelTest, ResendAsksAgainAndItsFailureKeepsTheCode)
{
    LoginModel &m = make();
    reachCode();
    m.setCode(QStringLiteral("1234"));

    suspendNext(kEligibility);
    m.send();
    ASSERT_TRUE(waitForSuspended());
    EXPECT_TRUE(m.isLoading());
    EXPECT_FALSE(m.canVerify());
    backend->releaseSuspended();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m.phase(), LoginPhase::code);
    EXPECT_EQ(bodiesAt(otpPath()).size(), 2);

    backend->addFault(otpMatch(), localbackend::Fault::status(500));
    m.send();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m.errorMessage(), LoginModel::sendFailedText());
    EXPECT_EQ(m.phase(), LoginPhase::code);
    EXPECT_EQ(m.code(), QStringLiteral("1234"));
}

// A verification waits for six characters as the reader counts them.
TEST_F(LoginModelTest, ShortCodeIsNotVerified)
{
    struct Case
    {
        const char *name;
        QString code;
        bool enough;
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
    LoginModel &m = make();
    reachCode();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m.setCode(c.code);
        EXPECT_EQ(LoginModel::visibleLength(c.code) >= LoginModel::kMinimumCodeLength, c.enough);
        EXPECT_EQ(m.canVerify(), c.enough);
        if (!c.enough) {
            m.verify();
            EXPECT_FALSE(m.isLoading());
        }
    }
    QTest::qWait(50);
    EXPECT_TRUE(bodiesAt(verifyPath()).isEmpty());
}

// A code the server refuses (wrong, or sent too long ago) shows the invalid
// text and keeps everything typed; the next attempt clears it as it starts.
TEST_F(LoginModelTest, RefusedCodeShowsTheInvalidTextAndKeepsIt)
{
    struct Case
    {
        const char *name;
        bool expired;
    };
    for (const Case c : {Case{"wrong", false}, Case{"expired", true}}) {
        SCOPED_TRACE(c.name);
        standInAuth->setClockSkew(0s);
        backend->clearRequests();
        LoginModel &m = make();
        reachCode();
        const QString typed = c.expired ? mailedCode() : wrongCode();
        if (c.expired)
            standInAuth->setClockSkew(2h);
        m.setCode(typed);
        m.verify();
        ASSERT_TRUE(idle());
        EXPECT_EQ(m.errorMessage(), QStringLiteral("That code is invalid or has expired. Request another."));
        EXPECT_EQ(m.phase(), LoginPhase::code);
        EXPECT_EQ(m.code(), typed);
        EXPECT_EQ(m.email(), email());
        EXPECT_FALSE(auth().currentSession().has_value());
        const QList<QJsonObject> verifies = bodiesAt(verifyPath());
        ASSERT_EQ(verifies.size(), 1);
        EXPECT_EQ(verifies.first().value(QStringLiteral("token")).toString(), typed);
    }
    standInAuth->setClockSkew(0s);

    // A fresh code signs in; the message goes as the attempt starts.
    model->send();
    ASSERT_TRUE(idle());
    model->setCode(mailedCode());
    suspendNext(kResolve);
    model->verify();
    ASSERT_TRUE(waitForSuspended());
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_TRUE(model->isLoading());
    backend->releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return state().phase().isReady() && !model->isLoading(); }, kAuthFinishes));
}

// A code whose answer was lost (the connection closed after the server took
// it, or a gateway failed after it) may be used up: the sign-in could not be
// confirmed and a new code is needed, also when the same code is tried again
// and now refused. A new code signs in.
TEST_F(LoginModelTest, LostAnswerSaysTheSignInCouldNotBeConfirmed)
{
    const QString unclear = QStringLiteral("The sign-in could not be confirmed. Request a new code.");
    const auto verifyMatch = [] { return localbackend::RequestMatch::exact(QStringLiteral("POST"), verifyPath()); };
    struct Case
    {
        const char *name;
        std::function<localbackend::Fault()> fault;
    };
    const Case cases[]{
        {"answer dropped after the code was taken", [] { return localbackend::Fault::applyThenDrop(); }},
        {"gateway failure after the code was taken",
         [] { return localbackend::Fault::applyThenRespond(localbackend::HttpResponse::text(504, "upstream timed out")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend->clearRequests();
        LoginModel &m = make();
        reachCode();
        const QString typed = mailedCode();
        backend->addFault(verifyMatch(), c.fault());
        m.setCode(typed);
        m.verify();
        ASSERT_TRUE(idle());
        EXPECT_EQ(m.errorMessage(), std::optional<QString>(unclear));
        EXPECT_EQ(m.phase(), LoginPhase::code);
        EXPECT_EQ(m.code(), typed);
        EXPECT_FALSE(auth().currentSession().has_value());

        // The same code again: refused when the lost attempt used it, and
        // still not called wrong.
        m.verify();
        ASSERT_TRUE(idle());
        EXPECT_EQ(m.errorMessage(), std::optional<QString>(unclear));
        EXPECT_EQ(bodiesAt(verifyPath()).size(), 2);
    }

    // A new code signs in.
    model->send();
    ASSERT_TRUE(idle());
    model->setCode(mailedCode());
    model->verify();
    EXPECT_TRUE(waitUntil([&] { return state().phase().isReady() && !model->isLoading(); }, kAuthFinishes));
    EXPECT_FALSE(model->errorMessage().has_value());
}

// A verified code hands over to the state, which resolves the workspace; the
// model stays on the code form until the application replaces the screen.
TEST_F(LoginModelTest, VerifiedCodeCompletesTheSignIn)
{
    LoginModel &m = make();
    reachCode();
    m.setCode(mailedCode());
    m.verify();
    ASSERT_TRUE(waitUntil([&] { return state().phase().isReady() && !m.isLoading(); }, kAuthFinishes));
    EXPECT_TRUE(phases.contains(Kind::resolvingTenant));
    EXPECT_EQ(auth().currentSession()->user.email, email());
    EXPECT_EQ(m.phase(), LoginPhase::code);
    EXPECT_FALSE(m.errorMessage().has_value());
}

TEST_F(LoginModelTest, DifferentAddressKeepsTheAddressAndClearsTheCode)
{
    LoginModel &m = make();
    reachCode();
    m.setCode(QStringLiteral("987654"));
    m.useDifferentAddress();
    EXPECT_EQ(m.phase(), LoginPhase::email);
    EXPECT_EQ(m.email(), email());
    EXPECT_TRUE(m.code().isEmpty());
    EXPECT_FALSE(m.showsReceipt());
    EXPECT_FALSE(m.errorMessage().has_value());

    // The next successful send starts with an empty code.
    m.send();
    ASSERT_TRUE(waitUntil([&] { return m.phase() == LoginPhase::code && !m.isLoading(); }, kAuthFinishes));
    EXPECT_TRUE(m.code().isEmpty());
    EXPECT_FALSE(m.canVerify());
    EXPECT_TRUE(m.showsReceipt());
}

TEST_F(LoginModelTest, ReceiptHidesAfterItsTime)
{
    LoginModel &m = make();
    m.setReceiptDuration(100ms);
    QSignalSpy receipt(&m, &LoginModel::showsReceiptChanged);
    reachCode();
    EXPECT_TRUE(m.showsReceipt());
    EXPECT_TRUE(waitUntil([&] { return !m.showsReceipt(); }, kAuthFinishes));
    EXPECT_EQ(receipt.count(), 2);
    EXPECT_EQ(m.phase(), LoginPhase::code);
}

// Signing out is open while a send waits, and ends the session.
TEST_F(LoginModelTest, SignOutWhileASendWaits)
{
    LoginModel &m = make(LoginPurpose::again);
    EXPECT_EQ(m.purpose(), LoginPurpose::again);
    m.setEmail(email());
    suspendNext(kEligibility);
    m.send();
    ASSERT_TRUE(waitForSuspended());
    m.signOut();
    EXPECT_TRUE(waitUntil([&] { return state().phase().kind == Kind::unauthenticated; }, kAuthFinishes));
    EXPECT_TRUE(phases.contains(Kind::signingOut));
    backend->releaseSuspended();
    EXPECT_TRUE(idle());
}

// A model that goes while a send waits drops the answer.
TEST_F(LoginModelTest, AnswerForAModelThatIsGoneIsDropped)
{
    LoginModel &m = make();
    m.setEmail(email());
    suspendNext(kEligibility);
    m.send();
    ASSERT_TRUE(waitForSuspended());
    model.reset();
    backend->releaseSuspended();
    QTest::qWait(100);
    EXPECT_TRUE(bodiesAt(otpPath()).isEmpty());
}

} // namespace
} // namespace orvo::test
