/*
 * Exercises the two screens that hold an operator back before the workspace: the one asking for a
 * newer version and the one for an account without access. Each test forces the application into
 * the matching phase, shows the screen over that state and works it with simulated clicks and
 * keys. The invitation tests set the backend's answers first, press the button or Return, wait
 * until the claim has settled and then compare the calls the backend recorded with what the screen
 * shows. Links handed to the desktop are caught by a URL handler, so a test can see whether a
 * click opened anything.
 */
#include "app/launch/LaunchTestSupport.h"
#include "app/launch/NoTovelAccessView.h"
#include "app/launch/UpgradeRequiredView.h"
#include "platform/settings/BuildSettings.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;

constexpr char kClaimTenant[] = "orvo_claim_tenant_invite";
constexpr char kValidateTeam[] = "orvo_validate_team_invite";
constexpr char kClaimTeam[] = "orvo_claim_team_invite";

// Catches what the screens hand to the desktop instead of a browser.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    explicit OpenedUrls(const QString &scheme)
        : m_scheme(scheme)
    {
        // Qt finds the receiving method by this name through the meta-object, so open() has to
        // stay a slot of that name and the class needs its generated moc code, included at the end
        // of the file.
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    // The handler must be removed with the object, or a later link of this scheme would be
    // delivered to a destroyed receiver.
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }

