#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "backend/TovelModule.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace orvo {

class AppState;

// The "Go" menu: the modules the workspace opens (with their shortcuts), the
// work calendar, and the sub-pages of Samples and Settings. Rebuilt from the
// state whenever it publishes a change, and before the menu opens.
class TovelGoCommands : public QObject
{
    Q_OBJECT

public:
    using OpenCalendar = std::function<void(const TovelCalendarRoute &)>;

    static QString menuTitle();
    static QString workCalendarTitle();
    // Ctrl+1 … Ctrl+6 for the sidebar modules, Ctrl+, for Settings; none otherwise.
    static QKeySequence shortcutFor(TovelModule module);
    // The modules whose sub-pages the menu lists, in menu order (Publishing
    // contributes none: its sub-pages are not menu destinations).
    static const QList<TovelModule> &subpageModules();

    // Fills `menu` (not owned) and keeps it current.
    TovelGoCommands(AppState &state, QMenu *menu, OpenCalendar openCalendar, QObject *parent = nullptr);
    ~TovelGoCommands() override;

    QMenu *menu() const;
    // The "Work Calendar" entry of the current build.
    QAction *workCalendarAction() const noexcept { return m_workCalendar; }

    void rebuild();

private:
    void openWorkCalendar();
    void addSeparator();
    QAction *addDestination(const QString &label, const TovelDestination &destination, bool enabled);

    AppState &m_state;
    QPointer<QMenu> m_menu;
    OpenCalendar m_openCalendar;
    QAction *m_workCalendar = nullptr;
};

} // namespace orvo
