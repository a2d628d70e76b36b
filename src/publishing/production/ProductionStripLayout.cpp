/*
 * Works out the strip's measures, connector lines, marks and texts from plain values, so the
 * widget only has to paint and forward them.
 */
#include "publishing/production/ProductionStripLayout.h"

#include "publishing/production/EditorialProduction.h"

#include <QStringList>

#include <algorithm>

namespace orvo {

ProductionStripForm ProductionStripForm::of(bool compact, bool dormant)
{
    // The values follow the field order of ProductionStripForm, so reordering its fields changes
    // these rows. The dormant 0 is the name size.
    if (dormant)
        return {Kind::dormant, 30, 18, 38, 24, 0, 12};
    if (compact)
        return {Kind::compact, 48, 17, 38, 28, 10, 14};
    return {};
}

QList<QRectF> productionStripConnectors(qreal width, int groups, const ProductionStripForm &form)
{
    QList<QRectF> lines;
    if (groups < 2)
        return lines;
    const qreal step = width / groups;
    // Width 300 with three groups gives a step of 100 and lines from 73 to 127 and 173 to 227. A
    // step below 46 gives zero width instead of a negative one.
    for (int i = 0; i + 1 < groups; ++i)
        lines.append(QRectF((i + 0.5) * step + 23, form.connectorOffset, std::max<qreal>(step - 46, 0), 1));
    return lines;
}

QString productionStripMark(const EditorialProductionGroup &group)
{
    using Status = EditorialProductionFact::Status;
    bool open = false;
    for (const EditorialProductionFact &fact : group.facts) {
        // One recorded fact settles the mark whatever the others say. A group without facts, or
        // with only unavailable ones, ends at "minus.circle".
        if (fact.status == Status::recorded)
            return QStringLiteral("circle.fill");
        open = open || fact.status == Status::unassessed || fact.status == Status::missing;
    }
    return open ? QStringLiteral("circle") : QStringLiteral("minus.circle");
}

QString productionStripTooltip(const EditorialProductionGroup &group, bool dormant, const QString &dormantMessage)
{
    if (dormant)
        return dormantMessage;
    QStringList lines;
    for (const EditorialProductionFact &fact : group.facts)
        lines.append(fact.title + QStringLiteral(": ") + fact.detail);
    return lines.join(QLatin1Char('\n'));
}

QString productionStripAccessibleName(const EditorialProductionGroup &group, bool dormant, const QString &dormantMessage)
{
    if (dormant)
        return group.id + QStringLiteral(". ") + dormantMessage;
    return QStringLiteral("Open ") + group.id + QStringLiteral(" details");
}

QString productionStripAccessibleValue(const EditorialProductionGroup &group, bool dormant, const QString &dormantMessage)
{
    if (dormant)
        return dormantMessage;
    QStringList details;
    for (const EditorialProductionFact &fact : group.facts)
        details.append(fact.detail);
    return details.join(QLatin1Char(' '));
}

} // namespace orvo
