/*
 * Draws the settings frame, a header above a single page, and swaps that page when the store's
 * chosen subarea or the operator's access to it changes. The store's change signal and a change of
 * context both end in showPage, which asks visibleSubarea what may be shown and builds a page when
 * the answer differs from the last one. Showing the widget, or a phase change while it is visible,
 * passes through followContext first, so the store adopts the context before the page is chosen.
 * The header's button runs refresh, which reloads the data behind the visible page and leaves the
 * page widget in place.
 */
#include "settings/views/SettingsModule.h"

#include "appstate/AppState.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/letters/PublishingState.h"
#include "settings/SettingsState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

QString settingsSubareaTitle(SettingsSubarea page)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a page is added. A value outside the list gets an empty title.
    switch (page) {
    case SettingsSubarea::account:
        return QStringLiteral("Account");
    case SettingsSubarea::organisation:
        return QStringLiteral("Organisation");
    case SettingsSubarea::documents:
        return QStringLiteral("Documents");
    case SettingsSubarea::sendingAndDomains:
        return QStringLiteral("Sending & domains");
    case SettingsSubarea::team:
        return QStringLiteral("Team");
    case SettingsSubarea::varrow:
        // The page's name alone says nothing to a new operator.
        return QStringLiteral("Varrow \u00b7 paired phones and tablets");
    case SettingsSubarea::about:
        return QStringLiteral("About");
    }
    return {};
}

// The store pointer is read from m_inputs because the parameter has been moved from by then. This
// relies on m_inputs being declared before m_state in the class.
SettingsModule::SettingsModule(SettingsModuleInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("settingsModule"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto *header = themedPane(palette::entry(palette::Name::surface), this);
    header->setObjectName(QStringLiteral("settingsHeader"));
    header->setFixedHeight(40);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    row->addWidget(themedLabel(QStringLiteral("SETTINGS"), withTracking(interFont(22, FontWeight::Black), -0.5),
                               palette::entry(palette::Name::textPrimary), header, QStringLiteral("settingsTitle")));
    m_pageLabel = themedLabel({}, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                              palette::entry(palette::Name::textSecondary), header, QStringLiteral("settingsPageLabel"));
    row->addWidget(m_pageLabel);
    row->addStretch(1);
    auto *refreshButton = new QToolButton(header);
    refreshButton->setObjectName(QStringLiteral("settingsRefresh"));
    refreshButton->setAutoRaise(true);
    refreshButton->setCursor(Qt::PointingHandCursor);
    refreshButton->setIcon(tintedSymbolIcon(QStringLiteral("arrow.clockwise"),
                                            palette::entry(palette::Name::textSecondary)));
    refreshButton->setIconSize(QSize(12, 12));
    refreshButton->setToolTip(QStringLiteral("Refresh"));
    connect(refreshButton, &QToolButton::clicked, this, [this] {
        // Each press is a run of its own; the stores drop overtaken replies.
        if (m_inputs.appState)
            m_inputs.appState->runDetached(refresh());
    });
    row->addWidget(refreshButton);
    m_layout->addWidget(header);
    m_layout->addWidget(themedDivider(this));

    if (m_state)
        connect(m_state, &SettingsState::changed, this, &SettingsModule::showPage);
    // A phase change while the frame is hidden is skipped; showEvent catches up, as it forgets the
    // adopted context and follows afresh.
    if (m_inputs.appState)
        connect(m_inputs.appState, &AppState::phaseChanged, this, [this] {
            if (isVisible())
                followContext();
        });
    showPage();
}

// The stored choice is left alone when the role may not open it. An operator who gains access
// later gets that page back at the next showPage.
SettingsSubarea SettingsModule::visibleSubarea() const
{
    if (!m_state || !m_inputs.context)
        return SettingsSubarea::account;
    const SettingsSubarea stored = m_state->subarea();
    return canOpenSettings(m_inputs.context(), stored) ? stored : SettingsSubarea::account;
}

void SettingsModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_adopted.reset();
    followContext();
}

void SettingsModule::followContext()
{
    if (!m_state || !m_inputs.context)
        return;
    const TenantContext context = m_inputs.context();
    if (m_adopted == context)
        return;
    // Recorded before the store is told, so a nested call with the same context would stop at the
    // comparison above.
    m_adopted = context;
    m_state->adoptContext(context);
    // Called directly as well as through the store's signal, because a new role can change which
    // page may be seen while the stored subarea stays the same.
    showPage();
}

void SettingsModule::showPage()
{
    const SettingsSubarea visible = visibleSubarea();
    m_pageLabel->setText(QStringLiteral("/ ") + settingsSubareaTitle(visible).toUpper());
    // m_shown is empty until the first call, so the constructor's call builds a page. After that a
    // store change which keeps the same subarea leaves the page, and what is typed in it,
    // untouched.
    if (m_shown == visible)
        return;
    m_shown = visible;
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        // Deletion waits for the event loop because the swap may have been started by a control
        // inside this very page, whose signal is still running.
        m_page->deleteLater();
    }
    // Only the visible page is built; the stores keep every page's data.
    const auto maker = m_inputs.pages.find(visible);
    // The maker gets the context as it is at this moment. A missing maker, a missing context
    // function or a null result all lead to the blank pane below.
    m_page = maker != m_inputs.pages.end() && m_inputs.context ? maker->second(m_inputs.context(), this) : nullptr;
    if (!m_page)
        m_page = themedPane(palette::entry(palette::Name::canvas), this);
    m_page->setObjectName(QStringLiteral("settingsPage"));
    m_layout->addWidget(m_page, 1);
}

// The page is chosen before the first wait and no member is read after one, so this coroutine does
// not need the module to outlive the reload.
QCoro::Task<void> SettingsModule::refresh()
{
    QPointer<SettingsState> state = m_state;
    QPointer<AppState> appState = m_inputs.appState;
    QPointer<PublishingState> publishing = m_inputs.publishing;
    if (!state)
        co_return;
    const TenantContext context = m_inputs.context ? m_inputs.context() : TenantContext{};
    switch (visibleSubarea()) {
    case SettingsSubarea::account:
        if (appState)
            co_await appState->checkStandingAccess();
        break;
    // These two pages share one load, the profile.
    case SettingsSubarea::organisation:
    case SettingsSubarea::sendingAndDomains:
        co_await state->loadProfile(true);
        break;
    case SettingsSubarea::documents:
        if (publishing)
            co_await publishing->loadStationery(context);
        break;
    case SettingsSubarea::team:
        co_await state->loadTeam();
        break;
    case SettingsSubarea::varrow:
        co_await state->loadVarrowDevices();
        break;
    case SettingsSubarea::about:
        co_await state->checkForUpdate();
        break;
    }
}

} // namespace orvo
