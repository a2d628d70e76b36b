#pragma once

#include "relationships/TovelRelationshipState.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "support/WriteFaultRows.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvo::test {

// What the store's feedback block tells the operator, as an outcome.
inline ShownOutcome relationshipFeedbackShown(const TovelRelationshipState &state)
{
    const std::optional<QString> notice = TovelRelationshipFeedback::messageOf(state);
    if (!notice || (!state.refreshNotice() && !state.notice()))
        return state.completedOperation() ? ShownOutcome::success() : ShownOutcome();
    // Saved with its receipt; only the read after it failed.
    if (*notice == QLatin1String("Saved. The latest details could not be refreshed. Check the change before saving again."))
        return state.completedOperation() ? ShownOutcome::success() : ShownOutcome::unclear(*notice);
    // These say the change may have been made and keep the input for a check.
    static const QStringList unclear{
        QStringLiteral("The save could not be confirmed. Check the change or retry safely. Your input is preserved."),
        TovelRelationshipState::previousChangeText(),
        TovelRelationshipState::savingText(),
    };
    if (unclear.contains(*notice))
        return ShownOutcome::unclear(*notice);
    if (*notice == QLatin1String("Saved. The latest details are shown."))
        return ShownOutcome::success();
    return ShownOutcome::failure(*notice);
}

} // namespace orvo::test
