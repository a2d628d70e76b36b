/*
 * Fills one menu from the application state and sends choices back to that state. A rebuild
 * empties the menu and adds everything anew: modules, the calendar entry, then sub-pages. It runs
 * at construction, on the connected state signals and before the menu shows, so no entry has to be
 * updated in place. Choosing a destination calls the state's selectModule, while the calendar
 * entry goes through the callback given to the constructor.
 */
#include "app/root/TovelGoCommands.h"

#include "appstate/AppState.h"
#include "design/kit/ActionText.h"

#include <QAction>
#include <QMenu>

namespace orvo {

namespace {

} // namespace

QString TovelGoCommands::menuTitle()
{
    return QStringLiteral("Go");
}

QString TovelGoCommands::workCalendarTitle()
{
    return QStringLiteral("Work Calendar");
}

QKeySequence TovelGoCommands::shortcutFor(TovelModule module)
{
    switch (module) {
    case TovelModule::overview:
        return QKeySequence(Qt::CTRL | Qt::Key_1);
    case TovelModule::directory:
        return QKeySequence(Qt::CTRL | Qt::Key_2);
    case TovelModule::discovery:
        return QKeySequence(Qt::CTRL | Qt::Key_3);
    case TovelModule::events:
        return QKeySequence(Qt::CTRL | Qt::Key_4);
    case TovelModule::publishing:
        return QKeySequence(Qt::CTRL | Qt::Key_5);
    case TovelModule::samples:
        return QKeySequence(Qt::CTRL | Qt::Key_6);
    case TovelModule::settings:
        return QKeySequence(Qt::CTRL | Qt::Key_Comma);
    // An empty sequence leaves the entry without a shortcut.
    default:
        return {};
    }
}

// The order matters: rebuild puts a separator in front of Settings, which splits it from the
// Samples pages before it.
const QList<TovelModule> &TovelGoCommands::subpageModules()
{
    static const QList<TovelModule> modules{TovelModule::samples, TovelModule::settings};
    return modules;
}

TovelGoCommands::TovelGoCommands(AppState &state, QMenu *menu, OpenCalendar openCalendar, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_menu(menu)
    , m_openCalendar(std::move(openCalendar))
{
    // The braced list compiles only while these signals share one signature; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&AppState::phaseChanged, &AppState::sessionGateChanged, &AppState::workspaceIdentityChanged,
                        &AppState::selectedModuleChanged, &AppState::pendingDestinationChanged,
                        &AppState::moduleAvailabilityChanged, &AppState::moduleAvailabilityFailedChanged,
                        &AppState::moduleAvailabilityRevisionChanged})
        connect(&m_state, signal, this, &TovelGoCommands::rebuild);
    // The calendar route also depends on the signed-in session, which the
    // state does not publish; the menu is current whenever it opens.
    connect(m_menu, &QMenu::aboutToShow, this, &TovelGoCommands::rebuild);
    rebuild();
}

TovelGoCommands::~TovelGoCommands() = default;

QMenu *TovelGoCommands::menu() const
{
    return m_menu;
}

void TovelGoCommands::rebuild()
{
    // The menu is not owned and may be destroyed first; the guarded pointer is then null while
    // state signals can still arrive.
    if (!m_menu)
        return;
    // A rebuild can start inside an entry's own trigger (choosing a module
    // publishes a change), so old entries are deleted only later.
    const QList<QAction *> old = m_menu->actions();
    for (QAction *action : old) {
        m_menu->removeAction(action);
        // Actions with another parent are taken out of the menu but left alive for their owner.
        if (action->parent() == this || action->parent() == m_menu) {
            // A removed entry lives until control returns to the event loop; disabled, it cannot
            // trigger in between.
            action->setEnabled(false);
            action->deleteLater();
        }
    }

    const bool ready = m_state.phase().isReady();
    for (const TovelModule module : primaryModules()) {
        const TovelDestination destination = TovelDestination::moduleOnly(module);
        // A module that cannot be opened is left out, whereas one that can is listed but greyed
        // until the phase is ready.
        if (!m_state.canOpen(destination))
            continue;
        QAction *action = addDestination(title(module), destination, ready);
        action->setShortcut(shortcutFor(module));
    }

    addSeparator();
    m_workCalendar = new QAction(workCalendarTitle(), this);
    // Unlike a module, this entry stays listed when unavailable: a route without access to the
    // overview module, or the reverse, only greys it.
    m_workCalendar->setEnabled(m_state.calendarRoute().has_value()
                               && m_state.canOpen(TovelDestination::moduleOnly(TovelModule::overview)));
    connect(m_workCalendar, &QAction::triggered, this, &TovelGoCommands::openWorkCalendar);
    m_menu->addAction(m_workCalendar);

    for (const TovelModule module : subpageModules()) {
        if (module == TovelModule::settings)
            addSeparator();
        for (const ModuleSubarea &subarea : subareas(module)) {
            const TovelDestination destination = TovelDestination::subpageOf(module, subarea.id);
            if (m_state.canOpen(destination))
                addDestination(subarea.label, destination, ready);
        }
    }
}

QAction *TovelGoCommands::addDestination(const QString &label, const TovelDestination &destination, bool enabled)
{
    auto *action = new QAction(plainActionText(label), this);
    action->setEnabled(enabled);
    // The destination is captured by copy because the reference points at a loop local in rebuild,
    // gone by the time the entry is chosen.
    connect(action, &QAction::triggered, this, [this, destination] { m_state.selectModule(destination); });
    m_menu->addAction(action);
    return action;
}

void TovelGoCommands::addSeparator()
{
    // Parented here so that the next rebuild deletes it with the other entries.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_menu->addAction(separator);
}

// Without a route or a callback, triggering the entry does nothing.
void TovelGoCommands::openWorkCalendar()
{
    // Read again: the workspace may have changed since the menu was built.
    if (const std::optional<TovelCalendarRoute> route = m_state.calendarRoute(); route && m_openCalendar)
        m_openCalendar(*route);
}

} // namespace orvo
