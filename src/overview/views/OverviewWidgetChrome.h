#pragma once

#include "overview/records/OverviewWidgetCatalog.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvo {

class OverviewEditSession;
class OverviewWidgetBodies;

// One placed widget: its body (from the bodies' registry) on the widget
// plate. In edit mode a remove button, and the whole frame drags: a press
// that moves less than 6 points starts nothing; a drag lifts the widget in
// the edit session, which drops it where its probe point lands.
class OverviewWidgetChrome : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDragThreshold = 6;

    OverviewWidgetChrome(OverviewWidgetInstance instance, bool isEditing, OverviewEditSession &session,
                         const OverviewWidgetBodies &bodies, std::function<double()> paneWidth, QWidget *parent);

    const OverviewWidgetInstance &instance() const noexcept { return m_instance; }
    bool isEditing() const noexcept { return m_editing; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    OverviewWidgetInstance m_instance;
    bool m_editing;
    OverviewEditSession &m_session;
    std::function<double()> m_paneWidth;
    std::optional<QPointF> m_pressAt;
    QPointF m_origin;
    bool m_dragging = false;
    QWidget *m_remove = nullptr;
    QWidget *m_settings = nullptr;
};

// The placeholder body of a widget type whose body is not registered: the
// catalogue title, plain.
QWidget *overviewPlaceholderBody(const QString &typeID, QWidget *parent);

} // namespace orvo
