#pragma once

#include "overview/records/OverviewFieldLayout.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace orvo {

class OverviewEditSession;
class OverviewWidgetBodies;
class OverviewWidgetChrome;

// The Overview's widget field around the console. Children are placed by
// geometry in field coordinates (no layout): the console at the core
// column's x and 32, each widget at its placement's frame, and in edit mode
// the vacant places; a widget being dragged follows its lift above all.
// The widgets are built again only when the shown widgets or the edit mode
// change; a resize only moves them.
class OverviewFieldHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kTop = 32;
    static constexpr double kConsoleHeight = 712;
    static constexpr double kBelowTop = 760;

    OverviewFieldHost(OverviewEditSession &session, const OverviewWidgetBodies &bodies, QWidget *parent = nullptr);

    // The console; the previous one goes.
    void setConsole(QWidget *console);
    QWidget *console() const { return m_console; }
    void setField(OverviewFieldLayout layout, QList<OverviewWidgetInstance> instances, bool isEditing);

    const OverviewFieldLayout &fieldLayout() const noexcept { return m_layout; }
    // Where the console's left edge is in the field.
    double consoleX() const;
    // The field's height: the lattice's minimum, or what its lowest block needs.
    double fieldHeight() const;
    OverviewWidgetChrome *chromeOf(const QUuid &instanceID) const;

    QSize sizeHint() const override;

private:
    void rebuildWidgets();
    void rebuildVacancies();
    void place();

    OverviewEditSession &m_session;
    const OverviewWidgetBodies &m_bodies;
    OverviewFieldLayout m_layout;
    QList<OverviewWidgetInstance> m_instances;
    bool m_isEditing = false;
    QPointer<QWidget> m_console;
    QHash<QUuid, OverviewWidgetChrome *> m_chromes;
    QList<QPair<OverviewVacantSlot, QWidget *>> m_vacant;
    QList<OverviewVacantSlot> m_vacantShown;
};

} // namespace orvo
