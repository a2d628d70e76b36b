#pragma once

#include "relationships/RelationshipRecords.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvo {

// The stage, tier and slot tables every lead control offers, and the texts
// shown for them. Built once; the workspace's lead-controls version and the
// lead's kind pick the set.
namespace lead_stages {

// "In Discussion", "Proposal" (talent) / "Proposal Sent", "On Hold"; any
// other key with its underscores as blanks, each word capitalised.
QString label(const QString &key, bool talent);

// What the stage menu of a listed lead offers. No version (or no workspace)
// gives the short set.
const QStringList &menuChoices(std::optional<qint64> version, bool talent);
// What the new-opportunity form and the editor offer; none without a version
// (the form then hides its stage menu).
std::optional<QStringList> formChoices(std::optional<qint64> version, bool talent);
// "idea" from version 3, "preparing" otherwise.
QString defaultStage(std::optional<qint64> version);

// The list's stage order as a two-digit key; 99 for a stage outside it.
QString sortKey(const QString &stage);

const QStringList &tiers();
const QStringList &targetSlots();
// The outcome keys of a closed lead, in menu order.
const QStringList &outcomes();

} // namespace lead_stages

// "Just now", then minutes, hours and days ("5m", "3h", "2d") since an ISO
// date-time; empty for a text that is no date-time (never "now").
QString leadStepAge(const QString &timestamp, const QDateTime &now = QDateTime::currentDateTimeUtc());

// The names of the Issues a lead touches (its own and its Stories'), in the
// workspace's Issue order, each once. `storyIssues`: a Story's Issue by id.
QStringList leadIssueNames(const TovelOpportunity &opportunity, const TovelRelationshipWorkspace &workspace,
                           const QHash<QUuid, QUuid> &storyIssues);

} // namespace orvo
