#pragma once

#include "app/launch/PlaceholderScreen.h"
#include "app/state/TenantContext.h"

#include <QPointer>
#include <QUuid>

#include <optional>

class QLabel;

namespace orvo {

class AppState;

// The workspace shell (placeholder): the open workspace and its operator, or
// the welcome-photo step when a welcome actor is given. While shown, its
// window is the one work-calendar windows bring forward.
class TovelShellView : public PlaceholderScreen
{
    Q_OBJECT

public:
    TovelShellView(AppState &state, TenantContext context, std::optional<QUuid> welcomeActor = std::nullopt,
                   QWidget *parent = nullptr);
    ~TovelShellView() override;

    const TenantContext &context() const noexcept { return m_context; }
    const std::optional<QUuid> &welcomeActor() const noexcept { return m_welcomeActor; }
    bool isWelcomePhoto() const noexcept { return m_welcomeActor.has_value(); }

    // Takes a refreshed context in place.
    void setContext(TenantContext context);

    // The workspace's name as shown ("Workspace" when it has none).
    static QString tenantTitle(const TenantContext &context);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void uninstallWindow();

    AppState &m_state;
    TenantContext m_context;
    std::optional<QUuid> m_welcomeActor;
    QLabel *m_tenantName = nullptr;
    QLabel *m_operatorName = nullptr;
    QPointer<QWidget> m_installedWindow;
};

} // namespace orvo
