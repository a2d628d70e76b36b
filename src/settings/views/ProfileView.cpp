/*
 * Shows one of three profile pages and decides from the settings store which body it gets: the
 * operator's own card, a spinner, a failure or the page itself. Each store change runs sync(),
 * which works out the body and the stale notice, compares them with what is on screen and calls
 * rebuild() only when an update in place will not do. Reads of the profile start from
 * loadForContext() or from a RETRY button, and their outcome comes back through the store's
 * changed signal. The page bodies are therefore long-lived, and whatever is open on them survives
 * a store change.
 */
#include "settings/views/ProfileView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "settings/SettingsState.h"
#include "settings/views/ContactEmailEditor.h"
#include "settings/views/SendingDomainSection.h"
#include "settings/views/SettingsLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

// m_state is initialised from m_inputs.state, not from the moved-from parameter; this relies on
// m_inputs being declared before m_state in the class.
ProfileView::ProfileView(ProfileInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("profileView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_column = new SettingsColumn(m_inputs.slice == SettingsProfileSlice::account, this);
    m_column->setObjectName(QStringLiteral("profileColumn"));
    layout->addWidget(m_column);
    if (m_state)
        connect(m_state, &SettingsState::changed, this, &ProfileView::sync);
    // The first sync builds the initial body. It starts no read, since the widget is not visible
    // yet; showEvent() does that.
    sync();
}

bool ProfileView::isSettingsManager(const TenantContext &context)
{
    return context.operatorRole == QLatin1String("owner") || context.operatorRole == QLatin1String("admin");
}

TenantContext ProfileView::context() const
{
    return m_inputs.context ? m_inputs.context() : TenantContext{};
}

void ProfileView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Forgetting the last context makes every show read the profile again, even when the workspace
    // is the same as before.
    m_loadedFor.reset();
    loadForContext();
}

void ProfileView::loadForContext()
{
    if (!isVisible() || !m_state || !m_inputs.appState)
        return;
    const TenantContext now = context();
    if (m_loadedFor == now)
        return;
    // Recorded before the read starts: sync() calls this method on every store change, so a change
    // raised by the read itself finds the same context and stops instead of starting another read.
    m_loadedFor = now;
    // Only a manager's page reads the profile; an operator's shows their own card.
    if (isSettingsManager(now))
        m_inputs.appState->runDetached(m_state->loadProfile(true));
}

void ProfileView::retry()
{
    // Goes past the m_loadedFor check, because a retry asks again for the context that was already
    // tried.
    if (m_state && m_inputs.appState)
        m_inputs.appState->runDetached(m_state->loadProfile(true));
}

void ProfileView::sync()
{
    if (!m_state)
        return;
    loadForContext();
    const SettingsState &state = *m_state;
    const bool manager = isSettingsManager(context());
    const bool hasProfile = state.profile().has_value();
    Body body = Body::page;
    // The order matters: an account page without manager rights never waits for a profile, and
    // loading or failure counts only while no profile is held. With a profile in hand, a reload or
    // a failed refresh leaves the page up.
    if (m_inputs.slice == SettingsProfileSlice::account && !manager)
        body = Body::you;
    else if (state.profileLoading() && !hasProfile)
        body = Body::loading;
    else if (state.profileError() && !hasProfile)
        body = Body::failure;
    // Loading and failure need a missing profile and the notice needs a present one, so the notice
    // can only stand over Body::page. A manager whose refresh fails with a profile loaded gets
    // {page, true}; once the failure is cleared, {page, false}.
    const bool notice = body != Body::you && manager && state.profileRefreshFailed() && hasProfile;
    // The failure's text is part of what the panel shows.
    if (m_shown == std::pair{body, notice} && body != Body::failure)
        return;
    // The notice comes and goes over the page as it is: what the operator
    // has open on it (an editor, the caret, the scroll) stays.
    if (m_shown && m_shown->first == body && body == Body::page && m_content) {
        m_shown = std::pair{body, notice};
        if (notice && !m_notice) {
            m_notice = staleNotice(m_content);
            static_cast<QVBoxLayout *>(m_content->layout())->insertWidget(0, m_notice);
            // A child created under a parent that is already visible stays hidden until it is
            // shown; under a hidden parent it appears together with it.
            if (m_content->isVisible())
                m_notice->show();
        } else if (!notice && m_notice) {
            m_notice->hide();
            // Deletion waits for the event loop, because a store change raised during the notice's
            // own RETRY click can lead here while that button is still emitting its signal.
            m_notice->deleteLater();
            m_notice = nullptr;
        }
        return;
    }
    if (body == Body::failure && m_shown == std::pair{body, notice} && m_content) {
        // A second failure with another message changes only the label. The dereference below
        // holds because Body::failure is chosen only when profileError() has a value.
        if (auto *text = m_content->findChild<QLabel *>(QStringLiteral("profileFailureText")))
            text->setText(*state.profileError());
        return;
    }
    rebuild(body, notice);
}

