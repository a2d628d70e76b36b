#pragma once

#include "appstate/ConnectionMonitor.h"
#include "appstate/TenantContext.h"
#include "backend/TovelModule.h"
#include "backend/TovelSessionGate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace orvo {

class AppState;
class OutcomesState;
class PublishingState;
class SamplesState;
class SettingsState;
class ModuleRegistry;
class ElidedLabel;
class StatusBadge;

// The stores the sidebar reads; the Samples desk may be absent.
struct SidebarStores
{
    SettingsState *settings = nullptr;
    OutcomesState *outcomes = nullptr;
    PublishingState *publishing = nullptr;
    QPointer<SamplesState> samples;
    // The workspace's connection; none shows the gate's status alone.
    QPointer<ConnectionMonitor> connection;
    // How each module applies a sub-page destination.
    const ModuleRegistry *modules = nullptr;
};

// One row of the sidebar as drawn.
struct SidebarRow
{
    TovelDestination destination;
    QString label;      // upper case
    QString symbol;     // module rows only
    bool utility = false;
    bool current = false;
    bool selectedLook = false;
    bool disabled = false;
    // Why a disabled row is off, said on the row; empty when it gives none.
    QString reason;
    bool operator==(const SidebarRow &) const = default;
};

// The destination whose row is current.
TovelDestination sidebarCurrent(const AppState &state, const SidebarStores &stores);
// Every row, main list first, then the utility list.
QList<SidebarRow> sidebarRows(const AppState &state, const SidebarStores &stores);
// The connection state the footer shows: offline while the gate is recovering.
ConnectionStatus sidebarStatus(const AppState &state, ConnectionStatus monitored);
// Why the session keeps the shell's navigation off now (a sign-in to
// confirm, the saved sign-in unreadable); empty while it may be used.
QString sessionBlockReason(TovelSessionGate gate);
// What a click on a row does: checks, selects the module and hands a sub-page to its store.
void sidebarGo(AppState &state, const SidebarStores &stores, const TovelDestination &destination);

// The left column of the shell: the modules the operator may open, the
// current module's sub-pages, Settings and the operator footer.
class SidebarView final : public QWidget
{
    Q_OBJECT

public:
    SidebarView(AppState &state, TenantContext context, SidebarStores stores, QWidget *parent = nullptr);

    void setContext(TenantContext context);
    const QList<SidebarRow> &rows() const noexcept { return m_rows; }
    StatusBadge *statusBadge() const noexcept { return m_status; }
    // Draws the rows again from the current values (the same rows keep
    // their buttons, and the keyboard's focus).
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionStatus connectionStatus() const;
    void rebuild();
    void placeRows(const QList<SidebarRow> &rows);
    void placeNow();

    AppState &m_state;
    TenantContext m_context;
    SidebarStores m_stores;
    QList<SidebarRow> m_rows;
    QString m_block;
    // The rows' buttons in the order drawn, main list first.
    QList<QToolButton *> m_buttons;
    QWidget *m_main = nullptr;
    QWidget *m_utilities = nullptr;
    QWidget *m_footer = nullptr;
    StatusBadge *m_status = nullptr;
    ElidedLabel *m_operator = nullptr;
    bool m_refreshQueued = false;
};

} // namespace orvo
