#pragma once

#include "publishing/records/EditorialStoryRecords.h"

#include <QList>

namespace orvo {

// How far an Issue's Stories are committed, for the board's counts strip.
// `available` is false unless every Story says commissioning details are
// available (true for no Stories).
struct EditorialStoryCommitmentCounts
{
    bool available = true;
    int inDevelopment = 0;
    int commissioned = 0;
    int reversed = 0;
    int paused = 0;
    friend bool operator==(const EditorialStoryCommitmentCounts &, const EditorialStoryCommitmentCounts &) = default;
};

EditorialStoryCommitmentCounts storyCommitmentCounts(const QList<EditorialStory> &stories);

} // namespace orvo
