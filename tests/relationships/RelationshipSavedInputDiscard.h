#pragma once

// The relationship store's offer to discard an unreadable saved copy, as the
// saved-input rows over that store read it: the visible feedback block of the
// screen that shows its [ DISCARD SAVED INPUT ].
#include "support/SavedInputTable.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace orvo::test {

// The feedback block under `screen` that offers the discard; none when none does.
inline TovelRelationshipFeedback *relationshipDiscardingFeedback(QWidget *screen)
{
    if (!screen)
        return nullptr;
    for (TovelRelationshipFeedback *feedback : screen->findChildren<TovelRelationshipFeedback *>())
        if (feedback->isVisible() && feedback->discardButton()->isVisible())
            return feedback;
    return nullptr;
}

// Fills the row's discard steps over `store` and the screen `screen` answers.
inline void offerRelationshipDiscard(SavedInputRow &row, std::function<TovelRelationshipState &()> store,
                                     std::function<QWidget *()> screen)
{
    row.offersDiscard = [store, screen] {
        // The screen builds again on the turn after the store changed; a
        // store that holds nothing unread (after a discard) is asked no longer.
        waitUntil([&] { return !store().recoveryBlocked() || relationshipDiscardingFeedback(screen()); },
                  std::chrono::seconds(2));
        return store().recoveryBlocked() && relationshipDiscardingFeedback(screen());
    };
    row.askDiscard = [screen] {
        TovelRelationshipFeedback *feedback = relationshipDiscardingFeedback(screen());
        if (!feedback || !feedback->discardButton()->isEnabled())
            return false;
        feedback->discardButton()->click();
        return feedback->discardConfirmation()->isPresented();
    };
    row.confirmDiscard = [screen] {
        if (TovelRelationshipFeedback *feedback = relationshipDiscardingFeedback(screen()))
            emit feedback->discardConfirmation()->confirmed();
    };
}

} // namespace orvo::test
