#include "app/launch/ErrorView.h"
#include "app/launch/LaunchView.h"
#include "app/launch/LoginView.h"
#include "app/launch/NoTovelAccessView.h"
#include "app/launch/OnboardingView.h"
#include "app/launch/SessionRecoveryView.h"
#include "app/launch/UpgradeRequiredView.h"
#include "app/root/RootView.h"
#include "app/root/RootTestSupport.h"
#include "app/shell/SessionSheet.h"
#include "app/shell/TovelShellView.h"
#include "appstate/ClientVersion.h"
#include "backend/SessionRestoreOutcome.h"
#include "design/theme/Palette.h"
#include "platform/settings/UserDefaults.h"
#include "support/FitChecks.h"
#include "support/ScreenshotGuard.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;

const QUuid kActor{QStringLiteral("3f1c9a52-7b0e-4d8a-9c61-2e5f8a0b7d34")};

struct PhaseCase
{
    const char *name;
    AppPhase phase;
    const char *screen; // object name of the screen
    QStringList texts;
};

QList<PhaseCase> phaseCases()
{
    const QString versions = UpgradeRequiredView::versionLine(clientVersion(), clientBuild(), QStringLiteral("2.4.0"), 240);
    return {
        {"no-access", AppPhase::noTovelAccess(AppState::tenantWithoutAccessText()), "noTovelAccess",
         {QStringLiteral("No workspace yet"), AppState::tenantWithoutAccessText(), QStringLiteral("CLAIM CODE"),
          QStringLiteral("Accept invitation"), QStringLiteral("Sign out")}},
        {"upgrade-required", AppPhase::upgradeRequired(QStringLiteral("2.4.0"), 240), "upgradeRequired",
         {QStringLiteral("A new version of Tovel is ready"),
          QStringLiteral("Download it to continue. Your session and data stay exactly as they are."),
          QStringLiteral("Download Orvo Tovel"), QStringLiteral("ORVO-TOVEL.TEST/DOWNLOAD"), versions,
          QStringLiteral("Sign out")}},
        {"onboarding", AppPhase::onboarding(kSampleTenant), "onboarding",
         {QStringLiteral("SETUP 01 — IDENTITY"), QStringLiteral("Welcome to Orvo Tovel"),
          QStringLiteral("Confirm how you and your organization appear across Orvo."), QStringLiteral("YOUR NAME"),
          QStringLiteral("ORGANIZATION NAME"),
          QStringLiteral("This publication name is locked. Contact Orvo to request a correction."),
          // Nobody is signed in here, so the access answer with the name never comes.
          OnboardingModel::organisationUnreadText(), QStringLiteral("[ CONTINUE ]")}},
        {"welcome-photo", AppPhase::welcomePhoto(sampleContext(), kActor), "shell",
         {QStringLiteral("SETTINGS"), QStringLiteral("OPERATOR"), QStringLiteral("DENA OKORO"),
          QStringLiteral("Welcome, Dena."),
          QStringLiteral("Choose the photo your teammates at Orvo Demo Studio will see beside your work."),
          QStringLiteral("[ CHOOSE PHOTO ]"), QStringLiteral("Sign out")}},
        {"ready", AppPhase::ready(sampleContext()), "shell",
         // The brand chip, theme switch, Settings, conversations, bell and avatar
         // are drawn, not labelled.
         {QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("[ SIGN OUT ]"), QStringLiteral("SETTINGS"),
          QStringLiteral("OPERATOR"), QStringLiteral("DENA OKORO")}},
        {"error", AppPhase::error(QStringLiteral("The workspace could not be opened.")), "error",
         {QStringLiteral("// ERROR"), QStringLiteral("The workspace could not be opened."), QStringLiteral("[ RETRY ]"),
          QStringLiteral("[ SIGN OUT ]")}},
        {"launching", AppPhase::of(Kind::launching), "launch", {}},
        {"signing-out", AppPhase::of(Kind::signingOut), "launch", {}},
        {"recovering", AppPhase::of(Kind::recovering), "sessionRecovery",
         {SessionRecoveryView::explanationText(), QStringLiteral("[ TRY AGAIN ]")}},
        {"unauthenticated", AppPhase::of(Kind::unauthenticated), "login",
         {LoginView::subtitleText(LoginPurpose::firstTime), QStringLiteral("EMAIL"), QStringLiteral("Send access code"),
          LoginView::footerText()}},
        {"authenticating", AppPhase::of(Kind::authenticating), "launch", {QStringLiteral("// AUTHENTICATING...")}},
        {"resolving-tenant", AppPhase::of(Kind::resolvingTenant), "launch", {QStringLiteral("// AUTHENTICATING...")}},
    };
}

