#pragma once

#include "editorial/EditorialIdentity.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

// The stage counts of a list of stories; a story falls in at most one count.
struct EditorialStageSummary
{
    bool commitmentDetailsAvailable = true; // every story's commissioningAvailable is true
    int inDevelopment = 0;
    int commissioned = 0;
    int reversed = 0;
    int paused = 0;

    friend bool operator==(const EditorialStageSummary &, const EditorialStageSummary &) = default;
};

EditorialStageSummary storyStageSummary(const QList<EditorialStory> &stories);
// The label of a history entry's action; "Story record updated" for any other.
QString storyHistoryLabel(const EditorialStoryHistory &entry);
// The catalogue label of a role key; "Choose Story role" for any other.
QString storyRoleLabel(const QString &roleKey);
// The role for a person with exactly one discipline, when one fits.
std::optional<QString> suggestedStoryRole(const EditorialIdentity &person);

} // namespace orvo