private:
    QString m_scheme;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    // The old value is read in the initialisers, before the body overwrites it. The name is kept
    // as a pointer and not copied, so it must outlive the object, as a literal or a constant does.
    ScopedEnv(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // qgetenv() returns an empty array both for an unset variable and for one set to nothing;
        // the separate flag restores the right one of the two.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Owns the shown screens. They refer to the application state, so tear-down destroys them before
// the base class ends its own set-up.
class GateViewsTest : public LaunchScreenTest
{
protected:
    void TearDown() override
    {
        upgrade.reset();
        noAccess.reset();
        LaunchScreenTest::TearDown();
    }

    // Calling this again replaces the screen: the new one is built first, then the assignment
    // deletes the old one, and a reference from an earlier call is no longer usable. The forced
    // phase and the screen get the same minimum version and build.
    UpgradeRequiredView &showUpgrade(const QString &minVersion, qint64 minBuild)
    {
        AppState &s = quietState();
        AppStateTestAccess::setPhase(s, AppPhase::upgradeRequired(minVersion, minBuild));
        upgrade = std::make_unique<UpgradeRequiredView>(s, minVersion, minBuild);
        upgrade->resize(900, 700);
        upgrade->show();
        return *upgrade;
    }

    // Claims are data calls: they need the signed-in session.
    NoTovelAccessView &showNoAccess()
    {
        AppState &s = quietState();
        signIn(auth());
        // Set after the sign-in, so the screen starts from the no-access phase whatever the
        // sign-in did to the phase. The same text goes to the phase and to the screen.
        AppStateTestAccess::setPhase(s, AppPhase::noTovelAccess(AppState::operatorWithoutAccessText()));
        noAccess = std::make_unique<NoTovelAccessView>(s, AppState::operatorWithoutAccessText());
        noAccess->resize(900, 700);
        noAccess->show();
        return *noAccess;
    }

    // True at once when no claim is running. It says only that a claim has ended, not how, so
    // callers look at claimError() or the phase afterwards.
    bool claimSettled() const
    {
        return waitUntil([this] { return !noAccess->isClaiming(); }, kAuthFinishes);
    }

    std::unique_ptr<UpgradeRequiredView> upgrade;
    std::unique_ptr<NoTovelAccessView> noAccess;
};

TEST_F(GateViewsTest, VersionLineNamesInstalledAndMinimumInCapitals)
{
    struct Case
    {
        QString version;
        qint64 build;
        QString minVersion;
        qint64 minBuild;
        QString line;
    };
    // The last row puts a %1 inside a version: filling the line with chained arg() calls would
    // replace it with a later value, so it has to come through untouched. The others show that
    // capitals apply to the whole line and that zero builds get no special form.
    const QList<Case> cases{
        {QStringLiteral("1.4.0"), 112, QStringLiteral("1.5.0"), 130,
         QStringLiteral("INSTALLED 1.4.0 (112) \u00B7 MINIMUM 1.5.0 (130)")},
        {QStringLiteral("unknown"), 0, QStringLiteral("0.0.0"), 0,
         QStringLiteral("INSTALLED UNKNOWN (0) \u00B7 MINIMUM 0.0.0 (0)")},
        {QStringLiteral("2.0.0-beta"), 1234567, QStringLiteral("2.1.0-rc%1"), -3,
         QStringLiteral("INSTALLED 2.0.0-BETA (1234567) \u00B7 MINIMUM 2.1.0-RC%1 (-3)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(UpgradeRequiredView::versionLine(c.version, c.build, c.minVersion, c.minBuild), c.line);
    }

    UpgradeRequiredView &screen = showUpgrade(QStringLiteral("9.1.0"), 4321);
    // The installed half is computed from the running build, since it differs between builds; only
    // the minimum is fixed by the test.
    EXPECT_EQ(screen.versionLabel()->text(),
              QStringLiteral("INSTALLED %1 (%2) \u00B7 MINIMUM 9.1.0 (4321)").arg(clientVersion().toUpper()).arg(clientBuild()));
    EXPECT_EQ(visibleTexts(&screen).first(), QStringLiteral("A new version of Tovel is ready"));
}

TEST_F(GateViewsTest, DownloadOpensOnlyASecurePage)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> setting;
        QString caption;
        std::optional<QUrl> opened;
    };
    // The caption is the address without its scheme, in capitals. A web address keeps host, path
    // and query; the file address has no host, so only /TMP/TOVEL.DEB remains. Only the https rows
    // expect something to open.
    const QList<Case> cases{
        {"default", std::nullopt, QStringLiteral("ORVO-TOVEL.TEST/DOWNLOAD"),
         QUrl(QStringLiteral("https://orvo-tovel.test/download"))},
        {"configured", QByteArray("https://downloads.example.test/tovel?channel=stable"),
         QStringLiteral("DOWNLOADS.EXAMPLE.TEST/TOVEL?CHANNEL=STABLE"),
         QUrl(QStringLiteral("https://downloads.example.test/tovel?channel=stable"))},
        {"plain http", QByteArray("http://downloads.example.test/tovel"), QStringLiteral("DOWNLOADS.EXAMPLE.TEST/TOVEL"),
         std::nullopt},
        {"a file", QByteArray("file:///tmp/tovel.deb"), QStringLiteral("/TMP/TOVEL.DEB"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the screen is built and kept until after the click, so caption and click see
        // the same setting.
        ScopedEnv env(UpgradeRequiredView::kDownloadUrlKey, c.setting);
        OpenedUrls https(QStringLiteral("https"));
        // Plain http and file links are caught as well: one that got through would otherwise go to
        // the real desktop and the test would not notice.
        OpenedUrls http(QStringLiteral("http"));
        OpenedUrls file(QStringLiteral("file"));
        UpgradeRequiredView &screen = showUpgrade(QStringLiteral("2.0.0"), 1);
        EXPECT_EQ(screen.captionLabel()->text(), c.caption);
        // The button stays enabled even for an address that will not be opened; the refusal shows
        // only in the click having no effect.
        EXPECT_TRUE(screen.downloadButton()->isEnabled());
        QTest::mouseClick(screen.downloadButton(), Qt::LeftButton);
        QList<QUrl> opened = https.urls + http.urls + file.urls;
        if (c.opened) {
            EXPECT_EQ(opened, QList<QUrl>{*c.opened});
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

TEST_F(GateViewsTest, GatesSignOut)
{
    UpgradeRequiredView &gate = showUpgrade(QStringLiteral("2.0.0"), 1);
    QTest::mouseClick(gate.signOutButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return state().phase().kind == Kind::unauthenticated; }, kAuthFinishes));
    // Signing out is a passing phase that is over by the time the wait ends, so it is looked up in
    // the recorded phases.
    EXPECT_TRUE(phases.contains(Kind::signingOut));

    // Without this the first gate's signing-out entry would satisfy the check for the second gate.
    phases.clear();
    NoTovelAccessView &noAccessGate = showNoAccess();
    QTest::mouseClick(noAccessGate.signOutButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return state().phase().kind == Kind::unauthenticated; }, kAuthFinishes));
    EXPECT_TRUE(phases.contains(Kind::signingOut));
}

// The claim goes out as typed; the claim operation trims it and picks the
// procedures by its prefix, whatever its letter case.
TEST_F(GateViewsTest, ClaimTrimsAndCallsTheProceduresWithExactParameters)
{
    struct Case
    {
        const char *name;
        QString typed;
        const char *procedure;
        QJsonObject params;
        QString message;
    };
    // Trimming leaves the letter case alone: "  ten_Abc123  " is sent as ten_Abc123 and TEN_XYZ
    // stays in capitals, though both go to the workspace procedure. The team code lacks that
    // prefix, so it is first validated together with the account's email.
    const QList<Case> cases{
        {"workspace invite with blanks", QStringLiteral("  ten_Abc123  "), kClaimTenant,
         {{QStringLiteral("p_invite_token"), QStringLiteral("ten_Abc123")}},
         QStringLiteral("This account already belongs to an organization.")},
        {"workspace prefix in capitals", QStringLiteral("TEN_XYZ"), kClaimTenant,
         {{QStringLiteral("p_invite_token"), QStringLiteral("TEN_XYZ")}},
         QStringLiteral("This account already belongs to an organization.")},
        {"team invite", QStringLiteral(" team-42\t"), kValidateTeam,
         {{QStringLiteral("p_token"), QStringLiteral("team-42")}, {QStringLiteral("p_email"), email()}},
         QStringLiteral("You are already a member of this organization.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NoTovelAccessView &screen = showNoAccess();
        // The backend keeps its call records across the rows, and two rows use the same procedure,
        // so each row compares with the count it started from.
        const qsizetype before = callsOf(c.procedure);
        const qsizetype teamClaimsBefore = callsOf(kClaimTeam);
        screen.codeField()->setText(c.typed);
        ASSERT_TRUE(screen.claimButton()->isEnabled());
        QTest::mouseClick(screen.claimButton(), Qt::LeftButton);
        ASSERT_TRUE(claimSettled());
        const QList<localbackend::RpcCall> calls = rest().rpcCalls(QString::fromLatin1(c.procedure));
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.last().params, c.params);
        EXPECT_EQ(callsOf(kClaimTeam), teamClaimsBefore) << "a refused check claims nothing";
        EXPECT_EQ(screen.claimError(), c.message);
        EXPECT_EQ(screen.claimErrorLabel()->text(), c.message);
        EXPECT_TRUE(screen.claimErrorLabel()->isVisibleTo(&screen));
        EXPECT_EQ(screen.inviteCode(), c.typed) << "the typed code stays for correcting";
        EXPECT_TRUE(screen.claimButton()->isEnabled());
    }
}

TEST_F(GateViewsTest, ClaimFailuresShowTheOperationsMessage)
{
    struct Case
    {
        const char *name;
        QString code;
        std::function<void()> answers;
        QString message; // empty: only its start is checked against "Claim failed: "
    };
    // The team row shows that an empty answer to the validation does not stop the claim, which
    // then brings the refusal. A known word such as invite_expired is turned into a sentence,
    // while an unknown text is shown as it came.
    const QList<Case> cases{
        {"team check answers no row, claim refused", QStringLiteral("abc"),
         [this] {
             answer(kValidateTeam, QJsonArray{});
             answer(kClaimTeam, QJsonArray{QJsonObject{{QStringLiteral("success"), false},
                                                         {QStringLiteral("message"), QStringLiteral("invite_expired")}}});
         },
         QStringLiteral("This invitation has expired. Ask your organization owner for a new one.")},
        {"claim answers no row", QStringLiteral("ten_1"),
         [this] { answer(kClaimTenant, QJsonArray{}); },
         QStringLiteral("No response from claim. Please try again.")},
        {"unknown refusal text", QStringLiteral("ten_2"),
         [this] {
             answer(kClaimTenant, QJsonArray{QJsonObject{{QStringLiteral("success"), false},
                                                           {QStringLiteral("message"), QStringLiteral("invite not found")}}});
         },
         QStringLiteral("invite not found")},
        {"call fails", QStringLiteral("ten_3"),
         [this] { backend->addFault(rpcMatch(kClaimTenant), localbackend::Fault::status(500)); },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answers must be in place before Return is pressed, since the claim starts with that
        // key.
        c.answers();
        NoTovelAccessView &screen = showNoAccess();
        screen.codeField()->setText(c.code);
        QTest::keyClick(screen.codeField(), Qt::Key_Return);
        ASSERT_TRUE(claimSettled());
        ASSERT_TRUE(screen.claimError().has_value());
        if (c.message.isEmpty())
            EXPECT_TRUE(screen.claimError()->startsWith(QStringLiteral("Claim failed: "))) << screen.claimError()->toStdString();
        else
            EXPECT_EQ(*screen.claimError(), c.message);
        // No failed claim moves the application on; the operator stays on this screen and can try
        // again.
        EXPECT_EQ(state().phase().kind, Kind::noTovelAccess);
    }
    const QList<localbackend::RpcCall> teamClaims = rest().rpcCalls(QString::fromLatin1(kClaimTeam));
    // Only the code abc takes the team path; the three others begin with ten_ and go to the
    // workspace procedure. The claim carries the token alone, without the email that the
    // validation sends.
    ASSERT_EQ(teamClaims.size(), 1);
    EXPECT_EQ(teamClaims.first().params,
              QJsonObject({{QStringLiteral("p_token"), QStringLiteral("abc")}}));
}

TEST_F(GateViewsTest, BlankCodeCannotBeClaimed)
{
    NoTovelAccessView &screen = showNoAccess();
    EXPECT_FALSE(screen.claimButton()->isEnabled());
    for (const QString &blank : {QStringLiteral("   "), QStringLiteral("\t \n")}) {
        screen.codeField()->setText(blank);
        EXPECT_FALSE(screen.canClaim());
        EXPECT_FALSE(screen.claimButton()->isEnabled());
        // Return is a second way to claim beside the button, so it needs the blank check as well.
        QTest::keyClick(screen.codeField(), Qt::Key_Return);
        EXPECT_FALSE(screen.isClaiming());
    }
    // Gives a call started by mistake time to reach the backend before the counts are read.
    QTest::qWait(50);
    EXPECT_EQ(callsOf(kClaimTenant) + callsOf(kValidateTeam) + callsOf(kClaimTeam), 0);
}

TEST_F(GateViewsTest, ClaimInFlightHoldsTheFormAndClearsTheLastMessage)
{
    // The first claim is refused on purpose: it leaves a message on the screen, which the second
    // one must clear as soon as it starts.
    NoTovelAccessView &screen = showNoAccess();
    screen.codeField()->setText(QStringLiteral("ten_A"));
    QTest::mouseClick(screen.claimButton(), Qt::LeftButton);
    ASSERT_TRUE(claimSettled());
    ASSERT_TRUE(screen.claimError().has_value());

    // Armed only after the first claim has ended, so it is the second one that hangs until
    // releaseSuspended().
    suspendNext(kClaimTenant);
    QTest::mouseClick(screen.claimButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSuspended());
    EXPECT_TRUE(screen.isClaiming());
    EXPECT_FALSE(screen.claimError().has_value());
    EXPECT_FALSE(screen.claimErrorLabel()->isVisibleTo(&screen));
    EXPECT_EQ(screen.claimButton()->text(), QStringLiteral("Joining\u2026"));
    EXPECT_FALSE(screen.claimButton()->isEnabled());
    EXPECT_FALSE(screen.codeField()->isEnabled());
    EXPECT_TRUE(screen.signOutButton()->isEnabled());
    // Sent to the screen itself, because the code field is disabled during a claim.
    QTest::keyClick(&screen, Qt::Key_Return);
    backend->releaseSuspended();
    ASSERT_TRUE(claimSettled());
    // The two calls are the refused claim and the suspended one; a claim started by the extra
    // Return would make three.
    EXPECT_EQ(callsOf(kClaimTenant), 2) << "Return during a claim starts no second one";
    EXPECT_EQ(screen.claimButton()->text(), QStringLiteral("Accept invitation"));
}

// A successful claim shows nothing and resolves access again, which moves
// the application on.
TEST_F(GateViewsTest, SuccessfulClaimResolvesAccessAgain)
{
    answer(kClaimTenant, QJsonArray{QJsonObject{{QStringLiteral("success"), true},
                                                {QStringLiteral("message"), QStringLiteral("Welcome aboard")}}});
    NoTovelAccessView &screen = showNoAccess();
    screen.codeField()->setText(QStringLiteral("ten_OK"));
    QTest::mouseClick(screen.claimButton(), Qt::LeftButton);
    ASSERT_TRUE(claimSettled());
    EXPECT_FALSE(screen.claimError().has_value());
    EXPECT_FALSE(screen.claimErrorLabel()->isVisibleTo(&screen));
    // Checked without a further wait, so the claim may count as ended only after access has been
    // resolved again.
    EXPECT_TRUE(state().phase().isReady());
}

// For people to look at: both gates in both looks.
TEST_F(GateViewsTest, Screenshots)
{
    ScopedReduceMotion still;
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ScopedAppearance look(appearance);
        UpgradeRequiredView &gate = showUpgrade(QStringLiteral("1.5.0"), 130);
        // Samples a point near the top left corner, where the plain background is expected, to
        // catch a screen drawn in the wrong appearance.
        EXPECT_TRUE(colorNear(pixel(grabImage(&gate), 4, 4), palette::canvas(appearance)));
        EXPECT_TRUE(saveShot(&gate, QStringLiteral("upgrade-required"), appearance));
        NoTovelAccessView &screen = showNoAccess();
        EXPECT_TRUE(saveShot(&screen, QStringLiteral("no-access"), appearance));
        // No answer is set up for this code, and the backend refuses it by default because the
        // account is already a member; that puts an error message into the third picture.
        screen.codeField()->setText(QStringLiteral("team-42"));
        QTest::mouseClick(screen.claimButton(), Qt::LeftButton);
        ASSERT_TRUE(claimSettled());
        EXPECT_TRUE(saveShot(&screen, QStringLiteral("no-access-refused"), appearance));
    }
}

} // namespace
} // namespace orvo::test

#include "GateViewsTest.moc"
