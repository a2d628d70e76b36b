#pragma once

#include "overview/records/OverviewWidgetCatalog.h"

#include <QList>
#include <QRectF>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace orvo {

// The lattice: units of 88 points, 16 apart, the first row's top at 32; rows
// 0 to 6 of the core column hold the desk cards, so "below" starts at row 7.
namespace overview_lattice {
inline constexpr double kUnitHeight = 88;
inline constexpr double kPitch = 104;
inline constexpr double kTop = 32;
inline constexpr double kPadding = 32;
inline constexpr double kGutter = 24;
inline constexpr double kMaxCoreWidth = 720;
inline constexpr qint64 kDeskRows = 7;
inline constexpr qint64 kRailCapacity = 7;
// The most widgets the field holds.
inline constexpr int kMaxWidgets = 8;
} // namespace overview_lattice

enum class OverviewFieldBand { narrow, medium, wide };
QString rawValue(OverviewFieldBand band);

// The placement input for one widget.
struct OverviewFieldItem
{
    QUuid id;
    qint64 order = 0;
    qint64 units = 1;
    std::optional<OverviewFieldRegion> preferredRegion;
    std::optional<qint64> preferredOffset;

    static OverviewFieldItem of(const OverviewWidgetInstance &instance);
    bool operator==(const OverviewFieldItem &) const = default;
};

struct OverviewFieldPlacement
{
    QUuid id;
    OverviewFieldRegion region = OverviewFieldRegion::below;
    qint64 unitOffset = 0;
    qint64 units = 1;

    bool operator==(const OverviewFieldPlacement &) const = default;
};

// A free place offered in edit mode; identified by "<region>-<offset>-<units>".
struct OverviewVacantSlot
{
    OverviewFieldRegion region = OverviewFieldRegion::below;
    qint64 unitOffset = 0;
    qint64 units = 1;

    QString identity() const;
    bool operator==(const OverviewVacantSlot &) const = default;
};

// What lies under a point during a drag: another widget, or a free unit.
struct OverviewDropKind
{
    std::variant<QUuid, OverviewVacantSlot> target;

    const QUuid *instance() const { return std::get_if<QUuid>(&target); }
    const OverviewVacantSlot *slot() const { return std::get_if<OverviewVacantSlot>(&target); }
    bool operator==(const OverviewDropKind &) const = default;
};

struct OverviewFieldLayout
{
    double paneWidth = 0;
    OverviewFieldBand band = OverviewFieldBand::narrow;
    double coreWidth = 0;
    double coreMidX = 0;
    double horizontalPadding = overview_lattice::kPadding;
    double railGutter = overview_lattice::kGutter;
    double railWidth = 0;
    bool showsRails = false;
    qint64 latticeRows = overview_lattice::kDeskRows;
    QList<OverviewFieldPlacement> placements;

    // The left edge of the core column.
    double coreX() const;
    QRectF frame(const OverviewFieldPlacement &placement) const;
    // The first placement (other than `excluding`) whose frame holds the
    // point, else the free unit there.
    std::optional<OverviewDropKind> dropKind(QPointF point, std::optional<QUuid> excluding) const;
    // Where a widget of `units` can sit in the region so that it still covers
    // `near`: near itself, else the nearest start above it.
    std::optional<qint64> vacantOffset(OverviewFieldRegion region, qint64 near, qint64 units,
                                       const QSet<QUuid> &excluding) const;
    qint64 usedUnits(OverviewFieldRegion region) const;

    bool operator==(const OverviewFieldLayout &) const = default;
};

OverviewFieldLayout computeFieldLayout(const QList<OverviewFieldItem> &items, double paneWidth, double paneHeight);
QList<OverviewFieldPlacement> placeFieldItems(const QList<OverviewFieldItem> &items, OverviewFieldBand band);
qint64 fieldLatticeRows(double height);
// The one-unit slot under the point, or none (padding, gutters, desk cards).
std::optional<OverviewVacantSlot> hitTestDropSlot(const OverviewFieldLayout &layout, QPointF point);
bool fieldSpanIsFree(qint64 offset, qint64 units, const QList<OverviewFieldPlacement> &placements);
QList<OverviewVacantSlot> vacantFieldSlots(int widgetCount, const QSet<QUuid> &excluding,
                                           const OverviewFieldLayout &layout);
QList<OverviewVacantSlot> regionVacancies(OverviewFieldRegion region, const QList<OverviewFieldPlacement> &placements,
                                          qint64 units, qint64 rows);

} // namespace orvo
