#include "app/root/RootView.h"

#include "app/launch/ErrorView.h"
#include "app/launch/LaunchView.h"
#include "app/launch/LoginView.h"
#include "app/launch/NoTovelAccessView.h"
#include "app/launch/OnboardingView.h"
#include "app/launch/SessionRecoveryView.h"
#include "app/launch/UpgradeRequiredView.h"
#include "app/windows/StartOnce.h"
#include "app/windows/WindowTheme.h"
#include "app/root/StartupTrace.h"
#include "app/root/WorkspaceScreens.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "appstate/AppState.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"
#include "platform/net/ExtraTrust.h"
#include "platform/net/NetworkLibrary.h"
#include "platform/settings/UserDefaults.h"

#include <QGraphicsOpacityEffect>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>

namespace orvo {

RootView::RootView(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("root"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    followTheme(this);
    // A new workspace identity is shown once the ready phase carries that
    // workspace's own context, which the access decision publishes after it.
    connect(&m_state, &AppState::phaseChanged, this, &RootView::sync);
    onNetworkCodeMissing([self = QPointer<RootView>(this)] {
        if (!self)
            return;
        self->m_networkMissing = true;
        self->sync();
    });
    m_signInFirst = !m_state.startedBootstrap && m_state.phase().kind == AppPhase::Kind::launching && !sessionWasKept();
    sync();
}

RootView::~RootView() = default;

// The shell and its session come from the workspace library: only their
// types are known here, none of their code.
TovelShellView *RootView::shell() const
{
    return static_cast<TovelShellView *>(m_shell.data());
}

WorkspaceSession *RootView::session() const
{
    return static_cast<WorkspaceSession *>(m_session.data());
}

bool RootView::isFadingIn() const
{
    return m_shell && m_shell->graphicsEffect() != nullptr;
}

namespace {

const QString kSessionKept = QStringLiteral("tovel.startup.session-kept");

void rememberSessionKept(bool kept)
{
    UserDefaults defaults;
    if (defaults.boolValue(kSessionKept) != kept)
        defaults.set(kSessionKept, kept);
}

} // namespace

bool RootView::sessionWasKept()
{
    return UserDefaults().boolValue(kSessionKept);
}

QString RootView::workspaceMissingMessage()
{
    return QStringLiteral("The workspace could not be loaded: this installation of Orvo Tovel is incomplete. "
                          "Install it again.");
}

QString RootView::networkMissingMessage()
{
    return QStringLiteral("The network code could not be loaded: this installation of Orvo Tovel is incomplete. "
                          "Install it again.");
}

void RootView::openUrl(QUrl url)
{
    m_state.runDetached(m_state.handleOpenURL(std::move(url)));
}

void RootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The sign-in form drawn first reads the keychain once it is on screen:
    // the read's libraries (GIO, the Secret Service's) load after the first
    // paint. The form takes typing meanwhile and sends nothing until the
    // read answers. A window that is not painted soon starts it anyway.
    if (m_signInFirst && !m_state.startedBootstrap && qobject_cast<LoginView *>(m_screen.data())) {
        if (!m_startQueued) {
            m_startQueued = true;
            const QPointer<RootView> self(this);
            const auto start = [self] {
                if (self)
                    startOnce(self->m_state);
            };
            startup_trace::afterFirstPaint(m_screen, start);
            QTimer::singleShot(kStartUnpaintedAfter, this, start);
        }
        return;
    }
    startOnce(m_state);
}

void RootView::sync()
{
    using Kind = AppPhase::Kind;
    using Screen = ScreenKey::Screen;
    const AppPhase &phase = m_state.phase();

    if (m_networkMissing) {
        if (ScreenKey key{Screen::error, networkMissingMessage(), 0, {}}; key != m_key)
            replaceScreen(new ErrorView(m_state, key.text), key);
        return;
    }
    switch (phase.kind) {
    case Kind::noTovelAccess:
        if (ScreenKey key{Screen::noAccess, phase.text, 0, {}}; key != m_key)
            replaceScreen(new NoTovelAccessView(m_state, phase.text), key);
        return;
    case Kind::upgradeRequired:
        if (ScreenKey key{Screen::upgrade, phase.text, phase.build, {}}; key != m_key)
            replaceScreen(new UpgradeRequiredView(m_state, phase.text, phase.build), key);
        return;
    case Kind::onboarding:
        if (ScreenKey key{Screen::onboarding, {}, 0, phase.id}; key != m_key)
            replaceScreen(new OnboardingView(m_state, phase.id), key);
        return;
    case Kind::welcomePhoto:
    case Kind::ready: {
        const bool ready = phase.kind == Kind::ready;
        const TenantContext context = phase.context.value_or(TenantContext{});
        const ScreenKey key = ready ? ScreenKey{Screen::readyShell, m_state.readyIdentity(), 0, {}}
                                    : ScreenKey{Screen::welcomeShell, {}, 0, phase.id};
        const WorkspaceScreens *screens = workspaceScreens();
        if (key == m_key && m_shell && screens) {
            screens->setShellContext(m_shell, context);
            return;
        }
        if (!screens) {
            const ScreenKey missing{Screen::error, workspaceMissingMessage(), 0, {}};
            if (missing != m_key)
                replaceScreen(new ErrorView(m_state, missing.text), missing);
            return;
        }
        const WorkspaceScreens::Shell made = screens->makeShell(
            m_state, context, ready ? std::nullopt : std::optional(phase.id), this,
            [this](const TovelCalendarRoute &route) {
                if (openWorkCalendar)
                    openWorkCalendar(route);
            });
        QWidget *shell = made.view;
        QObject *session = made.session;
        if (ready) {
            startup_trace::markFirstPaint(shell, "shell-drawn");
            rememberSessionKept(true);
        }
        replaceScreen(shell, key);
        m_shell = shell;
        m_session = session;
        if (ready && m_state.lastReadyAnimated() && !MotionPreference::shared().reduceMotion())
            fadeIn(shell);
        return;
    }
    case Kind::error:
        if (ScreenKey key{Screen::error, phase.text, 0, {}}; key != m_key)
            replaceScreen(new ErrorView(m_state, phase.text), key);
        return;
    case Kind::launching:
        if (m_signInFirst && m_key.screen == Screen::none) {
            auto *login = new LoginView(m_state);
            login->model().setAwaitingSavedSession(true);
            startup_trace::markFirstPaint(login, "sign-in-drawn");
            replaceScreen(login, ScreenKey{Screen::login, {}, 0, {}});
            return;
        }
        // The start's own launching phase (the restore begins) keeps that form.
        if (auto *login = qobject_cast<LoginView *>(m_screen.data()); login && login->model().isAwaitingSavedSession())
            return;
        [[fallthrough]];
    case Kind::signingOut:
        if (ScreenKey key{Screen::launch, {}, 0, {}}; key != m_key)
            replaceScreen(new LaunchView(), key);
        return;
    case Kind::authenticating:
    case Kind::resolvingTenant:
        // A session was found or made: the extra certificate authorities, then
        // the workspace on a worker, load while the backend answers. Not
        // before: the worker's load holds the loader, and the keychain's
        // first call loads its libraries too. Begun before the screen is
        // built, so the worker does not wait for it.
        startup_trace::mark("session-found");
        startPendingTrust();
        prepareWorkspaceScreens();
        if (ScreenKey key{Screen::launch, LaunchView::authenticatingMessage(), 0, {}}; key != m_key)
            replaceScreen(new LaunchView(LaunchView::authenticatingMessage()), key);
        return;
    case Kind::recovering:
        if (ScreenKey key{Screen::recovery, {}, 0, {}}; key != m_key)
            replaceScreen(new SessionRecoveryView(m_state), key);
        return;
    case Kind::unauthenticated:
        if (ScreenKey key{Screen::login, {}, 0, {}}; key != m_key) {
            startup_trace::mark("session-read");
            rememberSessionKept(false);
            auto *login = new LoginView(m_state);
            startup_trace::markFirstPaint(login, "sign-in-drawn");
            replaceScreen(login, key);
        } else if (auto *login = qobject_cast<LoginView *>(m_screen.data());
                   login && login->model().isAwaitingSavedSession()) {
            // The form drawn at start: no session is saved, so it takes over.
            startup_trace::mark("session-read");
            rememberSessionKept(false);
            login->model().setAwaitingSavedSession(false);
        }
        return;
    }
}

void RootView::replaceScreen(QWidget *screen, ScreenKey key)
{
    // The old screen goes first, so a leaving shell lets go of its window
    // before the next one takes it; it is deleted later because the change
    // may come from inside one of its own signals (a retry click).
    if (QWidget *old = m_screen) {
        old->hide();
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    // Posted after the shell's deletion, so the session outlives the views reading it.
    if (QObject *session = m_session.data())
        session->deleteLater();
    m_shell = nullptr;
    m_session = nullptr;
    m_key = std::move(key);
    m_screen = screen;
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
}

void RootView::fadeIn(QWidget *screen)
{
    auto *effect = new QGraphicsOpacityEffect(screen);
    effect->setOpacity(0.0);
    screen->setGraphicsEffect(effect);
    auto *fade = new OrvoTransition(0.0, screen);
    connect(fade, &OrvoTransition::valueChanged, screen, [screen, effect, fade](qreal opacity) {
        if (opacity < 1.0) {
            effect->setOpacity(opacity);
            return;
        }
        // Drawing through an effect costs every repaint; drop it once opaque.
        screen->setGraphicsEffect(nullptr);
        fade->deleteLater();
    });
    fade->animateTo(1.0, kReadyFadeMs, orvoEaseOut());
}

} // namespace orvo
