// The Settings walk on its screen beyond the presses: leaving for another
// module and coming back, a resize, and what the pages must still hold after
// every step and after the settle.
#include "settings/SettingsWalkStore.h"

#include "design/kit/ElidedLabel.h"

namespace orvo::test::settings_walk {

QCoro::Task<void> SettingsWalkStore::screenLeaveAndReturn()
{
    const std::optional<SettingsSubarea> page = m_screen->left().page;
    // The operator leaves by the sidebar's row, as the shell offers it. Under
    // the sign-in screen (or the storage panel) the shell takes no input and
    // that screen says why; while the workspace's modules could not be read
    // the sidebar offers none but Settings. Either way the operator stays.
    AppState &app = m_session.appState();
    const TovelSessionGate gate = app.sessionGate();
    if (gate != TovelSessionGate::open && gate != TovelSessionGate::recovering)
        co_return;
    const auto shownRow = [this]() -> QAbstractButton * {
        // The rows are rebuilt once per burst of changes: the old ones go later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *row = m_screen->window()->findChild<QAbstractButton *>(QStringLiteral("row:publishing"));
        return row && row->isVisibleTo(m_screen->window()) ? row : nullptr;
    };
    const auto opens = [&app] { return app.canOpen(TovelDestination::moduleOnly(TovelModule::publishing)); };
    // The first read of the workspace's modules may still be out.
    waitUntil([&] {
        return (app.moduleAvailability() || app.moduleAvailabilityFailed()) && (shownRow() != nullptr) == opens();
    }, kStandInFinishes);
    QAbstractButton *row = shownRow();
    m_screenFaults.expect(WalkRule::shownIsTrue, (row != nullptr) == opens(),
                          row ? QStringLiteral("the sidebar offers Publishing, and the shell refuses it")
                              : QStringLiteral("the shell opens Publishing, and its sidebar does not offer it"));
    if (!row) {
        m_screenFaults.expect(WalkRule::saysWhy, app.moduleAvailabilityFailed(),
                              QStringLiteral("the sidebar offers no Publishing, though the workspace's modules were read"));
        co_return;
    }
    if (!row->isEnabled() || !opens()) {
        m_screenFaults.expect(WalkRule::saysWhy, row->isEnabled() || !row->accessibleDescription().isEmpty(),
                              QStringLiteral("the sidebar's Publishing row is off without saying why"));
        co_return;
    }
    if (!walkPress(row))
        co_return;
    QCoreApplication::processEvents();
    // Back by Settings' own row, where the sidebar lists it under the modules.
    const auto settingsRow = [this]() -> QAbstractButton * {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *back = m_screen->window()->findChild<QAbstractButton *>(QStringLiteral("row:settings"));
        return back && back->isVisibleTo(m_screen->window()) ? back : nullptr;
    };
    waitUntil([&] { return settingsRow() != nullptr; }, kStandInFinishes);
    m_screenFaults.expect(WalkRule::shownIsTrue, walkPress(settingsRow()),
                          QStringLiteral("the sidebar offers no Settings row to come back by"));
    waitUntil([this] { return m_screen->module() && m_screen->module()->isVisible() && m_screen->module()->page(); },
              kStandInFinishes);
    // The module is made again: its page is the store's, its scroll at the top.
    m_screen->left().page = page;
    m_screen->noteTyping();
    m_screen->noteScroll();
    co_return;
}

QCoro::Task<void> SettingsWalkStore::screenResize(WalkRandom &r)
{
    static const QList<QSize> sizes{QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)};
    m_screen->window()->resize(sizes.at(r.below(int(sizes.size()))));
    m_screen->noteScroll();
    co_return;
}

