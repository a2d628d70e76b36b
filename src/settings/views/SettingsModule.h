#pragma once

#include "appstate/SettingsSubarea.h"
#include "appstate/TenantContext.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class AppState;
class PublishingState;
class SettingsState;

// What the Settings frame shows and reaches: the shell's one settings
// store, application state and publishing store, the workspace's context as
// it is now, and a maker for each page built so far (a page without one
// shows an empty page).
struct SettingsModuleInputs
{
    SettingsState *state = nullptr;
    AppState *appState = nullptr;
    PublishingState *publishing = nullptr;
    std::function<TenantContext()> context;
    std::map<SettingsSubarea, std::function<QWidget *(const TenantContext &context, QWidget *parent)>> pages;
};

// The page's title as the sidebar and the header show it ("Sending & domains").
QString settingsSubareaTitle(SettingsSubarea page);

// The Settings module's frame: a header with the page's title and a refresh
// button over exactly one page, the store's page when the operator's role
// may see it, else the account page. It loads nothing itself.
class SettingsModule final : public QWidget
{
    Q_OBJECT

public:
    SettingsModule(SettingsModuleInputs inputs, QWidget *parent = nullptr);

    SettingsSubarea visibleSubarea() const;
    QWidget *page() const noexcept { return m_page; }
    // Reloads what the visible page shows.
    QCoro::Task<void> refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followContext();
    void showPage();

    SettingsModuleInputs m_inputs;
    QPointer<SettingsState> m_state;
    std::optional<TenantContext> m_adopted;
    QLabel *m_pageLabel = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_page = nullptr;
    std::optional<SettingsSubarea> m_shown;
};

} // namespace orvo
