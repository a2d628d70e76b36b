#include "publishing/production/ProductionRows.h"

#include "platform/json/UuidText.h"
#include "publishing/EditorialStoryRecords.h"

#include <QCollator>

#include <algorithm>

namespace orvo {

QString productionSortText(ProductionSort sort)
{
    switch (sort) {
    case ProductionSort::stage: return QStringLiteral("Stage");
    case ProductionSort::story: return QStringLiteral("Story");
    case ProductionSort::owner: return QStringLiteral("Owner");
    }
    return {};
}

ProductionSort productionSortFromText(const QString &text)
{
    for (ProductionSort sort : {ProductionSort::stage, ProductionSort::story, ProductionSort::owner}) {
        if (productionSortText(sort) == text)
            return sort;
    }
    return ProductionSort::stage;
}

bool ProductionRowRules::isRow(const EditorialStory &story) const
{
    if (story.archived || story.issueId != selectedIssue)
        return false;
    if (!includePaused && story.stage == QLatin1String("paused"))
        return false;
    return owner == QLatin1String(kAllOwners) || (story.ownerId && uuidText(*story.ownerId) == owner);
}

bool ProductionRowRules::precedes(const EditorialStory &a, const EditorialStory &b, const QCollator &collator) const
{
    if (sort == ProductionSort::stage) {
        const int sa = int(editorialProductionStage(a));
        const int sb = int(editorialProductionStage(b));
        if (sa != sb)
            return ascending ? sa < sb : sa > sb;
    } else if (sort == ProductionSort::owner) {
        const int order = collator.compare(a.ownerName, b.ownerName);
        if (order != 0)
            return ascending ? order < 0 : order > 0;
    }
    const int titles = collator.compare(a.title, b.title);
    if (titles != 0)
        return sort == ProductionSort::story && !ascending ? titles > 0 : titles < 0;
    return uuidText(a.id) < uuidText(b.id);
}

void ProductionRowRules::select(ProductionSort key)
{
    if (key == sort) {
        ascending = !ascending;
    } else {
        sort = key;
        ascending = true;
    }
}

QList<EditorialStory> ProductionRowRules::rows(const QList<EditorialStory> &stories, const QLocale &locale) const
{
    QCollator collator(locale);
    collator.setNumericMode(true);
    QList<EditorialStory> kept;
    for (const EditorialStory &story : stories) {
        if (isRow(story))
            kept.append(story);
    }
    std::sort(kept.begin(), kept.end(),
              [&](const EditorialStory &a, const EditorialStory &b) { return precedes(a, b, collator); });
    return kept;
}

std::optional<QString> productionStageGroup(EditorialProductionStage stage)
{
    switch (stage) {
    case EditorialProductionStage::commissioned: return QStringLiteral("Team");
    case EditorialProductionStage::shootPlanned:
    case EditorialProductionStage::shootInProgress:
    case EditorialProductionStage::shootCompleted: return QStringLiteral("Shoot");
    default: return std::nullopt;
    }
}

std::optional<QString> productionCardGroup(EditorialProductionStage stage, const EditorialProductionProjection &projection)
{
    if (std::optional<QString> group = productionStageGroup(stage))
        return group;
    if (projection.groups.isEmpty())
        return std::nullopt;
    return projection.groups.first().id;
}

} // namespace orvo