void SettingsWalkStore::screenHeld(const WalkView &view, WalkChecks &checks)
{
    for (const WalkChecks::Failure &f : m_screenFaults.failures())
        checks.fail(f.rule, f.what);
    m_screenFaults = WalkChecks();
    if (!m_screen->isOpen() || !m_screen->module())
        return;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    SettingsWalkScreen::Left &left = m_screen->left();
    // Steady: the page stays the operator's.
    if (left.page)
        checks.expect(WalkRule::steady, m_screen->module()->visibleSubarea() == *left.page,
                      QStringLiteral("the page moved from %1 to %2")
                          .arg(settingsSubareaTitle(*left.page), settingsSubareaTitle(m_screen->module()->visibleSubarea())));
    // Steady: the invite form and its typing.
    if (left.inviteOpen) {
        InviteForm *form = m_screen->inviteForm();
        const std::optional<WriteOutcome> &ended = m_store.slot(K::invite).outcome();
        if (!form) {
            checks.expect(WalkRule::steady, (ended && ended->isApplied()) || view.inFlight,
                          QStringLiteral("the invite form with \"%1\" typed went").arg(left.email));
            if ((ended && ended->isApplied()) || !view.inFlight)
                left.inviteOpen = false;
        } else {
            checks.expect(WalkRule::steady, form->emailField()->text() == left.email,
                          QStringLiteral("the invite form's address reads \"%1\", typed \"%2\"")
                              .arg(form->emailField()->text(), left.email));
        }
    }
    // Shown is true: the count the Team page says is the list it shows.
    if (TeamView *page = m_screen->team()) {
        if (m_store.teamLoadState().kind == SettingsState::TeamLoadState::Kind::loaded) {
            const auto *count = page->findChild<QLabel *>(QStringLiteral("teamMemberCount"));
            if (count && count->isVisible())
                checks.expect(WalkRule::shownIsTrue, count->text() == TeamView::memberCountLabel(m_store.teamMembers().size()),
                              QStringLiteral("the Team page says \"%1\" of %2 members")
                                  .arg(count->text())
                                  .arg(m_store.teamMembers().size()));
        }
    }
    // Shown is true: a records read that failed is said where the records go,
    // never left to look like a domain without records.
    if (SendingDomainSection *sending = m_screen->sending(); sending && sending->isVisible()) {
        const std::optional<QString> failed = m_store.dnsReadError();
        // A part built again leaves its hidden old copy until the event loop deletes it.
        const QLabel *said = nullptr;
        for (const QLabel *label : sending->findChildren<QLabel *>(QStringLiteral("sendingDnsReadError")))
            if (label->isVisible())
                said = label;
        const bool configured = m_store.profile() && m_store.profile()->senderDomain
                                && !m_store.profile()->senderDomain->isEmpty() && !m_store.isEditingSendingDomain();
        if (failed && configured)
            checks.expect(WalkRule::shownIsTrue, said && said->isVisible() && said->text() == *failed,
                          QStringLiteral("the Sending page does not say \"%1\"").arg(*failed));
        if (!failed)
            checks.expect(WalkRule::shownIsTrue, !said || !said->isVisible(),
                          QStringLiteral("the Sending page says a records read failed, and none did"));
    }
    defaultsHeld(checks);
    // Steady: the page's scroll (as far as the page still reaches).
    if (QScrollBar *bar = m_screen->scrollBar())
        checks.expect(WalkRule::steady, bar->value() == std::min(left.scroll, bar->maximum()),
                      QStringLiteral("the page scrolled from %1 to %2").arg(left.scroll).arg(bar->value()));
}

void SettingsWalkStore::screenSettled(WalkChecks &checks)
{
    if (!m_screen->isOpen())
        return;
    m_screen->showPage(SettingsSubarea::team);
    waitUntil([this] { return m_store.teamLoadState().kind != SettingsState::TeamLoadState::Kind::loading; },
              kStandInFinishes);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    TeamView *page = m_screen->team();
    checks.expect(WalkRule::settles, page != nullptr, QStringLiteral("no Team page after the settle"));
    if (!page || m_store.teamLoadState().kind != SettingsState::TeamLoadState::Kind::loaded)
        return;
    const std::optional<QUuid> self = m_store.appState() ? m_store.appState()->workspaceUserId() : std::nullopt;
    // The operator's row: their account's id, or their address.
    const std::optional<AuthSession> &signedIn = m_store.appState()->auth().currentSession();
    const QString selfEmail = signedIn ? signedIn->user.email : QString();
    const std::optional<QString> saved = lastSavedOperatorName();
    for (const QJsonObject &row : rows("orvo_tenant_team_members")) {
        const QString id = row.value(QStringLiteral("user_id")).toString();
        QWidget *line = nullptr;
        for (QWidget *candidate : page->findChildren<QWidget *>()) {
            if (candidate->isVisible() && candidate->objectName().compare(QStringLiteral("member:") + id, Qt::CaseInsensitive) == 0)
                line = candidate;
        }
        checks.expect(WalkRule::settles, line != nullptr, QStringLiteral("the Team page lists no row for ") + id);
        if (!line)
            continue;
        // The whole name the row holds: a long one shows cut with "…".
        const auto *label = line->findChild<QLabel *>(QStringLiteral("memberName"));
        const auto *elided = qobject_cast<const ElidedLabel *>(label);
        const std::optional<QString> named =
            label ? std::optional<QString>(elided ? elided->fullText() : label->text()) : std::nullopt;
        const bool operatorRow = (self && QUuid::fromString(id) == *self)
            || (!selfEmail.isEmpty()
                && row.value(QStringLiteral("email")).toString().compare(selfEmail, Qt::CaseInsensitive) == 0);
        const QString expected = operatorRow && saved ? *saved : row.value(QStringLiteral("display_name")).toString();
        checks.expect(WalkRule::settles, named == (expected.isEmpty() ? QStringLiteral("\u2014") : expected),
                      QStringLiteral("the Team page names %1 \"%2\" where %3 \"%4\"")
                          .arg(id, named.value_or(QString()),
                               operatorRow && saved ? QStringLiteral("the operator's account is now")
                                                    : QStringLiteral("the stand-in holds"),
                               expected));
    }
}

} // namespace orvo::test::settings_walk