// Every phase shows its one screen with the texts of its payload, in both
// looks; the PNGs are for people to look at.
TEST_F(RootViewTest, EveryPhaseShowsItsScreenInBothLooks)
{
    ScopedReduceMotion still;
    AppState &s = quietState();
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ScopedAppearance look(appearance);
        RootView root(s);
        root.resize(1280, 800);
        root.show();
        for (const PhaseCase &c : phaseCases()) {
            SCOPED_TRACE(c.name);
            AppStateTestAccess::setPhase(s, c.phase);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the screen left behind
            QWidget *screen = root.currentScreen();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->objectName(), QString::fromLatin1(c.screen));
            EXPECT_TRUE(screen->isVisible());
            EXPECT_EQ(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);
            // A screen's own first read may still be on its way.
            waitUntil([&] { return visibleTexts(screen) == c.texts; });
            EXPECT_EQ(visibleTexts(screen), c.texts);
            if (auto *launch = qobject_cast<LaunchView *>(screen)) {
                EXPECT_EQ(launch->messageLabel() == nullptr, c.texts.isEmpty());
            }

            // The frame drawn on this turn is the settled one: what a screen's
            // pieces queue as they show leaves nothing in the wrong place.
            EXPECT_EQ(placedLate(root), QStringList());
            const QImage shot = grabImage(&root);
            // The shell's top row is its toolbar; its workspace column is on the canvas.
            const bool shell = screen->objectName() == QLatin1String("shell");
            EXPECT_TRUE(colorNear(shell ? pixel(shot, shot.width() - 4, shot.height() - 4) : pixel(shot, 4, 4),
                                  palette::canvas(appearance)));
            const QString file = QStringLiteral("%1-%2.png")
                                     .arg(QString::fromLatin1(c.name),
                                          appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_TRUE(orvo::test::saveScreenshot(shot, QDir(rootScreenshotDir()).filePath(file)));
        }
    }
}

struct ChangeCase
{
    const char *name;
    AppPhase first;
    QString firstIdentity;
    std::function<void(AppState &)> change;
    bool sameScreen;
    QStringList textsAfter;
};

