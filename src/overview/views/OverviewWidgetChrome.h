#pragma once

#include "overview/edit/OverviewEditSession.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QAbstractButton>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvo {

class OrvoCompactButton;
class OverviewWidgetBodies;

// The settings control of a widget type in edit mode: its captions, long and
// short, its tooltip and the picker or the settings sheet it opens.
struct OverviewWidgetSettings
{
    QString longCaption;
    QString shortCaption;
    QString tooltip;
    std::optional<OverviewEditSession::PickerKind> picker;
    std::optional<OverviewEditSheet::Kind> sheet;
};
// None for a type without settings.
std::optional<OverviewWidgetSettings> overviewWidgetSettings(const QString &typeID);

// One placed widget: its body (from the bodies' registry) on the widget
// plate. In edit mode the body dims and takes no clicks, a toolbar at the
// top right offers the sizes the type supports, its target picker (its
// caption shortening, then a symbol, as room runs out), a rule and removal, and the whole frame drags: a press that moves less than 6 points
// starts nothing; a drag lifts the widget in the edit session, which drops
// it where its probe point lands. The lifted widget's place shows a dashed
// outline; a widget the drop would swap with shows an ink outline.
class OverviewWidgetChrome : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDragThreshold = 6;

    OverviewWidgetChrome(OverviewWidgetInstance instance, bool isEditing, OverviewEditSession &session,
                         const OverviewWidgetBodies &bodies, std::function<double()> paneWidth, QWidget *parent);

    const OverviewWidgetInstance &instance() const noexcept { return m_instance; }
    bool isEditing() const noexcept { return m_editing; }
    // Edit mode turning on or off: the toolbar comes or goes and the body
    // follows in place (a body that cannot is built again), so the plate, its
    // place and whatever the body holds stay.
    void setEditing(bool editing);
    bool isLifted() const noexcept { return m_lifted; }
    bool isDropTarget() const noexcept { return m_dropTarget; }
    // Set by the field while a drag lasts.
    void setLifted(bool lifted);
    void setDropTarget(bool target);
    // The size buttons, in the order s, m, l; empty for a type of one size.
    const QList<QAbstractButton *> &sizeButtons() const noexcept { return m_sizes; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    OverviewWidgetInstance m_instance;
    bool m_editing;
    OverviewEditSession &m_session;
    const OverviewWidgetBodies &m_bodies;
    std::function<double()> m_paneWidth;
    std::optional<QPointF> m_pressAt;
    QPointF m_origin;
    bool m_dragging = false;
    QPointF fieldOrigin() const;
    void makeBody();
    void buildToolbar();
    void dropToolbar();
    void followEditing();
    void layOutToolbar();
    int headingEnd() const;
    void fitSettingsLabel(int room);

    QWidget *m_remove = nullptr;
    OrvoCompactButton *m_settings = nullptr;
    OverviewWidgetSettings m_settingsRow{};
    QWidget *m_divider = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_overlay = nullptr;
    QList<QAbstractButton *> m_sizes;
    bool m_lifted = false;
    bool m_dropTarget = false;
};

// The placeholder body of a widget type whose body is not registered: the
// catalogue title, plain.
QWidget *overviewPlaceholderBody(const QString &typeID, QWidget *parent);

} // namespace orvo
