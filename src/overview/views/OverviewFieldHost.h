#pragma once

#include "overview/records/OverviewFieldLayout.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QHash>
#include <array>
#include <QPointer>
#include <QWidget>

namespace orvo {

class OverviewEditSession;
class OverviewWidgetBodies;
class OverviewFieldRail;
class OverviewWidgetChrome;

// The Overview's widget field around the console. Children are placed by
// geometry in field coordinates (no layout): the console at the core
// column's x and 32, and one rail per region (lead, trail, below) at its
// unit 0, which stacks the region's widgets and, in edit mode, its vacant
// places. While a widget is dragged its picture floats at its lift above
// all, passing the pointer through. The widgets are built again only when
// the shown widgets or the edit mode change; a resize only moves them.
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
    OverviewFieldRail *rail(OverviewFieldRegion region) const;
    // The dragged widget's floating picture, while a drag lasts.
    QWidget *liftPreview() const { return m_liftPreview; }

    QSize sizeHint() const override;

private:
    void rebuildWidgets();
    void rebuildVacancies();
    void place();
    void followLift();

    OverviewEditSession &m_session;
    const OverviewWidgetBodies &m_bodies;
    OverviewFieldLayout m_layout;
    QList<OverviewWidgetInstance> m_instances;
    bool m_isEditing = false;
    QPointer<QWidget> m_console;
    QHash<QUuid, OverviewWidgetChrome *> m_chromes;
    QList<QPair<OverviewVacantSlot, QWidget *>> m_vacant;
    QList<OverviewVacantSlot> m_vacantShown;
    std::array<OverviewFieldRail *, 3> m_rails{};
    QPointer<QWidget> m_liftPreview;
};

} // namespace orvo