// Which changes keep the screen (and update it in place) and which build a new one.
TEST_F(RootViewTest, ScreenIsKeptOrRebuiltByPhaseAndIdentity)
{
    const TenantContext studio = sampleContext();
    const TenantContext renamed = sampleContext(QStringLiteral("Renamed Studio"));
    const QStringList studioTexts{QStringLiteral("// WORKSPACE"), QStringLiteral("Orvo Demo Studio"),
                                  QStringLiteral("Dena Okoro")};
    const QStringList renamedTexts{QStringLiteral("// WORKSPACE"), QStringLiteral("Renamed Studio"),
                                   QStringLiteral("Dena Okoro")};
    const QString identity = QStringLiteral("user-tenant-1");
    const QList<ChangeCase> cases{
        {"context change under one identity", AppPhase::ready(studio), identity,
         [&](AppState &s) { AppStateTestAccess::setPhase(s, AppPhase::ready(renamed)); }, true, renamedTexts},
        {"new identity with the phase", AppPhase::ready(studio), identity,
         [&](AppState &s) {
             AppStateTestAccess::setWorkspaceIdentity(s, QStringLiteral("user-tenant-2"));
             AppStateTestAccess::setPhase(s, AppPhase::ready(studio));
         },
         false, studioTexts},
        // The old context is no base for the new workspace: the shell waits
        // for the ready phase that carries the new one.
        {"new identity while ready", AppPhase::ready(studio), identity,
         [&](AppState &s) { AppStateTestAccess::setWorkspaceIdentity(s, QStringLiteral("user-tenant-2")); }, true,
         studioTexts},
        {"welcome photo to ready", AppPhase::welcomePhoto(studio, kActor), identity,
         [&](AppState &s) { AppStateTestAccess::setPhase(s, AppPhase::ready(studio)); }, false, studioTexts},
        {"welcome photo refreshed for its actor", AppPhase::welcomePhoto(studio, kActor), identity,
         [&](AppState &s) { AppStateTestAccess::setPhase(s, AppPhase::welcomePhoto(renamed, kActor)); }, true,
         {QStringLiteral("// WELCOME PHOTO"), QStringLiteral("Renamed Studio"), QStringLiteral("Dena Okoro")}},
        {"welcome photo for another actor", AppPhase::welcomePhoto(studio, kActor), identity,
         [&](AppState &s) { AppStateTestAccess::setPhase(s, AppPhase::welcomePhoto(studio, QUuid::createUuid())); },
         false, {QStringLiteral("// WELCOME PHOTO"), QStringLiteral("Orvo Demo Studio"), QStringLiteral("Dena Okoro")}},
        {"gate change on the shell", AppPhase::ready(studio), identity,
         [](AppState &s) { s.setSessionGate(TovelSessionGate::signInRequired); }, true, studioTexts},
        {"gate change on an error", AppPhase::error(QStringLiteral("A")), identity,
         [](AppState &s) { s.setSessionGate(TovelSessionGate::recovering); }, true,
         {QStringLiteral("// ERROR"), QStringLiteral("A"), QStringLiteral("[ RETRY ]"), QStringLiteral("[ SIGN OUT ]")}},
        {"another error message", AppPhase::error(QStringLiteral("A")), identity,
         [](AppState &s) { AppStateTestAccess::setPhase(s, AppPhase::error(QStringLiteral("B"))); }, false,
         {QStringLiteral("// ERROR"), QStringLiteral("B"), QStringLiteral("[ RETRY ]"), QStringLiteral("[ SIGN OUT ]")}},
        {"authenticating to resolving the workspace", AppPhase::of(Kind::authenticating), identity,
         [](AppState &s) { AppStateTestAccess::setPhase(s, AppPhase::of(Kind::resolvingTenant)); }, true,
         {QStringLiteral("// AUTHENTICATING...")}},
        {"launching to authenticating", AppPhase::of(Kind::launching), identity,
         [](AppState &s) { AppStateTestAccess::setPhase(s, AppPhase::of(Kind::authenticating)); }, false,
         {QStringLiteral("// AUTHENTICATING...")}},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = quietState();
        AppStateTestAccess::setWorkspaceIdentity(s, c.firstIdentity);
        AppStateTestAccess::setPhase(s, c.first);
        RootView root(s);
        root.show();
        const QPointer<QWidget> before = root.currentScreen();
        c.change(s);
        // Compared before the event loop runs: the old screen is not deleted yet,
        // so a new one cannot reuse its address.
        EXPECT_EQ(root.currentScreen() == before.data(), c.sameScreen);
        // The shell shows the workspace through its own views; its context tells which one.
        if (root.shell())
            EXPECT_EQ(TovelShellView::tenantTitle(root.shell()->context()), c.textsAfter.value(1));
        else
            EXPECT_EQ(visibleTexts(root.currentScreen()), c.textsAfter);
    }
}

struct FadeCase
{
    const char *name;
    bool animated;
    bool reduceMotion;
    bool fades;
};

TEST_F(RootViewTest, ReadyFadesInOnlyWhenAnimatedAndMotionAllowed)
{
    const QList<FadeCase> cases{
        {"animated", true, false, true},
        {"not animated", false, false, false},
        {"animated, motion reduced", true, true, false},
    };
    for (const FadeCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReduceMotion motion(c.reduceMotion);
        AppState &s = quietState();
        RootView root(s);
        root.show();
        AppStateTestAccess::setLastReadyAnimated(s, c.animated);
        AppStateTestAccess::setPhase(s, AppPhase::ready(sampleContext()));
        EXPECT_EQ(root.isFadingIn(), c.fades);
        // The fade ends opaque and leaves no effect behind.
        EXPECT_TRUE(waitUntil([&] { return !root.isFadingIn(); }));
        EXPECT_EQ(root.shell()->graphicsEffect(), nullptr);
    }
}

