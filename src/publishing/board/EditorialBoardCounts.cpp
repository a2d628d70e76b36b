/*
 * Sorts Stories by commitment in one pass, each Story adding to one count at most.
 */
#include "publishing/board/EditorialBoardCounts.h"

namespace orvo {

EditorialStoryCommitmentCounts storyCommitmentCounts(const QList<EditorialStory> &stories)
{
    EditorialStoryCommitmentCounts counts;
    for (const EditorialStory &story : stories) {
        const bool paused = story.stage == QLatin1String("paused");
        counts.available = counts.available && story.commissioningAvailable.value_or(false);
        const QString state = story.commission ? story.commission->state : QString();
        // Paused is tested first, so a paused Story with a commission counts only as paused. A
        // commissioned but archived one adds to no count.
        if (paused)
            ++counts.paused;
        else if (!story.commission)
            ++counts.inDevelopment;
        else if (state == QLatin1String("commissioned") && !story.archived)
            ++counts.commissioned;
        else if (state == QLatin1String("reversed"))
            ++counts.reversed;
    }
    return counts;
}

} // namespace orvo
