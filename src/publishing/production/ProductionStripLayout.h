#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace orvo {

struct EditorialProductionGroup;

// The measures of the production strip in one of its forms (points).
struct ProductionStripForm
{
    enum class Kind { normal, compact, dormant };
    Kind kind = Kind::normal;
    int cellMinimumHeight = 56;
    int symbolSize = 22;
    int symbolFrameWidth = 38;
    int symbolFrameHeight = 36;
    int nameSize = 12; // 0: no name
    int connectorOffset = 18;

    // Dormant wins over compact.
    static ProductionStripForm of(bool compact, bool dormant);
    bool showsNames() const { return kind != Kind::dormant; }
    bool showsMarks() const { return kind != Kind::dormant; }
};

// The connector lines between n equal cells across `width`: 1 point high,
// 23 points clear of each cell's centre.
QList<QRectF> productionStripConnectors(qreal width, int groups, const ProductionStripForm &form);
// "circle.fill" when a fact is recorded, else "circle" when one is
// unassessed or missing, else "minus.circle".
QString productionStripMark(const EditorialProductionGroup &group);
// One line per fact ("title: detail"); dormant, the message.
QString productionStripTooltip(const EditorialProductionGroup &group, bool dormant, const QString &dormantMessage);
QString productionStripAccessibleName(const EditorialProductionGroup &group, bool dormant, const QString &dormantMessage);
QString productionStripAccessibleValue(const EditorialProductionGroup &group, bool dormant, const QString &dormantMessage);

} // namespace orvo