TEST_F(RootViewTest, FollowsTheThemeLightOnlyForExactlyLight)
{
    AppState &s = quietState();
    RootView root(s);
    root.resize(400, 300);
    root.show();
    const QList<std::pair<QString, Appearance>> modes{
        {QStringLiteral("light"), Appearance::Light}, {QStringLiteral("dark"), Appearance::Dark},
        {QStringLiteral("Light"), Appearance::Dark},  {QStringLiteral(" light"), Appearance::Dark},
        {QStringLiteral("light"), Appearance::Light}, {QString(), Appearance::Dark},
    };
    const QString previous = ThemeManager::shared().mode();
    for (const auto &[mode, appearance] : modes) {
        SCOPED_TRACE(mode.toStdString());
        ThemeManager::shared().setMode(mode);
        EXPECT_EQ(root.palette().color(QPalette::Window), palette::canvas(appearance));
        EXPECT_TRUE(colorNear(pixel(grabImage(&root), 2, 2), palette::canvas(appearance)));
    }
    ThemeManager::shared().setMode(previous);
}

// While the shell is shown its window is the one work-calendar windows bring
// forward; when another screen replaces it, or the window closes, it is not.
TEST_F(RootViewTest, ShellInstallsItsWindowOnlyWhileShown)
{
    AppState &s = quietState();
    QWidget window;
    auto *root = new RootView(s, &window);
    window.show();
    EXPECT_EQ(s.calendarMainWindow(), nullptr);

    AppStateTestAccess::setPhase(s, AppPhase::ready(sampleContext()));
    EXPECT_EQ(s.calendarMainWindow(), &window);
    AppStateTestAccess::setWorkspaceIdentity(s, QStringLiteral("another"));
    EXPECT_EQ(s.calendarMainWindow(), &window) << "a new shell takes over the window";

    AppStateTestAccess::setPhase(s, AppPhase::of(Kind::unauthenticated));
    EXPECT_EQ(s.calendarMainWindow(), nullptr);

    AppStateTestAccess::setPhase(s, AppPhase::ready(sampleContext()));
    EXPECT_EQ(s.calendarMainWindow(), &window);
    window.close();
    EXPECT_EQ(s.calendarMainWindow(), nullptr);
    window.show();
    EXPECT_EQ(s.calendarMainWindow(), &window);
    EXPECT_NE(root->shell(), nullptr);
}

// The shell's first frame shows its toolbar whole: each entry at its own
// width, whatever screen came before (the row once laid out before the
// entries shown with it squeezed sign-out until a later turn).
TEST_F(RootViewTest, TheShellsFirstFrameHasEveryToolbarEntryAtItsWidth)
{
    ScopedReduceMotion still;
    AppState &s = quietState();
    const struct
    {
        const char *name;
        AppPhase before;
    } cases[] = {
        {"after the launch screen", AppPhase::of(Kind::launching)},
        {"after the welcome photo", AppPhase::welcomePhoto(sampleContext(), kActor)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RootView root(s);
        root.resize(1280, 800);
        root.show();
        AppStateTestAccess::setPhase(s, c.before);
        QCoreApplication::processEvents();
        AppStateTestAccess::setPhase(s, AppPhase::ready(sampleContext()));
        auto *shell = qobject_cast<TovelShellView *>(root.currentScreen());
        ASSERT_NE(shell, nullptr);
        auto *actions = shell->findChild<QWidget *>(QStringLiteral("toolbarActions"));
        ASSERT_NE(actions, nullptr);
        for (QWidget *entry : actions->findChildren<QWidget *>()) {
            if (entry->isVisible() && entry->parentWidget()->layout())
                EXPECT_EQ(entry->width(), entry->sizeHint().width()) << entry->objectName().toStdString();
        }
        EXPECT_EQ(actions->width(), actions->sizeHint().width());
    }
}

// Retry restarts start-up from the screen's own button; the screen is
// replaced while its click is still being handled.
TEST_F(RootViewTest, RetryRestartsStartUp)
{
    for (const AppPhase &phase : {AppPhase::error(QStringLiteral("Offline")), AppPhase::of(Kind::recovering)}) {
        SCOPED_TRACE(int(phase.kind));
        AppState &s = quietState();
        RootView root(s);
        root.resize(800, 600);
        root.show();
        AppStateTestAccess::setPhase(s, phase);
        auto *retry = root.currentScreen()->findChild<QAbstractButton *>(QStringLiteral("retry"));
        ASSERT_NE(retry, nullptr);
        QTest::mouseClick(retry, Qt::LeftButton);
        // No saved sign-in: start-up ends at the sign-in screen.
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<LoginView *>(root.currentScreen()) != nullptr; }, kAuthFinishes));
        EXPECT_TRUE(phases.contains(Kind::launching));
    }
}

