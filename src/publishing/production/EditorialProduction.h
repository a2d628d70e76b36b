#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct EditorialCandidate;
struct EditorialStory;
struct EditorialStoryWorkspace;

// Where a Story's next action is taken in its sheet.
struct ProductionActionTarget
{
    enum class Kind { team, shoot, format, requirements, commitment };
    Kind kind = Kind::team;
    // The candidate (team; none for the team as a whole) or the shoot.
    std::optional<QUuid> id;

    static ProductionActionTarget team(std::optional<QUuid> candidate = std::nullopt) { return {Kind::team, candidate}; }
    static ProductionActionTarget shoot(QUuid shootId) { return {Kind::shoot, shootId}; }
    static ProductionActionTarget format() { return {Kind::format, std::nullopt}; }
    static ProductionActionTarget requirements() { return {Kind::requirements, std::nullopt}; }
    static ProductionActionTarget commitment() { return {Kind::commitment, std::nullopt}; }
    bool operator==(const ProductionActionTarget &) const = default;
};

size_t qHash(const ProductionActionTarget &target, size_t seed = 0);

// One line of a production group.
struct EditorialProductionFact
{
    enum class Status { unassessed, missing, unavailable, recorded };
    QString id;
    QString title;
    QString detail;
    Status status = Status::unassessed;

    static QString statusText(Status status);
    // None for any other text.
    static std::optional<Status> statusFromText(const QString &text);
    bool operator==(const EditorialProductionFact &) const = default;
};

// One step of the production strip ("Team", "Shoot", ...).
struct EditorialProductionGroup
{
    QString id;
    QString symbol;
    QList<EditorialProductionFact> facts;
    bool operator==(const EditorialProductionGroup &) const = default;
};

// Where a Story's production stands.
struct EditorialProductionProjection
{
    QString phase;
    QString nextAction;
    QString scopeLabel;
    ProductionActionTarget actionTarget;
    QList<EditorialProductionGroup> groups;
    bool attention = false;
    bool operator==(const EditorialProductionProjection &) const = default;
};

// The stage by which Stories are sorted and labelled; the order is the sort order.
enum class EditorialProductionStage {
    preparation,
    commissionReversed,
    commissioned,
    shootPlanned,
    shootInProgress,
    shootCompleted,
    paused,
    stageUnavailable,
};

QString editorialProductionStageLabel(EditorialProductionStage stage);

// The candidates considered are `candidates` when given, else the
// workspace's, else none. Pure.
EditorialProductionProjection makeProductionProjection(const EditorialStory &story,
                                                       const EditorialStoryWorkspace *workspace,
                                                       const QList<EditorialCandidate> *candidates = nullptr);
EditorialProductionStage editorialProductionStage(const EditorialStory &story);

} // namespace orvo
