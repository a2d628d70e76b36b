/*
 * Filters and orders Stories for the production page and picks the group a Story opens at. rows()
 * passes each Story through isRow(), computes sort keys for those kept, sorts the keys and then
 * copies the Stories out in that order. The filter and sort fields are read afresh on each call,
 * so a change made by select() shows in the next rows().
 */
#include "publishing/production/ProductionRows.h"

#include "platform/json/UuidText.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "platform/text/Collation.h"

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
    // Compares with productionSortText(), so the two directions can't drift apart.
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
    // Owners are compared as text, so the filter must be spelled as uuidText() writes it. A Story
    // without an owner appears only under "All owners".
    return owner == QLatin1String(kAllOwners) || (story.ownerId && uuidText(*story.ownerId) == owner);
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
    const QCollator collator = consoleCollator(DigitRuns::ByValue, locale);
    // Each row's keys once, not per comparison. By the key, then titles
    // ascending, then the id text: a total order, so rows never swap.
    struct Keyed
    {
        // Points into the caller's list, which sorting leaves alone; Stories are copied only at
        // the end.
        const EditorialStory *story;
        int stage;
        QCollatorSortKey owner;
        QCollatorSortKey title;
        QString id;
    };
    QList<Keyed> kept;
    for (const EditorialStory &story : stories) {
        if (isRow(story))
            kept.append({&story, int(editorialProductionStage(story)), collator.sortKey(story.ownerName),
                         collator.sortKey(story.title), uuidText(story.id)});
    }
    // The direction turns only the chosen key. With stage descending, two commissioned Stories
    // titled "A" and "B" still come out as A, then B.
    std::sort(kept.begin(), kept.end(), [this](const Keyed &a, const Keyed &b) {
        if (sort == ProductionSort::stage && a.stage != b.stage)
            return ascending ? a.stage < b.stage : a.stage > b.stage;
        if (sort == ProductionSort::owner) {
            const int order = a.owner.compare(b.owner);
            if (order != 0)
                return ascending ? order < 0 : order > 0;
        }
        const int titles = a.title.compare(b.title);
        // Titles run backwards only when they are the chosen key, not when they break a tie.
        if (titles != 0)
            return sort == ProductionSort::story && !ascending ? titles > 0 : titles < 0;
        return a.id < b.id;
    });
    QList<EditorialStory> rows;
    rows.reserve(kept.size());
    for (const Keyed &keyed : std::as_const(kept))
        rows.append(*keyed.story);
    return rows;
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
    // A paused Story has no stage group and so takes the projection's first; the empty test must
    // precede first(), which needs an element.
    if (std::optional<QString> group = productionStageGroup(stage))
        return group;
    if (projection.groups.isEmpty())
        return std::nullopt;
    return projection.groups.first().id;
}

} // namespace orvo