// A start whose last run ended signed out draws the sign-in form before the
// keychain is read: it takes typing at once, sends nothing until the
// answer, and the answer keeps that very form. A start that ended signed in
// shows the launch screen until the restore decides.
TEST_F(RootViewTest, SignInFormIsDrawnBeforeTheSavedSessionIsRead)
{
    struct Case
    {
        const char *name;
        bool lastRunSignedIn;
        const char *firstScreen;
    };
    const QList<Case> cases{{"last run signed out", false, "login"}, {"last run signed in", true, "launch"}};
    const QString address = QStringLiteral("early@orvo-tovel.test");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults().set(QStringLiteral("tovel.startup.session-kept"), c.lastRunSignedIn);
        AppState &s = newState();
        RootView root(s);
        root.resize(800, 600);
        QPointer<QWidget> first = root.currentScreen();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->objectName(), QString::fromLatin1(c.firstScreen));
        if (auto *login = qobject_cast<LoginView *>(first.data())) {
            QTest::keyClicks(login->emailField(), address);
            EXPECT_FALSE(login->sendButton()->isEnabled()) << "nothing is sent before the keychain answers";
            login->model().send();
            EXPECT_FALSE(login->isLoading());
        }
        // Shown: the restore runs and finds no saved session. The form drawn
        // first reads the keychain once it is painted (its libraries load
        // behind it); the launch screen reads it at once.
        root.show();
        EXPECT_EQ(s.startedBootstrap, c.lastRunSignedIn);
        ASSERT_TRUE(waitUntil([&] { return s.phase().kind == Kind::unauthenticated; }, kAuthFinishes));
        auto *login = qobject_cast<LoginView *>(root.currentScreen());
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login == first.data(), !c.lastRunSignedIn);
        EXPECT_FALSE(login->model().isAwaitingSavedSession());
        if (!c.lastRunSignedIn) {
            EXPECT_EQ(login->email(), address) << "what was typed early stays";
            EXPECT_TRUE(login->sendButton()->isEnabled());
        }
        EXPECT_TRUE(standIn.requestsTo(QStringLiteral("/auth/v1/otp")).isEmpty());
        EXPECT_FALSE(RootView::sessionWasKept());
    }
}

