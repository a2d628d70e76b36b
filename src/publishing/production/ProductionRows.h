#pragma once

#include "publishing/production/EditorialProduction.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct EditorialStory;

// The sort of the issue production page; the raw text is also the title.
enum class ProductionSort { stage, story, owner };
QString productionSortText(ProductionSort sort);
// A text that is none of the three reads as the default, stage.
ProductionSort productionSortFromText(const QString &text);

// The production page's filters and order, as the desk and the preferences hold them.
struct ProductionRowRules
{
    static constexpr char kAllOwners[] = "All owners";

    std::optional<QUuid> selectedIssue;
    bool includePaused = false;
    QString owner = QString::fromLatin1(kAllOwners); // or an owner id in upper case
    ProductionSort sort = ProductionSort::stage;
    bool ascending = true;

    // Not archived, in the Issue, not paused unless included, the owner's.
    bool isRow(const EditorialStory &story) const;
    // A new key sorts ascending; the same key turns the direction.
    void select(ProductionSort key);
    // The rows of a Story list, filtered and ordered: by the key (digit runs
    // by value), then titles ascending, then the id text.
    QList<EditorialStory> rows(const QList<EditorialStory> &stories, const QLocale &locale = QLocale()) const;
};

// The group a Story's stage points at: "Team" when commissioned, "Shoot"
// for the shoot stages, none otherwise.
std::optional<QString> productionStageGroup(EditorialProductionStage stage);
// Where a card opens its Story: the stage's group, else the projection's first.
std::optional<QString> productionCardGroup(EditorialProductionStage stage, const EditorialProductionProjection &projection);

} // namespace orvo
