#pragma once

#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/season/OverviewWorldClocks.h"

#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class QTimer;

namespace orvo {

class OverviewClockDial;

// "utility.worldClocks": four clocks (three under 330 points wide) of the
// zones in the widget's configuration, each a dial, the city and the 24-hour
// time with the day offset from the viewer's date. Ticks every second, or
// every 30 seconds without a seconds hand while motion is reduced.
class OverviewWorldClocksWidget : public QWidget, public OverviewEditableBody
{
    Q_OBJECT

public:
    static constexpr int kFourClocksWidth = 330;

    OverviewWorldClocksWidget(OverviewWidgetInstance instance, bool isEditing, QWidget *parent = nullptr);

    // The instant shown and the viewer's zone; the clock's and the
    // machine's by default.
    void setClock(std::function<QDateTime()> clock, QTimeZone viewer);
    int shownClocks() const;
    int tickInterval() const;
    void tick();
    void setEditing(bool editing) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Cell
    {
        QWidget *cell = nullptr;
        OverviewClockDial *dial = nullptr;
        QLabel *time = nullptr;
        QLabel *offset = nullptr;
    };

    void followMotion();
    void followEditing();

    OverviewWidgetInstance m_instance;
    bool m_editing;
    QList<OverviewClockLocation> m_locations;
    QList<Cell> m_cells;
    QTimer *m_timer = nullptr;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_globe = nullptr;
    std::function<QDateTime()> m_clock;
    QTimeZone m_viewer;
};

} // namespace orvo