// The saved sign-in found unreadable while the workspace is on screen is no
// loss of access: the shell stays (its sheet hidden with what was typed)
// under the storage panel; a retry that reads it again lifts the panel and the
// sheet is back. Before the workspace opened it stays the error screen.
TEST_F(RootViewTest, UnreadableSavedSignInKeepsTheShownShellUnderItsPanel)
{
    AppState &s = newState();
    signInAndOpen();
    ASSERT_TRUE(s.phase().isReady());
    s.startedBootstrap = true; // opened here, not by a start-up
    QWidget window;
    auto *root = new RootView(s, &window);
    window.resize(1100, 700);
    window.show();
    QPointer<TovelShellView> shell = root->shell();
    ASSERT_NE(shell, nullptr);
    QPointer<QLineEdit> field;
    QPointer<SessionSheet> sheet = new SessionSheet(s, shell, [&field](QDialog &dialog) -> QWidget * {
        field = new QLineEdit(&dialog);
        return field;
    });
    sheet->setParent(shell);
    sheet->setRequested(true);
    ASSERT_TRUE(sheet->isShown());
    ASSERT_NE(field, nullptr);
    const QString typed = QStringLiteral("Rose & Thorn <b>supper</b>");
    QTest::keyClicks(field, typed);

    keychain.setUnavailable();
    await(s.applyRestoreOutcome(SessionRestoreOutcome::storageFailure, true), kAuthFinishes);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(shell.isNull()) << "the shell went with the unreadable sign-in";
    EXPECT_EQ(root->currentScreen(), shell.data());
    EXPECT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::storageUnavailable);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_FALSE(sheet->isShown()) << "nothing is shown over the panel";
    EXPECT_TRUE(sheet->isRequested());
    auto *panel = shell->findChild<QWidget *>(QStringLiteral("storageUnavailable"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(visibleTexts(panel), (QStringList{QStringLiteral("The saved sign-in could not be read. Sign in again to continue."),
                                                QStringLiteral("[ SIGN IN ]"), QStringLiteral("[ RETRY ]")}));
    // The panel over the kept shell, in both looks, for people to look at.
    root->resize(window.size());
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ScopedAppearance look(appearance);
        QCoreApplication::processEvents();
        const QString file = QStringLiteral("storage-unavailable-over-shell-%1.png")
                                 .arg(appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        auto *text = panel->findChild<QLabel *>(QStringLiteral("storageText"));
        ASSERT_NE(text, nullptr);
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every wrapped line of the text shows";
        EXPECT_TRUE(orvo::test::saveScreenshot(grabImage(&window), QDir(rootScreenshotDir()).filePath(file)));
    }

    auto *retry = panel->findChild<QAbstractButton *>(QStringLiteral("storageRetry"));
    ASSERT_NE(retry, nullptr);
    keychain.setAvailable();
    retry->click();
    EXPECT_TRUE(waitUntil([&] { return s.sessionGate() == TovelSessionGate::open; }, kAuthFinishes));
    QCoreApplication::processEvents();
    ASSERT_FALSE(shell.isNull());
    EXPECT_EQ(root->currentScreen(), shell.data());
    EXPECT_FALSE(panel->isVisible());
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isShown());
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(field->text(), typed);

    // The panel's other way on signs out, to the sign-in screen.
    await(s.applyRestoreOutcome(SessionRestoreOutcome::storageFailure, true), kAuthFinishes);
    QCoreApplication::processEvents();
    auto *signIn = panel->findChild<QAbstractButton *>(QStringLiteral("storageSignIn"));
    ASSERT_NE(signIn, nullptr);
    signIn->click();
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<LoginView *>(root->currentScreen()) != nullptr; }, kAuthFinishes));
    EXPECT_EQ(s.phase().kind, Kind::unauthenticated);

    // No workspace on screen yet: the error screen names the failure.
    AppState &fresh = newState();
    fresh.startedBootstrap = true;
    RootView start(fresh);
    start.show();
    await(fresh.applyRestoreOutcome(SessionRestoreOutcome::storageFailure, false), kAuthFinishes);
    EXPECT_EQ(fresh.phase().kind, Kind::error);
    EXPECT_EQ(fresh.sessionGate(), TovelSessionGate::storageUnavailable);
    EXPECT_NE(qobject_cast<ErrorView *>(start.currentScreen()), nullptr);
}

TEST_F(RootViewTest, OpenUrlHandsSignInLinksToTheState)
{
    AppState &s = quietState();
    AppStateTestAccess::setPhase(s, AppPhase::of(Kind::unauthenticated));
    RootView root(s);
    root.show();

    root.openUrl(QUrl(QStringLiteral("https://example.com/auth?code=1")));
    EXPECT_NE(qobject_cast<LoginView *>(root.currentScreen()), nullptr) << "only the console's own links sign in";

    root.openUrl(QUrl(QStringLiteral("zazazidor://auth-callback?error=access_denied")));
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<ErrorView *>(root.currentScreen()) != nullptr; }, kAuthFinishes));
    EXPECT_TRUE(phases.contains(Kind::authenticating));
    EXPECT_TRUE(qobject_cast<ErrorView *>(root.currentScreen())->message().startsWith(QStringLiteral("Authentication failed")));
}

} // namespace
} // namespace orvo::test
