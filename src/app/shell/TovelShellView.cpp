#include "app/shell/TovelShellView.h"

#include "app/state/AppState.h"
#include "design/theme/Fonts.h"

#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>

namespace orvo {

TovelShellView::TovelShellView(AppState &state, TenantContext context, std::optional<QUuid> welcomeActor,
                               QWidget *parent)
    : PlaceholderScreen(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_welcomeActor(welcomeActor)
{
    setObjectName(QStringLiteral("shell"));
    addText(isWelcomePhoto() ? QStringLiteral("// WELCOME PHOTO") : QStringLiteral("// WORKSPACE"),
            withTracking(monoFont(11, FontWeight::Bold), 0.66), palette::Name::textSecondary,
            QStringLiteral("mode"));
    m_tenantName = addText(tenantTitle(m_context), interFont(28, FontWeight::Black), palette::Name::textPrimary,
                           QStringLiteral("tenantName"));
    m_operatorName = addText(m_context.operatorName, interFont(15), palette::Name::textSecondary,
                             QStringLiteral("operatorName"));
}

TovelShellView::~TovelShellView()
{
    uninstallWindow();
}

void TovelShellView::setContext(TenantContext context)
{
    m_context = std::move(context);
    m_tenantName->setText(tenantTitle(m_context));
    m_operatorName->setText(m_context.operatorName);
}

QString TovelShellView::tenantTitle(const TenantContext &context)
{
    if (context.tenantName && !context.tenantName->trimmed().isEmpty())
        return *context.tenantName;
    return QStringLiteral("Workspace");
}

void TovelShellView::showEvent(QShowEvent *event)
{
    PlaceholderScreen::showEvent(event);
    m_installedWindow = window();
    m_state.calendarMainWindow = m_installedWindow;
}

void TovelShellView::hideEvent(QHideEvent *event)
{
    PlaceholderScreen::hideEvent(event);
    // A minimised window still holds the shell: only a real hide uninstalls.
    if (!event->spontaneous())
        uninstallWindow();
}

void TovelShellView::uninstallWindow()
{
    // Another shell may have installed its window since.
    if (m_installedWindow && m_state.calendarMainWindow == m_installedWindow)
        m_state.calendarMainWindow = nullptr;
    m_installedWindow = nullptr;
}

} // namespace orvo
