#pragma once

#include "design/theme/Palette.h"
#include "events/records/EventRow.h"
#include "events/roster/GuestRoster.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class EventsState;
class TovelImageCache;

// The frame of every card of the overview: content inset 24 points on a
// surface with a rounded outline (radius 11).
class OverviewCard : public QWidget
{
public:
    OverviewCard(DynamicColor outline, int spacing, QWidget *parent);
    QVBoxLayout *column() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_outline;
};

// Cells in as many columns as fit at a minimum width, left to right, top to
// bottom; its height follows its width.
class OverviewAdaptiveGrid final : public QWidget
{
public:
    OverviewAdaptiveGrid(int minimumCellWidth, int columnSpacing, int rowSpacing, QWidget *parent);
    void addCell(QWidget *cell);
    int columnCount(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int width);

    QList<QWidget *> m_cells;
    int m_minimumCellWidth;
    int m_columnSpacing;
    int m_rowSpacing;
};

// What the guest snapshot shows: the updating row, the unavailable line or
// the tiles of the totals, and whether the re-confirmation badge stands.
struct GuestSnapshot
{
    enum class Body
    {
        updating,
        unavailable,
        tiles
    };
    Body body = Body::updating;
    GuestTotals totals;
    bool badge = false;
    bool operator==(const GuestSnapshot &) const = default;

    static GuestSnapshot of(const EventsState &state);
};

// GUEST SNAPSHOT: the guest totals of the store's roster, changed in place.
// It says it is updating only while it has nothing to show yet; once it
// shows totals (or that they are unavailable) a reload keeps them until it
// ends, so a roster read that changes nothing changes nothing on screen.
class GuestSnapshotCard final : public OverviewCard
{
public:
    explicit GuestSnapshotCard(QWidget *parent);
    void follow(const EventsState &state);

private:
    void show(const GuestSnapshot &snapshot);

    std::optional<GuestSnapshot> m_shown;
    QWidget *m_updating = nullptr;
    QLabel *m_unavailable = nullptr;
    QWidget *m_tiles = nullptr;
    QWidget *m_badge = nullptr;
    QLabel *m_badgeText = nullptr;
};

namespace overview_cards {

// "// NAME" in the panel title face, and the divider that follows it.
void addPanelTitle(QVBoxLayout *column, const QString &name, QWidget *parent, bool divider = true);
// A label above a value, both verbatim.
QWidget *factCell(const QString &label, const QString &value, QWidget *parent, const QString &objectName = {});

QWidget *detailsCard(const EventRow &event, QWidget *parent);
QWidget *rsvpCard(const EventRow &event, QWidget *parent);
// The hero card (and the save-the-date card while that is on); `editMedia`
// runs for "[ EDIT MEDIA ]".
QWidget *mediaColumn(const EventsState &state, const EventRow &event, bool isReadOnly, TovelImageCache *cache,
                     std::function<void()> editMedia, QWidget *parent);

} // namespace overview_cards

} // namespace orvo
