#pragma once

#include "appstate/TenantContext.h"
#include "backend/TovelModule.h"

#include <QPointer>
#include <QWidget>

namespace orvo {

class AppState;
class ModuleRegistry;

// The module host: waits for the module availability, shows an access notice
// when the module may not be opened, and otherwise the module's view (for
// the module's own view from the registry, else its placeholder).
class ModuleContentView final : public QWidget
{
    Q_OBJECT

public:
    enum class Shows { loading, module, unavailable, checkFailed };

    ModuleContentView(AppState &state, TovelModule module, TenantContext context, QWidget *parent = nullptr,
                      const ModuleRegistry *modules = nullptr);

    TovelModule module() const noexcept { return m_module; }
    Shows shows() const noexcept { return m_shows; }
    // The module's screen waits behind a failed access check, its sheets
    // held back, until a check admits the module again.
    bool holdsScreenBack() const noexcept { return !m_kept.isNull(); }
    // What the host shows for the state's availability.
    static Shows decide(const AppState &state, TovelModule module);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void holdScreen(QWidget *screen, bool held);

    AppState &m_state;
    TovelModule m_module;
    TenantContext m_context;
    const ModuleRegistry *m_modules = nullptr;
    Shows m_shows = Shows::loading;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_kept;
};

// A planned module: symbol, title, the sentence and its planned sub-pages.
QWidget *makeDeferredModuleView(TovelModule module, QWidget *parent);
// A module scheduled for a release batch (communications).
QWidget *makeModuleReadyView(TovelModule module, const QString &description, const QString &batch, QWidget *parent);
// The empty detail column.
QWidget *makeDetailPlaceholderView(QWidget *parent);

} // namespace orvo