void ProfileView::rebuild(Body body, bool notice)
{
    // Stored before any widget is made, so that a sync() set off during the build compares against
    // the new state.
    m_shown = std::pair{body, notice};
    m_body = body;
    QVBoxLayout *items = settingsFreshContent(m_column, m_content);
    // The old notice belonged to the content just replaced, so the pointer must not outlive it;
    // showsStaleNotice() reads it too.
    m_notice = nullptr;
    if (notice) {
        m_notice = staleNotice(m_content);
        items->addWidget(m_notice);
    }
    // A missing maker yields an empty widget, so the layout gets a valid pointer either way.
    const auto made = [&](const std::function<QWidget *(QWidget *)> &maker) {
        return maker ? maker(m_content) : new QWidget(m_content);
    };
    switch (body) {
    case Body::you: {
        auto *you = new SettingsGroup(QStringLiteral("YOU"), m_content);
        you->setObjectName(QStringLiteral("profileYou"));
        you->body()->addWidget(made(m_inputs.accountSummary));
        items->addWidget(you);
        break;
    }
    case Body::loading:
        items->addWidget(settingsLoadingBlock(QStringLiteral("profileLoading"), m_content), 1);
        break;
    case Body::failure:
        items->addWidget(settingsFailureBlock(m_state->profileError().value_or(QString()),
                                              QStringLiteral("profileFailure"), [this] { retry(); }, m_content));
        break;
    case Body::page:
        switch (m_inputs.slice) {
        case SettingsProfileSlice::account:
            items->addWidget(made(m_inputs.accountPage));
            break;
        case SettingsProfileSlice::organisation:
            items->addWidget(made(m_inputs.organisationPage));
            break;
        case SettingsProfileSlice::sending:
            items->addWidget(sendingBody(m_content));
            break;
        }
        break;
    }
    items->addStretch(1);
}

QWidget *ProfileView::staleNotice(QWidget *parent)
{
    auto *notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("profileStaleNotice"));
    auto *stack = new QVBoxLayout(notice);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    QLabel *text = themedLabel(
        QStringLiteral("The latest organisation profile could not be read. Showing the last version that loaded."),
        interFont(12), settingsAmber(), notice, QStringLiteral("profileStaleText"));
    text->setWordWrap(true);
    stack->addWidget(text);
    auto *again = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), notice);
    again->setObjectName(QStringLiteral("profileStaleRetry"));
    connect(again, &QAbstractButton::clicked, this, &ProfileView::retry);
    stack->addWidget(again, 0, Qt::AlignLeft);
    return notice;
}

// sync() leaves this body standing while the page stays up, so the two editors have to follow the
// store by themselves.
QWidget *ProfileView::sendingBody(QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);
    auto *sending = new SettingsGroup(QStringLiteral("SENDING"), body);
    sending->setObjectName(QStringLiteral("sendingGroup"));
    sending->body()->addWidget(new SendingDomainSection(m_inputs, sending));
    stack->addWidget(sending);
    auto *mail = new SettingsGroup(QStringLiteral("PLATFORM MAIL"), body);
    mail->setObjectName(QStringLiteral("platformMailGroup"));
    mail->body()->addWidget(new ContactEmailEditor(m_inputs, mail));
    stack->addWidget(mail);
    return body;
}

} // namespace orvo
